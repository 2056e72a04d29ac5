/*
 * Decides which commands the item windows enable, from the tree and list selection and clipboard
 * and output facts supplied in TStateContext. ComputeCommandStates sets every flag of
 * TCommandStates, and the helpers test item kinds and URL-tree membership. The URL folder and
 * items under the URL tree are kept out of most file and output commands.
 */
#include "project/ui/command_states.h"

#include <algorithm>

#include "common/errors.h"
#include "project/items.h"

namespace project::ui {

namespace {

bool IsKind(const TItem* item, TItemKind kind) { return item && item->Kind() == kind; }
bool IsUrlFolder(const TItem* item) { return IsKind(item, TItemKind::UrlFolder); }
bool IsPageOutsideUrl(const TItem* item) { return IsKind(item, TItemKind::Page) && !item->InUrlTree(); }

bool IsContentOutsideUrl(const TItem* item) {
    return item && !item->InUrlTree() &&
           (IsKind(item, TItemKind::Image) || IsKind(item, TItemKind::Sound) || IsKind(item, TItemKind::File));
}

// Pages under automatic upload open even without an output file. Other items need an output path
// that the context's callback reports as existing, and without that callback they never open.
bool CanOpenOutput(const TItem* item, const TStateContext& context) {
    if (!item || item->InUrlTree()) return false;
    if (context.autoFtp2 && IsKind(item, TItemKind::Page) && !item->Excluded()) return true;
    std::string path = OutputPathOf(*item);
    return !path.empty() && context.pathExists && context.pathExists(path);
}

}  // namespace

// Tree focus takes precedence; list focus gives the focused row, which may be null.
TItem* CurrentItem(const TListSelection& selection) {
    if (selection.treeFocused) return selection.treeItem;
    return selection.listFocused ? selection.focusedRow : nullptr;
}

// Empty when the root is no home, the home has no output folder, or the path cannot be formed.
std::string OutputPathOf(const TItem& item) {
    const auto* home = dynamic_cast<const TItemHome*>(item.Root());
    if (!home || home->outputFolder.empty()) return {};
    try {
        return item.GetOutputPath(home->outputFolder);
    } catch (const common::TUserError&) {
        return {};
    }
}

TCommandStates ComputeCommandStates(const TListSelection& s, const TStateContext& context) {
    // T means the tree has focus and a node; L means the list has focus and at least one row.
    const bool T = s.treeFocused && s.treeItem;
    const bool L = s.listFocused && !s.rows.empty();
    const bool one = s.rows.size() == 1;
    // The focused row, falling back to the first selected row.
    TItem* row = s.focusedRow ? s.focusedRow : (s.rows.empty() ? nullptr : s.rows.front());
    TItem* current = CurrentItem(s);
    const bool nodeIsUrlFolder = IsUrlFolder(s.treeItem);
    const bool singleTarget = T || (L && one);

    TCommandStates c;
    c.cut = c.copy = (T && !IsKind(s.treeItem, TItemKind::Home) && !nodeIsUrlFolder) || L;
    c.remove = (T && !nodeIsUrlFolder) || L;
    // Paste follows the tree node whatever has focus, checking the clipboard kind that matches the
    // node's side.
    if (s.treeItem) c.paste = s.treeItem->InUrlTree() ? context.clipboardHasUrlItems : context.clipboardHasItems;
    c.htmlOutput = L && one && IsPageOutsideUrl(row);
    c.open = L && one;
    c.openSourceFolder = L && one && !nodeIsUrlFolder && IsContentOutsideUrl(row);
    c.markNotOutput = L && IsPageOutsideUrl(current);
    c.rename = (T && !nodeIsUrlFolder) || (L && one);
    // Several rows get properties only when the reference row lies outside the URL tree.
    c.properties = (T && !nodeIsUrlFolder) || (L && (one || (row && !row->InUrlTree())));
    c.documentSettings = L && row && !row->InUrlTree() &&
                         std::all_of(s.rows.begin(), s.rows.end(), [](TItem* r) { return IsKind(r, TItemKind::Page); });
    c.openOutput = singleTarget && !nodeIsUrlFolder && CanOpenOutput(current, context);
    c.openUrl = c.copyUrl = c.references =
        singleTarget && !nodeIsUrlFolder && current && !(current->IsFolderKind() && current->InUrlTree());
    c.ftpLogin = c.ftpUpdate = IsKind(s.treeItem, TItemKind::Home);
    return c;
}

}  // namespace project::ui
