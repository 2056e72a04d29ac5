// Images, rules, objects, applets, marquees and marks: sizes, dialogs,
// referenced items and the i-mode check.
#include "document/objects.h"
#include "glyph_fixture.h"

namespace glyph_test {
namespace {

// Inserts the glyph at ChildCount() - 1, just before the row's final return, so that return stays
// last. It hands back a reference to the object the row now owns; test is unused.
template <class T>
T& Place(GlyphTest& test, TRow& row, std::unique_ptr<T> glyph) {
    T& ref = *glyph;
    row.Insert(row.ChildCount() - 1, std::move(glyph));
    (void)test;
    return ref;
}

class ObjectsTest : public GlyphTest {
protected:
    // The image is placed at the end of row 0's text and pointed at an item id; AddImage must have
    // registered that id for a picture to be found.
    TImg& NewImage(int32_t item) {
        auto& img = Place(*this, Row(0), std::make_unique<TImg>(control));
        img.SetItemId(item);
        return img;
    }
};

// From a 200x100 picture: margins count on both sides (5 gives 210, 2 gives 104), and a border of
// 3 adds 6 each way. A link with no border given adds 2 per side (204x104), an explicit BORDER=0
// removes it, and an unknown item id gives 0x0.
TEST_F(ObjectsTest, ImageSizeComesFromPictureSpacingAndBorder) {
    AddImage(1, GifHeader(200, 100));
    struct TCase {
        const char* name;
        std::function<void(TImg&)> set;
        int width, height;
    };
    TLinkStyle link;
    link.Url = "http://x/";
    const std::vector<TCase> cases = {
        {"natural size", [](TImg&) {}, 200, 100},
        {"given size", [](TImg& i) { i.SetSpecifiedSize({50, 30}); }, 50, 30},
        {"spacing", [](TImg& i) { i.SetMarginX(5); i.SetMarginY(2); }, 210, 104},
        {"border", [](TImg& i) { i.SetBorder(3); }, 206, 106},
        {"linked, no border given", [&](TImg& i) { i.SetLink(link); }, 204, 104},
        {"linked with BORDER=0", [&](TImg& i) { i.SetLink(link); i.SetBorder(0); }, 200, 100},
        {"missing picture", [](TImg& i) { i.SetItemId(99); }, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh body for each case keeps one case's image and settings out of the next.
        body = TColumn::CreateBody(control);
        TImg& img = NewImage(1);
        c.set(img);
        EXPECT_EQ(img.Width(), c.width);
        EXPECT_EQ(img.Height(), c.height);
    }
}

TEST_F(ObjectsTest, ImageReadsPngSizesAndReloads) {
    // The explicit length is needed because the literal holds NUL bytes; four more zero bytes
    // follow it. The size must be read from this PNG data even though the item is later read as
    // img2.gif.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x30\0\0\0\x10\x08\x02\0\0\0", 29);
    png += std::string(4, '\0');
    AddImage(2, png);
    TImg& img = NewImage(2);
    EXPECT_EQ(img.NaturalSize(), (TSize{48, 16}));
    // Rewriting the item's file as a 7x9 GIF shows that ReloadImage reads the file again rather
    // than keeping the size it had.
    dir.write("img2.gif", GifHeader(7, 9));
    img.ReloadImage();
    EXPECT_EQ(img.NaturalSize(), (TSize{7, 9}));
}

// FitSize keeps the 2:1 picture ratio and the tighter bound wins. A drag to 100x400 is held by
// width, and one to 400x50 by height; both give 100x50.
TEST_F(ObjectsTest, CornerDragsKeepThePictureProportions) {
    AddImage(1, GifHeader(200, 100));
    TImg& img = NewImage(1);
    EXPECT_EQ(img.FitSize(100, 400), (TSize{100, 50}));
    EXPECT_EQ(img.FitSize(400, 50), (TSize{100, 50}));
    TEmbed embed(control);
    EXPECT_EQ(embed.FitSize(33, 44), (TSize{33, 44}));  // no picture: as dragged
}

// Target mode 2 caps the width at 8 * 12 = 96 while the height stays 100, so the cap does not
// rescale the height.
TEST_F(ObjectsTest, MobilePreviewLimitsImagesToTheScreenWidth) {
    AddImage(1, GifHeader(200, 100));
    control.Settings.TargetMode = 2;
    TImg& img = NewImage(1);
    EXPECT_EQ(img.Width(), 8 * 12);
    EXPECT_EQ(img.Height(), 100);
}

// With no size given, a rule is 8 + 2 + 8 high; a specified height of 6 makes it 8 + 6 + 8.
TEST_F(ObjectsTest, RulesSizeFromWidthAndSize) {
    auto& rule = Place(*this, Row(0), std::make_unique<THorzLine>(control));
    EXPECT_EQ(rule.Height(), 8 + 2 + 8);
    EXPECT_EQ(rule.Width(), 16);  // waiting for the column's rule pass
    rule.SetSpecifiedSize({300, 6});
    EXPECT_EQ(rule.Width(), 300);
    EXPECT_EQ(rule.Height(), 8 + 6 + 8);
    // Alignment: stored, else the row's, else centre.
    EXPECT_EQ(rule.Align(), 4);
    Row(0).SetAlign(2);
    EXPECT_EQ(rule.Align(), 2);
    rule.SetAlign(1);
    EXPECT_EQ(rule.Align(), 1);
    // StoredAlign reports only the rule's own setting, while Align falls back to the row and then
    // to centre.
    EXPECT_EQ(rule.StoredAlign(), 1);
    control.Settings.TargetMode = 2;  // whole preview lines of 12 + 2
    rule.SetSpecifiedSize({300, 20});
    // A 20-pixel rule then totals 28, two whole preview lines of 14.
    EXPECT_EQ(rule.Height(), 28);
}

// Negative specified sizes are percentages. -50 takes half of 600 less the two 10-pixel body
// insets, giving 290; -25 takes a quarter of the host's client height of 400, giving 100. With no
// size, an object is 16x16.
TEST_F(ObjectsTest, ObjectsSizeFromPixelsPercentOrDefault) {
    struct THost : TTestControl {
        using TTestControl::TTestControl;
        // The fixed client height gives percentage heights something definite to measure against.
        int HostClientHeight() const override { return 400; }
    } host(metrics, &items);
    auto page = TColumn::CreateBody(host);
    page->SetAvailableWidth(600);
    TRow& row = *page->RowAt(0);
    auto& embed = Place(*this, row, std::make_unique<TEmbed>(host));
    EXPECT_EQ(embed.Width(), 16);
    EXPECT_EQ(embed.Height(), 16);
    embed.SetSpecifiedSize({-50, -25});
    EXPECT_EQ(embed.Width(), (600 - 2 * 10) / 2);
    EXPECT_EQ(embed.Height(), 100);
    auto& applet = Place(*this, row, std::make_unique<TApplet>(host));
    applet.SetSpecifiedSize({100, 50});
    applet.SetMarginX(4);
    applet.SetMarginY(-1);
    // A horizontal margin of 4 counts on both sides of 100, while a vertical margin of -1 adds
    // nothing to 50.
    EXPECT_EQ(applet.Width(), 108);
    EXPECT_EQ(applet.Height(), 50);
}

// A tag mark is 16 wide normally and 12 in target mode 1; it shrinks to 0x0 once the control is
// offscreen.
TEST_F(ObjectsTest, MarksTakeNoSpaceWhenHidden) {
    auto& tag = Place(*this, Row(0), std::make_unique<TTagGlyph>(control));
    EXPECT_EQ(tag.Width(), 16);
    control.Settings.TargetMode = 1;
    EXPECT_EQ(tag.Width(), 12);
    control.Flags.Offscreen = true;
    EXPECT_EQ(tag.Width(), 0);
    EXPECT_EQ(tag.Height(), 0);
}

// Judged by the cases, an image map counts when the first line is "1", when the fourth line is
// non-empty or when there are more than five lines. An empty list, five lines starting "0" with
// the rest empty, or only four lines do not count.
TEST_F(ObjectsTest, ImageMapsCountAsLinks) {
    AddImage(1, GifHeader(10, 10));
    TImg& img = NewImage(1);
    struct TCase {
        std::vector<std::string> lines;
        bool map;
    };
    const TCase cases[] = {
        {{}, false},
        {{"0", "", "", "", ""}, false},
        {{"1", "", "", "", ""}, true},
        {{"0", "", "", "x", ""}, true},
        {{"0", "", "", "", "", ""}, true},
        {{"0", "", "", ""}, false},
    };
    for (const auto& c : cases) {
        *img.MapAreas() = c.lines;
        EXPECT_EQ(img.HasMap(), c.map) << ::testing::PrintToString(c.lines);
        // With no link of its own, the image's IsLinked follows HasMap exactly.
        EXPECT_EQ(img.IsLinked(), c.map);
    }
}

// CollectItems gathers item ids in row order; the marquee names none, so only 1, 5 and 6 appear.
TEST_F(ObjectsTest, ElementsNameTheItemsTheyUse) {
    AddImage(1, GifHeader(10, 10));
    NewImage(1);
    Place(*this, Row(0), std::make_unique<TEmbed>(control)).SetItemId(5);
    Place(*this, Row(0), std::make_unique<TApplet>(control)).SetItemId(6);
    Place(*this, Row(0), std::make_unique<TMarqueeBegin>(control));
    std::vector<int32_t> used;
    body->CollectItems(used);
    EXPECT_THAT(used, ::testing::ElementsAre(1, 5, 6));
}

TEST_F(ObjectsTest, PropertyDialogsOpenThroughTheControl) {
    std::vector<TGlyph*> elements = {
        &Place(*this, Row(0), std::make_unique<TImg>(control)),
        &Place(*this, Row(0), std::make_unique<THorzLine>(control)),
        &Place(*this, Row(0), std::make_unique<TMark>(control)),
        &Place(*this, Row(0), std::make_unique<TTagGlyph>(control)),
        &Place(*this, Row(0), std::make_unique<TEmbed>(control)),
        &Place(*this, Row(0), std::make_unique<TApplet>(control)),
        &Place(*this, Row(0), std::make_unique<TMarqueeBegin>(control)),
        Row(0).FinalReturn(),
    };
    // Each EditProperties call must reach the control, which records the glyphs in call order, the
    // final return included.
    for (TGlyph* g : elements) g->EditProperties();
    EXPECT_EQ(control.edited, std::vector<const TGlyph*>(elements.begin(), elements.end()));
}

// The i-mode check of one page's elements.
class MobileCheck : public TMobileReport {
public:
    std::vector<std::string> messages;
    int64_t bytes = 0;
    // Messages are kept in report order; the glyph passed in is ignored.
    void Report(const TGlyph&, const std::string& message) override { messages.push_back(message); }
    // The total of image bytes reported, compared per case with the file's size.
    void AddImageBytes(int64_t n) override { bytes += n; }
};

// Target 1 refuses a colour GIF that target 2 accepts. Anything short of a full GIF, such as PNG
// data, a bare signature, a cut screen descriptor or an empty file, gets the not-GIF message. The
// byte count equals the file size even for refused files.
TEST_F(ObjectsTest, MobileCheckNamesWhatAPhoneCannotShow) {
    struct TCase {
        const char* name;
        std::string file;  // empty: no file
        int target;
        const char* message;  // empty: nothing to say
    };
    // The two headers differ only in GifHeader's third argument, which the check tells apart as
    // monochrome or colour.
    const std::string mono = GifHeader(10, 10, 0x80);
    const std::string colour = GifHeader(10, 10, 0xF7);
    const std::vector<TCase> cases = {
        {"monochrome GIF, first version", mono, 1, ""},
        {"colour GIF, first version", colour, 1, "画像ﾌｧｲﾙ\"img1.gif\"はﾓﾉｸﾛではありません"},
        {"colour GIF, later version", colour, 2, ""},
        {"PNG", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01", 24), 2,
         "画像ﾌｧｲﾙ\"img1.gif\"はGIFではありません"},
        {"signature only", "GIF89a", 1, "画像ﾌｧｲﾙ\"img1.gif\"はGIFではありません"},
        {"cut in the screen descriptor", mono.substr(0, 11), 1, "画像ﾌｧｲﾙ\"img1.gif\"はGIFではありません"},
        {"empty file", "", 1, "画像ﾌｧｲﾙ\"img1.gif\"はGIFではありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        body = TColumn::CreateBody(control);
        AddImage(1, c.file);
        NewImage(1);
        control.Settings.TargetMode = c.target;
        MobileCheck check;
        body->CheckMobile(check);
        // An empty message means the check must report nothing at all.
        if (*c.message == '\0') EXPECT_TRUE(check.messages.empty()) << ::testing::PrintToString(check.messages);
        else EXPECT_THAT(check.messages, ::testing::ElementsAre(c.message));
        EXPECT_EQ(check.bytes, static_cast<int64_t>(c.file.size()));
        // The target mode goes back to 0 before the next case builds its body.
        control.Settings.TargetMode = 0;
    }
}

TEST_F(ObjectsTest, MobileCheckReportsMissingFilesAndUnsupportedElements) {
    // Item 1 points at a file that is never written, so the check reports it missing and counts no
    // bytes.
    items.items[1] = {"gone.gif", dir.file("gone.gif"), "", false};
    NewImage(1);
    Place(*this, Row(0), std::make_unique<TEmbed>(control));
    Place(*this, Row(0), std::make_unique<TApplet>(control));
    Place(*this, Row(0), std::make_unique<TMarqueeBegin>(control));
    for (int target : {1, 2}) {
        SCOPED_TRACE(target);
        control.Settings.TargetMode = target;
        MobileCheck check;
        body->CheckMobile(check);
        std::vector<std::string> expected = {"画像ﾌｧｲﾙ\"gone.gif\"がありません", "<EMBED>は使えません",
                                             "<APPLET><OBJECT>は使えません"};
        // Only target 1 also refuses the marquee; the other three messages come in both modes.
        if (target == 1) expected.push_back("<MARQUEE>はver.1.0では使えません");
        EXPECT_EQ(check.messages, expected);
        EXPECT_EQ(check.bytes, 0);
    }
}

}  // namespace
}  // namespace glyph_test
