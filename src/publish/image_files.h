#pragma once
// The file-system half of the upload image: which entries of an output
// folder are stale, fixing the case of a name without replacing another
// file, the copy plan of a file item and the copies themselves. Paths are
// native UTF-8; names on disk are compared exactly, as this file system
// does, and a name that differs only in case is taken as the same file
// only when the exact name is not there.
#include <cstdint>
#include <string>
#include <vector>

namespace project {
class TItem;
class TItemFactory;
}

namespace publish {

// What an output folder holds for the names of its items: each name claims
// its exact entry, or else the first entry (in sorted order) equal to it
// without regard to ASCII case that no other name claims.
struct TFolderClaims {
    std::vector<std::string> entries;  // every entry of the folder, sorted
    std::vector<std::string> stale;    // entries no name claims
    // Names whose entry differs only in case: (entry, name).
    std::vector<std::pair<std::string, std::string>> caseFixes;
};
TFolderClaims ClaimEntries(const std::string& folder, const std::vector<std::string>& names);

// Renames `folder`/`from` to `folder`/`to` (names differing only in case)
// unless `to` exists; never replaces anything. False when nothing moved.
bool RenameCaseOnly(const std::string& folder, const std::string& from, const std::string& to);

// Whether two paths are the same file (device and inode); false when
// either is missing.
bool SameFile(const std::string& a, const std::string& b);

// Whether `path` lies inside `root` once symbolic links of its folders are
// resolved (the entry itself may be a link; it is the link that moves).
bool LiesInside(const std::string& path, const std::string& root);

// One planned copy: the source file and the output path.
struct TCopyPair {
    std::string from;
    std::string to;
};

// The copy plan of a file item below `base` (its home's output folder):
// adds the pair when the output is missing or differs in size or
// modification time; fixes the case of an existing output's name. Answers
// the error text (UTF-8), or empty.
std::string PlanCopy(const project::TItem& item, const std::string& base, std::vector<TCopyPair>& plan);

// Copies one file through a temporary file in the output folder, renamed
// into place, and gives it the source's modification time, so that an
// unchanged file looks unchanged to the uploader next time. False with a
// reason when it failed (the old output then stays).
bool CopyKeepingTime(const TCopyPair& pair, std::string* error);

}  // namespace publish
