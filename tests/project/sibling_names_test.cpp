// Sibling-name look-ups (FindChild, SiblingExists, UniqueName) stay in step
// with the tree through adds, renames, moves, kind changes, deletes, pastes,
// a save and load and a merge: after every step each answer is compared
// with a scan of the whole list.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "common/errors.h"
#include "project/item_factory.h"
#include "project/messages.h"
#include "project_test_support.h"
#include "support/temp_dir.h"

using namespace project;
using namespace project_test;
using testing_support::TempDir;

namespace {

// What a scan of every item answers.
TItem* ScanFindChild(const TItemFactory& f, const TItem* parent, const std::string& name) {
    for (int i = 0; i < f.Count(); ++i) {
        TItem* p = f.Items(i);
        if (p->Parent() == parent && common::SameText(p->Name(), name)) return p;
    }
    return nullptr;
}

bool ScanSiblingExists(const TItemFactory& f, const TItem* item, const TItem* parent, const std::string& name) {
    for (int i = 0; i < f.Count(); ++i) {
        TItem* p = f.Items(i);
        if (p == item || p->Parent() != parent) continue;
        if (!parent && p->Kind() != TItemKind::Home) continue;
        if (common::SameText(p->Name(), name)) return true;
    }
    return false;
}

// Every parent (and the top) against every name in the project in three
// spellings plus `extra`, each asked as a new name and as a rename of each
// child.
void ExpectLookupsMatchScan(const TItemFactory& f, const std::vector<std::string>& extra, const std::string& step) {
    SCOPED_TRACE(step);
    std::vector<const TItem*> parents = {nullptr};
    std::set<std::string> names(extra.begin(), extra.end());
    for (int i = 0; i < f.Count(); ++i) {
        TItem* p = f.Items(i);
        if (p->IsFolderKind() || p->Kind() == TItemKind::Page) parents.push_back(p);
        names.insert(p->Name());
        names.insert(common::LowerAscii(p->Name()));
        names.insert(common::UpperAscii(p->Name()));
    }
    for (const TItem* parent : parents) {
        std::vector<TItem*> children = {nullptr};
        for (int i = 0; i < f.Count(); ++i) {
            if (f.Items(i)->Parent() == parent) children.push_back(f.Items(i));
        }
        for (const std::string& name : names) {
            SCOPED_TRACE(Utf8(name));
            ASSERT_EQ(f.FindChild(parent, name), ScanFindChild(f, parent, name));
            for (TItem* child : children) {
                ASSERT_EQ(f.SiblingExists(child, parent, name), ScanSiblingExists(f, child, parent, name));
            }
            std::string unique = f.UniqueName(parent, name);
            ASSERT_FALSE(ScanSiblingExists(f, nullptr, parent, unique));
        }
    }
}

class SiblingNamesTest : public ::testing::Test {
protected:
    TServicesScope services;
    TItemFactory factory;

    TItem* Add(TItem* parent, TItemKind kind, const std::string& utf8Name) {
        TItem* item = factory.NewOfKind(kind, parent);
        item->SetName(Sjis(utf8Name));
        return item;
    }

    void Check(const std::string& step) {
        ExpectLookupsMatchScan(factory, extra, step);
    }

    static std::string ErrorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const common::TUserError& e) {
            return e.what();
        }
        return "";
    }

    // Names asked about though nobody may hold them at the moment: letter
    // case, and double-byte names whose trail byte is "\", "|" or a letter.
    std::vector<std::string> extra = {
        "index.html", "INDEX.HTML", "newfolder", "newfolder2", "gone.txt",
        Sjis("ソフト.html"),  // 83 5C
        Sjis("ポスト.txt"),   // 83 7C
        Sjis("ア.txt"),       // 83 41
        Sjis("ヂ.txt"),       // 83 61: differs from ア only by the trail byte's case bit
        Sjis("表A.txt"), Sjis("表a.txt"),
    };
};

TEST_F(SiblingNamesTest, LookupsFollowEveryTreeChange) {
    TItem* site = Add(nullptr, TItemKind::Home, "site");
    Add(nullptr, TItemKind::Home, "mirror");
    TItem* docs = Add(site, TItemKind::Folder, "docs");
    TItem* img = Add(site, TItemKind::Folder, "img");
    TItem* index = Add(docs, TItemKind::Page, "index.html");
    Add(docs, TItemKind::Page, "ソフト.html");
    TItem* post = Add(docs, TItemKind::Page, "ポスト.txt");
    TItem* a = Add(docs, TItemKind::Page, "ア.txt");
    Add(img, TItemKind::Page, "表A.txt");
    Check("adds");

    // The fixed name of the URL folder is no home's.
    EXPECT_FALSE(factory.SiblingExists(nullptr, nullptr, "URL"));
    // Trail bytes are never folded; single bytes after them are.
    EXPECT_EQ(factory.FindChild(docs, Sjis("ヂ.txt")), nullptr);
    EXPECT_EQ(factory.FindChild(docs, Sjis("ア.TXT")), a);
    EXPECT_NE(factory.FindChild(img, Sjis("表a.txt")), nullptr);

    index->SetName("INDEX.html");
    Check("case-only rename");
    EXPECT_EQ(factory.FindChild(docs, "index.HTML"), index);
    EXPECT_EQ(index->Name(), "INDEX.html");

    post->SetName(Sjis("ソフトb.html"));
    Check("rename of a 0x7C-trail name");
    EXPECT_EQ(factory.FindChild(docs, Sjis("ポスト.txt")), nullptr);
    EXPECT_EQ(ErrorOf([&] { a->SetName(Sjis("ソフトB.html")); }), std::string(msg::kSameFile));
    Check("refused rename");

    TItem* made = Add(docs, TItemKind::Page, "ヂ.txt");
    Check("add of a name one trail byte from a sibling");
    EXPECT_EQ(factory.FindChild(docs, Sjis("ヂ.txt")), made);

    factory.MoveItem(a, img);
    Check("move");
    EXPECT_EQ(factory.FindChild(docs, Sjis("ア.txt")), nullptr);
    EXPECT_EQ(factory.FindChild(img, Sjis("ア.txt")), a);
    factory.NewFolder(docs);
    factory.NewFolder(docs);
    Check("new folders");
    EXPECT_NE(factory.FindChild(docs, "NEWFOLDER2"), nullptr);

    TItem* changed = factory.ChangeKind(made, TItemKind::Image);
    Check("kind change");
    EXPECT_EQ(factory.FindChild(docs, Sjis("ヂ.txt")), changed);
    changed->SetName("gone.txt");
    factory.DeleteItem(changed);
    Check("delete");
    EXPECT_EQ(factory.FindChild(docs, "gone.txt"), nullptr);

    // A pasted copy of docs lands beside it, renamed; its children keep
    // their names below the copy.
    factory.PasteClipText(site, factory.ItemsToClipText({docs}));
    Check("paste");
    TItem* copy = factory.FindChild(site, "docs2");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(factory.FindChild(copy, "index.html"), nullptr);
    EXPECT_NE(factory.FindChild(copy, Sjis("ソフト.html")), nullptr);

    factory.DeleteItem(docs);
    Check("delete of a folder with children");
    copy->SetName("docs");
    Check("rename into the freed name");

    TempDir dir;
    std::string path = dir.path() + "/site.pgj";
    factory.SaveToFile(path);
    TItemFactory loaded;
    loaded.LoadFromFile(path, true);
    ExpectLookupsMatchScan(loaded, extra, "load");
    TItem* loadedSite = loaded.FindChild(nullptr, "SITE");
    ASSERT_NE(loadedSite, nullptr);
    TItem* loadedDocs = loaded.FindChild(loadedSite, "Docs");
    ASSERT_NE(loadedDocs, nullptr);
    EXPECT_NE(loaded.FindChild(loadedDocs, "index.html"), nullptr);
    loaded.FindChild(loadedDocs, "index.html")->SetName("home.html");
    ExpectLookupsMatchScan(loaded, extra, "rename after load");

    // Merged items are renamed beside this project's own.
    factory.FindChild(nullptr, "site");  // the index is in use when the merge starts
    factory.MergeFrom(loaded);
    Check("merge");
    EXPECT_NE(factory.FindChild(nullptr, "site2"), nullptr);
}

}  // namespace
