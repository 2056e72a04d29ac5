// Where lines may break, how line ends read inside PRE, and their dialogs.
#include "document/objects.h"
#include "glyph_fixture.h"
#include "records/cbrd_list.h"

namespace glyph_test {
namespace {

// Checks the line-break rules of glyphs, how a row's stored break kind reads inside PRE, and which
// line-end dialogs open. Rows are built through the fixture's Type and Insert, then read through
// CanBreakBefore, BreakKind and the fixture's edited list. Here a break is allowed before or after
// a rule, after a space or a double-byte character, but not after a single-byte letter or a mark.
// Once TargetMode is 1, a break is allowed anywhere.
TEST_F(GlyphTest, LinesBreakAfterSpacesAndDoubleByteCharacters) {
    // a b ␣ c あ い, then a mark, d, a rule, e
    Type("ab c\x82\xa0\x82\xa2");
    Row(0).Insert(6, std::make_unique<TMark>(control));
    Type("d");
    Row(0).Insert(8, std::make_unique<THorzLine>(control));
    Type("e");
    struct TCase {
        int index;
        bool breaks;
        const char* why;
    };
    const TCase cases[] = {
        {0, false, "first of the row"},
        {1, false, "after a single-byte letter"},
        {3, true, "after a space"},
        {5, true, "after a double-byte character"},
        {7, false, "after a mark"},
        {8, true, "a rule"},
        {9, true, "after a rule"},
        {10, false, "the final return after text"},
    };
    for (const auto& c : cases) EXPECT_EQ(Row(0).ChildAt(c.index)->CanBreakBefore(), c.breaks) << c.why;
    control.Settings.TargetMode = 1;  // the phone grid breaks anywhere
    EXPECT_TRUE(Row(0).ChildAt(1)->CanBreakBefore());
}

// Characters 1 and 2 form a NOBR run, and character 3 starts a ruby text.
TEST_F(GlyphTest, NobrAndRubyKeepTheirRunsTogether) {
    Type("\x82\xa0\x82\xa2\x82\xa4\x82\xa6");
    CharAt(0, 1).SetNoWrap(true);
    CharAt(0, 2).SetNoWrap(true);
    CharAt(0, 3).SetRuby("x");
    EXPECT_TRUE(CharAt(0, 1).CanBreakBefore());   // enters NOBR
    EXPECT_FALSE(CharAt(0, 2).CanBreakBefore());  // inside NOBR
    EXPECT_TRUE(CharAt(0, 3).CanBreakBefore());   // a new ruby text
    // A fifth character given the same ruby joins that text, so no break comes before it.
    Type("\x82\xa8");
    CharAt(0, 4).SetRuby("x");
    EXPECT_FALSE(CharAt(0, 4).CanBreakBefore());  // same ruby text
}

// PRE reads the clearing break as a plain one, while the clipboard record still carries the kind
// stored on the row.
TEST_F(GlyphTest, ClearingBreaksReadAsPlainBreaksInsidePre) {
    Type("ab");
    body->SplitRow(0, 1, bkClearAll);
    EXPECT_EQ(Row(0).BreakKind(), bkClearAll);
    Row(0).SetParagraphType(kParagraphPre);
    EXPECT_EQ(Row(0).BreakKind(), bkBreak);
    commands::TCbrdList list;
    Row(0).FinalReturn()->ToClipboard(list);
    EXPECT_EQ(static_cast<commands::TCbrdReturn&>(*list.Items(0)).BreakKind, bkClearAll);  // stored kind saved
}

TEST_F(GlyphTest, LineEndDialogsOpenWhereTheyApply) {
    Type("ab");
    body->SplitRow(0, 1, bkBreak);
    TReturn& br = *Row(0).FinalReturn();
    TReturn& end = *Row(1).FinalReturn();
    // Each EditProperties call that opens a dialog is recorded in control.edited; both of these
    // open one.
    br.EditProperties();
    end.EditProperties();
    EXPECT_EQ(control.edited.size(), 2u);
    Row(0).SetParagraphType(kParagraphPre);  // no line-break dialog inside PRE
    br.EditProperties();
    Row(0).SetParagraphType(kParagraphCellDefault);  // no extension dialog without a tag
    end.EditProperties();
    // Neither of the later calls opens a dialog, so the count stays at two.
    EXPECT_EQ(control.edited.size(), 2u);
}

TEST(ParagraphExtensionCaption, NamesTheParagraphTag) {
    // Type 0 has no tag, types 2 to 7 are H1 to H6, and both 12 and 19 name LI.
    const std::pair<int, const char*> cases[] = {
        {0, "<>の拡張"}, {1, "<P>の拡張"}, {2, "<H1>の拡張"}, {7, "<H6>の拡張"}, {8, "<PRE>の拡張"},
        {9, "<BLOCKQUOTE>の拡張"}, {10, "<DT>の拡張"}, {11, "<DD>の拡張"}, {12, "<LI>の拡張"}, {19, "<LI>の拡張"},
    };
    for (const auto& [type, caption] : cases) EXPECT_EQ(document::ParagraphExtensionCaption(type), caption) << type;
}

TEST_F(GlyphTest, WideTextIsUtf16) {
    Type("a\x82\xa0\x83\x5c");
    // CharTextWide converts the stored code-page bytes to UTF-16, one unit per character here.
    EXPECT_EQ(CharAt(0, 0).CharTextWide(), u"a");
    EXPECT_EQ(CharAt(0, 1).CharTextWide(), u"あ");
    EXPECT_EQ(CharAt(0, 2).CharTextWide(), u"ソ");
}

TEST_F(GlyphTest, SourceIndentFollowsTheTagLayoutSetting) {
    EXPECT_EQ(body->SourceIndentText(2), "");
    control.Flags.TagLayout = true;
    // With TagLayout on, depth 2 indents by six spaces, three per level; TargetMode 2 turns the
    // indent off again.
    EXPECT_EQ(body->SourceIndentText(2), "      ");
    control.Settings.TargetMode = 2;
    EXPECT_EQ(body->SourceIndentText(2), "");
}

}  // namespace
}  // namespace glyph_test
