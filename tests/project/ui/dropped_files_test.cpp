/*
 * Tests TakeDroppedFiles, which mirrors dropped files and folders as items under a target folder
 * and returns a report. The report holds the number taken, refused names, unreadable paths and
 * whether the drop was aborted. ListDroppedFiles fills two vectors, one with the files under a
 * folder and one with the paths it could not read. Questions and messages go through the services
 * scope, which records their texts and gives the answers a test sets before the drop.
 */
#include "project/dropped_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "common/fileutil.h"
#include "list_test_support.h"
#include "project/messages.h"
#include "support/temp_dir.h"

namespace project {
namespace {

using list_test::Sjis;
using list_test::TServicesScope;
using list_test::TSite;
using platform::TAnswer;
namespace fs = std::filesystem;

// Converts the UTF-8 name with Sjis before looking it up, so tests can write names as plain text.
TItem* ChildNamed(TItemFactory& f, TItem* parent, const std::string& utf8) { return f.FindChild(parent, Sjis(utf8)); }

class DroppedFilesTest : public ::testing::Test {
protected:
    TServicesScope services;
    TSite site;
    testing_support::TempDir dir;
};

TEST_F(DroppedFilesTest, FolderTreeIsMirroredWithOddNamesLinksAndShortcuts) {
    dir.write("drop/a b.gif", "GIF89a");
    dir.write("drop/日本語.txt", "text");
    dir.write("drop/sub/c.png", "png");
    dir.write("drop/サイト.URL", "[InternetShortcut]\r\nURL=http://www.example.com/x/page.html\r\n");
    dir.write("drop/😀.txt", "emoji");
    dir.write("outside/real.txt", "real");
    fs::create_directory_symlink("..", dir.file("drop/loop"));         // back up: a loop
    fs::create_symlink(dir.file("outside/real.txt"), dir.file("drop/linked.txt"));
    fs::create_symlink("self", dir.file("drop/self"));                  // points at itself
    fs::create_directory_symlink(dir.file("outside"), dir.file("drop/elsewhere"));

    // The loop link, the self link and the link to the outside folder must add no items.
    // linked.txt is taken, and its source path is the link's own path, not its target.
    TDropReport report = TakeDroppedFiles(site.f, site.docs, {dir.file("drop")});

    TItem* drop = ChildNamed(site.f, site.docs, "drop");
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->Kind(), TItemKind::Folder);
    std::vector<std::string> names;
    for (TItem* item : site.f.Children(drop)) names.push_back(list_test::Utf8(item->Name()));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a b.gif", "linked.txt", "sub", "日本語.txt"}));
    EXPECT_EQ(ChildNamed(site.f, drop, "a b.gif")->Kind(), TItemKind::Image);
    // The space in the name is percent-encoded in the item's URL.
    EXPECT_EQ(ChildNamed(site.f, drop, "a b.gif")->GetUrl(), "http://www.example.jp/docs/drop/a%20b.gif");
    EXPECT_EQ(ChildNamed(site.f, drop, "linked.txt")->GetSourcePath(), dir.file("drop/linked.txt"));
    EXPECT_NE(ChildNamed(site.f, ChildNamed(site.f, drop, "sub"), "c.png"), nullptr);

    // The shortcut became an address item named after it.
    TItem* shortcut = ChildNamed(site.f, site.f.UrlFolder(), "サイト");
    ASSERT_NE(shortcut, nullptr);
    EXPECT_EQ(shortcut->UrlField(), "http://www.example.com/x/page.html");
    EXPECT_EQ(shortcut->Kind(), TItemKind::Page);

    // The emoji name was refused with its message; the rest went on.
    ASSERT_EQ(report.refused.size(), 1u);
    EXPECT_NE(report.refused[0].find("😀.txt"), std::string::npos);
    EXPECT_EQ(services.questions.Texts(), report.refused);
    // Taken counts a b.gif, 日本語.txt, sub/c.png, linked.txt and the shortcut: 5.
    EXPECT_EQ(report.taken, 5);
    EXPECT_TRUE(report.unreadable.empty());
    EXPECT_FALSE(report.aborted);
}

TEST_F(DroppedFilesTest, ListingFollowsNoLinkedFolderAndKeepsLongPaths) {
    // A path far beyond the 260 characters the Windows program allowed.
    std::string deep = "drop";
    // Twelve levels of 40 characters plus separators come to 492 characters before the rest, so
    // the full path exceeds 500.
    for (int i = 0; i < 12; ++i) deep += "/" + std::string(40, static_cast<char>('a' + i));
    std::string file = dir.write(deep + "/end.txt", "x");
    // The link back up to dir must not be followed, or the listing would loop.
    fs::create_directory_symlink(dir.path(), dir.file("drop/up"));
    std::vector<std::string> files, unreadable;
    ListDroppedFiles(dir.file("drop"), files, unreadable);
    EXPECT_EQ(files, std::vector<std::string>{file});
    EXPECT_GT(file.size(), 500u);
    EXPECT_TRUE(unreadable.empty());

    // A dropped path that is gone is reported, not taken for an address.
    TDropReport report = TakeDroppedFiles(site.f, site.docs, {dir.file("gone.html")});
    EXPECT_EQ(report.unreadable, std::vector<std::string>{dir.file("gone.html")});
    EXPECT_EQ(site.f.ChildCount(site.f.UrlFolder()), 1);  // only link.html
    EXPECT_EQ(services.questions.Texts(),
              std::vector<std::string>{"\"" + dir.file("gone.html") + "\"\r\n\r\nを読み込めません"});
}

// Permissions do not bind root: the listing runs in a child process as
// "nobody" when the test runs as root.
TEST_F(DroppedFilesTest, UnreadableFolderIsReportedAndTheRestListed) {
    dir.write("drop/ok.txt", "ok");
    dir.write("drop/closed/hidden.txt", "hidden");
    chmod(dir.file("drop/closed").c_str(), 0);
    // Opens every ancestor of dir to 0755 so that uid 65534 can reach the drop folder.
    for (std::string p = dir.path(); p.size() > 1; p = fs::path(p).parent_path().string()) {
        chmod(p.c_str(), 0755);
    }
    chmod(dir.file("drop").c_str(), 0755);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    if (child == 0) {
        // The child drops to uid 65534 when it runs as root and exits with 2 if that fails. It
        // writes each result as a line prefixed with F or U through the pipe.
        if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
        std::vector<std::string> files, unreadable;
        ListDroppedFiles(dir.file("drop"), files, unreadable);
        std::string out;
        for (auto& f : files) out += "F" + f + "\n";
        for (auto& u : unreadable) out += "U" + u + "\n";
        (void)!write(pipeFds[1], out.data(), out.size());
        _exit(0);
    }
    close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Restores the permission before any assertion, so TempDir can still remove the folder.
    chmod(dir.file("drop/closed").c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(out, "F" + dir.file("drop/ok.txt") + "\nU" + dir.file("drop/closed") + "\n");
}

TEST_F(DroppedFilesTest, DroppingAgainAsksBeforeReplacingChangedFiles) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) dir.write(std::string("one/drop/") + name, "one");
    // Dropping a folder again replaces items, so the same three names stay under drop.
    ASSERT_EQ(TakeDroppedFiles(site.f, site.docs, {dir.file("one/drop")}).taken, 3);

    // Another copy of the folder: a file of the same size and time replaces
    // its item without a word; changed ones ask, and "全てはい(&E)" answers
    // for the rest of the drop.
    dir.write("two/drop/a.txt", "changed");
    dir.write("two/drop/b.txt", "changed");
    dir.write("two/drop/c.txt", "one");
    // c.txt keeps the same content and time, so it is replaced without asking. a.txt asks first,
    // and the YesToAll answer covers b.txt, so only one question is asked.
    common::SetFileModTime(dir.file("two/drop/c.txt"), common::FileModTime(dir.file("one/drop/c.txt")));
    services.questions.Answer(TAnswer::YesToAll);
    TDropReport report = TakeDroppedFiles(site.f, site.docs, {dir.file("two/drop")});
    EXPECT_EQ(report.taken, 3);
    ASSERT_EQ(services.questions.Asked().size(), 1u);
    EXPECT_EQ(services.questions.Asked()[0].text, "\"a.txt\"は既に存在しています\r\n内容を置き換えますか？");
    EXPECT_EQ(services.questions.Asked()[0].caption, "確認");
    TItem* drop = ChildNamed(site.f, site.docs, "drop");
    EXPECT_EQ(ChildNamed(site.f, drop, "b.txt")->GetSourcePath(), dir.file("two/drop/b.txt"));

    // "中断(&A)" ends the whole drop at once.
    services.questions.Clear();
    // one/drop now differs from the items taken from two/drop, so the first file asks and Abort
    // ends the drop. more.txt is never taken, and b.txt keeps two's path.
    services.questions.Answer(TAnswer::Abort);
    report = TakeDroppedFiles(site.f, site.docs, {dir.file("one/drop"), dir.write("more.txt", "m")});
    EXPECT_TRUE(report.aborted);
    EXPECT_EQ(services.questions.Asked().size(), 1u);
    EXPECT_EQ(ChildNamed(site.f, drop, "b.txt")->GetSourcePath(), dir.file("two/drop/b.txt"));
    EXPECT_EQ(ChildNamed(site.f, site.docs, "more.txt"), nullptr);
}

}  // namespace
}  // namespace project
