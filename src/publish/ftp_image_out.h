#pragma once
// The upload image of a home: its output folder made to hold exactly what
// goes to the server. The folder is checked, stale entries (on disk, not in
// the project) are moved to the trash, changed files are copied keeping
// their modification time, and pages are written through the page output.
// The dialog and the unattended run before an automatic update share it;
// they differ in the settings below.
#include <functional>
#include <string>
#include <vector>

#include "site/page_output.h"

namespace platform {
class IQuestions;
}
namespace project {
class TItem;
class TItemFactory;
class TItemHome;
}

namespace publish {

struct TImageSettings {
    int ftpRemove = 1;            // stale entries: 0 remove, 1 ask first, 2 leave alone
    bool allPages = false;        // write every page, not only changed ones
    bool warnWideNames = false;   // list names with double-byte characters (dialog)
    bool askOnItemError = false;  // ask whether to go on after an item's error (unattended)
    std::string programFolder;    // the editor's own folder, never an output folder
    project::TOutputOptions output;
};

// What the run tells its window; every member may be empty.
struct TImageEvents {
    std::function<void(const std::string& text)> status;
    std::function<void(int percent)> progress;
    std::function<void(const std::string& text)> message;  // the message list
    std::function<bool()> stopRequested;                   // asked before each item
    std::function<void()> keepAlive;                       // every 10 items, after each page
};

struct TImageReport {
    bool folderRefused = false;  // the output folder check failed
    bool complete = false;       // every item was processed
    int errors = 0;
    int removed = 0;
    int copied = 0;
    int written = 0;
    std::vector<std::string> messages;
};

class TFtpImageOut {
public:
    TFtpImageOut(project::TItemFactory& factory, platform::IQuestions& questions, TImageSettings settings,
                 TImageEvents events = {});

    TImageReport Run(project::TItemHome& home);

    // The home and everything below it in tree order, excluded items and
    // what lies below them left out.
    static std::vector<project::TItem*> CollectImageItems(project::TItemHome& home);
    // Stale entries of the folders among `items` (full paths). Makes each
    // folder that is missing and gives case-only misspellings the item's
    // name.
    std::vector<std::string> FindStaleFiles(const std::vector<project::TItem*>& items, const std::string& base);
    // Gives folders on disk whose names differ from their items' only in
    // case the items' names (what FindStaleFiles does when it runs).
    void FixFolderCase(const std::vector<project::TItem*>& items, const std::string& base);
    // Moves the entries to the trash; an entry outside `base` (through a
    // linked folder) is refused. Answers how many moved.
    int RemoveStaleFiles(const std::vector<std::string>& paths, const std::string& base);

private:
    bool Stopped();
    void Status(const std::string& text);
    void KeepAlive(size_t index);
    // Lists the error; false when the run is to stop.
    bool ItemFailed(const std::string& text);
    void WarnWideNames(const std::vector<project::TItem*>& items);
    bool ConfirmRemoval(const std::vector<std::string>& paths);
    bool CopyFiles(const std::vector<project::TItem*>& items, const std::string& base);
    bool WritePages(const std::vector<project::TItem*>& items, const std::string& base);

    project::TItemFactory& factory_;
    platform::IQuestions& questions_;
    TImageSettings settings_;
    TImageEvents events_;
    TImageReport report_;
    bool stopped_ = false;
};

}  // namespace publish
