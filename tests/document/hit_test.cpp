// Finding the glyph under a point, and the caret's vertical moves.
#include "document/objects.h"
#include "glyph_fixture.h"

namespace glyph_test {
namespace {

// Three rows of "ab" 20 pixels apart; characters 8 wide, the body inset 10.
class HitTest : public GlyphTest {
protected:
    void SetUp() override {
        Type("abcdef");
        body->SplitRow(0, 2, bkEndOfParagraph);
        body->SplitRow(1, 2, bkEndOfParagraph);
        for (int r = 0; r < 3; ++r) {
            Row(r).SetBounds(0, 20 * r, 40, 18);
            int x = 0;
            for (int i = 0; i < Row(r).ChildCount(); ++i) {
                TGlyph* g = Row(r).ChildAt(i);
                g->SetBounds(x, 0, g->Width(), g->Height());
                x += g->Width();
            }
        }
    }
    std::string At(int x, int y, bool caret, bool strict = false) {
        TGlyph* g = body->HitTest({x, y}, true, caret, strict);
        if (g == nullptr) return "null";
        if (g->IsReturn()) return "ret" + std::to_string(body->IndexOf(g->Parent()));
        if (g->IsRow()) return "row";
        if (g->IsColumn()) return "column";
        return g->CharText();
    }
};

TEST_F(HitTest, PointsFindTheirGlyph) {
    struct TCase {
        int x, y;
        bool caret, strict;
        const char* expected;
    };
    const TCase cases[] = {
        {11, 5, false, false, "a"},
        {17, 5, false, false, "a"},
        {17, 5, true, false, "b"},     // right half of a: the caret goes before b
        {19, 25, false, false, "d"},
        {30, 45, false, false, "ret2"},
        {500, 25, false, false, "ret1"},  // right of the text: the row's return
        {11, -30, false, false, "a"},     // above the body: the first row
        {11, 900, false, false, "e"},     // below: the last row
        {500, 5, false, true, "column"},  // strict: outside the row's box
        {11, 5, false, true, "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(At(c.x, c.y, c.caret, c.strict), c.expected) << c.x << "," << c.y;
}

TEST_F(HitTest, FloatsAreHitBeforeText) {
    AddImage(1, GifHeader(30, 30));
    auto img = std::make_unique<TImg>(control);
    TImg& image = *img;
    Row(1).Insert(0, std::move(img));
    image.SetItemId(1);
    image.SetAlign(1);
    image.SetBounds(100, 0, 30, 30);
    EXPECT_EQ(body->HitTest({115, 25}, true, false, false), &image);
    EXPECT_NE(body->HitTest({115, 25}, false, false, false), &image);
}

TEST_F(HitTest, CaretMovesUpAndDownByLeftEdge) {
    EXPECT_EQ(CharAt(1, 1).LeafAbove(), &CharAt(0, 1));
    EXPECT_EQ(CharAt(1, 0).LeafAbove(), &CharAt(0, 0));
    EXPECT_EQ(CharAt(0, 0).LeafAbove(), nullptr);
    EXPECT_EQ(CharAt(0, 1).LeafBelow(), &CharAt(1, 1));
    EXPECT_EQ(Row(1).FinalReturn()->LeafBelow(), Row(2).FinalReturn());
    EXPECT_EQ(CharAt(2, 0).LeafBelow(), nullptr);
}

}  // namespace
}  // namespace glyph_test
