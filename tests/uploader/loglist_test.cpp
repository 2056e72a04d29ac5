// The transfer record: its file, its stems, and what survives a damaged or
// stale file.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/fileutil.h"
#include "platform/doubles/scripted_questions.h"
#include "platform/services.h"
#include "support/temp_dir.h"
#include "uploader/loglist.h"

namespace uploader {
namespace {

using testing_support::ReadAll;
using testing_support::TempDir;

// Installs scripted questions for one test and restores the previous ones.
struct QuestionsScope {
    // Answers and records any question the code under test asks while this scope is alive.
    platform::TScriptedQuestions questions;
    platform::TServices previous;
    // InstallServices hands back the services it replaced. The destructor puts them back, so later
    // tests do not see this test's scripted questions.
    QuestionsScope() { previous = platform::InstallServices({&questions}); }
    ~QuestionsScope() { platform::InstallServices(previous); }
};

TEST(LogListStem, ReplacesEveryCharacterAFileNameCannotHold) {
    const struct {
        const char* host;
        const char* stem;
    } cases[] = {
        {"ftp.example.jp", "ftp.example.jp"},
        {"myhost:21", "myhost-21"},
        {"a\\b/c:d,e;f*g?h\"i<j>k|l", "a-b-c-d-e-f-g-h-i-j-k-l"},
        {"..", ".."},
    };
    for (const auto& c : cases) EXPECT_EQ(TLogList::HostStem(c.host), c.stem) << c.host;
}

// The record is saved as "<stem>.log" in the folder given to the constructor. Each line is the
// remote path, a tab, the local path, a tab and the time, ending with CRLF. Setting an entry again
// changes its time in place.
TEST(LogListFile, SavedRecordLoadsBackWithTheSameEntries) {
    TempDir dir;
    const std::string a = dir.write("site/index.html", "a");
    const std::string b = dir.write("site/日本語.html", "b");
    TLogList record(dir.path());
    ASSERT_TRUE(record.SelectHost("myhost:21"));
    record.SetEntry(a, "/pub/index.html", 45123.5034722222);
    record.SetEntry(b, "/pub/\x93\xfa\x96\x7b.html", 45000.25);
    record.SetEntry(a, "/pub/index.html", 45124.75);  // replaces, keeps the order
    ASSERT_TRUE(record.Save());

    const std::string bytes = ReadAll(dir.file("myhost-21.log"));
    // Only the first line is compared, up to and including its CRLF.
    EXPECT_EQ(bytes.substr(0, bytes.find("\r\n") + 2), "/pub/index.html\t" + a + "\t45124.75\r\n");
    // The local path of the second entry is written in CP932.
    EXPECT_NE(bytes.find("/site/\x93\xfa\x96\x7b\x8c\xea.html\t45000.25\r\n"), std::string::npos);

    TLogList again(dir.path());
    ASSERT_TRUE(again.SelectHost("myhost:21"));
    ASSERT_EQ(again.Count(), 2);
    // Both entries load back in saved order. The Shift_JIS remote name is unchanged, and the local
    // path is the same string that was passed to SetEntry.
    EXPECT_EQ(*again.Entry(0), (TLogData{"/pub/index.html", a, 45124.75}));
    EXPECT_EQ(*again.Entry(1), (TLogData{"/pub/\x93\xfa\x96\x7b.html", b, 45000.25}));
    // Indexes outside 0..Count()-1 give nullptr.
    EXPECT_EQ(again.Entry(2), nullptr);
    EXPECT_EQ(again.Entry(-1), nullptr);
}

// "host:21" and "host/21" both map to the stem "host-21", so the second object finds the first
// one's saved entry.
TEST(LogListFile, TwoHostsSpellingTheSameStemShareOneRecord) {
    TempDir dir;
    const std::string a = dir.write("a.html", "a");
    TLogList record(dir.path());
    record.SelectHost("host:21");
    record.SetEntry(a, "/a.html", 1);
    record.Save();
    TLogList other(dir.path());
    other.SelectHost("host/21");
    EXPECT_EQ(other.Find("/a.html"), 0);
}

// Of the three lines, the one whose local file does not exist and the one with an empty remote
// path are dropped. SelectHost still answers true and asks nothing, so stale entries are dropped
// quietly.
TEST(LogListFile, EntriesWhoseLocalFileIsGoneAreDroppedOnLoad) {
    TempDir dir;
    const std::string kept = dir.write("kept.html", "k");
    dir.write("h.log", "/kept.html\t" + kept + "\t1\r\n/gone.html\t" + dir.file("gone.html") +
                           "\t2\r\n\t" + kept + "\t3\r\n");
    QuestionsScope scope;
    TLogList record(dir.path());
    EXPECT_TRUE(record.SelectHost("h"));
    ASSERT_EQ(record.Count(), 1);
    EXPECT_EQ(record.Entry(0)->Remote, "/kept.html");
    EXPECT_TRUE(scope.questions.Asked().empty());
}

// Skipped lines: no tabs, only one tab, a time that is no number, "nan", a fourth field, and a
// last line without its time. SelectHost answers false and shows one error with code 7, while the
// two good lines keep their order. The second good line ends with a bare LF, which shows LF alone
// ends a line.
TEST(LogListFile, DamagedLinesAreSkippedAndTheRestKept) {
    TempDir dir;
    const std::string f = dir.write("f.html", "f");
    const std::string good1 = "/one\t" + f + "\t10.5\r\n";
    const std::string good2 = "/two\t" + f + "\t11\n";  // a bare LF ends a line too
    dir.write("h.log", good1 +
                           "no tabs at all\r\n"
                           "/x\tonly one tab\r\n"
                           "/y\t" + f + "\tnot a number\r\n"
                           "/z\t" + f + "\t12\textra\r\n"
                           "/n\t" + f + "\tnan\r\n" +
                           good2 + "/cut\t" + f);  // cut short by a crash
    QuestionsScope scope;
    TLogList record(dir.path());
    EXPECT_FALSE(record.SelectHost("h"));
    ASSERT_EQ(record.Count(), 2);
    EXPECT_EQ(record.Entry(0)->Remote, "/one");
    EXPECT_EQ(record.Entry(1)->Remote, "/two");
    EXPECT_EQ(record.Entry(1)->Time, 11);
    ASSERT_EQ(scope.questions.Asked().size(), 1u);
    EXPECT_EQ(scope.questions.Asked()[0].text, "ｴﾗｰ[7]");
}

// The first Save writes exactly the one entry line, replacing the file rather than adding to it.
// Saving into a folder that does not exist answers false and shows one error with code 6.
TEST(LogListFile, SaveReplacesTheFileWholeAndReportsAFolderItCannotWrite) {
    TempDir dir;
    const std::string f = dir.write("f.html", "f");
    TLogList record(dir.path());
    record.SelectHost("h");
    record.SetEntry(f, "/f.html", 3);
    ASSERT_TRUE(record.Save());
    EXPECT_EQ(ReadAll(dir.file("h.log")), "/f.html\t" + f + "\t3\r\n");

    QuestionsScope scope;
    TLogList nowhere(dir.file("missing-folder"));
    nowhere.SelectHost("h");
    nowhere.SetEntry(f, "/f.html", 3);
    EXPECT_FALSE(nowhere.Save());
    ASSERT_EQ(scope.questions.Asked().size(), 1u);
    EXPECT_EQ(scope.questions.Asked()[0].text, "ｴﾗｰ[6]");
    // No temporary file is left behind next to a good record either.
    size_t files = 0;
    // Only regular files are counted.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 2u);  // f.html and h.log
}

// Forget("/a") with no trailing slash removes just the exact entry "/a". Forget("/a/") removes
// everything under "/a/" but not "/ab.html", since it matches the slash. The counts go 5 → 4 → 2,
// and Find gives the index after removals.
TEST(LogListEntries, ForgetRemovesOneFileOrAWholeDirectory) {
    TLogList record("/nonexistent");
    for (const char* remote : {"/a/x.html", "/a/sub/y.html", "/ab.html", "/a", "/b/z.html"}) {
        record.SetEntry("/l", remote, 1);
    }
    record.Forget("/a");
    EXPECT_EQ(record.Find("/a"), -1);
    EXPECT_EQ(record.Count(), 4);
    record.Forget("/a/");
    EXPECT_EQ(record.Count(), 2);
    EXPECT_GE(record.Find("/ab.html"), 0);
    EXPECT_EQ(record.Find("/b/z.html"), 1);  // indexes follow the removals
    record.DeleteAt(0);
    EXPECT_EQ(record.Find("/b/z.html"), 0);
    EXPECT_EQ(record.Find("/B/z.html"), -1);  // remote paths are case-sensitive
}

}  // namespace
}  // namespace uploader
