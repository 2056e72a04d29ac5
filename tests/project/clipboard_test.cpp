// Copying and pasting items as text, and importing another project.
#include <gtest/gtest.h>

#include <set>

#include "common/errors.h"
#include "project/item_factory.h"
#include "project/messages.h"
#include "project_test_support.h"
#include "support/temp_dir.h"

using namespace project;
using namespace project_test;

namespace {

class ClipboardTest : public ::testing::Test {
protected:
    TServicesScope services;
    testing_support::TempDir dir;
    TItemFactory factory;
    TItemHome* home = nullptr;
    TItemFolder* docs = nullptr;

    void SetUp() override {
        home = factory.NewHome();
        home->SetName("site");
        home->SetUrl("http://example.jp/");
        home->password = "secret";
        home->host = "ftp.site.jp";
        docs = factory.NewFolder(home);
        docs->SetName("docs");
        TItemPage* page = factory.NewPage(docs);
        page->SetName("a.html");
        // The length argument keeps the embedded NUL and the 0xFF byte. A bare literal would end
        // the string at "body", and the paste test could not show that binary bodies survive.
        page->body = std::string("body\0\xff", 6);
        page->title = Sjis("題");
        TItemImage* image = factory.NewImage(docs);
        image->SetName("i.gif");
        // The image's source is a real file written in the temp dir, so the pasted copy can report
        // that same path and the missing-source test can delete it.
        image->SetSourcePathRaw(dir.write("i.gif", "GIF89a"));
    }
};

TEST_F(ClipboardTest, CopiedItemsPasteWithNewIdsBodiesAndUniqueNames) {
    factory.CopyItems({docs});
    ASSERT_TRUE(services.clipboard.HasFormat(kItemFormat));
    std::string text = *services.clipboard.GetFormat(kItemFormat);
    // "240\r\n[ITEMS]\r\n" is 3 + 2 + 7 + 2 = 14 characters, so substr(0, 14) checks exactly the
    // header line and the section line of the copied text.
    EXPECT_EQ(text.substr(0, 14), "240\r\n[ITEMS]\r\n");

    int before = factory.Count();
    factory.PasteItems(home);
    // Three items come back: the folder, its page and its image. They are appended after the
    // existing items, so Items(before) is the pasted folder.
    ASSERT_EQ(factory.Count(), before + 3);
    TItem* copy = factory.Items(before);
    // Home already holds a child named "docs", so the copy is numbered to "docs2" rather than
    // clashing.
    EXPECT_EQ(copy->Name(), "docs2");
    EXPECT_EQ(copy->Parent(), home);
    EXPECT_NE(copy->Id(), docs->Id());
    auto children = factory.Children(copy);
    ASSERT_EQ(children.size(), 2u);
    auto* page = dynamic_cast<TItemPage*>(children[0]);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Name(), "a.html");
    // The six-byte body and the Sjis title must round-trip byte for byte through the text form.
    EXPECT_EQ(page->body, std::string("body\0\xff", 6));
    EXPECT_EQ(Utf8(page->title), "題");
    EXPECT_TRUE(page->GetNeedsOutput());
    EXPECT_EQ(children[1]->GetSourcePath(), dir.file("i.gif"));
    // Each pasted child is registered under its new id, so a lookup by that id returns the pasted
    // object and not the original.
    for (TItem* c : children) EXPECT_EQ(factory.ItemById(c->Id()), c);
}

TEST_F(ClipboardTest, TheClipboardNeverCarriesAHomesPassword) {
    // The text is built without going through the clipboard, then searched for the password and
    // the host.
    std::string text = factory.ItemsToClipText({home});
    EXPECT_EQ(text.find("secret"), std::string::npos);
    EXPECT_NE(text.find("ftp.site.jp"), std::string::npos);
    TItemFactory other;
    // The target is the other factory's URL folder, yet the pasted home still ends up at the top
    // level with a null parent.
    other.PasteClipText(other.UrlFolder(), text);
    auto* pasted = dynamic_cast<TItemHome*>(Named(other, "site"));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->password, "");
    EXPECT_EQ(pasted->host, "ftp.site.jp");
    EXPECT_EQ(pasted->Parent(), nullptr);
}

TEST_F(ClipboardTest, PasteRefusesTextOfAnotherVersion) {
    // Only the header line varies: a different number, a non-number, an empty text and a negative
    // number. Each must throw TUserError with kPasteFailed; ADD_FAILURE flags any text that was
    // accepted instead.
    for (std::string text : {"241\r\n[ITEMS]\r\n", "abc\r\n[ITEMS]\r\n", "", "-1\r\n"}) {
        try {
            factory.PasteClipText(docs, text);
            ADD_FAILURE() << text;
        } catch (const common::TUserError& e) {
            EXPECT_STREQ(e.what(), msg::kPasteFailed);
        }
    }
    int before = factory.Count();
    // A "200" header is accepted without error, and since no item lines follow [ITEMS], the count
    // stays the same.
    factory.PasteClipText(docs, "200\r\n[ITEMS]\r\n");
    EXPECT_EQ(factory.Count(), before);
}

// The parent references in this hand-written text form loops. The paste must still give every item
// a place in the tree below docs.
TEST_F(ClipboardTest, PastedParentCyclesEndBelowTheTarget) {
    // 10 and 11 name each other, 12 names itself, 13 sits below 10.
    std::string text =
        "240\r\n[ITEMS]\r\n"
        "1\x01" "a\x01" "10\x01\x01" "0\x01" "11\r\n"
        "1\x01" "b\x01" "11\x01\x01" "0\x01" "10\r\n"
        "2\x01" "self.html\x01" "12\x01\x01" "0\x01" "12\r\n"
        "2\x01" "c.html\x01" "13\x01\x01" "0\x01" "10\r\n";
    int before = factory.Count();
    factory.PasteClipText(docs, text);
    ASSERT_EQ(factory.Count(), before + 4);
    TItem* a = Named(factory, "a");
    TItem* b = Named(factory, "b");
    // Which of a and b is hung directly below docs is left open. Either way, the other one ends up
    // below it, so the loop is broken at a single point.
    EXPECT_TRUE((a->Parent() == docs && b->Parent() == a) || (b->Parent() == docs && a->Parent() == b));
    EXPECT_EQ(Named(factory, "self.html")->Parent(), docs);
    // c.html names 10 as its parent, and that reference must lead to the new item a, not to some
    // other item.
    EXPECT_EQ(Named(factory, "c.html")->Parent(), a);
}

TEST_F(ClipboardTest, UrlItemsUseTheirOwnFormat) {
    TItem* far = factory.NewPage(factory.UrlFolder());
    far->SetName("far");
    far->SetUrl("http://far.example.jp/");
    factory.CopyItems({far});
    EXPECT_TRUE(services.clipboard.HasFormat(kUrlItemFormat));
    EXPECT_FALSE(services.clipboard.HasFormat(kItemFormat));
    int before = factory.Count();
    // A copy from the URL folder fills only kUrlItemFormat, so a project target finds no
    // kItemFormat data to paste.
    factory.PasteItems(docs);  // project target: wrong format, nothing pasted
    EXPECT_EQ(factory.Count(), before);
    factory.PasteItems(factory.UrlFolder());
    ASSERT_EQ(factory.Count(), before + 1);
    EXPECT_EQ(factory.Items(before)->GetUrl(), "http://far.example.jp/");
    // "far" still exists in the URL folder, so the pasted copy is numbered to "far2".
    EXPECT_EQ(factory.Items(before)->Name(), "far2");
}

TEST_F(ClipboardTest, MissingSourcesOnPasteAskUntilIgnored) {
    std::string text = factory.ItemsToClipText({docs});
    // The image's source is removed after the text was built, so every pasted image now points at
    // a missing file.
    std::remove(dir.file("i.gif").c_str());
    // "\r\n[ITEMS]" is 9 characters. Adding 11 also skips the "\r\n" after it, so the appended
    // part is the item lines alone. The pasted text therefore holds docs, and its missing image,
    // twice.
    factory.PasteClipText(home, text + text.substr(text.find("\r\n[ITEMS]") + 11));
    // Asked once with OK/Cancel/Ignore; the safe answer (Ignore) stops
    // further questions for the second copy.
    ASSERT_EQ(services.questions.Asked().size(), 1u);
    EXPECT_EQ(services.questions.Asked()[0].buttons, platform::TButtons::OkCancelIgnore);
}

TEST_F(ClipboardTest, ImportMovesEveryItemWithNewIdsAndRemapsPages) {
    TItemFactory other;
    TItemHome* otherHome = other.NewHome();
    otherHome->SetName("site");
    TItemFolder* sub = other.NewFolder(otherHome);
    sub->SetName("sub");
    TItemPage* page = other.NewPage(sub);
    page->SetName("p.html");
    TItem* link = other.NewFile(other.UrlFolder());
    link->SetName("x");
    link->SetUrl("http://x.example.jp/");
    // The page's id is saved before the merge, since the merge gives moved items new ids.
    int32_t oldPageId = page->Id();

    TIdPairs seen;
    // The hook receives the old-to-new id pairs; the lambda copies them out for the check below.
    factory.Hooks().remapPage = [&](TItemPage&, const TIdPairs& pairs) { seen = pairs; };
    TRecordingView view;
    factory.SetObserver(&view);
    int before = factory.Count();
    factory.MergeFrom(other);

    // One item stays in other. factory gains four: the home, sub, the page and the link. other's
    // URL folder is not moved, but its link joins factory's URL folder.
    EXPECT_EQ(other.Count(), 1);
    ASSERT_EQ(factory.Count(), before + 4);
    // The moved home clashes with the existing "site" and is renamed "site2".
    EXPECT_EQ(otherHome->Name(), "site2");
    // The same objects move rather than copies: otherHome now reports factory as its factory and
    // keeps sub as its child.
    EXPECT_EQ(&otherHome->Factory(), &factory);
    EXPECT_EQ(sub->Parent(), otherHome);
    EXPECT_EQ(link->Parent(), factory.UrlFolder());
    EXPECT_EQ(factory.ItemById(page->Id()), page);
    std::set<int32_t> ids;
    for (int i = 0; i < factory.Count(); ++i) ids.insert(factory.Items(i)->Id());
    // A set drops duplicates, so equal sizes show that every id in factory is distinct after the
    // merge.
    EXPECT_EQ(ids.size(), static_cast<size_t>(factory.Count()));
    bool mapped = false;
    // The check looks for the pair that maps the page's old id to its new one.
    for (auto [from, to] : seen) mapped = mapped || (from == oldPageId && to == page->Id());
    EXPECT_TRUE(mapped);
    EXPECT_EQ(view.log.size(), 4u);  // each moved item shown once
}

}  // namespace
