// Painting character runs and marks, read back from the recording canvas.
#include "document/objects.h"
#include "glyph_fixture.h"

namespace glyph_test {
namespace {

class PaintTest : public GlyphTest {
protected:
    // A recording canvas; Dump lists the calls made on it as text lines.
    platform::TFixedCanvas canvas;

    void SetUp() override {
        control.SetCanvas(&canvas);
        // A view this large keeps every glyph of these tests inside the painted area.
        control.ViewRect = {0, 0, 10000, 10000};
    }
    // Places the children of row 0 side by side from x = 0 (the body inset adds 10).
    void LineUp() {
        Row(0).SetBounds(0, 0, 0, 0);
        int x = 0;
        for (int i = 0; i < Row(0).ChildCount(); ++i) {
            TGlyph* g = Row(0).ChildAt(i);
            g->SetBounds(x, 0, g->Width(), g->Height());
            x += g->Width();
        }
    }
    // Lays the row out first and clears earlier recordings, so the dump holds only this paint.
    std::string Paint() {
        LineUp();
        canvas.ClearCalls();
        body->Paint();
        return canvas.Dump();
    }
};

// Characters sharing a style go out in one TextOut. The bold d starts at 34, the 10-pixel inset
// plus three 8-pixel widths. Only the font is sent again for it, not the colours.
TEST_F(PaintTest, LikeCharactersShareOneTextOut) {
    Type("abcd");
    CharAt(0, 3).SetStyle(stBold);
    control.Flags.Preview = true;  // no return mark
    EXPECT_EQ(Paint(),
              "Font ＭＳ Ｐゴシック,16,-\n"
              "TextColor #000000\n"
              "BackColor none\n"
              "TextOut 10,0 abc\n"
              "Font ＭＳ Ｐゴシック,16,B\n"
              "TextOut 34,0 d\n");
}

TEST_F(PaintTest, ColoursFollowLinksAndTargetMode) {
    Type("ab");
    TLinkStyle link;
    link.Url = "http://x/";
    CharAt(0, 0).SetLink(link);
    CharAt(0, 1).SetColor(0x00FF00);
    control.Flags.Preview = true;
    const std::string ordinary = Paint();
    EXPECT_NE(ordinary.find("TextColor #0000FF\nBackColor none\nTextOut 10,0 a\n"), std::string::npos) << ordinary;
    // The green b at x 18 gets its own colour but no repeated BackColor.
    EXPECT_NE(ordinary.find("TextColor #00FF00\nTextOut 18,0 b\n"), std::string::npos) << ordinary;
    // The first i-mode draws all text black; the phone grid underlines links.
    control.Settings.TargetMode = 1;
    const std::string first = Paint();
    EXPECT_EQ(first.find("TextColor #0000FF"), std::string::npos) << first;
    EXPECT_EQ(first.find("#00FF00"), std::string::npos) << first;
    EXPECT_NE(first.find("Line 16,16-24,16 #0000FF\n"), std::string::npos) << first;
}

// Outside preview, a full-width space begins with a grey frame, which is the first 29 characters
// of the dump. In preview it paints nothing at all.
TEST_F(PaintTest, FullWidthSpacesShowAsBoxesWithMarks) {
    Type("\x81\x40");
    EXPECT_EQ(Paint().substr(0, 29), "FrameRect 11,1,25,16 #808080\n");
    control.Flags.Preview = true;
    EXPECT_EQ(Paint(), "");
}

TEST_F(PaintTest, RubyIsDrawnAboveItsRunOnce) {
    // The ruby ソ ends in 0x5C, which must not be taken for the part separator.
    Type("\x82\xa0\x82\xa0");
    CharAt(0, 0).SetRuby("\x83\x5C");
    CharAt(0, 1).SetRuby("\x83\x5C");
    control.Flags.Preview = true;
    const std::string dump = Paint();
    // The base text 10 pixels lower, the annotation once, centred in 10-pixel type.
    EXPECT_NE(dump.find("TextOut 10,10 ああ\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Font ＭＳ Ｐゴシック,10,-\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("TextOut 21,0 ソ\n"), std::string::npos) << dump;
    const std::string annotation = "TextOut 21,0 ソ";
    // Searching past the first annotation shows that ソ is drawn once, though both characters carry
    // the same ruby.
    EXPECT_EQ(dump.find("ソ", dump.find(annotation) + annotation.size()), std::string::npos) << dump;
}

// Selected b is inverted from 18 to 26 with height 17, and the selected return mark from 26 to 42
// with height 16. The unselected a at 10 is not inverted.
TEST_F(PaintTest, SelectedCharactersAndMarksAreInverted) {
    Type("ab");
    control.selected = {&CharAt(0, 1), Row(0).FinalReturn()};
    const std::string dump = Paint();
    EXPECT_NE(dump.find("InvertRect 18,0,26,17\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("InvertRect 26,0,42,16\n"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("InvertRect 10,"), std::string::npos) << dump;
}

TEST_F(PaintTest, BlinkAndNobrDrawTheirMarks) {
    Type("a");
    CharAt(0, 0).SetStyle(stBlink);
    CharAt(0, 0).SetNoWrap(true);
    const std::string dump = Paint();
    EXPECT_NE(dump.find("FillRect 10,0,18,17 #F0FFFF\n"), std::string::npos) << dump;  // black XOR 0xFFFFF0
    EXPECT_NE(dump.find("Line 10,16-18,16 #808080 dotted\n"), std::string::npos) << dump;
}

// The linked 20x10 picture gets a 2-pixel border in link blue drawn as four strips: top, bottom,
// left and right of a 24x14 box from x 10. Only then is the image drawn, inset at 12,2.
TEST_F(PaintTest, LinkedImagesGetABorderInTheLinkColour) {
    AddImage(1, GifHeader(20, 10));
    auto img = std::make_unique<TImg>(control);
    TImg& image = *img;
    Row(0).Insert(0, std::move(img));
    image.SetItemId(1);
    TLinkStyle link;
    link.ItemId = 1;
    image.SetLink(link);
    control.Flags.Preview = true;
    const std::string dump = Paint();
    EXPECT_NE(dump.find("FillRect 10,0,34,2 #0000FF\nFillRect 10,12,34,14 #0000FF\n"
                        "FillRect 10,2,12,12 #0000FF\nFillRect 32,2,34,12 #0000FF\nDrawImage "),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("img1.gif 12,2,32,12\n"), std::string::npos) << dump;
}

}  // namespace
}  // namespace glyph_test
