#pragma once
// The settings the project model reads, with the editor's defaults. The
// settings store fills them in; tests set what they need.
#include <string>

namespace project {

struct TProjectOptions {
    int backup = 1;       // "Backup": generations kept when saving (0 = none)
    int pageExt = 1;      // "PageExt": 0 none, 1 ".html", 2 ".htm"
    int treeMode = 0;     // "TreeMode": labels of dialog trees
    int defComment = 1;   // "DefComment": 0 none, 1 file name, 2 without extension
    // HTML files over 200 KB become pages without the question that offers
    // to take them as file items.
    bool largeFilesAsPages = false;
    // Where the uncompressed body is written while saving; empty means the
    // process's private temporary folder (the body holds FTP passwords).
    std::string scratchFolder;
    // The user name new homes start with; empty means the login name.
    std::string defaultUser;
};

}  // namespace project
