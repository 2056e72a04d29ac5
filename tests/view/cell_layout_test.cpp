// Tables in the editor control: pages with nested tables load and save
// back byte for byte, columns share the room by the cells' widths, cells
// are placed in their grid without overlapping, and points find their cell.
#include <gtest/gtest.h>

#include "commands/command_layer.h"
#include "document/table.h"
#include "view_fixture.h"

namespace {

using namespace view_test;
using document::TCell;
using document::TTable;

// Table and cell records added to a page under construction.
void TableRecord(TPageBuilder& b, int width = 0, int border = 1) {
    auto r = std::make_unique<commands::TCbrdTable>(&b.List());
    r->Width = width;
    r->Border = border;
    b.List().Add(std::move(r));
}

void CellRecord(TPageBuilder& b, bool newRow, int colSpan = 1, int rowSpan = 1, int width = 0) {
    auto r = std::make_unique<commands::TCbrdCell>(&b.List());
    r->NewRow = newRow ? 1 : 0;
    r->ColSpan = colSpan;
    r->RowSpan = rowSpan;
    r->Width = width;
    b.List().Add(std::move(r));
}

// The content of a cell: text, then the cell's final return.
void CellText(TPageBuilder& b, const std::string& text) { b.Text(text).End(document::kParagraphCellDefault); }

class CellLayoutTest : public ViewTest {
protected:
    TTable& TableAt(int row, int child) {
        auto* t = dynamic_cast<TTable*>(&At(row, child));
        EXPECT_NE(t, nullptr);
        return *t;
    }
    // Boxes of one grid row of origins must follow each other left to right.
    static void ExpectCellsApart(const TTable& t) {
        for (int r = 0; r < t.RowCount(); ++r) {
            int right = -1;
            for (int c = 0; c < t.ColCount(); ++c) {
                const TCell* cell = t.Cell(c, r);
                if (cell == nullptr) continue;
                const platform::TRect box = cell->BoxRect();
                EXPECT_GT(box.left, right) << "cell " << c << "," << r;
                right = box.right;
                EXPECT_LE(box.right, t.AbsoluteRect().right);
                EXPECT_GE(cell->BoxWidth, cell->MinWidth() - 2 * cell->InsetX()) << "cell " << c << "," << r;
            }
        }
    }
};

// "x", a 2 x 2 table (top row one spanning cell; the bottom-left cell holds
// "a" and a nested one-cell table), then "y".
void NestedPage(TPageBuilder& b) {
    b.Head().Text("x");
    TableRecord(b);
    CellRecord(b, true, 2);
    CellText(b, "span");
    CellRecord(b, true);
    b.Text("a");
    TableRecord(b, 0, 0);
    CellRecord(b, true);
    CellText(b, "inner");
    b.End(document::kParagraphCellDefault);
    CellRecord(b, false);
    CellText(b, "bbbb");
    b.Text("y").End();
}

TEST_F(CellLayoutTest, NestedTablesLoadAndSaveByteForByte) {
    TPageBuilder page;
    NestedPage(page);
    Load(page);
    EXPECT_EQ(control->SaveToStream(), page.Stream());
    TTable& t = TableAt(0, 1);
    EXPECT_EQ(t.ColCount(), 2);
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.CellAt(1, 0), nullptr);
    auto* inner = dynamic_cast<TTable*>(t.Cell(0, 1)->RowAt(0)->ChildAt(1));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->Border(), 0);
    EXPECT_EQ(Text().substr(0, 1), "x");
    // The text after the table stays in the body's row.
    EXPECT_EQ(At(0, 2).CharCode(), 'y');
}

TEST_F(CellLayoutTest, CellsArePlacedInTheirGrid) {
    TPageBuilder page;
    NestedPage(page);
    Load(page);
    TTable& t = TableAt(0, 1);
    ExpectCellsApart(t);
    const TCell* span = t.Cell(0, 0);
    // The spanning cell's box covers both columns and the spacing between.
    EXPECT_EQ(span->BoxWidth, t.ColumnWidth(0) + t.ColumnWidth(1) + t.CellSpacing());
    EXPECT_EQ(t.Cell(1, 1)->AbsoluteLeft(), t.AbsoluteLeft() + t.ColumnLeft(1));
    EXPECT_EQ(t.Cell(0, 1)->RowOffset, t.RowTop(1));
    EXPECT_EQ(t.Width(), t.ColumnLeft(1) + t.ColumnWidth(1) + t.CellSpacing() + t.Border());
    // The nested table sits inside its cell's box.
    auto* inner = dynamic_cast<TTable*>(t.Cell(0, 1)->RowAt(0)->ChildAt(1));
    ASSERT_NE(inner, nullptr);
    EXPECT_GT(inner->Width(), 0);
    EXPECT_LE(inner->AbsoluteRect().right, t.Cell(0, 1)->BoxRect().right);
    // Laying out again changes nothing.
    const int width = t.Width(), height = t.Height();
    control->Body->RelayoutAll();
    EXPECT_EQ(t.Width(), width);
    EXPECT_EQ(t.Height(), height);
}

TEST_F(CellLayoutTest, ColumnsShareTheRoomByTheirCells) {
    struct TCase {
        const char* name;
        int tableWidth;
        int firstCellWidth;
    };
    for (const TCase& c : {TCase{"auto: each column its natural width", 0, 0},
                           TCase{"full width: the room is shared", -100, 0},
                           TCase{"a pixel column keeps its width", -100, 150}}) {
        TPageBuilder b;
        b.Head();
        TableRecord(b, c.tableWidth);
        CellRecord(b, true, 1, 1, c.firstCellWidth);
        CellText(b, "a");
        CellRecord(b, false);
        CellText(b, "bbbbbbbb");
        b.End();
        Load(b, 600);
        TTable& t = TableAt(0, 0);
        const TCell& first = *t.Cell(0, 0);
        const TCell& second = *t.Cell(1, 0);
        const int padding2 = 2 * t.CellPadding();
        const int room = control->Body->AvailableWidth() - 2 * control->Body->InsetX();
        if (c.tableWidth == 0) {
            EXPECT_EQ(t.ColumnWidth(0), first.MaxWidth() + padding2) << c.name;
            EXPECT_EQ(t.ColumnWidth(1), second.MaxWidth() + padding2) << c.name;
        } else {
            EXPECT_NEAR(t.Width(), room, 2) << c.name;
        }
        if (c.firstCellWidth > 0) {
            EXPECT_EQ(t.ColumnWidth(0), c.firstCellWidth + padding2) << c.name;
        }
        if (c.tableWidth < 0 && c.firstCellWidth == 0) {
            EXPECT_GT(t.ColumnWidth(1), t.ColumnWidth(0)) << c.name << ": the wider text takes more";
        }
        ExpectCellsApart(t);
    }
}

TEST_F(CellLayoutTest, PointsFindTheirCell) {
    TPageBuilder page;
    NestedPage(page);
    Load(page);
    TTable& t = TableAt(0, 1);
    for (const TCell* cell : {t.Cell(0, 0), t.Cell(0, 1), t.Cell(1, 1)}) {
        const platform::TRect box = cell->BoxRect();
        const document::TPoint p{(box.left + box.right) / 2, box.top + 3};
        TGlyph* hit = control->HitTest(p, true, true, false);
        ASSERT_NE(hit, nullptr);
        const TGlyph* found = hit->EnclosingCell();
        // A hit in the nested table's cell still lies in the outer cell.
        while (found != nullptr && found->Parent() != &t) found = found->Parent()->EnclosingCell();
        EXPECT_EQ(found, cell);
        EXPECT_TRUE(cell->ContainsPoint(p));
    }
}

}  // namespace

namespace {

// The real commands for one test; the layer before comes back afterwards.
class TRealCommands {
public:
    TRealCommands() : previous_(view::CommandLayer()) { commands::InstallCommands(); }
    ~TRealCommands() { view::InstallCommandLayer(previous_); }

private:
    view::TCommandLayer previous_;
};

TEST_F(CellLayoutTest, TypingInACellWidensItsColumnAndTheTable) {
    TRealCommands real;
    control = std::make_unique<THtmlControl>(metrics, &host);
    TPageBuilder page;
    NestedPage(page);
    Load(page);
    TTable& t = TableAt(0, 1);
    const int width = t.Width(), column = t.ColumnWidth(1), bodyWidth = control->Body->Width();
    TCell& cell = *t.Cell(1, 1);
    control->SetCurrent(cell.RowAt(0)->ChildAt(4));  // after "bbbb"
    for (int i = 0; i < 12; ++i) control->CharInput('z');
    EXPECT_EQ(cell.RowAt(0)->ChildCount(), 17);
    EXPECT_EQ(t.ColumnWidth(1), column + 12 * (cell.RowAt(0)->ChildAt(0)->Width()));
    EXPECT_EQ(t.Width(), width + t.ColumnWidth(1) - column);
    EXPECT_GE(control->Body->Width(), bodyWidth + t.Width() - width);
    ExpectCellsApart(t);
    // A new line in the spanning cell makes the first grid row taller.
    const int height = t.RowHeight(0), tableHeight = t.Height();
    control->SetCurrent(t.Cell(0, 0)->RowAt(0)->ChildAt(2));
    control->KeyDown(view::TKey::Return, 0);
    EXPECT_EQ(t.Cell(0, 0)->ChildCount(), 2);
    EXPECT_GT(t.RowHeight(0), height);
    EXPECT_EQ(t.Height() - tableHeight, t.RowHeight(0) - height);
    EXPECT_EQ(t.Cell(0, 1)->RowOffset, t.RowTop(1));
}

}  // namespace

namespace {

TEST_F(CellLayoutTest, AFullWidthTableFollowsTheWindow) {
    TPageBuilder b;
    b.Head().Text("x");
    TableRecord(b, -100);
    for (bool first : {true, false}) {
        CellRecord(b, first);
        CellText(b, "ab");
    }
    b.End();
    control->LoadFromStream(b.Stream());
    for (int width : {600, 300, 800, 800, 400}) {
        control->SetViewWidth(width);
        const int room = control->Body->AvailableWidth() - 2 * control->Body->InsetX();
        EXPECT_EQ(TableAt(0, 1).Width(), room) << "window " << width;
    }
}

}  // namespace
