#pragma once
// Which file-list commands a selection allows. Kept apart from the window
// so that every kind of selection can be checked without one.
#include <functional>
#include <string>
#include <vector>

namespace project {
class TItem;
}

namespace project::ui {

struct TListSelection {
    bool treeFocused = false;
    TItem* treeItem = nullptr;  // the tree's selected node
    bool listFocused = false;
    std::vector<TItem*> rows;   // the list's selected rows
    TItem* focusedRow = nullptr;
};

// What else decides: the clipboard's item formats, the setting "AutoFtp2",
// and whether a path exists (output files and folders).
struct TStateContext {
    bool clipboardHasItems = false;
    bool clipboardHasUrlItems = false;
    bool autoFtp2 = false;
    std::function<bool(const std::string& path)> pathExists;
};

struct TCommandStates {
    bool cut = false, copy = false, remove = false, paste = false, selectAll = true;
    bool htmlOutput = false, open = false, openSourceFolder = false, markNotOutput = false;
    bool rename = false, properties = false, documentSettings = false;
    bool openOutput = false, openUrl = false, copyUrl = false, references = false;
    bool ftpLogin = false, ftpUpdate = false;
    bool operator==(const TCommandStates&) const = default;
};

// The tree's item when the tree has the focus, else the list's focused row.
TItem* CurrentItem(const TListSelection& selection);

// The item's output file or folder below its home's output folder; empty
// when the item has none (no home, no output folder, a name that cannot
// be a file name).
std::string OutputPathOf(const TItem& item);

TCommandStates ComputeCommandStates(const TListSelection& selection, const TStateContext& context);

}  // namespace project::ui
