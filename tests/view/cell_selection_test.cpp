// Moving the caret between cells and selecting blocks of cells with the
// mouse and the keys, in a table with a cell spanning two rows.
#include <gtest/gtest.h>

#include "document/table.h"
#include "view_fixture.h"

namespace {

using namespace view_test;
using document::TCell;
using document::TTable;

// Fixture with one table whose second cell spans two rows, so grid position 1,1 has no cell of its
// own; every test starts from this page.
class CellSelectionTest : public ViewTest {
protected:
    // "x", then a 3 x 2 table: a, b (two rows high), c / d, f.
    void SetUp() override {
        TPageBuilder b;
        b.Head().Text("x");
        auto table = std::make_unique<commands::TCbrdTable>(&b.List());
        table->Border = 1;
        b.List().Add(std::move(table));
        // Cells in reading order, where newRow starts a grid row: row 0 gets a, b and c, and row 1
        // gets d then f, with f placed in column 2 because b already covers column 1.
        const struct {
            bool newRow;
            int rowSpan;
            const char* text;
        } cells[] = {{true, 1, "a"}, {false, 2, "b"}, {false, 1, "c"}, {true, 1, "d"}, {false, 1, "f"}};
        for (const auto& c : cells) {
            auto r = std::make_unique<commands::TCbrdCell>(&b.List());
            r->NewRow = c.newRow ? 1 : 0;
            r->RowSpan = c.rowSpan;
            b.List().Add(std::move(r));
            b.Text(c.text).End(document::kParagraphCellDefault);
        }
        b.End();
        Load(b);
        // The table is the second child of body row 0, after the glyph "x".
        table_ = dynamic_cast<TTable*>(&At(0, 1));
        ASSERT_NE(table_, nullptr);
        // The tests below rely on this hole under the tall cell; Cell returns null there.
        ASSERT_EQ(table_->Cell(1, 1), nullptr);
    }
    // The caret target the tests use: the first glyph of a cell's first line.
    TGlyph* FirstLeaf(int col, int row) { return table_->Cell(col, row)->RowAt(0)->FirstChild(); }
    const TGlyph* CaretCell() const { return control->Current->EnclosingCell(); }
    // A point 3 pixels in from the top-left corner of the cell's box, so it falls inside that
    // cell.
    document::TPoint Inside(int col, int row) const {
        const platform::TRect box = table_->Cell(col, row)->BoxRect();
        return {box.left + 3, box.top + 3};
    }
    TTable* table_ = nullptr;
};

TEST_F(CellSelectionTest, AltArrowsMoveIntoTheCellBeside) {
    struct TCase {
        int fromCol, fromRow;
        view::TKey key;
        int toCol, toRow;  // -1: the caret stays
    };
    const TCase cases[] = {
        {0, 0, view::TKey::Right, 1, 0},
        {1, 0, view::TKey::Right, 2, 0},
        {2, 0, view::TKey::Right, -1, -1},  // no cell right of the last column
        {0, 1, view::TKey::Right, 1, 0},    // the position is covered by the tall cell
        {1, 0, view::TKey::Down, -1, -1},   // below its span lies outside the table
        {2, 0, view::TKey::Down, 2, 1},
        {2, 1, view::TKey::Left, 1, 0},
        {0, 1, view::TKey::Up, 0, 0},
    };
    for (const TCase& c : cases) {
        control->SetCurrent(FirstLeaf(c.fromCol, c.fromRow));
        control->KeyDown(c.key, view::kmAlt);
        // When the move is refused, the caret must stay in its starting cell; either way it ends
        // on that cell's first glyph.
        const TCell* expected = c.toCol < 0 ? table_->Cell(c.fromCol, c.fromRow) : table_->Cell(c.toCol, c.toRow);
        EXPECT_EQ(CaretCell(), expected) << c.fromCol << "," << c.fromRow << " key " << static_cast<int>(c.key);
        EXPECT_EQ(control->Current, expected->RowAt(0)->FirstChild());
    }
}

TEST_F(CellSelectionTest, SelectingAcrossCellsTakesTheBlockWithSpans) {
    // The anchor is in d (0,1) and the selection is extended to b (1,0). The block grows to hold
    // all of b's two-row span, giving columns 0 and 1 and rows 0 and 1. Its right and bottom
    // bounds are exclusive, so it reads 0,0,2,2.
    control->Select(FirstLeaf(0, 1), false);
    ASSERT_TRUE(control->Select(FirstLeaf(1, 0), true));
    EXPECT_TRUE(control->IsCellSelection());
    EXPECT_EQ(control->SelCells, (view::TCellBlock{0, 0, 2, 2}));
    EXPECT_TRUE(control->IsSelected(*table_->Cell(0, 0)));
    EXPECT_FALSE(control->IsSelected(*table_->Cell(2, 0)));
    EXPECT_FALSE(control->CellBlockIsPlain()) << "the block holds a cell two rows high";
    // Back into the anchor's cell: an ordinary selection again.
    ASSERT_TRUE(control->Select(FirstLeaf(0, 1)->NextLeaf(), true));
    EXPECT_FALSE(control->IsCellSelection());
    // A glyph outside the table cannot extend a cell selection.
    EXPECT_FALSE(control->Select(&At(0, 0), true));
}

TEST_F(CellSelectionTest, DraggingTheMouseSelectsABlock) {
    control->MouseDown(Inside(0, 0), 0);
    // With the delay set to zero, the first move counts as a drag right away, without waiting on
    // the clock.
    control->MouseDelay = 0;
    control->MouseMove(Inside(2, 1), 0);
    EXPECT_TRUE(control->IsCellSelection());
    // From a at 0,0 to f at 2,1, the block takes all three columns and both rows.
    EXPECT_EQ(control->SelCells, (view::TCellBlock{0, 0, 3, 2}));
    control->MouseUp(Inside(2, 1), 0);
    EXPECT_TRUE(control->IsCellSelection());
    EXPECT_EQ(CaretCell(), table_->Cell(2, 1));
}

TEST_F(CellSelectionTest, ShiftAltExtendsTheBlockByKeys) {
    control->SetCurrent(FirstLeaf(0, 0));
    control->Select(control->Current, false);
    // From a down to d: a block one column wide and two rows high.
    control->KeyDown(view::TKey::Down, view::kmAlt | view::kmShift);
    EXPECT_TRUE(control->IsCellSelection());
    EXPECT_EQ(control->SelCells, (view::TCellBlock{0, 0, 1, 2}));
    // Widening to column 1 takes in b, whose span already matches the block's two rows.
    control->KeyDown(view::TKey::Right, view::kmAlt | view::kmShift);
    EXPECT_EQ(control->SelCells, (view::TCellBlock{0, 0, 2, 2}));
}

TEST_F(CellSelectionTest, BlockMovesAreOfferedOnlyWhereSpansAllow) {
    // The block is c and f, column 2 over both rows.
    control->Select(FirstLeaf(2, 0), false);
    control->Select(FirstLeaf(2, 1), true);
    ASSERT_TRUE(control->IsCellSelection());
    EXPECT_TRUE(control->CellBlockCanMove(0)) << "the column beside is the tall cell, as high as the block";
    EXPECT_FALSE(control->CellBlockCanMove(1));
    // The block a to c covers only row 0, so it holds just the top of b's span.
    control->Select(FirstLeaf(2, 0), false);
    control->Select(FirstLeaf(0, 0), true);
    EXPECT_FALSE(control->CellBlockCanMove(3)) << "the tall cell would be cut";
}

}  // namespace
