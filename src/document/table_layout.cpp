// Table widths, layout, painting and hit testing.
#include <algorithm>
#include <unordered_map>

#include "document/glyph_control.h"
#include "document/rows.h"
#include "document/table.h"
#include "document/table_widths.h"

namespace document {

namespace {

// Negative border values count as no border, so every width and offset below adds a border of zero
// or more.
int BorderOf(const TTable& t) { return std::max(t.Border(), 0); }

// The column outside all tables that holds the table.
const TGlyph* OutsideColumn(const TGlyph& g) {
    const TGlyph* column = nullptr;
    // The loop keeps overwriting column, so the result is the farthest column ancestor that is not
    // a cell, or null when there is none.
    for (const TGlyph* p = g.Parent(); p != nullptr; p = p->Parent())
        if (p->IsColumn() && !p->IsCell()) column = p;
    return column;
}

}  // namespace

void TTable::SetBounds(int l, int t, int w, int h) {
    // Unchanged bounds return before any invalidation, so laying out a table that does not move
    // causes no repaint.
    if (l == left_ && t == top_ && w == boxWidth_ && h == boxHeight_) return;
    // The old area is invalidated before the fields change and the new one after, so both the
    // place left and the place taken are repainted.
    Invalidate();
    left_ = l, top_ = t, boxWidth_ = w, boxHeight_ = h;
    Invalidate();
}

int TTable::AvailableWidth() const {
    const TGlyph* column = OutsideColumn(*this);
    // With no such column the table gets 0.
    return column != nullptr ? column->AvailableWidth() : 0;
}

void TTable::SetAvailableWidth(int) {
    // A table is laid out again only when the width it may take changes.
    if (!needsLayout_ && laidOutFor_ == TableWidthFor(this)) return;
    needsLayout_ = true;
    Layout();
}

void TTable::SetAvailableWidthQuiet(int w) {
    // The same width goes to every cell unchanged, with no layout of the table itself.
    for (auto& c : cells_)
        if (c) c->SetAvailableWidthQuiet(w);
}

// ---- widths ----

void TTable::FillWidthList(TCellWidthList& list) const {
    // Cells of one grid column report the width of the topmost one with the
    // same span; one pass from the top finds it for all of them.
    std::unordered_map<int64_t, int> topWidth;
    const int rows = RowCount();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < colCount_; ++c)
            if (const TCell* cell = Cell(c, r)) {
                // The key packs column and span into one number, distinct for each pair while
                // ColSpan stays within kMaxColSpan.
                const int64_t key = int64_t{c} * (kMaxColSpan + 1) + cell->ColSpan();
                // try_emplace keeps the first width stored under a key, and rows run from the top,
                // so later cells with the same column and span get the topmost cell's width.
                const int width = topWidth.try_emplace(key, cell->StoredWidth()).first->second;
                // A span reaching past the last grid column is cut there, so the list never sees
                // columns beyond colCount_.
                const int span = std::min(cell->ColSpan(), colCount_ - c);
                list.SetSpecified(c, span, width);
                list.SetMin(c, span, cell->MinWidth());
                // The natural width is recorded with both paddings added; the narrowest width
                // without them.
                list.SetMax(c, span, cell->MaxWidth() + list.Padding2);
            }
}

int TTable::MinWidth() const {
    TCellWidthList list;
    // With no room available GrowIntoRoom adds nothing, so the widths are the narrowest ones after
    // spanning cells are spread.
    list.Available = 0;
    list.Padding2 = 2 * std::max(padding_, 0);
    list.Spacing2 = 2 * spacing_;
    FillWidthList(list);
    list.Distribute();
    int64_t sum = 0;
    for (int w : list.Widths(colCount_)) sum += w;
    // Spacing comes before each column and once after the last, plus a border on each side: 3
    // columns of 40, spacing 2, border 1 give 120 + 8 + 2 = 130.
    sum += int64_t{colCount_ + 1} * spacing_ + 2 * BorderOf(*this);
    // A fixed width raises the result but never lowers it below what the content needs.
    if (width_ > 0) sum = std::max<int64_t>(sum, width_);
    return static_cast<int>(std::min<int64_t>(sum, INT32_MAX));
}

int TTable::MaxWidth() const {
    // A fixed width still yields at least the narrowest width, so the result is never below
    // MinWidth.
    if (width_ > 0) return std::max(width_, MinWidth());
    // The widest chain of cells from the first column to the last.
    std::vector<int64_t> best(static_cast<size_t>(colCount_ + 1), -1);
    // best[k] is the widest run of cells found ending at column boundary k, or -1 while no run
    // reaches it.
    best[0] = 0;
    const int rows = RowCount();
    for (int c = 0; c < colCount_; ++c) {
        if (best[static_cast<size_t>(c)] < 0) continue;
        for (int r = 0; r < rows; ++r) {
            const TCell* cell = Cell(c, r);
            if (cell == nullptr) continue;
            const int end = std::min(c + cell->ColSpan(), colCount_);
            // Each cell adds its natural width, one spacing and both paddings: single cells of 30
            // and 40 plus a cell of 100 spanning both, spacing 2, padding 1, give best[1] = 34 and
            // best[2] = max(104, 34 + 44) = 104.
            const int64_t w = best[static_cast<size_t>(c)] + cell->MaxWidth() + spacing_ + 2 * std::max(padding_, 0);
            best[static_cast<size_t>(end)] = std::max(best[static_cast<size_t>(end)], w);
        }
    }
    int64_t chain = 0;
    for (int64_t b : best) chain = std::max(chain, b);
    // Only when no run reaches the last boundary is the widest boundary reached used instead.
    if (best[static_cast<size_t>(colCount_)] >= 0) chain = best[static_cast<size_t>(colCount_)];
    // One more spacing closes the last column and both borders are added; the sum is capped to fit
    // an int.
    return static_cast<int>(std::min<int64_t>(chain + spacing_ + 2 * BorderOf(*this), INT32_MAX));
}

int TTable::TableWidthFor(const TGlyph* cell) const {
    // Asked for a cell, the result is the width that cell's content may take; asked for the table
    // itself or null, it is the width left for the columns.
    if (cell != nullptr && cell != this) {
        const int col = ColumnOf(cell);
        // A glyph not found in the grid gets no width.
        if (col < 0) return 0;
        // Until the columns are fitted a nested table may take the whole
        // outside width: it is fitted to its natural width, not squeezed.
        if (!fitted_ || static_cast<int>(colWidths_.size()) != colCount_)
            return AvailableWidth() - 2 * std::max(padding_, 0);
        // The cell gets its columns plus the spacing between them, less both paddings: columns of
        // 50 and 60, spacing 2, padding 3 give 112 - 6 = 106.
        const int end = std::min(col + cell->ColSpan(), colCount_);
        int64_t w = 0;
        for (int c = col; c < end; ++c) w += colWidths_[static_cast<size_t>(c)];
        w += int64_t{spacing_} * (end - col - 1);
        return static_cast<int>(std::clamp<int64_t>(w - 2 * std::max(padding_, 0), 0, INT32_MAX));
    }
    int64_t w;
    if (width_ > 0) {
        w = width_;
    } else {
        int64_t room;
        const TRow* row = EnclosingRow();
        const TGlyph* enclosing = EnclosingCell();
        if (enclosing != nullptr) {
            // Inside another table the room is what that cell allows for this table, less the
            // indent of the row's line.
            room = enclosing->TableWidthFor(this) - (row != nullptr ? row->LineLeft() : 0);
        } else {
            // The column's width; the row's limits only where floats narrow
            // it (they are those of the row's last layout, which a new
            // window width has not made yet).
            TGlyph* column = row != nullptr ? row->Parent() : nullptr;
            // Outside tables the room is the column's width less its inset on both sides.
            room = column != nullptr ? column->AvailableWidth() - 2 * column->InsetX() : 0;
            const auto* floats = column != nullptr ? column->FloatList() : nullptr;
            if (floats != nullptr && !floats->empty() && row->LineRight() > row->LineLeft())
                room = std::min<int64_t>(room, row->LineRight() - row->LineLeft());
        }
        // Outside other tables, each list level of the row takes 40 off the room.
        if (enclosing == nullptr && row != nullptr) room -= int64_t{std::max(row->ListLevel(), 0)} * 40;
        // A negative width_ is a percentage of the room: -50 with room 600 gives 300.
        if (width_ < 0) w = room * -int64_t{width_} / 100;
        else w = std::min<int64_t>(room, MaxWidth());
    }
    // The narrowest width wins over the room, so a table overflows a narrow column rather than
    // squeezing its content.
    w = std::max<int64_t>(w, MinWidth());
    // The result is the width for columns alone: 300 with border 1, 3 columns and spacing 2 leaves
    // 300 - 2 - 8 = 290.
    w -= 2 * BorderOf(*this) + int64_t{colCount_ + 1} * spacing_;
    return static_cast<int>(std::clamp<int64_t>(w, 0, INT32_MAX));
}

void TTable::FitColumns() {
    // A locked or detached table keeps its current column widths.
    if (locked_ || Parent() == nullptr) return;
    TCellWidthList list;
    list.Available = TableWidthFor(this);
    list.Padding2 = 2 * std::max(padding_, 0);
    list.Spacing2 = 2 * spacing_;
    FillWidthList(list);
    list.Distribute();
    // These distributed widths hold only until ComputeRowHeights replaces them with the widths the
    // laid-out cells reach.
    colWidths_ = list.Widths(colCount_);
    const int rows = RowCount();
    // fitted_ is set before any cell is laid out, so nested tables asking TableWidthFor for their
    // cell get the fitted columns instead of the whole outside width.
    fitted_ = true;
    // Single cells first, then the spanning ones.
    for (int pass = 0; pass < 2; ++pass)
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < colCount_; ++c) {
                TCell* cell = Cell(c, r);
                // Pass 0 takes only single-column cells and pass 1 only spanning ones.
                if (cell == nullptr || (cell->ColSpan() > 1) != (pass == 1)) continue;
                const int end = std::min(c + cell->ColSpan(), colCount_);
                int64_t b = int64_t{spacing_} * (end - c - 1);
                for (int k = c; k < end; ++k) b += colWidths_[static_cast<size_t>(k)];
                const int box = static_cast<int>(std::min<int64_t>(b, INT32_MAX));
                cell->SetAvailableWidth(box);
                // Only a cell left needing layout after the new width is laid out again here.
                if (cell->NeedsLayout()) cell->Layout();
                // A cell whose content is narrower than its box is widened to the box, keeping
                // position and height.
                if (cell->Width() < box) {
                    locked_ = false;
                    cell->SetBounds(cell->Left(), cell->Top(), box, cell->Height());
                }
            }
}

// Column widths and row heights from the laid-out cells; spanning cells
// raise the columns (rows) they start in.
void TTable::ComputeRowHeights() {
    const int rows = RowCount();
    // Offscreen and mobile-preview layouts start columns at 0; others give each column at least
    // 16.
    const bool keepSmall = Control().Flags.Offscreen || Control().MobilePreview();
    std::vector<int> widths(static_cast<size_t>(colCount_), keepSmall ? 0 : 16);
    rowHeights_.assign(static_cast<size_t>(rows), 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < colCount_; ++c) {
            const TCell* cell = Cell(c, r);
            if (cell == nullptr) continue;
            if (cell->ColSpan() == 1) widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], cell->Width());
            if (cell->RowSpan() == 1) rowHeights_[static_cast<size_t>(r)] = std::max(rowHeights_[static_cast<size_t>(r)], cell->Height());
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < colCount_; ++c) {
            const TCell* cell = Cell(c, r);
            if (cell == nullptr) continue;
            const int colEnd = std::min(c + cell->ColSpan(), colCount_);
            if (colEnd - c > 1) {
                int64_t have = int64_t{spacing_} * (colEnd - c - 1);
                for (int k = c; k < colEnd; ++k) have += widths[static_cast<size_t>(k)];
                // Only a shortfall is added, divided by the span with integer division and given
                // to the first column: a cell 100 wide over columns of 30 and 40 with spacing 2
                // finds 72, so the first column grows by 14 to 44.
                if (cell->Width() > have)
                    widths[static_cast<size_t>(c)] += static_cast<int>((cell->Width() - have) / (colEnd - c));
            }
            const int rowEnd = std::min(r + cell->RowSpan(), rows);
            if (rowEnd - r > 1) {
                int64_t have = int64_t{spacing_} * (rowEnd - r - 1);
                for (int k = r; k < rowEnd; ++k) have += rowHeights_[static_cast<size_t>(k)];
                // Rows work the same way: a cell 90 tall over rows of 20 and 30 with spacing 2
                // finds 52, so the first row grows by 19.
                if (cell->Height() > have)
                    rowHeights_[static_cast<size_t>(r)] += static_cast<int>((cell->Height() - have) / (rowEnd - r));
            }
        }
    // These measured widths replace the distributed ones and are what Layout, ColumnLeft and hit
    // testing use.
    colWidths_ = std::move(widths);
}

int TTable::ColumnWidth(int i) const {
    // An index outside the measured columns reads as 0.
    return i >= 0 && i < static_cast<int>(colWidths_.size()) ? colWidths_[static_cast<size_t>(i)] : 0;
}

int TTable::RowHeight(int i) const {
    return i >= 0 && i < static_cast<int>(rowHeights_.size()) ? rowHeights_[static_cast<size_t>(i)] : 0;
}

int TTable::ColumnLeft(int n) const {
    // Offsets are relative to the table: border 1, spacing 2, widths 50 and 60 put column 2 at 3 +
    // 52 + 62 = 117.
    int64_t x = BorderOf(*this) + spacing_;
    for (int i = 0; i < n; ++i) x += ColumnWidth(i) + spacing_;
    return static_cast<int>(x);
}

int TTable::RowTop(int n) const {
    int64_t y = BorderOf(*this) + spacing_;
    for (int i = 0; i < n; ++i) y += RowHeight(i) + spacing_;
    return static_cast<int>(y);
}

void TTable::Layout() {
    const TGlyphControl& c = Control();
    // A frozen, offscreen, locked or detached table keeps its last layout and needsLayout_ stays
    // as it was.
    if (c.Flags.Frozen || c.Flags.Offscreen || locked_ || Parent() == nullptr) return;
    // The width is read before fitting and stored as laidOutFor_ at the end, so SetAvailableWidth
    // can skip a relayout while it stays the same.
    const int offered = TableWidthFor(this);
    FitColumns();
    // Heights need the cells already laid out at their fitted widths, so this follows FitColumns.
    ComputeRowHeights();
    const int rows = RowCount();
    const int border = BorderOf(*this);
    int64_t y = border + spacing_;
    int64_t right = border + spacing_;
    for (int r = 0; r < rows; ++r) {
        int64_t x = border + spacing_;
        for (int col = 0; col < colCount_; ++col) {
            TCell* cell = Cell(col, r);
            if (cell != nullptr) {
                const int colEnd = std::min(col + cell->ColSpan(), colCount_);
                const int rowEnd = std::min(r + cell->RowSpan(), rows);
                // A cell's box covers its columns and rows plus the spacing between them, not the
                // spacing outside.
                int64_t w = int64_t{spacing_} * (colEnd - col - 1), h = int64_t{spacing_} * (rowEnd - r - 1);
                for (int k = col; k < colEnd; ++k) w += colWidths_[static_cast<size_t>(k)];
                for (int k = r; k < rowEnd; ++k) h += rowHeights_[static_cast<size_t>(k)];
                cell->BoxWidth = static_cast<int>(w);
                cell->BoxHeight = static_cast<int>(h);
                // RowOffset keeps the row's top even when vertical alignment moves the cell down.
                cell->RowOffset = static_cast<int>(y);
                int top = static_cast<int>(y);
                // VAlign 4 puts the cell halfway down its box and 5 against its bottom; other
                // values leave it at the top.
                if (cell->VAlign() == 4) top += static_cast<int>((h - cell->Height()) / 2);
                else if (cell->VAlign() == 5) top += static_cast<int>(h - cell->Height());
                cell->SetBounds(static_cast<int>(x), top, cell->Width(), cell->Height());
            }
            // x advances for every grid column, including ones covered by a span, so each cell
            // starts at its own column.
            x += colWidths_[static_cast<size_t>(col)] + spacing_;
        }
        right = std::max(right, x);
        y += rowHeights_[static_cast<size_t>(r)] + spacing_;
    }
    needsLayout_ = false;
    laidOutFor_ = offered;
    // x and y already include the spacing after the last column and row, so only the border is
    // added, capped to fit an int.
    SetBounds(left_, top_, static_cast<int>(std::min<int64_t>(right + border, INT32_MAX)),
              static_cast<int>(std::min<int64_t>(y + border, INT32_MAX)));
}

void TTable::RelayoutAll() {
    // Clearing fitted_ makes nested tables take the whole outside width again until FitColumns
    // runs.
    fitted_ = false;
    for (auto& c : cells_)
        if (c) c->RelayoutAll();
    needsLayout_ = true;
    Layout();
}

void TTable::RefreshImages() {
    for (auto& c : cells_)
        if (c) c->RefreshImages();
    needsLayout_ = true;
    // Refreshed images can change cell sizes, so the table is laid out again afterwards.
    Layout();
}

// ---- painting ----

namespace {

constexpr int32_t kLightGrey = 0xC0C0C0;
constexpr int32_t kDarkGrey = 0x808080;
constexpr int32_t kMarkBlue = 0xFF0000;

// A bevel of `width` bands: `topLeft` colour on the top and left edges.
void Bevel(platform::ICanvas& canvas, platform::TRect r, int width, int32_t topLeft, int32_t bottomRight) {
    // Each band draws top and left edges in one colour and right and bottom in the other, then
    // shrinks a pixel on every side; it stops once the rectangle is one pixel wide or tall.
    for (int i = 0; i < width && r.right - r.left > 1 && r.bottom - r.top > 1; ++i) {
        canvas.Line(r.left, r.top, r.right - 1, r.top, topLeft);
        canvas.Line(r.left, r.top, r.left, r.bottom - 1, topLeft);
        canvas.Line(r.right - 1, r.top, r.right - 1, r.bottom, bottomRight);
        canvas.Line(r.left, r.bottom - 1, r.right, r.bottom - 1, bottomRight);
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
}

void DottedOutline(platform::ICanvas& canvas, const platform::TRect& r) {
    canvas.Line(r.left, r.top, r.right - 1, r.top, kMarkBlue, true);
    canvas.Line(r.left, r.bottom - 1, r.right - 1, r.bottom - 1, kMarkBlue, true);
    canvas.Line(r.left, r.top, r.left, r.bottom - 1, kMarkBlue, true);
    canvas.Line(r.right - 1, r.top, r.right - 1, r.bottom - 1, kMarkBlue, true);
}

// The background of a table or cell: its picture tiled from the box's
// corner, else its colour.
void PaintBackground(const TGlyph& g, platform::ICanvas& canvas, const platform::TRect& box) {
    const int32_t item = g.BackgroundItem();
    // Only a positive item looks up a picture path; otherwise the path is empty.
    const std::string path = item > 0 ? g.Control().Items().ItemPath(item) : std::string();
    if (!path.empty()) {
        // Tiles start at the box's own corner, so the picture lines up with each box.
        canvas.TileImage(path, box, box.left, box.top);
    } else if (g.BgColor() != -1) {
        canvas.FillRect(box, g.BgColor());
    }
}

}  // namespace

void TTable::Paint() {
    platform::ICanvas* canvas = Control().Canvas();
    if (canvas == nullptr) return;
    const platform::TRect box = AbsoluteRect();
    PaintBackground(*this, *canvas, box);
    // Cells paint over the table's background; cells out of view are skipped.
    for (auto& c : cells_)
        if (c && c->IsInView()) c->Paint();
    // With border_ at zero or below no bevel is drawn, and the outline appears only when marks are
    // shown.
    if (border_ <= 0) {
        if (Control().ShowMarks()) DottedOutline(*canvas, box);
    } else {
        Bevel(*canvas, box, border_, kLightGrey, kDarkGrey);
    }
    // Inverting comes last so the selection covers background, cells and border alike.
    if (Control().IsSelected(*this)) canvas->InvertRect(box);
}

void TCell::Paint() {
    platform::ICanvas* canvas = Control().Canvas();
    if (canvas == nullptr) return;
    const platform::TRect box = BoxRect();
    PaintBackground(*this, *canvas, box);
    TColumn::Paint();
    const TGlyph* table = Parent();
    const bool bordered = table != nullptr && table->Border() > 0;
    // A cell's bevel is one band with the table's colours swapped, drawn only when the table has a
    // border and the cell is not empty; otherwise marks may outline it.
    if (bordered && !IsEmptyCell()) Bevel(*canvas, box, 1, kDarkGrey, kLightGrey);
    else if (Control().ShowMarks()) DottedOutline(*canvas, box);
    if (Control().IsSelected(*this)) canvas->InvertRect(box);
}

void TCell::Invalidate() { InvalidateArea(BoxRect()); }

void TTable::Invalidate() { TGlyph::Invalidate(); }

// ---- hit testing ----

int TTable::GridColumnAt(int x) const {
    // Each column owns the spacing after it, and column 0 also takes the border and spacing before
    // it: border 1, spacing 2, width 50 give column 0 everything up to 55 past the table's left.
    const int left = AbsoluteLeft();
    for (int c = 0; c < colCount_; ++c) {
        const int l = left + ColumnLeft(c);
        if (x < l + ColumnWidth(c) + spacing_) return c;
    }
    // A point past the last column lands in the last one; a table without columns gives -1.
    return colCount_ > 0 ? colCount_ - 1 : -1;
}

int TTable::GridRowAt(int y) const {
    const int top = AbsoluteTop();
    const int rows = RowCount();
    for (int r = 0; r < rows; ++r) {
        const int t = top + RowTop(r);
        if (y < t + RowHeight(r) + spacing_) return r;
    }
    return rows > 0 ? rows - 1 : -1;
}

TGlyph* TTable::HitTest(TPoint p, bool floats, bool caretMode, bool strict) {
    const platform::TRect box = AbsoluteRect();
    const int border = BorderOf(*this);
    const bool inside = p.x >= box.left + border && p.x < box.right - border && p.y >= box.top + border &&
                        p.y < box.bottom - border;
    // In strict mode a point on the border or outside goes to the enclosing column, or the table
    // when there is none.
    if (!inside && strict) {
        TColumn* column = EnclosingColumn();
        return column != nullptr ? static_cast<TGlyph*>(column) : this;
    }
    // The point is clamped into the box, so a point outside maps to the nearest edge column and
    // row.
    const int col = GridColumnAt(std::clamp(p.x, box.left, box.right - 1));
    const int row = GridRowAt(std::clamp(p.y, box.top, box.bottom - 1));
    TCell* cell = CellCovering(col, row);
    // A grid position without a cell hits the table itself; otherwise the cell resolves the point
    // further with the same flags.
    if (cell == nullptr) return this;
    return cell->HitTest(p, floats, caretMode, strict);
}

}  // namespace document
