/*
 * Inserts a new table of the requested size by creating its glyph and then appending columns and
 * rows until the counts are reached.
 */
#include "commands/com_table_input.h"

#include "document/cell.h"
#include "document/glyph.h"

namespace commands {

TComInputTable::TComInputTable(TCommandList& list, int cols, int rows)
    : TComInput(list, cmInputTable), cols_(cols), rows_(rows) {
    fixedSize_ = 16;
}

bool TComInputTable::ValidSize(int cols, int rows) {
    return cols >= 1 && rows >= 1 && cols <= document::kMaxColSpan && rows <= document::kMaxRowSpan;
}

int TComInputTable::Insert() {
    // A new table has one cell; the rest is appended.
    document::TGlyph* table = CreateGlyph();
    // Each loop counts on from the glyph's current size: 3 columns by 2 rows from a one-cell table
    // appends 2 columns, then 1 row.
    for (int c = table->ColCount(); c < cols_; ++c) table->AppendColumn();
    for (int r = table->RowCount(); r < rows_; ++r) table->AppendRow();
    return 1 + table->PositionCount();
}

}  // namespace commands
