// The input, delete, paste, move and element-change commands on a real
// control: what each does to the page, and that undo gives the page back
// byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "commands/command_codes.h"
#include "commands/edit_fixture.h"
#include "common/errors.h"
#include "document/objects.h"
#include "html/html_fragments.h"

namespace {

using namespace edit_test;
using namespace commands;

// ---------------- typing ----------------

class TypingTest : public EditTest {};

// Row 0 of decorated.page is "bold and red and a link". A typed character lands at the caret
// offset, pushes the old glyph one place right, and copies the decoration of the glyph before it.
// For example, with the caret at 12 (just after "red") the Z at 12 gets colour 0x0000FF and the
// caret moves on to 13.
TEST_F(TypingTest, ATypedCharacterTakesTheDecorationOfTheCharacterBefore) {
    // Row 0 of the page: "bold and red and a link" - bold, plain, red, plain, linked.
    struct TCase {
        // Expected style bits, colour (-1 meaning none) and link state of the typed glyph.
        int caret;
        uint8_t style;
        int32_t color;
        bool linked;
    };
    const TCase cases[] = {
        {4, 0x01, -1, false},     // after "bold"
        {0, 0x01, -1, false},     // row start: the caret glyph's decoration
        {12, 0x00, 0x0000FF, false},  // after "red"
        {9, 0x00, -1, false},     // before "red": the plain space before it
        {19, 0x00, -1, true},     // inside the link
    };
    // The page is reopened for every case, so the Z typed by an earlier case cannot shift the
    // offsets used by later ones.
    for (const TCase& c : cases) {
        Open("decorated.page");
        Caret(c.caret);
        ASSERT_TRUE(Type("Z"));
        const TGlyph* typed = At(c.caret);
        ASSERT_TRUE(typed->IsChar());
        EXPECT_EQ(typed->CharCode(), 'Z');
        EXPECT_EQ(typed->Style(), c.style) << c.caret;
        EXPECT_EQ(typed->Color(), c.color) << c.caret;
        EXPECT_EQ(typed->IsLinked(), c.linked) << c.caret;
        EXPECT_EQ(Offset(C().Current), c.caret + 1);
    }
}

// Row 0 of plain.page is "Hello, world.<p>", so offsets 7 to 11 hold "world".
TEST_F(TypingTest, TypingOverASelectionReplacesItAndOneUndoBringsItBack) {
    Open("plain.page");
    const std::string before = Stream();
    SelectRange(7, 12);  // "world"
    ASSERT_TRUE(Type("X"));
    EXPECT_EQ(RowText(0), "Hello, X.<p>");
    // Replacing the selection is recorded as a single command, not as a delete followed by an
    // input.
    EXPECT_EQ(List().Count(), 1);
    List().Undo();
    EXPECT_EQ(Stream(), before);
    // Undo gives back the selection as well as the text.
    ASSERT_TRUE(C().HasSelection());
    EXPECT_EQ(Offset(C().SelFirst), 7);
    EXPECT_EQ(Offset(C().SelLast), 12);
    List().Redo();
    EXPECT_EQ(RowText(0), "Hello, X.<p>");
}

// Inserted at offset 5, straight after "Hello", in one cmInputWords command with three codes.
TEST_F(TypingTest, UndoRemovesExactlyWhatWasTypedWhereverTheCaretWentSince) {
    Open("plain.page");
    const std::string before = Stream();
    Caret(5);
    TCommandParams words;
    words.Codes = {0x82A0, 0x82A2, 'x'};  // あいx
    ASSERT_TRUE(Run(cmInputWords, words));
    EXPECT_EQ(RowText(0), "Helloあいx, world.<p>");
    // The user moves on before undoing.
    Caret(Positions() - 1);
    // Undo removes the three inserted glyphs and puts the caret back at 5, not at the final return
    // where it was left.
    List().Undo();
    EXPECT_EQ(Stream(), before);
    EXPECT_EQ(Offset(C().Current), 5);
}

// Row 0 takes offsets 0 to 13 (13 characters and its return), so "A heading" starts at 14 and its
// "h" sits at 16.
TEST_F(TypingTest, ReturnSplitsTheRowAndBothHalvesKeepTheParagraph) {
    Open("plain.page");
    const std::string before = Stream();
    Caret(16);  // on the "h" of "A heading"
    TCommandParams kind;
    kind.Value = 1;
    ASSERT_TRUE(Run(cmInputReturn, kind));
    // The new return has kind 1, so the first half ends in "<p>" and the second half keeps the
    // row's original "<br>".
    EXPECT_EQ(RowText(1), "A <p>");
    EXPECT_EQ(RowText(2), "heading<br>");
    // Both halves keep the paragraph type 2 and stored alignment 4 that the fixture gives this
    // row.
    EXPECT_EQ(Row(1).ParagraphType(), 2);
    EXPECT_EQ(Row(2).ParagraphType(), 2);
    EXPECT_EQ(Row(2).StoredAlign(), 4);
    EXPECT_TRUE(TreeFaults().empty());
    List().Undo();
    EXPECT_EQ(Stream(), before);
}

// ---------------- deleting ----------------

class DeleteTest : public EditTest {};

// The selection runs from the start of the heading row up to the "t" of "text". The last row ends
// in "text<end>", so Positions() - 5 lands on that "t".
TEST_F(DeleteTest, ADeletionFromAParagraphStartIntoTheNextLeavesOneParagraphOfTheFirstType) {
    Open("plain.page");
    const std::string before = Stream();
    // From the start of the heading paragraph into "plain text".
    const int headingStart = 14;
    const int insidePlain = Positions() - 5;
    SelectRange(headingStart, insidePlain);
    ASSERT_TRUE(Run(cmDelete));
    // The heading row and the row of "plain" merge into one, leaving two rows.
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(RowText(1), "text<end>");
    // The merged paragraph takes the type and alignment of the first paragraph, not the second.
    EXPECT_EQ(Row(1).ParagraphType(), 2);
    EXPECT_EQ(Row(1).StoredAlign(), 4);
    EXPECT_TRUE(TreeFaults().empty());
    List().Undo();
    EXPECT_EQ(Stream(), before);
    // Undo gives back the original selection range as well as the text.
    EXPECT_EQ(Offset(C().SelFirst), headingStart);
    EXPECT_EQ(Offset(C().SelLast), insidePlain);
}

TEST_F(DeleteTest, TheDeleteKeyTakesTheGlyphAtTheCaretButNeverTheFinalReturn) {
    struct TCase {
        int caret;  // -1: the final return
        bool runs;
        std::string row0;
    };
    // Offset 13 is row 0's paragraph return: deleting it pulls "A heading<br>" up into row 0. At
    // the final return Run reports that no command was made, and the Undo after it leaves the
    // stream as it was.
    const TCase cases[] = {
        {0, true, "ello, world.<p>"},
        {13, true, "Hello, world.A heading<br>"},  // a paragraph end joins the rows
        {-1, false, "Hello, world.<p>"},
    };
    for (const TCase& c : cases) {
        Open("plain.page");
        const std::string before = Stream();
        Caret(c.caret < 0 ? Positions() - 1 : c.caret);
        EXPECT_EQ(Run(cmDelete), c.runs) << c.caret;
        EXPECT_EQ(RowText(0), c.row0);
        EXPECT_TRUE(TreeFaults().empty());
        List().Undo();
        EXPECT_EQ(Stream(), before);
    }
}

// Offsets 0 to 3 hold "bold", which is bold in decorated.page.
TEST_F(DeleteTest, CutPutsTheSelectionOnTheClipboardAndUndoRestoresIt) {
    Open("decorated.page");
    const std::string before = Stream();
    SelectRange(0, 4);  // "bold"
    ASSERT_TRUE(Run(cmCut));
    EXPECT_EQ(RowText(0), " and red and a link<p>");
    EXPECT_EQ(clipboard.GetText(), std::optional<std::string>("bold"));
    // The clipboard also carries records: reading them back with codepage 932 gives four character
    // records, and these keep the bold bit.
    TCbrdList copied;
    copied.PasteFromClipboard(clipboard, 932);
    ASSERT_EQ(copied.Count(), 4);
    EXPECT_EQ(static_cast<TCbrdChar*>(copied.Items(0))->Style, 0x01);
    // Undo restores the page but not the clipboard, so the cut text can still be pasted at the
    // final return.
    List().Undo();
    EXPECT_EQ(Stream(), before);
    // The cut content can be pasted after the undo.
    Caret(Positions() - 1);
    ASSERT_TRUE(Run(cmPaste));
    // The paste goes in before the final return, so it follows the "end" already on the last row.
    EXPECT_EQ(RowText(Rows() - 1), "endbold<end>");
}

// ---------------- pasting ----------------

class PasteTest : public EditTest {};

TEST_F(PasteTest, PlainTextLineEndsOfEveryKindBecomeLineBreaks) {
    struct TCase {
        std::string text;
        std::string row0;
    };
    // LF, CR LF and CR each give one line break. Only a prefix of row 0 is compared, because the
    // rest of the old row follows the pasted text.
    const TCase cases[] = {
        {"ab\ncd", "ab<br>"},
        {"ab\r\ncd", "ab<br>"},
        {"ab\rcd", "ab<br>"},
        {"a\tb", "a"},  // a tab is dropped: "ab" then the row goes on
    };
    // Through the command reading the clipboard, and through the control's
    // paste, which reads it first and hands the records over.
    for (bool throughControl : {false, true}) {
        for (const TCase& c : cases) {
            Open("plain.page");
            const std::string before = Stream();
            // The clipboard holds just the case's text.
            clipboard.SetData({{"", c.text}});
            Caret(0);
            if (throughControl)
                C().Paste();
            else
                ASSERT_TRUE(Run(cmPaste));
            // Both paths record exactly one command.
            ASSERT_EQ(List().Count(), 1);
            EXPECT_EQ(RowText(0).substr(0, c.row0.size()), c.row0) << c.text;
            List().Undo();
            EXPECT_EQ(Stream(), before) << c.text;
        }
    }
}

// With an empty clipboard, cmPaste still reports that it ran, but neither the paste nor its undo
// changes the stream.
TEST_F(PasteTest, AnEmptyClipboardPastesNothingAndItsUndoChangesNothing) {
    Open("plain.page");
    const std::string before = Stream();
    Caret(3);
    ASSERT_TRUE(Run(cmPaste));
    EXPECT_EQ(Stream(), before);
    List().Undo();
    EXPECT_EQ(Stream(), before);
}

// objects.page begins with the anchor "top" at offset 0. A copy of it pasted into the same page
// has to get a fresh name, here "top2".
TEST_F(PasteTest, APastedAnchorGetsANameTheNewPageDoesNotHaveYet) {
    Open("objects.page");
    const std::string before = Stream();
    SelectRange(0, 1);  // the anchor "top"
    C().Copy();
    Caret(Positions() - 1);
    ASSERT_TRUE(Run(cmPaste));
    // The paste lands before the final return, which stays last, so the pasted anchor is at
    // Positions() - 2.
    const TGlyph* pasted = At(Positions() - 2);
    ASSERT_EQ(pasted->Class(), document::TGlyphClass::Mark);
    EXPECT_EQ(static_cast<const document::TMark*>(pasted)->Name(), "top2");
    List().Undo();
    EXPECT_EQ(Stream(), before);
}

// Typed HTML and HTML files take the import's way in: tags become
// decorations, files they name become items of the project.
TEST_F(PasteTest, HtmlTextAndHtmlFilesArePastedThroughTheImportBuilder) {
    // The HTML fragment support is installed before cmPasteTag and cmPasteFile are run.
    view::InstallHtmlFragments();
    Open("plain.page");
    const std::string before = Stream();

    TCommandParams tag;
    // The tag text is passed in the control's encoding, like typed text.
    tag.Text = Sjis("<b>X</b>日");
    Caret(5);
    ASSERT_TRUE(Run(cmPasteTag, tag));
    // rfind(prefix, 0) == 0 is a prefix test.
    EXPECT_EQ(RowText(0).rfind("HelloX日", 0), 0u) << RowText(0);
    // <b> applies only to the X at 5; the character after it at 6 stays plain.
    EXPECT_EQ(At(5)->Style() & 0x01, 0x01) << "bold from <b>";
    EXPECT_EQ(At(6)->Style() & 0x01, 0x00);
    List().Undo();
    EXPECT_EQ(Stream(), before);

    // The HTML file names its picture by a relative path, so the picture has to sit in the same
    // folder as the file.
    const std::string folder = dir.path() + "/site";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    std::ofstream(folder + "/photo.gif", std::ios::binary) << TinyGif();
    std::ofstream(folder + "/part.html") << "<html><body>Z<img src=\"photo.gif\" alt=\"p\"></body></html>";
    TCommandParams file;
    file.Text = folder + "/part.html";
    Caret(5);
    ASSERT_TRUE(Run(cmPasteFile, file));
    // "Z" lands at 5 and the picture at 6, both before the old ", world.".
    EXPECT_EQ(RowText(0).rfind("HelloZ[img]", 0), 0u) << RowText(0);
    const TGlyph* img = At(6);
    ASSERT_EQ(img->Class(), document::TGlyphClass::Img);
    const project::TItem* item = factory.ItemById(img->ItemId());
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->Id(), image->Id()) << "the pasted file's picture is an item of its own";
    // The relative src is resolved against the folder of the pasted HTML file.
    EXPECT_EQ(item->GetSourcePath(), folder + "/photo.gif");
    List().Undo();
    EXPECT_EQ(Stream(), before);
}

TEST_F(PasteTest, UndoOfADirectPasteKeepsTheUsersGlyphsWhenRecordsWereSkipped) {
    Open("plain.page");
    const std::string before = Stream();
    // Records built by hand: "A", an image whose item does not exist, and "B".
    TCbrdList records;
    auto a = std::make_unique<TCbrdChar>(&records);
    a->Code = 'A';
    records.Add(std::move(a));
    auto missing = std::make_unique<TCbrdImg>(&records);
    missing->ItemId = 99999;  // no such item: the image is skipped
    records.Add(std::move(missing));
    auto b = std::make_unique<TCbrdChar>(&records);
    b->Code = 'B';
    records.Add(std::move(b));
    Caret(5);
    TCommandParams p;
    p.Records = &records;
    ASSERT_TRUE(Run(cmDirectPaste, p));
    // Only two glyphs go in. Undo has to remove exactly those two, so that the comma after them
    // survives.
    EXPECT_EQ(RowText(0), "HelloAB, world.<p>");
    List().Undo();
    EXPECT_EQ(Stream(), before);
}

TEST_F(PasteTest, MovingTheSelectionAndBack) {
    struct TCase {
        int from, to, target;
        std::string row0;
    };
    // The target is an offset into the page as it was before the move. Moving 0 to 4 to offset 12
    // puts "Hello" before the "." because removing the selection shifts that offset back by 5. The
    // third case moves all of row 0, return included, to just before the final return.
    const TCase cases[] = {
        {7, 12, 0, "worldHello, .<p>"},   // to the front
        {0, 5, 12, ", worldHello.<p>"},   // behind itself: offsets shift back
        {0, 14, -1, "A heading<br>"},     // a whole paragraph to the final return
    };
    for (const TCase& c : cases) {
        Open("plain.page");
        const std::string before = Stream();
        SelectRange(c.from, c.to);
        TCommandParams p;
        p.Value = c.target < 0 ? Positions() - 1 : c.target;
        ASSERT_TRUE(Run(cmMove, p));
        EXPECT_EQ(RowText(0), c.row0);
        EXPECT_TRUE(TreeFaults().empty());
        // Kept so that Redo can be checked against the exact result of the move.
        const std::string after = Stream();
        List().Undo();
        EXPECT_EQ(Stream(), before);
        List().Redo();
        EXPECT_EQ(Stream(), after);
    }
}

TEST_F(PasteTest, AMoveIntoItsOwnSelectionIsNoCommand) {
    Open("plain.page");
    // 7 and 9 are inside [7, 12), and 12 is its end. None of them makes a command, and nothing is
    // recorded.
    for (int target : {7, 9, 12}) {
        SelectRange(7, 12);
        TCommandParams p;
        p.Value = target;
        EXPECT_FALSE(Run(cmMove, p)) << target;
    }
    EXPECT_EQ(List().Count(), 0);
}

// ---------------- inserting and changing elements ----------------

class ElementTest : public EditTest {
protected:
    // Offset of the first glyph of a class.
    int Find(document::TGlyphClass cls) {
        // Linear scan from offset 0. On a miss it reports a failure and returns 0, so the test
        // carries on without crashing.
        for (int i = 0; i < Positions(); ++i)
            if (At(i)->Class() == cls) return i;
        ADD_FAILURE() << "no such glyph";
        return 0;
    }
};

TEST_F(ElementTest, InsertedElementsStandBeforeTheCaretAndUndoTakesThemOut) {
    struct TCase {
        int code;
        int32_t value;
        std::string text;
        document::TGlyphClass cls;
    };
    // A value of -1 stands for the fixture picture's id and is replaced in the loop; text is
    // converted before it is passed.
    const TCase cases[] = {
        {cmInputHr, 0, "", document::TGlyphClass::HorzLine},
        {cmInputImg, -1, "", document::TGlyphClass::Img},
        {cmInputMark, 0, "here", document::TGlyphClass::Mark},
        {cmInputTag, 0, "<!-- x -->", document::TGlyphClass::Tag},
        {cmInputEmbed, 0, "", document::TGlyphClass::Embed},
        {cmInputApplet, 0, "", document::TGlyphClass::Applet},
        {cmInputMarqueeBegin, 0, "", document::TGlyphClass::MarqueeBegin},
        {cmInputMarqueeEnd, 0, "", document::TGlyphClass::MarqueeEnd},
    };
    for (const TCase& c : cases) {
        Open("plain.page");
        const std::string before = Stream();
        Caret(3);
        TCommandParams p;
        p.Value = c.value < 0 ? image->Id() : c.value;
        p.Text = Sjis(c.text);
        ASSERT_TRUE(Run(c.code, p)) << c.code;
        const TGlyph* g = At(3);
        EXPECT_EQ(g->Class(), c.cls) << c.code;
        // The element goes in before the caret glyph, so the caret now sits one place further on,
        // at 4.
        EXPECT_EQ(Offset(C().Current), 4);
        if (c.cls == document::TGlyphClass::Img) {
            EXPECT_EQ(g->ItemId(), image->Id());
        } else if (c.cls == document::TGlyphClass::Mark) {
            EXPECT_EQ(static_cast<const document::TMark*>(g)->Name(), "here");
        } else if (c.cls == document::TGlyphClass::Tag) {
            EXPECT_EQ(g->TagText(), "<!-- x -->");
        }
        // The undo caption has the command's name in brackets, preceded by two spaces.
        EXPECT_EQ(List().UndoCaption(), "  [" + CommandName(c.code) + "]");
        List().Undo();
        EXPECT_EQ(Stream(), before) << c.code;
    }
}

TEST_F(ElementTest, ChangingAnElementAndUndoingTheChange) {
    // A negative width is stored as it is, which the resize test reads as a percentage.
    auto hr = std::make_shared<TCbrdHr>();
    hr->Width = -50;
    hr->Size = 4;
    hr->NoShade = 1;
    hr->Align = 2;
    auto img = std::make_shared<TCbrdImg>();
    img->Alt = Sjis("説明");
    img->Border = 3;
    img->Width = 40;
    img->Height = 30;
    img->Align = 1;
    struct TCase {
        int code;
        document::TGlyphClass cls;
        std::shared_ptr<const TCbrd> settings;
        std::string text;
        std::function<void(const TGlyph&)> check;
    };
    // The tag and anchor cases pass no settings object, only new text.
    const TCase cases[] = {
        {cmChangeHr, document::TGlyphClass::HorzLine, hr, "",
         [](const TGlyph& g) {
             EXPECT_EQ(g.SpecifiedSize().Width, -50);
             EXPECT_EQ(g.SpecifiedSize().Height, 4);
             EXPECT_TRUE(g.NoShade());
             EXPECT_EQ(g.StoredAlign(), 2);
         }},
        {cmChangeImg, document::TGlyphClass::Img, img, "",
         [](const TGlyph& g) {
             EXPECT_EQ(g.AltText(), Sjis("説明"));
             EXPECT_EQ(g.Border(), 3);
             EXPECT_EQ(g.SpecifiedSize().Width, 40);
         }},
        {cmChangeTag, document::TGlyphClass::Tag, nullptr, "<!-- changed -->",
         [](const TGlyph& g) { EXPECT_EQ(g.TagText(), "<!-- changed -->"); }},
        {cmChangeMark, document::TGlyphClass::Mark, nullptr, "middle",
         [](const TGlyph& g) { EXPECT_EQ(static_cast<const document::TMark&>(g).Name(), "middle"); }},
    };
    // Each case works on the first glyph of its class in objects.page, and requires a real change
    // that survives an undo and a redo.
    for (const TCase& c : cases) {
        Open("objects.page");
        const std::string before = Stream();
        const int at = Find(c.cls);
        Caret(at);
        TCommandParams p;
        p.Settings = c.settings;
        p.Text = c.text;
        ASSERT_TRUE(Run(c.code, p)) << c.code;
        c.check(*At(at));
        const std::string after = Stream();
        EXPECT_NE(after, before);
        List().Undo();
        EXPECT_EQ(Stream(), before) << c.code;
        List().Redo();
        EXPECT_EQ(Stream(), after) << c.code;
    }
}

// The glyph keeps its item id, and the rename goes to the anchor item the factory holds under that
// id.
TEST_F(ElementTest, RenamingAnAnchorRenamesItsMarkItemAndKeepsItsNumber) {
    Open("objects.page");
    const int at = Find(document::TGlyphClass::Mark);
    const int32_t id = At(at)->ItemId();
    Caret(at);
    TCommandParams p;
    p.Text = "renamed";
    ASSERT_TRUE(Run(cmChangeMark, p));
    EXPECT_EQ(At(at)->ItemId(), id);
    EXPECT_EQ(factory.ItemById(id)->Name(), "renamed");
    List().Undo();
    EXPECT_EQ(factory.ItemById(id)->Name(), "top");
    // Redo puts back "renamed", so the next rename starts from there.
    List().Redo();
    // The name of the page's other anchor is taken: the rename makes it unique.
    p.Text = "bottom";
    ASSERT_TRUE(Run(cmChangeMark, p));
    // "bottom" already belongs to the page's other anchor, so a 2 is added to make the name
    // unique.
    EXPECT_EQ(factory.ItemById(id)->Name(), "bottom2");
    // An empty name is refused with the item's message and nothing is kept.
    p.Text.clear();
    EXPECT_THROW(Run(cmChangeMark, p), common::TUserError);
    // The refused rename leaves the two earlier commands in place, with the position still at
    // their end.
    EXPECT_EQ(List().Count(), 2);
    EXPECT_EQ(List().Position(), 2);
    EXPECT_EQ(factory.ItemById(id)->Name(), "bottom2");
}

// Settings whose kind does not match the glyph at the caret make no command, and the history stays
// empty.
TEST_F(ElementTest, SettingsOfAnotherElementMakeNoCommand) {
    Open("objects.page");
    Caret(Find(document::TGlyphClass::Img));
    TCommandParams p;
    p.Settings = std::make_shared<TCbrdHr>();
    EXPECT_FALSE(Run(cmChangeHr, p));
    Caret(1);  // a character
    p.Settings = std::make_shared<TCbrdImg>();
    EXPECT_FALSE(Run(cmChangeImg, p));
    EXPECT_EQ(List().Count(), 0);
}

TEST_F(ElementTest, AnImageChangeKeepsTheLinkAndTheMap) {
    Open("objects.page");
    const int at = Find(document::TGlyphClass::Img);
    Caret(at);
    TCommandParams map;
    map.Lines = {"rect 0 0 10 10 a.html"};
    // The map takes one area line, and one area comes out.
    ASSERT_TRUE(Run(cmSetMap, map));
    EXPECT_EQ(At(at)->MapAreas()->size(), 1u);
    TCommandParams p;
    auto img = std::make_shared<TCbrdImg>();
    img->ItemId = image->Id();
    img->Alt = "x";
    p.Settings = img;
    ASSERT_TRUE(Run(cmChangeImg, p));
    // An image change built from a fresh settings object still keeps the map the image already
    // had.
    EXPECT_EQ(At(at)->MapAreas()->size(), 1u);
    EXPECT_EQ(At(at)->AltText(), "x");
}

// Dragging a grabbed image's handle ends in one element change: undoable,
// keeping what else the image had, and the caret anywhere beforehand.
TEST_F(ElementTest, AResizeFromTheHandlesIsOneUndoableImageChange) {
    Open("objects.page");
    const std::string before = Stream();
    const int at = Find(document::TGlyphClass::Img);
    // The caret is moved away from the image, because the handles act on the glyph itself.
    Caret(0);
    TGlyph* img = At(at);
    C().ApplyElementSize(*img, {40, 25});
    ASSERT_EQ(List().Count(), 1);
    // The glyph is read again from its offset after the change, not taken from the earlier
    // pointer.
    img = At(at);
    EXPECT_EQ(img->SpecifiedSize().Width, 40);
    EXPECT_EQ(img->SpecifiedSize().Height, 25);
    EXPECT_EQ(img->ItemId(), image->Id());
    List().Undo();
    EXPECT_EQ(Stream(), before);
    List().Redo();
    EXPECT_EQ(At(at)->SpecifiedSize().Width, 40);
    // Elements without a size of their own make no command.
    C().ApplyElementSize(*At(Find(document::TGlyphClass::Mark)), {40, 25});
    EXPECT_EQ(List().Count(), 1);
}

// A rule dragged by its handles: the side that moved is stored in pixels,
// the other keeps what it had (a percentage width, an unset thickness).
TEST_F(ElementTest, AResizedRuleIsOneRuleChangeKeepingTheSideThatStayed) {
    Open("objects.page");
    const int at = Find(document::TGlyphClass::HorzLine);
    TGlyph* rule = At(at);
    struct {
        const char* what;
        int width, size;          // stored before
        int dragWidth, dragSize;  // 0: that side as it is shown
        // The stored numbers are set straight on the glyph and laid out again, outside the
        // history. A 0 in the drag numbers means that side is passed as it is shown now. In the
        // "thicker" case the width stays -50 and only the thickness 6 is stored.
        int wantWidth, wantSize;
    } cases[] = {
        {"wider", 0, 0, 150, 0, 150, 0},
        {"thicker keeps the percentage", -50, 0, 0, 6, -50, 6},
        {"both", 200, 3, 120, 9, 120, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rule->SetSpecifiedSize({c.width, c.size});
        C().RelayoutFrom(rule);
        // Recorded so that the one command this resize adds can be found at this index.
        const int steps = List().Position();
        C().ApplyElementSize(*rule, {c.dragWidth != 0 ? c.dragWidth : rule->InnerWidth(),
                                     c.dragSize != 0 ? c.dragSize : rule->InnerHeight()});
        ASSERT_EQ(List().Position(), steps + 1);
        // The added command has the class of cmChangeHr: a rule resize is an ordinary rule change.
        EXPECT_STREQ(List().Items(steps)->ClassName(), commands::CommandClassName(commands::cmChangeHr));
        EXPECT_EQ(At(at)->SpecifiedSize().Width, c.wantWidth);
        EXPECT_EQ(At(at)->SpecifiedSize().Height, c.wantSize);
        List().Undo();
        // Undo restores the stored width, so each case starts from the numbers it set itself.
        EXPECT_EQ(At(at)->SpecifiedSize().Width, c.width);
    }
}

// The rubber band of a resize is shown and taken away by drawing it twice;
// a dragged object shows the caret where it would drop.
TEST_F(ElementTest, RubberBandAndDropCaretReachTheWindow) {
    // Records every rubber-band call with its shown flag, and the last caret rectangle the control
    // reports.
    struct THost : view::IHtmlHost {
        std::vector<std::pair<platform::TRect, bool>> bands;
        platform::TRect caret;
        void RubberBandChanged(const platform::TRect& r, bool shown) override { bands.push_back({r, shown}); }
        void CaretChanged(const platform::TRect& r, bool, int32_t) override { caret = r; }
    } host;
    Open("objects.page");
    C().SetHost(&host);
    const platform::TRect band{10, 10, 60, 40};
    C().DrawRubberBand(band);
    EXPECT_TRUE(C().RubberBandShown());
    // Drawing the same band a second time takes it away again.
    C().DrawRubberBand(band);
    EXPECT_FALSE(C().RubberBandShown());
    ASSERT_EQ(host.bands.size(), 2u);
    EXPECT_TRUE(host.bands[0].second);
    EXPECT_FALSE(host.bands[1].second);
    const TGlyph* target = At(3);
    // A point one pixel inside glyph 3 puts the drop caret at that glyph's left edge.
    C().ShowDropPosition({target->AbsoluteLeft() + 1, target->AbsoluteTop() + 1});
    EXPECT_EQ(host.caret.left, target->AbsoluteLeft());
    // The host is a local object, so the control is detached from it before the test returns.
    C().SetHost(nullptr);
}

TEST_F(ElementTest, ChangingABreakKindSplitsOrJoinsParagraphsAndUndoRestoresBoth) {
    Open("decorated.page");
    const std::string before = Stream();
    // The line break inside the level-2 list paragraph.
    int br = -1;
    // Finds the first line break (kind 2), which the fixture puts inside the level-2 list
    // paragraph.
    for (int i = 0; i < Positions() && br < 0; ++i)
        if (At(i)->IsReturn() && At(i)->BreakKind() == 2) br = i;
    ASSERT_GE(br, 0);
    // Kinds 1 and 5 are each applied and undone in turn, starting every time from the unchanged
    // page.
    for (int kind : {1, 5}) {
        Caret(br);
        TCommandParams p;
        p.Value = kind;
        ASSERT_TRUE(Run(cmChangeRetType, p));
        EXPECT_EQ(At(br)->BreakKind(), kind);
        EXPECT_TRUE(TreeFaults().empty());
        List().Undo();
        EXPECT_EQ(Stream(), before);
    }
    // A paragraph end turned into a break joins two paragraphs of other types.
    Caret(Offset(Row(0).LastChild()));
    TCommandParams p;
    p.Value = 2;
    ASSERT_TRUE(Run(cmChangeRetType, p));
    // After the join, the second paragraph has taken the type of the first.
    EXPECT_EQ(Row(1).ParagraphType(), Row(0).ParagraphType());
    List().Undo();
    EXPECT_EQ(Stream(), before);
    // The final return of the page stays what it is.
    Caret(Positions() - 1);
    // The page's final return cannot have its kind changed, so no command is made.
    EXPECT_FALSE(Run(cmChangeRetType, p));
}

// ---------------- the page and the project ----------------

class ChangeFlagTest : public EditTest {};

TEST_F(ChangeFlagTest, CommandsMarkThePageAndTheProjectAndClosingWritesThePageBack) {
    Open("plain.page");
    int factoryChanges = 0;
    factory.SetChangedHandler([&] { ++factoryChanges; });
    // Loading a page does not mark it as changed.
    EXPECT_FALSE(C().PageChanged);
    // The output flag and the factory counter are cleared, so that only the typed character can
    // set them.
    page->SetNeedsOutput(false);
    factoryChanges = 0;
    ASSERT_TRUE(Type("a"));
    EXPECT_TRUE(C().PageChanged);
    EXPECT_GT(projectChanges, 0);
    EXPECT_TRUE(page->GetNeedsOutput());
    EXPECT_GT(factoryChanges, 0);
    // Undoing everything does not make the page unchanged.
    List().Undo();
    EXPECT_TRUE(C().PageChanged);
    Type("b");
    const std::string edited = Stream();
    // Closing the page stores the control's stream back as the page body.
    C().ClosePage();
    EXPECT_EQ(page->body, edited);
}

// ---------------- sizes and failures ----------------

class HistoryTest : public EditTest {};

TEST_F(HistoryTest, TheTotalIsTheSumOfTheCommandsKept) {
    Open("objects.page");
    // Three typed characters make three commands; the cut and the paste make one each, five in
    // all.
    Type("abc");
    SelectRange(0, 5);
    Run(cmCut);
    Run(cmPaste);
    int32_t sum = 0;
    for (int i = 0; i < List().Count(); ++i) sum += List().Items(i)->Size();
    EXPECT_EQ(List().TotalSize(), sum);
    EXPECT_EQ(List().Count(), 5);
}

TEST_F(HistoryTest, APasteLargerThanTheBoundStaysAloneUntilTheNextCommand) {
    Open("plain.page");
    Type("ab");
    TCbrdList big;
    auto tag = std::make_unique<TCbrdTag>(&big);
    // A single tag record whose text alone is larger than the history's bound.
    tag->Text = "<!--" + std::string(0x41000, 'x') + "-->";
    big.Add(std::move(tag));
    TCommandParams p;
    p.Records = &big;
    ASSERT_TRUE(Run(cmDirectPaste, p));
    // The history drops the two typed characters and keeps the oversized paste on its own, even
    // though the total is now over the bound.
    EXPECT_EQ(List().Count(), 1);
    EXPECT_GT(List().TotalSize(), TCommandList::kMaxTotalSize);
    Type("c");
    // The next command pushes the big paste out, leaving only "c", whose size is small.
    EXPECT_EQ(List().Count(), 1);
    EXPECT_LT(List().TotalSize(), 100);
}

TEST_F(HistoryTest, AnUndoThatNoLongerFitsThePageRaisesAnErrorInsteadOfCrashing) {
    Open("plain.page");
    Caret(Positions() - 1);
    Type("abc");
    // The page changes behind the history's back.
    C().Body->Clear();
    // The caret is moved onto the only glyph left, row 0's final return.
    C().Current = C().Body->RowAt(0)->FinalReturn();
    C().Select(C().Current, false);
    try {
        List().Undo();
        FAIL() << "no error";
    } catch (const TCommandError& e) {
        // The error message starts by naming the class of the command that failed.
        EXPECT_EQ(std::string(e.what()).rfind("Error at TComInputAscii", 0), 0u) << e.what();
    }
    // After the failure the history is emptied, and the tree is still sound.
    EXPECT_EQ(List().Count(), 0);
    EXPECT_TRUE(TreeFaults().empty());
}

}  // namespace
