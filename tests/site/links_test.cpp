// Project-wide link runs over a small site whose pages refer to each other
// in every way a page can: links with anchors, typed addresses, images,
// backgrounds of the page, tables and cells, a sound, an embedded object, a
// form action, an image button and frame sources. Results are checked on
// the stored bodies after the project went through its file.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/doubles/fixed_canvas.h"
#include "project/frames.h"
#include "project/project_test_support.h"
#include "records/cbrd_list.h"
#include "site/links.h"
#include "site/references.h"
#include "support/temp_dir.h"
#include "view/html_control.h"

using namespace project;
using commands::TCbrdList;
using project_test::Named;
using project_test::Sjis;

namespace {

// Records of a stored page, appended in order.
class TBody {
public:
    // The head record comes first, so Head() can take item 0.
    TBody() { Add<commands::TCbrdHead>(); }
    template <class T>
    T& Add() {
        // Each record is made with the list it belongs to and then appended; the cast gives back
        // the concrete type.
        return static_cast<T&>(*list_.Add(std::make_unique<T>(&list_)));
    }
    // One character record per byte, each with the same link value.
    TBody& Text(const std::string& ascii, commands::TLinkStyle link = {}) {
        for (char c : ascii) {
            auto& r = Add<commands::TCbrdChar>();
            r.Code = static_cast<uint8_t>(c);
            r.SetLink(link);
        }
        return *this;
    }
    TBody& End() {
        auto& r = Add<commands::TCbrdReturn>();
        r.BreakKind = 0;
        return *this;
    }
    commands::TCbrdHead& Head() { return static_cast<commands::TCbrdHead&>(*list_.Items(0)); }
    std::string Stream() const { return list_.SaveToStream(); }

private:
    TCbrdList list_;
};

// Every item link gets the "_blank" target, so the delete test can see whether the target is kept
// with an address.
commands::TLinkStyle ItemLink(int32_t id, const std::string& anchor = {}) {
    commands::TLinkStyle l;
    l.ItemId = id;
    l.Anchor = anchor;
    l.Target = "_blank";
    return l;
}

commands::TLinkStyle UrlLink(const std::string& url) {
    commands::TLinkStyle l;
    l.Url = url;
    return l;
}

// Every distinct link value of the stored characters, in order.
std::vector<commands::TLinkStyle> CharLinks(const TItemPage& page) {
    TCbrdList records(page.Id());
    EXPECT_TRUE(records.LoadFromStream(page.body));
    std::vector<commands::TLinkStyle> links;
    for (int i = 0; i < records.Count(); ++i) {
        auto* c = dynamic_cast<commands::TCbrdChar*>(records.Items(i));
        // Only neighbouring characters are merged, and other records between them do not separate
        // them: in refs.html "a" and "e" hold the same value but give two entries, five in all.
        if (c && (links.empty() || !(links.back() == c->Link()))) links.push_back(c->Link());
    }
    return links;
}

// kind/id pairs EnumReferences reports ("1:7").
std::vector<std::string> References(TLinkMaintenance& links, TItemPage& page) {
    std::vector<std::string> out;
    // Each reference becomes kind:id, followed by "#anchor" and "=url" when present, e.g. "10:"
    // and the id for a frame source.
    links.EnumReferences(page, [&](int kind, int32_t id, const std::string& anchor, const std::string& url) {
        out.push_back(std::to_string(kind) + ":" + std::to_string(id) + (anchor.empty() ? "" : "#" + anchor) +
                      (url.empty() ? "" : "=" + url));
    });
    return out;
}

// The id fields are public because the case tables form &LinksTest::x inside derived test classes,
// which a protected member would not allow. links is built on *factory, so each replacement below
// resets links first and builds a new one on the new factory.
class LinksTest : public ::testing::Test {
protected:
    project_test::TServicesScope services;
    testing_support::TempDir dir;
    std::unique_ptr<TItemFactory> factory = std::make_unique<TItemFactory>();
    std::unique_ptr<TLinkMaintenance> links = std::make_unique<TLinkMaintenance>(*factory);
    std::vector<std::string> statusLog;

public:
    // Ids stay the same through the project file.
    int32_t home, sub, target, other, refs, frames, plain, logo, bg, tableBg, cellBg, sound, movie, cgi, button;

protected:
    void SetUp() override {
        TItemFactory& f = *factory;
        TItemHome* h = f.NewHome();
        h->SetName("site");
        h->SetUrl("http://example.jp/");
        home = h->Id();
        TItem* folder = f.NewFolder(h);
        folder->SetName("sub");
        sub = folder->Id();
        target = NamedPage(folder, "target.html");
        other = NamedPage(folder, "my page.html");
        refs = NamedPage(h, "refs.html");
        frames = NamedPage(h, "frames.html");
        plain = NamedPage(h, "plain.html");
        logo = Named(f.NewImage(h), "logo.gif");
        bg = Named(f.NewImage(h), "bg.gif");
        tableBg = Named(f.NewImage(h), "table.gif");
        cellBg = Named(f.NewImage(h), "cell.gif");
        sound = Named(f.NewSound(h), "bgm.wav");
        movie = Named(f.NewFile(h), "movie.swf");
        cgi = Named(f.NewFile(h), "post.cgi");
        button = Named(f.NewImage(h), "send.gif");

        // refs.html refers to items in every way the tests check: head background and sound, five
        // linked characters, a linked image, table and cell backgrounds, an embed, and a form with
        // an action and an image button.
        TBody r;
        r.Head().Background = bg;
        r.Head().BgSound = sound;
        // One character per link: each linked character counts as one use.
        r.Text("a", ItemLink(target, "sec")).Text("b", UrlLink("sub/my%20page.html#part"));
        // "c" is a typed address naming no item and "d" a mail address; the rename test expects
        // both to stay typed.
        r.Text("c", UrlLink("sub/missing.html")).Text("d", UrlLink("mailto:a@example.jp"));
        r.Text("e", ItemLink(target, "sec")).End();
        auto& img = r.Add<commands::TCbrdImg>();
        img.ItemId = logo;
        img.Link = ItemLink(target);
        r.Add<commands::TCbrdTable>().Background = tableBg;
        r.Add<commands::TCbrdCell>().Background = cellBg;
        r.Add<commands::TCbrdEmbed>().ItemId = movie;
        r.Add<commands::TCbrdInputBegin>().ItemId = cgi;
        r.Add<commands::TCbrdInputImg>().ItemId = button;
        r.Add<commands::TCbrdInputEnd>();
        r.End();
        Page(refs).body = r.Stream();

        TBody p;
        p.Text("nothing here").End();
        Page(plain).body = p.Stream();
        // The same stream is stored in three pages, and it refers to nothing.
        Page(target).body = p.Stream();
        Page(other).body = p.Stream();

        // Two frames sourced from target.html and plain.html in that order, which is also the
        // order their frame references come back in.
        html::TFrame root;
        root.SetChildCount(2);
        root.Children[0]->PageItem = target;
        root.Children[1]->PageItem = plain;
        Page(frames).framePage = true;
        Page(frames).frameSet = root.SaveToBytes();
        // From here on the tests work on the copy loaded from the file, with every needs-output
        // flag cleared.
        ReloadFromFile();
    }

    // A fresh copy of the whole site.
    void Rebuild() {
        // SetUp builds the site again on the new factory and reassigns every id field; the status
        // log is kept, so callers clear it themselves.
        links.reset();
        factory = std::make_unique<TItemFactory>();
        links = std::make_unique<TLinkMaintenance>(*factory);
        SetUp();
    }

    int32_t NamedPage(TItem* parent, const std::string& name) { return Named(factory->NewPage(parent), name); }
    // Hides project_test::Named inside the class; names are stored as Sjis(name), which is why
    // expected names go through Sjis too.
    static int32_t Named(TItem* item, const std::string& name) {
        item->SetName(Sjis(name));
        return item->Id();
    }
    TItem& Item(int32_t id) { return *factory->ItemById(id); }
    TItemPage& Page(int32_t id) { return static_cast<TItemPage&>(Item(id)); }

    // Through the project file: what a run leaves must be what is stored.
    void ReloadFromFile() {
        // The file sits in the test's folder and is written over on each reload.
        const std::string path = dir.file("site.pgj");
        factory->SaveToFile(path);
        links.reset();
        factory = std::make_unique<TItemFactory>();
        factory->LoadFromFile(path, false);
        links = std::make_unique<TLinkMaintenance>(*factory);
        // The status hook is put on the new factory, so only messages from runs after the reload
        // are logged.
        factory->Hooks().status = [this](const std::string& text) { statusLog.push_back(text); };
        // Cleared so that Marked shows only what a later run marks.
        for (int i = 0; i < factory->Count(); ++i) factory->Items(i)->SetNeedsOutput(false);
    }

    std::vector<std::string> Marked() {
        std::vector<std::string> names;
        for (int i = 0; i < factory->Count(); ++i) {
            TItem* item = factory->Items(i);
            // Only pages are listed, in factory order.
            if (item->Kind() == TItemKind::Page && item->GetNeedsOutput()) names.push_back(item->Name());
        }
        return names;
    }
};

TEST_F(LinksTest, AChangedItemMarksEveryPageThatRefersToItInAnyWay) {
    struct TCase {
        const char* what;
        int32_t LinksTest::*item;
        std::vector<std::string> marked;  // the item itself when a page, then referrers
    } cases[] = {
        {"linked page and frame source", &LinksTest::target, {"target.html", "refs.html", "frames.html"}},
        {"typed address", &LinksTest::other, {"my page.html", "refs.html"}},
        {"image", &LinksTest::logo, {"refs.html"}},
        {"page background", &LinksTest::bg, {"refs.html"}},
        {"table background", &LinksTest::tableBg, {"refs.html"}},
        {"cell background", &LinksTest::cellBg, {"refs.html"}},
        {"sound", &LinksTest::sound, {"refs.html"}},
        {"embedded object", &LinksTest::movie, {"refs.html"}},
        {"form action", &LinksTest::cgi, {"refs.html"}},
        {"image button", &LinksTest::button, {"refs.html"}},
        {"other frame source", &LinksTest::plain, {"frames.html", "plain.html"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a rebuilt site, so flags set by the previous case do not carry
        // over.
        Rebuild();
        // The run goes through the factory's updateReferrers hook, not through links directly.
        factory->Hooks().updateReferrers({&Item(this->*c.item)});
        std::vector<std::string> expected;
        for (const std::string& n : c.marked) expected.push_back(Sjis(n));
        std::vector<std::string> marked = Marked();
        std::sort(marked.begin(), marked.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(marked, expected);
        // Each run reports two messages, then clears the status with an empty one.
        EXPECT_EQ(statusLog, (std::vector<std::string>{kUpdatingLinks, kSearchingReferrers, ""}));
        statusLog.clear();
    }
}

TEST_F(LinksTest, RenamingAPageReachedByATypedAddressTurnsTheAddressIntoAnItemLink) {
    // The run comes before the new name, while the address still names it.
    links->UpdateReferrers({&Item(other)});
    // The new name comes after the run, so the stored address can only have turned into the item
    // link during the run.
    Item(other).SetName(Sjis("renamed.html"));
    ReloadFromFile();
    std::vector<commands::TLinkStyle> stored = CharLinks(Page(refs));
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(stored[0].ItemId, target);
    EXPECT_EQ(stored[0].Anchor, "sec");
    // The typed "b" is now an item link to other, with its "#part" moved into Anchor and its Url
    // emptied.
    EXPECT_EQ(stored[1].ItemId, other);
    EXPECT_EQ(stored[1].Anchor, "part");
    EXPECT_EQ(stored[1].Url, "");
    EXPECT_EQ(stored[2].Url, "sub/missing.html");  // names no item: stays typed
    EXPECT_EQ(stored[3].Url, "mailto:a@example.jp");
}

TEST_F(LinksTest, MovingAnItemKeepsTypedAddressesThatNamedItsOldPlace) {
    // The file list moves through the factory and then asks for the run.
    factory->MoveItem(&Item(other), &Item(home));
    // Run after the move, it still finds the typed address that named the old place and turns it
    // into an item link, while the item's own address now lies directly under the home.
    links->UpdateReferrers({&Item(other)});
    EXPECT_EQ(Marked(), std::vector<std::string>({Sjis("my page.html"), Sjis("refs.html")}));
    ReloadFromFile();
    std::vector<commands::TLinkStyle> stored = CharLinks(Page(refs));
    ASSERT_GE(stored.size(), 2u);
    EXPECT_EQ(stored[1].ItemId, other);
    EXPECT_EQ(stored[1].Anchor, "part");
    EXPECT_EQ(Item(other).GetUrl(), "http://example.jp/my%20page.html");
}

TEST_F(LinksTest, DeletingTurnsLinksIntoAddressesOrRemovesThem) {
    for (bool toUrl : {true, false}) {
        SCOPED_TRACE(toUrl ? "to addresses" : "removed");
        Rebuild();
        // The unlink comes before the delete, while target still has its address to hand out.
        factory->Hooks().unlinkAll({&Item(target)}, toUrl);
        factory->DeleteItem(&Item(target));
        ReloadFromFile();
        std::vector<commands::TLinkStyle> stored = CharLinks(Page(refs));
        ASSERT_FALSE(stored.empty());
        EXPECT_EQ(stored[0].ItemId, 0);
        EXPECT_EQ(stored[0].Url, toUrl ? "http://example.jp/sub/target.html" : "");
        // The link to "target.html#sec" still leads to the section.
        EXPECT_EQ(stored[0].Anchor, toUrl ? "sec" : "");
        EXPECT_EQ(stored[0].Target, toUrl ? "_blank" : "");
        // The deleted page is gone from every reference of the stored body.
        const std::string deleted = std::to_string(target);
        for (const std::string& r : References(*links, Page(refs))) {
            // r is kind:id with an optional "#anchor" and "=url"; this check catches the id
            // followed by an anchor, the next one the bare id.
            EXPECT_NE(r.substr(r.find(':') + 1, deleted.size() + 1), deleted + "#") << r;
            EXPECT_NE(r.substr(r.find(':') + 1), deleted) << r;
        }
    }
}

TEST_F(LinksTest, AnAddressWithItsOwnAnchorGivesTheAnchorWhenItsItemIsDeleted) {
    // An outside address kept in the URL folder names a section itself.
    TItem* outside = factory->TakeUrl("http://other.jp/p.html#top", TItemKind::Page);
    ASSERT_NE(outside, nullptr);
    TBody b;
    b.Text("a", ItemLink(outside->Id())).Text("b", ItemLink(outside->Id(), "old")).End();
    Page(plain).body = b.Stream();
    // Unlinked to addresses, both characters get the address without its fragment and "top" as
    // anchor; the "old" anchor of the second link is not kept.
    links->UnlinkAll({outside}, true);
    std::vector<commands::TLinkStyle> stored = CharLinks(Page(plain));
    ASSERT_EQ(stored.size(), 1u);  // both characters now hold one value
    EXPECT_EQ(stored[0].ItemId, 0);
    EXPECT_EQ(stored[0].Url, "http://other.jp/p.html");
    EXPECT_EQ(stored[0].Anchor, "top");
}

TEST_F(LinksTest, DeletionMarksReferrersAsTheRecordKindsAllow) {
    struct TCase {
        const char* what;
        int32_t LinksTest::*item;
        bool refsMarked;
        bool framesMarked;
        std::string referenceGone;  // kind prefix no longer reported for the item
    } cases[] = {
        {"image", &LinksTest::logo, true, false, "1:"},
        {"embedded object", &LinksTest::movie, true, false, "6:"},
        {"form action", &LinksTest::cgi, true, false, "8:"},
        // Tables, cells and the head keep the number but the page changes.
        {"table background", &LinksTest::tableBg, true, false, ""},
        {"page background", &LinksTest::bg, true, false, ""},
        // Image buttons are left alone and do not count.
        {"image button", &LinksTest::button, false, false, ""},
        // A frame set keeps its numbers; its page is marked.
        {"frame source", &LinksTest::plain, false, true, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        Rebuild();
        const int32_t id = this->*c.item;
        // Kinds 1, 6 and 8 must vanish from the references of refs.html; the other cases check
        // only the marks.
        links->UnlinkAll({&Item(id)}, false);
        EXPECT_EQ(Item(refs).GetNeedsOutput(), c.refsMarked);
        EXPECT_EQ(Item(frames).GetNeedsOutput(), c.framesMarked);
        if (!c.referenceGone.empty()) {
            for (const std::string& r : References(*links, Page(refs))) {
                EXPECT_NE(r, c.referenceGone + std::to_string(id));
            }
        }
    }
}

TEST_F(LinksTest, ReferenceKindsAndReferencesOfAStoredPage) {
    struct TCase {
        int32_t LinksTest::*item;
        // The kinds by which refs.html and frames.html refer to the item.
        uint16_t refsMask;
        uint16_t framesMask;
    } cases[] = {
        {&LinksTest::target, commands::kMaskLink, kMaskFrameSource},
        {&LinksTest::logo, commands::kMaskImage, 0},
        {&LinksTest::bg, commands::kMaskPageBackground, 0},
        {&LinksTest::tableBg, commands::kMaskTableBackground, 0},
        {&LinksTest::cellBg, commands::kMaskCellBackground, 0},
        {&LinksTest::sound, commands::kMaskBackgroundSound, 0},
        {&LinksTest::movie, commands::kMaskEmbed, 0},
        {&LinksTest::cgi, commands::kMaskFormAction, 0},
        {&LinksTest::button, commands::kMaskImageButton, 0},
    };
    for (const TCase& c : cases) {
        const int32_t id = this->*c.item;
        SCOPED_TRACE(Item(id).Name());
        EXPECT_EQ(links->ReferenceKinds(Page(refs), id), c.refsMask);
        EXPECT_EQ(links->ReferenceKinds(Page(frames), id), c.framesMask);
        std::vector<std::string> scanned;
        // Pages come in factory order, and refs.html was made before frames.html.
        links->ScanReferences(Item(id), [&](TItemPage& page, uint16_t) { scanned.push_back(page.Name()); });
        std::vector<std::string> expected;
        if (c.refsMask) expected.push_back("refs.html");
        if (c.framesMask) expected.push_back("frames.html");
        EXPECT_EQ(scanned, expected);
    }
    std::vector<std::string> frameRefs = References(*links, Page(frames));
    // Frame sources are reported as kind 10, in the frame set's child order.
    EXPECT_EQ(frameRefs, (std::vector<std::string>{"10:" + std::to_string(target), "10:" + std::to_string(plain)}));
}

TEST_F(LinksTest, UseCountsCountEveryReferenceIncludingTypedAddresses) {
    links->RefreshUseCounts();
    EXPECT_EQ(Item(target).UseCount(), 3);  // two characters, an image link (frames are not uses)
    EXPECT_EQ(Item(other).UseCount(), 1);   // through its typed address
    for (int32_t id : {logo, bg, tableBg, cellBg, sound, movie, cgi, button}) {
        EXPECT_EQ(Item(id).UseCount(), 1) << Item(id).Name();
    }
    EXPECT_EQ(Item(plain).UseCount(), 0);
}

TEST_F(LinksTest, AddressesResolveAgainstTheReferringPage) {
    TProjectReferences project(*factory);
    struct TCase {
        const char* address;
        int32_t LinksTest::*item;  // null: no item
    } cases[] = {
        {"sub/target.html", &LinksTest::target},
        {"./sub/target.html#top", &LinksTest::target},
        {"../site-above.html", nullptr},
        {"/sub/my%20page.html", &LinksTest::other},
        {"sub/my page.html", nullptr},  // addresses write spaces as %20
        {"http://example.jp/logo.gif", &LinksTest::logo},
        {"https://example.jp/logo.gif", nullptr},
        {"#sec", nullptr},
        {"mailto:a@example.jp", nullptr},
    };
    for (const TCase& c : cases) {
        // A case with a null member pointer expects 0; "../site-above.html" climbs above the home,
        // and "https" gives a different address from the home's "http".
        EXPECT_EQ(project.FindItemByAddress(refs, c.address), c.item ? this->*c.item : 0) << c.address;
        // The same answer as a search of the whole project.
        EXPECT_EQ(project.FindItemByAddress(refs, c.address),
                  factory->FindByUrl(document::ResolveUrl(c.address, Item(refs).GetUrl())))
            << c.address;
    }
    // From a page in the folder, "../" climbs to the home.
    EXPECT_EQ(project.FindItemByAddress(target, "../logo.gif"), logo);
}

// ---------------------------------------------------------------- reference window

TEST_F(LinksTest, TheReferenceSearchListsWhoRefersToAnItemAndHow) {
    TReferenceSearch search(*factory, *links);
    search.SetItem(target);
    search.Search();
    EXPECT_EQ(search.Caption(), "参照情報 [target.html] http://example.jp/sub/target.html");
    // A kind node shows its count in brackets only when it has rows; no page uses target.html as
    // an image, so that caption has none.
    EXPECT_EQ(search.NodeCaption(rrReferrers, 0), "ﾘﾝｸ (1)");
    EXPECT_EQ(search.NodeCaption(rrReferrers, 10), "ﾌﾚｰﾑｿｰｽ (1)");
    EXPECT_EQ(search.NodeCaption(rrReferrers, 1), "画像");
    EXPECT_EQ(search.NodeText(rrReferrers, -1), "\"target.html\" にﾘﾝｸしているﾍﾟｰｼﾞ");
    EXPECT_EQ(search.NodeText(rrReferrers, 10), "\"target.html\" をﾌﾚｰﾑのｿｰｽに設定しているﾍﾟｰｼﾞ");
    std::vector<TRelationRow> rows = search.Rows(rrReferrers, 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "refs.html");
    EXPECT_EQ(rows[0].url, "http://example.jp/refs.html");
    // target.html's own body refers to nothing, so every references list is empty.
    for (int kind = 0; kind < kReferenceKinds; ++kind) EXPECT_TRUE(search.Relations(rrReferences, kind).empty());
}

TEST_F(LinksTest, TheReferencesOfAPageAreListedOncePerAddress) {
    TReferenceSearch search(*factory, *links);
    search.SetItem(refs);
    search.Search();
    std::vector<std::string> names, urls;
    // Kind 0 rows are the links: one row per distinct address, in the order of the body.
    for (const TRelationRow& row : search.Rows(rrReferences, 0)) {
        names.push_back(row.name);
        urls.push_back(row.url);
    }
    // Two characters link to target.html#sec: one row. The image's link to
    // the page without an anchor is another address.
    EXPECT_EQ(names, (std::vector<std::string>{"target.html", "(URL直接入力)", "(URL直接入力)", "(ﾒｰﾙｱﾄﾞﾚｽ)",
                                               "target.html"}));
    EXPECT_EQ(urls, (std::vector<std::string>{"http://example.jp/sub/target.html#sec", "sub/my%20page.html#part",
                                              "sub/missing.html", "mailto:a@example.jp",
                                              "http://example.jp/sub/target.html"}));
    // The mailto row, fourth in the list, gets the mail icon.
    EXPECT_EQ(search.Rows(rrReferences, 0)[3].icon, TRelationIcon::Mail);
    struct TCase {
        int kind;
        int32_t LinksTest::*item;
    } kinds[] = {{1, &LinksTest::logo}, {2, &LinksTest::bg}, {5, &LinksTest::sound}, {6, &LinksTest::movie},
                 {8, &LinksTest::cgi}, {9, &LinksTest::button}};
    // Every other kind that refs.html uses has exactly one item.
    for (const TCase& c : kinds) {
        ASSERT_EQ(search.Relations(rrReferences, c.kind).size(), 1u) << c.kind;
        EXPECT_EQ(search.Relations(rrReferences, c.kind)[0].ItemId, this->*c.item) << c.kind;
    }
    EXPECT_EQ(search.NodeCaption(rrReferences, 0), "ﾘﾝｸ (5)");
    EXPECT_EQ(search.NodeText(rrReferences, 1), "\"refs.html\" で貼り付けている画像");

    // A search for an item that was deleted meanwhile shows empty lists.
    factory->DeleteItem(&Item(refs));
    // Searching again after the item is deleted empties the lists, and the link caption loses its
    // count.
    search.Search();
    EXPECT_TRUE(search.Relations(rrReferences, 0).empty());
    EXPECT_EQ(search.NodeCaption(rrReferences, 0), "ﾘﾝｸ");
}

// ---------------------------------------------------------------- open pages

class OpenPageTest : public LinksTest {
protected:
    platform::TFixedMetrics metrics;
    TOpenPages open;
    // Members are destroyed in reverse order: control goes before open, after TearDown has taken
    // it out of open.
    std::unique_ptr<view::THtmlControl> control;

    void Open(int32_t id) {
        // links is pointed at the open-page register, where the new editor is then entered under
        // its page id.
        links->SetOpenPages(&open);
        control = std::make_unique<view::THtmlControl>(metrics);
        control->Factory = factory.get();
        control->LoadPage(id);
        open.Register(id, control.get());
    }
    // Leaves an edit in the control that is not yet stored.
    void EditUnsaved(int32_t id, const std::string& text) {
        TBody b;
        // The unsaved body links "x" to target.html#sec and "y" to logo.gif, neither of which the
        // stored body has.
        b.Text(text).Text("x", ItemLink(target, "sec")).Text("y", ItemLink(logo)).End();
        const std::string stored = Page(id).body;
        Page(id).body = b.Stream();
        control->LoadPage(id);
        control->PageChanged = true;
        // The stored body is put back, so only the editor holds the edit, and the change flag says
        // so.
        Page(id).body = stored;
    }
    void TearDown() override {
        if (control) open.Unregister(control->PageItem);
    }
};

TEST_F(OpenPageTest, ARunKeepsTheOpenEditorAndTheStoredPageInStep) {
    Open(plain);
    EditUnsaved(plain, "edited");
    // The user's place in the page survives the run (a delete in the file
    // list leaves the pages it does not delete open where they were).
    control->SetCurrent(control->GlyphAtOffset(3));
    links->UnlinkAll({&Item(target)}, false);
    EXPECT_EQ(control->DocumentOffset(control->Current), 3);
    // The unsaved edit went into the store before the run, and the run's
    // change came back into the editor.
    for (const std::string& stream : {Page(plain).body, control->SaveToStream()}) {
        TCbrdList records(plain);
        ASSERT_TRUE(records.LoadFromStream(stream));
        EXPECT_TRUE(records.PlainText().find("edited") != std::string::npos);
        EXPECT_FALSE(records.RefersToAny({target}));
        EXPECT_TRUE(records.RefersToAny({logo}));
    }
    // The run changed the page, so it is marked for output.
    EXPECT_TRUE(Item(plain).GetNeedsOutput());
    // Closing the editor now writes the repaired state, not the old one.
    control->ClosePage();
    TCbrdList records(plain);
    ASSERT_TRUE(records.LoadFromStream(Page(plain).body));
    EXPECT_FALSE(records.RefersToAny({target}));
}

TEST_F(OpenPageTest, LinksKeptAsAddressesStayAddressesInAnOpenPage) {
    Open(plain);
    EditUnsaved(plain, "edited");
    // The editor is reloaded while the deleted page still exists; it must
    // not turn the kept address straight back into a link to that page.
    links->UnlinkAll({&Item(target)}, true);
    factory->DeleteItem(&Item(target));
    control->ClosePage();
    TCbrdList records(plain);
    ASSERT_TRUE(records.LoadFromStream(Page(plain).body));
    EXPECT_FALSE(records.RefersToAny({target}));
    EXPECT_TRUE(records.PlainText().find("edited") != std::string::npos);
    bool keptAddress = false;
    // A kept address has no item id and still names target in its Url.
    for (const commands::TLinkStyle& link : CharLinks(Page(plain)))
        if (link.ItemId <= 0 && link.Url.find("target") != std::string::npos) keptAddress = true;
    EXPECT_TRUE(keptAddress);
}

TEST_F(OpenPageTest, AnOpenPageIsSearchedWithItsUnsavedContent) {
    Open(plain);
    EditUnsaved(plain, "edited");
    // The logo is linked only in the unsaved body, so marking plain shows the run read the
    // editor's content.
    links->UpdateReferrers({&Item(logo)});
    EXPECT_TRUE(Item(plain).GetNeedsOutput());
    // Likewise, the link to target.html#sec exists only in the editor.
    EXPECT_EQ(links->ReferenceKinds(Page(plain), target), commands::kMaskLink);
}

TEST_F(OpenPageTest, TypedAddressesInAnOpenPageFollowAMove) {
    Open(plain);
    TBody b;
    b.Text("typed", UrlLink("sub/target.html#sec")).End();
    // Store and editor hold the same body here; only the change flag differs.
    Page(plain).body = b.Stream();
    control->LoadPage(plain);
    control->PageChanged = true;
    factory->MoveItem(&Item(target), &Item(home));
    // After the move and the run, closing the editor stores the typed address as an item link with
    // the "sec" anchor.
    links->UpdateReferrers({&Item(target)});
    control->ClosePage();
    std::vector<commands::TLinkStyle> stored = CharLinks(Page(plain));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].ItemId, target);
    EXPECT_EQ(stored[0].Anchor, "sec");
}

}  // namespace
