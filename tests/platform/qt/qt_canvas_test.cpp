/*
 * Tests the Qt font metrics and canvas against real rendering. FontOf must map Windows face names
 * in the code page to installed families as an exact match. TQtFontMetrics measures code-page
 * characters, and TQtCanvas paints into a QImage through a QPainter. Each drawing test paints
 * inside a block, so painter and canvas are gone before pixels are read, then probes single
 * pixels. Colours are given with blue in the high byte, as the red and blue comments on FillRect
 * and FrameRect show.
 */
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "common/convert.h"
#include "platform/font_faces.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_font_metrics.h"
#include "support/temp_dir.h"

using platform::TFontSpec;
using platform::TRect;
using platform::qt::FontOf;
using platform::qt::TQtCanvas;
using platform::qt::TQtFontMetrics;
using testing_support::Fixture;

namespace {

std::string Sjis(const char* utf8) { return common::Utf8ToSjis(utf8); }

constexpr char16_t kA = u'\x82A0';  // あ in CP932

QImage WhiteImage(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Only pure white counts, so any antialiased edge pixel counts as ink.
bool IsWhite(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(255, 255, 255); }

// Whether any pixel of the area differs from white.
bool Inked(const QImage& image, QRect area) {
    // The area is clipped to the image first, so a probe past the edge reads nothing outside it;
    // QRect's right and bottom are inclusive.
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!IsWhite(image, x, y)) return true;
        }
    }
    return false;
}

}  // namespace

TEST(QtFontMetrics, WindowsFacesAreDrawnWithTheInstalledIpaFonts) {
    struct TCase {
        const char* face;
        const char* family;
    };
    const TCase cases[] = {
        {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ ゴシック", "IPAGothic"},   {"ＭＳ Ｐ明朝", "IPAPMincho"},
        {"ＭＳ 明朝", "IPAMincho"},        {"ＭＳ Ｐｺﾞｼｯｸ", "IPAPGothic"}, {"ＭＳ ｺﾞｼｯｸ", "IPAGothic"},
        {"", "IPAPGothic"},
    };
    TQtFontMetrics metrics;
    for (const TCase& c : cases) {
        QFontInfo info(FontOf(TFontSpec{Sjis(c.face), 16, 0}));
        EXPECT_EQ(info.family(), QString::fromLatin1(c.family)) << c.face;
        EXPECT_TRUE(info.exactMatch()) << c.face;
        // The empty name is checked only for its mapped family, not with FaceExists.
        if (*c.face) {
            EXPECT_TRUE(metrics.FaceExists(Sjis(c.face))) << c.face;
        }
    }
    // A family name in lower case is also accepted.
    EXPECT_TRUE(metrics.FaceExists("ipagothic"));
    EXPECT_FALSE(metrics.FaceExists("No Such Face"));
    const auto faces = metrics.Faces();
    const auto& standard = platform::StandardFaces();
    ASSERT_GE(faces.size(), standard.size());
    // The standard faces must come first and in the same order; other installed fonts may follow
    // them.
    EXPECT_TRUE(std::equal(standard.begin(), standard.end(), faces.begin())) << "the fixed canvas lists the same";
}

TEST(QtFontMetrics, MeasuresCharactersOfTheCodePage) {
    TQtFontMetrics metrics;
    // IPAGothic is fixed-pitch: full-width characters an em, half-width half.
    metrics.SelectFont(TFontSpec{Sjis("ＭＳ ゴシック"), 16, 0});
    // At size 16 a fixed-pitch full-width character advances 16 and a half-width one 8.
    EXPECT_EQ(metrics.CharWidth(kA).Advance(), 16);
    EXPECT_EQ(metrics.CharWidth(u'\x955C').Advance(), 16) << "表, trail byte 0x5C";
    EXPECT_EQ(metrics.CharWidth('A').Advance(), 8);
    EXPECT_EQ(metrics.CharWidth(0xB1).Advance(), 8) << "half-width ｱ";
    EXPECT_GT(metrics.CharWidth(kA).b, 0);
    EXPECT_GT(metrics.Ascent(), 0);
    EXPECT_GT(metrics.Descent(), 0);
    EXPECT_GE(metrics.UnderlineThickness(), 1);

    metrics.SelectFont(TFontSpec{Sjis("ＭＳ Ｐゴシック"), 16, 0});
    EXPECT_NE(metrics.CharWidth('i').Advance(), metrics.CharWidth('W').Advance()) << "proportional";
    const int plain = metrics.CharWidth('W').Advance();
    // Doubling the size must widen the same character.
    metrics.SelectFont(TFontSpec{Sjis("ＭＳ Ｐゴシック"), 32, 0});
    EXPECT_GT(metrics.CharWidth('W').Advance(), plain);
}

TEST(QtCanvas, DrawsTextInItsCellWithTheBackgroundColour) {
    QImage image = WhiteImage(80, 40);
    int advance = 0, height = 0;
    {
        QPainter painter(&image);
        TQtCanvas canvas(painter);
        canvas.SelectFont(TFontSpec{Sjis("ＭＳ ゴシック"), 16, 0});
        canvas.SetTextColor(0x000000);
        canvas.SetBackColor(0x00FF00);  // green
        canvas.TextOut(10, 5, std::u16string(1, kA));
        advance = canvas.CharWidth(kA).Advance();
        height = canvas.Ascent() + canvas.Descent();
    }
    // The cell starts at the TextOut point and spans the advance across and ascent plus descent
    // down. Its first and last pixels are green, and the pixels just right of and left of it stay
    // white.
    EXPECT_EQ(image.pixel(10, 5), qRgb(0, 255, 0)) << "background starts at the cell's corner";
    EXPECT_EQ(image.pixel(10 + advance - 1, 5 + height - 1), qRgb(0, 255, 0));
    EXPECT_TRUE(IsWhite(image, 10 + advance, 5));
    EXPECT_TRUE(IsWhite(image, 9, 5));
    bool black = false;
    for (int y = 5; y < 5 + height; ++y) {
        // A grey level below 64 counts as a dark glyph pixel, which leaves room for antialiasing.
        for (int x = 10; x < 10 + advance; ++x) black |= qGray(image.pixel(x, y)) < 64;
    }
    EXPECT_TRUE(black) << "the character is drawn";
}

TEST(QtCanvas, RectanglesLinesAndInversionCoverTheirWindowsPixels) {
    QImage image = WhiteImage(40, 40);
    {
        QPainter painter(&image);
        TQtCanvas canvas(painter);
        canvas.FillRect({0, 0, 4, 4}, 0x0000FF);          // red
        canvas.FrameRect({10, 10, 20, 20}, 0xFF0000);     // blue
        canvas.Line(0, 30, 10, 30, 0x000000);             // ends before x = 10
        // The inverted area covers x and y 2 to 5. Red at (3,3) becomes cyan and white at (5,5)
        // becomes black, and (6,6) is outside because right and bottom are exclusive.
        canvas.InvertRect({2, 2, 6, 6});
        canvas.FillRect({30, 30, 35, 35}, -1);            // no colour: nothing
    }
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(3, 3), qRgb(0, 255, 255)) << "red inverted";
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0)) << "white inverted";
    EXPECT_TRUE(IsWhite(image, 6, 6));
    EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(19, 19), qRgb(0, 0, 255));
    // The frame is one pixel wide on rows and columns 10 and 19. Pixel 20 lies past the exclusive
    // right and bottom edge, and the inside at (15,15) stays unpainted.
    EXPECT_TRUE(IsWhite(image, 20, 20)) << "the frame lies inside the rectangle";
    EXPECT_TRUE(IsWhite(image, 15, 15));
    EXPECT_EQ(image.pixel(9, 30), qRgb(0, 0, 0));
    EXPECT_TRUE(IsWhite(image, 10, 30));
    EXPECT_FALSE(Inked(image, QRect(30, 30, 5, 5)));
}

TEST(QtCanvas, ImagesAreStretchedAndTiledFromTheOrigin) {
    const std::string png = Fixture("platform/picture.png");  // 5 x 4
    QImage source(QString::fromStdString(png));
    ASSERT_FALSE(source.isNull());
    QImage image = WhiteImage(40, 40);
    {
        QPainter painter(&image);
        TQtCanvas canvas(painter);
        // The 5 x 4 source is stretched to 10 x 8, so pixel (9,7) comes from source (4,3).
        canvas.DrawImage(png, {0, 0, 10, 8});
        canvas.TileImage(png, {20, 20, 40, 40}, 18, 17);
        // A missing file draws nothing, so the pixels of the first image stay as they were.
        canvas.DrawImage("/no/such/picture.png", {0, 0, 40, 40});
    }
    EXPECT_EQ(image.pixel(0, 0), source.pixel(0, 0));
    EXPECT_EQ(image.pixel(9, 7), source.pixel(4, 3)) << "stretched to twice the size";
    EXPECT_TRUE(IsWhite(image, 10, 8));
    // Tiles start at (18, 17): (20, 20) lies at (2, 3) of a tile, (23, 21)
    // at (0, 0) of the next.
    EXPECT_EQ(image.pixel(20, 20), source.pixel(2, 3));
    EXPECT_EQ(image.pixel(23, 21), source.pixel(0, 0));
    // Worked: (39 - 18) % 5 = 1 and (39 - 17) % 4 = 2, so (39,39) shows source pixel (1,2).
    EXPECT_EQ(image.pixel(39, 39), source.pixel((39 - 18) % 5, (39 - 17) % 4));
    // Column 19 lies left of the tiled area, which starts at x = 20.
    EXPECT_TRUE(IsWhite(image, 19, 25)) << "nothing outside the area";
}
