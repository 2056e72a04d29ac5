/*
 * Turns the stored permission and exclusion texts of a host profile into lists the run can query,
 * and writes them back. Permission values are read as consecutive "Perm<n>" keys. FromValues
 * parses them into path/number entries, and Lookup matches paths with ASCII-only case folding.
 * Exclusion text is cut and joined on ";" for the editor. ForRun normalises the pieces so that
 * Matches can compare them with the part of a remote path below the remote root. ExcludeEntryFor
 * turns a path picked in the editor into such a piece.
 */
#include "uploader/permlist.h"

#include <charconv>

#include "common/codepage.h"
#include "common/convert.h"
#include "common/fileutil.h"
#include "common/inifile.h"

namespace uploader {

namespace {

// Native paths are UTF-8: fold ASCII only, never touching multi-byte
// sequences (a code page without lead bytes does exactly that).
constexpr int kByteCodePage = 65001;

// CompareText answers 0 for equal text, so this is an equality test that ignores ASCII case.
bool SamePath(std::string_view a, std::string_view b) { return common::CompareText(a, b, kByteCodePage) == 0; }

// Trims spaces and one leading '+', which from_chars would reject. Example: " +755 " gives 755.
// "7a" fails because parsing stops before the end, "-5" fails the sign test, and a number too big
// for int fails through ec.
std::optional<int> NonNegativeInteger(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

std::string PermKey(size_t index) { return "Perm" + std::to_string(index); }

}  // namespace

std::vector<std::string> TPermList::ReadValues(const common::TIniDocument& doc, std::string_view section) {
    std::vector<std::string> values;
    // Stops at the first missing number: Perm0, Perm1 and Perm3 yield two values. A key that is
    // present but empty still counts.
    for (size_t i = 0;; ++i) {
        const std::string key = PermKey(i);
        if (!doc.HasKey(section, key)) break;
        values.push_back(doc.Get(section, key, ""));
    }
    return values;
}

void TPermList::WriteValues(common::TIniDocument& doc, std::string_view section,
                            const std::vector<std::string>& values) {
    // Removes every key whose first four characters are "Perm" in any ASCII case, so that numbers
    // beyond the new count don't survive; the values are then rewritten as Perm0..n-1.
    for (const std::string& key : doc.Keys(section)) {
        if (common::SameText(std::string_view(key).substr(0, 4), "Perm")) doc.DeleteKey(section, key);
    }
    for (size_t i = 0; i < values.size(); ++i) doc.Set(section, PermKey(i), values[i]);
}

TPermList TPermList::FromValues(const std::vector<std::string>& values) {
    TPermList list;
    for (const std::string& value : values) {
        // Cuts at the first comma: "/home/me/site/cgi-bin/count.cgi,705" gives that path and 705.
        // Values without a comma are skipped, and the path part is converted from CP932 to native
        // UTF-8.
        const size_t comma = value.find(',');
        if (comma == std::string::npos) continue;
        const auto number = NonNegativeInteger(std::string_view(value).substr(comma + 1));
        if (!number) continue;
        list.Add(common::SjisToUtf8(std::string_view(value).substr(0, comma)), *number);
    }
    return list;
}

std::optional<int> TPermList::Lookup(std::string_view localPath) const {
    // A linear scan: when two entries name the same path, the earlier one wins.
    for (const TPermEntry& e : entries_) {
        if (SamePath(e.Path, localPath)) return e.Value;
    }
    return std::nullopt;
}

// Plain decimal digits of the stored number: 755 gives "755", and 64 gives "64" with no leading
// zero.
std::string PermissionText(int value) { return std::to_string(value); }

// Empty text gives no pieces. Otherwise n semicolons give n+1 pieces, empty ones included: "a;;b;"
// gives "a", "", "b", "".
std::vector<std::string> TExcludeList::SplitStored(std::string_view stored) {
    std::vector<std::string> pieces;
    if (stored.empty()) return pieces;
    size_t pos = 0;
    while (true) {
        const size_t semi = common::FindChar(stored, ';', pos);
        if (semi == std::string_view::npos) {
            pieces.emplace_back(stored.substr(pos));
            break;
        }
        pieces.emplace_back(stored.substr(pos, semi - pos));
        pos = semi + 1;
    }
    return pieces;
}

// Inverse of SplitStored for most lists; the one exception is a list holding a single empty piece,
// which joins to "" and splits back to nothing.
std::string TExcludeList::JoinStored(const std::vector<std::string>& paths) {
    std::string out;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (i) out += ';';
        out += paths[i];
    }
    return out;
}

TExcludeList TExcludeList::ForRun(std::string_view stored) {
    TExcludeList list;
    for (std::string piece : SplitStored(stored)) {
        // Only one leading "/" goes: "/stats/" becomes "stats/".
        if (!piece.empty() && piece.front() == '/') piece.erase(0, 1);
        if (!piece.empty()) list.entries_.push_back(std::move(piece));
    }
    return list;
}

// Example: root "/home/site/" and path "/home/site/cgi-bin/data/" leave "cgi-bin/data/". That rest
// must equal an entry in full; paths below an excluded folder are not matched by prefix.
bool TExcludeList::Matches(std::string_view remotePath, std::string_view remoteRoot) const {
    if (!remotePath.starts_with(remoteRoot)) return false;
    const std::string_view rest = remotePath.substr(remoteRoot.size());
    for (const std::string& e : entries_) {
        if (rest == e) return true;
    }
    return false;
}

// Linear check with ASCII case ignored; answers whether the path was added.
bool AddUniquePath(std::vector<std::string>& list, const std::string& path) {
    for (const std::string& existing : list) {
        if (common::SameText(existing, path)) return false;
    }
    list.push_back(path);
    return true;
}

// Example: folder "/home/me/site", picked folder "/home/me/site/cgi-bin/data" gives
// "cgi-bin/data/". Picking the base folder itself fails the strict size test and gives nothing.
std::optional<std::string> ExcludeEntryFor(std::string_view localFolder, std::string_view picked, bool isFolder) {
    const std::string base = common::IncludeTrailingSlash(localFolder);
    std::string path(picked);
    if (isFolder) path = common::IncludeTrailingSlash(path);
    if (path.size() > base.size() && SamePath(std::string_view(path).substr(0, base.size()), base)) {
        return path.substr(base.size());
    }
    if (isFolder) return std::nullopt;
    // A file outside the folder, or at its top, falls back to its bare name.
    return common::ExtractFileName(path);
}

}  // namespace uploader
