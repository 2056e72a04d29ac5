/*
 * Checks the structure of a column's glyph tree and collects each fault as a text path followed by
 * what is wrong. TChecker's Column walks the rows, Row walks their leaves, Table goes into each
 * cell as a column again, Paragraph compares consecutive rows of one paragraph, and Floats matches
 * the column's float list against its floating glyphs. CheckTree runs the walk from the given
 * column and returns the faults, empty when none was found.
 */
#include "document/tree_check.h"

#include <algorithm>
#include <functional>

#include "document/chars.h"
#include "document/rows.h"

namespace document {

namespace {

class TChecker {
public:
    std::vector<std::string> faults;

    void Column(const TGlyph& column, const std::string& where) {
        // A glyph that is not a column gets one fault and is not looked into further.
        if (!column.IsColumn()) return Fault(where, "is not a column");
        const int rows = column.ChildCount();
        if (rows == 0) Fault(where, "holds no row");
        for (int r = 0; r < rows; ++r) {
            const TGlyph* row = column.ChildAt(r);
            // Paths grow on the way down, e.g. "column row 2 child 0 cell 1 row 0".
            const std::string at = where + " row " + std::to_string(r);
            if (row == nullptr || !row->IsRow()) {
                Fault(at, "is not a row");
                continue;
            }
            if (row->Parent() != &column) Fault(at, "has the wrong parent");
            Row(*row, at);
            const int kind = row->BreakKind();
            // The last row must end with bkEndOfColumn, and no other row may.
            if (r == rows - 1 && kind != bkEndOfColumn) Fault(at, "is the last row but ends with kind " + std::to_string(kind));
            if (r != rows - 1 && kind == bkEndOfColumn) Fault(at, "ends the column but is not the last row");
            // Rows with a negative break kind are not compared with the row before.
            if (r > 0 && row->BreakKind() >= 0) Paragraph(*column.ChildAt(r - 1), *row, at);
        }
        Floats(column, where);
    }

private:
    void Fault(const std::string& where, const std::string& what) { faults.push_back(where + " " + what); }

    void Row(const TGlyph& row, const std::string& where) {
        const int n = row.ChildCount();
        // A row with no children is reported here and its loop does nothing.
        if (n == 0 || !row.LastChild()->IsReturn()) Fault(where, "does not end with a return");
        for (int i = 0; i < n; ++i) {
            const TGlyph* g = row.ChildAt(i);
            const std::string at = where + " child " + std::to_string(i);
            if (g == nullptr) {
                Fault(at, "is missing");
                continue;
            }
            if (g->Parent() != &row) Fault(at, "has the wrong parent");
            if (&g->Control() != &row.Control()) Fault(at, "belongs to another control");
            // IndexOf must find the child again at the index it was read from.
            if (row.IndexOf(g) != i) Fault(at, "is not found at its index");
            if (g->IsReturn() && i != n - 1) Fault(at, "is a return before the end of the row");
            if (g->IsRow() || g->IsColumn()) Fault(at, "is not a leaf");
            // A table is the only leaf allowed children, and those are checked as cells.
            if (g->IsTable()) Table(*g, at);
            else if (g->ChildCount() != 0) Fault(at, "is a leaf with children");
            if (g->IsChar()) {
                const auto* ch = static_cast<const TChar*>(g);
                if (ch->DecorationRecord() == nullptr || ch->LinkRecord() == nullptr)
                    Fault(at, "has no decoration or link record");
            }
        }
    }

    void Paragraph(const TGlyph& prev, const TGlyph& row, const std::string& where) {
        if (prev.BreakKind() < bkBreak) return;  // a new paragraph starts here
        // The casts rest on Column having already found both glyphs to be rows.
        const auto& a = static_cast<const TRow&>(prev).Paragraph();
        const auto& b = static_cast<const TRow&>(row).Paragraph();
        if (!(a == b)) Fault(where, "differs from its paragraph's attributes");
    }

    void Table(const TGlyph& table, const std::string& where) {
        for (int i = 0; i < table.ChildCount(); ++i) {
            const TGlyph* cell = table.ChildAt(i);
            if (cell == nullptr) continue;  // covered by a span
            const std::string at = where + " cell " + std::to_string(i);
            if (cell->Parent() != &table) Fault(at, "has the wrong parent");
            Column(*cell, at);
        }
    }

    // Every float listed lies in this column (outside tables) and floats;
    // every floating glyph of the column is listed.
    void Floats(const TGlyph& column, const std::string& where) {
        // The cast only serves FloatList, which cannot be called on a const glyph.
        auto* list = const_cast<TGlyph&>(column).FloatList();
        if (list == nullptr) return;
        std::vector<const TGlyph*> found;
        std::function<void(const TGlyph&)> walk = [&](const TGlyph& g) {
            if (&g != &column && IsFloating(g)) found.push_back(&g);
            // The walk does not descend into tables, whose cells are columns with floats of their
            // own; a floating table itself is still recorded.
            if (g.IsTable()) return;
            for (int i = 0; i < g.ChildCount(); ++i)
                if (const TGlyph* c = g.ChildAt(i)) walk(*c);
        };
        walk(column);
        // Both directions are checked: each listed glyph not found floating, and each floating
        // glyph not listed, adds a fault.
        for (const TGlyph* f : *list)
            if (std::find(found.begin(), found.end(), f) == found.end())
                Fault(where, "lists a float that is not a floating glyph of the column");
        for (const TGlyph* f : found)
            if (std::find(list->begin(), list->end(), f) == list->end())
                Fault(where, "does not list one of its floating glyphs");
    }
};

}  // namespace

std::vector<std::string> CheckTree(const TGlyph& column) {
    TChecker checker;
    // The top level is named "column", which starts every fault's path.
    checker.Column(column, "column");
    return checker.faults;
}

}  // namespace document
