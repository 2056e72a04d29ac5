// Copying a block of cells as a block header, a table record and the cells.
#include "view/cell_copy.h"

#include <memory>

#include "document/table.h"
#include "records/cbrd.h"
#include "records/cbrd_list.h"
#include "view/html_control.h"

namespace view {

using document::TGlyph;

namespace {

// The glyph's own record alone: tables and cells write their content after
// their record, which the block walk writes itself.
std::unique_ptr<commands::TCbrd> OwnRecord(const TGlyph& glyph) {
    commands::TCbrdList scratch;
    glyph.ToClipboard(scratch);
    return scratch.Count() > 0 ? scratch.Extract(0) : nullptr;
}

// The cell of `table` holding the leaf.
const TGlyph* CellOfTable(const TGlyph* leaf, const TGlyph* table) {
    const TGlyph* g = leaf;
    while (g != nullptr && g->Parent() != table) g = g->Parent();
    return g;
}

// The cell is the first of the block in its grid row. A cell standing in
// the block's left column always is; when a taller cell from a row above
// covers that column, the first cell right of it starts the row, or the
// replay would put it into the row above.
bool StartsBlockRow(const TGlyph& table, const TGlyph& cell, int blockLeft) {
    const int col = table.ColumnOf(&cell), row = table.RowOf(&cell);
    for (int c = blockLeft; c < col; ++c) {
        const TGlyph* other = table.CellAt(c, row);
        if (other != nullptr && table.ColumnOf(other) == c && table.RowOf(other) == row) return false;
    }
    return true;
}

// Replays the cell records into a scratch table to learn the block's size.
void MeasureBlock(THtmlControl& control, commands::TCbrdList& list, commands::TCbrdCellSelect& header) {
    document::TTable scratch(control, 0, 0);
    scratch.PasteRow = 0;
    const int32_t keep = list.Cursor;
    for (int32_t i = 0; i < list.Count(); ++i) {
        if (list.Items(i)->GetKind() != 8) continue;
        list.Cursor = i;
        scratch.PasteCellRecord(list);
    }
    list.Cursor = keep;
    header.Cols = scratch.ColCount();
    header.Rows = scratch.RowCount();
}

}  // namespace

void CellBlockToRecords(THtmlControl& control, commands::TCbrdList& list) {
    if (!control.IsCellSelection()) return;
    const TGlyph* table = control.SelColumn->Parent();
    auto* header = static_cast<commands::TCbrdCellSelect*>(list.Add(std::make_unique<commands::TCbrdCellSelect>()));
    if (auto record = OwnRecord(*table)) list.Add(std::move(record));

    // Only the cell records are replayed: nested tables inside the cells
    // write cell records of their own.
    commands::TCbrdList cellRecords;
    const TGlyph* cell = nullptr;
    TGlyph* keep = control.SelCursor;
    for (const TGlyph* g = control.SelectionFirstLeaf(); g != nullptr; g = control.SelectionNextLeaf()) {
        const TGlyph* here = CellOfTable(g, table);
        if (here != nullptr && here != cell) {
            cell = here;
            auto record = OwnRecord(*cell);
            if (auto* c = dynamic_cast<commands::TCbrdCell*>(record.get())) {
                c->NewRow = StartsBlockRow(*table, *cell, control.SelCells.Left) ? 1 : 0;
                cellRecords.Add(c->Clone(&cellRecords));
                list.Add(std::move(record));
            }
        }
        g->ToClipboard(list);
    }
    control.SelCursor = keep;

    MeasureBlock(control, cellRecords, *header);
}

}  // namespace view
