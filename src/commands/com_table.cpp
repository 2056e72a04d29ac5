/*
 * Implements the table commands: each is built from the table around the caret, checks its
 * precondition and then calls Capture, which makes an unrun TComDelete over the table and its
 * following row end as the undo copy. Execute finds the table again by its stored offset and runs
 * the subclass's Change, which reshapes the grid, lays it out again and places the caret or a
 * selection. Undo deletes the table as it now stands, lets the snapshot's undo put the copy back,
 * then lays it out and places the caret through CaretAfterUndo.
 */
#include "commands/com_table.h"

#include <algorithm>
#include <tuple>

#include "document/table.h"
#include "platform/services.h"
#include "view/html_control.h"

namespace commands {

using document::TCell;
using document::TGlyph;
using document::TTable;

namespace {

view::THtmlControl& ControlOf(TCommandList& list) {
    // A list without a control throws here, before any command state is set.
    if (list.Control() == nullptr) throw TCommandError("command list without control");
    return *list.Control();
}

TGlyph* FirstGlyphOf(const TGlyph& cell) {
    const TGlyph* row = cell.FirstChild();
    // A cell's first child is a row whose first child is the glyph the caret goes to; the result
    // is null when either is missing.
    return row != nullptr ? row->FirstChild() : nullptr;
}

// The cell's settings a new row or column copies from its neighbour.
void CopyCellLook(const TGlyph& from, TGlyph& to) {
    to.SetAlign(from.Align());
    to.SetVAlign(from.VAlign());
    to.SetNoWrap(from.NoWrap());
    to.SetBgColor(from.BgColor());
    to.SetBackgroundItem(from.BackgroundItem());
    to.SetExtraAttributes(from.ExtraAttributes());
}

// Two widths joined: pixels with the spacing between, percentages added;
// anything mixed or unset is no width.
int CombinedWidth(int a, int b, int spacing) {
    // Example: 100 and 150 pixels with spacing 2 give 252, percentages -30 and -20 give -50, and
    // 100 with -20, or anything with 0, gives 0.
    if (a > 0 && b > 0) return a + spacing + b;
    if (a < 0 && b < 0) return a + b;
    return 0;
}

bool CanInsertLineAt(const TTable& table, int index, bool rows) {
    const int count = rows ? table.RowCount() : table.ColCount();
    if (index < 0 || index > count) return false;
    // Adding after the last line cannot cut through a span.
    if (index == count) return true;
    // No span may cross the line the new one goes before.
    return rows ? table.RowIsComplete(index) : table.ColumnIsComplete(index);
}

}  // namespace

// ================= TComTableBase =================

TComTableBase::TComTableBase(TCommandList& list, int code) : control_(&ControlOf(list)), code_(code) {
    List = &list;
    TGlyph* caret = control_->Current;
    TGlyph* cell = caret != nullptr ? caret->EnclosingCell() : nullptr;
    auto* table = cell != nullptr ? dynamic_cast<TTable*>(cell->Parent()) : nullptr;
    if (table == nullptr) return;
    // Offsets are kept rather than pointers, since undo replaces the table's glyphs.
    caretOffset_ = Ops().CaretOffset();
    tableOffset_ = Ops().Offset(table);
    caretCol_ = table->ColumnOf(cell);
    caretRow_ = table->RowOf(cell);
    capturedTable_ = table;
    capturedCell_ = static_cast<TCell*>(cell);
    valid_ = true;
}

void TComTableBase::Capture() {
    if (!valid_) return;
    TEditOps ops = Ops();
    const TSavedSelection keep = ops.SaveSelection();
    // The table alone, as a selection of its row: a delete of it keeps its records.
    const TGlyph* after = capturedTable_->NextSibling();
    if (after == nullptr) {
        valid_ = false;
        return;
    }
    ops.SelectRange(tableOffset_, ops.Offset(after));
    // Made while only the table is selected, the delete keeps the table's records; it is not run
    // here, and later only its Size and Undo are used.
    auto snapshot = std::make_unique<TComDelete>(*List);
    // The selection is put back at once, so making the command leaves the view as it was.
    ops.RestoreSelection(keep);
    if (!snapshot->Valid()) {
        valid_ = false;
        return;
    }
    snapshot_ = std::move(snapshot);
}

int32_t TComTableBase::Size() const { return (snapshot_ != nullptr ? snapshot_->Size() : 0) + 16; }

TTable& TComTableBase::FindTable() const {
    auto* table = dynamic_cast<TTable*>(Ops().At(tableOffset_));
    // Throws, naming the offset, instead of editing whatever else is there.
    if (table == nullptr) throw TCommandError("no table at offset " + std::to_string(tableOffset_));
    return *table;
}

void TComTableBase::Execute(bool) {
    // Refused commands do nothing. `first` is ignored, so a redo runs the same Change again.
    if (!valid_ || snapshot_ == nullptr) return;
    TTable& table = FindTable();
    Change(table);
}

void TComTableBase::Undo() {
    if (!valid_ || snapshot_ == nullptr) return;
    // The table as it is now goes; the copy comes back in its place.
    const TTable& now = FindTable();
    const TGlyph* after = now.NextSibling();
    if (after == nullptr) throw TCommandError("table without a row end");
    // The current table and its row end go first, so the copy's records come back at the same
    // offset.
    Ops().DeleteRange({tableOffset_, Ops().Offset(after)}, false);
    snapshot_->Undo();
    TTable& table = FindTable();
    RelayoutTable(table);
    CaretAfterUndo(table);
}

void TComTableBase::CaretAfterUndo(TTable& table) {
    (void)table;
    RestoreCaret();
}

void TComTableBase::CaretInCell(TTable& table, int col, int row) {
    // Clamping keeps the position on the grid after lines went away, and with an empty grid both
    // end at 0. Example: row 3 in a table now two rows high becomes row 1.
    col = std::clamp(col, 0, std::max(0, table.ColCount() - 1));
    row = std::clamp(row, 0, std::max(0, table.RowCount() - 1));
    const TGlyph* cell = table.CellCovering(col, row);
    TGlyph* g = cell != nullptr ? FirstGlyphOf(*cell) : nullptr;
    if (g == nullptr) return;
    view::THtmlControl& c = Ctl();
    // Any object selection is dropped before the caret moves to the glyph.
    c.ObjectSelected = nullptr;
    c.SetCurrent(g);
    c.Select(g, false);
}

void TComTableBase::GridChanged(TTable& table) {
    // Offsets through the table's row are counted again.
    Ctl().ChildrenChanged(table);
}

void TComTableBase::RelayoutTable(TTable& table) {
    GridChanged(table);
    // The table's own layout comes first, then the control lays out from the table outward.
    table.RelayoutAll();
    Ctl().RelayoutFrom(&table);
}

// ================= rows and columns =================

TComTableAddRow::TComTableAddRow(TCommandList& list, int index, int side)
    : TComTableBase(list, cmTableAddRow), index_(index), side_(side) {
    if (!Valid()) return;
    // Only sides 2 and 3 are allowed, and an index the table cannot take refuses the command
    // before any copy is taken.
    if ((side_ != 2 && side_ != 3) || !CanInsertLineAt(*capturedTable_, index_, true)) {
        Refuse();
        return;
    }
    Capture();
}

void TComTableAddRow::Change(TTable& table) {
    table.InsertRow(index_);
    // The new cells look like those of the row they were added beside.
    const int neighbour = side_ == 2 ? index_ + 1 : index_ - 1;
    if (neighbour >= 0 && neighbour < table.RowCount())
        for (int c = 0; c < table.ColCount(); ++c) {
            TGlyph* cell = table.Cell(c, index_);
            const TGlyph* from = table.CellCovering(c, neighbour);
            // CellCovering also finds a cell spanning into the neighbour row, so that cell lends
            // its look.
            if (cell != nullptr && from != nullptr) CopyCellLook(*from, *cell);
        }
    RelayoutTable(table);
    CaretInCell(table, 0, index_);
}

TComTableAddCol::TComTableAddCol(TCommandList& list, int index, int side)
    : TComTableBase(list, cmTableAddCol), index_(index), side_(side) {
    if (!Valid()) return;
    if ((side_ != 0 && side_ != 1) || !CanInsertLineAt(*capturedTable_, index_, false)) {
        Refuse();
        return;
    }
    Capture();
}

void TComTableAddCol::Change(TTable& table) {
    table.InsertColumn(index_);
    // Side 0 copies the column pushed right (index + 1), side 1 the column on its left (index -
    // 1).
    const int neighbour = side_ == 0 ? index_ + 1 : index_ - 1;
    if (neighbour >= 0 && neighbour < table.ColCount())
        for (int r = 0; r < table.RowCount(); ++r) {
            TGlyph* cell = table.Cell(index_, r);
            const TGlyph* from = table.CellCovering(neighbour, r);
            if (cell != nullptr && from != nullptr) CopyCellLook(*from, *cell);
        }
    RelayoutTable(table);
    CaretInCell(table, index_, 0);
}

TComTableDel::TComTableDel(TCommandList& list, bool rows)
    : TComTableBase(list, rows ? cmTableDelRow : cmTableDelCol), rows_(rows) {
    if (!Valid()) return;
    const TTable& t = *capturedTable_;
    // The table must keep at least one row and one column, and the line deleted must be plain.
    const bool ok = rows_ ? t.RowCount() > 1 && t.RowIsPlain(caretRow_) : t.ColCount() > 1 && t.ColumnIsPlain(caretCol_);
    if (!ok) {
        Refuse();
        return;
    }
    Capture();
}

void TComTableDel::Change(TTable& table) {
    if (rows_)
        table.DeleteRow(caretRow_);
    else
        table.DeleteColumn(caretCol_);
    RelayoutTable(table);
    // The caret stays at the deleted line's index, moved back one when that was the last line.
    if (rows_)
        CaretInCell(table, 0, std::min(caretRow_, table.RowCount() - 1));
    else
        CaretInCell(table, std::min(caretCol_, table.ColCount() - 1), 0);
}

// ================= merging and splitting =================

TComUniteCell::TComUniteCell(TCommandList& list, int direction)
    : TComTableBase(list, cmUniteCell), direction_(direction) {
    if (!Valid()) return;
    // Direction 1 merges downward, direction 0 to the right; the table decides whether the
    // neighbour can be absorbed.
    if ((direction_ != 0 && direction_ != 1) || !capturedTable_->CanMerge(caretCol_, caretRow_, direction_ == 1))
        {
        Refuse();
        return;
    }
    Capture();
}

void TComUniteCell::Change(TTable& table) {
    TCell* cell = table.Cell(caretCol_, caretRow_);
    if (cell == nullptr) throw TCommandError("no cell to merge");
    const bool down = direction_ == 1;
    int width = 0;
    // The joined width is worked out before merging, while the right neighbour still exists; a
    // downward merge leaves widths alone.
    if (!down) {
        // The right neighbour starts where the cell's column span ends.
        const TGlyph* other = table.Cell(caretCol_ + cell->ColSpan(), caretRow_);
        width = CombinedWidth(cell->SpecifiedWidth(), other != nullptr ? other->SpecifiedWidth() : 0,
                              table.CellSpacing());
    }
    table.MergeCells(caretCol_, caretRow_, true, down);
    if (!down) table.SetColumnWidth(cell, caretCol_, width);
    RelayoutTable(table);
    CaretInCell(table, caretCol_, caretRow_);
}

TComUnuniteCell::TComUnuniteCell(TCommandList& list, int direction)
    : TComTableBase(list, cmUnuniteCell), direction_(direction) {
    if (!Valid()) return;
    const int span = direction_ == 0 ? capturedCell_->ColSpan() : capturedCell_->RowSpan();
    // Splitting needs a span of at least two in the chosen direction.
    if ((direction_ != 0 && direction_ != 1) || span <= 1) {
        Refuse();
        return;
    }
    Capture();
}

void TComUnuniteCell::Change(TTable& table) {
    TCell* cell = table.Cell(caretCol_, caretRow_);
    if (cell == nullptr) throw TCommandError("no cell to split");
    const bool down = direction_ == 1;
    const int span = down ? cell->RowSpan() : cell->ColSpan();
    // The split point is the span's last line, so the caret later lands in the cell that starts at
    // offset `at`.
    const int at = span - 1;
    // The width is read before the split. Example: 300 over a span of 3 becomes 300 * 2 / 3 = 200,
    // and a percentage of -60 becomes -40.
    const int width = cell->SpecifiedWidth();
    table.SplitCell(caretCol_, caretRow_, at, down);
    // The cell's width shrinks with the columns it keeps (64-bit on the way).
    if (!down && width != 0) table.SetColumnWidth(cell, caretCol_, static_cast<int>(int64_t{width} * at / span));
    RelayoutTable(table);
    CaretInCell(table, down ? caretCol_ : caretCol_ + at, down ? caretRow_ + at : caretRow_);
}

// ================= settings =================

TComChangeCell::TComChangeCell(TCommandList& list, const TCbrdCell& settings, int mask)
    : TComTableBase(list, cmChangeCell), settings_(settings.Clone(nullptr)), mask_(mask & 0x7F) {
    if (!Valid()) return;
    // Only the seven mask bits survive the constructor, and a mask with none of them set is
    // refused.
    if (mask_ == 0) {
        Refuse();
        return;
    }
    Capture();
}

void TComChangeCell::Change(TTable& table) {
    // The clone is of a TCbrdCell, so this downcast matches what the constructor stored.
    const auto& s = static_cast<const TCbrdCell&>(*settings_);
    TCell* cell = table.Cell(caretCol_, caretRow_);
    if (cell == nullptr) throw TCommandError("no cell");
    // The width is set through the table for the cell's column; the other settings are set on the
    // cell itself.
    if (mask_ & cmaskWidth) table.SetColumnWidth(cell, caretCol_, s.Width);
    if (mask_ & cmaskAlign) cell->SetAlign(s.Align);
    if (mask_ & cmaskVAlign) cell->SetVAlign(s.VAlign);
    if (mask_ & cmaskNoWrap) cell->SetNoWrap(s.NoWrap != 0);
    if (mask_ & cmaskBgColor) cell->SetBgColor(s.BgColor);
    if (mask_ & cmaskBackground) cell->SetBackgroundItem(s.Background);
    if (mask_ & cmaskExtra) cell->SetExtraAttributes(s.Others);
    RelayoutTable(table);
    RestoreCaret();
}

TComChangeTable::TComChangeTable(TCommandList& list, const TCbrdTable& settings)
    : TComTableBase(list, cmChangeTable), settings_(settings.Clone(nullptr)) {
    // No check beyond being in a table; Capture does nothing when the base constructor found none.
    Capture();
}

void TComChangeTable::Change(TTable& table) {
    const auto& s = static_cast<const TCbrdTable&>(*settings_);
    table.SetSpecifiedWidth(s.Width);
    table.SetAlign(s.Align);
    // Cell spacing is stored as the table's horizontal margin.
    table.SetMarginX(s.CellSpacing);
    table.SetCellPadding(s.CellPadding);
    table.SetBorder(s.Border);
    table.SetBgColor(s.BgColor);
    table.SetBackgroundItem(s.Background);
    table.SetExtraAttributes(s.Others);
    RelayoutTable(table);
    RestoreCaret();
}

// ================= sorting and moving =================

namespace {

// The selected block of cells when it lies in `table`, else the whole table.
document::TGridBlock BlockOrTable(const view::THtmlControl& c, const TTable& table) {
    // A cell selection counts only when its column glyph's parent is this table. Right and bottom
    // are one past the block, as the whole-table fallback shows.
    if (c.IsCellSelection() && c.SelColumn->Parent() == &table)
        return {c.SelCells.Left, c.SelCells.Top, c.SelCells.Right, c.SelCells.Bottom};
    return {0, 0, table.ColCount(), table.RowCount()};
}

}  // namespace

TComTableSort::TComTableSort(TCommandList& list, int type, std::vector<TTableSortKey> keys)
    : TComTableBase(list, cmTableSort), type_(type), keys_(std::move(keys)) {
    if (!Valid()) return;
    const TTable& t = *capturedTable_;
    const document::TGridBlock b = BlockOrTable(Ctl(), t);
    left_ = b.Left, top_ = b.Top, right_ = b.Right, bottom_ = b.Bottom;
    // Types run from 0 to 3, and the block must be non-empty and plain.
    if (type_ < 0 || type_ > 3 || b.Cols() <= 0 || b.Rows() <= 0 || !t.BlockIsPlain(b)) {
        Refuse();
        return;
    }
    if (type_ >= 2) {
        // Type 2 sorts rows, so its keys name columns; type 3 is the other way round.
        const int lines = type_ == 2 ? t.ColCount() : t.RowCount();
        if (keys_.empty()) {
        Refuse();
        return;
    }
        for (const TTableSortKey& k : keys_)
            if (k.Index < 0 || k.Index >= lines) {
        Refuse();
        return;
    }
    } else {
        // Types 0 and 1 keep one key with index 0; resize keeps the first key's direction, or adds
        // a default ascending key when none was given.
        keys_.resize(1);
        keys_[0].Index = 0;
    }
    Capture();
}

void TComTableSort::Change(TTable& table) {
    std::vector<document::TSortKey> keys;
    for (const TTableSortKey& k : keys_) keys.push_back({k.Index, k.Descending});
    table.SortCells({left_, top_, right_, bottom_}, type_, keys);
    RelayoutTable(table);
    // The sorted block is selected the same way undo selects it.
    CaretAfterUndo(table);
}

void TComTableSort::CaretAfterUndo(TTable& table) {
    const TGlyph* a = table.CellCovering(left_, top_);
    // right_ and bottom_ are exclusive, so the far corner is the cell covering (right_ - 1,
    // bottom_ - 1).
    const TGlyph* b = table.CellCovering(right_ - 1, bottom_ - 1);
    TGlyph* ga = a != nullptr ? FirstGlyphOf(*a) : nullptr;
    TGlyph* gb = b != nullptr ? FirstGlyphOf(*b) : nullptr;
    // When either corner has no glyph, the caret goes back to where the command found it.
    if (ga == nullptr || gb == nullptr) return RestoreCaret();
    view::THtmlControl& c = Ctl();
    c.ObjectSelected = nullptr;
    c.SetCurrent(gb);
    c.Select(ga, false);
    // The caret sits on the bottom-right corner and the selection stretches from the top-left one.
    c.Select(gb, true);
}

TComTableMove::TComTableMove(TCommandList& list, int direction)
    : TComTableBase(list, cmTableMove), direction_(direction) {
    if (!Valid()) return;
    const TTable& t = *capturedTable_;
    // Without a cell selection in this table, the block is the caret's cell with its spans.
    document::TGridBlock b{caretCol_, caretRow_, caretCol_ + capturedCell_->ColSpan(),
                           caretRow_ + capturedCell_->RowSpan()};
    if (Ctl().IsCellSelection() && Ctl().SelColumn->Parent() == &t) b = BlockOrTable(Ctl(), t);
    left_ = b.Left, top_ = b.Top, right_ = b.Right, bottom_ = b.Bottom;
    // Directions run from 0 to 3, and the table decides whether the block can move that way.
    if (direction_ < 0 || direction_ > 3 || !t.CanMoveBlock(b, direction_)) {
        Refuse();
        return;
    }
    Capture();
}

void TComTableMove::SelectBlock(TTable& table, int left, int top, int right, int bottom) {
    const TGlyph* a = table.CellCovering(left, top);
    const TGlyph* b = table.CellCovering(right - 1, bottom - 1);
    TGlyph* ga = a != nullptr ? FirstGlyphOf(*a) : nullptr;
    TGlyph* gb = b != nullptr ? FirstGlyphOf(*b) : nullptr;
    if (ga == nullptr || gb == nullptr) return;
    view::THtmlControl& c = Ctl();
    c.ObjectSelected = nullptr;
    c.SetCurrent(gb);
    c.Select(ga, false);
    c.Select(gb, true);
}

void TComTableMove::Change(TTable& table) {
    // The block's corner cells travel with it: where they land is where it went.
    const TCell* first = table.CellCovering(left_, top_);
    const TCell* last = table.CellCovering(right_ - 1, bottom_ - 1);
    table.MoveBlock({left_, top_, right_, bottom_}, direction_);
    RelayoutTable(table);
    if (first == nullptr || last == nullptr) return RestoreCaret();
    // The new bounds come from the corner cells' grid places after the move; adding the last
    // cell's spans makes the far edges exclusive again.
    const int l = table.ColumnOf(first), t = table.RowOf(first);
    const int r = table.ColumnOf(last) + last->ColSpan(), b = table.RowOf(last) + last->RowSpan();
    SelectBlock(table, l, t, r, b);
}

// Undo restores the original grid, so the block is selected at its stored place.
void TComTableMove::CaretAfterUndo(TTable& table) { SelectBlock(table, left_, top_, right_, bottom_); }

// ================= pasting a block of cells =================

TComTablePaste::TComTablePaste(TCommandList& list, int side, const TCbrdList* block)
    : TComTableBase(list, cmTablePaste), side_(side) {
    if (!Valid()) return;
    records_.Owner = Ctl().PageItem;
    if (block != nullptr) {
        records_.Assign(*block);
        // The header, when the list starts with one, gives the block's size; otherwise both stay 0
        // and the command is refused.
        if (const auto* head = dynamic_cast<const TCbrdCellSelect*>(records_.Items(0))) {
            cols_ = head->Cols;
            rows_ = head->Rows;
        }
    } else if (platform::IClipboard* clipboard = platform::Services().clipboard) {
        // Reading the clipboard returns the block's columns and rows as a pair.
        std::tie(cols_, rows_) = records_.PasteCellsFromClipboard(*clipboard);
    }
    // Sizes are bounded by the document's span limits, and the records must fill the block
    // exactly.
    if (side_ < 0 || side_ > 3 || cols_ <= 0 || rows_ <= 0 || cols_ > document::kMaxColSpan ||
        rows_ > document::kMaxRowSpan || !RecordsFitBlock())
        {
        Refuse();
        return;
    }
    Capture();
}

namespace {

// The first cell record: after the block header and the table record.
int32_t FirstCellRecord(const TCbrdList& list) {
    int32_t i = 0;
    // Each of the two leading records is skipped only when present, so a list with neither starts
    // at 0.
    if (list.Items(i) != nullptr && list.Items(i)->GetKind() == 23) ++i;
    if (list.Items(i) != nullptr && list.Items(i)->GetKind() == 7) ++i;
    return i;
}

}  // namespace

bool TComTablePaste::RecordsFitBlock() {
    // The grid of the block, to be filled exactly once by the cells.
    if (int64_t{cols_} * rows_ > 1000000) return false;
    std::vector<bool> used(static_cast<size_t>(cols_) * static_cast<size_t>(rows_), false);
    auto slot = [&](int c, int r) { return static_cast<size_t>(r) * static_cast<size_t>(cols_) + static_cast<size_t>(c); };
    records_.Cursor = FirstCellRecord(records_);
    int row = -1;
    int cells = 0;
    while (records_.Cursor < records_.Count()) {
        auto* cell = dynamic_cast<TCbrdCell*>(records_.Items(records_.Cursor));
        if (cell == nullptr) return false;
        ++records_.Cursor;
        ++cells;
        // A cell starts a new row when it is flagged to, or when it is the first cell read.
        if (cell->NewRow != 0 || row < 0) ++row;
        int col = 0;
        // The cell takes the first free slot of the current row, going down past rows already
        // filled by row spans. Example: in a 2 x 2 block whose first cell spans two rows, the
        // first cell of row 1 lands in column 1.
        while (row < rows_) {
            col = 0;
            while (col < cols_ && used[slot(col, row)]) ++col;
            if (col < cols_) break;
            ++row;
        }
        // No free slot left means more cells than the block holds.
        if (row >= rows_) return false;
        // Spans are kept inside the block.
        cell->ColSpan = std::clamp(cell->ColSpan, 1, cols_ - col);
        cell->RowSpan = std::clamp(cell->RowSpan, 1, rows_ - row);
        for (int r = row; r < row + cell->RowSpan; ++r)
            for (int c = col; c < col + cell->ColSpan; ++c) {
                // A slot claimed twice means two spans overlap.
                if (used[slot(c, r)]) return false;
                used[slot(c, r)] = true;
            }
        TCbrdList content;
        // The cell's content records are taken off into a throwaway list, so the next item read is
        // the following cell record.
        content.AssignCell(records_);
    }
    records_.Rewind();
    // There must be at least one cell and no gap anywhere in the grid.
    return cells > 0 && std::all_of(used.begin(), used.end(), [](bool b) { return b; });
}

void TComTablePaste::Change(TTable& table) {
    int areaCol = 0, areaRow = 0;
    // Each side makes room first and sets where the area starts: left and above insert at 0, right
    // and below append after the current last line. The other dimension only grows until it is at
    // least as large as the block.
    switch (side_) {
        case 0:
            for (int i = 0; i < cols_; ++i) table.InsertColumn(0);
            while (table.RowCount() < rows_) table.AppendRow();
            break;
        case 1:
            areaCol = table.ColCount();
            for (int i = 0; i < cols_; ++i) table.AppendColumn();
            while (table.RowCount() < rows_) table.AppendRow();
            break;
        case 2:
            for (int i = 0; i < rows_; ++i) table.InsertRow(0);
            while (table.ColCount() < cols_) table.AppendColumn();
            break;
        default:
            areaRow = table.RowCount();
            for (int i = 0; i < rows_; ++i) table.AppendRow();
            while (table.ColCount() < cols_) table.AppendColumn();
            break;
    }
    GridChanged(table);
    // The cursor goes back to the first cell record checked in the constructor.
    records_.Cursor = FirstCellRecord(records_);
    TEditOps ops = Ops();
    for (int r = areaRow; r < areaRow + rows_; ++r)
        for (int c = areaCol; c < areaCol + cols_; ++c) {
            TCell* cell = table.Cell(c, r);
            // Slots emptied under an earlier cell's span are null and are skipped, as are slots
            // left after the records run out.
            if (cell == nullptr || records_.Cursor >= records_.Count()) continue;
            cell->FromClipboard(records_);
            // The spans read from the record are clamped to the area's far edges.
            cell->SetColSpan(std::clamp(cell->ColSpan(), 1, areaCol + cols_ - c));
            cell->SetRowSpan(std::clamp(cell->RowSpan(), 1, areaRow + rows_ - r));
            // Every slot the span covers, other than the cell's own, is emptied so that later
            // passes skip it.
            for (int r2 = r; r2 < r + cell->RowSpan(); ++r2)
                for (int c2 = c; c2 < c + cell->ColSpan(); ++c2)
                    if (r2 != r || c2 != c) table.SetCellAt(c2, r2, nullptr);
            // Offsets are counted again before the content goes in, since the grid just changed.
            GridChanged(table);
            TCbrdList content(Ctl().PageItem);
            content.AssignCell(records_);
            const TGlyph* last = cell->LastChild();
            // The content goes in at the offset of the last glyph in the cell's last row.
            if (content.Count() > 0 && last != nullptr) ops.InsertRecordsAt(ops.Offset(last->LastChild()), content);
        }
    RelayoutTable(table);
    // The caret goes to the area's top-left cell.
    CaretInCell(table, areaCol, areaRow);
}

}  // namespace commands
