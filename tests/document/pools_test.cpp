// Pooled decorations and links: sharing, copy-on-write, release, and the
// address resolution that turns typed addresses into item links.
#include "document/links.h"
#include "glyph_fixture.h"

namespace glyph_test {
namespace {

// Decoration records are pooled. Glyphs with equal values point at one record, and its RefCount
// counts them. A change gives the changed glyph a record of its own, unless the glyph is the
// record's only user.
TEST_F(GlyphTest, EqualDecorationsShareOneRecordAndChangesCopyOnWrite) {
    Type("abc");
    TChar& a = CharAt(0, 0);
    TChar& b = CharAt(0, 1);
    TChar& c = CharAt(0, 2);
    // Three plain characters share the single default record, so its RefCount is 3.
    ASSERT_EQ(control.Decorates().Count(), 1);
    EXPECT_EQ(a.DecorationRecord()->RefCount(), 3);

    // After both a and b are made bold they share a new record with count 2. c keeps the default
    // record, so the pool holds two.
    a.SetStyle(stBold);
    b.SetStyle(stBold);
    EXPECT_EQ(a.DecorationRecord(), b.DecorationRecord());
    EXPECT_EQ(a.DecorationRecord()->RefCount(), 2);
    EXPECT_EQ(c.Style(), 0);
    EXPECT_EQ(control.Decorates().Count(), 2);

    // A shared record is left to its other user.
    a.SetColor(0x0000FF);
    // b's record is left untouched, so b keeps color -1 and bold. The pool now holds plain, bold,
    // and bold with a color: three records.
    EXPECT_EQ(b.Color(), -1);
    EXPECT_EQ(b.Style(), stBold);
    EXPECT_EQ(control.Decorates().Count(), 3);

    // An unshared record changes in place; becoming equal to another shares it.
    const TDecorate* own = a.DecorationRecord();
    // a is the only user of its record now, so changing the color edits that record in place and
    // the pointer stays the same.
    a.SetColor(0x00FF00);
    EXPECT_EQ(a.DecorationRecord(), own);
    // Setting color -1 makes a equal to b again. Its own record is released, which brings the pool
    // back from three records to two.
    a.SetColor(-1);
    EXPECT_EQ(a.DecorationRecord(), b.DecorationRecord());
    EXPECT_EQ(control.Decorates().Count(), 2);
    ExpectSound();
}

// Each pool entry lives only as long as some glyph refers to it; destroying the glyphs empties
// both pools.
TEST_F(GlyphTest, PoolsAreEmptyOnceTheirGlyphsAreGone) {
    // Item 7 must exist, or the links naming it would lose their ItemId and become different pool
    // values.
    items.items[7] = {"p.html", "", "", false};
    Type("abcdef");
    for (int i = 0; i < 6; ++i) {
        // Sizes 0, 1, 2, 0, 1, 2 give three distinct decoration values; the links go to their own
        // pool.
        CharAt(0, i).SetFontSize(i % 3);
        TLinkStyle link;
        // Even positions link item 7 with ".../0" and odd positions have no item and ".../1", so
        // two link records serve all six characters.
        link.ItemId = i % 2 == 0 ? 7 : 0;
        link.Url = "http://x/" + std::to_string(i % 2);
        CharAt(0, i).SetLink(link);
    }
    EXPECT_EQ(control.Decorates().Count(), 3);
    EXPECT_EQ(control.Links().Count(), 2);
    // The row is split after three characters, and the first glyph of the new row is deleted. That
    // leaves 6 - 1 = 5 link references across the two records.
    body->SplitRow(0, 3, bkEndOfParagraph);
    Row(1).Delete(0);
    EXPECT_EQ(control.Links().Record(0)->RefCount() + control.Links().Record(1)->RefCount(), 5);
    // Destroying the body releases every glyph, and with them every decoration and link reference.
    body.reset();
    EXPECT_EQ(control.Decorates().Count(), 0);
    EXPECT_EQ(control.Links().Count(), 0);
}

TEST_F(GlyphTest, LinkValuesAreNormalisedInThePool) {
    TLinkList& pool = control.Links();
    TLinkStyle noAddress;
    noAddress.Target = "_blank";  // a target without address is no link
    noAddress.LinkExtra = "x";
    // A target and extra without an address normalise to the empty link, which is the same record
    // a default TLinkStyle gets.
    TLinkRef empty(pool, noAddress);
    TLinkRef alsoEmpty(pool, TLinkStyle{});
    EXPECT_EQ(empty.Record(), alsoEmpty.Record());
    EXPECT_TRUE(empty.Value().Target.empty());

    TLinkStyle anchored;
    anchored.ItemId = 3;
    anchored.Anchor = "#top";
    TLinkRef a(pool, anchored);
    // The leading '#' is stripped from the anchor, so "#top" and "top" are one value; a and b
    // share its record with count 2.
    EXPECT_EQ(a.Value().Anchor, "top");
    anchored.Anchor = "top";
    TLinkRef b(pool, anchored);
    EXPECT_EQ(a.Record(), b.Record());
    EXPECT_EQ(a.Record()->RefCount(), 2);

    // Copying a TLinkRef adds a reference. Change moves the copy to the record of its new value
    // and releases the old one, taking the count from 3 to 2.
    TLinkRef copy = a;
    EXPECT_EQ(a.Record()->RefCount(), 3);
    copy.Change(TLinkStyle{});
    EXPECT_EQ(a.Record()->RefCount(), 2);
    EXPECT_EQ(copy.Record(), empty.Record());
}

// SetLink on a character keeps an ItemId only if the item list knows it. An unknown id becomes 0,
// and the rest of the link stays.
TEST_F(GlyphTest, CharacterLinksDropItemsThatDoNotExist) {
    Type("ab");
    items.items[5] = {"a.html", "", "", false};
    TLinkStyle gone;
    gone.ItemId = 99;
    gone.Url = "b.html";
    CharAt(0, 0).SetLink(gone);
    EXPECT_EQ(CharAt(0, 0).GetLink().ItemId, 0);
    EXPECT_EQ(CharAt(0, 0).GetLink().Url, "b.html");
    TLinkStyle onlyItem;
    onlyItem.ItemId = 99;
    // With the unknown id dropped and no url, nothing of the link is left, so the character is not
    // linked.
    CharAt(0, 1).SetLink(onlyItem);
    EXPECT_FALSE(CharAt(0, 1).IsLinked());
    TLinkStyle kept;
    kept.ItemId = 5;
    CharAt(0, 1).SetLink(kept);
    EXPECT_EQ(CharAt(0, 1).GetLink().ItemId, 5);
    EXPECT_TRUE(CharAt(0, 1).IsLinked());
}

// ResolveUrl puts a relative address after the directory part of the page address. An address
// carrying its own scheme is returned as given.
TEST(ResolveUrl, ResolvesAgainstThePageAddress) {
    const std::string base = "http://host.example/x/y/p.html";
    struct TCase {
        const char* address;
        const char* expected;
    };
    const TCase cases[] = {
        {"a.html", "http://host.example/x/y/a.html"},
        {"./a.html", "http://host.example/x/y/a.html"},
        {"../a.html", "http://host.example/x/a.html"},
        {"../../a.html", "http://host.example/a.html"},
        {"../../../a.html", "http://a.html"},  // above the host only the scheme stays
        {"/a.html", "http://host.example/a.html"},
        {"mailto:me@example.com", "mailto:me@example.com"},
        {"ftp://other/a.html", "ftp://other/a.html"},
        {"sub/b.html#mark", "http://host.example/x/y/sub/b.html#mark"},
        {"#top", "http://host.example/x/y/#top"},
    };
    for (const auto& c : cases) EXPECT_EQ(document::ResolveUrl(c.address, base), c.expected) << c.address;
    EXPECT_EQ(document::ResolveUrl("/a.html", "file:///C|/site/p.html"), "file:///a.html");
    // A base without a scheme keeps its directory in front of a root-relative address:
    // "site/p.html" with "/a.html" gives "site/a.html".
    EXPECT_EQ(document::ResolveUrl("/a.html", "site/p.html"), "site/a.html");
    EXPECT_EQ(document::ResolveUrl("a.html", "p.html"), "a.html");
    // A bare file name as base has no directory for "../" to remove, so only "a.html" is left.
    EXPECT_EQ(document::ResolveUrl("../a.html", "p.html"), "a.html");
}

// ResolvePoolLinks resolves each pool address against the page. Where the lookup returns a nonzero
// item, it turns the link into an item link, with the fragment kept as anchor.
TEST_F(GlyphTest, PoolAddressesBecomeItemLinksWhereAnItemHasThem) {
    const std::string page = "http://h/dir/index.html";
    auto find = [](const std::string& full) -> int32_t {
        const std::string bare = full.substr(0, full.find('#'));
        return bare == "http://h/dir/sub/b.html" ? 42 : 0;
    };
    TLinkStyle known;
    known.Url = "sub/b.html#part";
    TLinkStyle unknown;
    unknown.Url = "sub/c.html#part";
    TLinkStyle samePage;
    samePage.Url = "#top";
    TLinkRef a(control.Links(), known), b(control.Links(), unknown), c(control.Links(), samePage);
    ResolvePoolLinks(control.Links(), page, find);
    EXPECT_EQ(a.Value().ItemId, 42);
    EXPECT_EQ(a.Value().Url, "");
    EXPECT_EQ(a.Value().Anchor, "part");
    // A lookup of 0 leaves the link exactly as written; the resolved form is not stored.
    EXPECT_EQ(b.Value().ItemId, 0);
    EXPECT_EQ(b.Value().Url, "sub/c.html#part");
    EXPECT_EQ(c.Value().Url, "#top");
}

// ResolveSizeIndex turns a size code into an index from 1 to 7 against a base index, and
// SizeIndexPixels maps an index to pixels.
TEST(FontSizes, CodesResolveAgainstTheBaseSize) {
    struct TCase {
        int code, base, index, pixels;
    };
    const TCase cases[] = {
        {15, 6, 7, 48},  // plus 2 on base 6
        {10, 2, 1, 10},  // minus 3 on base 2
        {19, 3, 7, 48},  // plus 6 stops at 7
        {13, 3, 1, 10},  // minus 6 stops at 1
        {0, 3, 3, 16},
        {5, 1, 5, 24},
    };
    // Traced: 6 + 2 = 8 is clamped to 7, and 2 - 3 = -1 is clamped to 1. Code 0 yields the base,
    // 3, and code 5 yields 5 on base 1. Indices 1, 3, 5 and 7 give 10, 16, 24 and 48 pixels.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(document::ResolveSizeIndex(c.code, c.base), c.index);
        EXPECT_EQ(document::SizeIndexPixels(c.index), c.pixels);
    }
}

}  // namespace
}  // namespace glyph_test
