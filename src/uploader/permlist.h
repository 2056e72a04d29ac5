#pragma once
// The two lists of a host profile that shape uploads: the permission list
// (local files and folders with the Unix permission to set on the server)
// and the exclusion list (remote paths an automatic run leaves alone).
//
// In the settings file (CP932, "/" separators):
//   Perm0=/home/me/site/cgi-bin/,755
//   Perm1=/home/me/site/cgi-bin/count.cgi,705
//   Ignore=/stats/;counter.dat;cgi-bin/data/
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {
class TIniDocument;
}

namespace uploader {

struct TPermEntry {
    std::string Path;  // native; a folder ends with "/"
    int Value = 0;     // e.g. 755
};

class TPermList {
public:
    // Raw "Perm%d" values, from 0 up to the first missing number.
    static std::vector<std::string> ReadValues(const common::TIniDocument& doc, std::string_view section);
    // Replaces every "Perm..." key of the section with the given values.
    static void WriteValues(common::TIniDocument& doc, std::string_view section,
                            const std::vector<std::string>& values);
    // Entries for use: each value is a path, a comma and a non-negative
    // integer; values whose number part is not one are skipped.
    static TPermList FromValues(const std::vector<std::string>& values);

    void Add(std::string path, int value) { entries_.push_back({std::move(path), value}); }
    // The first entry whose path equals `localPath` without regard to ASCII case.
    std::optional<int> Lookup(std::string_view localPath) const;
    const std::vector<TPermEntry>& Entries() const { return entries_; }

private:
    std::vector<TPermEntry> entries_;
};

// "755"-style text of a permission number as the run sends it.
std::string PermissionText(int value);

// The exclusion list.
class TExcludeList {
public:
    // The stored text cut at ";" as the list editor shows it (nothing dropped).
    static std::vector<std::string> SplitStored(std::string_view stored);
    static std::string JoinStored(const std::vector<std::string>& paths);
    // For a run: a leading "/" of each piece removed, empty pieces dropped.
    static TExcludeList ForRun(std::string_view stored);

    // `remotePath` (a directory's with a trailing "/") equals remoteRoot
    // followed by an entry; case-sensitive.
    bool Matches(std::string_view remotePath, std::string_view remoteRoot) const;
    const std::vector<std::string>& Entries() const { return entries_; }

private:
    std::vector<std::string> entries_;
};

// Adds `path` unless the list already holds it (without regard to ASCII case).
bool AddUniquePath(std::vector<std::string>& list, const std::string& path);
// The exclusion entry for a local file or folder picked in the list editor:
// its path below `localFolder` with "/" separators (a folder's with a
// trailing "/"). A file outside the folder gives its name alone; a folder
// outside it gives nothing.
std::optional<std::string> ExcludeEntryFor(std::string_view localFolder, std::string_view picked, bool isFolder);

}  // namespace uploader
