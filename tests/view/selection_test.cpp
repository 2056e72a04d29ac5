// The caret, the selection, positions and the clipboard of the control.
#include <map>

#include "platform/services.h"
#include "view_fixture.h"

namespace view_test {
namespace {

// The fixture's services hold only a memory clipboard, which SetUp installs and TearDown replaces
// with the saved set, so Copy and ReadClipboard here touch nothing outside the test.
class SelectionTest : public ViewTest {
protected:
    platform::TMemoryClipboard clipboard;
    platform::TServices saved;
    void SetUp() override { saved = platform::InstallServices({nullptr, &clipboard}); }
    void TearDown() override { platform::InstallServices(saved); }
    // The page has two rows: row 0 is the first text closed by a paragraph mark, and row 1 is the
    // second text closed by the end mark.
    void LoadText(const std::string& first, const std::string& second) {
        TPageBuilder page;
        page.Head().Text(first).Paragraph().Text(second).End();
        Load(page);
    }
};

TEST_F(SelectionTest, OrderComparesRowThenChildNotAPackedNumber) {
    // A row longer than 65536 glyphs: packing (row, child) into one number
    // would put its tail after the next row's start.
    TPageBuilder page;
    // 70000 is 65536 + 4464, so packing (row, child) into one number would read child 70000 of row
    // 0 as row 1, child 4464, which lies past the selection's end at row 1, child 10.
    page.Head().Text(std::string(70000, 'x')).Paragraph().Text("abcdefghijklmnop").End();
    // The first pass works on the tree just read from the stream and the second on it after
    // layout, so the comparison must not depend on layout.
    for (bool laidOut : {false, true}) {
        control->LoadFromStream(page.Stream());
        if (laidOut) control->SetViewWidth(416);
        // When reversed, the selection is dragged from the later glyph back to the earlier one;
        // SelFirst and SelLast still come out in document order.
        for (bool reversed : {false, true}) {
            TGlyph* from = &At(0, 5);
            TGlyph* to = &At(1, 10);
            if (reversed) std::swap(from, to);
            ASSERT_TRUE(control->Select(from, false));
            ASSERT_TRUE(control->Select(to, true));
            EXPECT_EQ(control->SelFirst, &At(0, 5));
            EXPECT_EQ(control->SelLast, &At(1, 10));
            struct TCase {
                int row, child;
                bool selected;
            };
            // Row 1, child 10 is SelLast yet counts as unselected, so the selection runs from
            // SelFirst up to, not including, SelLast.
            const TCase cases[] = {{0, 4, false}, {0, 5, true}, {0, 66000, true}, {0, 70000, true},
                                   {1, 0, true},  {1, 9, true}, {1, 10, false}, {1, 11, false}};
            for (const auto& c : cases)
                EXPECT_EQ(control->IsSelected(At(c.row, c.child)), c.selected)
                    << c.row << "," << c.child << (laidOut ? " laid out" : "") << (reversed ? " reversed" : "");
        }
    }
}

TEST_F(SelectionTest, OffsetsAndPathsFindTheirGlyphsAgain) {
    TPageBuilder page;
    // The empty text leaves row 1 holding only its paragraph mark, so a row made of a return alone
    // must also map to an offset and a path.
    page.Head().Text("ab").Break().Text("").Paragraph().Text("cde").End();
    Load(page);
    // Every glyph, returns included, takes one offset, counted in document order across the rows.
    int expected = 0;
    for (int r = 0; r < control->Body->ChildCount(); ++r)
        for (int i = 0; i < Row(r).ChildCount(); ++i, ++expected) {
            TGlyph* g = &At(r, i);
            EXPECT_EQ(control->DocumentOffset(g), expected);
            EXPECT_EQ(control->GlyphAtOffset(expected), g);
            EXPECT_EQ(control->GlyphAtPath(control->PathOf(g)), g);
        }
    // Past the end: the final return.
    EXPECT_EQ(control->GlyphAtOffset(expected + 50), Row(2).LastChild());
    // The page has only three rows, so a path naming row 7 finds no glyph.
    EXPECT_EQ(control->GlyphAtPath({7, 0}), nullptr);
}

TEST_F(SelectionTest, SelectionRecordsAndStyles) {
    TPageBuilder page;
    // The glyphs are a at 0, b and c at 1 and 2 (style 0x03, size 5), d at 3 (style 0x01, size 2),
    // and the end mark at 4.
    page.Head().Text("a").Text("bc", 0x03, 5).Text("d", 0x01, 2).End();
    Load(page);
    commands::TCbrdList caretOnly;
    // With a caret and no selection, the records hold the single glyph at the caret.
    control->SetCurrent(&At(0, 1));
    control->SelectionToRecords(caretOnly);
    EXPECT_EQ(caretOnly.PlainText(), "b");

    control->Select(&At(0, 1), false);
    control->Select(&At(0, 4), true);
    commands::TCbrdList list;
    control->SelectionToRecords(list);
    EXPECT_EQ(list.PlainText(), "bcd");
    // Only style bits that every selected glyph has survive: 0x03 and 0x01 share 0x01, and the
    // differing sizes give -1.
    const document::TCharStyle style = control->GetSelectionCharStyle();
    EXPECT_EQ(style.Style, 0x01);  // bold everywhere, italic not
    EXPECT_EQ(style.Size, -1);     // sizes differ
    EXPECT_EQ(style.Color, -1);
}

TEST_F(SelectionTest, CopiedTextEndsLinesWithLineFeeds) {
    LoadText("ab", "cd");
    control->Select(&At(0, 1), false);
    control->Select(&At(1, 1), true);
    control->Copy();
    // The selection covers b, row 0's paragraph mark and c; on the clipboard the mark is a bare
    // line feed, while the records below spell it CR LF.
    EXPECT_EQ(clipboard.GetText(), "b\nc");
    ASSERT_TRUE(clipboard.HasFormat(commands::kCbrdFormat));
    // The private format pastes back the same records.
    commands::TCbrdList back;
    ASSERT_TRUE(control->ReadClipboard(back));
    EXPECT_EQ(back.PlainText(), "b\r\nc");
    EXPECT_EQ(static_cast<commands::TCbrdReturn*>(back.Items(1))->BreakKind, 1);
}

TEST_F(SelectionTest, PlainTextFromOtherProgramsBreaksLinesAtEveryLineEnd) {
    struct TCase {
        const char* text;
        const char* records;  // the plain text of the records read
        int breaks;
    };
    const TCase cases[] = {
        {"a\nb", "a\r\nb", 1},      // Linux programs
        {"a\r\nb", "a\r\nb", 1},   // Windows programs: one break, not two
        {"a\rb", "a\r\nb", 1},
        {"a\n\nb\n", "a\r\n\r\nb\r\n", 3},
        {"a\tb", "ab", 0},           // other control codes are dropped
    };
    for (const auto& c : cases) {
        clipboard.SetData({{"", c.text}});
        commands::TCbrdList list;
        ASSERT_TRUE(control->ReadClipboard(list)) << c.text;
        EXPECT_EQ(list.PlainText(), c.records) << c.text;
        int breaks = 0;
        // A record of kind 1 is counted as a line break.
        for (int32_t i = 0; i < list.Count(); ++i) breaks += list.Items(i)->GetKind() == 1 ? 1 : 0;
        EXPECT_EQ(breaks, c.breaks) << c.text;
    }
    clipboard.Clear();
    commands::TCbrdList none;
    EXPECT_FALSE(control->ReadClipboard(none));
}

TEST_F(SelectionTest, FindSelectsTheMatchAndBeepsWhenThereIsNone) {
    // Row 0 holds a b c, a space at 3, then A B C at 4 to 6, and its mark at 7.
    LoadText("abc ABC", "xyz");
    control->SetCurrent(&At(0, 0));
    // The match b..c is selected up to glyph 3, one past its end, and the caret is left there, so
    // the next search starts after it.
    ASSERT_TRUE(control->Find("bc", true, false));
    EXPECT_EQ(control->SelFirst, &At(0, 1));
    EXPECT_EQ(control->SelLast, &At(0, 3));
    EXPECT_EQ(control->Current, &At(0, 3));
    // Loose: case folded; the search goes on from the caret.
    ASSERT_TRUE(control->Find("bc", true, true));
    EXPECT_EQ(control->SelFirst, &At(0, 5));
    // Across the paragraph end.
    control->SetCurrent(&At(0, 0));
    // A strict search skips the lowercase c at 2 and finds C at 6.
    ASSERT_TRUE(control->Find("C", true, false));
    EXPECT_EQ(control->SelFirst, &At(0, 6));
    // Backward from the end of the page; the caret goes to the match's start.
    control->SetCurrent(Row(1).LastChild());
    // Searching backward, the strict "abc" matches at the start of row 0 and not at "ABC".
    ASSERT_TRUE(control->Find("abc", false, false));
    EXPECT_EQ(control->Current, &At(0, 0));
    EXPECT_EQ(host.beeps, 0);
    EXPECT_FALSE(control->Find("zz", true, false));
    EXPECT_EQ(host.beeps, 1);
    EXPECT_FALSE(control->HasSelection());
}

TEST_F(SelectionTest, CaretHeightFollowsTheTextBeforeIt) {
    struct TCase {
        int sizeCode;
        int fontHeight;
    };
    const TCase cases[] = {
        {0, 16},   // the base size 3
        {1, 10},
        {7, 48},
        {8, 13},   // base - 1
        {14, 19},  // base + 1
        {19, 48},  // base + 6, held at 7
        {200, 48}, // out of range: clamped, never read past the table
        {-5, 16},
    };
    for (const auto& c : cases) {
        TPageBuilder page;
        page.Head().Text("a", 0, c.sizeCode).Text("b").End();
        Load(page);
        // The caret stands on "b", yet its font height comes from the size of "a" before it.
        control->SetCurrent(&At(0, 1));
        EXPECT_EQ(control->Caret.FontHeight, c.fontHeight) << c.sizeCode;
        EXPECT_GE(control->Caret.Height, 10);
        EXPECT_EQ(host.caret.left, At(0, 1).AbsoluteLeft());
    }
    // A heading without sizes: the heading's height.
    TPageBuilder heading;
    // End(2) closes the row as paragraph type 2, with no size codes on its text.
    heading.Head().Text("ab").End(2);
    Load(heading);
    control->SetCurrent(&At(0, 1));
    EXPECT_EQ(control->Caret.FontHeight, 33);
}

TEST_F(SelectionTest, CaretColourStandsOutFromTheBackground) {
    struct TCase {
        int32_t background, caret;
    };
    const TCase cases[] = {
        {0xFFFFFF, 0xFFFFFF}, {0x000000, 0xFFFFFF}, {0x808080, 0xC0C0C0}, {0x30A0F0, 0xFFC0FF}};
    // Each case pairs a background colour with the caret colour that DrawColor is expected to give
    // for it.
    for (const auto& c : cases) {
        control->Caret.Color = c.background;
        EXPECT_EQ(control->Caret.DrawColor(), c.caret) << std::hex << c.background;
    }
}

TEST_F(SelectionTest, SelectAllAndParagraphValues) {
    TPageBuilder page;
    // Row 0 is type 12 and row 1 type 13, both at list level 1 and alignment 4.
    page.Head().Text("a").Paragraph(12, 1, 4).Text("b").End(13, 1, 4);
    Load(page);
    control->SelectAll();
    EXPECT_EQ(control->SelFirst, &At(0, 0));
    EXPECT_EQ(control->Current, Row(1).LastChild());
    // Types that differ across the selection give 0, while the level and alignment that all rows
    // share are kept.
    const view::TParagraphState mixed = control->GetSelectionParagraph();
    EXPECT_EQ(mixed.Type, 0);
    EXPECT_EQ(mixed.ListLevel, 1);
    EXPECT_EQ(mixed.Align, 4);
    // With only a caret in row 1, that row's own type is reported.
    control->Select(&At(1, 0), false);
    const view::TParagraphState one = control->GetSelectionParagraph();
    EXPECT_EQ(one.Type, 13);
}

}  // namespace
}  // namespace view_test
