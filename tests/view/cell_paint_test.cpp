// Painting tables: borders raised around the table and sunken around
// cells with content, dotted outlines where there is no border or no
// content, backgrounds, the selected cell inverted.
#include <gtest/gtest.h>

#include "document/table.h"
#include "view_fixture.h"

namespace {

using namespace view_test;
using document::TCell;
using document::TTable;

class CellPaintTest : public ViewTest {
protected:
    // One table of two cells: "a" and an empty one.
    TTable& LoadTable(int border) {
        TPageBuilder b;
        b.Head();
        auto table = std::make_unique<commands::TCbrdTable>(&b.List());
        table->Border = border;
        table->BgColor = 0x00FF00;
        b.List().Add(std::move(table));
        for (int i = 0; i < 2; ++i) {
            auto cell = std::make_unique<commands::TCbrdCell>(&b.List());
            cell->NewRow = i == 0 ? 1 : 0;
            cell->BgColor = i == 0 ? 0x0000FF : -1;
            b.List().Add(std::move(cell));
            if (i == 0) b.Text("a");
            b.End(document::kParagraphCellDefault);
        }
        b.End();
        Load(b);
        return dynamic_cast<TTable&>(At(0, 0));
    }
    std::string Paint() {
        platform::TFixedCanvas canvas;
        control->Paint(canvas, {0, 0, 640, 480});
        return canvas.Dump();
    }
    static bool Has(const std::string& dump, const std::string& call) { return dump.find(call) != std::string::npos; }
    static std::string Rect(const platform::TRect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
};

TEST_F(CellPaintTest, BordersBackgroundsAndOutlines) {
    struct TCase {
        int border;
        bool tableBevel, filledCellBevel, dotted;
    };
    for (const TCase& c : {TCase{2, true, true, true}, TCase{0, false, false, true}}) {
        TTable& t = LoadTable(c.border);
        const std::string dump = Paint();
        const platform::TRect box = t.AbsoluteRect();
        EXPECT_TRUE(Has(dump, "FillRect " + Rect(box) + " #00FF00")) << dump;
        EXPECT_TRUE(Has(dump, "FillRect " + Rect(t.Cell(0, 0)->BoxRect()) + " #FF0000")) << dump;
        // The table's top edge light grey (raised).
        const std::string tableTop = "Line " + std::to_string(box.left) + "," + std::to_string(box.top) + "-" +
                                     std::to_string(box.right - 1) + "," + std::to_string(box.top) + " #C0C0C0";
        EXPECT_EQ(Has(dump, tableTop), c.tableBevel) << c.border << "\n" << dump;
        // The cell with content: dark grey top edge (sunken).
        const platform::TRect cell = t.Cell(0, 0)->BoxRect();
        const std::string cellTop = "Line " + std::to_string(cell.left) + "," + std::to_string(cell.top) + "-" +
                                    std::to_string(cell.right - 1) + "," + std::to_string(cell.top) + " #808080";
        EXPECT_EQ(Has(dump, cellTop), c.filledCellBevel) << c.border << "\n" << dump;
        // The empty cell is outlined with dots even in a bordered table.
        EXPECT_EQ(Has(dump, "dotted"), c.dotted) << dump;
    }
}

TEST_F(CellPaintTest, PreviewDrawsNoOutlines) {
    LoadTable(0);
    control->SetPreview(true);
    EXPECT_FALSE(Has(Paint(), "dotted"));
}

TEST_F(CellPaintTest, SelectedCellsAreInverted) {
    TTable& t = LoadTable(1);
    control->Select(t.Cell(0, 0)->RowAt(0)->FirstChild(), false);
    control->Select(t.Cell(1, 0)->RowAt(0)->FirstChild(), true);
    const std::string dump = Paint();
    EXPECT_TRUE(Has(dump, "InvertRect " + Rect(t.Cell(0, 0)->BoxRect()))) << dump;
    EXPECT_TRUE(Has(dump, "InvertRect " + Rect(t.Cell(1, 0)->BoxRect()))) << dump;
}

}  // namespace
