#pragma once
// Taking files and folders dropped from a file manager into the project:
// a folder gives every file below it, each file is taken in with its
// folders mirrored below the target (TItemFactory::TakeFile).
#include <functional>
#include <string>
#include <vector>

namespace project {

class TItem;
class TItemFactory;

struct TDropReport {
    int taken = 0;      // items made or replaced
    bool aborted = false;  // the user chose "中断(&A)"
    // Messages of files that were refused (UTF-8), each already shown.
    std::vector<std::string> refused;
    // Folders that could not be listed, and dropped paths that are gone.
    std::vector<std::string> unreadable;
};

// The files below `path` in name order (a file answers itself). Folders
// reached through a symbolic link are not entered, so a link to a parent
// cannot loop; a link to a file counts as that file. Folders that cannot
// be listed go to `unreadable`.
void ListDroppedFiles(const std::string& path, std::vector<std::string>& files,
                      std::vector<std::string>& unreadable);

// Takes the dropped paths in below `target` (the URL folder when none).
// `progress` is told each file before it is taken in. A refused file is
// shown and the next one tried; "中断(&A)" ends the whole operation.
TDropReport TakeDroppedFiles(TItemFactory& factory, TItem* target, const std::vector<std::string>& paths,
                             const std::function<void(const std::string& file)>& progress = nullptr);

}  // namespace project
