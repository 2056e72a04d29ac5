#pragma once
// Pages with tables for the table and formatting tests, built as records
// from a short description: one string per grid row, cells separated by
// "|", a cell "text" or "text@C,R" for a column and row span; a cell text
// "<T>" holds a nested 2 x 1 table "x" | "y". Covered positions are simply
// not written (the records hold only the cells that start somewhere).
//   {"a|b@1,2", "c"}  - a 2 x 2 grid whose right cell spans both rows
#include <memory>
#include <string>
#include <vector>

#include "commands/edit_fixture.h"
#include "document/grid_check.h"
#include "records/cbrd_list.h"

namespace table_test {

using commands::TCbrdList;

inline void AddText(TCbrdList& out, const std::string& text) {
    for (unsigned char ch : text) {
        auto r = std::make_unique<commands::TCbrdChar>();
        r->Code = ch;
        out.Add(std::move(r));
    }
}

inline void AddReturn(TCbrdList& out, int kind, int type) {
    auto r = std::make_unique<commands::TCbrdReturn>();
    r->BreakKind = static_cast<uint8_t>(kind);
    r->ParagraphType = static_cast<uint8_t>(type);
    r->Align = 0;
    out.Add(std::move(r));
}

void AddTable(TCbrdList& out, const std::vector<std::string>& rows);

inline void AddCell(TCbrdList& out, std::string spec, bool newRow) {
    auto cell = std::make_unique<commands::TCbrdCell>();
    cell->NewRow = newRow ? 1 : 0;
    const size_t at = spec.find('@');
    if (at != std::string::npos) {
        cell->ColSpan = std::stoi(spec.substr(at + 1));
        cell->RowSpan = std::stoi(spec.substr(spec.find(',', at) + 1));
        spec.erase(at);
    }
    out.Add(std::move(cell));
    if (spec == "<T>")
        AddTable(out, {"x|y"});
    else
        AddText(out, spec);
    AddReturn(out, 0, 20);
}

inline void AddTable(TCbrdList& out, const std::vector<std::string>& rows) {
    auto table = std::make_unique<commands::TCbrdTable>();
    table->Border = 1;
    out.Add(std::move(table));
    for (const std::string& row : rows) {
        bool first = true;
        size_t pos = 0;
        while (true) {
            const size_t bar = row.find('|', pos);
            AddCell(out, row.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos), first);
            first = false;
            if (bar == std::string::npos) break;
            pos = bar + 1;
        }
    }
}

// A page: a paragraph "top", the table, a paragraph "end".
inline void TablePageRecords(const std::vector<std::string>& rows, TCbrdList& out) {
    AddText(out, "top");
    AddReturn(out, 1, 1);
    AddTable(out, rows);
    AddReturn(out, 1, 1);
    AddText(out, "end");
    AddReturn(out, 0, 1);
}

class TableTest : public edit_test::EditTest {
protected:
    void OpenTable(const std::vector<std::string>& rows) {
        TCbrdList list(page->Id());
        TablePageRecords(rows, list);
        control.reset();  // closing writes the page back: before the new body
        page->body = list.SaveToStream();
        OpenStored();
    }
    // Grid faults of every table of the body (holes allowed: pasted and
    // deleted cells leave them), and the tree's own faults.
    std::vector<std::string> GridFaults() {
        std::vector<std::string> faults = TreeFaults();
        for (int i = 0; i < control->Body->ChildCount(); ++i) {
            const document::TGlyph* row = control->Body->ChildAt(i);
            for (int k = 0; k < row->ChildCount(); ++k)
                if (const auto* table = dynamic_cast<const document::TTable*>(row->ChildAt(k)))
                    for (const std::string& f : grid_check::CheckGrid(*table, true))
                        faults.push_back("row " + std::to_string(i) + " " + f);
        }
        return faults;
    }
    // Every cell of every table, nested ones included, in document order.
    std::vector<document::TGlyph*> AllCells() {
        std::vector<document::TGlyph*> out;
        CollectCells(*control->Body, out);
        return out;
    }
    static void CollectCells(const document::TGlyph& column, std::vector<document::TGlyph*>& out) {
        for (int i = 0; i < column.ChildCount(); ++i) {
            const document::TGlyph* row = column.ChildAt(i);
            for (int k = 0; k < row->ChildCount(); ++k) {
                const document::TGlyph* g = row->ChildAt(k);
                if (!g->IsTable()) continue;
                for (int r = 0; r < g->RowCount(); ++r)
                    for (int c = 0; c < g->ColCount(); ++c)
                        if (document::TGlyph* cell = g->CellAt(c, r)) {
                            out.push_back(cell);
                            CollectCells(*cell, out);
                        }
            }
        }
    }
    // The (outer) table: row 1 of the page.
    document::TGlyph* Table() { return control->Body->RowAt(1)->ChildAt(0); }
    // Caret on the first glyph of the cell at (col, row) of `table`.
    void CaretInCell(int col, int row, document::TGlyph* table = nullptr) {
        if (table == nullptr) table = Table();
        document::TGlyph* cell = table->CellAt(col, row);
        ASSERT_NE(cell, nullptr) << col << "," << row;
        document::TGlyph* g = cell->FirstChild()->FirstChild();
        control->SetCurrent(g);
        control->Select(g, false);
    }
    // Selects the block between the cells at a and b.
    void SelectCells(int c1, int r1, int c2, int r2) {
        document::TGlyph* a = Table()->CellAt(c1, r1)->FirstChild()->FirstChild();
        document::TGlyph* b = Table()->CellAt(c2, r2)->FirstChild()->FirstChild();
        control->SetCurrent(b);
        control->Select(a, false);
        control->Select(b, true);
    }
    // Text of the cell at (col, row): its rows joined by "/" ... "\n", a
    // nested table "[T]"; "-" for a covered position.
    std::string CellText(int col, int row, document::TGlyph* table = nullptr) {
        if (table == nullptr) table = Table();
        const document::TGlyph* cell = table->CellAt(col, row);
        if (cell == nullptr) return "-";
        std::string text;
        for (int i = 0; i < cell->ChildCount(); ++i) {
            if (i > 0) text += "\n";
            const document::TGlyph* r = cell->ChildAt(i);
            for (int k = 0; k < r->ChildCount(); ++k) {
                const document::TGlyph* g = r->ChildAt(k);
                if (g->IsTable()) text += "[T]";
                else text += g->CharText();
            }
        }
        return text;
    }
    // The grid as "a|b/c|-": rows joined by "/".
    std::string Grid(document::TGlyph* table = nullptr) {
        if (table == nullptr) table = Table();
        std::string out;
        for (int r = 0; r < table->RowCount(); ++r) {
            if (r > 0) out += "/";
            for (int c = 0; c < table->ColCount(); ++c) {
                if (c > 0) out += "|";
                out += CellText(c, r, table);
            }
        }
        return out;
    }
};

}  // namespace table_test
