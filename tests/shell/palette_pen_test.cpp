// The palette's pen on a real control: painting the selection, cells,
// tables, images and the page, each change undone like any edit, and
// picking colours, character settings and links from the page (an image's
// colour from its picture at the clicked point).
#include <gtest/gtest.h>

#include "commands/table_fixture.h"
#include "project/items.h"
#include "shell/palette_pen.h"

namespace {

using namespace edit_test;
using namespace shell;

// Adds two helpers to the table fixture. Stored copies one character to a clipboard list so its
// settings can be read, and UndoAll undoes until the list is empty.
class PalettePenTest : public table_test::TableTest {
protected:
    // The returned reference points into stored_, so it is valid only until the next call to
    // Stored replaces the list.
    const commands::TCbrdChar& Stored(int offset) {
        stored_ = std::make_unique<commands::TCbrdList>();
        At(offset)->ToClipboard(*stored_);
        // dynamic_cast on a reference throws if the first item is not a character, which fails the
        // test instead of reading the wrong type.
        return dynamic_cast<const commands::TCbrdChar&>(*stored_->Items(0));
    }
    void UndoAll() {
        while (List().CanUndo()) List().Undo();
    }
    std::unique_ptr<commands::TCbrdList> stored_;
};

TEST_F(PalettePenTest, PaintingASelectionAppliesTheTargetsThatAreDown) {
    struct TCase {
        const char* what;
        int targets;
        int commands;
    };
    // commands is the number of undo steps a paint makes: colour and character style together make
    // one, and the link adds a second.
    const TCase cases[] = {
        {"colour only", ptColour, 1},
        {"character style with the colour", ptColour | ptFont, 1},
        {"character style keeping the colour", ptFont, 1},
        {"everything", ptColour | ptFont | ptLink, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reopens the page, so an earlier paint and its undo cannot carry into the next
        // case.
        Open("decorated.page");
        const std::string before = Stream();
        SelectRange(9, 12);  // "red" in red
        TPen pen;
        pen.Targets = c.targets;
        pen.Color = 0x00FF00;
        pen.Height = 16;
        pen.Style = 0x02;
        pen.Name = Sjis("ＭＳ 明朝");
        pen.Link = "HREF=\"other.html#sec\" TARGET=\"_top\"";
        // The glyph at offset 10 lies inside the selected range, and the whole selection from 9 to
        // 11 is painted, not just that glyph.
        ASSERT_TRUE(PaintWithPen(C(), At(10), true, pen));
        for (int o = 9; o < 12; ++o) {
            const commands::TCbrdChar& ch = Stored(o);
            // A target that is up keeps the old value: the text stays 0x0000FF, and style, size
            // and name stay at zero or empty.
            EXPECT_EQ(ch.Color, (c.targets & ptColour) ? 0x00FF00 : 0x0000FF) << o;
            EXPECT_EQ(ch.Style, (c.targets & ptFont) ? 0x02 : 0);
            EXPECT_EQ(ch.FontSize, (c.targets & ptFont) ? 16 : 0);
            EXPECT_EQ(ch.FontName(), (c.targets & ptFont) ? pen.Name : "");
            // The address names other.html, and the paint stores it as the other page's item id,
            // with the anchor and target split out of it.
            EXPECT_EQ(ch.Link().ItemId, (c.targets & ptLink) ? other->Id() : 0) << "the address names a page";
            if (c.targets & ptLink) {
                EXPECT_EQ(ch.Link().Anchor, "sec");
                EXPECT_EQ(ch.Link().Target, "_top");
            }
        }
        // Offset 8 is just before the range and must stay unlinked.
        EXPECT_FALSE(Stored(8).Link().IsLinked()) << "outside the selection";
        int steps = 0;
        while (List().CanUndo()) {
            List().Undo();
            ++steps;
        }
        // Undoing every step must return the stream to its exact earlier text.
        EXPECT_EQ(steps, c.commands);
        EXPECT_EQ(Stream(), before);
    }
}

TEST_F(PalettePenTest, AClickPaintsTheCellTheTableOrThePage) {
    OpenTable({"a|b", "c|d"});
    const std::string before = Stream();
    TPen pen;
    pen.Targets = ptColour;
    pen.Color = 0x336699;
    document::TGlyph* cell = Table()->CellAt(1, 0);
    // A plain click on a character of a cell paints the cell.
    ASSERT_TRUE(PaintWithPen(C(), cell->FirstChild()->FirstChild(), true, pen));
    // Only the clicked cell changes; the other cell and the table keep -1, meaning no background.
    EXPECT_EQ(cell->BgColor(), 0x336699);
    EXPECT_EQ(Table()->CellAt(0, 0)->BgColor(), -1);
    EXPECT_EQ(Table()->BgColor(), -1);
    // The table itself.
    pen.Color = 0x112233;
    // Painting the table glyph itself sets the table's background, not a cell's.
    ASSERT_TRUE(PaintWithPen(C(), Table(), true, pen));
    EXPECT_EQ(Table()->BgColor(), 0x112233);
    EXPECT_EQ(Table()->ColCount(), 2) << "its other settings kept";
    // A drag (not a click) over a character of the body paints nothing.
    EXPECT_FALSE(PaintWithPen(C(), At(0), false, pen));
    UndoAll();
    EXPECT_EQ(Stream(), before) << "two undo steps";

    // The page body: its background, not undoable, and the page needs output.
    page->SetNeedsOutput(false);
    ASSERT_TRUE(PaintWithPen(C(), C().Body.get(), true, pen));
    EXPECT_EQ(C().Settings.BgColor, 0x112233);
    // The flag was cleared just before, so finding it set shows that this paint set it.
    EXPECT_TRUE(page->GetNeedsOutput());
    pen.Color = kNoColour;
    // kNoColour is refused for the page body: the call returns false and the earlier background
    // stays.
    EXPECT_FALSE(PaintWithPen(C(), C().Body.get(), true, pen)) << "none is no page background";
    EXPECT_EQ(C().Settings.BgColor, 0x112233);
}

TEST_F(PalettePenTest, WithoutTheColourAnImageTakesTheLink) {
    Open("objects.page");
    document::TGlyph* image = Row(0).ChildAt(8);
    ASSERT_EQ(image->Class(), document::TGlyphClass::Img);
    TPen pen;
    pen.Targets = ptLink;
    pen.Link = "HREF=\"other.html\"";
    // With only the link target down, clicking the image links it without painting a colour.
    ASSERT_TRUE(PaintWithPen(C(), image, true, pen));
    EXPECT_EQ(Row(0).ChildAt(8)->GetLink().ItemId, other->Id());
    EXPECT_FALSE(Row(0).ChildAt(7)->GetLink().IsLinked());
    EXPECT_FALSE(C().HasSelection());
    // A single undo removes the link again.
    List().Undo();
    EXPECT_FALSE(Row(0).ChildAt(8)->GetLink().IsLinked());
}

TEST_F(PalettePenTest, PickingTakesTheClickedElementsValues) {
    Open("decorated.page");
    TPen pen;
    // "bold" is bold, "red" red, "a link" linked to the other page.
    EXPECT_TRUE(PickIntoPen(C(), At(10), 0, 0, pen, nullptr));
    EXPECT_EQ(pen.Color, 0x0000FF);
    EXPECT_EQ(pen.Style, 0);
    EXPECT_TRUE(PickIntoPen(C(), At(1), 0, 0, pen, nullptr));
    // Each pick overwrites the last: the bold word has no colour, so -1 replaces the red read
    // before, and its empty link clears the pen's link.
    EXPECT_EQ(pen.Color, -1);
    EXPECT_EQ(pen.Style, 0x01);
    EXPECT_EQ(pen.Link, "");
    // Offset 18 lies in the linked text, whose link is given back as the attribute text, not as an
    // item id.
    PickIntoPen(C(), At(18), 0, 0, pen, nullptr);
    EXPECT_EQ(pen.Link, "HREF=\"other.html\"");
    // Only the targets that are down.
    TPen colourOnly;
    colourOnly.Targets = ptColour;
    PickIntoPen(C(), At(1), 0, 0, colourOnly, nullptr);
    // Offset 1 is bold, yet Style stays 0 because the font target is up.
    EXPECT_EQ(colourOnly.Style, 0);
    EXPECT_EQ(colourOnly.Link, "");
    // The page body.
    C().Settings.BgColor = 0xABCDEF;
    // On the body, the colour comes from the page settings, the same value that painting the body
    // writes.
    EXPECT_TRUE(PickIntoPen(C(), C().Body.get(), 0, 0, pen, nullptr));
    EXPECT_EQ(pen.Color, 0xABCDEF);
}

TEST_F(PalettePenTest, ATableWithoutBackgroundGivesTheColourOfTheCellHoldingIt) {
    OpenTable({"a|<T>"});
    document::TGlyph* outer = Table()->CellAt(1, 0);
    document::TGlyph* inner = outer->FirstChild()->FirstChild();
    ASSERT_TRUE(inner->IsTable());
    TPen pen;
    pen.Targets = ptColour;
    // The inner table sits in the second cell of the outer table.
    EXPECT_TRUE(PickIntoPen(C(), inner, 0, 0, pen, nullptr));
    EXPECT_EQ(pen.Color, -1) << "nothing has a background: the table's own value";
    pen.Color = 0x00AA00;
    ASSERT_TRUE(PaintWithPen(C(), outer, true, pen));
    // Reset to 0 so the next check cannot pass on the painted value still in the pen.
    pen.Color = 0;
    PickIntoPen(C(), Table()->CellAt(1, 0)->FirstChild()->FirstChild(), 0, 0, pen, nullptr);
    EXPECT_EQ(pen.Color, 0x00AA00) << "the cell's colour";
    PickIntoPen(C(), Table()->CellAt(0, 0), 0, 0, pen, nullptr);
    EXPECT_EQ(pen.Color, -1) << "a cell without one walks out to its table, which has none";
}

TEST_F(PalettePenTest, AnImageColourComesFromItsPictureAtThePoint) {
    Open("objects.page");
    document::TGlyph* image = Row(0).ChildAt(8);
    TPen pen;
    int askedX = -1, askedY = -1;
    // The callback records the point it receives and returns a fixed colour, so the test sees
    // exactly what PickIntoPen passes on.
    const TImagePixel pixel = [&](const document::TGlyph& g, int x, int y) {
        EXPECT_EQ(&g, image);
        askedX = x;
        askedY = y;
        return 0x0A0B0C;
    };
    const int x = image->AbsoluteLeft() + 5, y = image->AbsoluteTop() + 3;
    EXPECT_TRUE(PickIntoPen(C(), image, x, y, pen, pixel));
    EXPECT_EQ(pen.Color, 0x0A0B0C);
    // The click is 5 right of and 3 below the image's corner, and the callback gets 5 and 3: the
    // point is made relative to the image before the picture is asked.
    EXPECT_EQ(askedX, 5);
    EXPECT_EQ(askedY, 3);
}

// Through the control's mouse handling, as the user clicks in the page.
TEST_F(PalettePenTest, ClicksInPaintAndPickModeReachThePen) {
    OpenTable({"a|b"});
    const std::string before = Stream();
    TPaletteState palette;
    int picked = 0;
    palette.PenPicked = [&picked] { ++picked; };
    palette.Pen.Targets = ptColour;
    palette.Pen.Color = 0x4080C0;
    palette.Mode = pmPaint;
    // Attach hands the mode to the control, whose PickMode then reads pmPaint; after Mode changes,
    // Attach is called again.
    palette.Attach(C());
    EXPECT_EQ(C().PickMode, view::pmPaint);
    auto click = [this](const document::TGlyph* g) {
        // The point is one pixel inside the glyph's top-left corner, so the hit lands on that
        // glyph.
        const document::TPoint p{g->AbsoluteLeft() + 1, g->AbsoluteTop() + 1};
        C().MouseDown(p, 0);
        C().MouseUp(p, 0);
    };
    document::TGlyph* b = Table()->CellAt(1, 0)->FirstChild()->FirstChild();
    click(b);
    EXPECT_EQ(Table()->CellAt(1, 0)->BgColor(), 0x4080C0) << "the click on a character painted its cell";
    EXPECT_EQ(picked, 0);

    palette.Mode = pmPick;
    palette.Attach(C());
    palette.Pen.Color = -1;
    click(Table()->CellAt(1, 0)->FirstChild()->FirstChild());
    // PenPicked fires for the pick but not for the earlier paint.
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(palette.Pen.Color, -1) << "a character gives its own colour, none";
    // One undo removes the paint, and nothing remains after it.
    List().Undo();
    EXPECT_EQ(Stream(), before);
    EXPECT_FALSE(List().CanUndo()) << "picking changed nothing";
}

}  // namespace
