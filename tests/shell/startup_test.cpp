/*
 * Tests the two startup decisions: which files of the program folder are copied into the user's
 * data folder, and which project opens first. PrepareDataFolder must copy only the files the data
 * folder lacks, compare names without regard to case, and report each copy under its lower-case
 * name. StartupProject is driven from a table that gives the arguments, the auto-open flag and the
 * newest history entry.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/startup.h"
#include "support/temp_dir.h"

namespace shell {
namespace {

using testing_support::ReadAll;
using testing_support::TempDir;

TEST(DataFolder, MissingFilesAreCopiedAndNoneOverwritten) {
    TempDir program, data;
    program.write("Thumb.db", "program thumbs");
    program.write("encode.ini", "program encodings");
    program.write("KEY.INI", "program keys");
    program.write("default.pal", "program palette");
    data.write("encode.ini", "user encodings");
    data.write("thumb.db", "user thumbs");  // other case, same file

    // KEY.INI is copied as key.ini and Thumb.db is skipped because thumb.db is already there; only
    // the two new lower-case names come back, in this order.
    std::vector<std::string> copied = PrepareDataFolder(program.path(), data.path());

    EXPECT_EQ(copied, (std::vector<std::string>{"key.ini", "default.pal"}));
    EXPECT_EQ(ReadAll(data.file("encode.ini")), "user encodings");
    EXPECT_EQ(ReadAll(data.file("thumb.db")), "user thumbs");
    // The existing file with other case was neither overwritten nor joined by a second copy under
    // the program's spelling.
    EXPECT_FALSE(std::filesystem::exists(data.file("Thumb.db")));
    EXPECT_EQ(ReadAll(data.file("key.ini")), "program keys");
    EXPECT_EQ(ReadAll(data.file("default.pal")), "program palette");
    EXPECT_FALSE(std::filesystem::exists(data.file("PalStyle.ini")));  // not in the program's folder either

    // A second run finds every file already present, so it copies and reports nothing.
    EXPECT_TRUE(PrepareDataFolder(program.path(), data.path()).empty());
}

TEST(DataFolder, ProgramFolderAsDataFolderIsLeftAlone) {
    TempDir program;
    program.write("key.ini", "keys");
    // A trailing slash still names the program folder itself, so nothing is copied into it.
    EXPECT_TRUE(PrepareDataFolder(program.path(), program.path() + "/").empty());
    EXPECT_EQ(std::filesystem::directory_iterator(program.path())->path().filename(), "key.ini");
}

TEST(StartupProject, ArgumentThenNewestHistoryEntry) {
    TempDir dir;
    const std::string project = dir.write("site/my site.pgj", "x");
    const std::string recent = dir.write("recent.pgj", "x");
    // A link to the project file; opening through it must give the real path.
    std::filesystem::create_symlink(project, dir.file("link.pgj"));
    // Expected results are canonical paths, so dots and links in an argument must be resolved away
    // before comparing.
    const std::string real = std::filesystem::canonical(project).string();
    const std::string recentReal = std::filesystem::canonical(recent).string();

    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool autoOpen;
        std::optional<std::string> newest;
        std::optional<std::string> opened;
    };
    // Columns are arguments, auto-open flag, newest history entry and expected project. An
    // existing project file given as argument is used even with auto-open off; the history entry
    // is used only with auto-open on and only if its file still exists.
    const Case cases[] = {
        {"argument wins over history", {project}, true, recentReal, real},
        {"argument through dots", {dir.file("site/../site/./my site.pgj")}, false, std::nullopt, real},
        {"argument through a link", {dir.file("link.pgj")}, false, std::nullopt, real},
        {"missing argument falls back to history", {dir.file("gone.pgj")}, true, recentReal, recentReal},
        {"a folder is no project", {dir.file("site")}, true, recentReal, recentReal},
        {"no argument, auto open", {}, true, recentReal, recentReal},
        {"auto open off", {dir.file("gone.pgj")}, false, recentReal, std::nullopt},
        {"history entry gone", {}, true, dir.file("deleted.pgj"), std::nullopt},
        {"empty history", {}, true, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartupProject(c.args, c.autoOpen, c.newest), c.opened) << c.what;
    }
}

}  // namespace
}  // namespace shell
