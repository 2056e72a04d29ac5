/*
 * Tests the fixed test doubles for fonts and drawing, whose numbers come only from size, style and
 * a character's byte count. The width table is run through TFixedMetrics and TFixedCanvas by way
 * of IFontMetrics, so both must agree. Face names map through FamilyForFace, and Faces must equal
 * StandardFaces. The canvas records each call as a text line that Dump returns. It writes its font
 * and colours into the record only when a TextOut needs them and they changed since the last
 * write; ClearCalls forgets what was written.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/convert.h"
#include "platform/doubles/fixed_canvas.h"
#include "platform/font_faces.h"

using platform::fsBold;
using platform::fsItalic;
using platform::fsUnderline;
using platform::TFixedCanvas;
using platform::TFixedMetrics;
using platform::TFontSpec;

namespace {
// Face names and code points are compared in the code page, so the UTF-8 literals are converted
// first.
std::string Sjis(const char* utf8) { return common::Utf8ToSjis(utf8); }
}  // namespace

// Worked numbers from the table: at size 16 a one-byte code has b = 8 and a two-byte code has b =
// 16. Bold adds 1 to b, italic sets c to 1, and a stays 0. At size 13, one byte gives 6 and two
// bytes give 13.
TEST(FixedMetrics, WidthsFollowSizeByteCountAndStyle) {
    struct TCase {
        int size;
        unsigned style;
        uint16_t code;
        int a, b, c;
    };
    const TCase cases[] = {
        {16, 0, 'A', 0, 8, 0},
        {16, 0, 0x82A0, 0, 16, 0},  // あ
        {16, 0, 0xB1, 0, 8, 0},     // half-width ｱ is one byte
        {16, fsBold, 'A', 0, 9, 0},
        {16, fsBold, 0x82A0, 0, 17, 0},
        {16, fsItalic, 'A', 0, 8, 1},
        {16, fsBold | fsItalic | fsUnderline, 0x82A0, 0, 17, 1},
        {13, 0, 'A', 0, 6, 0},
        {13, 0, 0x82A0, 0, 13, 0},
    };
    // One metrics object and one canvas are reused, so each case's SelectFont must fully replace
    // the font of the case before.
    TFixedMetrics m;
    TFixedCanvas canvas;
    for (const TCase& c : cases) {
        TFontSpec font{"", c.size, c.style};
        m.SelectFont(font);
        canvas.SelectFont(font);
        // Both doubles are asked through the interface, so a difference between them fails the
        // same row.
        for (platform::IFontMetrics* metrics : {static_cast<platform::IFontMetrics*>(&m),
                                                static_cast<platform::IFontMetrics*>(&canvas)}) {
            auto w = metrics->CharWidth(c.code);
            EXPECT_EQ(w.a, c.a) << c.size << " " << c.style << " " << c.code;
            EXPECT_EQ(w.b, c.b) << c.size << " " << c.style << " " << c.code;
            EXPECT_EQ(w.c, c.c) << c.size << " " << c.style << " " << c.code;
        }
    }
}

// Worked numbers: 12 * 7 / 8 = 10.5 gives ascent 11 and descent 1. 10 * 7 / 8 = 8.75 gives 9 and
// 1. Size 1 gives ascent 1 and descent 0, so the sum always equals the size.
TEST(FixedMetrics, AscentIsSevenEighthsRoundedAndDescentTheRest) {
    const struct {
        int size, ascent, descent;
    } cases[] = {{16, 14, 2}, {12, 11, 1}, {10, 9, 1}, {24, 21, 3}, {1, 1, 0}};
    TFixedMetrics m;
    for (const auto& c : cases) {
        m.SelectFont(TFontSpec{"", c.size, 0});
        EXPECT_EQ(m.Ascent(), c.ascent) << c.size;
        EXPECT_EQ(m.Descent(), c.descent) << c.size;
        EXPECT_EQ(m.Ascent() + m.Descent(), c.size);
        EXPECT_EQ(m.UnderlineThickness(), 1);
    }
}

// Full-width and half-width spellings of the same Windows face reach one family. A name that is
// already a family passes through unchanged, and so does the unknown "Arial", which is not counted
// as installed.
TEST(FontFaces, WindowsFacesMapToIpaAndCountAsInstalled) {
    struct TCase {
        const char* face;
        const char* family;
    };
    const TCase cases[] = {
        {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ ゴシック", "IPAGothic"},   {"ＭＳ Ｐ明朝", "IPAPMincho"},
        {"ＭＳ 明朝", "IPAMincho"},        {"ＭＳ Ｐｺﾞｼｯｸ", "IPAPGothic"}, {"ＭＳ ｺﾞｼｯｸ", "IPAGothic"},
        {"IPAMincho", "IPAMincho"},        {"Arial", "Arial"},
    };
    TFixedMetrics m;
    for (const TCase& c : cases) {
        EXPECT_EQ(platform::FamilyForFace(Sjis(c.face)), c.family) << c.face;
    }
    const auto faces = m.Faces();
    EXPECT_EQ(faces, platform::StandardFaces());
    EXPECT_EQ(faces.size(), 10u);
    for (const TCase& c : cases) {
        bool listed = std::string(c.face) != "Arial";
        EXPECT_EQ(m.FaceExists(Sjis(c.face)), listed) << c.face;
        // Each listed face must appear exactly once among the ten standard faces, and "Arial" not
        // at all.
        EXPECT_EQ(std::count(faces.begin(), faces.end(), Sjis(c.face)), listed ? 1 : 0) << c.face;
    }
    EXPECT_TRUE(m.FaceExists("ipapgothic")) << "face names ignore ASCII case";
}

TEST(FixedCanvas, RecordsDrawingWithTheTextStateItUsed) {
    TFixedCanvas canvas;
    // Clip and fill are recorded straight away, while text state waits for the first TextOut.
    canvas.SetClip({0, 0, 640, 480});
    canvas.FillRect({0, 0, 640, 480}, 0xFFFFFF);
    canvas.SelectFont({Sjis("ＭＳ Ｐゴシック"), 16, fsBold});
    // Colours are given with blue in the high byte, so 0x0000FF is dumped as #FF0000.
    canvas.SetTextColor(0x0000FF);
    canvas.TextOut(10, 20, u"A\x82A0\x955C");  // "A", あ, 表
    // Selecting an equal font again adds no record, so no second "Font" line appears before
    // "TextOut 40,20 b".
    canvas.SelectFont({Sjis("ＭＳ Ｐゴシック"), 16, fsBold});  // the same font again
    canvas.TextOut(40, 20, u"b");
    // The background colour is written only before the next TextOut; until then it is unset and
    // dumps as "none".
    canvas.SetBackColor(0x00FF00);
    canvas.TextOut(48, 20, u"c");
    // The trailing true makes the line dotted, and a colour of -1 for the frame dumps as "none".
    canvas.Line(0, 5, 100, 5, 0x808080, true);
    canvas.FrameRect({1, 2, 3, 4}, -1);
    canvas.InvertRect({0, 0, 8, 16});
    canvas.DrawImage("/p/a.gif", {0, 0, 32, 32});
    canvas.TileImage("/p/b.gif", {0, 0, 64, 48}, 3, 4);
    EXPECT_EQ(canvas.Dump(),
              "SetClip 0,0,640,480\n"
              "FillRect 0,0,640,480 #FFFFFF\n"
              "Font ＭＳ Ｐゴシック,16,B\n"
              "TextColor #FF0000\n"
              "BackColor none\n"
              "TextOut 10,20 Aあ表\n"
              "TextOut 40,20 b\n"
              "BackColor #00FF00\n"
              "TextOut 48,20 c\n"
              "Line 0,5-100,5 #808080 dotted\n"
              "FrameRect 1,2,3,4 none\n"
              "InvertRect 0,0,8,16\n"
              "DrawImage /p/a.gif 0,0,32,32\n"
              "TileImage /p/b.gif 0,0,64,48 origin 3,4\n");
    canvas.ClearCalls();
    canvas.TextOut(0, 0, u"z");
    // The four records are Font, TextColor, BackColor and TextOut, because ClearCalls also forgets
    // the text state already written.
    EXPECT_EQ(canvas.Calls().size(), 4u) << "after clearing, the text state is written again";
}
