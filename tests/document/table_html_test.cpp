// Tables as HTML and as records: attributes, spans, nesting, the base
// font repeated in cells, and nested tables through records and back.
#include <gtest/gtest.h>

#include "document/glyph_records.h"
#include "document/table.h"
#include "glyph_fixture.h"
#include "grid_check.h"
#include "records/cbrd_list.h"

namespace {

using namespace glyph_test;

// Fixture that builds tables straight into the glyph tree. The helpers return references into the
// tree, so each one stays valid only while its owning row keeps the glyph.
class TableHtmlTest : public GlyphTest {
protected:
    // BaseFontSize 0 keeps BASEFONT out of every expected string. Only the base-font test sets a
    // size.
    void SetUp() override { control.Settings.BaseFontSize = 0; }
    // The table is moved into the row at index at. The returned reference points at the glyph the
    // row now owns.
    TTable& Insert(TRow& row, int at, int cols, int rows) {
        auto t = std::make_unique<TTable>(control, cols, rows);
        TTable& ref = *t;
        row.Insert(at, std::move(t));
        return ref;
    }
    void Fill(TCell& cell, const std::string& text) {
        TRow& row = *cell.RowAt(0);
        // Each character goes in at ChildCount() - 1, which is just before the row's final return.
        // A character added after that return is refused with "can't insert!". The cast to uint8_t
        // stops bytes above 127 from being sign-extended into negative codes.
        for (char ch : text) row.Insert(row.ChildCount() - 1, std::make_unique<TChar>(control, static_cast<uint8_t>(ch)));
    }
    // x, then a 2 x 2 table whose first row is one spanning cell and
    // whose bottom-left cell holds "a" and a nested table.
    TTable& Sample() {
        Type("x");
        // Index 1 puts the table after "x" and before the row's return. The expected HTML shows
        // that Cell takes the column first, then the row: Cell(0, 1) is the bottom-left cell.
        TTable& t = Insert(Row(0), 1, 2, 2);
        // The expected HTML shows the first row turned into a single cell written as COLSPAN=2.
        t.MergeCells(0, 0, false, false);
        Fill(*t.Cell(0, 0), "s");
        Fill(*t.Cell(0, 1), "a");
        // The nested table goes in at 1 in the cell's only row, so it comes after "a".
        TTable& inner = Insert(*t.Cell(0, 1)->RowAt(0), 1, 1, 1);
        Fill(*inner.Cell(0, 0), "in");
        // A negative specified width is a percentage: -50 is written as WIDTH="50%".
        t.Cell(1, 1)->SetSpecifiedWidth(-50);
        t.Cell(1, 1)->SetVAlign(3);
        t.Cell(1, 1)->SetAlign(4);
        t.Cell(1, 1)->SetNoWrap(true);
        // 0x0000FF comes out as BGCOLOR="#FF0000". The low byte of the value is written first.
        t.Cell(1, 1)->SetBgColor(0x0000FF);
        return t;
    }
    std::string Html() const {
        std::string out;
        body->WriteHtml(out);
        return out;
    }
};

// Only the outer table's attributes change. The nested table keeps BORDER=1, and the surrounding
// spaces of the extra attributes do not double up in the tag.
TEST_F(TableHtmlTest, TableAttributesAndCells) {
    TTable& t = Sample();
    t.SetSpecifiedWidth(-80);
    t.SetBorder(0);
    t.SetAlign(4);
    // 0x123456 is written as #563412, the same byte order as the cell colour.
    t.SetBgColor(0x123456);
    t.SetExtraAttributes(" summary=\"s\" ");
    EXPECT_EQ(Html(),
              "<P>x<TABLE WIDTH=\"80%\" BORDER=0 CELLPADDING=2 CELLSPACING=2 ALIGN=\"center\" BGCOLOR=\"#563412\" summary=\"s\">"
              "<TR><TD COLSPAN=2>s</TD></TR>"
              "<TR><TD>a<TABLE BORDER=1 CELLPADDING=2 CELLSPACING=2><TR><TD>in</TD></TR></TABLE></TD>"
              "<TD ALIGN=\"center\" VALIGN=\"top\" WIDTH=\"50%\" BGCOLOR=\"#FF0000\" NOWRAP></TD></TR>"
              "</TABLE></P>");
}

// With TagLayout, each TR and TD starts its own CRLF-ended line, indented three spaces per table
// level. The nested table's rows sit at nine spaces, and a cell's content starts after the CRLF
// that follows its TD tag.
TEST_F(TableHtmlTest, SourceLayoutIndentsRowsAndCells) {
    Sample();
    control.Flags.TagLayout = true;
    EXPECT_EQ(Html(),
              "<P>x<TABLE BORDER=1 CELLPADDING=2 CELLSPACING=2>\r\n"
              "   <TR>\r\n"
              "   <TD COLSPAN=2>\r\ns</TD>\r\n"
              "   </TR>\r\n"
              "   <TR>\r\n"
              "   <TD>\r\na<TABLE BORDER=1 CELLPADDING=2 CELLSPACING=2>\r\n"
              "         <TR>\r\n"
              "         <TD>\r\nin</TD>\r\n"
              "         </TR>\r\n"
              "      </TABLE></TD>\r\n"
              "   <TD ALIGN=\"center\" VALIGN=\"top\" WIDTH=\"50%\" BGCOLOR=\"#FF0000\" NOWRAP>\r\n</TD>\r\n"
              "   </TR>\r\n"
              "</TABLE></P>");
    // i-mode pages have no source layout.
    control.Settings.TargetMode = 2;
    // TargetMode 2 turns the layout off even though TagLayout is still set.
    EXPECT_EQ(Html().find("\r\n"), std::string::npos);
}

// BASEFONT is repeated at the start of cells whose text is at the base size, including the cell of
// the nested table.
TEST_F(TableHtmlTest, BaseFontRepeatsWhereTextKeepsTheBaseSize) {
    Sample();
    control.Settings.BaseFontSize = 2;
    const std::string html = Html();
    EXPECT_NE(html.find("<TD COLSPAN=2><BASEFONT SIZE=2>s</TD>"), std::string::npos) << html;
    EXPECT_NE(html.find("<TD><BASEFONT SIZE=2>in</TD>"), std::string::npos) << html;
    // An empty cell decides nothing: no BASEFONT.
    EXPECT_NE(html.find("NOWRAP></TD>"), std::string::npos) << html;
    // A cell with a STYLE leaves the base font alone.
    body = TColumn::CreateBody(control);
    // The sample is rebuilt on a fresh body, so the only difference from the first half is the
    // STYLE attribute.
    TTable& t = Sample();
    t.Cell(0, 0)->SetExtraAttributes("style=\"x\"");
    EXPECT_NE(Html().find("<TD COLSPAN=2 style=\"x\">s</TD>"), std::string::npos);
}

// Round trip: body to records, records to a new body, and back to records. Checks cover tree
// soundness, the grid, serialization, HTML and referenced items.
TEST_F(TableHtmlTest, NestedTablesThroughRecordsAndBack) {
    TTable& t = Sample();
    // Item 5 must survive the round trip; CollectItems reports it at the end.
    t.Cell(1, 1)->SetBackgroundItem(5);
    commands::TCbrdList list;
    ColumnToRecords(*body, list);
    // table, the cells with their content; the nested table inside its cell.
    ASSERT_GT(list.Count(), 8);
    // Record 0 is the "x" character. Kind 7 is the table and kind 8 its first cell, which starts a
    // new row (NewRow 1).
    EXPECT_EQ(list.Items(1)->GetKind(), 7);
    EXPECT_EQ(list.Items(2)->GetKind(), 8);
    EXPECT_EQ(static_cast<commands::TCbrdCell*>(list.Items(2))->NewRow, 1);

    auto copy = TColumn::CreateBody(control);
    list.Rewind();
    AppendRecords(*copy, list);
    const auto faults = CheckTree(*copy);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    // Child 1 of the first row is the rebuilt table, after "x".
    auto* table = dynamic_cast<TTable*>(copy->RowAt(0)->ChildAt(1));
    ASSERT_NE(table, nullptr);
    const auto gridFaults = grid_check::CheckGrid(*table);
    EXPECT_TRUE(gridFaults.empty()) << ::testing::PrintToString(gridFaults);
    EXPECT_EQ(table->ColCount(), 2);
    EXPECT_EQ(table->RowCount(), 2);
    // No cell is found at column 1 of row 0, since the spanning cell covers it.
    EXPECT_EQ(table->Cell(1, 0), nullptr);
    commands::TCbrdList again;
    ColumnToRecords(*copy, again);
    // Records made from the copy must equal the originals both compared directly and as saved
    // streams.
    EXPECT_TRUE(again.SameAs(list));
    EXPECT_EQ(again.SaveToStream(), list.SaveToStream());
    std::string a, b;
    body->WriteHtml(a);
    copy->WriteHtml(b);
    EXPECT_EQ(a, b);
    std::vector<int32_t> items;
    copy->CollectItems(items);
    // The background item of the bottom-right cell is the only item the copy refers to.
    EXPECT_EQ(items, std::vector<int32_t>{5});
}

// With TargetMode 1, CheckMobile reports the table through the report object. The first message
// names the TABLE tag.
TEST_F(TableHtmlTest, TablesAreReportedInIModePages) {
    struct TReport : TMobileReport {
        std::vector<std::string> messages;
        // Keeps every message in order, so the test can read the first one.
        void Report(const TGlyph&, const std::string& m) override { messages.push_back(m); }
    } report;
    Sample();
    control.Settings.TargetMode = 1;
    body->CheckMobile(report);
    ASSERT_FALSE(report.messages.empty());
    EXPECT_EQ(report.messages[0], "<TABLE>は使えません");
}

}  // namespace
