// The factory's address index (FindByUrl) against a pass over every item,
// after random renames, moves, deletions, pastes, merges and changes of
// address and kind, with look-ups between the changes so that the index is
// kept in step rather than built again.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/errors.h"
#include "project/item_factory.h"
#include "project/project_test_support.h"

using namespace project;

namespace {

// What FindByUrl answers, found by looking at every item in list order.
int32_t ScanByUrl(const TItemFactory& f, const std::string& url) {
    const std::string cut = url.substr(0, url.find('#'));
    const size_t slash = cut.rfind('/');
    const std::string last = slash == std::string::npos ? cut : cut.substr(slash + 1);
    int32_t inUrlTree = 0;
    for (int i = 0; i < f.Count(); ++i) {
        const TItem* item = f.Items(i);
        if (item->Kind() == TItemKind::UrlFolder || item->Kind() == TItemKind::Mark) continue;
        // An item outside the URL tree that matches is returned at once. A URL-tree match is only
        // remembered, first in list order, and is answered only if no other item matches anywhere.
        // The other items therefore win regardless of their position.
        if (item->InUrlTree()) {
            if (!inUrlTree && EscapeSpaces(item->UrlField()) == url) inUrlTree = item->Id();
            continue;
        }
        if (EscapeSpaces(item->Name()) == last && item->GetUrl() == cut) return item->Id();
    }
    return inUrlTree;
}

// Every item's address, with an anchor, and a few that name nothing.
std::vector<std::string> Queries(const TItemFactory& f) {
    // These include the empty address, the same address with the space raw and as %20, and a
    // folder address with a trailing slash.
    std::vector<std::string> urls = {"", "http://site.jp/", "http://site.jp/nothing.html", "http://o.jp/a%20b.html",
                                     "http://o.jp/a b.html", "http://site.jp/docs/"};
    for (int i = 0; i < f.Count(); ++i) {
        const std::string url = f.Items(i)->GetUrl();
        urls.push_back(url);
        // Each address is also asked with an anchor, which both the index and the scan must
        // ignore.
        urls.push_back(url + "#top");
    }
    return urls;
}

class AddressIndexRun {
public:
    explicit AddressIndexRun(unsigned seed) : random_(seed) {
        TItemHome* home = f_.NewHome();
        home->SetName("site");
        home->SetUrl("http://site.jp/");
    }

    void Step() {
        // Values 0 to 8 each pick one change, 1/12 of the time each. Values 9 to 11 add a page or
        // image, so 3 steps in 12 add one, and a third of those adds an image.
        switch (Pick(12)) {
            case 0: Rename(); break;
            case 1: Move(); break;
            case 2: Delete(); break;
            case 3: Paste(); break;
            case 4: Merge(); break;
            case 5: ChangeAddress(); break;
            case 6: ChangeKind(); break;
            case 7: TakeAddress(); break;
            case 8: Add(TItemKind::Folder); break;
            default: Add(Pick(3) == 0 ? TItemKind::Image : TItemKind::Page); break;
        }
    }

    // The first address the index and the scan answer differently.
    std::string Mismatch() const {
        for (const std::string& url : Queries(f_)) {
            const int32_t expected = ScanByUrl(f_, url), found = f_.FindByUrl(url);
            if (expected != found) {
                std::ostringstream out;
                // The log of every attempted change is included, so a failing seed can be followed
                // step by step.
                out << "\"" << url << "\": scan " << expected << ", index " << found << " after " << log_.str();
                return out.str();
            }
        }
        // An empty string means every query agreed.
        return {};
    }

private:
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

    std::string SomeName() {
        // The repeated names and the empty name make taken names and unnamed items common.
        static const char* const kNames[] = {"a.html", "b.html", "a b.html", "index.html", "docs", "img", "c.gif", ""};
        return kNames[Pick(std::size(kNames))];
    }

    // Any item but the URL folder; null in a project without one.
    TItem* SomeItem() {
        std::vector<TItem*> items;
        for (int i = 0; i < f_.Count(); ++i) {
            if (f_.Items(i)->Kind() != TItemKind::UrlFolder) items.push_back(f_.Items(i));
        }
        return items.empty() ? nullptr : items[Pick(items.size())];
    }

    TItem* SomeFolder() {
        std::vector<TItem*> folders;
        for (int i = 0; i < f_.Count(); ++i) {
            if (f_.Items(i)->IsFolderKind()) folders.push_back(f_.Items(i));
        }
        return folders[Pick(folders.size())];
    }

    // Refused changes (a name taken, a move into itself) leave the project
    // as it was; they are part of the run all the same.
    template <class Change>
    void Try(const char* what, Change&& change) {
        // The change is logged before it runs, so refused ones still appear in the log.
        log_ << what << ' ';
        try {
            change();
        } catch (const common::TUserError&) {
        }
    }

    void Rename() {
        if (TItem* item = SomeItem()) Try("rename", [&] { item->SetName(SomeName()); });
    }

    void Move() {
        TItem* item = SomeItem();
        TItem* target = SomeFolder();
        if (item) Try("move", [&] { f_.MoveItem(item, target); });
    }

    void Delete() {
        TItem* item = SomeItem();
        if (item && item->Kind() != TItemKind::Home) Try("delete", [&] { f_.DeleteItem(item); });
    }

    void Paste() {
        TItem* item = SomeItem();
        if (!item || item->Kind() == TItemKind::Home) return;
        // The copy is made before the paste target is chosen, so the target can be the copied
        // item's own folder.
        f_.CopyItems({item});
        TItem* target = SomeFolder();
        Try("paste", [&] { f_.PasteItems(target); });
    }

    void Merge() {
        // Each merge brings the same home, folder, pages and taken address, so later merges meet
        // items already present.
        TItemFactory other;
        TItemHome* home = other.NewHome();
        home->SetName("site");
        home->SetUrl("http://site.jp/");
        TItem* docs = other.NewFolder(home);
        docs->SetName("docs");
        other.NewPage(docs)->SetName("a.html");
        other.NewPage(home)->SetName("a b.html");
        other.TakeUrl("http://o.jp/a b.html", TItemKind::Page);
        Try("merge", [&] { f_.MergeFrom(other); });
    }

    void ChangeAddress() {
        TItem* item = SomeItem();
        if (!item) return;
        static const char* const kUrls[] = {"http://site.jp/", "http://site.jp/docs", "http://o.jp/a b.html", ""};
        const std::string url = kUrls[Pick(std::size(kUrls))];
        // Items in the URL tree are not given an empty address.
        if (item->InUrlTree() && url.empty()) return;
        Try("address", [&] { item->SetUrl(url); });
    }

    void ChangeKind() {
        if (TItem* item = SomeItem()) {
            Try("kind", [&] { f_.ChangeKind(item, Pick(2) ? TItemKind::Image : TItemKind::Page); });
        }
    }

    void TakeAddress() {
        static const char* const kUrls[] = {"http://o.jp/a b.html", "http://o.jp/x.html", "http://site.jp/a.html"};
        const std::string url = kUrls[Pick(std::size(kUrls))];
        Try("take", [&] { f_.TakeUrl(url, TItemKind::Page); });
    }

    void Add(TItemKind kind) {
        TItem* parent = SomeFolder();
        // No folder is added below the URL folder; pages and images still can be.
        if (parent->Kind() == TItemKind::UrlFolder && kind == TItemKind::Folder) return;
        Try("add", [&] {
            TItem* item = kind == TItemKind::Folder  ? static_cast<TItem*>(f_.NewFolder(parent))
                          : kind == TItemKind::Image ? static_cast<TItem*>(f_.NewImage(parent))
                                                     : f_.NewPage(parent);
            // A page made and not yet named stands at its folder's address.
            if (Pick(4) != 0) item->SetName(SomeName());
        });
    }

    // Declared before f_, so the services are constructed first and destroyed last, outliving the
    // factory.
    project_test::TServicesScope services_;
    TItemFactory f_;
    std::mt19937 random_;
    std::ostringstream log_;
};

TEST(AddressIndex, AnswersAsAScanOfEveryItemAfterRandomChanges) {
    // 6 seeds of 250 steps each give 1500 comparisons. ASSERT_EQ stops the test at the first
    // mismatch, reporting its seed and step.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        AddressIndexRun run(seed);
        for (int step = 0; step < 250; ++step) {
            run.Step();
            const std::string mismatch = run.Mismatch();
            ASSERT_EQ(mismatch, "") << "seed " << seed << ", step " << step;
        }
    }
}

TEST(AddressIndex, RenamesAndMovesBelowAFolderChangeTheAddressesOfEverythingInIt) {
    TItemFactory f;
    TItemHome* home = f.NewHome();
    home->SetName("site");
    home->SetUrl("http://site.jp/");
    TItemFolder* docs = f.NewFolder(home);
    docs->SetName("docs");
    TItemFolder* deep = f.NewFolder(docs);
    deep->SetName("deep");
    TItemPage* page = f.NewPage(deep);
    page->SetName("a b.html");
    // Before the rename the page answers at docs/deep, with its space written as %20 and the
    // anchor ignored.
    EXPECT_EQ(f.FindByUrl("http://site.jp/docs/deep/a%20b.html#x"), page->Id());

    docs->SetName("papers");
    EXPECT_EQ(f.FindByUrl("http://site.jp/docs/deep/a%20b.html"), 0);
    EXPECT_EQ(f.FindByUrl("http://site.jp/papers/deep/a%20b.html"), page->Id());

    // Giving docs its own address moves everything below it to that address.
    docs->SetUrl("http://mirror.jp/p");
    EXPECT_EQ(f.FindByUrl("http://mirror.jp/p/deep/a%20b.html"), page->Id());

    // Moving deep drops the docs part of the path, and with it the mirror address.
    f.MoveItem(deep, home);
    EXPECT_EQ(f.FindByUrl("http://site.jp/deep/a%20b.html"), page->Id());

    // Of two items at one address the first in list order answers, and the
    // second once the first is gone.
    TItemPage* first = f.NewPage(home);
    first->SetName("dup.html");
    TItemFolder* other = f.NewFolder(home);
    other->SetName("other");
    other->SetUrl("http://site.jp/");
    TItemPage* second = f.NewPage(other);
    second->SetName("dup.html");
    EXPECT_EQ(f.FindByUrl("http://site.jp/dup.html"), first->Id());
    f.DeleteItem(first);
    EXPECT_EQ(f.FindByUrl("http://site.jp/dup.html"), second->Id());
}

}  // namespace
