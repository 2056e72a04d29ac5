// The upload image of a home as one run: what is written, copied, kept and
// moved to the trash, the questions asked, and how item errors and a stop
// end the run.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/fileutil.h"
#include "platform/trash.h"
#include "publish/ftp_image_out.h"
#include "publish_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace publish;
using platform::TAnswer;
using publish_test::Sjis;

// Fixture for the ImageOut tests. The site and the scripted questions live for the whole test, so
// several Run calls in one test see the output and the answers that earlier calls left.
class ImageOut : public ::testing::Test {
protected:
    // Answers queued through Questions() are used by the runs in turn, and Asked() records every
    // question put.
    publish_test::TServicesScope services;
    publish_test::TSite site;
    // Run builds a new TFtpImageOut from these settings on each call, so a field changed between
    // calls (allPages, ftpRemove) takes effect on the next call.
    TImageSettings settings;
    TImageEvents events;
    // Every status text reported by the runs, in order, collected by the callback set in the
    // constructor.
    std::vector<std::string> statuses;

    ImageOut() {
        settings.programFolder = "/nowhere/";
        events.status = [this](const std::string& text) { statuses.push_back(text); };
    }
    // Only the site, its output folder and the scripted questions carry over from one call to the
    // next; the TFtpImageOut itself is new each time.
    TImageReport Run() {
        TFtpImageOut out(site.factory, services.questions, settings, events);
        return out.Run(*site.home);
    }
    platform::TScriptedQuestions& Questions() { return services.questions; }
};

// Home with a top page, a folder holding a page and a file, and an empty folder: 2 pages written
// (index.html, docs/a.html), 1 file copied (data.csv), and the empty folder still made in the
// output.
TEST_F(ImageOut, WritesPagesCopiesFilesAndMakesFolders) {
    project::TItemFolder* docs = site.Folder("docs");
    site.Page("index.html", "top");
    site.Page("a.html", "in docs", docs);
    site.File("data.csv", "1,2\n", docs);
    site.Folder("empty");
    const TImageReport report = Run();
    EXPECT_TRUE(report.complete);
    EXPECT_EQ(report.errors, 0);
    EXPECT_EQ(report.written, 2);
    EXPECT_EQ(report.copied, 1);
    EXPECT_NE(testing_support::ReadAll(site.Out("index.html")).find("top"), std::string::npos);
    EXPECT_NE(testing_support::ReadAll(site.Out("docs/a.html")).find("in docs"), std::string::npos);
    EXPECT_EQ(testing_support::ReadAll(site.Out("docs/data.csv")), "1,2\n");
    EXPECT_TRUE(fs::is_directory(site.Out("empty")));
    // A fresh output folder has no stale entries, so the run should ask nothing.
    EXPECT_TRUE(Questions().Asked().empty());
    // Only membership is checked: the copy phase line, the check of data.csv and the creation of
    // a.html must each appear, in any order.
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "ﾌｧｲﾙをｺﾋﾟｰしています..."), statuses.end());
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "data.csvの更新状態をチェック中..."), statuses.end());
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "a.html を作成しています..."), statuses.end());

    // A second run writes nothing that did not change.
    const int64_t pageTime = publish_test::ModTimeNs(site.Out("index.html"));
    const TImageReport again = Run();
    EXPECT_EQ(again.written, 0);
    EXPECT_EQ(again.copied, 0);
    EXPECT_EQ(publish_test::ModTimeNs(site.Out("index.html")), pageTime);
    // "すべて" writes every page again.
    settings.allPages = true;
    EXPECT_EQ(Run().written, 2);
}

// ftpRemove 0 removes stale entries at once, 1 asks once and follows the answer, and 2 leaves them
// alone.
TEST_F(ImageOut, StaleEntriesFollowTheRemovalSetting) {
    struct TCase {
        const char* what;
        int ftpRemove;
        std::vector<TAnswer> answers;
        bool asked;
        bool removed;
    };
    const TCase cases[] = {
        {"remove without asking", 0, {}, false, true},
        {"ask, yes", 1, {TAnswer::Yes}, true, true},
        {"ask, no", 1, {TAnswer::No}, true, false},
        {"leave alone", 2, {}, false, false},
    };
    // Each case builds its own services and site, so queued answers and leftovers cannot pass from
    // one case to the next.
    for (const TCase& c : cases) {
        publish_test::TServicesScope services;
        publish_test::TSite site;
        site.Page("a.html");
        // A.html differs from the page only in case, but its exact twin a.html exists, so it is
        // stale, not renamed; with .hidden and the unknown folder gone that makes three stale
        // entries.
        site.dir.write("out/A.html", "leftover beside its twin");
        site.dir.write("out/a.html", "old output");
        site.dir.write("out/.hidden", "h");
        site.dir.write("out/gone/x.gif", "x");
        // Only the asking cases queue an answer.
        for (TAnswer a : c.answers) services.questions.Answer(a);
        settings.ftpRemove = c.ftpRemove;
        // This constructor takes no events; the fixture's settings are reused, with ftpRemove
        // overwritten per case.
        TFtpImageOut out(site.factory, services.questions, settings);
        const TImageReport report = out.Run(*site.home);
        EXPECT_TRUE(report.complete) << c.what;
        EXPECT_EQ(services.questions.Asked().size(), c.asked ? 1u : 0u) << c.what;
        if (c.asked) {
            const auto& q = services.questions.Asked()[0];
            EXPECT_EQ(q.caption, "未使用ﾌｧｲﾙの削除");
            // The stale paths follow the fixed text one per line, joined by CR LF, in byte order
            // of their names: '.' (0x2E) < 'A' (0x41) < 'g' (0x67) gives .hidden, A.html, gone.
            EXPECT_EQ(q.text, "以下はファイルリストにないファイル（またはフォルダ）です\r\n削除しますか？\r\n\r\n" +
                                  site.Out(".hidden") + "\r\n" + site.Out("A.html") + "\r\n" + site.Out("gone"))
                << c.what;
            EXPECT_EQ(q.safe, TAnswer::No);
        }
        for (const char* name : {"A.html", ".hidden", "gone"}) {
            EXPECT_EQ(fs::exists(site.Out(name)), !c.removed) << c.what << " " << name;
        }
        // The folder gone counts as one removal although it holds x.gif: A.html, .hidden and gone
        // make 3.
        EXPECT_EQ(report.removed, c.removed ? 3 : 0) << c.what;
        // The page's own output survives in every case.
        EXPECT_TRUE(fs::exists(site.Out("a.html"))) << c.what;
    }
}

// The symlinked folder is an item but points outside the output folder; with ftpRemove 0 the one
// stale file goes to the trash, while precious.txt, reached through the link, is refused and
// reported as the only message.
TEST_F(ImageOut, RemovalGoesToTheTrashAndNeverLeavesTheOutputFolder) {
    testing_support::TempDir outside;
    outside.write("precious.txt", "keep me");
    site.Folder("linked");
    fs::create_directory_symlink(outside.path(), site.Out("linked"));
    site.dir.write("out/stale-for-trash.html", "old");
    settings.ftpRemove = 0;
    const TImageReport report = Run();
    EXPECT_EQ(report.removed, 1);
    // The trashed file lands under the trash folder's files/ subfolder with its own name.
    EXPECT_EQ(testing_support::ReadAll(platform::TrashFolder() + "files/stale-for-trash.html"), "old");
    EXPECT_EQ(testing_support::ReadAll(outside.file("precious.txt")), "keep me");
    ASSERT_EQ(report.messages.size(), 1u);
    EXPECT_EQ(report.messages[0], "ｴﾗｰ【" + site.Out("linked/precious.txt") + "】：出力先ﾃﾞｨﾚｸﾄﾘの外にあるため削除しません");
}

// Each value of ftpRemove gets its own services and site.
TEST_F(ImageOut, CaseOnlyMisspellingsAreRenamed) {
    // With or without the stale-file step, the misspelled folder, file and
    // page take the items' names and nothing is copied or listed.
    for (int ftpRemove : {1, 2}) {
        publish_test::TServicesScope services;
        publish_test::TSite site;
        project::TItemFolder* images = site.Folder("images");
        project::TItemFile* logo = site.File("logo.gif", "GIF89a", images);
        site.Page("index.html", "top");
        // The output holds only case-misspelled names; LOGO.gif is given the source's mod time, so
        // once renamed it matches and report.copied stays 0.
        site.dir.write("out/IMAGES/LOGO.gif", "GIF89a");
        site.dir.write("out/Index.HTML", "old");
        ASSERT_TRUE(common::SetFileModTime(logo->GetSourcePath(), 1600000000));
        ASSERT_TRUE(common::SetFileModTime(site.Out("IMAGES/LOGO.gif"), 1600000000));
        settings.ftpRemove = ftpRemove;
        TFtpImageOut out(site.factory, services.questions, settings);
        const TImageReport report = out.Run(*site.home);
        EXPECT_EQ(report.copied, 0) << ftpRemove;
        EXPECT_EQ(report.errors, 0) << ftpRemove;
        EXPECT_EQ(testing_support::ReadAll(site.Out("images/logo.gif")), "GIF89a") << ftpRemove;
        EXPECT_NE(testing_support::ReadAll(site.Out("index.html")).find("top"), std::string::npos) << ftpRemove;
        std::vector<std::string> top;
        // Only two top-level entries may remain; a leftover IMAGES or Index.HTML would show up
        // here.
        for (const auto& e : fs::directory_iterator(site.Out(""))) top.push_back(e.path().filename().string());
        std::sort(top.begin(), top.end());
        EXPECT_EQ(top, (std::vector<std::string>{"images", "index.html"})) << ftpRemove;
        // Renamed entries are not stale, so even with ftpRemove 1 nothing is asked.
        EXPECT_TRUE(services.questions.Asked().empty()) << ftpRemove;
    }
}

TEST_F(ImageOut, ExcludedItemsAreLeftOut) {
    project::TItemFolder* drafts = site.Folder("drafts");
    site.Page("draft.html", "not yet", drafts);
    drafts->SetExcluded(true);
    project::TItemPage* hidden = site.Page("hidden.html");
    hidden->SetExcluded(true);
    site.Page("index.html");
    site.dir.write("out/hidden.html", "the server's copy, kept");
    // Only the count and the second item's name are checked.
    const std::vector<project::TItem*> items = TFtpImageOut::CollectImageItems(*site.home);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->Name(), "index.html");
    EXPECT_TRUE(Run().complete);
    EXPECT_FALSE(fs::exists(site.Out("drafts")));
    // The excluded page's existing output is neither rewritten nor removed.
    EXPECT_EQ(testing_support::ReadAll(site.Out("hidden.html")), "the server's copy, kept");
    EXPECT_TRUE(Questions().Asked().empty()) << "an excluded item's file is not stale";
}

TEST_F(ImageOut, ItemErrorsAreListedAndTheRunGoesOn) {
    project::TItemFile* gone = site.File("gone.gif", "x");
    fs::remove(gone->GetSourcePath());
    // The full-width page name draws a warning only: written is 2 (it and z.html), and errors is
    // 1, from the missing gone.gif alone.
    site.Page("全角.html", "wide name");
    site.Page("z.html");
    settings.warnWideNames = true;
    std::vector<std::string> listed;
    events.message = [&listed](const std::string& text) { listed.push_back(text); };
    const TImageReport report = Run();
    EXPECT_TRUE(report.complete);
    EXPECT_EQ(report.errors, 1);
    EXPECT_EQ(report.written, 2);
    // The messages are compared in full and in order: the warning first, then the error.
    EXPECT_EQ(listed, (std::vector<std::string>{"警告【全角.html】：ﾌｧｲﾙ名(またはﾌｫﾙﾀﾞ名)に全角文字が使われています",
                                                "ｴﾗｰ【gone.gif】：参照ﾌｧｲﾙが見つかりません"}));
    // A local "file:" site is not warned about.
    site.home->SetUrl("file:///home/me/site/");
    site.Page("全角2.html");
    listed.clear();
    Run();
    EXPECT_EQ(listed, (std::vector<std::string>{"ｴﾗｰ【gone.gif】：参照ﾌｧｲﾙが見つかりません"}));
}

// With askOnItemError, the missing source makes the run ask whether to go on; after No the run
// ends incomplete and no index.html output exists.
TEST_F(ImageOut, UnattendedRunAsksAfterAnErrorAndStopsOnNo) {
    project::TItemFile* gone = site.File("gone.gif", "x");
    fs::remove(gone->GetSourcePath());
    site.Page("index.html");
    settings.askOnItemError = true;
    Questions().Answer(TAnswer::No);
    const TImageReport stopped = Run();
    EXPECT_FALSE(stopped.complete);
    EXPECT_FALSE(fs::exists(site.Out("index.html")));
    ASSERT_EQ(Questions().Asked().size(), 1u);
    // The question text is the error message, a blank line, then the prompt to go on, joined by CR
    // LF.
    EXPECT_EQ(Questions().Asked()[0].text, "ｴﾗｰ【gone.gif】：参照ﾌｧｲﾙが見つかりません\r\n\r\n処理を続けますか？");
    EXPECT_EQ(Questions().Asked()[0].icon, platform::TIcon::Warning);

    // A second run over the same site meets the same error; Yes lets it finish and write the page.
    Questions().Answer(TAnswer::Yes);
    const TImageReport goneOn = Run();
    EXPECT_TRUE(goneOn.complete);
    EXPECT_TRUE(fs::exists(site.Out("index.html")));
}

TEST_F(ImageOut, StopRequestEndsTheRunAndARefusedFolderWritesNothing) {
    for (int i = 0; i < 5; ++i) site.Page("p" + std::to_string(i) + ".html");
    int asked = 0;
    // The callback answers false for its first three calls and true from the fourth, so the run
    // stops partway through the five pages.
    events.stopRequested = [&asked] { return ++asked > 3; };
    std::vector<int> percents;
    events.progress = [&percents](int p) { percents.push_back(p); };
    EXPECT_FALSE(Run().complete);
    // If progress was reported at all, its last value is below 100.
    EXPECT_TRUE(percents.empty() || percents.back() < 100);

    events.stopRequested = nullptr;
    // With the output folder set to a system folder, the run refuses it: folderRefused is set and
    // complete is false.
    site.home->outputFolder = "/usr";
    const TImageReport refused = Run();
    EXPECT_TRUE(refused.folderRefused);
    EXPECT_FALSE(refused.complete);
}

}  // namespace
