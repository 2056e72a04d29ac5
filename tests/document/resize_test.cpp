// Resizing and dragging a grabbed image with the mouse.
#include "document/objects.h"
#include "glyph_fixture.h"

namespace glyph_test {
namespace {

// Test control that records each mouse feedback call instead of drawing, and reports `grabbed` as
// the grabbed object.
class Mouse : public TTestControl {
public:
    using TTestControl::TTestControl;
    const TGlyph* grabbed = nullptr;
    std::vector<TCursorKind> cursors;
    std::vector<std::string> status;
    std::vector<std::pair<const TGlyph*, TSize>> applied;
    // Counts of rubber-band drawings, pending moves and drop-position displays.
    int bands = 0, pendingMoves = 0, drops = 0;

    const TGlyph* GrabbedObject() const override { return grabbed; }
    void SetMouseCursor(TCursorKind k) override { cursors.push_back(k); }
    void ShowStatus(const std::string& s) override { status.push_back(s); }
    void DrawRubberBand(const platform::TRect&) override { ++bands; }
    void ShowDropPosition(TPoint) override { ++drops; }
    void SetPendingMove() override { ++pendingMoves; }
    void ApplyElementSize(TGlyph& g, TSize s) override { applied.push_back({&g, s}); }
};

class ResizeTest : public GlyphTest {
protected:
    // mouse is declared before page, so it is constructed first and page can be built on it.
    Mouse mouse{metrics, &items};
    std::unique_ptr<TColumn> page = TColumn::CreateBody(mouse);
    TImg* image = nullptr;

    void SetUp() override {
        // Item 1 is a 200 x 100 image, which gives the box the hover points below are measured
        // against.
        AddImage(1, GifHeader(200, 100));
        auto img = std::make_unique<TImg>(mouse);
        image = img.get();
        page->RowAt(0)->Insert(0, std::move(img));
        image->SetItemId(1);
        page->RowAt(0)->SetBounds(0, 0, 0, 0);
        image->SetBounds(0, 0, image->Width(), image->Height());  // box 10,0 to 210,100
        // Hover handles and drags act only on the grabbed object.
        mouse.grabbed = image;
    }
    // Simulates one press, one move and one release. MouseIsDown is set around the move so the
    // move counts as a drag.
    void Drag(TPoint from, TPoint to) {
        mouse.MouseIsDown = true;
        image->MouseDown(from);
        image->MouseMove(to);
        mouse.MouseIsDown = false;
        image->MouseUp(to);
    }
};

// Each point lies a few pixels inside the box from 10,0 to 210,100. Corners give diagonal cursors,
// the top and bottom edges vertical, the left and right edges horizontal, and the inside the
// arrow.
TEST_F(ResizeTest, HoverChoosesTheCursorByHandle) {
    struct TCase {
        TPoint p;
        TCursorKind cursor;
    };
    const TCase cases[] = {
        {{11, 1}, TCursorKind::SizeNWSE},   {{208, 98}, TCursorKind::SizeNWSE},
        {{208, 1}, TCursorKind::SizeNESW},  {{11, 98}, TCursorKind::SizeNESW},
        {{100, 2}, TCursorKind::SizeNS},    {{100, 97}, TCursorKind::SizeNS},
        {{12, 50}, TCursorKind::SizeWE},    {{207, 50}, TCursorKind::SizeWE},
        {{100, 50}, TCursorKind::Arrow},
    };
    for (const auto& c : cases) {
        image->MouseMove(c.p);
        ASSERT_FALSE(mouse.cursors.empty());
        EXPECT_EQ(mouse.cursors.back(), c.cursor) << c.p.x << "," << c.p.y;
        // HandleHover is set for a grabbed object even when the point is inside and the cursor is
        // the arrow.
        EXPECT_TRUE(mouse.HandleHover);
    }
    // With nothing grabbed, hovering leaves HandleHover false.
    mouse.grabbed = nullptr;
    image->MouseMove({100, 50});
    EXPECT_FALSE(mouse.HandleHover);
}

TEST_F(ResizeTest, CornersKeepProportionsEdgesMoveOneSide) {
    // The corner keeps the 2:1 ratio: width 200 becomes 100, so height 100 becomes 50, and the
    // status shows "100 * 50".
    Drag({209, 99}, {109, 99});  // bottom-right corner to a 100-pixel-wide box
    ASSERT_EQ(mouse.applied.size(), 1u);
    EXPECT_EQ(mouse.applied[0].second, (TSize{100, 50}));
    EXPECT_EQ(mouse.status.back(), "100 * 50");

    // ApplyElementSize only records here, so the image is still 200 x 100. Moving the right edge
    // 50 gives width 250, and the 30 downward is ignored.
    Drag({209, 50}, {259, 80});  // right edge: only the width
    ASSERT_EQ(mouse.applied.size(), 2u);
    EXPECT_EQ(mouse.applied[1].second, (TSize{250, 100}));

    // The top edge moves 40 down, so the height becomes 100 - 40 = 60 and the width stays 200.
    Drag({100, 1}, {100, 41});  // top edge: only the height
    EXPECT_EQ(mouse.applied.back().second, (TSize{200, 60}));
}

// Dragging from the inside moves rather than resizes: no size is applied, one drop position is
// shown, one move is left pending, and the cursor is the drag cursor.
TEST_F(ResizeTest, DraggingTheInsideLeavesAPendingMove) {
    Drag({100, 50}, {300, 200});
    EXPECT_TRUE(mouse.applied.empty());
    EXPECT_EQ(mouse.pendingMoves, 1);
    EXPECT_EQ(mouse.drops, 1);
    EXPECT_EQ(mouse.cursors.back(), TCursorKind::Drag);
}

// A press and release at the same corner point applies no size, leaves no move and draws no rubber
// band.
TEST_F(ResizeTest, AClickWithoutMovingChangesNothing) {
    mouse.MouseIsDown = true;
    image->MouseDown({209, 99});
    mouse.MouseIsDown = false;
    image->MouseUp({209, 99});
    EXPECT_TRUE(mouse.applied.empty());
    EXPECT_EQ(mouse.pendingMoves, 0);
    EXPECT_EQ(mouse.bands, 0);
}

}  // namespace
}  // namespace glyph_test

namespace glyph_test {
namespace {

// Marks and other glyphs without handles can only be grabbed and moved.
TEST_F(ResizeTest, GlyphsWithoutHandlesAreGrabbedAndDragged) {
    // TGrab adds GrabObject so that a press on the mark can make it the grabbed object.
    struct TGrab : Mouse {
        using Mouse::Mouse;
        void GrabObject(TGlyph& g) override { grabbed = &g; }
    } grab(metrics, &items);
    auto row = TRow::CreateEmpty(grab, bkEndOfColumn);
    auto mark = std::make_unique<TMark>(grab);
    TMark& m = *mark;
    row->Insert(0, std::move(mark));
    m.SetBounds(0, 0, 16, 16);
    // A press outside the 16 x 16 bounds grabs nothing.
    m.MouseDown({50, 50});  // outside
    EXPECT_EQ(grab.grabbed, nullptr);
    m.MouseDown({5, 5});
    EXPECT_EQ(grab.grabbed, &m);
    m.MouseUp({5, 5});  // a click: no move
    EXPECT_EQ(grab.pendingMoves, 0);
    // Moving with the button down to 40,8 drags the mark out of its box. The release then shows
    // one drop position and leaves one pending move.
    grab.MouseIsDown = true;
    m.MouseMove({40, 8});
    grab.MouseIsDown = false;
    m.MouseUp({40, 8});
    EXPECT_EQ(grab.drops, 1);
    EXPECT_EQ(grab.pendingMoves, 1);
    EXPECT_EQ(grab.cursors.back(), TCursorKind::Drag);
}

}  // namespace
}  // namespace glyph_test
