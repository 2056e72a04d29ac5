// References from stored records to project items, as link maintenance
// uses them without building a page.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "records/cbrd_list.h"

using namespace commands;

namespace {

// A small project: item ids with their addresses, and use counts.
class TFakeProject : public ICbrdProject {
public:
    // Four known items and their addresses; uses counts each AddItemUse by id.
    std::map<int32_t, std::string> urls = {{5, "/a.html"}, {6, "/img/b.gif"}, {7, "/c.html#sec"}, {9, "/d.html"}};
    std::map<int32_t, int> uses;

    bool ItemExists(int32_t id) const override { return urls.count(id) != 0; }
    void AddItemUse(int32_t id) override { ++uses[id]; }
    // An address resolves only as a whole string, and only for owner 100; anything else gives 0.
    int32_t FindItemByAddress(int32_t owner, const std::string& address) const override {
        if (owner != 100) return 0;  // addresses resolve against the owner page only
        for (const auto& [id, url] : urls)
            if (url == address) return id;
        return 0;
    }
    std::string ItemUrl(int32_t id) const override {
        auto it = urls.find(id);
        // Unknown ids give an empty address.
        return it == urls.end() ? std::string() : it->second;
    }
};

using TRef = std::tuple<int, int32_t, std::string, std::string>;

// Collects each reference as (kind, id, anchor, address), in record order.
std::vector<TRef> References(const TCbrdList& list) {
    std::vector<TRef> refs;
    list.EnumReferences([&](int kind, int32_t id, const std::string& anchor, const std::string& address) {
        refs.emplace_back(kind, id, anchor, address);
    });
    return refs;
}

// Target and LinkExtra are set so the tests can see which link fields Unlink keeps or clears.
TCbrdChar* AddLinkedChar(TCbrdList& list, int32_t item, const std::string& url = "") {
    auto ch = std::make_unique<TCbrdChar>();
    ch->Code = 'x';
    ch->MutableLink().ItemId = item;
    ch->MutableLink().Url = url;
    ch->MutableLink().Target = "_top";
    ch->MutableLink().LinkExtra = "TITLE=t";
    return static_cast<TCbrdChar*>(list.Add(std::move(ch)));
}

// Map lines with a default link to `def` and one rectangle linked to `area`.
std::vector<std::string> MapWith(int32_t def, int32_t area) {
    return {std::to_string(def), "", "", "", "",
            "0", "0", "0", "10", "10",
            std::to_string(area), "top", "", "", "", "alt"};
}

// One record of each kind that can refer to item 5, in a page.
void BuildPageReferringTo5(TCbrdList& list) {
    // Nine records making ten references to item 5, since the head refers to it twice.
    auto head = std::make_unique<TCbrdHead>();
    head->Background = 5;
    head->BgSound = 5;
    list.Add(std::move(head));
    AddLinkedChar(list, 5);
    auto img = std::make_unique<TCbrdImg>();
    img->ItemId = 5;
    list.Add(std::move(img));
    auto table = std::make_unique<TCbrdTable>();
    table->Background = 5;
    list.Add(std::move(table));
    auto cell = std::make_unique<TCbrdCell>();
    cell->Background = 5;
    list.Add(std::move(cell));
    auto embed = std::make_unique<TCbrdEmbed>();
    embed->ItemId = 5;
    list.Add(std::move(embed));
    auto applet = std::make_unique<TCbrdApplet>();
    applet->ItemId = 5;
    list.Add(std::move(applet));
    auto form = std::make_unique<TCbrdInputBegin>();
    form->ItemId = 5;
    list.Add(std::move(form));
    auto button = std::make_unique<TCbrdInputImg>();
    button->ItemId = 5;
    list.Add(std::move(button));
}

}  // namespace

TEST(References, MaskHasOneBitPerKindOfReference) {
    TCbrdList list;
    BuildPageReferringTo5(list);
    // All ten low bits are set for item 5; item 6 is referred to nowhere and gives 0.
    EXPECT_EQ(list.MarkReferenceKinds(5), 0x03FF);
    EXPECT_EQ(list.MarkReferenceKinds(6), 0);

    // The mask of the stored page, scanned without a list, is the same.
    EXPECT_EQ(TCbrdList::ScanReferenceKinds(5, list.SaveToStream()), 0x03FF);
    EXPECT_EQ(TCbrdList::ScanReferenceKinds(5, "not zlib"), 0);
}

TEST(References, EnumeratesEveryReferenceWithItsKind) {
    TCbrdList list;
    BuildPageReferringTo5(list);
    // A link held only by address is reported with id 0 and the whole address, "#x" included, with
    // an empty anchor.
    AddLinkedChar(list, 0, "http://example.jp/#x");
    const std::vector<TRef> expected = {
        {2, 5, "", ""}, {5, 5, "", ""},  // page background, sound
        {0, 5, "", ""},                  // character link
        {1, 5, "", ""},                  // image
        {3, 5, "", ""}, {3, 5, "", ""},  // table and cell backgrounds
        {6, 5, "", ""}, {6, 5, "", ""},  // embedded object, applet code
        {8, 5, "", ""},                  // form action
        {9, 5, "", ""},                  // image button
        {0, 0, "", "http://example.jp/#x"},
    };
    EXPECT_EQ(References(list), expected);
}

TEST(References, RemapTurnsUnpairedIdsToZero) {
    TCbrdList list;
    auto a = std::make_unique<TCbrdImg>();
    a->ItemId = 5;
    a->MapLines = MapWith(5, 6);
    list.Add(std::move(a));
    auto b = std::make_unique<TCbrdImg>();
    b->ItemId = 6;
    list.Add(std::move(b));
    AddLinkedChar(list, 0, "rel.html");
    // Only 5 is paired, becoming 9. The map's default link follows to 9; the area's 6 and the
    // second image's 6 have no pair and become 0. The address-only link is untouched.
    list.RemapItems({{5, 9}});
    auto* first = static_cast<TCbrdImg*>(list.Items(0));
    EXPECT_EQ(first->ItemId, 9);
    EXPECT_EQ(first->MapLines, MapWith(9, 0));
    EXPECT_EQ(static_cast<TCbrdImg*>(list.Items(1))->ItemId, 0);
    EXPECT_EQ(static_cast<TCbrdChar*>(list.Items(2))->Link().Url, "rel.html");
}

TEST(References, UnlinkKeepingOrDroppingTheAddress) {
    TFakeProject project;
    struct TCase {
        int32_t item;
        bool keepAddress;
        TLinkStyle expected;
    };
    // For item 5 with the address kept, the id goes to 0, the Url becomes "/a.html", and the
    // anchor, Target and LinkExtra stay. Item 7's address "/c.html#sec" splits, so "sec" replaces
    // "old". Without keeping the address, every field is cleared.
    const TCase cases[] = {
        // A link's own anchor stays unless the item's address brings one.
        {5, true, {0, "old", "/a.html", "_top", "TITLE=t", ""}},
        {7, true, {0, "sec", "/c.html", "_top", "TITLE=t", ""}},
        {5, false, {0, "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        TCbrdList list;
        TCbrdChar* ch = AddLinkedChar(list, c.item);
        ch->MutableLink().Anchor = "old";
        EXPECT_TRUE(list.Unlink({c.item}, c.keepAddress, project));
        EXPECT_EQ(ch->Link().ItemId, 0);
        EXPECT_EQ(ch->Link().Anchor, c.expected.Anchor);
        EXPECT_EQ(ch->Link().Url, c.expected.Url);
        EXPECT_EQ(ch->Link().Target, c.expected.Target);
        EXPECT_EQ(ch->Link().LinkExtra, c.expected.LinkExtra);
    }
}

TEST(References, UnlinkOverAWholePage) {
    TFakeProject project;
    TCbrdList list;
    BuildPageReferringTo5(list);
    EXPECT_TRUE(list.Unlink({5}, false, project));
    // Rewritten: character, image, object, applet, form start (which gets
    // the page's address as its action).
    EXPECT_EQ(list.MarkReferenceKinds(5),
              kMaskPageBackground | kMaskBackgroundSound | kMaskTableBackground | kMaskCellBackground |
                  kMaskImageButton);
    // The form start is record 7 of the page; its action takes item 5's address.
    auto* form = static_cast<TCbrdInputBegin*>(list.Items(7));
    EXPECT_EQ(form->ItemId, 0);
    EXPECT_EQ(form->Action, "/a.html");

    // Only backgrounds left: they still count as a change, untouched.
    TCbrdList backgrounds;
    auto table = std::make_unique<TCbrdTable>();
    table->Background = 5;
    backgrounds.Add(std::move(table));
    // Backgrounds alone make Unlink return true, yet the table keeps Background 5.
    EXPECT_TRUE(backgrounds.Unlink({5}, false, project));
    EXPECT_EQ(static_cast<TCbrdTable*>(backgrounds.Items(0))->Background, 5);

    // Image buttons alone neither change nor count.
    TCbrdList buttons;
    auto button = std::make_unique<TCbrdInputImg>();
    button->ItemId = 5;
    buttons.Add(std::move(button));
    // A lone image button gives false, and so does a page that never refers to item 6.
    EXPECT_FALSE(buttons.Unlink({5}, false, project));
    EXPECT_FALSE(list.Unlink({6}, false, project));
}

TEST(References, UnlinkReachesLinksInsideImageMaps) {
    TFakeProject project;
    TCbrdList list;
    auto img = std::make_unique<TCbrdImg>();
    img->ItemId = 6;
    img->MapLines = MapWith(0, 5);
    list.Add(std::move(img));
    // Image 6's map area links to 5, so the list refers to 5 through a link bit only.
    EXPECT_TRUE(list.RefersToAny({5}));
    EXPECT_EQ(list.MarkReferenceKinds(5), kMaskLink);
    EXPECT_TRUE(list.Unlink({5}, true, project));
    auto* read = static_cast<TCbrdImg*>(list.Items(0));
    // Unlink leaves the image's own id at 6 and rewrites only the area: its id becomes 0 and its
    // address is filled in.
    EXPECT_EQ(read->ItemId, 6);
    std::vector<std::string> expected = MapWith(0, 0);
    expected[11] = "top";       // anchor: kept, the item's address has none
    expected[12] = "/a.html";   // address
    EXPECT_EQ(read->MapLines, expected);
}

TEST(References, ShortOrOddMapsAreWalkedSafely) {
    // Each map is short or inconsistent. The calls must finish without growing the lines.
    const std::vector<std::vector<std::string>> maps = {
        {},
        {"5", "a"},                                       // fewer than five lines
        {"0", "", "", "", "", "2", "999999999"},          // polygon count beyond the lines
        {"0", "", "", "", "", "2", "-3", "5", "", "", "", "", "alt"},
        {"0", "", "", "", "", "0", "1", "2"},             // area cut short
    };
    for (const auto& lines : maps) {
        TCbrdImg img;
        img.MapLines = lines;
        uint16_t mask = 0;
        img.MarkReferenceKinds(5, mask);
        img.RemapItems({{5, 9}});
        EXPECT_LE(img.MapLines.size(), lines.size());
    }
    TCbrdImg polygon;
    polygon.MapLines = {"0", "", "", "", "", "2", "-3", "5", "", "", "", "", "alt"};
    uint16_t mask = 0;
    polygon.MarkReferenceKinds(5, mask);
    EXPECT_EQ(mask, kMaskLink);  // a negative count is no points
}

TEST(References, ResolveLinksTurnsAddressesIntoItems) {
    TFakeProject project;
    // The list's owner is 100, the only owner the fake project resolves addresses for.
    TCbrdList list(100);
    TCbrdChar* known = AddLinkedChar(list, 0, "/d.html#part");
    TCbrdChar* unknown = AddLinkedChar(list, 0, "/nowhere.html");
    TCbrdChar* item = AddLinkedChar(list, 5);
    list.ResolveLinks(project);
    // "/d.html" matches item 9, so the link takes id 9, loses its Url and keeps "part" as its
    // anchor. The unknown address stays as it was.
    EXPECT_EQ(known->Link().ItemId, 9);
    EXPECT_EQ(known->Link().Url, "");
    EXPECT_EQ(known->Link().Anchor, "part");
    EXPECT_EQ(unknown->Link().ItemId, 0);
    EXPECT_EQ(unknown->Link().Url, "/nowhere.html");
    EXPECT_EQ(item->Link().ItemId, 5);
    // The total is recomputed after the resolved link changed size.
    EXPECT_EQ(list.TotalSize(), list.Items(0)->GetSize() + list.Items(1)->GetSize() + list.Items(2)->GetSize());
}

TEST(References, UseCountsIncludeResolvableAddresses) {
    TFakeProject project;
    TCbrdList list(100);
    BuildPageReferringTo5(list);
    AddLinkedChar(list, 0, "/d.html#x");
    AddLinkedChar(list, 0, "/missing.html");
    list.AddItemUses(project);
    // Ten references count for item 5. "/d.html#x" resolves to 9 once; "/missing.html" counts for
    // nothing.
    EXPECT_EQ(project.uses[5], 10);  // every reference above, the head twice
    EXPECT_EQ(project.uses[9], 1);
    EXPECT_EQ(project.uses.size(), 2u);
}

TEST(References, CollectItemsOnceEach) {
    TCbrdList list;
    BuildPageReferringTo5(list);
    auto embed = std::make_unique<TCbrdEmbed>();
    embed->ItemId = 8;
    list.Add(std::move(embed));
    auto form = std::make_unique<TCbrdInputBegin>();
    form->ItemId = 11;
    list.Add(std::move(form));
    // Ids come out once each and in ascending order. Leaving out forms drops 11, which only the
    // form refers to; 5 stays because other records refer to it.
    EXPECT_EQ(list.CollectItems(), (TItemIds{5, 8, 11}));
    EXPECT_EQ(list.CollectItemsWithoutForms(), (TItemIds{5, 8}));
    // RefersToAny is true as soon as one id in the set is referred to.
    EXPECT_TRUE(list.RefersToAny({1, 11}));
    EXPECT_FALSE(list.RefersToAny({1, 2}));
}
