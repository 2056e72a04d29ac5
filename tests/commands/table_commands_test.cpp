// The table commands on real tables: what each does to the grid, that each
// refuses when its precondition does not hold, and that undo gives the page
// back byte for byte.
#include <gtest/gtest.h>

#include "commands/com_table.h"
#include "commands/command_codes.h"
#include "commands/table_fixture.h"
#include "document/table.h"

namespace {

using namespace commands;
using document::TGlyph;

// Value and Value2 mean different things for each command, such as a side, a direction or a size;
// the cases below give their meaning.
TCommandParams Value(int32_t v, int32_t v2 = 0) {
    TCommandParams p;
    p.Value = v;
    p.Value2 = v2;
    return p;
}

// A copied block of cells: its header, a table record and the cells.
void BlockRecords(int cols, int rows, const std::vector<std::string>& desc, TCbrdList& out) {
    auto head = std::make_unique<TCbrdCellSelect>();
    head->Cols = cols;
    head->Rows = rows;
    out.Add(std::move(head));
    table_test::AddTable(out, desc);
}

class TableCommandTest : public table_test::TableTest {
protected:
    // Runs the command; checks the grid, then undo and redo by the streams.
    void RunChecked(int code, const TCommandParams& p) {
        const std::string before = Stream();
        ASSERT_TRUE(Run(code, p)) << CommandClassName(code);
        EXPECT_EQ(GridFaults(), std::vector<std::string>{});
        const std::string after = Stream();
        const std::string grid = Grid();
        // Undo must give back the page byte for byte, and redo must give back both the stream and
        // the grid.
        List().Undo();
        EXPECT_EQ(Stream(), before) << CommandClassName(code);
        EXPECT_EQ(GridFaults(), std::vector<std::string>{});
        List().Redo();
        EXPECT_EQ(Stream(), after) << CommandClassName(code);
        EXPECT_EQ(Grid(), grid);
    }
    // The command is refused: no command, the page as it was.
    void ExpectRefused(int code, const TCommandParams& p, const char* why) {
        const std::string before = Stream();
        const int count = List().Count();
        EXPECT_FALSE(Run(code, p)) << why;
        EXPECT_EQ(List().Count(), count) << why;
        EXPECT_EQ(Stream(), before) << why;
    }
};

// ---------------- rows and columns ----------------

struct TShapeCase {
    const char* name;
    std::vector<std::string> table;
    // The caret's cell is given by column, then row.
    int col, row;  // the caret's cell
    int code;
    int value, value2;
    // Rows are separated by "/" and cells by "|". "-" marks a place covered by a span: "a@2,1" is
    // a cell two columns wide and one row high.
    std::string grid;  // after the command
};

TEST_F(TableCommandTest, AddingAndDeletingRowsAndColumns) {
    const TShapeCase cases[] = {
        {"row above", {"a|b", "c|d"}, 1, 1, cmTableAddRow, 1, 2, "a|b/|/c|d"},
        {"row below", {"a|b", "c|d"}, 0, 1, cmTableAddRow, 2, 3, "a|b/c|d/|"},
        {"row above the first", {"a|b"}, 0, 0, cmTableAddRow, 0, 2, "|/a|b"},
        {"column left", {"a|b", "c|d"}, 1, 0, cmTableAddCol, 1, 0, "a||b/c||d"},
        {"column right of a spanning cell", {"a@2,1", "c|d"}, 1, 1, cmTableAddCol, 2, 1, "a|-|/c|d|"},
        {"row delete", {"a|b", "c|d", "e|f"}, 1, 1, cmTableDelRow, 0, 0, "a|b/e|f"},
        {"last row delete", {"a|b", "c|d"}, 0, 1, cmTableDelRow, 0, 0, "a|b"},
        {"column delete", {"a|b|c", "d|e|f"}, 1, 0, cmTableDelCol, 0, 0, "a|c/d|f"},
    };
    for (const TShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenTable(c.table);
        CaretInCell(c.col, c.row);
        RunChecked(c.code, Value(c.value, c.value2));
        EXPECT_EQ(Grid(), c.grid);
    }
}

TEST_F(TableCommandTest, NewRowsAndColumnsLookLikeTheirNeighbours) {
    OpenTable({"a|b", "c|d"});
    for (int c = 0; c < 2; ++c) {
        // Row 0 gets an alignment and a background so a new row has something to copy.
        Table()->CellAt(c, 0)->SetAlign(4);
        Table()->CellAt(c, 0)->SetBgColor(0xFF0000);
    }
    CaretInCell(0, 0);
    // Value(0, 2) at row 0 inserts the new row above it, so the old row 0 becomes row 1 and the
    // new row is row 0.
    RunChecked(cmTableAddRow, Value(0, 2));
    for (int c = 0; c < 2; ++c) {
        const TGlyph* cell = Table()->CellAt(c, 0);
        EXPECT_EQ(cell->Align(), 4);
        EXPECT_EQ(cell->BgColor(), 0xFF0000);
        EXPECT_EQ(CellText(c, 0), "");
    }
    // The old row 1, now row 2, keeps its own default background.
    EXPECT_EQ(Table()->CellAt(0, 2)->BgColor(), -1);
    // The caret went into the new row.
    EXPECT_EQ(C().Current->EnclosingCell(), Table()->CellAt(0, 0));
}

TEST_F(TableCommandTest, CommandsRefuseWhatTheirTableDoesNotAllow) {
    OpenTable({"a@1,2|b|c@2,1", "d|e"});
    // Grid: a spans rows 0-1, c columns 2-3; d and e stand in columns 1 and 2.
    CaretInCell(1, 0);
    ExpectRefused(cmTableDelRow, {}, "a row holding the top of a spanning cell");
    ExpectRefused(cmTableAddRow, Value(1, 3), "a row between the rows a spans");
    ExpectRefused(cmTableAddRow, Value(3, 3), "a row past the table's end");
    // Column 2, row 0 is c, the first column of c's span.
    CaretInCell(2, 0);
    ExpectRefused(cmTableDelCol, {}, "a column a span crosses");
    ExpectRefused(cmTableAddCol, Value(3, 1), "a column inside c's span");
    ExpectRefused(cmUniteCell, Value(0), "nothing right of the last column");
    ExpectRefused(cmUnuniteCell, Value(1), "a cell of one row has no rows to split");
    ExpectRefused(cmTableAddRow, Value(0, 7), "no such side");
    // Offset 0 lies in no table, so every table command must refuse.
    Caret(0);  // outside every table
    for (int code : {cmTableAddRow, cmTableAddCol, cmTableDelRow, cmTableDelCol, cmUniteCell, cmUnuniteCell,
                     cmTableSort, cmTableMove, cmTablePaste})
        ExpectRefused(code, Value(0), CommandClassName(code));
    // A one-cell table leaves no row or column that could be deleted.
    OpenTable({"a"});
    CaretInCell(0, 0);
    ExpectRefused(cmTableDelRow, {}, "the only row");
    ExpectRefused(cmTableDelCol, {}, "the only column");
}

// ---------------- merging and splitting ----------------

TEST_F(TableCommandTest, MergingWithTheRightNeighbourAndUndoingGivesBothCellsBack) {
    OpenTable({"ab|cd", "e|f"});
    // Gives the right cell its own attributes, so undo can be seen to bring them back.
    Table()->CellAt(0, 0)->SetSpecifiedWidth(40);
    Table()->CellAt(1, 0)->SetSpecifiedWidth(60);
    Table()->CellAt(1, 0)->SetBgColor(0x00FF00);
    Table()->CellAt(1, 0)->SetAlign(2);
    CaretInCell(0, 0);
    RunChecked(cmUniteCell, Value(0));
    EXPECT_EQ(Table()->CellAt(0, 0)->ColSpan(), 2);
    EXPECT_EQ(Table()->CellAt(1, 0), nullptr);
    // Both contents, the first before the second.
    EXPECT_EQ(CellText(0, 0), "ab\ncd");
    // The merged cell's specified width is 40 + 60 + 2 = 102.
    EXPECT_EQ(Table()->CellAt(0, 0)->SpecifiedWidth(), 40 + 60 + 2);
    List().Undo();
    EXPECT_EQ(Grid(), "ab|cd/e|f");
    EXPECT_EQ(Table()->CellAt(1, 0)->BgColor(), 0x00FF00);
    EXPECT_EQ(Table()->CellAt(1, 0)->Align(), 2);
    EXPECT_EQ(Table()->CellAt(1, 0)->SpecifiedWidth(), 60);
}

TEST_F(TableCommandTest, MergingDownAndSplittingAgain) {
    OpenTable({"a|b", "c|d", "e|f"});
    CaretInCell(1, 0);
    // Value(1) merges b with d below it. The merged cell holds both texts, and d's place becomes
    // "-".
    RunChecked(cmUniteCell, Value(1));
    EXPECT_EQ(Grid(), "a|b\nd/c|-/e|f");
    // Splitting rows again gives an empty new cell in row 1. d's text stays in the upper cell.
    RunChecked(cmUnuniteCell, Value(1));
    EXPECT_EQ(Table()->CellAt(1, 0)->RowSpan(), 1);
    EXPECT_EQ(CellText(1, 1), "");
    // The caret went into the new cell.
    EXPECT_EQ(C().Current->EnclosingCell(), Table()->CellAt(1, 1));
}

TEST_F(TableCommandTest, SplittingOffTheLastColumnOfASpan) {
    OpenTable({"abc@3,1", "d|e|f"});
    Table()->CellAt(0, 0)->SetSpecifiedWidth(90);
    CaretInCell(0, 0);
    // Value(0) splits off the last column of the three-wide span. The span becomes two wide, and
    // the width drops from 90 to 60.
    RunChecked(cmUnuniteCell, Value(0));
    EXPECT_EQ(Table()->CellAt(0, 0)->ColSpan(), 2);
    EXPECT_EQ(Grid(), "abc|-|/d|e|f");
    EXPECT_EQ(Table()->CellAt(0, 0)->SpecifiedWidth(), 60);
}

// ---------------- settings ----------------

TEST_F(TableCommandTest, CellSettingsChangeOnlyWhatTheMaskNames) {
    OpenTable({"a|b"});
    CaretInCell(1, 0);
    TCommandParams p;
    auto settings = std::make_shared<TCbrdCell>();
    settings->Align = 4;
    settings->BgColor = 0x0000FF;
    settings->VAlign = 3;
    // Only align, background and extra attributes are named in the mask, so VAlign 3 must not be
    // applied.
    settings->Others = "CLASS=x";
    p.Settings = settings;
    p.Value = cmaskAlign | cmaskBgColor | cmaskExtra;
    RunChecked(cmChangeCell, p);
    const TGlyph* cell = Table()->CellAt(1, 0);
    EXPECT_EQ(cell->Align(), 4);
    EXPECT_EQ(cell->BgColor(), 0x0000FF);
    EXPECT_EQ(cell->ExtraAttributes(), "CLASS=x");
    EXPECT_EQ(cell->VAlign(), 4);  // not in the mask
    // The other cell is left unchanged.
    EXPECT_EQ(Table()->CellAt(0, 0)->BgColor(), -1);
    p.Value = 0;
    ExpectRefused(cmChangeCell, p, "an empty mask");
}

TEST_F(TableCommandTest, TableSettingsChangeTheTableAtTheCaret) {
    OpenTable({"a|<T>"});
    // The nested table is the first child of the first child of cell (1,0).
    TGlyph* nested = Table()->CellAt(1, 0)->FirstChild()->FirstChild();
    CaretInCell(0, 0, nested);
    TCommandParams p;
    auto settings = std::make_shared<TCbrdTable>();
    settings->Border = 3;
    settings->CellPadding = 5;
    settings->Width = -50;
    p.Settings = settings;
    RunChecked(cmChangeTable, p);
    // The nested table is looked up again from the table after RunChecked.
    nested = Table()->CellAt(1, 0)->FirstChild()->FirstChild();
    EXPECT_EQ(nested->Border(), 3);
    EXPECT_EQ(nested->CellPadding(), 5);
    EXPECT_EQ(nested->SpecifiedWidth(), -50);
    // The outer table keeps its border.
    EXPECT_EQ(Table()->Border(), 1);
}

// ---------------- sorting and moving ----------------

TEST_F(TableCommandTest, SortingRowsOfABlockByATableColumn) {
    OpenTable({"x|b|1", "y|a|2", "z|c|3"});
    // The block covers columns 1 to 2 and rows 0 to 2, so column 0 keeps x, y, z while the pairs
    // b/1, a/2 and c/3 are sorted by their letters.
    SelectCells(1, 0, 2, 2);
    TCommandParams p = Value(2);
    p.Codes = {1, 0};  // the table's second column, ascending
    RunChecked(cmTableSort, p);
    EXPECT_EQ(Grid(), "x|a|2/y|b|1/z|c|3");
    // The block is selected again.
    ASSERT_TRUE(C().IsCellSelection());
    // TCellBlock holds the first column and row, then one past the last; {1, 0, 3, 3} is the block
    // picked with SelectCells(1, 0, 2, 2).
    EXPECT_EQ(C().SelCells, (view::TCellBlock{1, 0, 3, 3}));
}

TEST_F(TableCommandTest, SortingAllCellsDescendingIgnoresCase) {
    OpenTable({"b|A", "c|a"});
    CaretInCell(0, 0);  // no block: the whole table
    // Value2 of 1 sorts descending. Case is ignored, so A and a compare equal and may come in
    // either order.
    RunChecked(cmTableSort, Value(0, 1));
    const std::string grid = Grid();
    EXPECT_EQ(grid.substr(0, 4), "c|b/");
    EXPECT_TRUE(grid == "c|b/A|a" || grid == "c|b/a|A") << grid;
}

TEST_F(TableCommandTest, SortRefusesBlocksWithSpansAndMissingKeys) {
    OpenTable({"a@2,1", "b|c"});
    CaretInCell(0, 1);
    // With no block, the whole table is sorted, and it holds a span.
    ExpectRefused(cmTableSort, Value(0), "the whole table holds a span");
    OpenTable({"a|b", "c|d"});
    CaretInCell(0, 0);
    ExpectRefused(cmTableSort, Value(2), "no key");
    TCommandParams p = Value(3);
    // Codes names column 5 of a two-column table.
    p.Codes = {5, 0};
    ExpectRefused(cmTableSort, p, "a key outside the table");
}

TEST_F(TableCommandTest, MovingACellAndABlock) {
    OpenTable({"a|b|c", "d|e|f"});
    CaretInCell(0, 0);
    // Value(1) moves the cell to the right, so it changes places with b.
    RunChecked(cmTableMove, Value(1));
    EXPECT_EQ(Grid(), "b|a|c/d|e|f");
    // The block holds a, c and e, f. Moving it left puts b and d after it.
    SelectCells(1, 0, 2, 1);
    RunChecked(cmTableMove, Value(0));
    EXPECT_EQ(Grid(), "a|c|b/e|f|d");
    ASSERT_TRUE(C().IsCellSelection());
    EXPECT_EQ(C().SelCells, (view::TCellBlock{0, 0, 2, 2}));
    CaretInCell(0, 0);
    ExpectRefused(cmTableMove, Value(0), "nothing left of the first column");
    ExpectRefused(cmTableMove, Value(2), "nothing above the first row");
}

// ---------------- pasting a block ----------------

TEST_F(TableCommandTest, PastingABlockOnEachSide) {
    struct TCase {
        int side;
        std::string grid;
    };
    // Sides 0 to 3 put the block left of, right of, above and below the table. Places not covered
    // by either the table or the block are filled with empty cells.
    const TCase cases[] = {
        {0, "p|q|a|b|c/r|s|d|e|f/t|u|||"},
        {1, "a|b|c|p|q/d|e|f|r|s/|||t|u"},
        {2, "p|q|/r|s|/t|u|/a|b|c/d|e|f"},
        {3, "a|b|c/d|e|f/p|q|/r|s|/t|u|"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.side);
        OpenTable({"a|b|c", "d|e|f"});
        const std::string before = Stream();
        TCbrdList block;
        // The block is two columns wide and three rows high.
        BlockRecords(2, 3, {"p|q", "r|s", "t|u"}, block);
        CaretInCell(1, 1);
        TCommandParams p = Value(c.side);
        p.Records = &block;
        RunChecked(cmTablePaste, p);
        EXPECT_EQ(Grid(), c.grid);
        List().Undo();
        EXPECT_EQ(Stream(), before);
        EXPECT_EQ(Grid(), "a|b|c/d|e|f");
    }
}

TEST_F(TableCommandTest, PastingTheBlockOnTheClipboard) {
    OpenTable({"a|b"});
    CaretInCell(0, 0);
    ExpectRefused(cmTablePaste, Value(1), "no block on the clipboard");
    TCbrdList block;
    BlockRecords(1, 2, {"p", "q"}, block);
    // With no Records given, the block is taken from the clipboard's cell format.
    clipboard.SetData({{kCbrdCellsFormat, block.SaveToBytes()}});
    RunChecked(cmTablePaste, Value(1));
    // Side 1 adds the one-column block on the right. The table grows a row for the block's second
    // cell.
    EXPECT_EQ(Grid(), "a|b|p/||q");
    EXPECT_EQ(List().UndoCaption(), "  [ｾﾙ貼り付け]");
}

TEST_F(TableCommandTest, APastedBlockMustMatchItsHeaderAndKeepsItsSpansInside) {
    OpenTable({"a|b", "c|d"});
    CaretInCell(0, 0);
    TCbrdList missing;
    // The header names four places, but the table record holds three cells.
    BlockRecords(2, 2, {"p|q", "r"}, missing);  // three cells for four places
    TCommandParams p = Value(3);
    p.Records = &missing;
    ExpectRefused(cmTablePaste, p, "too few cells");
    TCbrdList extra;
    BlockRecords(1, 1, {"p|q"}, extra);
    p.Records = &extra;
    ExpectRefused(cmTablePaste, p, "too many cells");
    TCbrdList empty;
    BlockRecords(0, 0, {}, empty);
    p.Records = &empty;
    ExpectRefused(cmTablePaste, p, "an empty block");
    // A span reaching past the block is cut back to it.
    TCbrdList wide;
    // A span of nine columns is cut back to the block's width of two, and Value(3) puts the block
    // below the table.
    BlockRecords(2, 1, {"p@9,1"}, wide);
    p.Records = &wide;
    RunChecked(cmTablePaste, p);
    EXPECT_EQ(Grid(), "a|b/c|d/p|-");
    EXPECT_EQ(Table()->CellAt(0, 2)->ColSpan(), 2);
}

// ---------------- inserting a table ----------------

TEST_F(TableCommandTest, InsertingATableOfColumnsAndRows) {
    Open("plain.page");
    const std::string before = Stream();
    // Offset 38 of plain.page is where the new table goes; it shows up as the first child of row
    // 3.
    Caret(38);
    // Value is the number of columns and Value2 the number of rows.
    TCommandParams p = Value(3, 2);
    ASSERT_TRUE(Run(cmInputTable, p));
    TGlyph* table = control->Body->RowAt(3)->ChildAt(0);
    ASSERT_TRUE(table->IsTable());
    EXPECT_EQ(table->ColCount(), 3);
    EXPECT_EQ(table->RowCount(), 2);
    EXPECT_EQ(GridFaults(), std::vector<std::string>{});
    List().Undo();
    EXPECT_EQ(Stream(), before);
    // Zero columns, zero rows and 1001 columns are all refused.
    for (const auto& size : {std::pair{0, 2}, std::pair{2, 0}, std::pair{1001, 1}})
        EXPECT_FALSE(Run(cmInputTable, Value(size.first, size.second)));
}

}  // namespace
