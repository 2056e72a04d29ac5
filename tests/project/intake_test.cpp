// Taking dropped files and addresses into the project.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/errors.h"
#include "common/fileutil.h"
#include "project/item_factory.h"
#include "project/messages.h"
#include "project_test_support.h"
#include "support/temp_dir.h"

using namespace project;
using namespace project_test;
using platform::TAnswer;

namespace {

// Each test starts a fresh intake on a home "site". The answer member holds the replace choice,
// and TakeFile updates it through its reference across calls.
class IntakeTest : public ::testing::Test {
protected:
    TServicesScope services;
    testing_support::TempDir dir;
    TItemFactory factory;
    TItemHome* home = nullptr;
    TIntakeAnswer answer = TIntakeAnswer::Ask;

    void SetUp() override {
        home = factory.NewHome();
        home->SetName("site");
        home->SetUrl("http://example.jp/");
        // BeginIntake starts one intake operation. The "same file twice" skip at the end of the
        // replace test holds only within one operation.
        factory.BeginIntake();
    }

    // A text starting with "http" (rfind at 0 is a starts-with test) is passed on as an address;
    // anything else is a path in the temp dir. The base is the dropped root; an empty base means
    // the temp dir itself, which puts the file directly under home.
    TItem* Take(const std::string& file, const std::string& base = "") {
        std::string path = file.rfind("http", 0) == 0 ? file : dir.file(file);
        return factory.TakeFile(home, base.empty() ? dir.path() : dir.file(base), path,
                                KindOfName(path, common::FileExists(path)), answer);
    }
};

// With base "drop", the folders between drop and each file are recreated under home.
// drop/img/logo.gif lands in home/img, drop/img/deep/x.png in home/img/deep, and drop/readme
// directly in home.
TEST_F(IntakeTest, DroppedFoldersAreMirroredBelowTheTarget) {
    dir.write("drop/img/logo.gif", "GIF");
    dir.write("drop/img/deep/x.png", "PNG");
    dir.write("drop/readme", "text");
    TItem* logo = Take("drop/img/logo.gif", "drop");
    TItem* deep = Take("drop/img/deep/x.png", "drop");
    TItem* readme = Take("drop/readme", "drop");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->Kind(), TItemKind::Image);
    EXPECT_EQ(logo->Parent()->Name(), "img");
    EXPECT_EQ(logo->Parent()->Parent(), home);
    EXPECT_EQ(deep->Parent()->Parent(), logo->Parent());
    EXPECT_EQ(readme->Kind(), TItemKind::File);
    EXPECT_EQ(readme->Parent(), home);
    EXPECT_EQ(readme->GetComment(), "readme");  // "DefComment" 1: the file name
    EXPECT_EQ(logo->GetSourcePath(), dir.file("drop/img/logo.gif"));
    // img holds logo.gif and the deep folder. Two children means the second take reused the "img"
    // folder made by the first.
    EXPECT_EQ(factory.Children(logo->Parent()).size(), 2u);  // one "img" folder, reused
}

TEST_F(IntakeTest, InternetShortcutsBecomeAddressItems) {
    // The URL line has spaces around the address. The item's field must show it trimmed, and the
    // item's name is the file name without ".url".
    dir.write("Example Page.url", "[InternetShortcut]\r\nURL= http://www.example.com/a/page.html \r\n");
    TItem* item = Take("Example Page.url");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Parent(), factory.UrlFolder());
    EXPECT_EQ(item->Name(), "Example Page");
    EXPECT_EQ(item->Kind(), TItemKind::Page);
    EXPECT_EQ(item->UrlField(), "http://www.example.com/a/page.html");
}

TEST_F(IntakeTest, AddressesAreFoundOrNamedApart) {
    TItem* a = Take("http://one.example.jp/x/index.html");
    EXPECT_EQ(a->Parent(), factory.UrlFolder());
    EXPECT_EQ(a->Name(), "index.html");
    // Taking the same address again returns the existing item instead of adding another.
    EXPECT_EQ(Take("http://one.example.jp/x/index.html"), a);
    TItem* b = Take("http://two.example.jp/index.html");
    // The last segment clashes with a's name, so "#2" is appended.
    EXPECT_EQ(b->Name(), "index.html#2");
    TItem* root = Take("http://three.example.jp/");
    // The root address has no last segment, so the whole address becomes the name.
    EXPECT_EQ(root->Name(), "http://three.example.jp/");
    EXPECT_EQ(root->Kind(), TItemKind::Page);
}

TEST_F(IntakeTest, AnExistingItemIsReplacedOnlyWhenTheUserAgrees) {
    std::string first = dir.write("a/same.txt", "one");
    // Base "a" puts same.txt directly under home. Each later file b<n>/same.txt is taken with its
    // own folder as base, so it maps to the same place and clashes with this item.
    TItem* item = factory.TakeFile(home, dir.file("a"), first, TItemKind::File, answer);
    struct Case {
        std::vector<TAnswer> replies;
        TIntakeAnswer start;
        bool replaced;
        TIntakeAnswer after;
        size_t asked;
    } cases[] = {
        {{TAnswer::Yes}, TIntakeAnswer::Ask, true, TIntakeAnswer::Ask, 1},
        {{TAnswer::No}, TIntakeAnswer::Ask, false, TIntakeAnswer::Ask, 1},
        {{TAnswer::YesToAll}, TIntakeAnswer::Ask, true, TIntakeAnswer::ReplaceAll, 1},
        {{TAnswer::NoToAll}, TIntakeAnswer::Ask, false, TIntakeAnswer::KeepAll, 1},
        {{TAnswer::Abort}, TIntakeAnswer::Ask, false, TIntakeAnswer::Abort, 1},
        {{}, TIntakeAnswer::ReplaceAll, true, TIntakeAnswer::ReplaceAll, 0},
        {{}, TIntakeAnswer::KeepAll, false, TIntakeAnswer::KeepAll, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        std::string other = dir.write("b" + std::to_string(n++) + "/same.txt", "a different content");
        factory.BeginIntake();
        // Each case restores the item's original source and clears the recorded questions, so
        // whether a replacement happened is judged afresh.
        item->SetSourcePath(first);
        services.questions.Clear();
        // Queued replies answer the questions in order. Cases with no reply preset ReplaceAll or
        // KeepAll and must decide without asking.
        for (TAnswer r : c.replies) services.questions.Answer(r);
        answer = c.start;
        TItem* result = factory.TakeFile(home, common::ExtractFilePath(other), other, TItemKind::File, answer);
        EXPECT_EQ(item->GetSourcePath(), c.replaced ? other : first);
        EXPECT_EQ(result, c.replaced ? item : nullptr);
        // Yes and No leave the answer at Ask, YesToAll turns it into ReplaceAll, NoToAll into
        // KeepAll, and Abort is kept as Abort.
        EXPECT_EQ(answer, c.after);
        ASSERT_EQ(services.questions.Asked().size(), c.asked);
        if (c.asked) {
            EXPECT_EQ(services.questions.Asked()[0].text, "\"same.txt\"は既に存在しています\r\n内容を置き換えますか？");
            EXPECT_EQ(services.questions.Asked()[0].caption, msg::kConfirmCaption);
            EXPECT_EQ(services.questions.Asked()[0].buttons, platform::TButtons::YesNoAllAbort);
        }
    }
    // Same size and time: replaced without a question; the same file twice
    // in one operation: skipped.
    std::string twin = dir.write("c/same.txt", "one");
    // twin has the same 3-byte content and gets first's write time, so size and time both match
    // the item's source.
    std::filesystem::last_write_time(twin, std::filesystem::last_write_time(first));
    services.questions.Clear();
    answer = TIntakeAnswer::Ask;
    factory.BeginIntake();
    EXPECT_EQ(factory.TakeFile(home, dir.file("c"), twin, TItemKind::File, answer), item);
    // Taking the same file again within one operation returns nullptr rather than the item.
    EXPECT_EQ(factory.TakeFile(home, dir.file("c"), twin, TItemKind::File, answer), nullptr);
    EXPECT_TRUE(services.questions.Asked().empty());
}

// 204801 is one byte over 200 × 1024 = 204800. Only big.html prompts, and the queued Yes takes it
// as a File. small.html, at exactly 204800, stays a Page without a question, so one question is
// asked in all.
TEST_F(IntakeTest, LargePagesAreOfferedAsFiles) {
    dir.write("big.html", std::string(204801, 'x'));
    dir.write("small.html", std::string(204800, 'x'));
    services.questions.Answer(TAnswer::Yes);
    EXPECT_EQ(Take("big.html")->Kind(), TItemKind::File);
    EXPECT_EQ(Take("small.html")->Kind(), TItemKind::Page);
    EXPECT_EQ(services.questions.Asked().size(), 1u);
}

TEST_F(IntakeTest, FileNamesThatAreNoItemNamesAreRefusedOneByOne) {
    dir.write("a:b.txt", "x");
    int before = factory.Count();
    // A colon in the name makes TakeFile throw before any item is added.
    EXPECT_THROW(Take("a:b.txt"), common::TUserError);
    EXPECT_EQ(factory.Count(), before);  // no half-made item is left
    dir.write("ok.txt", "x");
    // The refusal covers only that file: a later valid name is still taken.
    EXPECT_NE(Take("ok.txt"), nullptr);
}

}  // namespace
