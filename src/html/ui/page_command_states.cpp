/*
 * Turns a TPageSituation into a TPageCommandStates. PageCommandStates starts from a table where
 * every command is off and unchecked, then runs one setter per menu group. Within a group a broad
 * range is set first and single items after it, so the narrower rule overwrites the range. In
 * frame mode a separate table is returned that hides the editing menus and ignores every other
 * fact. SetTableFacts fills a situation's table fields from the caret's cell, and the caller does
 * this before the states are worked out.
 */
#include "html/ui/page_command_states.h"

#include "document/glyph.h"

namespace html::ui {

namespace {

// Inclusive at both ends: first greater than last sets nothing, and indexes outside kSlots are
// dropped by SetEnabled.
void EnableRange(TPageCommandStates& states, int first, int last, bool on) {
    for (int i = first; i <= last; ++i) states.SetEnabled(i, on);
}

void SetEditStates(TPageCommandStates& st, const TPageSituation& s) {
    st.SetEnabled(kCmdUndo, s.canUndo);
    st.SetEnabled(kCmdRedo, s.canRedo);
    // Copy works on a text selection or a grabbed object. Cut and paste are refused on a block of
    // cells, whose own paste items are set in SetTableStates.
    const bool something = s.selection || s.grabbed;
    st.SetEnabled(kCmdCopy, something);
    st.SetEnabled(kCmdCut, something && !s.cellBlock);
    st.SetEnabled(kCmdPaste, s.clipboardUsable && !s.cellBlock);
    st.SetEnabled(kCmdDelete, true);
    st.SetEnabled(kCmdSelectAll, true);
    st.SetEnabled(kCmdHtmlOutput, true);
    EnableRange(st, 18, 20, true);           // popup, double click, paragraph menu
    st.SetEnabled(21, s.selection);          // the character menu needs a selection
}

void SetSearchStates(TPageCommandStates& st, const TPageSituation& s) {
    // The search items are always on except 61, which needs the link at the caret to name a page.
    EnableRange(st, 57, 60, true);
    st.SetEnabled(61, s.linkToPage);
    st.SetEnabled(62, true);
}

void SetInsertAndFormStates(TPageCommandStates& st, const TPageSituation& s) {
    const bool html = s.target == kTargetHtml;
    const bool notFirstIMode = s.target != kTargetIModeFirst;
    // Example: with no cell block and target 1, 69 is first turned on by this range and then
    // turned off again by the notFirstIMode rule below.
    EnableRange(st, 63, 73, !s.cellBlock);
    EnableRange(st, 126, 135, !s.cellBlock);
    // 65 needs an ordinary (not form) image at the caret, nothing selected and an HTML target.
    st.SetEnabled(65, !s.cellBlock && !s.selection && s.caretImage && !s.caretFormImage && html);
    st.SetEnabled(67, !s.cellBlock && html);
    st.SetEnabled(68, !s.cellBlock && html);
    st.SetEnabled(69, !s.cellBlock && notFirstIMode);
    st.SetEnabled(70, !s.cellBlock && notFirstIMode);
    st.SetEnabled(134, !s.cellBlock && html);
    st.SetEnabled(135, !s.cellBlock && html);
}

void SetFormatStates(TPageCommandStates& st, const TPageSituation& s) {
    const bool html = s.target == kTargetHtml;
    const bool notFirstIMode = s.target != kTargetIModeFirst;
    st.SetEnabled(kCmdCharStandard, true);
    st.SetEnabled(kItemCharMenu, s.selection && notFirstIMode);
    st.SetEnabled(kCmdCharDialog, s.selection && notFirstIMode);
    // Bits 0-7 map to 75-82. Bit 5 follows the i-mode rule, the others need HTML. Example:
    // styleBits 0x22 checks 76 and 80 (bits 1 and 5).
    for (int bit = 0; bit < 8; ++bit) {
        const int command = kCmdCharStandard + 1 + bit;
        st.SetEnabled(command, bit == 5 ? notFirstIMode : html);
        st.SetChecked(command, (s.styleBits >> bit) & 1);
    }
    st.SetEnabled(kItemNoBreak, html);
    st.SetChecked(kItemNoBreak, s.noBreak);
    st.SetEnabled(kCmdCharGradient, s.selection && !s.cellBlock && notFirstIMode);
    // Types 1-20 map to 85-104. Type 3 checks 87, and a mixed paragraph (0) checks none.
    for (int type = 1; type <= 20; ++type) {
        st.SetEnabled(kCmdParagraphFirst + type - 1, true);
        st.SetChecked(kCmdParagraphFirst + type - 1, s.paragraphType == type);
    }
    EnableRange(st, kCmdAlignLeft, kCmdAlignRight, true);
    // The stored codes are not in menu order (1 left, 4 centre, 2 right), and any other value
    // checks no item.
    st.SetChecked(kCmdAlignLeft, s.align == 1);
    st.SetChecked(kCmdAlignCentre, s.align == 4);
    st.SetChecked(kCmdAlignRight, s.align == 2);
    st.SetEnabled(kCmdIndentRight, true);
    // Outdenting is allowed only when the paragraph has a list level.
    st.SetEnabled(kCmdIndentLeft, s.listLevel != 0);
    st.SetEnabled(kCmdLink, s.selection || (s.grabbed && s.grabbedImage));
    st.SetEnabled(111, true);
}

void SetTableStates(TPageCommandStates& st, const TPageSituation& s) {
    // New tables go only into HTML pages and never over a block of cells.
    const bool insert = !s.cellBlock && s.target == kTargetHtml;
    st.SetEnabled(112, insert);
    st.SetEnabled(113, insert);
    for (int command : {114, 115, 154}) st.SetEnabled(command, s.inTableCell);
    // Outside a cell the facts are all false, so every item below is off.
    const bool in = s.inTableCell;
    st.SetEnabled(kCmdRowAbove, in && s.rowBefore);
    st.SetEnabled(kCmdRowBelow, in && s.rowAfter);
    st.SetEnabled(kCmdColumnLeft, in && s.columnBefore);
    st.SetEnabled(kCmdColumnRight, in && s.columnAfter);
    st.SetEnabled(kCmdDeleteRow, in && s.rowPlain);
    st.SetEnabled(kCmdDeleteColumn, in && s.columnPlain);
    st.SetEnabled(kCmdMergeRight, in && s.mergeRight);
    st.SetEnabled(kCmdMergeDown, in && s.mergeDown);
    st.SetEnabled(kCmdSplitAcross, in && s.splitAcross);
    st.SetEnabled(kCmdSplitDown, in && s.splitDown);
    // The four cell-paste items, 164-167, share one condition.
    EnableRange(st, kCmdCellPasteFirst, kCmdCellPasteFirst + 3, in && s.clipboardCells);
    st.SetEnabled(kCmdSort, in && s.cellBlockSortable);
    // d runs through cellBlockCanMove (left, right, up, down) onto 160-163.
    for (int d = 0; d < 4; ++d) st.SetEnabled(kCmdCellMoveFirst + d, in && s.cellBlockCanMove[d]);
}

// A line can go in before `index` (0..count) when no span crosses there.
bool CanInsertLineAt(const document::TGlyph& table, int index, bool rows) {
    // Example: with 3 rows, index 3 appends and is allowed, while index 4 is rejected.
    const int count = rows ? table.RowCount() : table.ColCount();
    if (index < 0 || index > count) return false;
    if (index == count) return true;
    return rows ? table.RowIsComplete(index) : table.ColumnIsComplete(index);
}

void SetIModeStates(TPageCommandStates& st, const TPageSituation& s) {
    // Both i-mode targets, 1 and 2, count here.
    const bool iMode = s.target != kTargetHtml;
    st.SetEnabled(kCmdPictogram, iMode);
    st.SetEnabled(kCmdFormatCheck, iMode);
    st.SetEnabled(kItemScreenArea, s.mobilePreview);
    EnableRange(st, 169, 173, s.mobilePreview);
    EnableRange(st, 174, 176, true);
}

// Frame mode: the frame menu only; of the edit menu what follows "HTML出力".
TPageCommandStates FrameModeStates() {
    // A fresh table has everything off, so only the listed items are enabled.
    TPageCommandStates st;
    st.SetEditingMenusShown(false);
    st.SetEnabled(kCmdHtmlOutput, true);
    st.SetEnabled(kCmdFrameFirst, true);       // properties
    st.SetEnabled(kCmdFrameFirst + 3, true);   // import from a file
    st.SetEnabled(kCmdFrameLast, true);        // delete all frames
    return st;
}

}  // namespace

TPageCommandStates PageCommandStates(const TPageSituation& s) {
    if (s.frameMode) return FrameModeStates();
    TPageCommandStates st;
    SetEditStates(st, s);
    SetSearchStates(st, s);
    SetInsertAndFormStates(st, s);
    SetFormatStates(st, s);
    SetTableStates(st, s);
    SetIModeStates(st, s);
    return st;
}

void SetTableFacts(TPageSituation& s, const document::TGlyph& cell) {
    const document::TGlyph* table = cell.Parent();
    // A cell with no parent table, or one the table cannot place, leaves the situation as it was.
    if (!table) return;
    const int col = table->ColumnOf(&cell), row = table->RowOf(&cell);
    if (col < 0 || row < 0) return;
    s.mergeRight = table->CanMerge(col, row, false);
    s.mergeDown = table->CanMerge(col, row, true);
    // A span over one column or row is what can be split.
    s.splitAcross = cell.ColSpan() > 1;
    s.splitDown = cell.RowSpan() > 1;
    s.rowPlain = table->RowIsPlain(row);
    s.columnPlain = table->ColumnIsPlain(col);
    s.rowBefore = CanInsertLineAt(*table, row, true);
    // The items insert before r + 1 and c + 1, whatever the cell spans.
    s.rowAfter = CanInsertLineAt(*table, row + 1, true);
    s.columnBefore = CanInsertLineAt(*table, col, false);
    s.columnAfter = CanInsertLineAt(*table, col + 1, false);
}

}  // namespace html::ui
