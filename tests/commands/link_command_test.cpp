// The link command (code 27) on a real control: every selected character
// and image takes the new link, other glyphs are left alone, and undo gives
// back each glyph's own old link, also to glyphs that had none.
#include <gtest/gtest.h>

#include "commands/command_codes.h"
#include "commands/edit_fixture.h"

namespace {

using namespace edit_test;
using namespace commands;

class LinkCommandTest : public EditTest {
protected:
    bool SetLink(const TLinkStyle& value) {
        TCommandParams p;
        p.Link = &value;
        return Run(cmLink, p);
    }
    TLinkStyle LinkAt(int offset) { return At(offset)->GetLink(); }
    TLinkStyle ToOther(const std::string& anchor = {}) {
        TLinkStyle l;
        l.ItemId = other->Id();
        l.Anchor = anchor;
        l.Target = "_blank";
        return l;
    }
};

TEST_F(LinkCommandTest, SelectedCharactersTakeTheLinkAndUndoRedoRestoreEachExactly) {
    // Row 0: "bold and red and a link" - the last six characters are linked.
    struct TCase {
        const char* what;
        int from, to;
    };
    const TCase cases[] = {
        {"plain text only", 0, 4},
        {"across plain and linked text", 13, 21},
        {"inside the existing link", 17, 20},
        {"over two rows", 10, 30},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        Open("decorated.page");
        const std::string before = Stream();
        std::vector<TLinkStyle> old;
        for (int o = 0; o < Positions(); ++o) old.push_back(LinkAt(o));

        SelectRange(c.from, c.to);
        const TLinkStyle value = ToOther("sec");
        ASSERT_TRUE(SetLink(value));
        for (int o = 0; o < Positions(); ++o) {
            const TGlyph* g = At(o);
            const bool inside = o >= c.from && o < c.to && g->IsChar();
            EXPECT_EQ(g->GetLink() == (inside ? value : old[o]), true) << o;
        }
        const std::string after = Stream();
        EXPECT_NE(after, before);
        EXPECT_TRUE(TreeFaults().empty());

        List().Undo();
        EXPECT_EQ(Stream(), before);
        ASSERT_TRUE(C().HasSelection());
        EXPECT_EQ(Offset(C().SelFirst), c.from);
        EXPECT_EQ(Offset(C().SelLast), c.to);

        List().Redo();
        EXPECT_EQ(Stream(), after);
    }
}

TEST_F(LinkCommandTest, TheEmptyLinkRemovesLinksWithTheirTargetAndAnchor) {
    Open("decorated.page");
    const std::string before = Stream();
    ASSERT_TRUE(LinkAt(19).IsLinked());
    SelectRange(17, 23);  // "a link"
    ASSERT_TRUE(SetLink(TLinkStyle()));
    for (int o = 17; o < 23; ++o) EXPECT_EQ(LinkAt(o) == TLinkStyle(), true) << o;
    EXPECT_EQ(List().UndoCaption(), "  [ﾘﾝｸ設定]");
    List().Undo();
    EXPECT_EQ(Stream(), before);
    EXPECT_EQ(LinkAt(19).ItemId, other->Id());
}

TEST_F(LinkCommandTest, ImagesTakeTheLinkAndOtherElementsAreLeftAlone) {
    Open("objects.page");
    // Row 0: [mark]"before "[img]" after"<p>; the selection covers it all.
    const int img = 8;
    ASSERT_EQ(At(img)->Class(), document::TGlyphClass::Img);
    const std::string before = Stream();
    TLinkStyle value;
    value.Url = "http://example.com/a b.html";
    SelectRange(0, Positions() - 1);
    ASSERT_TRUE(SetLink(value));
    EXPECT_EQ(LinkAt(img) == value, true);
    EXPECT_EQ(LinkAt(1) == value, true);
    for (int o = 0; o < Positions(); ++o) {
        const TGlyph* g = At(o);
        if (!g->IsChar() && g->Class() != document::TGlyphClass::Img) {
            EXPECT_FALSE(g->IsLinked()) << o;
        }
    }
    // The stored page holds the image's link.
    TCbrdList stored;
    ASSERT_TRUE(stored.LoadFromStream(Stream()));
    int linkedImages = 0;
    for (int i = 0; i < stored.Count(); ++i)
        if (const auto* r = dynamic_cast<const TCbrdImg*>(stored.Items(i)))
            linkedImages += r->Link.Url == value.Url ? 1 : 0;
    EXPECT_EQ(linkedImages, 2);
    List().Undo();
    EXPECT_EQ(Stream(), before);
}

TEST_F(LinkCommandTest, NothingRunsWithoutASelectionOrWithoutALinkableGlyph) {
    Open("objects.page");
    const TLinkStyle value = ToOther();
    Caret(3);
    EXPECT_FALSE(SetLink(value));
    // Row 1 holds only a rule and its return.
    const int rule = Offset(Row(1).ChildAt(0));
    SelectRange(rule, rule + 1);
    EXPECT_FALSE(SetLink(value));
    // A command without its link value is refused too.
    SelectRange(1, 4);
    EXPECT_FALSE(Run(cmLink));
    EXPECT_EQ(List().Count(), 0);
    EXPECT_FALSE(At(1)->IsLinked());
}

TEST_F(LinkCommandTest, ALinkToAnItemThatNoLongerExistsKeepsOnlyItsOtherFields) {
    Open("plain.page");
    TLinkStyle value;
    value.ItemId = 999999;
    value.Url = "http://example.com/";
    SelectRange(0, 5);
    ASSERT_TRUE(SetLink(value));
    EXPECT_EQ(LinkAt(0).ItemId, 0);
    EXPECT_EQ(LinkAt(0).Url, value.Url);
}

}  // namespace
