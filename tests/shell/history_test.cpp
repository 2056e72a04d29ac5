/*
 * Checks the recent-projects history: which stored entries are shown, how opening a path moves it
 * to the front, and how long paths are shortened and numbered as menu captions. It also checks
 * that TProjectHistory keeps its ten entries in the registry file across a reopen. Values pads a
 * list with empty strings to kHistorySize, the fixed-size form the pure functions take. Chars
 * counts UTF-8 characters for the length limit.
 */
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "shell/history.h"
#include "support/temp_dir.h"

namespace shell {
namespace {

// Padding slots are empty strings, which the history treats as gaps.
std::vector<std::string> Values(std::initializer_list<std::string> entries) {
    std::vector<std::string> v(entries);
    v.resize(kHistorySize);
    return v;
}

size_t Chars(const std::string& s) {
    size_t n = 0;
    // A byte of the form 10xxxxxx continues a UTF-8 character, so only ASCII and lead bytes are
    // counted, and a three-byte kana counts once.
    for (char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

TEST(History, VisibleEntriesEndAtTheFirstGap) {
    // Entries after the first empty slot are hidden even when later slots hold paths, and an empty
    // first slot hides everything.
    EXPECT_EQ(VisibleHistory(Values({"/a.pgj", "/b.pgj", "", "/d.pgj"})), (std::vector<std::string>{"/a.pgj", "/b.pgj"}));
    EXPECT_TRUE(VisibleHistory(Values({"", "/b.pgj"})).empty());
    std::vector<std::string> twelve(12, "/x.pgj");
    // VisibleHistory caps a twelve-entry list at ten.
    EXPECT_EQ(VisibleHistory(twelve).size(), 10u);
}

TEST(History, OpeningAPathPutsItFirstOnce) {
    struct Case {
        const char* what;
        std::vector<std::string> before;
        std::string opened;
        std::vector<std::string> after;
    };
    // Paths match by ASCII case folding only. Every stored entry equal to the opened path,
    // ignoring ASCII case, is removed, and the opened spelling goes first. When all ten slots are
    // used, the last entry falls off.
    const Case cases[] = {
        {"new path goes first", Values({"/a.pgj", "/b.pgj"}), "/c.pgj", Values({"/c.pgj", "/a.pgj", "/b.pgj"})},
        {"same path again moves up without a copy", Values({"/a.pgj", "/b.pgj", "/c.pgj"}), "/c.pgj",
         Values({"/c.pgj", "/a.pgj", "/b.pgj"})},
        {"newest again stays alone at the top", Values({"/a.pgj", "/b.pgj"}), "/a.pgj", Values({"/a.pgj", "/b.pgj"})},
        {"a different case is the same project", Values({"/a.pgj", "/Site/B.PGJ"}), "/site/b.pgj",
         Values({"/site/b.pgj", "/a.pgj"})},
        {"non-ASCII letters are not folded", Values({"/サイト/a.pgj"}), "/さいと/a.pgj",
         Values({"/さいと/a.pgj", "/サイト/a.pgj"})},
        {"copies left by hand all go", Values({"/a.pgj", "/b.pgj", "/A.pgj"}), "/a.pgj", Values({"/a.pgj", "/b.pgj"})},
        {"a full list drops its oldest",
         Values({"/0", "/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9"}), "/new",
         Values({"/new", "/0", "/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HistoryWithPath(c.before, c.opened), c.after) << c.what;
    }
}

TEST(History, LongPathsAreShortenedAtFolderBoundaries) {
    // 120 characters with a 10-character file name: the limit is 60.
    const std::string longPath = "/home/" + std::string(44, 'a') + "/" + std::string(30, 'b') + "/" +
                                 std::string(20, 'c') + "/" + std::string(6, 'd') + "/" + "index.html";
    ASSERT_EQ(longPath.size(), 120u);
    struct Case {
        const char* what;
        std::string path;
        std::string shown;
    };
    // The first folder is kept, and the folders after it become '...' while the kept tail still
    // fits. For the 120-character path, '/home/.../' plus the c, d and file parts makes 48
    // characters, and adding the 30-character b folder would pass 60. The kana path is 53
    // characters but 73 bytes, so it stays whole.
    const Case cases[] = {
        {"short path whole", "/home/user/site/site.pgj", "/home/user/site/site.pgj"},
        {"120 characters", longPath,
         "/home/.../" + std::string(20, 'c') + "/" + std::string(6, 'd') + "/index.html"},
        {"file name alone fits", "/mnt/" + std::string(70, 'x') + "/a.pgj", "/mnt/.../a.pgj"},
        {"nothing to leave out", "/" + std::string(80, 'x') + "/a.pgj", "/" + std::string(80, 'x') + "/a.pgj"},
        {"a long file name earns room", "/p/q/r/" + std::string(60, 'n') + ".pgj", "/p/q/r/" + std::string(60, 'n') + ".pgj"},
        {"characters, not bytes", "/home/ああああああああああ/" + std::string(30, 'z') + "/a.pgj",
         "/home/ああああああああああ/" + std::string(30, 'z') + "/a.pgj"},
    };
    for (const Case& c : cases) {
        std::string shown = ShortenPath(c.path);
        EXPECT_EQ(shown, c.shown) << c.what;
    }
    // The limit is checked in characters with Chars, not in bytes.
    EXPECT_LE(Chars(ShortenPath(longPath)), 60u);
}

TEST(History, MenuCaptionsNumberOneToNineThenZero) {
    EXPECT_EQ(HistoryCaption(0, "/a/b.pgj"), "&1 /a/b.pgj");
    EXPECT_EQ(HistoryCaption(8, "/a/b.pgj"), "&9 /a/b.pgj");
    EXPECT_EQ(HistoryCaption(9, "/a/b.pgj"), "&0 /a/b.pgj");
    // An ampersand of the path would otherwise underline the next letter.
    EXPECT_EQ(HistoryCaption(1, "/R&D/b.pgj"), "&2 /R&&D/b.pgj");
    // The caption numbers the shortened path: the 80-character folder becomes '...'.
    std::string shown = HistoryCaption(2, "/home/" + std::string(80, 'f') + "/x/site.pgj");
    EXPECT_EQ(shown, "&3 /home/.../x/site.pgj");
}

TEST(History, StoredHistorySurvivesAndKeepsTen) {
    testing_support::TempDir dir;
    const std::string file = dir.file("registry.ini");
    {
        platform::TRegistry registry(file);
        TProjectHistory history(registry);
        // With an empty registry there is no newest entry, so Newest tests false.
        EXPECT_FALSE(history.Newest());
        // Eleven adds overflow the ten slots and drop /p/0.pgj. Adding /p/5.pgj again moves it to
        // the front and removes its old slot, so no path appears twice.
        for (int i = 0; i < 11; ++i) history.Add("/p/" + std::to_string(i) + ".pgj");
        history.Add("/p/5.pgj");
    }
    // The inner scope has ended, so the first TRegistry is destroyed before the same file is
    // opened again, and the entries must have reached the file by then.
    platform::TRegistry reopened(file);
    TProjectHistory history(reopened);
    std::vector<std::string> entries = history.Entries();
    EXPECT_EQ(entries, (std::vector<std::string>{"/p/5.pgj", "/p/10.pgj", "/p/9.pgj", "/p/8.pgj", "/p/7.pgj",
                                                 "/p/6.pgj", "/p/4.pgj", "/p/3.pgj", "/p/2.pgj", "/p/1.pgj"}));
    EXPECT_EQ(history.Newest(), "/p/5.pgj");
    // Entries are stored as File0 to File9 under OpenedFiles, newest in File0; the lower-case read
    // shows that key and value names match regardless of case.
    EXPECT_EQ(reopened.ReadString("Software\\VORTANE\\PAGOREEN\\OpenedFiles", "File9", "?"), "/p/1.pgj");
    EXPECT_EQ(reopened.ReadString("software\\vortane\\pagoreen\\openedfiles", "file0", "?"), "/p/5.pgj");
}

}  // namespace
}  // namespace shell
