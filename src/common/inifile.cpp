#include "common/inifile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "common/codepage.h"
#include "common/fileutil.h"
#include "common/format.h"

namespace common {

namespace {

// The lines an INI file is made of:
//
//   ; a comment, kept as it is
//   [Common]
//   ExePath=/usr/bin/skyferry
//     Ascii  =  htm,html,txt          <- names and values are trimmed
//   Pass=" secret "                   <- quotes keep the blanks
//   anything else, kept as it is
enum class TLineKind { Other, Section, Key };

struct TLine {
    TLineKind kind = TLineKind::Other;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // key value, trimmed, quotes removed
};

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view s) {
    size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    size_t last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

bool IsBlank(std::string_view line) { return Trim(line).empty(); }

bool IsQuoted(std::string_view v) { return v.size() >= 2 && v.front() == '"' && v.back() == '"'; }

TLine Classify(std::string_view raw) {
    TLine line;
    std::string_view s = Trim(raw);
    if (s.empty() || s.front() == ';') return line;
    if (s.front() == '[') {
        // "]" may be the trail byte of a double-byte character (ゾ is 83 5D).
        size_t close = FindChar(s, ']', 1);
        line.kind = TLineKind::Section;
        line.name = Trim(s.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        return line;
    }
    size_t eq = FindChar(s, '=');
    if (eq == std::string_view::npos) return line;
    line.name = Trim(s.substr(0, eq));
    if (line.name.empty()) return line;
    line.kind = TLineKind::Key;
    line.value = Trim(s.substr(eq + 1));
    if (IsQuoted(line.value)) line.value = line.value.substr(1, line.value.size() - 2);
    return line;
}

// A line break inside a name or value would split the line and smuggle in
// a key or section of its own; it is written as a space.
std::string OneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return out;
}

// The written form of a value that reads back as itself: values that begin
// or end with a blank, or that are enclosed in quotes, get a pair of quotes
// (which the reader removes).
std::string EncodeValue(std::string_view value) {
    std::string v = OneLine(value);
    bool needsQuotes = !v.empty() && (kBlanks.find(v.front()) != std::string_view::npos ||
                                      kBlanks.find(v.back()) != std::string_view::npos || IsQuoted(v));
    return needsQuotes ? "\"" + v + "\"" : v;
}

}  // namespace

TIniDocument TIniDocument::Parse(std::string_view bytes) {
    TIniDocument doc;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            doc.lines_.emplace_back(bytes.substr(start));
            break;
        }
        doc.lines_.emplace_back(bytes.substr(start, end - start));
        // CR LF, a lone CR and a lone LF each end one line.
        start = end + ((bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1);
    }
    return doc;
}

std::string TIniDocument::Serialize() const {
    std::string out;
    for (const auto& line : lines_) {
        out += line;
        out += "\r\n";
    }
    return out;
}

std::optional<TIniDocument::TRange> TIniDocument::FindSection(std::string_view section, size_t from) const {
    for (size_t i = from; i < lines_.size(); ++i) {
        TLine line = Classify(lines_[i]);
        if (line.kind != TLineKind::Section || !SameText(line.name, section)) continue;
        size_t end = i + 1;
        while (end < lines_.size() && Classify(lines_[end]).kind != TLineKind::Section) ++end;
        return TRange{i, end};
    }
    return std::nullopt;
}

std::optional<size_t> TIniDocument::FindKey(std::string_view section, std::string_view key) const {
    auto range = FindSection(section);
    if (!range) return std::nullopt;
    for (size_t i = range->header + 1; i < range->end; ++i) {
        TLine line = Classify(lines_[i]);
        if (line.kind == TLineKind::Key && SameText(line.name, key)) return i;
    }
    return std::nullopt;
}

bool TIniDocument::HasSection(std::string_view section) const { return FindSection(section).has_value(); }

bool TIniDocument::HasKey(std::string_view section, std::string_view key) const {
    return FindKey(section, key).has_value();
}

std::string TIniDocument::Get(std::string_view section, std::string_view key, std::string_view fallback) const {
    auto at = FindKey(section, key);
    return std::string(at ? Classify(lines_[*at]).value : fallback);
}

void TIniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    std::string keyText = OneLine(key);
    if (keyText.empty()) return;
    if (auto at = FindKey(section, key)) {
        TLine line = Classify(lines_[*at]);
        // The same value leaves the line exactly as it was written.
        if (line.value == value) return;
        lines_[*at] = std::string(line.name) + "=" + EncodeValue(value);
        return;
    }
    std::string newLine = keyText + "=" + EncodeValue(value);
    if (auto range = FindSection(section)) {
        // At the end of the section, before the blank lines that part it
        // from the next one.
        size_t at = range->end;
        while (at > range->header + 1 && IsBlank(lines_[at - 1])) --at;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), newLine);
        return;
    }
    if (!lines_.empty() && !IsBlank(lines_.back())) lines_.emplace_back();
    lines_.push_back("[" + OneLine(section) + "]");
    lines_.push_back(newLine);
}

bool TIniDocument::DeleteKey(std::string_view section, std::string_view key) {
    auto range = FindSection(section);
    if (!range) return false;
    bool deleted = false;
    // Every copy of the key goes, or a later duplicate would show through.
    for (size_t i = range->end; i-- > range->header + 1;) {
        TLine line = Classify(lines_[i]);
        if (line.kind == TLineKind::Key && SameText(line.name, key)) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            deleted = true;
        }
    }
    return deleted;
}

bool TIniDocument::EraseSection(std::string_view section) {
    bool erased = false;
    // Duplicate sections go too, or the next one would take the first's place.
    while (auto range = FindSection(section)) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
                     lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
        erased = true;
    }
    return erased;
}

std::vector<std::string> TIniDocument::Sections() const {
    std::vector<std::string> names;
    for (const auto& raw : lines_) {
        TLine line = Classify(raw);
        if (line.kind != TLineKind::Section) continue;
        bool seen = false;
        for (const auto& n : names) seen = seen || SameText(n, line.name);
        if (!seen) names.emplace_back(line.name);
    }
    return names;
}

std::vector<std::pair<std::string, std::string>> TIniDocument::Values(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> values;
    auto range = FindSection(section);
    if (!range) return values;
    for (size_t i = range->header + 1; i < range->end; ++i) {
        TLine line = Classify(lines_[i]);
        if (line.kind != TLineKind::Key) continue;
        bool seen = false;
        for (const auto& v : values) seen = seen || SameText(v.first, line.name);
        if (!seen) values.emplace_back(line.name, line.value);
    }
    return values;
}

std::vector<std::string> TIniDocument::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    for (auto& v : Values(section)) keys.push_back(std::move(v.first));
    return keys;
}

// ---------------------------------------------------------------------------

namespace {

// An exclusive flock on "<path>.lock", held from reading the file to the
// rename of its new version. The lock file itself stays: removing it would
// let a waiting writer lock a file that is no longer the one others open.
class TIniLock {
public:
    TIniLock(const std::string& path, unsigned mode) {
        fd_ = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode & 0666);
        if (fd_ < 0) return;
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) break;
        }
    }
    ~TIniLock() {
        if (fd_ >= 0) close(fd_);  // closing releases the lock
    }
    TIniLock(const TIniLock&) = delete;
    TIniLock& operator=(const TIniLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

TIniFile::TIniFile(std::string path, unsigned createMode) : path_(std::move(path)), createMode_(createMode) {}

TIniDocument TIniFile::Snapshot() const {
    auto bytes = ReadFileBytes(path_);
    return bytes ? TIniDocument::Parse(*bytes) : TIniDocument();
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
    return Snapshot().Get(section, key, fallback);
}

int64_t TIniFile::ReadInteger(std::string_view section, std::string_view key, int64_t fallback) const {
    return StrToIntDef(ReadString(section, key, ""), fallback);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const { return Snapshot().Keys(section); }

std::vector<std::string> TIniFile::ReadSections() const { return Snapshot().Sections(); }

std::vector<std::pair<std::string, std::string>> TIniFile::ReadSectionValues(std::string_view section) const {
    return Snapshot().Values(section);
}

bool TIniFile::SectionExists(std::string_view section) const { return Snapshot().HasSection(section); }

bool TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    return UpdateWith([&](TIniDocument& doc) { doc.Set(section, key, value); });
}

bool TIniFile::WriteInteger(std::string_view section, std::string_view key, int64_t value) {
    return WriteString(section, key, IntToStr(value));
}

bool TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    return WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::DeleteKey(std::string_view section, std::string_view key) {
    return UpdateWith([&](TIniDocument& doc) { doc.DeleteKey(section, key); });
}

bool TIniFile::EraseSection(std::string_view section) {
    return UpdateWith([&](TIniDocument& doc) { doc.EraseSection(section); });
}

bool TIniFile::UpdateWith(const std::function<void(TIniDocument&)>& change) {
    TIniLock lock(path_, createMode_);
    auto bytes = ReadFileBytes(path_);
    // A file that is there but cannot be read must not be replaced by one
    // holding only this change.
    if (!bytes && access(path_.c_str(), F_OK) == 0) return false;
    TIniDocument before = bytes ? TIniDocument::Parse(*bytes) : TIniDocument();
    TIniDocument after = before;
    change(after);
    // Nothing changed: the file stays untouched (and is not created).
    if (after == before) return true;
    return WriteFileAtomic(path_, after.Serialize(), createMode_);
}

}  // namespace common
