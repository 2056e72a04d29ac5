// Operations on blocks of cells: the plain test, sorting, moving a block
// past the strip of cells beside it.
#include <algorithm>
#include <cctype>

#include "document/table.h"

namespace document {

namespace {

// Rearranges rectangular blocks of a table's cells by moving the owned cell pointers between grid
// slots. Sorting works only on blocks where each position holds a 1 x 1 origin, comparing the
// cells' plain text; moving exchanges a block with the strip beside it when no span crosses either
// rectangle's edge. Where a rearrangement can change which cells stand in a column, widths are
// restored from each column's top cell, and both end in Changed.
std::string TextOf(const TGlyph* cell) {
    std::string text;
    if (cell != nullptr) cell->PlainText(text);
    return text;
}

// Case-insensitive comparison of ASCII letters, bytes otherwise.
int CompareNoCase(const std::string& a, const std::string& b) {
    // Example: "abc" against "ABD" gives -1 at the third byte; "ab" against "abc" gives -1 because
    // a prefix sorts first.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

bool TTable::BlockIsPlain(const TGridBlock& block) const {
    // An empty block is not plain, and positions outside the grid fail because Cell answers null
    // there.
    if (block.Cols() <= 0 || block.Rows() <= 0) return false;
    for (int r = block.Top; r < block.Bottom; ++r)
        for (int c = block.Left; c < block.Right; ++c) {
            const TCell* cell = Cell(c, r);
            if (cell == nullptr || cell->ColSpan() != 1 || cell->RowSpan() != 1) return false;
        }
    return true;
}

void TTable::SortCells(const TGridBlock& block, int mode, const std::vector<TSortKey>& keys) {
    if (!BlockIsPlain(block)) return;
    // Modes 0 and 1 use only the first key's order; no keys means ascending.
    const bool descending = !keys.empty() && keys.front().Descending;
    if (mode == 0 || mode == 1) {
        std::vector<std::unique_ptr<TCell>> taken;
        // Mode 0 walks the block row by row, mode 1 column by column; the same walk takes the
        // cells out and puts the sorted ones back, so they fill the block in that reading order.
        auto forEach = [&](auto&& visit) {
            if (mode == 0) {
                for (int r = block.Top; r < block.Bottom; ++r)
                    for (int c = block.Left; c < block.Right; ++c) visit(c, r);
            } else {
                for (int c = block.Left; c < block.Right; ++c)
                    for (int r = block.Top; r < block.Bottom; ++r) visit(c, r);
            }
        };
        forEach([&](int c, int r) { taken.push_back(std::move(cells_[static_cast<size_t>(SlotOf(c, r))])); });
        std::stable_sort(taken.begin(), taken.end(), [](const auto& a, const auto& b) {
            return CompareNoCase(TextOf(a.get()), TextOf(b.get())) < 0;
        });
        // Reversing the ascending result also puts cells with equal text in reverse of their
        // earlier order.
        if (descending) std::reverse(taken.begin(), taken.end());
        size_t i = 0;
        forEach([&](int c, int r) { cells_[static_cast<size_t>(SlotOf(c, r))] = std::move(taken[i++]); });
    } else {
        // Whole rows (mode 2) or columns (mode 3) of the block move together.
        const bool rows = mode == 2;
        const int first = rows ? block.Top : block.Left;
        const int count = rows ? block.Rows() : block.Cols();
        const int across = rows ? block.Cols() : block.Rows();
        std::vector<int> order(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) order[static_cast<size_t>(i)] = first + i;
        // In mode 2 a key's Line is a table column and the line a row; in mode 3 the other way
        // round.
        auto cellText = [&](int line, int key) {
            return rows ? TextOf(Cell(key, line)) : TextOf(Cell(line, key));
        };
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            for (const TSortKey& k : keys) {
                // This comparison is case-sensitive, and later keys decide only where earlier ones
                // tie. Example: block rows 1 to 3 whose key column holds b, a, c give the order 2,
                // 1, 3.
                const int cmp = cellText(a, k.Line).compare(cellText(b, k.Line));
                if (cmp != 0) return k.Descending ? cmp > 0 : cmp < 0;
            }
            return false;
        });
        // Cells are gathered line by line in sorted order, then written back to the block's lines
        // from the first on.
        std::vector<std::unique_ptr<TCell>> taken;
        for (int line : order)
            for (int k = 0; k < across; ++k) {
                const int c = rows ? block.Left + k : line;
                const int r = rows ? line : block.Top + k;
                taken.push_back(std::move(cells_[static_cast<size_t>(SlotOf(c, r))]));
            }
        size_t i = 0;
        for (int n = 0; n < count; ++n)
            for (int k = 0; k < across; ++k) {
                const int c = rows ? block.Left + k : first + n;
                const int r = rows ? first + n : block.Top + k;
                cells_[static_cast<size_t>(SlotOf(c, r))] = std::move(taken[i++]);
            }
    }
    // Row sorting keeps each cell in its column, so only modes 0, 1 and 3 restore column widths
    // from each column's top cell.
    if (mode != 2)
        for (int c = block.Left; c < block.Right; ++c)
            if (TCell* top = Cell(c, block.Top)) SetColumnWidth(top, c, top->StoredWidth());
    Changed();
}

namespace {

// The strip beside the block in `direction`, or an empty block when a
// touching position lies outside the grid.
TGridBlock StripBeside(const TTable& t, const TGridBlock& b, int direction) {
    // The strip keeps the block's rows for left and right, its columns for up and down, and
    // reaches as far as the cells covering the touching line extend. Example, direction 1: block
    // columns 2 to 4 and an origin at column 4 spanning 2 give strip columns 4 to 6.
    TGridBlock s = b;
    switch (direction) {
        case 0: {
            if (b.Left == 0) return {};
            int far = b.Left - 1;
            for (int r = b.Top; r < b.Bottom; ++r)
                if (const TCell* c = t.CellCovering(b.Left - 1, r)) far = std::min(far, t.ColumnOf(c));
            s.Left = far, s.Right = b.Left;
            break;
        }
        case 1: {
            if (b.Right >= t.ColCount()) return {};
            int far = b.Right + 1;
            for (int r = b.Top; r < b.Bottom; ++r)
                if (const TCell* c = t.CellCovering(b.Right, r)) far = std::max(far, t.ColumnOf(c) + c->ColSpan());
            s.Left = b.Right, s.Right = std::min(far, t.ColCount());
            break;
        }
        case 2: {
            if (b.Top == 0) return {};
            int far = b.Top - 1;
            for (int c = b.Left; c < b.Right; ++c)
                if (const TCell* cell = t.CellCovering(c, b.Top - 1)) far = std::min(far, t.RowOf(cell));
            s.Top = far, s.Bottom = b.Top;
            break;
        }
        default: {
            // Any direction other than 0, 1 or 2 is treated as down.
            if (b.Bottom >= t.RowCount()) return {};
            int far = b.Bottom + 1;
            for (int c = b.Left; c < b.Right; ++c)
                if (const TCell* cell = t.CellCovering(c, b.Bottom)) far = std::max(far, t.RowOf(cell) + cell->RowSpan());
            s.Top = b.Bottom, s.Bottom = std::min(far, t.RowCount());
            break;
        }
    }
    return s;
}

// No span crosses the rectangle's edges.
bool SpansStayInside(const TTable& t, const TGridBlock& b) {
    for (int r = b.Top; r < b.Bottom; ++r)
        for (int c = b.Left; c < b.Right; ++c) {
            // Each position's covering origin must start and end inside the rectangle; positions
            // no cell covers pass.
            const TCell* cover = t.CellCovering(c, r);
            if (cover == nullptr) continue;
            const int oc = t.ColumnOf(cover), orow = t.RowOf(cover);
            if (oc < b.Left || orow < b.Top) return false;
            if (oc + cover->ColSpan() > b.Right || orow + cover->RowSpan() > b.Bottom) return false;
        }
    return true;
}

}  // namespace

bool TTable::CanMoveBlock(const TGridBlock& block, int direction) const {
    // The block must lie inside the grid and be closed under spans, and so must its strip; an
    // empty strip refuses the move.
    if (block.Cols() <= 0 || block.Rows() <= 0 || block.Right > colCount_ || block.Bottom > RowCount()) return false;
    if (!SpansStayInside(*this, block)) return false;
    const TGridBlock strip = StripBeside(*this, block, direction);
    if (strip.Cols() <= 0 || strip.Rows() <= 0) return false;
    return SpansStayInside(*this, strip);
}

void TTable::MoveBlock(const TGridBlock& block, int direction) {
    if (!CanMoveBlock(block, direction)) return;
    const TGridBlock strip = StripBeside(*this, block, direction);
    const bool horizontal = direction == 0 || direction == 1;
    // The union of both rectangles, rewritten with the strip on the other side.
    TGridBlock all{std::min(block.Left, strip.Left), std::min(block.Top, strip.Top),
                   std::max(block.Right, strip.Right), std::max(block.Bottom, strip.Bottom)};
    // first is the rectangle on the left or top, second the other, whichever of them is the block.
    const TGridBlock& first = (direction == 0 || direction == 2) ? strip : block;
    const TGridBlock& second = (direction == 0 || direction == 2) ? block : strip;
    std::vector<std::unique_ptr<TCell>> grid(static_cast<size_t>(all.Cols() * all.Rows()));
    auto at = [&](int c, int r) -> std::unique_ptr<TCell>& {
        return grid[static_cast<size_t>((r - all.Top) * all.Cols() + (c - all.Left))];
    };
    // Every cell of the union is moved out first, so writing back cannot overwrite a cell not yet
    // taken.
    for (int r = all.Top; r < all.Bottom; ++r)
        for (int c = all.Left; c < all.Right; ++c) at(c, r) = std::move(cells_[static_cast<size_t>(SlotOf(c, r))]);
    // `second` goes first, then `first`.
    const int shift = horizontal ? second.Cols() : second.Rows();
    // Cells of first move forward by the size of second, cells of second back by the size of
    // first. Example, direction 0 with strip column 0 and block columns 1 to 3: the strip's cell
    // goes to column 2, the block's columns 1 and 2 to 0 and 1.
    for (int r = all.Top; r < all.Bottom; ++r)
        for (int c = all.Left; c < all.Right; ++c) {
            const bool inFirst = horizontal ? c < first.Right : r < first.Bottom;
            int tc = c, tr = r;
            if (inFirst) {
                if (horizontal) tc += shift;
                else tr += shift;
            } else {
                if (horizontal) tc -= first.Cols();
                else tr -= first.Rows();
            }
            cells_[static_cast<size_t>(SlotOf(tc, tr))] = std::move(at(c, r));
        }
    // Only horizontal moves change which cells stand in a column, so only they restore each
    // column's width from its top cell.
    if (horizontal)
        for (int c = all.Left; c < all.Right; ++c)
            if (TCell* top = Cell(c, all.Top)) SetColumnWidth(top, c, top->StoredWidth());
    Changed();
}

TGlyph* CellCoveringAt(const TGlyph& table, int col, int row) {
    // A glyph that is no table answers null here, and false in CanMoveCellBlock, instead of
    // failing.
    const auto* t = dynamic_cast<const TTable*>(&table);
    return t != nullptr ? t->CellCovering(col, row) : nullptr;
}

bool CanMoveCellBlock(const TGlyph& table, const TGridBlock& block, int direction) {
    const auto* t = dynamic_cast<const TTable*>(&table);
    return t != nullptr && t->CanMoveBlock(block, direction);
}

}  // namespace document
