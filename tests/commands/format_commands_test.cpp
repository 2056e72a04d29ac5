// Character and paragraph formatting commands on a real control: what each
// does to the selection, that it leaves the rest alone, and that undo gives
// the page back byte for byte and redo the changed page.
#include <gtest/gtest.h>

#include <functional>

#include "commands/command_codes.h"
#include "commands/edit_fixture.h"
#include "commands/table_fixture.h"

namespace {

using namespace edit_test;
using namespace commands;

// Built on the table fixture so the same tests can open both plain pages and tables; RunUndoRedo
// is the shared history check for one command.
class FormatTest : public table_test::TableTest {
protected:
    // Runs the command, then checks undo and redo against the streams.
    void RunUndoRedo(int code, const TCommandParams& p) {
        // The stream is taken before the command so that undo can be compared with it byte for
        // byte.
        const std::string before = Stream();
        ASSERT_TRUE(Run(code, p)) << CommandClassName(code);
        const std::string after = Stream();
        // A command that reports success must change the stored page, or the undo and redo checks
        // below would pass without testing anything.
        EXPECT_NE(after, before) << CommandClassName(code);
        // The caption is two spaces and the command's name in brackets, which also shows that this
        // command is now on top of the history.
        EXPECT_EQ(List().UndoCaption(), "  [" + CommandName(code) + "]");
        List().Undo();
        EXPECT_EQ(Stream(), before) << CommandClassName(code);
        List().Redo();
        EXPECT_EQ(Stream(), after) << CommandClassName(code);
        // The tree must keep its shape after the full run, undo and redo.
        EXPECT_TRUE(TreeFaults().empty());
    }
};

// ---------------- character settings ----------------

struct TCharCase {
    const char* name;
    int code;
    std::function<TCommandParams()> params;
    // Applied to every glyph inside the selection after the command has run.
    std::function<bool(const TGlyph&)> changed;  // holds for the selected characters
};

// Packs up to three integers; any that are left out stay zero.
TCommandParams Values(int32_t v, int32_t v2 = 0, int32_t v3 = 0) {
    TCommandParams p;
    p.Value = v;
    p.Value2 = v2;
    p.Value3 = v3;
    return p;
}

TEST_F(FormatTest, EachCharacterCommandChangesTheSelectionOnlyAndUndoesExactly) {
    // The face goes through Sjis once, and both the parameters and the check use that same string.
    const std::string face = Sjis("ＭＳ 明朝");
    // For cmFontStyle, Value is the style bit number and Value2 turns it on (1) or off (0). So bit
    // 0 gives 0x01 and bit 2 gives 0x04. The face is set once from plain text and once from a
    // settings record.
    const TCharCase cases[] = {
        {"bold on", cmFontStyle, [] { return Values(0, 1); }, [](const TGlyph& g) { return g.Style() == 0x01; }},
        {"underline on", cmFontStyle, [] { return Values(2, 1); }, [](const TGlyph& g) { return g.Style() == 0x04; }},
        {"size", cmFontHeight, [] { return Values(5); }, [](const TGlyph& g) { return g.FontSize() == 5; }},
        {"relative size", cmFontHeight, [] { return Values(15); }, [](const TGlyph& g) { return g.FontSize() == 15; }},
        {"colour", cmFontColor, [] { return Values(0x00FF00); }, [](const TGlyph& g) { return g.Color() == 0x00FF00; }},
        {"face by text", cmFontName,
         [&] {
             TCommandParams p;
             p.Text = face;
             return p;
         },
         [&](const TGlyph& g) { return g.Face() == face; }},
        {"face by record", cmFontName,
         [&] {
             TCommandParams p;
             auto ch = std::make_shared<TCbrdChar>();
             ch->SetFontName(face);
             p.Settings = ch;
             return p;
         },
         [&](const TGlyph& g) { return g.Face() == face; }},
        {"no break", cmFontNoBr, [] { return Values(1); }, [](const TGlyph& g) { return g.InNobr(); }},
        {"all settings", cmFont,
         [&] {
             TCommandParams p;
             auto ch = std::make_shared<TCbrdChar>();
             ch->Style = 0x02;
             ch->FontSize = 2;
             ch->Color = 0x123456;
             ch->SetFontName(face);
             p.Settings = ch;
             return p;
         },
         [&](const TGlyph& g) {
             return g.Style() == 0x02 && g.FontSize() == 2 && g.Color() == 0x123456 && g.Face() == face;
         }},
        {"gradient", cmFontGrad, [] { return Values(1, 0x000000, 0xFFFFFF); },
         [](const TGlyph& g) { return g.Color() != -1; }},
    };
    // The gradient case only checks that a colour was set; the exact values are checked in
    // AGradientOverFiveCharactersOnThePage.
    for (const TCharCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reopening for each case means every case starts from the same unformatted page and an
        // empty history.
        Open("plain.page");
        // The end is exclusive, so positions 7 to 11 change.
        SelectRange(7, 12);  // "world" of "Hello, world."
        RunUndoRedo(c.code, c.params());
        for (int i = 7; i < 12; ++i) EXPECT_TRUE(c.changed(*At(i))) << i;
        // The neighbours keep their plain settings.
        for (int i : {6, 12}) {
            // Zero, -1 and an empty face are the unset values of a plain glyph.
            EXPECT_EQ(At(i)->Style(), 0);
            EXPECT_EQ(At(i)->FontSize(), 0);
            EXPECT_EQ(At(i)->Color(), -1);
            EXPECT_EQ(At(i)->Face(), "");
        }
    }
}

TEST_F(FormatTest, SuperscriptAndSubscriptExcludeEachOther) {
    Open("plain.page");
    SelectRange(0, 5);
    // Bit 6 gives 0x40. Setting bit 7 then clears bit 6, giving 0x80 rather than 0xC0, and
    // clearing bit 7 leaves 0.
    ASSERT_TRUE(Run(cmFontStyle, Values(6, 1)));
    EXPECT_EQ(At(2)->Style(), 0x40);
    ASSERT_TRUE(Run(cmFontStyle, Values(7, 1)));
    EXPECT_EQ(At(2)->Style(), 0x80);
    ASSERT_TRUE(Run(cmFontStyle, Values(7, 0)));
    EXPECT_EQ(At(2)->Style(), 0x00);
    // Undo reverts only the last command, so bit 7 comes back.
    List().Undo();
    EXPECT_EQ(At(2)->Style(), 0x80);
}

TEST_F(FormatTest, TurningABitOffKeepsTheOtherBits) {
    Open("decorated.page");
    SelectRange(0, 4);  // "bold"
    // The word already has bit 0 set, so turning on bit 1 gives 0x03, and turning bit 0 off leaves
    // only 0x02.
    ASSERT_TRUE(Run(cmFontStyle, Values(1, 1)));
    EXPECT_EQ(At(0)->Style(), 0x03);
    ASSERT_TRUE(Run(cmFontStyle, Values(0, 0)));
    EXPECT_EQ(At(0)->Style(), 0x02);
}

TEST_F(FormatTest, ACharacterCommandNeedsASelectionAndValidParameters) {
    Open("plain.page");
    // With only a caret, character commands are refused.
    Caret(3);
    EXPECT_FALSE(Run(cmFontStyle, Values(0, 1)));
    EXPECT_FALSE(Run(cmFontColor, Values(0xFF)));
    SelectRange(0, 5);
    // Bit 8, height 20 and gradient mode 5 are out of range, even though a selection exists.
    EXPECT_FALSE(Run(cmFontStyle, Values(8, 1)));
    EXPECT_FALSE(Run(cmFontHeight, Values(20)));
    EXPECT_FALSE(Run(cmFontGrad, Values(5, 0, 0xFFFFFF)));
    EXPECT_FALSE(Run(cmFont, {}));  // no settings record
    EXPECT_FALSE(Run(cmRowAlign, Values(3)));
    EXPECT_FALSE(Run(cmRowType, Values(21)));
    // No refused command may leave an entry in the history.
    EXPECT_EQ(List().Count(), 0);
}

TEST_F(FormatTest, AGradientOverFiveCharactersOnThePage) {
    Open("plain.page");
    SelectRange(0, 5);  // "Hello"
    ASSERT_TRUE(Run(cmFontGrad, Values(1, 0x000000, 0xFFFFFF)));
    // Mode 1 steps each channel by 255 times i over 4 and drops the fraction: 63.75 becomes 0x3F,
    // 127.5 becomes 0x7F, and 191.25 becomes 0xBF.
    const int32_t expected[] = {0x000000, 0x3F3F3F, 0x7F7F7F, 0xBFBFBF, 0xFFFFFF};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(At(i)->Color(), expected[i]) << i;
    EXPECT_EQ(At(5)->Color(), -1);
}

TEST_F(FormatTest, AGradientAcrossRowsLeavesTheReturnsAlone) {
    Open("plain.page");
    // From "world." through the heading's first row: returns are skipped.
    SelectRange(7, 30);
    // Mode 4 colours whole rows from top to bottom, so the middle of three rows gets half of 0xFF,
    // which is 0x7F.
    RunUndoRedo(cmFontGrad, Values(4, 0x000000, 0x0000FF));
    EXPECT_EQ(At(7)->Color(), 0x000000);   // first row of three
    EXPECT_EQ(At(16)->Color(), 0x00007F);  // second row
    EXPECT_EQ(At(24)->Color(), 0x0000FF);  // third row
    EXPECT_EQ(At(13)->Color(), -1);        // a return takes no colour
    EXPECT_EQ(At(30)->Color(), -1);        // not selected
}

TEST_F(FormatTest, CharacterCommandsOverABlockOfCellsChangeEveryCell) {
    OpenTable({"ab|cd"});
    // CellAt takes the column first, so this selects columns 0 and 1 of row 0.
    SelectCells(0, 0, 1, 0);
    ASSERT_TRUE(C().IsCellSelection());
    RunUndoRedo(cmFontStyle, Values(0, 1));
    // ChildAt(1) of the first cell is its second character, and ChildAt(0) of the second cell is
    // its first.
    EXPECT_EQ(Table()->CellAt(0, 0)->FirstChild()->ChildAt(1)->Style(), 0x01);
    EXPECT_EQ(Table()->CellAt(1, 0)->FirstChild()->ChildAt(0)->Style(), 0x01);
    EXPECT_EQ(At(0)->Style(), 0x00);  // "top" outside the table
    List().Undo();
    EXPECT_EQ(Table()->CellAt(1, 0)->FirstChild()->ChildAt(0)->Style(), 0x00);
}

// ---------------- paragraphs ----------------

TEST_F(FormatTest, AParagraphTypeOverThreeParagraphsAndOneUndoRestoresEach) {
    // plain.page: a P, a two-row H2 centred, a P.
    Open("plain.page");
    // The selection starts and ends inside the outer paragraphs, yet every paragraph takes the new
    // type.
    SelectRange(3, Positions() - 3);
    RunUndoRedo(cmRowType, Values(3));
    for (int r = 0; r < Rows(); ++r) EXPECT_EQ(Row(r).ParagraphType(), 3) << r;
    List().Undo();
    // These are the original types, with the heading's two rows counted separately.
    const int types[] = {1, 2, 2, 1};
    for (int r = 0; r < Rows(); ++r) EXPECT_EQ(Row(r).ParagraphType(), types[r]) << r;
}

TEST_F(FormatTest, AnAlignmentWithoutSelectionChangesTheCaretsParagraphOnly) {
    Open("plain.page");
    // Without a selection the whole paragraph under the caret changes, so both heading rows (1 and
    // 2) take alignment 2.
    Caret(30);  // in the heading's second row
    RunUndoRedo(cmRowAlign, Values(2));
    EXPECT_EQ(Row(0).StoredAlign(), 0);
    EXPECT_EQ(Row(1).StoredAlign(), 2);
    EXPECT_EQ(Row(2).StoredAlign(), 2);
    EXPECT_EQ(Row(3).StoredAlign(), 0);
}

TEST_F(FormatTest, IndentingChangesListLevelsButNeverBelowZero) {
    Open("decorated.page");  // levels 0, 1, 2, 0
    C().SelectAll();
    // Rows already at level 0 stay there instead of going negative.
    RunUndoRedo(cmRowIndent, Values(-1));
    const int levels[] = {0, 0, 1, 1, 0};
    ASSERT_EQ(Rows(), 5);
    for (int r = 0; r < Rows(); ++r) EXPECT_EQ(Row(r).ListLevel(), levels[r]) << r;
    // A drop larger than any level stops every row at 0.
    ASSERT_TRUE(Run(cmRowIndent, Values(-5)));
    for (int r = 0; r < Rows(); ++r) EXPECT_EQ(Row(r).ListLevel(), 0) << r;
    List().Undo();
    for (int r = 0; r < Rows(); ++r) EXPECT_EQ(Row(r).ListLevel(), levels[r]) << r;
    // Raising works from the undone levels: row 0 goes from 0 to 2 and row 3 from 1 to 3.
    ASSERT_TRUE(Run(cmRowIndent, Values(2)));
    EXPECT_EQ(Row(0).ListLevel(), 2);
    EXPECT_EQ(Row(3).ListLevel(), 3);
}

TEST_F(FormatTest, ParagraphCommandsOverABlockOfCellsSetEveryCellsParagraph) {
    OpenTable({"a|b|c", "d|e|f"});
    // Columns 0 and 1 of both rows are selected; column 2 must keep alignment 0.
    SelectCells(0, 0, 1, 1);
    ASSERT_TRUE(C().IsCellSelection());
    RunUndoRedo(cmRowAlign, Values(4));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(Table()->CellAt(c, r)->FirstChild()->StoredAlign(), c < 2 ? 4 : 0) << c << "," << r;
    // The row outside the table keeps its alignment.
    EXPECT_EQ(Row(0).StoredAlign(), 0);
}

}  // namespace
