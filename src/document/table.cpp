// The table's grid and its structural primitives.
#include "document/table.h"

#include <algorithm>
#include <cstdio>

#include "document/glyph_control.h"
#include "document/glyph_records.h"
#include "records/cbrd_list.h"

namespace document {

// Holds a table's cells in one row-major vector of owned cell pointers, with the column count kept
// beside it. A position (col, row) lives in slot row x colCount + col, and the row count follows
// from the vector's size. Covered positions are null slots; CellCovering finds the origin whose
// span reaches them, using a cached largest-span window that NoteSpans raises and FromClipboard
// clears. Structural edits end in Changed, which marks the table for layout and the enclosing
// column dirty from its row. Clipboard output is one table record followed by each cell's records,
// read back by FromClipboard and then PasteCellRecord.
TTable::TTable(TGlyphControl& control) : TTable(control, 1, 1) {}

// Negative sizes count as zero, and the slot count is computed in 64 bits so cols x rows cannot
// overflow int before the resize; every slot gets its own new cell parented to this table, so a
// new table has no holes.
TTable::TTable(TGlyphControl& control, int cols, int rows) : TGlyph(control) {
    colCount_ = std::max(cols, 0);
    const int64_t slots = int64_t{colCount_} * std::max(rows, 0);
    cells_.resize(static_cast<size_t>(slots));
    for (auto& slot : cells_) {
        slot = TCell::NewCell(control);
        slot->SetParent(this);
    }
}

TTable::~TTable() {
    // Cells go first: their glyphs still reach the table while they die.
    for (auto& slot : cells_) slot.reset();
    // The table holds one reference on its background picture while the number is positive
    // (SetBackgroundItem acquires it) and gives it back here.
    if (background_ > 0) Control().Items().ReleasePicture(background_);
}

// ---- attributes ----

void TTable::SetSpecifiedWidth(int n) {
    // Equal values return early, so an unchanged attribute does not go through Changed and force a
    // relayout.
    if (n == width_) return;
    width_ = n;
    Changed();
}

void TTable::SetBorder(int n) {
    if (n == border_) return;
    border_ = n;
    Changed();
}

void TTable::SetMarginX(int n) {
    // One spacing value serves both margins: SetMarginY forwards here.
    if (n == spacing_) return;
    spacing_ = n;
    Changed();
}

void TTable::SetAlign(int a) {
    if (a == align_) return;
    // Floating is sampled before and after the change so the enclosing column's float list is
    // touched only when the alignment crosses between floating and not.
    const bool wasFloat = IsFloating(*this);
    align_ = static_cast<uint8_t>(a);
    FloatingChanged(wasFloat);
    Changed();
}

// A table aligned left or right floats: its column lists it.
void TTable::FloatingChanged(bool wasFloat) {
    // Nothing is updated when the table has no parent, the parent has no enclosing column, or the
    // floating state did not flip.
    TColumn* column = Parent() != nullptr ? Parent()->EnclosingColumn() : nullptr;
    if (column == nullptr || wasFloat == IsFloating(*this)) return;
    if (IsFloating(*this)) column->AddFloat(*this);
    else column->RemoveFloat(*this);
}

void TTable::SetCellPadding(int n) {
    if (n == padding_) return;
    padding_ = n;
    // Padding changes every cell's inner width, so each origin is marked for layout too; null
    // slots are skipped.
    for (auto& c : cells_)
        if (c) c->SetNeedsLayout(true);
    Changed();
}

void TTable::SetBgColor(int32_t c) {
    if (c == bgColor_) return;
    // Colour alone needs a repaint, not a relayout.
    bgColor_ = c;
    Invalidate();
}

void TTable::SetBackgroundItem(int32_t n) {
    if (n == background_) return;
    // The old picture is released before the new one is acquired; zero or negative numbers mean no
    // picture and touch no counts.
    if (background_ > 0) Control().Items().ReleasePicture(background_);
    background_ = n;
    if (background_ > 0) Control().Items().AcquirePicture(background_);
    Invalidate();
}

void TTable::Changed() {
    SetNeedsLayout(true);
    // -1 clears the record of the width the last layout used.
    laidOutFor_ = -1;
    // The column holding this table's row redoes its layout from that row on; a table outside a
    // row, or a row whose parent is no column, skips this.
    if (TRow* row = EnclosingRow()) {
        if (auto* column = dynamic_cast<TColumn*>(row->Parent())) column->MarkDirtyFrom(*row);
    }
}

// ---- grid ----

bool TTable::InGrid(int col, int row) const {
    return col >= 0 && row >= 0 && col < colCount_ && row < RowCount();
}

TGlyph* TTable::ChildAt(int i) const {
    if (i < 0 || i >= ChildCount()) return nullptr;
    // Indexes slots, so a covered position answers null.
    return cells_[static_cast<size_t>(i)].get();
}

TGlyph* TTable::FirstChild() const {
    // First and last children are the first and last non-null slots, so covered slots at the ends
    // are passed over.
    for (const auto& c : cells_)
        if (c) return c.get();
    return nullptr;
}

TGlyph* TTable::LastChild() const {
    for (auto it = cells_.rbegin(); it != cells_.rend(); ++it)
        if (*it) return it->get();
    return nullptr;
}

int TTable::IndexOf(const TGlyph* child) const {
    if (child == nullptr || child->Parent() != this) return -1;
    // Where the cell was found last, first: the grid changes seldom.
    const auto* cell = static_cast<const TCell*>(child);
    const size_t hint = static_cast<size_t>(cell->SlotHint);
    if (hint < cells_.size() && cells_[hint].get() == child) return cell->SlotHint;
    // On a stale hint the slots are scanned and the hint updated; a negative hint becomes a huge
    // size_t and fails the bounds test.
    for (size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i].get() == child) {
            cell->SlotHint = static_cast<int>(i);
            return cell->SlotHint;
        }
    return -1;
}

TCell* TTable::Cell(int col, int row) const {
    if (!InGrid(col, row)) return nullptr;
    return cells_[static_cast<size_t>(SlotOf(col, row))].get();
}

void TTable::AdoptCell(TCell& cell) {
    cell.SetParent(this);
    cell.SetNeedsLayout(true);
    NoteSpans(cell);
}

void TTable::PutCell(int col, int row, std::unique_ptr<TCell> cell) {
    // Out-of-grid positions throw instead of growing the grid; a null cell is allowed and just
    // empties the slot, and the assignment frees the previous occupant.
    if (!InGrid(col, row)) {
        char text[64];
        std::snprintf(text, sizeof text, "Cell[%d,%d] is NULL", col, row);
        throw TGlyphError(text);
    }
    if (cell) AdoptCell(*cell);
    cells_[static_cast<size_t>(SlotOf(col, row))] = std::move(cell);
    Changed();
}

void TTable::SetCellAt(int col, int row, TGlyph* cell) {
    auto* asCell = dynamic_cast<TCell*>(cell);
    // A non-null glyph that is not a TCell is refused before any unique_ptr takes it, so the
    // caller still owns it when the error is thrown.
    if (cell != nullptr && asCell == nullptr) throw TGlyphError("can't insert!");
    PutCell(col, row, std::unique_ptr<TCell>(asCell));
}

std::unique_ptr<TCell> TTable::TakeCell(int col, int row) {
    if (!InGrid(col, row)) return nullptr;
    // The slot is left null and the cell unparented before it is handed back; the cached span
    // window is not lowered.
    auto cell = std::move(cells_[static_cast<size_t>(SlotOf(col, row))]);
    if (cell) cell->SetParent(nullptr);
    Changed();
    return cell;
}

TCell* TTable::CellCovering(int col, int row) const {
    if (!InGrid(col, row)) return nullptr;
    // Only origins within the largest spans up and left can reach the
    // position. Every one of them is looked at: spans read from a page may
    // overlap, and the nearest origin on a row does not hide the others.
    const TSize reach = LargestSpans();
    // Origins are walked from the position up and left, at most reach.Height rows and reach.Width
    // columns back. Example: with largest spans 2 x 2, a query at (3,1) checks (3,1), (2,1),
    // (3,0), (2,0); an origin at (2,0) spanning 2 x 2 covers it since 2+2 > 3 and 0+2 > 1.
    for (int r = row; r >= 0 && row - r < reach.Height; --r)
        for (int c = col; c >= 0 && col - c < reach.Width; --c) {
            TCell* cell = Cell(c, r);
            if (cell != nullptr && c + cell->ColSpan() > col && r + cell->RowSpan() > row) return cell;
        }
    return nullptr;
}

TSize TTable::LargestSpans() const {
    // Width <= 0 marks the cache unknown; it is rebuilt from every origin, starting at 1 x 1 so
    // the search always looks at the position itself.
    if (largestSpans_.Width <= 0) {
        TSize largest{1, 1};
        for (const auto& c : cells_)
            if (c) largest = {std::max(largest.Width, c->ColSpan()), std::max(largest.Height, c->RowSpan())};
        largestSpans_ = largest;
    }
    return largestSpans_;
}

void TTable::SetNeedsLayout(bool b) { needsLayout_ = b; }

void TTable::NoteSpans(const TCell& cell) {
    // Only ever raised: a larger window than needed still finds every cell.
    if (largestSpans_.Width <= 0) return;
    largestSpans_ = {std::max(largestSpans_.Width, cell.ColSpan()), std::max(largestSpans_.Height, cell.RowSpan())};
}

std::unique_ptr<TCell> TTable::NewCell() const { return TCell::NewCell(Control()); }

void TTable::FillHoles() {
    // Scans row by row, so each new 1 x 1 cell is seen as covering its position before later
    // positions are tested.
    const int rows = RowCount();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < colCount_; ++c)
            if (IsFree(c, r)) PutCell(c, r, TCell::NewCell(Control()));
}

int TTable::ColumnOf(const TGlyph* cell) const {
    const int i = IndexOf(cell);
    // Example: with 3 columns, slot 7 is column 1 and (in RowOf) row 2. No columns, or a glyph
    // this table does not hold, gives -1.
    return i < 0 || colCount_ == 0 ? -1 : i % colCount_;
}

int TTable::RowOf(const TGlyph* cell) const {
    const int i = IndexOf(cell);
    return i < 0 || colCount_ == 0 ? -1 : i / colCount_;
}

int TTable::RowCount() const {
    // A grid without columns has no rows (and nothing to divide by).
    if (colCount_ <= 0) return 0;
    // Rounds up, so a short last row still counts: 7 slots in 3 columns make 3 rows.
    return static_cast<int>((static_cast<int64_t>(cells_.size()) + colCount_ - 1) / colCount_);
}

void TTable::SetColCount(int n) {
    n = std::max(n, 0);
    if (n == colCount_) return;
    const int rows = RowCount();
    std::vector<std::unique_ptr<TCell>> slots;
    // Each kept row is moved cell by cell into a vector of the new width, so cells keep their
    // column and row; new columns are null slots, and columns at or past n stay behind in the old
    // vector.
    slots.resize(static_cast<size_t>(int64_t{n} * rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < std::min(n, colCount_); ++c)
            slots[static_cast<size_t>(int64_t{r} * n + c)] = std::move(cells_[static_cast<size_t>(SlotOf(c, r))]);
    cells_.swap(slots);
    colCount_ = n;
    slots.clear();  // the cut-off cells
    // A grid that had no columns gets its rows when columns come.
    Changed();
}

void TTable::SetRowCount(int n) {
    n = std::max(n, 0);
    // Without columns the row count stays 0. Growing appends null slots; shrinking frees the
    // trailing cells.
    if (colCount_ <= 0) return;
    cells_.resize(static_cast<size_t>(int64_t{n} * colCount_));
    Changed();
}

// ---- structure ----

void TTable::AppendColumn() {
    const int c = colCount_;
    const int rows = RowCount();
    // The row count is read before the resize; the new column is then filled with fresh cells.
    SetColCount(c + 1);
    for (int r = 0; r < rows; ++r) PutCell(c, r, TCell::NewCell(Control()));
}

void TTable::AppendRow() {
    const int r = RowCount();
    SetRowCount(r + 1);
    // On a table without columns SetRowCount does nothing and this loop adds no cells.
    for (int c = 0; c < colCount_; ++c) PutCell(c, r, TCell::NewCell(Control()));
}

void TTable::InsertColumn(int col) {
    col = std::clamp(col, 0, colCount_);
    const int rows = RowCount();
    // Rows go bottom up, so each insertion lands at its slot computed with the old column count
    // before an earlier row shifts: with 2 columns and 2 rows, inserting at column 1 fills slot 3,
    // then slot 1.
    for (int r = rows - 1; r >= 0; --r) {
        auto cell = TCell::NewCell(Control());
        AdoptCell(*cell);
        cells_.insert(cells_.begin() + static_cast<long>(SlotOf(col, r)), std::move(cell));
    }
    ++colCount_;
    Changed();
}

void TTable::InsertRow(int row) {
    row = std::clamp(row, 0, RowCount());
    std::vector<std::unique_ptr<TCell>> fresh;
    for (int c = 0; c < colCount_; ++c) {
        auto cell = TCell::NewCell(Control());
        AdoptCell(*cell);
        // Each new cell copies the stored width of the first origin down its grid column, so the
        // row follows the columns' given widths.
        for (int r = 0; r < RowCount(); ++r)
            if (const TCell* top = Cell(c, r)) {
                cell->SetSpecifiedWidth(top->StoredWidth());
                break;
            }
        fresh.push_back(std::move(cell));
    }
    // Clamping to RowCount lets a row go after the last one; the new cells go in as one run at the
    // row's first slot.
    const auto at = cells_.begin() + static_cast<long>(SlotOf(0, row));
    cells_.insert(at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    Changed();
}

void TTable::DeleteColumn(int col) {
    if (col < 0 || col >= colCount_) return;
    // Erasing from the last row up keeps slots of rows still to go where SlotOf computes them with
    // the old column count.
    for (int r = RowCount() - 1; r >= 0; --r) cells_.erase(cells_.begin() + static_cast<long>(SlotOf(col, r)));
    --colCount_;
    // Removing the last column empties the grid.
    if (colCount_ == 0) cells_.clear();
    Changed();
}

void TTable::DeleteRow(int row) {
    if (row < 0 || row >= RowCount()) return;
    const auto first = cells_.begin() + static_cast<long>(SlotOf(0, row));
    // The end is clamped to the vector size for a short last row.
    const auto last = cells_.begin() + static_cast<long>(std::min<int64_t>(SlotOf(0, row + 1), cells_.size()));
    cells_.erase(first, last);
    Changed();
}

bool TTable::CanMerge(int col, int row, bool down) const {
    const TCell* cell = Cell(col, row);
    if (cell == nullptr) return false;
    // The cell to absorb sits just past this cell's span: below it when merging down, to its right
    // otherwise.
    const int nextCol = down ? col : col + cell->ColSpan();
    const int nextRow = down ? row + cell->RowSpan() : row;
    if (!InGrid(nextCol, nextRow)) return false;
    // The absorbed cell's row (column) must keep another cell.
    int origins = 0;
    if (down) {
        for (int c = 0; c < colCount_; ++c) origins += Cell(c, nextRow) != nullptr ? 1 : 0;
    } else {
        for (int r = 0; r < RowCount(); ++r) origins += Cell(nextCol, r) != nullptr ? 1 : 0;
    }
    if (origins <= 1) return false;
    const TCell* other = Cell(nextCol, nextRow);
    if (other == nullptr) return false;
    // The neighbour must match across the merge, same column span down or same row span right, so
    // the merged cell stays a rectangle.
    return down ? other->ColSpan() == cell->ColSpan() : other->RowSpan() == cell->RowSpan();
}

void TTable::MergeCells(int col, int row, bool keepContent, bool down) {
    TCell* cell = Cell(col, row);
    if (cell == nullptr) return;
    const int nextCol = down ? col : col + cell->ColSpan();
    const int nextRow = down ? row + cell->RowSpan() : row;
    // CanMerge is not consulted; the neighbour is taken out and freed on return, with its children
    // unless keepContent moves them.
    std::unique_ptr<TCell> other = TakeCell(nextCol, nextRow);
    if (other == nullptr) return;
    if (keepContent) {
        // The absorbed rows follow; the cell's last paragraph now ends inside it.
        while (other->ChildCount() > 0) cell->Insert(cell->ChildCount(), other->Extract(0));
    }
    // Example: a cell spanning 2 rows merged down with a neighbour spanning 1 ends with row span
    // 3.
    if (down) cell->SetRowSpan(cell->RowSpan() + other->RowSpan());
    else cell->SetColSpan(cell->ColSpan() + other->ColSpan());
    cell->SetNeedsLayout(true);
    Changed();
}

void TTable::MergeChildren(int a, int b) {
    TGlyph* target = ChildAt(a);
    TGlyph* source = ChildAt(b);
    // Works on slot indices, not positions: the source's children are appended to the target, its
    // slot is left null and it is freed on return; neither cell's spans change.
    if (target == nullptr || source == nullptr || a == b) return;
    auto* cell = static_cast<TCell*>(target);
    auto taken = std::move(cells_[static_cast<size_t>(b)]);
    taken->SetParent(nullptr);
    while (taken->ChildCount() > 0) cell->Insert(cell->ChildCount(), taken->Extract(0));
    Changed();
}

void TTable::SplitCell(int col, int row, int at, bool down) {
    TCell* cell = Cell(col, row);
    if (cell == nullptr) return;
    const int span = down ? cell->RowSpan() : cell->ColSpan();
    // at must fall strictly inside the span: a cell of column span 3 splits at 1 or 2, anything
    // else does nothing.
    if (at <= 0 || at >= span) return;
    // Example: splitting a 3-column cell at 1 to the right leaves it 1 column wide and puts a new
    // cell of column span 2 and the same row span at col + 1.
    const int newCol = down ? col : col + at;
    const int newRow = down ? row + at : row;
    if (!InGrid(newCol, newRow)) return;
    auto fresh = TCell::NewCell(Control());
    if (down) {
        fresh->SetRowSpan(span - at);
        fresh->SetColSpan(cell->ColSpan());
        cell->SetRowSpan(at);
    } else {
        fresh->SetColSpan(span - at);
        fresh->SetRowSpan(cell->RowSpan());
        cell->SetColSpan(at);
    }
    // The new cell takes the width its grid column shows.
    for (int r = 0; r < RowCount(); ++r) {
        const TCell* top = Cell(newCol, r);
        if (top != nullptr && top->ColSpan() == fresh->ColSpan()) {
            fresh->SetSpecifiedWidth(top->StoredWidth());
            break;
        }
    }
    PutCell(newCol, newRow, std::move(fresh));
}

void TTable::SetColumnWidth(TGlyph* cell, int col, int w) {
    // Only origins in grid column col with the same column span as the given cell (1 when null)
    // take the width, and each recomputes its widths.
    const int span = cell != nullptr ? cell->ColSpan() : 1;
    for (int r = 0; r < RowCount(); ++r) {
        TCell* c = Cell(col, r);
        if (c == nullptr || c->ColSpan() != span) continue;
        c->SetSpecifiedWidth(w);
        c->ComputeWidths();
    }
    Changed();
}

TCell* TTable::PasteCellRecord(commands::TCbrdList& list) {
    auto* record = dynamic_cast<commands::TCbrdCell*>(list.Items(list.Cursor));
    // The record at the list's cursor must be a cell record; otherwise null is answered and the
    // grid is left alone.
    if (record == nullptr) return nullptr;
    int col = -1;
    // A new-row record moves PasteRow down and takes the first free column there, skipping rows
    // covered in full and growing the grid past the last row; the first record of an empty grid
    // starts at row 0 with one column.
    if (record->NewRow != 0) {
        if (colCount_ == 0) {
            SetColCount(1);
            PasteRow = 0;
        } else {
            ++PasteRow;
        }
        if (PasteRow >= RowCount()) {
            SetRowCount(PasteRow + 1);
            col = 0;
        } else {
            for (;;) {
                for (int c = 0; c < colCount_ && col < 0; ++c)
                    if (IsFree(c, PasteRow)) col = c;
                if (col >= 0) break;
                ++PasteRow;
                if (PasteRow >= RowCount()) {
                    SetRowCount(PasteRow + 1);
                    col = 0;
                    break;
                }
            }
        }
    } else {
        // Otherwise the cell continues the current row at its first free column, and a full row
        // gains a column at its end.
        if (colCount_ == 0) {
            SetColCount(1);
            PasteRow = 0;
        }
        if (PasteRow >= RowCount()) SetRowCount(PasteRow + 1);
        for (int c = 0; c < colCount_ && col < 0; ++c)
            if (IsFree(c, PasteRow)) col = c;
        if (col < 0) {
            col = colCount_;
            SetColCount(colCount_ + 1);
        }
    }
    auto fresh = TCell::NewCell(Control());
    TCell* cell = fresh.get();
    PutCell(col, PasteRow, std::move(fresh));
    cell->FromClipboard(list);
    // Spans arrive with the record, so the grid grows afterwards to hold them: a cell at column 2
    // with column span 2 in a 3-column grid makes 4 columns.
    if (col + cell->ColSpan() > colCount_) SetColCount(col + cell->ColSpan());
    if (PasteRow + cell->RowSpan() > RowCount()) SetRowCount(PasteRow + cell->RowSpan());
    return cell;
}

int TTable::PositionCount() const {
    int count = 0;
    // Each origin counts its own positions plus one; covered slots count nothing.
    for (const auto& c : cells_)
        if (c) count += c->PositionCount() + 1;
    return count;
}

// ---- records ----

void TTable::ToClipboard(commands::TCbrdList& list) const {
    // The table's record comes first, then each origin's records in slot order.
    auto record = std::make_unique<commands::TCbrdTable>(&list);
    record->Width = width_;
    record->Border = border_;
    record->CellSpacing = spacing_;
    record->Align = align_;
    record->CellPadding = padding_;
    record->BgColor = bgColor_;
    record->Background = background_;
    record->Others = extra_;
    list.Add(std::move(record));
    for (const auto& c : cells_)
        if (c) c->ToClipboard(list);
}

void TTable::FromClipboard(commands::TCbrdList& list) {
    auto* record = dynamic_cast<commands::TCbrdTable*>(list.Next());
    if (record == nullptr) return;
    width_ = record->Width;
    border_ = record->Border;
    spacing_ = record->CellSpacing;
    // Floating is sampled around the alignment change so the column's float list stays in step, as
    // in SetAlign.
    const bool wasFloat = IsFloating(*this);
    align_ = record->Align;
    FloatingChanged(wasFloat);
    padding_ = record->CellPadding;
    bgColor_ = record->BgColor;
    // Goes through SetBackgroundItem so the old picture is released and the new one acquired.
    SetBackgroundItem(record->Background);
    extra_ = record->Others;
    // The cells follow as records of their own.
    cells_.clear();
    // Zero columns, an unknown span window and PasteRow 0 leave the grid ready for PasteCellRecord
    // to rebuild.
    largestSpans_ = {};
    colCount_ = 0;
    PasteRow = 0;
    Changed();
}

void TTable::CollectItems(std::vector<int32_t>& items) const {
    if (background_ > 0) items.push_back(background_);
    for (const auto& c : cells_)
        if (c) c->CollectItems(items);
}

void TTable::CheckMobile(TMobileReport& report) const {
    // Any nonzero target mode reports the table.
    if (Control().Settings.TargetMode != 0) report.Report(*this, "<TABLE>は使えません");
}

void TTable::PlainText(std::string& out) const {
    // Cells of a row are joined by tabs and each row ends with CR LF; covered slots add nothing,
    // so a row covered from above still gives an empty line.
    for (int r = 0; r < RowCount(); ++r) {
        bool first = true;
        for (int c = 0; c < colCount_; ++c) {
            const TCell* cell = Cell(c, r);
            if (cell == nullptr) continue;
            if (!first) out += '\t';
            first = false;
            cell->PlainText(out);
        }
        out += "\r\n";
    }
}

}  // namespace document
