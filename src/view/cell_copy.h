#pragma once
// The clipboard form of a selected block of cells: a block header (its
// column and row counts), the table's own record, then the block's cells
// in grid order, each cell's record followed by the records of its content.
// The cell paste command rebuilds the block from exactly this list.
namespace commands {
class TCbrdList;
}

namespace view {

class THtmlControl;

// Appends the block of cells selected in the control to `list`; does
// nothing unless a block of cells is selected.
void CellBlockToRecords(THtmlControl& control, commands::TCbrdList& list);

}  // namespace view
