// The main window's project operations on real project files.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/errors.h"
#include "project/project.h"
#include "shell/project_file_session.h"
#include "support/temp_dir.h"

using testing_support::Fixture;
using testing_support::TempDir;

// Loads a stored fixture, saves it elsewhere and loads that copy again; the item count must
// survive, and the project must follow its new path.
TEST(ProjectFileSession, LoadSaveAndReloadKeepTheItems) {
    TempDir dir;
    project::TProject project;
    shell::TProjectFileSession session(project);
    ASSERT_TRUE(session.Load(Fixture("project/version240.pgj")));
    EXPECT_FALSE(session.IsEmpty());
    const int count = project.Factory().Count();

    const std::string saved = dir.file("copy.pgj");
    session.Save(saved);
    EXPECT_EQ(project.Path(), saved);
    // Of all permission bits, only owner read and write are expected on the saved file.
    EXPECT_EQ(std::filesystem::status(saved).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Clear drops the path as well as the items, so an emptied project has no file to overwrite.
    session.Clear();
    EXPECT_TRUE(session.IsEmpty());
    EXPECT_TRUE(project.Path().empty());
    ASSERT_TRUE(session.Load(saved));
    EXPECT_EQ(project.Factory().Count(), count);
}

TEST(ProjectFileSession, AFileThatDoesNotLoadLeavesAnEmptyUntitledProject) {
    project::TProject project;
    shell::TProjectFileSession session(project);
    ASSERT_TRUE(session.Load(Fixture("project/version240.pgj")));
    // Each bad file is loaded over a good project and must leave it empty and untitled, not half
    // loaded or still named.
    for (const char* bad : {"project/version241.pgj", "project/damaged_cut.pgj"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(session.Load(Fixture(bad)));
        EXPECT_TRUE(session.IsEmpty());
        EXPECT_TRUE(project.Path().empty());
    }
}

TEST(ProjectFileSession, ImportMergesAnotherProjectsItems) {
    project::TProject project;
    shell::TProjectFileSession session(project);
    ASSERT_TRUE(session.Load(Fixture("project/version240.pgj")));
    const int before = project.Factory().Count();
    session.Import(Fixture("project/every_kind.pgj"));
    EXPECT_GT(project.Factory().Count(), before);
    EXPECT_TRUE(project.IsChanged());
    // An import that cannot load is thrown as a user error rather than returned.
    EXPECT_THROW(session.Import(Fixture("project/version241.pgj")), common::TUserError);
}
