/*
 * Tests the file helpers against a real temporary folder: atomic writes and their rules for modes
 * and failures, queries for size, time and existence, splitting path names, and the per-process
 * private temp folder. ModeOf and EntryCount read the results back through stat and a folder
 * listing. So each test checks what is actually on disk, not only the return values.
 */
#include "common/fileutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace {

using testing_support::ReadAll;
using testing_support::TempDir;

// Returns the permission bits, including setuid, setgid and sticky, or 0 when stat fails, so a
// missing file reads as mode 0.
unsigned ModeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Counts every entry in the folder. The atomic-write tests use it to check that no temporary file
// is left beside the target.
size_t EntryCount(const std::string& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

TEST(FileUtilTest, AtomicWriteCreatesReplacesAndKeepsMode) {
    TempDir dir;
    std::string path = dir.file("Skyferry.ini");
    // A new file gets the mode passed in. After the chmod, a rewrite given 0600 must keep 0640.
    // All nine bytes of the text with an embedded NUL must come back.
    ASSERT_TRUE(common::WriteFileAtomic(path, "one", 0600));
    EXPECT_EQ(ReadAll(path), "one");
    EXPECT_EQ(ModeOf(path), 0600u);

    chmod(path.c_str(), 0640);
    ASSERT_TRUE(common::WriteFileAtomic(path, std::string("two\0three", 9), 0600));
    EXPECT_EQ(ReadAll(path), std::string("two\0three", 9));
    EXPECT_EQ(ModeOf(path), 0640u);  // an existing file keeps its mode
    EXPECT_EQ(EntryCount(dir.path()), 1u);  // no temporary file left

    ASSERT_TRUE(common::WriteFileAtomic(path, "", 0600));
    EXPECT_EQ(common::FileSize(path), 0);
}

TEST(FileUtilTest, AtomicWriteFailureKeepsOldFileAndLeavesNoTemp) {
    TempDir dir;
    std::string error;
    // The target is a folder: the rename fails after the temporary file was written.
    std::filesystem::create_directories(dir.file("taken/inner"));
    // The target is a folder, so the write fails and error is filled in. The folder and its
    // contents are left as they were.
    EXPECT_FALSE(common::WriteFileAtomic(dir.file("taken"), "x", 0644, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(common::DirectoryExists(dir.file("taken/inner")));
    // Only the taken folder remains, which shows that the temporary file written before the failed
    // rename was removed.
    EXPECT_EQ(EntryCount(dir.path()), 1u);
    // Missing folder.
    EXPECT_FALSE(common::WriteFileAtomic(dir.file("none/a.txt"), "x", 0644, &error));
    // Read-only folder (root ignores permissions, so only checked for others).
    if (geteuid() != 0) {
        std::string ro = dir.file("ro");
        std::string file = dir.write("ro/a.txt", "old");
        chmod(ro.c_str(), 0500);
        EXPECT_FALSE(common::WriteFileAtomic(file, "new", 0644, &error));
        EXPECT_EQ(ReadAll(file), "old");
        // Write permission is restored, so the folder is writable again once the test ends.
        chmod(ro.c_str(), 0700);
    }
}

TEST(FileUtilTest, AtomicWriteThroughSymlinkKeepsTheLink) {
    TempDir dir;
    std::string real = dir.write("real.ini", "old");
    std::string link = dir.file("link.ini");
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    // The write goes through the link to its target; the link itself stays a symlink.
    ASSERT_TRUE(common::WriteFileAtomic(link, "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadAll(real), "new");
}

// For a missing file, size and time come back as -1, ReadFileBytes gives nullopt and setting the
// time fails. A folder is not a file and a file is not a folder.
TEST(FileUtilTest, FileQueries) {
    TempDir dir;
    std::string f = dir.write("a.htm", "12345");
    EXPECT_TRUE(common::FileExists(f));
    EXPECT_FALSE(common::FileExists(dir.path()));
    EXPECT_TRUE(common::DirectoryExists(dir.path()));
    EXPECT_FALSE(common::DirectoryExists(f));
    EXPECT_EQ(common::FileSize(f), 5);
    EXPECT_EQ(common::FileSize(dir.file("none")), -1);
    EXPECT_EQ(common::FileModTime(dir.file("none")), -1);
    ASSERT_TRUE(common::SetFileModTime(f, 1000000000));
    EXPECT_EQ(common::FileModTime(f), 1000000000);
    EXPECT_FALSE(common::SetFileModTime(dir.file("none"), 5));
    EXPECT_EQ(common::ReadFileBytes(f), std::optional<std::string>("12345"));
    EXPECT_EQ(common::ReadFileBytes(dir.file("none")), std::nullopt);
    EXPECT_TRUE(common::ForceDirectories(dir.file("x/y/z")));
    EXPECT_TRUE(common::DirectoryExists(dir.file("x/y/z")));
    EXPECT_FALSE(common::ForceDirectories(f + "/sub"));  // a file is in the way
}

TEST(FileUtilTest, NameHelpers) {
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
        const char* ext;
        const char* changed;  // ChangeFileExt(path, ".bak")
    } cases[] = {
        {"/site/index.htm", "index.htm", "/site/", ".htm", "/site/index.bak"},
        {"/site.d/readme", "readme", "/site.d/", "", "/site.d/readme.bak"},
        {"a.tar.gz", "a.tar.gz", "", ".gz", "a.tar.bak"},
        {"/site/", "", "/site/", "", "/site/.bak"},
        {"", "", "", "", ".bak"},
    };
    // ExtractFilePath keeps the trailing slash. ChangeFileExt replaces only the last extension, or
    // appends one when there is none: a.tar.gz becomes a.tar.bak, and an empty path becomes .bak.
    for (const auto& c : cases) {
        EXPECT_EQ(common::ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(common::ExtractFilePath(c.path), c.folder) << c.path;
        EXPECT_EQ(common::ExtractFileExt(c.path), c.ext) << c.path;
        EXPECT_EQ(common::ChangeFileExt(c.path, ".bak"), c.changed) << c.path;
    }
    EXPECT_EQ(common::IncludeTrailingSlash("/a"), "/a/");
    EXPECT_EQ(common::IncludeTrailingSlash("/a/"), "/a/");
    EXPECT_EQ(common::ExcludeTrailingSlash("/a//"), "/a");
    // Removes every trailing slash, but never shrinks the root to an empty string.
    EXPECT_EQ(common::ExcludeTrailingSlash("/"), "/");
}

TEST(FileUtilTest, PrivateTempFolderIsPrivateAndOutlivesForkedChildren) {
    const std::string& folder = common::PrivateTempFolder();
    ASSERT_TRUE(common::DirectoryExists(folder));
    EXPECT_EQ(ModeOf(folder), 0700u);
    // Each call returns the same string object, so holding a reference to it is fine.
    EXPECT_EQ(&folder, &common::PrivateTempFolder());
    // rfind at position 0 checks that the path starts with TMPDIR. TMPDIR must be set for this
    // check.
    EXPECT_EQ(folder.rfind(std::getenv("TMPDIR"), 0), 0u);
    pid_t child = fork();
    // std::exit in the child runs the exit handlers there. The parent then checks that the folder
    // still exists after the child is gone.
    if (child == 0) std::exit(0);  // runs the exit handlers in the child
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(common::DirectoryExists(folder));
}

}  // namespace
