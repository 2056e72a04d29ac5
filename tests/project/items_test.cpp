// Item names, addresses, ids, moving, deleting and changing kinds.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "common/errors.h"
#include "project/item_factory.h"
#include "project/messages.h"
#include "project_test_support.h"
#include "support/temp_dir.h"

using namespace project;
using namespace project_test;

namespace {

// Each test starts with a home "site", whose address includes a user folder, and one folder "docs"
// inside it.
class ItemsTest : public ::testing::Test {
protected:
    TServicesScope services;
    TItemFactory factory;
    TItemHome* home = nullptr;
    TItemFolder* docs = nullptr;

    void SetUp() override {
        home = factory.NewHome();
        home->SetName("site");
        home->SetUrl("http://example.jp/~taro/");
        docs = factory.NewFolder(home);
        docs->SetName("docs");
    }

    // Names go through Sjis, so Japanese literals reach the item in the byte form the tests read
    // back with Utf8.
    TItem* NewPage(TItem* parent, const std::string& name) {
        TItem* page = factory.NewPage(parent);
        page->SetName(Sjis(name));
        return page;
    }

    // Returns the message of a thrown TUserError, or "" when none was thrown. Other exceptions are
    // not caught.
    static std::string ErrorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const common::TUserError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(ItemsTest, RenamingChecksCharactersSiblingsAndEmptyNames) {
    TItem* index = NewPage(docs, "Index.html");
    NewPage(docs, "other.html");
    TItem* url = factory.NewPage(factory.UrlFolder());
    struct Case {
        TItem* item;
        std::string name;
        std::string error;  // "" = accepted
    } cases[] = {
        {index, "index.html", ""},  // itself is no sibling: only the case changes
        {index, "OTHER.HTML", msg::kSameFile},
        {index, "a:b.html", msg::kBadNameChars},
        {index, "a/b.html", msg::kBadNameChars},
        {index, "", msg::kEmptyName},
        {index, "..", "\"..\"\r\n\r\nこの名前はﾌｧｲﾙ名として使えません"},
        {index, "表示.html", ""},  // 95 5C: the trail byte is no backslash
        {index, "ソ.html", ""},
        {url, "a:b?c=1", ""},      // address items may hold anything
        {docs, "site", ""},
        {factory.NewFolder(home), "SITE", msg::kSameFolder},
    };
    // Cases run in order, and each accepted name stays. By the last case, docs is named "site", so
    // the new folder's "SITE" clashes with it, case ignored.
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf([&] { c.item->SetName(Sjis(c.name)); }), c.error) << c.name;
    }
    // The last accepted rename of index wins. Rejected renames leave the name as it was.
    EXPECT_EQ(Utf8(index->Name()), "ソ.html");
}

TEST_F(ItemsTest, HomesAreComparedWithHomesAndNeverLeaveTheirFolder) {
    TItemHome* second = factory.NewHome();
    // "SITE" clashes with the first home's "site", case ignored.
    EXPECT_EQ(ErrorOf([&] { second->SetName("SITE"); }), msg::kSameHome);
    EXPECT_EQ(ErrorOf([&] { second->SetName("URL"); }), "");  // the URL folder is no home
    EXPECT_EQ(ErrorOf([&] { second->SetName("a:b"); }), "");  // homes skip the character check
    EXPECT_NE(ErrorOf([&] { second->SetName("a/b"); }), "");
    // "a/b" and "." are still refused; the test does not fix which message they get.
    EXPECT_NE(ErrorOf([&] { second->SetName("."); }), "");
}

TEST_F(ItemsTest, UniqueNamesNumberTheStem) {
    NewPage(docs, "page.html");
    NewPage(docs, "page2.html");
    NewPage(docs, "archive.tar.gz");
    // The number goes before the first dot. With page.html and page2.html taken, the result is
    // page3.html, and archive.tar.gz becomes archive2.tar.gz, not archive.tar2.gz. A free name is
    // returned unchanged.
    EXPECT_EQ(factory.UniqueName(docs, "page.html"), "page3.html");
    EXPECT_EQ(factory.UniqueName(docs, "archive.tar.gz"), "archive2.tar.gz");
    EXPECT_EQ(factory.UniqueName(docs, "fresh.html"), "fresh.html");
    EXPECT_EQ(factory.NewFolder(docs)->Name(), "newfolder");
    EXPECT_EQ(factory.NewFolder(docs)->Name(), "newfolder2");
    // Names differing in case only are taken too; a Japanese stem keeps its
    // trail bytes ("ソ" ends in 0x5C, "ア" in 0x41).
    NewPage(docs, "PAGE3.HTML");
    // PAGE3.HTML takes page3 when case is ignored, so the next free name is page4.html.
    EXPECT_EQ(factory.UniqueName(docs, "page.html"), "page4.html");
    NewPage(docs, "ソア.html");
    NewPage(docs, "ソア2.html");
    EXPECT_EQ(factory.UniqueName(docs, Sjis("ソア.html")), Sjis("ソア3.html"));
    // Homes are numbered among homes only.
    factory.UrlFolder()->SetName("site2");
    // A nullptr parent asks for a top-level name. The URL folder's "site2" does not count, so
    // "site" is numbered against the existing home only.
    EXPECT_EQ(factory.UniqueName(nullptr, "site"), "site2");
}

TEST_F(ItemsTest, NewIdSkipsIdsInUseAcrossTheWrap) {
    // The last item in the list is docs from SetUp, so its id is in use, and NewId must step past
    // it.
    int32_t taken = factory.Items(factory.Count() - 1)->Id();
    factory.SetNextId(taken);
    EXPECT_NE(factory.NewId(), taken);
    // 0x7FFFFFFF is the largest int32_t. It is handed out once, and the next call wraps to a
    // positive id.
    factory.SetNextId(0x7FFFFFFF);
    EXPECT_EQ(factory.NewId(), 0x7FFFFFFF);
    int32_t wrapped = factory.NewId();
    EXPECT_GT(wrapped, 0);
    EXPECT_EQ(factory.ItemById(wrapped), nullptr);  // 1 (the URL folder) and the others are skipped
    EXPECT_NE(wrapped, 1);
}

TEST_F(ItemsTest, AddressesFollowFoldersOwnAddressesAndEscapeSpaces) {
    TItem* page = NewPage(docs, "my page.html");
    // The page's address is the home address plus the folder and the file name, with the space
    // escaped as %20.
    EXPECT_EQ(page->GetUrl(), "http://example.jp/~taro/docs/my%20page.html");
    // A folder's own address replaces the inherited path and gains a trailing slash; the page
    // below it follows.
    docs->SetUrl("http://docs.example.jp/manual");
    EXPECT_EQ(docs->GetUrl(), "http://docs.example.jp/manual/");
    EXPECT_EQ(page->GetUrl(), "http://docs.example.jp/manual/my%20page.html");
    EXPECT_EQ(factory.UrlFolder()->GetUrl(), "");

    TItem* outside = factory.NewFile(factory.UrlFolder());
    outside->SetName("dl.zip");
    // An item in the URL folder cannot have an empty address.
    EXPECT_EQ(ErrorOf([&] { outside->SetUrl(""); }), msg::kEnterUrl);
    outside->SetUrl("http://files.example.jp/a b.zip");
    EXPECT_EQ(outside->GetUrl(), "http://files.example.jp/a%20b.zip");

    home->remoteFolder = "public_html/";
    // The remote path is "/" plus remoteFolder plus the path below home, with the space left
    // unescaped.
    EXPECT_EQ(page->GetRemotePath(), "/public_html/docs/my page.html");
}

TEST_F(ItemsTest, FindByUrlMatchesNamesInTheirAddressForm) {
    TItem* page = NewPage(docs, "my page.html");
    TItem* outside = factory.NewPage(factory.UrlFolder());
    outside->SetName("x");
    outside->SetUrl("http://other.example.jp/x.html");
    // The "#top" fragment is ignored, and the escaped name matches. Case matters, so "MY" finds
    // nothing. 0 means no item.
    EXPECT_EQ(factory.FindByUrl("http://example.jp/~taro/docs/my%20page.html#top"), page->Id());
    EXPECT_EQ(factory.FindByUrl("http://example.jp/~taro/docs/MY%20page.html"), 0);
    EXPECT_EQ(factory.FindByUrl("http://other.example.jp/x.html"), outside->Id());
    EXPECT_EQ(factory.FindByUrl("http://other.example.jp/y.html"), 0);
}

TEST_F(ItemsTest, OutputPathsRefuseNamesThatLeaveTheirFolder) {
    TItem* page = NewPage(docs, "表.html");
    // The output path joins the root with the folder and the name. The package path uses the
    // home's name, and "[URL]" for the URL folder.
    EXPECT_EQ(page->GetOutputPath("/srv/out/"), "/srv/out/docs/表.html");
    EXPECT_EQ(home->GetPackagePath("/pkg"), "/pkg/site");
    EXPECT_EQ(factory.UrlFolder()->GetPackagePath("/pkg"), "/pkg/[URL]");
    // Names as a damaged or foreign file may hold them: kept when loaded,
    // refused item by item when mapped to disk.
    struct Case {
        std::string storedName;
    } cases[] = {{".."}, {"."}, {"a/b"}, {std::string("a\0b", 3)}, {"a\\b"}};
    for (const Case& c : cases) {
        TItemFactory other;
        // Give the item a raw name the way a loaded project would.
        std::string text = "240\r\n[ITEMS]\r\n2\x01" + c.storedName + "\x01" + "5\x01\x01" + "0\x01-1\r\n";
        other.PasteClipText(other.NewFolder(nullptr), text);
        // The pasted item is appended last in the list.
        TItem* loaded = other.Items(other.Count() - 1);
        EXPECT_EQ(loaded->Name(), c.storedName);
        // The name was kept as loaded, but mapping it to disk throws.
        EXPECT_THROW(loaded->GetOutputPath("/srv/out"), common::TUserError);
    }
}

TEST_F(ItemsTest, MovingChecksBeforeAnythingChanges) {
    TItemFolder* sub = factory.NewFolder(docs);
    sub->SetName("sub");
    TItem* page = NewPage(docs, "a.html");
    NewPage(sub, "a.html");
    TItem* urlPage = factory.NewPage(factory.UrlFolder());
    struct Case {
        TItem* item;
        TItem* target;
        std::string error;
    } cases[] = {
        {page, docs, msg::kMoveSameFolder},
        {docs, docs, msg::kMoveSameFolder},
        {docs, sub, msg::kMoveIntoSub},
        {page, factory.UrlFolder(), msg::kMoveRefused},
        {urlPage, docs, msg::kMoveRefused},
        {page, sub, msg::kSameFile},
    };
    for (const Case& c : cases) {
        TItem* parentBefore = c.item->Parent();
        EXPECT_EQ(ErrorOf([&] { factory.MoveItem(c.item, c.target); }), c.error);
        // The parent is unchanged after every refused move, which shows the checks ran before
        // anything moved.
        EXPECT_EQ(c.item->Parent(), parentBefore);
    }
    // The rename removes the clash with sub/a.html, so the same move now succeeds.
    page->SetName("b.html");
    factory.MoveItem(page, sub);
    EXPECT_EQ(page->Parent(), sub);
}

TEST_F(ItemsTest, DeletingTakesChildrenFirstAndTellsTheView) {
    TRecordingView view;
    factory.SetObserver(&view);
    TItemFolder* sub = factory.NewFolder(docs);
    sub->SetName("sub");
    TItemPage* page = factory.NewPage(sub);
    page->SetName("p.html");
    factory.NewMark(page)->SetName("top");
    std::vector<int32_t> closed;
    factory.Hooks().closePage = [&](int32_t id) { closed.push_back(id); };
    int32_t pageId = page->Id();
    // The log is cleared so it holds only the entries from the deletion.
    view.log.clear();
    factory.DeleteItem(docs);
    // Deepest first: the mark, the page, sub, then docs. closePage is called only for the page,
    // not for the mark or the folders.
    EXPECT_EQ(view.log, (std::vector<std::string>{"-top", "-p.html", "-sub", "-docs"}));
    EXPECT_EQ(closed, std::vector<int32_t>{pageId});
    EXPECT_EQ(factory.ItemById(pageId), nullptr);
    EXPECT_EQ(factory.Count(), 2);  // URL folder and home
    // Deleting the URL folder does nothing.
    factory.DeleteItem(factory.UrlFolder());
    EXPECT_EQ(factory.Count(), 2);
}

TEST_F(ItemsTest, ChangingTheKindKeepsCommonAndFileFields) {
    TItemFile* file = factory.NewFile(docs);
    file->SetName("pic.dat");
    file->SetPermission(0x644);
    file->SetExcluded(true);
    file->comment = "comment";
    file->SetSourcePathRaw("/tmp/pic.dat");
    int32_t id = file->Id();
    int index = factory.Count() - 1;

    // The file is replaced by an item of the new kind. It keeps the same id and list slot, and its
    // common and file fields carry over.
    TItem* image = factory.ChangeKind(file, TItemKind::Image);
    ASSERT_EQ(factory.ItemById(id), image);
    EXPECT_EQ(image->Kind(), TItemKind::Image);
    EXPECT_EQ(factory.Items(index), image);
    EXPECT_EQ(image->Parent(), docs);
    EXPECT_EQ(image->Name(), "pic.dat");
    EXPECT_EQ(image->Permission(), 0x644);
    EXPECT_TRUE(image->Excluded());
    EXPECT_EQ(image->GetSourcePath(), "/tmp/pic.dat");
    EXPECT_EQ(image->GetComment(), "comment");

    TItemPage* page = factory.NewPage(docs);
    page->SetName("p.html");
    factory.NewMark(page)->SetName("m");
    int before = factory.Count();
    TItem* asFile = factory.ChangeKind(page, TItemKind::Sound);
    EXPECT_EQ(asFile->Kind(), TItemKind::Sound);
    EXPECT_EQ(factory.Count(), before - 1);  // the mark went with the page
    // A folder is returned as it is, with its kind unchanged.
    EXPECT_EQ(factory.ChangeKind(docs, TItemKind::Page), docs);  // folders stay folders
}

TEST_F(ItemsTest, ClearEmptiesTheClipboardOnlyWhenItHoldsOurFormats) {
    NewPage(docs, "a.html");
    // The clipboard holds only foreign formats (plain text under "" and text/html), so Clear
    // leaves it alone.
    services.clipboard.SetData({{"", "plain"}, {"text/html", "<b>x</b>"}});
    factory.Clear();
    EXPECT_TRUE(services.clipboard.HasFormat("text/html"));

    factory.CopyItems({factory.NewHome()});
    // With kItemFormat present, Clear removes that format but keeps the plain text next to it.
    services.clipboard.SetData({{kItemFormat, "240\r\n[ITEMS]\r\n"}, {"", "kept text"}});
    factory.Clear();
    EXPECT_FALSE(services.clipboard.HasFormat(kItemFormat));
    EXPECT_EQ(services.clipboard.GetText().value_or(""), "kept text");
    EXPECT_EQ(factory.Count(), 1);
    // After Clear only the URL folder is left, and ids restart at 2.
    EXPECT_EQ(factory.NewId(), 2);
}

// treeMode picks each label: 0 the name, 1 the title, 2 "name (title)", 3 "title (name)". A URL
// item shows its address where a page shows its title, and its name when mode 1 would show a
// title.
TEST_F(ItemsTest, DialogTreesSortAndLabelByTreeMode) {
    auto* b = dynamic_cast<TItemPage*>(NewPage(docs, "b.html"));
    b->title = "Beta";
    auto* a = dynamic_cast<TItemPage*>(NewPage(docs, "A.html"));
    a->title = "alpha";
    NewPage(home, "top.html");
    TItem* url = factory.NewPage(factory.UrlFolder());
    url->SetName("u");
    url->SetUrl("http://u.example.jp/");
    struct Case {
        int mode;
        std::vector<std::string> docsLabels;
        std::string urlLabel;
    } cases[] = {
        {0, {"A.html", "b.html"}, "u"},
        {1, {"alpha", "Beta"}, "u"},
        {2, {"A.html (alpha)", "b.html (Beta)"}, "u (http://u.example.jp/)"},
        {3, {"alpha (A.html)", "Beta (b.html)"}, "http://u.example.jp/ (u)"},
    };
    // The ordering ignores case: in mode 1, "alpha" comes before "Beta" although 'B' sorts before
    // 'a' in ASCII.
    for (const Case& c : cases) {
        factory.Options().treeMode = c.mode;
        auto roots = factory.BuildTree(KindBit(TItemKind::Page));
        ASSERT_EQ(roots.size(), 2u);
        EXPECT_EQ(roots[0].item, home);  // kind 0 before the URL folder's 6
        // Home holds docs and top.html.
        ASSERT_EQ(roots[0].children.size(), 2u);
        EXPECT_EQ(roots[0].children[0].item, docs);  // folders before pages
        std::vector<std::string> labels;
        for (const auto& n : roots[0].children[0].children) labels.push_back(n.text);
        EXPECT_EQ(labels, c.docsLabels);
        EXPECT_EQ(roots[1].children.at(0).text, c.urlLabel);
    }
    // With the image filter, docs is still listed under home but has no children.
    EXPECT_TRUE(factory.BuildTree(KindBit(TItemKind::Image))[0].children[0].children.empty());
}

TEST_F(ItemsTest, ASourceFileIsFoundByItsNameOrAnotherSpellingOfIt) {
    testing_support::TempDir dir;
    const std::string stored = dir.file("Photo.GIF");
    std::ofstream(stored) << "GIF89a";
    // The write time is set 48 hours back so the item's date can be told apart from now. 1.5 days
    // is 36 hours, which leaves a margin.
    std::filesystem::last_write_time(stored, std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
    TItem* image = factory.NewImage(docs);
    struct TCase {
        std::string given;
        std::string found;  // empty: refused
    } cases[] = {
        {stored, stored},
        {dir.file("photo.gif"), stored},  // a Windows project's spelling
        {dir.file("missing.gif"), ""},
        {dir.path(), ""},  // a folder is no source file
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.given);
        // Each case sets the source afresh. Refused paths report kSourceMissing and do not change
        // the stored path.
        const std::string error = ErrorOf([&] { image->SetSourcePath(c.given); });
        if (c.found.empty()) {
            EXPECT_EQ(error, msg::kSourceMissing);
            continue;
        }
        EXPECT_EQ(error, "");
        EXPECT_EQ(image->GetSourcePath(), c.found);
        // The time shown is the file's own, two days back.
        EXPECT_LT(image->GetDate(), DateTimeFromUnix(std::time(nullptr)) - 1.5);
    }
}

TEST(KindOfName, ClassifiesByExtension) {
    struct Case {
        std::string name;
        bool exists;
        TItemKind kind;
    } cases[] = {
        {"index.HTM", true, TItemKind::Page},       {"a.shtml", true, TItemKind::Page},
        {"photo.JPEG", true, TItemKind::Image},     {"x.png#frag", false, TItemKind::Image},
        {"song.aiff", true, TItemKind::Sound},      {"tune.MID", true, TItemKind::Sound},
        {"README", true, TItemKind::File},          {"README", false, TItemKind::Page},
        {"archive.tar.gz", true, TItemKind::File},  {"http://example.jp/", false, TItemKind::Page},
        {"http://example.jp/a.b/c.gif", false, TItemKind::Image},
        {"/home/u/dir.html/file", true, TItemKind::File},
        {"dot.", true, TItemKind::File},
    };
    // Extensions are compared ignoring case, and a "#" fragment is dropped. A name without an
    // extension is a File if it exists and a Page if not. Only the last extension counts (.tar.gz
    // gives File). A dot in a folder part or a trailing dot gives File, and an address ending in
    // "/" is a Page.
    for (const Case& c : cases) EXPECT_EQ(KindOfName(c.name, c.exists), c.kind) << c.name;
}

}  // namespace
