// The file-system half of the upload image: which entries are stale, case
// fixes that never replace a file, identity of source and output, the copy
// plan, copies keeping their time, and the trash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "common/fileutil.h"
#include "platform/trash.h"
#include "publish/image_files.h"
#include "publish/publish_texts.h"
#include "publish_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace publish;
using publish_test::TSite;
using testing_support::TempDir;

using TNames = std::vector<std::string>;
using TFixes = std::vector<std::pair<std::string, std::string>>;

// Exact names claim their entries first; then each item name may claim one entry that differs only
// in case, which becomes a case fix; any unclaimed entry is stale. In the two-misspellings case
// A.htm is renamed and a.HTM stays stale, and an item with no entry on disk gives neither a fix
// nor a stale entry.
TEST(ClaimEntries, ExactNamesFirstThenOneSpellingPerName) {
    struct TCase {
        const char* what;
        TNames onDisk, items, stale;
        TFixes fixes;
    };
    const TCase cases[] = {
        {"every entry has its item", {"a.html", "img"}, {"a.html", "img"}, {}, {}},
        {"leftover beside its exact twin", {"A.html", "a.html"}, {"a.html"}, {"A.html"}, {}},
        {"case-only misspelling is the item's", {"Index.HTML"}, {"index.html"}, {}, {{"Index.HTML", "index.html"}}},
        {"two misspellings: the second is stale", {"A.htm", "a.HTM"}, {"a.htm"}, {"a.HTM"}, {{"A.htm", "a.htm"}}},
        {"hidden and unknown entries", {".htaccess", "old.gif", "p.html"}, {"p.html"}, {".htaccess", "old.gif"}, {}},
        {"two items, two spellings", {"A", "B"}, {"a", "b"}, {}, {{"A", "a"}, {"B", "b"}}},
        {"empty folder", {}, {"a.html"}, {}, {}},
    };
    // Each case runs in its own temporary folder.
    for (const TCase& c : cases) {
        TempDir dir;
        for (const std::string& name : c.onDisk) dir.write(name, "x");
        const TFolderClaims claims = ClaimEntries(dir.path(), c.items);
        EXPECT_EQ(claims.stale, c.stale) << c.what;
        EXPECT_EQ(claims.caseFixes, c.fixes) << c.what;
    }
}

// RenameCaseOnly returns false and moves nothing when the target name already exists, or when the
// names differ by more than case.
TEST(RenameCaseOnly, NeverReplacesAnotherFile) {
    TempDir dir;
    dir.write("A.html", "old");
    dir.write("a.html", "current");
    EXPECT_FALSE(RenameCaseOnly(dir.path(), "A.html", "a.html"));
    EXPECT_EQ(testing_support::ReadAll(dir.file("a.html")), "current");
    EXPECT_EQ(testing_support::ReadAll(dir.file("A.html")), "old");

    dir.write("B.gif", "b");
    EXPECT_TRUE(RenameCaseOnly(dir.path(), "B.gif", "b.gif"));
    EXPECT_EQ(testing_support::ReadAll(dir.file("b.gif")), "b");
    EXPECT_FALSE(fs::exists(dir.file("B.gif")));
    // Not a case-only difference: nothing moves.
    EXPECT_FALSE(RenameCaseOnly(dir.path(), "b.gif", "c.gif"));
    EXPECT_TRUE(fs::exists(dir.file("b.gif")));
}

// A hard link, a symlink and a path through sub/.. all reach f.gif; a copy with equal content and
// a missing path do not.
TEST(SameFile, ComparesIdentityNotNames) {
    TempDir dir;
    const std::string file = dir.write("f.gif", "GIF");
    ASSERT_EQ(::link(file.c_str(), dir.file("hard.gif").c_str()), 0);
    fs::create_symlink(file, dir.file("link.gif"));
    fs::create_directories(dir.file("sub"));
    const std::string copy = dir.write("copy.gif", "GIF");
    EXPECT_TRUE(SameFile(file, dir.file("hard.gif")));
    EXPECT_TRUE(SameFile(file, dir.file("link.gif")));
    EXPECT_TRUE(SameFile(file, dir.file("sub/../f.gif")));
    EXPECT_FALSE(SameFile(file, copy));
    EXPECT_FALSE(SameFile(file, dir.file("missing.gif")));
}

// Links in the parent folders are resolved but the entry itself is not: link.txt is inside
// although its target is not, linked/precious.txt is outside because linked resolves outside root,
// and sub/.. is root itself, which does not count as inside.
TEST(LiesInside, FollowsLinkedFoldersButNotTheEntry) {
    TempDir outside, root;
    outside.write("precious.txt", "keep");
    fs::create_directory_symlink(outside.path(), root.file("linked"));
    fs::create_symlink(outside.file("precious.txt"), root.file("link.txt"));
    root.write("sub/a.html", "a");
    EXPECT_TRUE(LiesInside(root.file("sub/a.html"), root.path()));
    EXPECT_TRUE(LiesInside(root.file("link.txt"), root.path()));  // the link itself moves
    EXPECT_FALSE(LiesInside(root.file("linked/precious.txt"), root.path()));
    EXPECT_FALSE(LiesInside(root.file("sub/.."), root.path()));
    EXPECT_FALSE(LiesInside(outside.file("precious.txt"), root.path()));
}

class CopyPlan : public ::testing::Test {
protected:
    publish_test::TServicesScope services;
    TSite site;
    // PlanCopy appends to this, so the tests clear it between calls.
    std::vector<TCopyPair> plan;
};

// A copy is planned when size or mod time differs: first run planned; an unchanged copy not
// planned; the source time moved by 100 s, planned; the output given other content with equal
// time, planned.
TEST_F(CopyPlan, CopiesOnlyWhatDiffersAndKeepsTheSourceTime) {
    project::TItemFile* file = site.File("data.csv", "1,2\n");
    ASSERT_TRUE(common::SetFileModTime(file->GetSourcePath(), 1600000000));
    EXPECT_EQ(PlanCopy(*file, site.home->outputFolder, plan), "");
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].to, site.Out("data.csv"));
    std::string error;
    // Failure text comes back through the error pointer.
    ASSERT_TRUE(CopyKeepingTime(plan[0], &error)) << error;
    EXPECT_EQ(testing_support::ReadAll(site.Out("data.csv")), "1,2\n");
    EXPECT_EQ(publish_test::ModTimeNs(site.Out("data.csv")), publish_test::ModTimeNs(file->GetSourcePath()));

    plan.clear();
    EXPECT_EQ(PlanCopy(*file, site.home->outputFolder, plan), "");
    EXPECT_TRUE(plan.empty()) << "an unchanged copy is not planned again";

    // Same size, other time; then other size, same time.
    ASSERT_TRUE(common::SetFileModTime(file->GetSourcePath(), 1600000100));
    EXPECT_EQ(PlanCopy(*file, site.home->outputFolder, plan), "");
    EXPECT_EQ(plan.size(), 1u);
    plan.clear();
    // "1,2,3\n" is 6 bytes against the source's 4, and the time is set to the source's 1600000100,
    // so only the size differs.
    site.dir.write("out/data.csv", "1,2,3\n");
    ASSERT_TRUE(common::SetFileModTime(site.Out("data.csv"), 1600000100));
    EXPECT_EQ(PlanCopy(*file, site.home->outputFolder, plan), "");
    EXPECT_EQ(plan.size(), 1u);
}

TEST_F(CopyPlan, CaseOnlyMisspelledCopyIsRenamedNotCopied) {
    project::TItemFile* file = site.File("logo.gif", "GIF89a");
    // The copy keeps the source's time and a null error pointer is accepted; after PlanCopy
    // renames LOGO.GIF to logo.gif nothing is left to copy.
    ASSERT_TRUE(CopyKeepingTime({file->GetSourcePath(), site.Out("LOGO.GIF")}, nullptr));
    EXPECT_EQ(PlanCopy(*file, site.home->outputFolder, plan), "");
    EXPECT_TRUE(plan.empty());
    EXPECT_TRUE(fs::exists(site.Out("logo.gif")));
    EXPECT_FALSE(fs::exists(site.Out("LOGO.GIF")));
}

// PlanCopy returns a message naming the item and plans nothing for a missing source, or when
// source and output are one file.
TEST_F(CopyPlan, ErrorsNameTheItem) {
    project::TItemFile* missing = site.File("gone.gif", "x");
    fs::remove(missing->GetSourcePath());
    // The source lies in the output folder under the item's own name, by
    // another path: the same file.
    project::TItemFile* inPlace = site.File("same.gif", "x");
    const std::string output = site.Out("same.gif");
    ASSERT_EQ(::link(inPlace->GetSourcePath().c_str(), output.c_str()), 0);
    // The raw source path goes through out/../out to the output entry, which is a hard link of the
    // source, so the two are one file reached by different paths.
    inPlace->SetSourcePathRaw(site.dir.path() + "/out/../out/same.gif");

    EXPECT_EQ(PlanCopy(*missing, site.home->outputFolder, plan), "ｴﾗｰ【gone.gif】：参照ﾌｧｲﾙが見つかりません");
    EXPECT_EQ(PlanCopy(*inPlace, site.home->outputFolder, plan), "ｴﾗｰ【same.gif】：参照ﾌｧｲﾙと出力ﾌｧｲﾙのﾊﾟｽが同じです");
    // A hard link of the source under another name is the same file too.
    inPlace->SetSourcePathRaw(site.dir.write("src/other.gif", "y"));
    fs::remove(output);
    ASSERT_EQ(::link(inPlace->GetSourcePath().c_str(), output.c_str()), 0);
    // Here the source is other.gif, hard-linked as out/same.gif: another name, yet the same file,
    // so the same error.
    EXPECT_EQ(PlanCopy(*inPlace, site.home->outputFolder, plan), "ｴﾗｰ【same.gif】：参照ﾌｧｲﾙと出力ﾌｧｲﾙのﾊﾟｽが同じです");
    EXPECT_TRUE(plan.empty());
    // The output still holds other.gif's content; nothing was written over it.
    EXPECT_EQ(testing_support::ReadAll(output), "y");
}

// A missing source leaves the old target content, a folder at the target stays a folder, and no
// entry with the temporary-copy marker is left behind.
TEST(CopyKeepingTime, ReplacesTheOldFileOnlyWhenTheCopyIsComplete) {
    TempDir dir;
    const std::string target = dir.write("out/a.gif", "old");
    std::string error;
    EXPECT_FALSE(CopyKeepingTime({dir.file("missing.gif"), target}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(testing_support::ReadAll(target), "old");
    // A folder where the file should go stays a folder.
    fs::create_directories(dir.file("out/b.gif"));
    EXPECT_FALSE(CopyKeepingTime({dir.write("src/b.gif", "b"), dir.file("out/b.gif")}, &error));
    EXPECT_TRUE(fs::is_directory(dir.file("out/b.gif")));
    for (const auto& entry : fs::directory_iterator(dir.file("out"))) {
        EXPECT_EQ(entry.path().filename().string().find(".pagoreen-copy"), std::string::npos) << "temp file left";
    }
}

// MoveToTrash puts the entry under files/ and writes info/<name>.trashinfo, in the freedesktop
// trash layout.
TEST(MoveToTrash, KeepsTheEntryAndWhereItCameFrom) {
    TempDir dir;
    const std::string file = dir.write("trashed-page.html", "old page");
    dir.write("trashed-folder/x.gif", "x");
    const std::string trash = platform::TrashFolder();
    ASSERT_TRUE(platform::MoveToTrash(file));
    ASSERT_TRUE(platform::MoveToTrash(dir.file("trashed-folder")));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(testing_support::ReadAll(trash + "files/trashed-page.html"), "old page");
    EXPECT_EQ(testing_support::ReadAll(trash + "files/trashed-folder/x.gif"), "x");
    const std::string info = testing_support::ReadAll(trash + "info/trashed-page.html.trashinfo");
    // rfind from position 0 checks that the info text starts with the header and the original
    // path.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + file + "\nDeletionDate=", 0), 0u) << info;

    // The same name again gets a name of its own; nothing in the trash is replaced.
    const std::string again = dir.write("trashed-page.html", "newer");
    ASSERT_TRUE(platform::MoveToTrash(again));
    EXPECT_EQ(testing_support::ReadAll(trash + "files/trashed-page.html"), "old page");
    // The second trashing of the same name becomes trashed-page.html.2, with its own info file,
    // and the first stays untouched.
    EXPECT_EQ(testing_support::ReadAll(trash + "files/trashed-page.html.2"), "newer");
    EXPECT_TRUE(fs::exists(trash + "info/trashed-page.html.2.trashinfo"));

    std::string error;
    // A missing entry makes MoveToTrash return false and set the error text.
    EXPECT_FALSE(platform::MoveToTrash(dir.file("missing"), &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
