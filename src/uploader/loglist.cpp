/*
 * Keeps one record file per server host, with one tab-separated line per uploaded entry: remote
 * path, local path and a time. ParseLogFile and SerializeLogFile convert between the file's bytes
 * and TLogData, mapping local paths between UTF-8 and CP932 where an exact form exists. TLogList
 * holds the selected host's entries in file order, plus index_, a map from remote path to position
 * that every removal must rebuild. SelectHost picks the file and loads it, Save writes it back
 * whole, and Fail both stores and shows each error.
 */
#include "uploader/loglist.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/convert.h"
#include "common/fileutil.h"
#include "platform/services.h"

namespace uploader {

namespace {

// Characters replaced by '-' to turn a host name into a file-name stem: "host:21" becomes
// "host-21".
constexpr std::string_view kHostSpecials = "\\/:,;*?\"<>|";

std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Apart from spaces and tabs, the whole text must be one finite number; trailing characters make
// it false.
bool ParseTime(std::string_view text, TDateTime& time) {
    text = TrimSpaces(text);
    if (text.empty()) return false;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
    time = value;
    return true;
}

// Local paths are CP932 in the file when they have a CP932 form; a path
// without one was written as its UTF-8 bytes and is read back as such.
std::string LocalFromFile(std::string_view bytes) {
    // Bytes with an exact CP932 reading become UTF-8; any others are kept as they are, mirroring
    // LocalToFile.
    if (auto utf8 = common::SjisToUtf8Exact(bytes)) return *utf8;
    return std::string(bytes);
}

std::string LocalToFile(const std::string& native) {
    if (auto sjis = common::Utf8ToSjisExact(native)) return *sjis;
    return native;
}

// Fifteen significant digits, as the file has always held; a value that
// would not read back from them (near the end of the double range) gets all
// its digits.
std::string FormatTime(TDateTime time) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", time);
    TDateTime check = 0;
    // The check only asks whether the 15-digit text parses as a finite number. Near the double
    // limit that text rounds out of range and fails, so 17 digits are written instead.
    if (!ParseTime(buffer, check)) std::snprintf(buffer, sizeof buffer, "%.17g", time);
    return buffer;
}

// One line of a record file:
//   /public_html/index.html<TAB>/home/me/site/index.html<TAB>45123.5034722222
// Answers false for a damaged line; an entry with an empty remote path is
// well-formed but carries nothing (remote stays empty).
bool ParseLine(std::string_view line, TLogData& entry) {
    // The remote path ends at the first tab and the local path at the second. Everything after
    // must be the time, so a line with a third tab counts as damaged.
    const size_t tab1 = line.find('\t');
    if (tab1 == std::string_view::npos) return false;
    const size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) return false;
    if (!ParseTime(line.substr(tab2 + 1), entry.Time)) return false;
    entry.Remote.assign(line.substr(0, tab1));
    entry.Local = LocalFromFile(line.substr(tab1 + 1, tab2 - tab1 - 1));
    return true;
}

}  // namespace

TLogFileContents ParseLogFile(std::string_view bytes, const std::function<bool(const TLogData&)>& keep) {
    TLogFileContents result;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        // After the last line pos passes the end of bytes, which ends the loop.
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        TLogData entry;
        if (!ParseLine(line, entry)) {
            ++result.damagedLines;
            continue;
        }
        // Entries with no remote path are skipped without counting as damaged.
        if (entry.Remote.empty()) continue;
        if (keep && !keep(entry)) continue;
        result.entries.push_back(std::move(entry));
    }
    return result;
}

std::string SerializeLogFile(const std::vector<TLogData>& entries) {
    std::string out;
    for (const TLogData& e : entries) {
        out += e.Remote;
        out += '\t';
        out += LocalToFile(e.Local);
        out += '\t';
        out += FormatTime(e.Time);
        // Lines always end in CRLF; ParseLogFile accepts that as well as a bare LF.
        out += "\r\n";
    }
    return out;
}

// The trailing slash lets FilePathOf append the stem directly.
TLogList::TLogList(std::string folder) : folder_(common::IncludeTrailingSlash(folder)) {}

std::string TLogList::HostStem(std::string_view host) {
    std::string stem(host);
    for (char& c : stem) {
        if (kHostSpecials.find(c) != std::string_view::npos) c = '-';
    }
    return stem;
}

std::string TLogList::FilePathOf(std::string_view stem) const {
    // The stem comes from the settings file (CP932); the file system wants UTF-8.
    return folder_ + common::SjisToUtf8(stem) + ".log";
}

std::string TLogList::FilePath() const { return FilePathOf(stem_); }

bool TLogList::SelectHost(std::string_view host) {
    std::string stem = HostStem(host);
    // Reselecting the same stem keeps the loaded entries; a different stem loads its own file in
    // their place.
    if (selected_ && stem == stem_) return true;
    stem_ = std::move(stem);
    selected_ = true;
    return Load();
}

bool TLogList::Fail(const std::string& text) {
    lastError_ = text;
    // The warning shows only the first line of the text, while lastError_ keeps the whole text
    // with the path.
    platform::Services().questions->Warn(text.substr(0, text.find('\n')));
    return false;
}

bool TLogList::Load() {
    Clear();
    lastError_.clear();
    const std::string path = FilePath();
    // A host without a file yet starts with no entries and no error.
    if (!common::FileExists(path)) return true;
    auto bytes = common::ReadFileBytes(path);
    if (!bytes) return Fail("ｴﾗｰ[7]\n" + path);
    TLogFileContents contents =
        ParseLogFile(*bytes, [](const TLogData& e) { return common::FileExists(e.Local); });
    entries_ = std::move(contents.entries);
    RebuildIndex();
    // The readable entries stay loaded even though the result is false.
    if (contents.damagedLines > 0) {
        return Fail("ｴﾗｰ[7]\n" + path + ": " + std::to_string(contents.damagedLines) + " damaged lines skipped");
    }
    return true;
}

bool TLogList::Save() {
    lastError_.clear();
    if (!selected_) return true;  // no host yet: there is no file to write
    std::string error;
    // The whole list is rewritten on every save; 0644 is the mode of the written file.
    if (!common::WriteFileAtomic(FilePath(), SerializeLogFile(entries_), 0644, &error)) {
        return Fail("ｴﾗｰ[6]\n" + FilePath() + ": " + error);
    }
    return true;
}

int TLogList::Find(std::string_view remote) const {
    const auto it = index_.find(std::string(remote));
    return it == index_.end() ? -1 : static_cast<int>(it->second);
}

const TLogData* TLogList::Entry(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return &entries_[static_cast<size_t>(index)];
}

// An existing remote path only gets its local path and time replaced, so its position is
// unchanged.
void TLogList::SetEntry(const std::string& local, const std::string& remote, TDateTime time) {
    const int index = Find(remote);
    if (index >= 0) {
        TLogData& e = entries_[static_cast<size_t>(index)];
        e.Local = local;
        e.Time = time;
        return;
    }
    // index_ records the position before push_back, which is exactly where the new entry lands.
    index_.emplace(remote, entries_.size());
    entries_.push_back(TLogData{remote, local, time});
}

void TLogList::Forget(std::string_view path) {
    // A path ending in '/' also removes everything below it: "/a/" removes "/a/" and "/a/x", while
    // "/a" removes only "/a".
    const bool subtree = !path.empty() && path.back() == '/';
    const size_t before = entries_.size();
    std::erase_if(entries_, [&](const TLogData& e) {
        return e.Remote == path || (subtree && std::string_view(e.Remote).starts_with(path));
    });
    if (entries_.size() != before) RebuildIndex();
}

void TLogList::DeleteAt(int index) {
    if (index < 0 || index >= Count()) return;
    // Erasing shifts all later positions down by one, so the index has to be rebuilt.
    entries_.erase(entries_.begin() + index);
    RebuildIndex();
}

void TLogList::Clear() {
    entries_.clear();
    index_.clear();
}

void TLogList::RebuildIndex() {
    index_.clear();
    // emplace keeps the first position for a repeated remote path, so Find answers the first such
    // entry.
    for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].Remote, i);
}

}  // namespace uploader
