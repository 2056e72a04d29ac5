// Old text-format projects written by an independent script, one for every
// step of the page layout: each page's records read in full, brought to
// the current layout, and kept so when the project is saved and read back.
#include <gtest/gtest.h>

#include "common/fileutil.h"
#include "project/item_factory.h"
#include "project/project.h"
#include "project_test_support.h"
#include "records/records_dump.h"
#include "support/temp_dir.h"
#include "support/text_projects.h"

using namespace project;
using namespace project_test;
using testing_support::TempDir;

namespace {

constexpr int32_t kOldPage = 4;

std::vector<std::string> PageRecords(TItemFactory& f, bool& complete) {
    auto* page = dynamic_cast<TItemPage*>(f.ItemById(kOldPage));
    if (!page) return {"(no page)"};
    complete = true;
    return commands::DumpStoredRecords(page->body, commands::kCbrdDataVersion, &complete);
}

class OldTextProjectsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testing_support::MakeTextProjects(dir.path())); }
    std::string Path(int version) const { return dir.file("text_" + std::to_string(version) + ".pgj"); }

    TServicesScope services;
    TempDir dir;
};

TEST_F(OldTextProjectsTest, EveryLayoutStepReadsWholeAndStaysWholeWhenSavedAgain) {
    for (int version : testing_support::TextProjectVersions()) {
        SCOPED_TRACE(version);
        const std::vector<std::string> expected = testing_support::ExpectedTextProjectDump(dir.path(), version);
        ASSERT_FALSE(expected.empty());

        TProject project;
        project.Open(Path(version));
        bool complete = false;
        EXPECT_EQ(PageRecords(project.Factory(), complete), expected);
        EXPECT_TRUE(complete);
        EXPECT_TRUE(services.questions.Texts().empty()) << services.questions.Texts().front();

        const std::string resaved = dir.file("resaved_" + std::to_string(version) + ".pgj");
        project.Save(resaved);
        EXPECT_EQ(common::ReadFileBytes(resaved).value_or("").substr(0, 7), "PGJ2.40");
        // The current format needs nothing from the page code to be read.
        TItemFactory again;
        again.LoadFromFile(resaved, true);
        complete = false;
        EXPECT_EQ(PageRecords(again, complete), expected);
        EXPECT_TRUE(complete);
        services.questions.Clear();
    }
}

// Whoever reads an old project gets current pages: a factory used on its
// own (as scripts use it) never keeps an old layout under the new version.
TEST_F(OldTextProjectsTest, AFactoryOnItsOwnBringsOldPagesUpToDate) {
    for (int version : {200, 231}) {
        SCOPED_TRACE(version);
        TItemFactory f;
        f.LoadFromFile(Path(version), true);
        bool complete = false;
        EXPECT_EQ(PageRecords(f, complete), testing_support::ExpectedTextProjectDump(dir.path(), version));
        EXPECT_TRUE(complete);
    }
}

}  // namespace
