// Layout with fixed metrics: single-byte characters 8 pixels wide, double
// 16, a line of text 17 high (ascent 14, descent 2, underline 1), a return
// mark 16 x 16, the body inset 10 across and 15 down. Dumps give each line's
// top within its row, the x range of its inline children and its content.
#include <cmath>
#include <functional>

#include "view/layout.h"
#include "view_fixture.h"

namespace view_test {
namespace {

// Image item 5 exists (no picture: the given size counts).
class TImageItems : public document::TItemResolver {
public:
    bool ItemExists(int32_t id) const override { return id == 5; }
};

struct TLayoutCase {
    const char* name;
    std::function<void(TPageBuilder&)> build;
    int width;  // of the window; 16 less is available
    const char* expected;
};

class LayoutTest : public ViewTest {
protected:
    TImageItems items;
    void SetUp() override { control->SetItems(&items); }
    void Check(std::initializer_list<TLayoutCase> cases) {
        for (const auto& c : cases) {
            TPageBuilder page;
            page.Head();
            c.build(page);
            Load(page, c.width);
            EXPECT_EQ(LayoutDump(*control), c.expected) << c.name;
        }
    }
};

TEST_F(LayoutTest, LinesBreakOnlyWhereAllowed) {
    Check({
        {"single-byte text without spaces never breaks",
         [](TPageBuilder& p) { p.Text("aaaaaaaaaaaaaaa").End(); }, 96,
         "body 156x47\n"
         "row 0 top 15 height 17\n"
         "  0: 0-136 aaaaaaaaaaaaaaa<end>\n"},
        {"a space is a break point; the return mark keeps 16 pixels free",
         [](TPageBuilder& p) { p.Text("aaaa bbbb").Break().Text("ccc").End(); }, 96,
         "body 68x81\n"
         "row 0 top 15 height 34\n"
         "  0: 0-40 aaaa \n"
         "  17: 0-48 bbbb<br>\n"
         "row 1 top 49 height 17\n"
         "  0: 0-40 ccc<end>\n"},
        {"Japanese text breaks after any double-byte character",
         [](TPageBuilder& p) { p.Text("あいうえおかきく").End(); }, 96,
         "body 68x98\n"
         "row 0 top 15 height 68\n"
         "  0: 0-32 あい\n"
         "  17: 0-32 うえ\n"
         "  34: 0-32 おか\n"
         "  51: 0-48 きく<end>\n"},
        {"PRE never wraps",
         [](TPageBuilder& p) { p.Text("aa bb cc dd ee").End(8); }, 96,
         "body 148x47\n"
         "row 0 top 15 height 17\n"
         "  0: 0-128 aa bb cc dd ee<end>\n"},
    });
}

TEST_F(LayoutTest, RulesStandOnLinesOfTheirOwn) {
    Check({
        {"a rule between text takes the whole width",
         [](TPageBuilder& p) { p.Text("ab").Rule().Text("cd").End(); }, 216,
         "body 52x82\n"
         "row 0 top 15 height 52\n"
         "  0: 0-16 ab\n"
         "  17: 0-180 [hr 0,17 180x18]\n"
         "  35: 0-32 cd<end>\n"},
        {"half width at the left, the line break placed after it (and the body holding it there)",
         [](TPageBuilder& p) { p.Text("ab").Rule(1, -50, 0).Break().Text("cd").End(); }, 216,
         "body 126x98\n"
         "row 0 top 15 height 51\n"
         "  0: 0-16 ab\n"
         "  17: 0-90 [hr 0,17 90x18]\n"
         "  35: 90-106 <br>\n"
         "row 1 top 66 height 17\n"
         "  0: 0-32 cd<end>\n"},
        {"a fixed width at the right; a paragraph end stays on the rule's line",
         [](TPageBuilder& p) { p.Rule(2, 100, 0).End(); }, 216,
         "body 200x48\n"
         "row 0 top 15 height 18\n"
         "  0: 80-180 [hr 80,0 100x18]<end>\n"},
    });
}

TEST_F(LayoutTest, FloatsAndClearBreaks) {
    Check({
        {"text beside a left image until a line lies below it",
         [](TPageBuilder& p) { p.Image(5, 1, 30, 40).Text("aaa bbb ccc ddd eee").End(); }, 116,
         "body 92x98\n"
         "row 0 top 15 height 68\n"
         "  0: 30-62 [img 0,0 30x40]aaa \n"
         "  17: 30-62 bbb \n"
         "  34: 30-62 ccc \n"
         "  51: 0-72 ddd eee<end>\n"},
        {"BR CLEAR=left moves the next row below the image",
         [](TPageBuilder& p) { p.Image(5, 1, 30, 40).Text("aa").Break(3).Text("bb").End(); }, 216,
         "body 82x87\n"
         "row 0 top 15 height 17\n"
         "  0: 30-62 [img 0,0 30x40]aa<br left>\n"
         "row 1 top 55 height 17\n"
         "  0: 0-32 bb<end>\n"},
        {"a plain BR leaves the next row beside it",
         [](TPageBuilder& p) { p.Image(5, 1, 30, 40).Text("aa").Break(2).Text("bb").End(); }, 216,
         "body 82x70\n"
         "row 0 top 15 height 17\n"
         "  0: 30-62 [img 0,0 30x40]aa<br>\n"
         "row 1 top 32 height 17\n"
         "  0: 30-62 bb<end>\n"},
        {"CLEAR=right does not clear a left image",
         [](TPageBuilder& p) { p.Image(5, 1, 30, 40).Text("aa").Break(4).Text("bb").End(); }, 216,
         "body 82x70\n"
         "row 0 top 15 height 17\n"
         "  0: 30-62 [img 0,0 30x40]aa<br right>\n"
         "row 1 top 32 height 17\n"
         "  0: 30-62 bb<end>\n"},
        {"a right image at the right margin",
         [](TPageBuilder& p) { p.Text("aa").Break().Image(5, 2, 30, 40).Text("bb").Break(5).Text("c").End(); }, 216,
         "body 200x104\n"
         "row 0 top 15 height 17\n"
         "  0: 0-32 aa<br>\n"
         "row 1 top 32 height 17\n"
         "  0: 0-32 [img 150,0 30x40]bb<br all>\n"
         "row 2 top 72 height 17\n"
         "  0: 0-24 c<end>\n"},
        {"text after an inline object then a float: the float starts a new line",
         [](TPageBuilder& p) { p.Text("ab").Image(5, 1, 30, 20).Text("cd").End(); }, 216,
         "body 82x67\n"
         "row 0 top 15 height 34\n"
         "  0: 0-16 ab\n"
         "  17: 30-62 [img 0,17 30x20]cd<end>\n"},
    });
}

TEST_F(LayoutTest, ParagraphsIndentsAlignment) {
    Check({
        {"no gap between items of one list; a gap before the first",
         [](TPageBuilder& p) {
             p.Text("p").Paragraph(1).Text("a").Paragraph(12).Text("b").Paragraph(12).Text("c").End(15);
         },
         216,
         "body 84x130\n"
         "row 0 top 15 height 17\n"
         "  0: 0-24 p<p>\n"
         "row 1 top 48 height 17\n"
         "  0: 40-64 a<p>\n"
         "row 2 top 65 height 17\n"
         "  0: 40-64 b<p>\n"
         "row 3 top 98 height 17\n"
         "  0: 40-64 c<end>\n"},
        {"nested items of different lists get no gap",
         [](TPageBuilder& p) { p.Text("a").Paragraph(12, 1).Text("b").End(15, 2); }, 216,
         "body 164x64\n"
         "row 0 top 15 height 17\n"
         "  0: 80-104 a<p>\n"
         "row 1 top 32 height 17\n"
         "  0: 120-144 b<end>\n"},
        {"BLOCKQUOTE is indented 40 pixels on both sides",
         [](TPageBuilder& p) { p.Text("aaaa bbbb cccc dddd").End(9); }, 216,
         "body 148x64\n"
         "row 0 top 15 height 34\n"
         "  0: 40-120 aaaa bbbb \n"
         "  17: 40-128 cccc dddd<end>\n"},
        {"centred and right-aligned paragraphs",
         [](TPageBuilder& p) { p.Text("ab").Paragraph(1, 0, 4).Text("cd").End(1, 0, 2); }, 216,
         "body 200x80\n"
         "row 0 top 15 height 17\n"
         "  0: 74-106 ab<p>\n"
         "row 1 top 48 height 17\n"
         "  0: 148-180 cd<end>\n"},
    });
}

TEST_F(LayoutTest, LinesSitOnACommonBase) {
    struct TCase {
        int align, height;
        int imageTop, textTop, rowHeight;
    };
    const TCase cases[] = {
        {5, 40, 0, 23, 40},  // bottom: the text's foot at the image's foot
        {4, 40, 0, 7, 40},   // middle
        {3, 40, 0, 0, 40},   // top
        {6, 40, 0, 11, 40},  // absmiddle
        {5, 10, 7, 0, 17},
        {4, 10, 8, 0, 18},  // the image reaches a pixel below the text
        {6, 10, 3, 0, 17},
    };
    for (const auto& c : cases) {
        TPageBuilder page;
        page.Head().Text("a").Image(5, c.align, 10, c.height).Text("b").End();
        Load(page, 216);
        EXPECT_EQ(At(0, 1).Top(), c.imageTop) << c.align << "/" << c.height;
        EXPECT_EQ(At(0, 0).Top(), c.textTop) << c.align << "/" << c.height;
        EXPECT_EQ(At(0, 2).Top(), c.textTop) << c.align << "/" << c.height;
        EXPECT_EQ(Row(0).Height(), c.rowHeight) << c.align << "/" << c.height;
    }
}

TEST_F(LayoutTest, SuperscriptAndSubscriptAroundLargeText) {
    TPageBuilder page;
    // "a", SUP "b", SUB "c", then a size-7 "D" 49 high.
    page.Head().Text("a").Text("b", 0x40).Text("c", 0x80).Text("D", 0, 7).End();
    Load(page, 216);
    const int tall = At(0, 3).Height();
    ASSERT_GT(tall, At(0, 0).Height());
    EXPECT_EQ(At(0, 3).Top(), 0);
    EXPECT_EQ(At(0, 0).Top(), tall - At(0, 0).Height());
    EXPECT_EQ(At(0, 1).Top(), 0);  // SUP: at the top of the line
    const int h = At(0, 2).Height();
    EXPECT_EQ(At(0, 2).Top(), tall + h / 2 - h);  // SUB: half below the base
}

TEST_F(LayoutTest, AnEditedRowRelaysOutAloneAndMovesTheRowsBelow) {
    TPageBuilder page;
    page.Head();
    for (int i = 0; i < 5; ++i) page.Text("row").Break();
    page.End();
    Load(page, 216);
    const int lastTop = Row(5).Top();
    // A mark that only a layout of row 4 would wipe out.
    At(4, 0).SetLeft(777);
    // Row 1 grows past the line's end.
    TRow& row = Row(1);
    for (int i = 0; i < 30; ++i) {
        auto c = std::make_unique<document::TChar>(*control, static_cast<uint16_t>(i % 5 == 0 ? ' ' : 'x'));
        row.Insert(row.ChildCount() - 1, std::move(c));
    }
    row.MeasureChars();
    row.Layout();
    control->RelayoutFrom(row.ChildAt(0));
    EXPECT_EQ(row.LineCount(), 2);
    EXPECT_EQ(Row(5).Top(), lastTop + 17);
    EXPECT_EQ(Row(2).Top(), Row(1).Top() + Row(1).Height());
    EXPECT_EQ(At(4, 0).Left(), 777);
    EXPECT_EQ(host.bodyHeight, control->Body->Height());
    // A full layout places everything the same way (and mends the mark).
    const int bodyHeight = control->Body->Height();
    control->Body->SetAvailableWidth(control->Body->AvailableWidth());
    control->Body->Layout();
    EXPECT_EQ(control->Body->Height(), bodyHeight);
    EXPECT_EQ(Row(5).Top(), lastTop + 17);
    EXPECT_EQ(At(4, 0).Left(), 0);
}

TEST_F(LayoutTest, TheBodyWidthFollowsItsWidestRow) {
    TPageBuilder page;
    page.Head().Text("short").Paragraph().Text(std::string(30, 'w')).Paragraph().Text("mid dle").End();
    Load(page, 416);
    EXPECT_EQ(control->Body->Width(), 30 * 8 + 16 + 20);
    // The widest row breaks into two lines; the body follows its longest line
    // without a layout of the whole body.
    TRow& wide = Row(1);
    wide.Insert(15, std::make_unique<document::TChar>(*control, ' '));
    control->RelayoutFrom(wide.ChildAt(0));
    EXPECT_EQ(wide.LineCount(), 1);
    for (int i = 0; i < 40; ++i) wide.Insert(16, std::make_unique<document::TChar>(*control, 'v'));
    control->RelayoutFrom(wide.ChildAt(0));
    ASSERT_EQ(wide.LineCount(), 2);
    const int expected = std::max(16 * 8, (40 + 15) * 8 + 16) + 20;
    EXPECT_EQ(control->Body->Width(), expected);
    EXPECT_EQ(host.bodyWidth, expected);
    // Deleting the long line again narrows the body to the next widest row.
    while (wide.ChildCount() > 1) wide.Delete(0);
    control->RelayoutFrom(wide.ChildAt(0));
    EXPECT_EQ(control->Body->Width(), 7 * 8 + 16 + 20);
    EXPECT_EQ(Row(2).Top(), Row(1).Top() + Row(1).Height() + 16);
}

TEST_F(LayoutTest, ATallBodyIsScrolledThroughACappedRange) {
    struct TCase {
        int controlTop, bodyHeight, clientHeight, expected;
    };
    const TCase cases[] = {
        {-32000, 40000, 500, -7500},  // scrolled to the end: the last 500 pixels in view
        {0, 40000, 500, 0},
        {-16000, 40000, 500, -3750},
        {-100, 32500, 500, 0},        // not taller than the cap: its own top
        {-10, 40000, 32500, 0},       // no scroll range: no division by zero
        {-10, 40000, 40000, 0},
        {-32000, 2000000000, 500, -1999967500},  // 64-bit products
    };
    for (const auto& c : cases)
        EXPECT_EQ(THtmlControl::ScaledBodyTop(c.controlTop, c.bodyHeight, c.clientHeight), c.expected)
            << c.controlTop << " " << c.bodyHeight << " " << c.clientHeight;

    TPageBuilder page;
    page.Head();
    for (int i = 0; i < 2400; ++i) page.Text("x").Break();
    page.End();
    host.client = {416, 500};
    Load(page, 416);
    ASSERT_GT(control->Body->Height(), 32500);
    EXPECT_EQ(host.bodyHeight, 32500);
    host.scrollTop = -32000;
    control->ScrollChanged();
    const int64_t expected =
        std::llround(-32000.0 * (control->Body->Height() - 32500) / (32500 - 500));
    EXPECT_EQ(control->Body->Top(), expected);
    // The last row is then in view at the bottom of the window.
    const TRow& last = Row(control->Body->ChildCount() - 1);
    EXPECT_LE(last.AbsoluteTop() + last.Height() - 32000, 500);
}

TEST_F(LayoutTest, MinimumAndMaximumWidthsOfRows) {
    TPageBuilder page;
    page.Head().Text("aa bbbbb c").Paragraph(1).Text("ab cd").End(9);
    Load(page, 416);
    // The longest unbreakable run "bbbbb " is 48 wide; the whole line with
    // its paragraph mark 96.
    EXPECT_EQ(view::RowMinWidth(Row(0)), 48);
    EXPECT_EQ(view::RowMaxWidth(Row(0)), 80 + 16);
    // BLOCKQUOTE adds its indents on both sides; "cd" and the end mark
    // cannot be parted.
    EXPECT_EQ(view::RowMinWidth(Row(1)), 32 + 80);
}

}  // namespace
}  // namespace view_test
