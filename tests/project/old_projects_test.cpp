// First-generation projects (100-103) written by an independent script from
// the old layout: converted into one home with the address tree below the
// URL folder, every page as current records, saved and read back as the
// current format; damaged data counted and reported once, or refused.
#include <gtest/gtest.h>

#include <functional>

#include "common/convert.h"
#include "common/errors.h"
#include "common/fileutil.h"
#include "project/frames.h"
#include "project/item_factory.h"
#include "project/project.h"
#include "project_test_support.h"
#include "records/records_dump.h"
#include "support/temp_dir.h"
#include "support/text_projects.h"

using namespace project;
using namespace project_test;
using platform::TAnswer;
using testing_support::TempDir;

namespace {

// The items as the script describes them: id, kind, parent, name, source
// below the fixture folder, comment (a page's title).
std::vector<std::string> ItemLines(TItemFactory& f, const std::string& folder) {
    std::vector<std::string> lines;
    for (int i = 0; i < f.Count(); ++i) {
        TItem* item = f.Items(i);
        if (item->Kind() == TItemKind::UrlFolder) continue;
        std::string source, comment;
        if (auto* file = dynamic_cast<TItemFile*>(item)) {
            source = file->GetSourcePath();
            if (source.starts_with(folder + "/")) source = source.substr(folder.size() + 1);
            comment = Utf8(file->comment);
        } else if (auto* page = dynamic_cast<TItemPage*>(item)) {
            comment = Utf8(page->title);
        }
        lines.push_back(std::to_string(item->Id()) + "\t" + std::to_string(static_cast<int>(item->Kind())) + "\t" +
                        std::to_string(item->Parent() ? item->Parent()->Id() : -1) + "\t" + Utf8(item->Name()) +
                        "\t" + source + "\t" + comment);
    }
    return lines;
}

std::vector<std::string> Records(TItemFactory& f, const std::string& pageName) {
    auto* page = dynamic_cast<TItemPage*>(Named(f, pageName));
    if (!page) return {"(no page " + pageName + ")"};
    bool complete = true;
    auto lines = commands::DumpStoredRecords(page->body, commands::kCbrdDataVersion, &complete);
    if (!complete) lines.push_back("(damaged)");
    return lines;
}

// depth orientation size page scrolling no-resize "name", parents first.
std::vector<std::string> FrameLines(TItemFactory& f, const std::string& pageName) {
    auto* page = dynamic_cast<TItemPage*>(Named(f, pageName));
    if (!page || !page->framePage) return {"(no frame page)"};
    html::TFrame root;
    if (!root.LoadFromBytes(page->frameSet)) return {"(damaged frames)"};
    std::vector<std::string> lines;
    std::function<void(const html::TFrame&)> walk = [&](const html::TFrame& frame) {
        lines.push_back(std::to_string(frame.Depth()) + " " + std::to_string(frame.Orientation) + " " +
                        std::to_string(frame.Size) + " " + std::to_string(frame.PageItem) + " " +
                        std::to_string(frame.Scrolling) + " " + std::to_string(frame.NoResize) + " \"" +
                        Utf8(frame.Name) + "\"");
        for (const auto& child : frame.Children) walk(*child);
    };
    walk(root);
    return lines;
}

std::vector<std::string> WithoutEmptyLast(std::vector<std::string> lines) {
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

class OldProjectsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testing_support::MakeOldProjects(dir.path())); }

    void ExpectConverted(TItemFactory& f, int version) {
        const std::string base = dir.file("old_" + std::to_string(version));
        EXPECT_EQ(ItemLines(f, dir.path()), WithoutEmptyLast(testing_support::Lines(base + ".items")));
        for (const auto& [page, records] : testing_support::ExpectedPageRecords(base + ".records")) {
            SCOPED_TRACE(page);
            EXPECT_EQ(Records(f, page), records);
        }
        EXPECT_EQ(FrameLines(f, "frame.html"), WithoutEmptyLast(testing_support::Lines(base + ".frames")));
    }

    TServicesScope services;
    TempDir dir;
};

TEST_F(OldProjectsTest, EveryVersionConvertsAndIsSavedInTheCurrentFormat) {
    for (int version = 100; version <= 103; ++version) {
        SCOPED_TRACE(version);
        TProject project;
        project.Open(dir.file("old_" + std::to_string(version) + ".pgj"));
        ExpectConverted(project.Factory(), version);
        // Nothing is missing or damaged: no question, no warning.
        EXPECT_TRUE(services.questions.Texts().empty()) << services.questions.Texts().front();

        // Untitled and changed: the old file is never overwritten unasked.
        EXPECT_EQ(project.Path(), "");
        EXPECT_TRUE(project.IsChanged());
        auto* home = dynamic_cast<TItemHome*>(Named(project.Factory(), "古いサイト"));
        ASSERT_NE(home, nullptr);
        // No output folder until the user chooses one: a shared folder would
        // let publishing delete other programs' files.
        EXPECT_EQ(home->outputFolder, "");
        EXPECT_TRUE(home->UrlField().ends_with("/"));
        auto* page = dynamic_cast<TItemPage*>(Named(project.Factory(), "index.html"));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->GetNeedsOutput());

        const std::string saved = dir.file("saved_" + std::to_string(version) + ".pgj");
        project.Save(saved);
        EXPECT_EQ(common::ReadFileBytes(saved).value_or("").substr(0, 7), "PGJ2.40");
        TProject again;
        again.Open(saved);
        EXPECT_EQ(again.Path(), saved);
        EXPECT_FALSE(again.IsChanged());
        ExpectConverted(again.Factory(), version);
    }
}

TEST_F(OldProjectsTest, DamageIsCountedAndReportedInOneWarning) {
    // pic.gif names a file above the project's folder, none.txt no file,
    // c.gif a Windows drive, d.gif a file that is not there.
    services.questions.Answer(TAnswer::Ok).Reply(dir.file("img/logo.gif"));
    services.questions.Answer(TAnswer::Cancel);
    services.questions.Answer(TAnswer::Ignore);
    TProject project;
    project.Open(dir.file("repairs/old_repairs.pgj"));
    TItemFactory& f = project.Factory();

    const auto& asked = services.questions.Asked();
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_NE(asked[0].text.find("\"pic.gif\""), std::string::npos) << asked[0].text;
    EXPECT_EQ(asked[0].buttons, platform::TButtons::OkCancelIgnore);
    EXPECT_NE(asked[1].caption.find("pic.gif"), std::string::npos);  // the picker
    EXPECT_NE(asked[2].text.find("\"none.txt\""), std::string::npos);
    EXPECT_NE(asked[3].text.find("\"c.gif\""), std::string::npos);
    // After Ignore nothing more is asked; the last message counts everything.
    std::string warning = asked[4].text;
    for (const std::string& count : testing_support::Lines(dir.file("repairs/old_repairs.counts"))) {
        if (count.empty()) continue;
        const std::string number = count.substr(count.find('=') + 1);
        EXPECT_NE(warning.find(": " + number + "\r\n"), std::string::npos) << count << "\n" << warning;
    }
    EXPECT_NE(warning.find("範囲外の値 (既定値にしました): 16\r\n"), std::string::npos) << warning;
    EXPECT_TRUE(warning.ends_with("URLが空のURLｱｲﾃﾑ (作成しませんでした): 1")) << warning;

    for (const auto& [page, records] :
         testing_support::ExpectedPageRecords(dir.file("repairs/old_repairs.records"))) {
        EXPECT_EQ(Records(f, page), records);
    }
    // A file used as an image became one and kept what the user chose; a
    // page used as a background stays a page.
    auto* pic = dynamic_cast<TItemImage*>(Named(f, "pic.gif"));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->GetSourcePath(), dir.file("img/logo.gif"));
    EXPECT_EQ(Utf8(pic->comment), "絵");
    EXPECT_EQ(Named(f, "p.html")->Kind(), TItemKind::Page);
    for (const char* name : {"none.txt", "c.gif", "d.gif"}) {
        auto* file = dynamic_cast<TItemFile*>(Named(f, name));
        ASSERT_NE(file, nullptr) << name;
        EXPECT_EQ(file->GetSourcePath(), "") << name;
    }
    EXPECT_EQ(Named(f, "odd"), nullptr);
    EXPECT_EQ(Named(f, "blank"), nullptr);
    ASSERT_NE(Named(f, "ok"), nullptr);
    EXPECT_TRUE(Named(f, "ok")->InUrlTree());
    auto* frame = dynamic_cast<TItemPage*>(Named(f, "f.html"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(FrameLines(f, "f.html"), std::vector<std::string>{"0 1 0 3 0 0 \"solo\""});
}

TEST_F(OldProjectsTest, DamagedFilesAreRefusedAndLeaveAnEmptyUntitledProject) {
    for (const char* name : {"damaged_cut.pgj", "damaged_count.pgj", "damaged_folders.pgj", "damaged_frames.pgj"}) {
        SCOPED_TRACE(name);
        TProject project;
        EXPECT_THROW(project.Open(dir.file(name)), common::TUserError);
        EXPECT_EQ(project.Factory().Count(), 1);  // the URL folder only
        EXPECT_EQ(project.Path(), "");
        EXPECT_FALSE(project.IsChanged());
    }
}

TEST_F(OldProjectsTest, ImportingAnOldProjectIsRefused) {
    TProject project;
    project.Factory().NewHome()->SetName("mine");
    EXPECT_THROW(project.Import(dir.file("old_103.pgj")), common::TUserError);
    EXPECT_EQ(project.Factory().Count(), 2);
}

}  // namespace
