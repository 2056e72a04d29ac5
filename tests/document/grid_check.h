#pragma once
// Checks a table's grid: every slot is covered by exactly one cell origin
// (or is a hole, where holes are allowed), every span stays inside the
// grid, every cell is found at its slot and belongs to the table, and each
// cell's column keeps the tree's shape. Nested tables are checked too.
// Answers one line per fault; empty when the grid is sound.
#include <string>
#include <vector>

#include "document/table.h"
#include "document/tree_check.h"

namespace grid_check {

inline void CheckGridInto(const document::TTable& t, bool allowHoles, const std::string& where,
                          std::vector<std::string>& faults) {
    const int cols = t.ColCount(), rows = t.RowCount();
    auto fault = [&](const std::string& text) { faults.push_back(where + ": " + text); };
    auto at = [](int c, int r) { return "(" + std::to_string(c) + "," + std::to_string(r) + ")"; };
    if (cols < 0 || rows < 0) fault("negative grid size");
    if (static_cast<long long>(cols) * rows != t.ChildCount())
        fault("slot count " + std::to_string(t.ChildCount()) + " is not columns x rows");
    std::vector<int> cover(static_cast<size_t>(cols > 0 && rows > 0 ? cols * rows : 0), 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const document::TCell* cell = t.Cell(c, r);
            if (cell == nullptr) continue;
            const std::string here = "cell " + at(c, r);
            if (cell->Parent() != &t) fault(here + " has the wrong parent");
            if (t.ColumnOf(cell) != c || t.RowOf(cell) != r) fault(here + " is not found at its slot");
            if (cell->ColSpan() < 1 || cell->RowSpan() < 1) fault(here + " has a span below 1");
            if (c + cell->ColSpan() > cols) fault(here + " spans beyond the last column");
            if (r + cell->RowSpan() > rows) fault(here + " spans beyond the last row");
            for (int rr = r; rr < std::min(rows, r + cell->RowSpan()); ++rr)
                for (int cc = c; cc < std::min(cols, c + cell->ColSpan()); ++cc) {
                    ++cover[static_cast<size_t>(rr * cols + cc)];
                    if ((rr != r || cc != c) && t.Cell(cc, rr) != nullptr)
                        fault(here + " covers the origin at " + at(cc, rr));
                }
            for (const std::string& f : document::CheckTree(*cell)) fault(here + " " + f);
            for (int i = 0; i < cell->ChildCount(); ++i) {
                const document::TGlyph* row = cell->ChildAt(i);
                for (int k = 0; k < row->ChildCount(); ++k)
                    if (const auto* inner = dynamic_cast<const document::TTable*>(row->ChildAt(k)))
                        CheckGridInto(*inner, allowHoles, here + " table", faults);
            }
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int n = cover[static_cast<size_t>(r * cols + c)];
            if (n > 1) fault("position " + at(c, r) + " is covered " + std::to_string(n) + " times");
            if (n == 0 && !allowHoles) fault("position " + at(c, r) + " is a hole");
        }
}

// `allowHoles`: positions no cell covers are deliberate (cells pasted or
// deleted leave them); without it they are faults.
inline std::vector<std::string> CheckGrid(const document::TTable& t, bool allowHoles = false) {
    std::vector<std::string> faults;
    CheckGridInto(t, allowHoles, "table", faults);
    return faults;
}

}  // namespace grid_check
