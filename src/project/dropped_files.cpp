/*
 * Turns dropped paths into a list of files and feeds them one at a time to TItemFactory::TakeFile.
 * ListDroppedFiles classifies the dropped path with lstat and follows a link to a folder only at
 * that top level. WalkFolder then recurses with each folder's entries sorted by name, and folder
 * links below the top are not entered. TakeDroppedFiles begins one intake, shares a single
 * TIntakeAnswer across every file so that a choice made for one file carries to the next, and
 * gathers counts, refused messages and unreadable paths in a TDropReport. Unreadable folders are
 * warned about only after all files are done.
 */
#include "project/dropped_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "common/errors.h"
#include "common/fileutil.h"
#include "common/format.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/messages.h"

namespace project {

namespace {

// Missing means lstat failed. Other covers anything that is neither a regular file nor a folder to
// enter: devices, sockets, dangling links, and folder links that are not followed.
enum class TEntryType { Missing, File, Folder, Other };

// What a path is without following a final symbolic link to a folder.
TEntryType EntryType(const std::string& path, bool followFolderLinks) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return TEntryType::Missing;
    if (S_ISREG(st.st_mode)) return TEntryType::File;
    if (S_ISDIR(st.st_mode)) return TEntryType::Folder;
    // Special entries that are not links, such as fifos and devices, are skipped.
    if (!S_ISLNK(st.st_mode)) return TEntryType::Other;
    // A link: its target decides, but folders behind links stay closed
    // (a link loop, or a link to "/", must not pull in the disk).
    if (stat(path.c_str(), &st) != 0) return TEntryType::Other;
    if (S_ISREG(st.st_mode)) return TEntryType::File;
    // A folder behind a link is entered only for the top-level dropped path; below it, such links
    // count as Other and are skipped.
    if (S_ISDIR(st.st_mode) && followFolderLinks) return TEntryType::Folder;
    return TEntryType::Other;
}

TEntryType TypeOfDirent(const std::string& path, unsigned char type) {
    // d_type spares an lstat for plain files and folders. DT_DIR describes the entry itself and
    // never a link, so links, and file systems that answer DT_UNKNOWN, fall back to lstat with
    // folder links not followed.
    if (type == DT_REG) return TEntryType::File;
    if (type == DT_DIR) return TEntryType::Folder;
    return EntryType(path, false);
}

void WalkFolder(const std::string& folder, std::vector<std::string>& files, std::vector<std::string>& unreadable) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        unreadable.push_back(folder);
        return;
    }
    // Entries are gathered and the handle is closed before any recursion, so open directory
    // handles do not pile up with depth.
    std::vector<std::pair<std::string, unsigned char>> entries;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        entries.emplace_back(std::move(name), entry->d_type);
    }
    closedir(dir);
    // Pairs compare by name first, so this sorts by the name's bytes, giving the name order the
    // walk promises.
    std::sort(entries.begin(), entries.end());
    std::string prefix = common::IncludeTrailingSlash(folder);
    for (const auto& [name, type] : entries) {
        std::string path = prefix + name;
        switch (TypeOfDirent(path, type)) {
            case TEntryType::File: files.push_back(std::move(path)); break;
            case TEntryType::Folder: WalkFolder(path, files, unreadable); break;
            default: break;
        }
    }
}

}  // namespace

void ListDroppedFiles(const std::string& path, std::vector<std::string>& files,
                      std::vector<std::string>& unreadable) {
    // The dropped path itself was chosen by the user: a link to a folder
    // is opened, links below it are not.
    switch (EntryType(path, true)) {
        case TEntryType::File: files.push_back(path); break;
        // The trailing slash is removed so that WalkFolder adds exactly one slash before each
        // name.
        case TEntryType::Folder: WalkFolder(common::ExcludeTrailingSlash(path), files, unreadable); break;
        // Missing paths and special entries are reported as unreadable rather than as refused
        // files.
        default: unreadable.push_back(path); break;
    }
}

TDropReport TakeDroppedFiles(TItemFactory& factory, TItem* target, const std::vector<std::string>& paths,
                             const std::function<void(const std::string& file)>& progress) {
    TDropReport report;
    // The intake is begun once for the whole drop, before any file is taken.
    factory.BeginIntake();
    // Starts at Ask. TakeFile may change it, and the new value carries over to later files and
    // later dropped paths.
    TIntakeAnswer answer = TIntakeAnswer::Ask;
    for (const std::string& dropped : paths) {
        std::vector<std::string> files;
        ListDroppedFiles(dropped, files, report.unreadable);
        // Folders of the dropped path are mirrored from the folder that
        // holds it.
        std::string base = common::ExtractFilePath(common::ExcludeTrailingSlash(dropped));
        for (const std::string& file : files) {
            if (progress) progress(file);
            try {
                // The kind is chosen from the file's name alone, not from its content.
                TItemKind kind = KindOfName(common::ExtractFileName(file), true);
                if (factory.TakeFile(target, base, file, kind, answer)) ++report.taken;
            } catch (const common::TUserError& error) {
                report.refused.push_back(error.what());
                platform::Services().questions->Warn(error.what());
            }
            // Checked after every file, including refused ones. On abort the function returns at
            // once, so unreadable folders found so far get no warning.
            if (answer == TIntakeAnswer::Abort) {
                report.aborted = true;
                return report;
            }
        }
    }
    for (const std::string& folder : report.unreadable) {
        platform::Services().questions->Warn(common::Format(msg::kUnreadableFolder, {folder}));
    }
    return report;
}

}  // namespace project
