// The table's grid: spans and holes, the structural primitives, span
// limits, shared column widths, block moves and sorting.
#include <gtest/gtest.h>

#include "document/glyph_records.h"
#include "glyph_fixture.h"
#include "grid_check.h"
#include "records/cbrd_list.h"

namespace {

using namespace glyph_test;
using grid_check::CheckGrid;

// Fixture that builds tables in the body's first row and checks their grids.
class TableGridTest : public GlyphTest {
protected:
    // A table of cols x rows cells standing in the body's first row.
    TTable& NewTable(int cols, int rows) {
        // The returned reference stays valid while the row owns the table.
        auto table = std::make_unique<TTable>(control, cols, rows);
        TTable& t = *table;
        Row(0).Insert(0, std::move(table));
        return t;
    }
    // Types `text` into the cell at (c, r).
    void Fill(TTable& t, int c, int r, const std::string& text) {
        // Inserting before the last child keeps the cell row's closing return at the end.
        TRow& row = *t.Cell(c, r)->RowAt(0);
        for (char ch : text) row.Insert(row.ChildCount() - 1, std::make_unique<TChar>(control, static_cast<uint8_t>(ch)));
    }
    static std::string TextOf(const TGlyph* cell) {
        std::string s;
        if (cell != nullptr) cell->PlainText(s);
        return s;
    }
    void ExpectGrid(const TTable& t, bool allowHoles = false) {
        // CheckGrid returns one text per fault. allowHoles accepts positions that no cell covers.
        const auto faults = CheckGrid(t, allowHoles);
        EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    }
};

// Child slots are row-major, so a 2 x 2 table has four. After a horizontal merge, slot 1, at
// (1,0), is null but still covered by the cell at (0,0).
TEST_F(TableGridTest, SpanningCellLeavesItsSlotsEmptyButCovered) {
    TTable& t = NewTable(2, 2);
    t.MergeCells(0, 0, false, false);
    ASSERT_EQ(t.ChildCount(), 4);
    EXPECT_NE(t.ChildAt(0), nullptr);
    EXPECT_EQ(t.ChildAt(1), nullptr);
    EXPECT_NE(t.ChildAt(2), nullptr);
    EXPECT_NE(t.ChildAt(3), nullptr);
    EXPECT_EQ(t.CellAt(1, 0), nullptr);
    // CellAt gives only a cell whose top-left corner is at the position. CellCovering also finds a
    // spanning cell.
    EXPECT_EQ(t.CellCovering(1, 0), t.CellAt(0, 0));
    EXPECT_FALSE(t.IsFree(1, 0));
    EXPECT_EQ(t.CellAt(0, 0)->ColSpan(), 2);
    // Sibling steps skip the covered slot.
    EXPECT_EQ(t.CellAt(0, 0)->NextSibling(), t.CellAt(0, 1));
    EXPECT_EQ(t.CellAt(0, 1)->PrevSibling(), t.CellAt(0, 0));
    ExpectGrid(t);
    ExpectSound();
}

// With zero columns every query must answer without dividing by the column count, and SetRowCount
// has no cells to add.
TEST_F(TableGridTest, GridWithoutColumnsAnswersWithoutDividing) {
    TTable& t = NewTable(0, 0);
    EXPECT_EQ(t.ColCount(), 0);
    EXPECT_EQ(t.RowCount(), 0);
    t.SetRowCount(3);  // no columns: nothing to add
    EXPECT_EQ(t.RowCount(), 0);
    EXPECT_GE(t.MinWidth(), 0);
    EXPECT_GE(t.MaxWidth(), 0);
    EXPECT_GE(t.TableWidthFor(&t), 0);
    EXPECT_EQ(t.ColumnOf(nullptr), -1);
    EXPECT_EQ(t.CellCovering(0, 0), nullptr);
    t.FitColumns();
    // Adding a column and then a row builds a 1 x 1 grid from nothing.
    t.AppendColumn();
    EXPECT_EQ(t.ColCount(), 1);
    t.AppendRow();
    EXPECT_EQ(t.RowCount(), 1);
    ExpectGrid(t);
}

// Merging moves the absorbed cell's rows after the keeping cell's rows. The first row then ends a
// paragraph, and the last ends the column.
TEST_F(TableGridTest, MergeKeepsBothContentsInOrder) {
    struct TCase {
        bool down;
        int col, row;      // the absorbed cell
        int colSpan, rowSpan;
    };
    // The first case merges right and absorbs (1,0) for a column span of 2. The second merges down
    // and absorbs (0,1) for a row span of 2.
    for (const TCase& c : {TCase{false, 1, 0, 2, 1}, TCase{true, 0, 1, 1, 2}}) {
        body = TColumn::CreateBody(control);
        TTable& t = NewTable(2, 2);
        Fill(t, 0, 0, "ab");
        Fill(t, c.col, c.row, "cd");
        ASSERT_TRUE(t.CanMerge(0, 0, c.down));
        t.MergeCells(0, 0, true, c.down);
        const TCell* cell = t.Cell(0, 0);
        EXPECT_EQ(cell->ColSpan(), c.colSpan);
        EXPECT_EQ(cell->RowSpan(), c.rowSpan);
        EXPECT_EQ(t.CellAt(c.col, c.row), nullptr);
        ASSERT_EQ(cell->ChildCount(), 2);
        EXPECT_EQ(TextOf(cell), "ab cd");
        EXPECT_EQ(cell->RowAt(0)->BreakKind(), bkEndOfParagraph);
        EXPECT_EQ(cell->RowAt(1)->BreakKind(), bkEndOfColumn);
        ExpectGrid(t);
        ExpectSound();
    }
}

// Two merges of (0,0) give span 3. Splitting at 1 leaves span 1 at (0,0) and gives the remaining 2
// to a new cell at the next position.
TEST_F(TableGridTest, SplitUndoesAMerge) {
    for (bool down : {false, true}) {
        body = TColumn::CreateBody(control);
        TTable& t = NewTable(3, 3);
        t.MergeCells(0, 0, false, down);
        t.MergeCells(0, 0, false, down);
        EXPECT_EQ(down ? t.Cell(0, 0)->RowSpan() : t.Cell(0, 0)->ColSpan(), 3);
        ExpectGrid(t);
        t.SplitCell(0, 0, 1, down);
        EXPECT_EQ(down ? t.Cell(0, 0)->RowSpan() : t.Cell(0, 0)->ColSpan(), 1);
        const TCell* split = down ? t.Cell(0, 1) : t.Cell(1, 0);
        ASSERT_NE(split, nullptr);
        EXPECT_EQ(down ? split->RowSpan() : split->ColSpan(), 2);
        ExpectGrid(t);
        t.SplitCell(0, 0, 5, down);  // beyond the span: nothing
        ExpectGrid(t);
    }
}

TEST_F(TableGridTest, MergePreconditions) {
    TTable& t = NewTable(3, 2);
    t.MergeCells(0, 0, false, true);  // (0,0) spans both rows
    struct TCase {
        int col, row;
        bool down, can;
    };
    const TCase cases[] = {
        {0, 0, false, false},  // the neighbour spans one row, this cell two
        {0, 0, true, false},   // nothing below the last row
        {1, 0, false, true},
        {1, 0, true, true},
        {2, 0, false, false},  // no column to the right
        {0, 1, false, false},  // a covered position holds no cell
        {9, 9, false, false},
    };
    // CanMerge needs a neighbour in the grid whose span across the merge matches this cell's, and
    // it needs a cell to start at the given position.
    for (const TCase& c : cases)
        EXPECT_EQ(t.CanMerge(c.col, c.row, c.down), c.can) << c.col << "," << c.row << " down " << c.down;
    // A row whose only cell would be absorbed stays.
    body = TColumn::CreateBody(control);
    TTable& single = NewTable(1, 2);
    EXPECT_FALSE(single.CanMerge(0, 0, true));
}

// Inserts, appends and deletes must keep the grid whole. A row index out of range, such as 99,
// deletes nothing.
TEST_F(TableGridTest, RowsAndColumnsComeAndGo) {
    TTable& t = NewTable(2, 2);
    t.Cell(1, 0)->SetSpecifiedWidth(80);
    t.InsertRow(1);
    EXPECT_EQ(t.RowCount(), 3);
    EXPECT_EQ(t.Cell(1, 1)->StoredWidth(), 80) << "a new row takes the width of its column's first cell";
    ExpectGrid(t);
    t.InsertColumn(0);
    EXPECT_EQ(t.ColCount(), 3);
    ExpectGrid(t);
    t.AppendColumn();
    t.AppendRow();
    EXPECT_EQ(t.ColCount(), 4);
    EXPECT_EQ(t.RowCount(), 4);
    ExpectGrid(t);
    // Counts so far: 2 x 2, a row inserted gives 2 x 3, a column 3 x 3, and the appends 4 x 4. One
    // column and row 3 are then removed, leaving 3 x 3.
    t.DeleteColumn(0);
    t.DeleteRow(3);
    t.DeleteRow(99);
    EXPECT_EQ(t.ColCount(), 3);
    EXPECT_EQ(t.RowCount(), 3);
    ExpectGrid(t);
    while (t.ColCount() > 0) t.DeleteColumn(0);
    // Deleting every column also leaves no rows.
    EXPECT_EQ(t.RowCount(), 0);
    ExpectGrid(t);
    ExpectSound();
}

// SetColCount adds columns without cells. The new positions are holes until FillHoles, so the
// first check allows holes.
TEST_F(TableGridTest, ColumnCountChangesKeepRows) {
    TTable& t = NewTable(2, 2);
    Fill(t, 1, 1, "x");
    t.SetColCount(3);
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(TextOf(t.Cell(1, 1)), "x");
    EXPECT_EQ(t.Cell(2, 0), nullptr);
    ExpectGrid(t, true);
    t.FillHoles();
    ExpectGrid(t);
    // Shrinking to one column leaves 1 x 2 = 2 child slots.
    t.SetColCount(1);
    EXPECT_EQ(t.ChildCount(), 2);
    ExpectGrid(t);
    // SetCellAt throws TGlyphError for a column outside the grid.
    EXPECT_THROW(t.SetCellAt(5, 0, nullptr), TGlyphError);
}

// SpecifiedWidth of a column's cell reads the top cell's width, while StoredWidth keeps each
// cell's own. SetColumnWidth writes the width into every cell of that column and leaves other
// columns alone.
TEST_F(TableGridTest, CellsOfAColumnShareTheTopWidth) {
    TTable& t = NewTable(2, 3);
    t.Cell(0, 0)->SetSpecifiedWidth(50);
    t.Cell(0, 2)->SetSpecifiedWidth(90);
    EXPECT_EQ(t.Cell(0, 2)->SpecifiedWidth(), 50);
    EXPECT_EQ(t.Cell(0, 2)->StoredWidth(), 90);
    t.SetColumnWidth(t.Cell(0, 1), 0, 120);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(t.Cell(0, r)->StoredWidth(), 120);
    EXPECT_EQ(t.Cell(1, 0)->StoredWidth(), 0);
}

// Spans read back clamped: 5000 columns to 1000, 70000 rows to 65534, and 0 or -3 to 1.
// StoredColSpan and the written records keep the given values, and the table grows to the clamped
// span.
TEST_F(TableGridTest, SpansReadClampedButStoredAsGiven) {
    struct TCase {
        int32_t colSpan, rowSpan;
        int readCol, readRow;
    };
    for (const TCase& c : {TCase{5000, 1, 1000, 1}, TCase{1, 70000, 1, 65534}, TCase{0, -3, 1, 1}}) {
        commands::TCbrdList list;
        auto record = std::make_unique<commands::TCbrdCell>(&list);
        record->NewRow = 1;
        record->ColSpan = c.colSpan;
        record->RowSpan = c.rowSpan;
        list.Add(std::move(record));
        TTable t(control, 0, 0);
        // Rewind sets the list cursor back to the first record before pasting reads from it.
        list.Rewind();
        TCell* cell = t.PasteCellRecord(list);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->ColSpan(), c.readCol);
        EXPECT_EQ(cell->RowSpan(), c.readRow);
        EXPECT_EQ(cell->StoredColSpan(), c.colSpan);
        EXPECT_EQ(t.ColCount(), c.readCol);
        EXPECT_EQ(t.RowCount(), c.readRow);
        commands::TCbrdList back;
        cell->ToClipboard(back);
        EXPECT_EQ(static_cast<commands::TCbrdCell*>(back.Items(0))->ColSpan, c.colSpan) << "stored spans are kept";
        EXPECT_EQ(static_cast<commands::TCbrdCell*>(back.Items(0))->RowSpan, c.rowSpan);
        const auto faults = CheckGrid(t, true);
        EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    }
}

// Each PasteCellRecord call reads the record at the list cursor and places the cell at the next
// free position. NewRow starts the next grid row.
TEST_F(TableGridTest, PastedCellsFillFreePositionsRowByRow) {
    // Row 0: a cell spanning two rows, then one; row 1: one cell goes
    // beside the span.
    commands::TCbrdList list;
    auto add = [&](int newRow, int cols, int rows) {
        auto r = std::make_unique<commands::TCbrdCell>(&list);
        r->NewRow = static_cast<uint8_t>(newRow);
        r->ColSpan = cols;
        r->RowSpan = rows;
        list.Add(std::move(r));
    };
    add(1, 1, 2);
    add(0, 1, 1);
    add(1, 1, 1);
    TTable t(control, 0, 0);
    list.Rewind();
    while (list.Cursor < list.Count()) ASSERT_NE(t.PasteCellRecord(list), nullptr);
    // Three records give a 2 x 2 grid.
    EXPECT_EQ(t.ColCount(), 2);
    EXPECT_EQ(t.RowCount(), 2);
    // (0,1) lies under the two-row cell and holds no cell, so the third record goes to (1,1).
    EXPECT_EQ(t.CellAt(0, 1), nullptr);
    EXPECT_NE(t.CellAt(1, 1), nullptr);
    const auto faults = CheckGrid(t);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// A block is given as left, top, right and bottom, with right and bottom exclusive; {0, 0, 1, 2}
// is column 0 in both rows.
TEST_F(TableGridTest, BlocksMoveAndSort) {
    TTable& t = NewTable(3, 2);
    const char* texts[2][3] = {{"c", "A", "b"}, {"z", "y", "x"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) Fill(t, c, r, texts[r][c]);
    const TGridBlock first{0, 0, 1, 2};
    EXPECT_FALSE(t.CanMoveBlock(first, 0)) << "nothing left of the first column";
    ASSERT_TRUE(t.CanMoveBlock(first, 1));
    // Moving column 0 to the right exchanges it with column 1: "A" comes first, and "c" and "z"
    // are now in column 1.
    t.MoveBlock(first, 1);
    EXPECT_EQ(TextOf(t.Cell(0, 0)), "A");
    EXPECT_EQ(TextOf(t.Cell(1, 0)), "c");
    EXPECT_EQ(TextOf(t.Cell(1, 1)), "z");
    ExpectGrid(t);
    // Row 0 sorted on its own, ignoring case: A b c.
    t.SortCells({0, 0, 3, 1}, 0, {{0, false}});
    // Sort keys pair a column or row index with a descending flag.
    EXPECT_EQ(TextOf(t.Cell(0, 0)) + TextOf(t.Cell(1, 0)) + TextOf(t.Cell(2, 0)), "Abc");
    // Rows sorted by column 0, descending: "y" row before "A" row.
    t.SortCells({0, 0, 3, 2}, 2, {{0, true}});
    // Row 1 still reads y, z, x, and "y" sorts after "a" ignoring case, so descending puts that
    // row first.
    EXPECT_EQ(TextOf(t.Cell(0, 0)), "y");
    EXPECT_EQ(TextOf(t.Cell(0, 1)), "A");
    ExpectGrid(t);
    // A block cut by a span does not move.
    t.MergeCells(1, 0, false, true);
    // Merging (1,0) down gives column 1 a two-row cell. A block of row 0 is then cut by it, and
    // the whole table is no longer plain.
    EXPECT_FALSE(t.CanMoveBlock({0, 0, 2, 1}, 3));
    EXPECT_FALSE(t.BlockIsPlain({0, 0, 3, 2}));
}

TEST_F(TableGridTest, PositionsCountEveryCellAndItsContent) {
    TTable& t = NewTable(2, 1);
    Fill(t, 0, 0, "ab");
    // Each cell: its return, + 1; the first cell also two characters.
    EXPECT_EQ(t.PositionCount(), (3 + 1) + (1 + 1));
    // The first cell counts 3 + 1 and the second 1 + 1, for 6 positions.
    EXPECT_EQ(t.Cell(0, 0)->RowAt(0)->FirstChild()->PrevLeaf(), nullptr) << "a leaf walk stops at the cell";
    // A cell's absolute top is the table's plus the cell's RowOffset.
    EXPECT_EQ(t.Cell(0, 0)->AbsoluteTop(), t.AbsoluteTop() + t.Cell(0, 0)->RowOffset);
}

// Align 2 puts the table in its column's float list, and align 4 takes it out again.
TEST_F(TableGridTest, AlignedTablesFloatInTheirColumn) {
    TTable& t = NewTable(1, 1);
    t.SetAlign(2);
    ASSERT_EQ(body->FloatList()->size(), 1u);
    EXPECT_EQ(body->FloatList()->front(), &t);
    t.SetAlign(4);
    EXPECT_TRUE(body->FloatList()->empty());
    // Read from records inside a cell: the cell lists it.
    TRow& inCell = *t.Cell(0, 0)->RowAt(0);
    // The nested table is placed in the cell's row before its record is read.
    auto inner = std::make_unique<TTable>(control, 1, 1);
    TTable& nested = *inner;
    inCell.Insert(0, std::move(inner));
    commands::TCbrdList list;
    auto record = std::make_unique<commands::TCbrdTable>(&list);
    record->Align = 1;
    list.Add(std::move(record));
    list.Rewind();
    // Reading a table record with align 1 lists the nested table in the float list of the cell
    // holding it, not the body's.
    nested.FromClipboard(list);
    ASSERT_EQ(t.Cell(0, 0)->FloatList()->size(), 1u);
    EXPECT_TRUE(body->FloatList()->empty());
    ExpectSound();
}

TEST_F(TableGridTest, OverlappingSpansFromAPageAreFoundAndReported) {
    // a | b (two rows high) / c (two columns wide): c reaches under b.
    commands::TCbrdList list;
    auto add = [&](int newRow, int cols, int rows) {
        auto r = std::make_unique<commands::TCbrdCell>(&list);
        r->NewRow = static_cast<uint8_t>(newRow);
        r->ColSpan = cols;
        r->RowSpan = rows;
        list.Add(std::move(r));
    };
    add(1, 1, 1);
    add(0, 1, 2);
    add(1, 2, 1);
    TTable t(control, 0, 0);
    list.Rewind();
    while (list.Cursor < list.Count()) ASSERT_NE(t.PasteCellRecord(list), nullptr);
    // (1,1) is covered by both the tall cell and the wide one. CellCovering still answers, and
    // CheckGrid reports the position as covered twice, its only fault.
    EXPECT_NE(t.CellCovering(1, 1), nullptr);
    EXPECT_FALSE(t.IsFree(1, 1));
    const auto faults = CheckGrid(t);
    ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
    EXPECT_NE(faults[0].find("(1,1) is covered 2 times"), std::string::npos);
}

TEST_F(TableGridTest, AMoveExchangesTheBlockWithTheWholeStripBeside) {
    // Column 0: "t" two rows high, then "b"; column 1: x, y, z.
    TTable& t = NewTable(2, 3);
    // Merging (0,0) down makes the cell two rows high, so column 0 holds cells only at rows 0 and
    // 2.
    t.MergeCells(0, 0, false, true);
    Fill(t, 0, 0, "t");
    Fill(t, 0, 2, "b");
    Fill(t, 1, 0, "x");
    Fill(t, 1, 1, "y");
    Fill(t, 1, 2, "z");
    const TGridBlock bottom{0, 2, 1, 3};
    ASSERT_TRUE(t.CanMoveBlock(bottom, 2)) << "the strip above reaches up to the tall cell's top";
    // Moving the bottom cell up exchanges it with the whole strip above, including the tall cell.
    // "b" goes to row 0, and "t" keeps its span of 2 from row 1, which leaves (0,2) covered.
    t.MoveBlock(bottom, 2);
    EXPECT_EQ(TextOf(t.Cell(0, 0)), "b");
    EXPECT_EQ(TextOf(t.Cell(0, 1)), "t");
    EXPECT_EQ(t.Cell(0, 1)->RowSpan(), 2);
    EXPECT_EQ(t.Cell(0, 2), nullptr);
    EXPECT_EQ(TextOf(t.Cell(1, 0)), "x") << "the other column stays";
    ExpectGrid(t);
    // Column blocks move sideways; a block cut by the tall cell does not.
    EXPECT_FALSE(t.CanMoveBlock({0, 1, 1, 2}, 1));
    // Moving column 1 to the left exchanges it with column 0, tall cell and all: "x" goes to (0,0)
    // and "t" to (1,1).
    ASSERT_TRUE(t.CanMoveBlock({1, 0, 2, 3}, 0));
    t.MoveBlock({1, 0, 2, 3}, 0);
    EXPECT_EQ(TextOf(t.Cell(0, 0)), "x");
    EXPECT_EQ(TextOf(t.Cell(1, 1)), "t");
    ExpectGrid(t);
    // Columns sorted by their first row, descending (mode 3), in a plain block.
    TTable& plain = NewTable(3, 1);
    // A second 1 x 3 table is inserted ahead of the first in the same row.
    Fill(plain, 0, 0, "b");
    Fill(plain, 1, 0, "c");
    Fill(plain, 2, 0, "a");
    // Columns ordered by their row 0 text, descending, read c, b, a.
    plain.SortCells({0, 0, 3, 1}, 3, {{0, true}});
    EXPECT_EQ(TextOf(plain.Cell(0, 0)) + TextOf(plain.Cell(1, 0)) + TextOf(plain.Cell(2, 0)), "cba");
    // Mode 1 with an ascending key reorders the same columns to a, b, c.
    plain.SortCells({0, 0, 3, 1}, 1, {{0, false}});
    EXPECT_EQ(TextOf(plain.Cell(0, 0)) + TextOf(plain.Cell(1, 0)) + TextOf(plain.Cell(2, 0)), "abc");
    ExpectSound();
}

}  // namespace
