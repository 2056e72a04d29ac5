// Automatic runs against a real FTP server: afterwards the server's folder
// equals the local tree, under each delete and overwrite rule, with
// exclusions, permissions, restrictions and failures.
#include "uploader/mirror_fixture.h"

#include "uploader/datetime.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace uploader::testing {
namespace {

using platform::TAnswer;

class MirrorRun : public MirrorTest {
protected:
    // A site with text, binary, an extensionless file, nested folders, a Japanese name and an
    // empty folder, covering the cases the transfer treats differently.
    void MakeSite() {
        local.write("index.html", "<html>\n<body>top</body>\n</html>\n");
        local.write("style.css", BinaryBytes(3000, 1));
        local.write("README", "no extension\n");
        local.write("img/logo.gif", BinaryBytes(70000, 2));
        local.write("img/deep/photo.jpg", BinaryBytes(5000, 3));
        local.write("docs/日本語.html", "日本語\n");
        fs::create_directories(local.file("empty"));
    }
};

// All six files are recorded, keyed by remote path with Japanese names in Shift_JIS. The empty
// folder gets no entry. The record file takes its name from the host stem of 127.0.0.1.
TEST_F(MirrorRun, FirstRunCreatesTheWholeTreeAndRecordsEveryFile) {
    MakeSite();
    ASSERT_TRUE(Run());
    EXPECT_EQ(TreeOf(remote.path()), TreeOf(local.path()));
    // Paths at the root are joined with one "/".
    EXPECT_TRUE(HasLine("\"/index.html\" をｱｯﾌﾟﾛｰﾄﾞ"));
    EXPECT_TRUE(HasLine("ﾃﾞｨﾚｸﾄﾘ \"/img\" を作成"));
    EXPECT_TRUE(HasLine("\"/docs/日本語.html\" をｱｯﾌﾟﾛｰﾄﾞ"));
    EXPECT_EQ(record.Count(), 6);
    EXPECT_GE(record.Find("/img/deep/photo.jpg"), 0);
    EXPECT_GE(record.Find("/docs/\x93\xfa\x96\x7b\x8c\xea.html"), 0);
    EXPECT_TRUE(common::FileExists(data.file("127.0.0.1.log")));
    EXPECT_TRUE(questions.Asked().empty());
}

// Dir "www" makes /www the remote root: the tree below it mirrors the site, a file beside it is
// left alone, and record keys carry the /www prefix.
TEST_F(MirrorRun, StartingDirectoryBelowTheLoginDirectory) {
    MakeSite();
    fs::create_directories(remote.file("www"));
    remote.write("outside.txt", "not ours\n");
    Profile("Dir", "www");
    ASSERT_TRUE(Run());
    EXPECT_EQ(TreeOf(remote.file("www")), TreeOf(local.path()));
    EXPECT_TRUE(common::FileExists(remote.file("outside.txt")));
    EXPECT_GE(record.Find("/www/img/logo.gif"), 0);
}

// A second run with the default Delete 0 removes the remote copies of removed local files and
// folders, and forgets them in the record.
TEST_F(MirrorRun, ChangedAndRemovedLocalFilesFollowOnTheNextRun) {
    MakeSite();
    ASSERT_TRUE(Run());
    local.write("index.html", "<html>changed</html>\n");
    fs::remove_all(local.file("img/deep"));
    fs::remove(local.file("README"));
    local.write("new/added.txt", "new\n");
    ASSERT_TRUE(Run());
    EXPECT_EQ(TreeOf(remote.path()), TreeOf(local.path()));
    EXPECT_TRUE(HasLine("ﾃﾞｨﾚｸﾄﾘ \"/img/deep\" を削除"));
    EXPECT_TRUE(HasLine("ﾌｧｲﾙ \"/README\" を削除"));
    EXPECT_EQ(record.Find("/img/deep/photo.jpg"), -1);
    EXPECT_EQ(record.Find("/README"), -1);
}

// Over 2 with CheckDate 1 makes the first run measure the server's clock and store the offset as
// Time, in days. It also turns CheckDate back to 0, so the offset is measured only once. Test and
// server share one machine, so the offset must be under an hour (1/24). A second run then sends
// nothing. A file dated an hour ahead is the only one sent on the third.
TEST_F(MirrorRun, NewerOnlyRunMeasuresTheClockOnceThenSendsOnlyNewerFiles) {
    MakeSite();
    for (const auto& e : fs::recursive_directory_iterator(local.path())) {
        if (e.is_regular_file()) SetModTime(e.path().string(), Now() - 86400);
    }
    Profile("Over", "2");
    Profile("CheckDate", "1");
    ASSERT_TRUE(Run());
    EXPECT_EQ(TreeOf(remote.path()), TreeOf(local.path()));
    const common::TIniDocument profile = Settings().Snapshot();
    EXPECT_EQ(profile.Get("Home", "CheckDate", ""), "0");
    ASSERT_TRUE(profile.HasKey("Home", "Time"));
    EXPECT_LT(std::abs(std::stod(profile.Get("Home", "Time", ""))), 1.0 / 24);  // same clock, within the hour

    size_t before = CommandCount();
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Commands("STOR", before).empty());
    EXPECT_TRUE(lines.empty());

    local.write("img/logo.gif", BinaryBytes(100, 5));
    SetModTime(local.file("img/logo.gif"), Now() + 3600);  // edited well after the upload
    before = CommandCount();
    ASSERT_TRUE(Run());
    EXPECT_EQ(Commands("STOR", before), (std::vector<std::string>{"STOR /img/logo.gif"}));
    EXPECT_EQ(TreeOf(remote.path()), TreeOf(local.path()));
}

// One Delete rule with the answers to script, and which remote-only entries must be gone
// afterwards.
struct DeleteCase {
    const char* what;
    const char* rule;
    std::vector<TAnswer> answers;      // for the questions, in listing order
    bool dataGone, oldGone, dotGone;   // remote-only entries afterwards
    friend void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.what; }
};

class DeleteRules : public MirrorRun, public ::testing::WithParamInterface<DeleteCase> {};

// Three remote-only entries: a file, a folder tree and a dot file.
TEST_P(DeleteRules, RemoteEntriesWithoutLocalTwin) {
    const DeleteCase& c = GetParam();
    local.write("index.html", "x\n");
    remote.write("data.bin", "remote only");
    remote.write("old/inner/a.txt", "remote only\n");
    remote.write(".htaccess", "keep me?\n");
    Profile("Delete", c.rule);
    for (TAnswer a : c.answers) questions.Answer(a);
    ASSERT_TRUE(Run()) << c.what;
    EXPECT_EQ(!common::FileExists(remote.file("data.bin")), c.dataGone) << c.what;
    EXPECT_EQ(!common::DirectoryExists(remote.file("old")), c.oldGone) << c.what;
    EXPECT_EQ(!common::FileExists(remote.file(".htaccess")), c.dotGone) << c.what;
    // No answer left over shows the run asked exactly as many questions as were scripted. Rule 0
    // asks only about the dot name, rule 1 about all three, and rule 2 about none. Cancel deletes
    // nothing, the same as No.
    EXPECT_EQ(questions.PendingAnswers(), 0u) << c.what;
}

// The listing order of the server is not fixed, so each asking case answers
// every question alike.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteRules,
    ::testing::Values(DeleteCase{"all: dot names are still asked, No keeps", "0", {TAnswer::No}, true, true, false},
                      DeleteCase{"all: Yes deletes the dot name", "0", {TAnswer::Yes}, true, true, true},
                      DeleteCase{"ask: Yes to each", "1", {TAnswer::Yes, TAnswer::Yes, TAnswer::Yes}, true, true, true},
                      DeleteCase{"ask: No to each", "1", {TAnswer::No, TAnswer::No, TAnswer::No}, false, false, false},
                      DeleteCase{"ask: a closed box never deletes", "1",
                                 {TAnswer::Cancel, TAnswer::Cancel, TAnswer::Cancel}, false, false, false},
                      DeleteCase{"keep: nothing asked or deleted", "2", {}, false, false, false}),
    [](const auto& info) { return "Rule" + std::string(info.param.rule) + "_" + std::to_string(info.index); });

// The texts are sorted first, since the server's listing order is not fixed. The dot-file question
// adds a warning line that the directory question lacks.
TEST_F(MirrorRun, DeletionQuestionsNameKindAndPath) {
    local.write("a.html", "a\n");
    remote.write("sub/x", "x");
    remote.write(".profile", "x");
    Profile("Delete", "1");
    ASSERT_TRUE(Run());
    auto texts = questions.Texts();
    std::sort(texts.begin(), texts.end());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "ﾃﾞｨﾚｸﾄﾘ\r\n/sub\r\nを削除しますか？");
    EXPECT_EQ(texts[1], "ﾌｧｲﾙ\r\n/.profile\r\nを削除しますか？\r\n(ﾋﾟﾘｵﾄﾞで始まるﾌｧｲﾙは重要なﾌｧｲﾙである場合があります)");
}

// Index.html and index.html are different names, so the remote one has no local twin and is
// removed under Delete 0, leaving the trees equal.
TEST_F(MirrorRun, NamesMatchCaseSensitively) {
    local.write("Index.html", "local\n");
    remote.write("index.html", "remote\n");
    ASSERT_TRUE(Run());
    EXPECT_EQ(TreeOf(remote.path()), TreeOf(local.path()));
}

// Ignore is a ';'-separated list. Here "/stats/" is a folder from the root, "counter.dat" a file
// name and "logs/" a folder name. Excluded entries are not uploaded, not deleted, and never
// entered with CWD.
TEST_F(MirrorRun, ExcludedEntriesAreNeitherDeletedEnteredNorUploaded) {
    local.write("index.html", "x\n");
    local.write("stats/local.txt", "local twin\n");
    local.write("counter.dat", "local counter");
    remote.write("stats/report.txt", "server's\n");
    remote.write("counter.dat", "server's counter");
    remote.write("logs/today.txt", "server's\n");
    Profile("Ignore", "/stats/;counter.dat;logs/");
    ASSERT_TRUE(Run());
    EXPECT_EQ(testing_support::ReadAll(remote.file("counter.dat")), "server's counter");
    EXPECT_TRUE(common::FileExists(remote.file("stats/report.txt")));
    EXPECT_FALSE(common::FileExists(remote.file("stats/local.txt")));
    EXPECT_TRUE(common::FileExists(remote.file("logs/today.txt")));
    EXPECT_TRUE(common::FileExists(remote.file("index.html")));
    EXPECT_TRUE(Commands("CWD /stats").empty());
}

// Each PermN is a local path, a comma and an octal mode; a trailing '/' names a folder. Paths
// match regardless of case, and the "bad" mode is skipped, so exactly two chmods are sent.
TEST_F(MirrorRun, PermissionListIsAppliedAfterUpload) {
    local.write("cgi/count.cgi", "#!/bin/sh\n");
    local.write("cgi/data.txt", "0\n");
    local.write("index.html", "x\n");
    Profile("Perm0", local.file("cgi") + "/,711");
    Profile("Perm1", local.file("CGI/count.cgi") + ",705");  // paths match without regard to case
    Profile("Perm2", local.file("index.html") + ",bad");
    ASSERT_TRUE(Run());
    EXPECT_EQ(RemoteMode("cgi"), 0711);
    EXPECT_EQ(RemoteMode("cgi/count.cgi"), 0705);
    EXPECT_TRUE(HasLine("\"/cgi/count.cgi\" のﾊﾟｰﾐｯｼｮﾝを 705 に設定"));
    EXPECT_EQ(Commands("SITE CHMOD").size(), 2u);

    // Second run: the file already has its permission and is not sent again.
    const size_t before = CommandCount();
    // Over 3 with an unchanged file: the file is not sent again, so its chmod is not repeated.
    Profile("Over", "3");
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Commands("SITE CHMOD 705", before).empty());
    EXPECT_EQ(Commands("SITE CHMOD 711", before).size(), 1u);  // folders are always set again
}

TEST_F(MirrorRun, ReadOnlyRemoteFileIsMadeWritableThenOverwritten) {
    local.write("page.html", "new\n");
    remote.write("page.html", "old\n");
    ASSERT_EQ(::chmod(remote.file("page.html").c_str(), 0444), 0);
    ASSERT_TRUE(Run());
    EXPECT_EQ(testing_support::ReadAll(remote.file("page.html")), "new\n");
    // A remote file mode 0444 gets one chmod to 644 before it is overwritten. The command is
    // compared in the lower case in which it is sent.
    EXPECT_EQ(Commands("SITE CHMOD"), (std::vector<std::string>{"site chmod 644 /page.html"}));
}

// IgnorePerm 1 suppresses both the chmod that makes the file writable and the one from the Perm
// list.
TEST_F(MirrorRun, IgnoredPermissionsSendNoChmod) {
    local.write("page.html", "new\n");
    local.write("x.cgi", "x\n");
    remote.write("page.html", "old\n");
    ASSERT_EQ(::chmod(remote.file("page.html").c_str(), 0444), 0);
    Profile("IgnorePerm", "1");
    Profile("Perm0", local.file("x.cgi") + ",755");
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Commands("SITE CHMOD").empty());
}

// A listing layout without a permission column: the all-zero permissions
// of such entries mean "unknown" and are never sent back as a chmod.
TEST_F(MirrorRun, ListingWithoutPermissionsNeverLeadsToChmod) {
    local.write("page.html", "new\n");
    remote.write("page.html", "old\n");
    // ListLayout() is a shared global. It is put back before the ASSERT so that a failed run does
    // not leave the changed layout for later tests.
    const TListLayout saved = ListLayout();
    // "-rw-r--r--   1 owner group  4 Jan 01 12:00 page.html" without column 0.
    ListLayout() = TListLayout{9, 8, -1, 5, 6, 7, 4};
    const bool ok = Run();
    ListLayout() = saved;
    ASSERT_TRUE(ok);
    EXPECT_EQ(testing_support::ReadAll(remote.file("page.html")), "new\n");
    EXPECT_TRUE(Commands("SITE CHMOD").empty());
}

// An uploadN key limits one run to that file and the folders leading to it. In that run the
// remote-only file is kept as well, so the tree holds just the three entries. Afterwards the key
// is removed from the profile.
TEST_F(MirrorRun, UploadKeysRestrictOneRunAndAreConsumed) {
    local.write("a.html", "a\n");
    local.write("sub/b.html", "b\n");
    local.write("sub/c.html", "c\n");
    local.write("other/d.html", "d\n");
    remote.write("remote-only.txt", "stays\n");
    Profile("upload1", local.file("sub/b.html"));
    ASSERT_TRUE(Run());
    EXPECT_EQ(TreeOf(remote.path()), (std::map<std::string, std::string>{
                                         {"remote-only.txt", "stays\n"}, {"sub/", ""}, {"sub/b.html", "b\n"}}));
    EXPECT_FALSE(Settings().Snapshot().HasKey("Home", "upload1"));
    ASSERT_TRUE(Run());  // the next run is whole again
    EXPECT_EQ(TreeOf(remote.path()), TreeOf(local.path()));
}

// LogSave 1 writes log.txt in the settings folder. It holds a header quoting the profile, with
// permission "75" shown as "075", then the FTP trace, then an "== Dir" block for each listing. The
// second run starts the file anew, so "[Profile]" appears only at the very start.
TEST_F(MirrorRun, RunLogHoldsTheProfileTheTraceAndEveryListing) {
    local.write("index.html", "x\n");
    local.write("cgi/a.cgi", "x\n");
    Common("LogSave", "1");
    Profile("Dir", "");
    Profile("Perm0", local.file("cgi") + "/,75");
    ASSERT_TRUE(Run());
    ASSERT_TRUE(Run());  // each run starts the file anew
    const std::string log = testing_support::ReadAll(data.file("log.txt"));
    const std::string header = "[Profile]Home\r\n// IniFile\r\nLocal:" + local.path() +
                               "\r\nHost:127.0.0.1\r\nUser:user\r\nHomeDir:\r\nPermission0:" + local.file("cgi") +
                               "/=075\r\nIgnorePerm=0\r\n// Log\r\n";
    EXPECT_EQ(log.substr(0, header.size()), header);
    EXPECT_EQ(log.find("[Profile]", 1), std::string::npos);
    EXPECT_NE(log.find(">> LIST\r\n"), std::string::npos);
    const size_t block = log.find("== Dir\r\n");
    ASSERT_NE(block, std::string::npos);
    const size_t end = log.find("== Dir\r\n", block + 1);
    ASSERT_NE(end, std::string::npos);
    EXPECT_NE(log.substr(block, end - block).find(" index.html\r\n"), std::string::npos);
}

// Aborted is set while the second action line is reported. The run checks it before the next
// entry, so exactly two files go up and Run answers false.
TEST_F(MirrorRun, AbortBetweenEntriesStopsTheRun) {
    for (int i = 0; i < 5; ++i) local.write("f" + std::to_string(i) + ".html", "x\n");
    TVtFtp ftp;
    TItemManager manager("Home", data.file("Skyferry.ini"), ftp, record);
    int sent = 0;
    manager.LogLines = [&](const std::string&) {
        if (++sent == 2) manager.Aborted = true;  // the window's Abort button
    };
    EXPECT_FALSE(manager.Run());
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(Commands("STOR").size(), 2u);
}

// A missing Local folder makes Ready false, and Run then answers false as well. There is one
// message naming the path, and the server receives no command at all.
TEST_F(MirrorRun, MissingLocalFolderIsReportedAndNothingRuns) {
    Profile("Local", local.file("nowhere"));
    TVtFtp ftp;
    TItemManager manager("Home", data.file("Skyferry.ini"), ftp, record);
    EXPECT_FALSE(manager.Ready());
    EXPECT_FALSE(manager.Run());
    ASSERT_EQ(questions.Texts().size(), 1u);
    EXPECT_EQ(questions.Texts()[0], local.file("nowhere") + "\r\n\r\n転送元のﾊﾟｽが存在しません");
    EXPECT_EQ(CommandCount(), 0u);
}

// The loop link is not followed, so nothing is uploaded under sub/loop. It is not treated as
// missing either: the server's sub/loop/keep.txt stays.
TEST_F(MirrorRun, SymbolicLinkBackToAnAncestorIsNotWalked) {
    local.write("index.html", "x\n");
    local.write("sub/a.html", "a\n");
    fs::create_directory_symlink("..", local.file("sub/loop"));
    remote.write("sub/loop/keep.txt", "server's\n");
    ASSERT_TRUE(Run());
    EXPECT_TRUE(common::FileExists(remote.file("sub/a.html")));
    EXPECT_TRUE(common::FileExists(remote.file("sub/loop/keep.txt")));
    EXPECT_FALSE(common::FileExists(remote.file("sub/loop/index.html")));
}

// Runs `body` where a folder with mode 000 cannot be read: as the calling
// user, or as "nobody" in a child process when that user is root (root
// reads everything). Answers what `body` answered.
bool RunWhereModeZeroIsUnreadable(const std::function<bool()>& body) {
    // When not root, runs `body` as is. As root it forks, and the child drops its group before its
    // user, because once it is no longer root it could not change group. Exit code 3 means
    // dropping failed, 1 means `body` answered true, 0 false. _exit keeps the child from running
    // exit handlers and gtest teardown in the copied process.
    if (::geteuid() != 0) return body();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(!dropped ? 3 : body() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 3) << "could not drop privileges";
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// Folders a child running as "nobody" can use.
class OpenFolders {
public:
    // A mkdtemp folder opened to mode 0777 so the unprivileged child can write in it. The
    // destructor opens everything again, including mode-0 folders, so that remove_all can delete
    // them.
    OpenFolders() {
        char pattern[] = "/tmp/engine-test-XXXXXX";
        path = ::mkdtemp(pattern);
        ::chmod(path.c_str(), 0777);
    }
    ~OpenFolders() {
        for (auto& e : fs::recursive_directory_iterator(path)) ::chmod(e.path().c_str(), 0777);
        fs::remove_all(path);
    }
    std::string Make(const std::string& rel) {
        const std::string full = path + "/" + rel;
        fs::create_directories(full);
        ::chmod(full.c_str(), 0777);
        return full;
    }
    std::string path;
};

// The site, record folder and settings copy live in OpenFolders so that the child can reach them.
// The private folder gets mode 0. The run starts and uploads index.html, then fails on the
// unreadable folder, and sends no DELE or RMD: the remote copies under private/ survive.
TEST_F(MirrorRun, UnreadableLocalFolderFailsTheRunAndDeletesNothingBelowIt) {
    OpenFolders open;
    const std::string site = open.Make("site");
    const std::string records = open.Make("records");
    std::ofstream(site + "/index.html") << "x\n";
    open.Make("site/private");
    std::ofstream(site + "/private/secret.html") << "s\n";
    remote.write("private/secret.html", "server copy\n");
    remote.write("private/more.html", "server copy\n");
    ASSERT_EQ(::chmod((site + "/private").c_str(), 0), 0);
    Profile("Local", site);
    const std::string ini = open.path + "/Skyferry.ini";
    fs::copy_file(data.file("Skyferry.ini"), ini);
    ::chmod(ini.c_str(), 0666);

    const bool ok = RunWhereModeZeroIsUnreadable([&] {
        TVtFtp ftp;
        TLogList childRecord(records);
        TItemManager manager("Home", ini, ftp, childRecord);
        return manager.Run();
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(common::FileExists(remote.file("index.html")));  // the run did get going
    EXPECT_TRUE(common::FileExists(remote.file("private/secret.html")));
    EXPECT_TRUE(common::FileExists(remote.file("private/more.html")));
    EXPECT_TRUE(Commands("DELE").empty());
    EXPECT_TRUE(Commands("RMD").empty());
}

// A name with characters that Shift_JIS cannot hold is refused with one question naming it. The
// other file is still sent, and Run answers false.
TEST_F(MirrorRun, LocalNameWithoutShiftJisFormIsRefusedAndTheRestSent) {
    local.write("ok.html", "x\n");
    local.write("caf\xc3\xa9-\xf0\x9f\x98\x80.html", "emoji\n");
    EXPECT_FALSE(Run());
    EXPECT_TRUE(common::FileExists(remote.file("ok.html")));
    ASSERT_EQ(questions.Texts().size(), 1u);
    EXPECT_NE(questions.Texts()[0].find("caf\xc3\xa9"), std::string::npos);
}

// Subclasses fill `faults` in their constructors. Faults() hands the list to the server in SetUp.
class MirrorRunFaults : public MirrorRun {
protected:
    std::vector<std::string> Faults() const override { return faults; }
    std::vector<std::string> faults;
};

class FailedMakeDir : public MirrorRunFaults {
protected:
    FailedMakeDir() { faults = {"reply=MKD:550"}; }
};

// MKD refused for every folder, including one below an existing remote folder. The run answers
// false, and the first question reports the failed creation.
TEST_F(FailedMakeDir, EndsTheFolderPassOnlyButTheRunAnswersFalse) {
    local.write("a/x.html", "x\n");
    local.write("b/y.html", "y\n");
    remote.write("a/x.html", "old\n");
    ASSERT_EQ(fs::create_directory(remote.file("c")), true);
    local.write("c/sub/z.html", "z\n");  // MKD below an existing folder fails too
    EXPECT_FALSE(Run());
    ASSERT_FALSE(questions.Texts().empty());
    EXPECT_NE(questions.Texts()[0].find("\r\nの作成に失敗しました"), std::string::npos);
}

class FailedDelete : public MirrorRunFaults {
protected:
    FailedDelete() { faults = {"reply=DELE:550"}; }
};

// The refused DELE ends the pass over /a before a/new.html is uploaded, yet /b is still handled.
// The one question names the file that could not be deleted.
TEST_F(FailedDelete, EndsTheFolderPassOnlyButTheRunAnswersFalse) {
    local.write("a/new.html", "new\n");
    local.write("b/new.html", "new\n");
    remote.write("a/gone.txt", "old\n");
    fs::create_directory(remote.file("b"));
    EXPECT_FALSE(Run());
    EXPECT_EQ(questions.Texts(), (std::vector<std::string>{"/a/gone.txt\r\nの削除に失敗しました"}));
    EXPECT_TRUE(common::FileExists(remote.file("a/gone.txt")));
    EXPECT_FALSE(common::FileExists(remote.file("a/new.html")));  // that folder's pass ended
    EXPECT_TRUE(common::FileExists(remote.file("b/new.html")));   // the run went on
}

class FailedRemoveTree : public MirrorRunFaults {
protected:
    FailedRemoveTree() { faults = {"reply=RMD:550"}; }
};

// A removal that fails deep down leaves the server's current directory
// below the folder; the run must carry on in the right place.
TEST_F(FailedRemoveTree, LeavesTheRunInTheRightDirectory) {
    local.write("a/x.html", "x\n");
    local.write("b/y.html", "y\n");
    remote.write("a/zzz/inner/deep.txt", "x\n");
    EXPECT_FALSE(Run());
    EXPECT_EQ(testing_support::ReadAll(remote.file("b/y.html")), "y\n");
    EXPECT_FALSE(common::FileExists(remote.file("a/zzz/b/y.html")));
    EXPECT_FALSE(common::FileExists(remote.file("a/b/y.html")));
}

class FailedStore : public MirrorRunFaults {
protected:
    FailedStore() { faults = {"reply=STOR:550"}; }
};

// Every file is tried; each refusal is listed with the server's reply and
// the run answers false.
TEST_F(FailedStore, TriesEveryFileListsEachRefusalAndFails) {
    local.write("a.html", "a\n");
    local.write("sub/b.html", "b\n");
    TVtFtp ftp;
    TItemManager manager("Home", data.file("Skyferry.ini"), ftp, record);
    manager.LogLines = [this](const std::string& line) { lines.push_back(line); };
    EXPECT_FALSE(manager.Run());
    EXPECT_EQ(Commands("STOR"), (std::vector<std::string>{"STOR /a.html", "STOR /sub/b.html"}));
    EXPECT_TRUE(HasLine("\"/a.html\" のｱｯﾌﾟﾛｰﾄﾞに失敗"));
    EXPECT_TRUE(HasLine("\"/sub/b.html\" のｱｯﾌﾟﾛｰﾄﾞに失敗"));
    EXPECT_EQ(manager.Failures(),
              (std::vector<std::string>{"/a.html: 550 Injected.", "/sub/b.html: 550 Injected."}));
    EXPECT_TRUE(HasLine("  /sub/b.html: 550 Injected."));  // the list at the end
    // Nothing counts as uploaded.
    for (int i = 0; i < record.Count(); ++i) EXPECT_EQ(record.Entry(i)->Time, kUnfinishedUpload);
}

// The progress dialog's Abort button while the first file is sent.
class AbortingDialog : public ITransferProgress {
public:
    void Begin(TTransferDirection, const TTransferLabels& labels) override { shown.push_back(labels.name); }
    void Update(const TProgressTexts&) override {}
    bool AbortRequested() const override { return true; }
    void End() override {}
    std::vector<std::string> shown;
};

// Only the first upload starts, so one dialog and one STOR. Its failure line is the first action
// line.
TEST_F(MirrorRun, AbortInTheProgressDialogEndsTheRun) {
    local.write("a.html", "a\n");
    local.write("b.html", "b\n");
    AbortingDialog dialog;
    EXPECT_FALSE(Run(&dialog));
    EXPECT_EQ(dialog.shown.size(), 1u);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("のｱｯﾌﾟﾛｰﾄﾞに失敗"), std::string::npos);
    EXPECT_EQ(Commands("STOR").size(), 1u);
}

// A fix saved a minute after its own upload, within the five minutes that
// rule 2 allows for clock differences: the remote copy looks newer, yet the
// record shows the local file changed since it was sent.
TEST_F(MirrorRun, NewerOnlyRuleSendsAFileChangedSinceItsRecordedUpload) {
    Profile("Over", "2");
    Common("Latitude", "5");
    local.write("index.html", "<p>first</p>\n");
    SetModTime(local.file("index.html"), Now() - 3600);
    ASSERT_TRUE(Run());
    // As if that upload had been two minutes ago.
    SetModTime(remote.file("index.html"), Now() - 120);
    record.SetEntry(local.file("index.html"), "/index.html", UnixToLocalDateTime(Now() - 120));
    record.Save();
    local.write("index.html", "<p>fixed</p>\n");
    SetModTime(local.file("index.html"), Now() - 60);

    size_t before = CommandCount();
    ASSERT_TRUE(Run());
    EXPECT_EQ(Commands("STOR", before), (std::vector<std::string>{"STOR /index.html"}));
    EXPECT_EQ(testing_support::ReadAll(remote.file("index.html")), "<p>fixed</p>\n");
    before = CommandCount();
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Commands("STOR", before).empty());
}

// Names in a listing are the server's word, not ours: a name that would
// leave the directory (or hides a control character) is never sent back.
class HostileListing : public MirrorRunFaults {
protected:
    // The fault makes the server answer LIST with this file, whatever the remote folder holds.
    HostileListing() {
        listing_.write("listing",
                       "drwxr-xr-x   2 owner    group        4096 Jan  5  2004 ../outside\r\n"
                       "-rw-r--r--   1 owner    group          10 Jan  5  2004 a/b.html\r\n"
                       "-rw-r--r--   1 owner    group          10 Jan  5  2004 bell\x07.html\r\n"
                       "-rw-r--r--   1 owner    group          10 Jan  5  2004 back\\slash.html\r\n"
                       "-rw-r--r--   1 owner    group          10 Jan  5  2004 stale.html\r\n");
        faults = {"listing=" + listing_.file("listing")};
    }
    testing_support::TempDir listing_;
};

// The four names with "..", "/", a control byte or a backslash are refused as failures, with the
// first two in listing order. None leads to a CWD containing "..", a DELE or an RMD; only
// stale.html, with no local twin, is deleted.
TEST_F(HostileListing, UnsafeNamesAreRefusedAndOnlyTheStaleFileIsDeleted) {
    remote.write("stale.html", "old\n");
    TVtFtp ftp;
    TItemManager manager("Home", data.file("Skyferry.ini"), ftp, record);
    EXPECT_FALSE(manager.Run());
    EXPECT_EQ(Commands("DELE"), (std::vector<std::string>{"DELE /stale.html"}));
    EXPECT_TRUE(Commands("RMD").empty());
    for (const auto& c : Commands("CWD")) EXPECT_EQ(c.find(".."), std::string::npos) << c;
    ASSERT_EQ(manager.Failures().size(), 4u);
    EXPECT_EQ(manager.Failures()[0].rfind("/../outside: ", 0), 0u) << manager.Failures()[0];
    EXPECT_EQ(manager.Failures()[1].rfind("/a/b.html: ", 0), 0u) << manager.Failures()[1];
}

// The server went away in the middle of an upload and kept what had
// arrived; that partial file is newer than the local one. The next run
// against the restarted server sends it again under the newer-only rule.
class ServerDiesDuringUpload : public MirrorRunFaults {
protected:
    // The die-stor fault makes the server stop partway through a STOR, leaving the bytes received
    // so far in the remote file.
    ServerDiesDuringUpload() { faults = {"die-stor=100000"}; }
};

TEST_F(ServerDiesDuringUpload, TheNextRunSendsThePartialFileAgain) {
    Profile("Over", "2");
    local.write("a.html", "a\n");
    local.write("big.bin", BinaryBytes(400000, 9));
    SetModTime(local.file("big.bin"), Now() - 86400);
    TVtFtp ftp;
    {
        TItemManager manager("Home", data.file("Skyferry.ini"), ftp, record);
        EXPECT_FALSE(manager.Run());
        ASSERT_FALSE(manager.Failures().empty());
        // The last failure starts with the server's address, as a lost connection is reported.
        EXPECT_EQ(manager.Failures().back().rfind("127.0.0.1:", 0), 0u) << manager.Failures().back();
        ftp.Disconnect();
    }
    ASSERT_TRUE(common::FileExists(remote.file("big.bin")));
    ASSERT_LT(testing_support::ReadAll(remote.file("big.bin")).size(), 400000u);

    // A new server without faults over the same folder, on its own port, written back into the
    // profile.
    server = std::make_unique<testing_support::FtpServer>(remote.path());
    Profile("Port", server->portText());
    ASSERT_TRUE(Run());
    EXPECT_EQ(TreeOf(remote.path()), TreeOf(local.path()));
}

// One file the server refuses (0x5C is the second byte of 表 in Shift_JIS;
// some servers refuse it) does not keep the others from going up.
class RefusedName : public MirrorRunFaults {
protected:
    RefusedName() { faults = {"refuse-stor=表"}; }
};

// The refused name shows up as the only failure, with the server's 553 reply. The other files,
// including the one in a subfolder, are sent, and the action lines hold a "失敗:" heading.
TEST_F(RefusedName, TheOtherFilesAreSentAndTheRefusalIsListed) {
    local.write("a.html", "a\n");
    local.write("表.html", "refused\n");
    local.write("sub/b.html", "b\n");
    TVtFtp ftp;
    TItemManager manager("Home", data.file("Skyferry.ini"), ftp, record);
    manager.LogLines = [this](const std::string& line) { lines.push_back(line); };
    EXPECT_FALSE(manager.Run());
    EXPECT_TRUE(common::FileExists(remote.file("a.html")));
    EXPECT_TRUE(common::FileExists(remote.file("sub/b.html")));
    EXPECT_FALSE(common::FileExists(remote.file("表.html")));
    EXPECT_EQ(manager.Failures(), (std::vector<std::string>{"/表.html: 553 Could not create file."}));
    EXPECT_TRUE(HasLine("失敗:"));
}

// What a No left undone is listed, so that an unattended run can say so.
TEST_F(MirrorRun, FilesKeptByANoAreListed) {
    Profile("Over", "1");
    Profile("Delete", "1");
    local.write("same.html", "new\n");
    remote.write("same.html", "old\n");
    remote.write("stale.html", "old\n");
    questions.Answer(TAnswer::No);  // delete stale.html?
    questions.Answer(TAnswer::No);  // overwrite same.html?
    TVtFtp ftp;
    TItemManager manager("Home", data.file("Skyferry.ini"), ftp, record);
    EXPECT_TRUE(manager.Run());
    EXPECT_EQ(manager.Undeleted(), (std::vector<std::string>{"/stale.html"}));
    EXPECT_EQ(manager.Unsent(), (std::vector<std::string>{"/same.html"}));
    EXPECT_TRUE(manager.Failures().empty());
}

}  // namespace
}  // namespace uploader::testing

namespace uploader::testing {
namespace {

// A dry run of "Home": its actions, and the commands it sent.
struct TDryRun {
    // What a preview run returned, the actions it collected and its action lines.
    bool ok = false;
    std::vector<TRunAction> actions;
    std::vector<std::string> lines;
};

class DryRun : public MirrorTest {
protected:
    // The trailing true makes this manager preview the run. The actions are read after Disconnect,
    // from the manager that made them.
    TDryRun Preview() {
        TDryRun result;
        TVtFtp ftp;
        TItemManager manager("Home", data.file("Skyferry.ini"), ftp, record, nullptr, true);
        manager.LogLines = [&](const std::string& line) { result.lines.push_back(line); };
        result.ok = manager.Run();
        ftp.Disconnect();
        result.actions = manager.Actions();
        return result;
    }
    std::vector<TRunAction> RealRun() {
        TVtFtp ftp;
        TItemManager manager("Home", data.file("Skyferry.ini"), ftp, record);
        EXPECT_TRUE(manager.Run());
        ftp.Disconnect();
        return manager.Actions();
    }
};

// Over 3 with a record entry for same.txt, dated after its local time, keeps it from being listed.
// The preview must leave the remote tree, the record file and log.txt as they were, send no
// changing command and ask nothing. It lists each deletion it would ask about with a marker. The
// real run, with one Yes for each of the three deletions, must then give the same actions. A
// second preview on the mirrored tree lists nothing.
TEST_F(DryRun, ListsWhatTheRunDoesAndChangesNothing) {
    local.write("index.html", "new\n");
    local.write("cgi/count.cgi", "#!/bin/sh\n");
    local.write("a/b/c.txt", "deep\n");
    local.write("same.txt", "same\n");
    remote.write("same.txt", "same\n");
    remote.write("stale.html", "old\n");
    remote.write(".htaccess", "keep?\n");
    remote.write("olddir/x.txt", "x\n");
    Profile("Over", "3");
    Profile("Delete", "1");
    Profile("Perm0", local.file("cgi/count.cgi") + ",705");
    Common("LogSave", "1");
    // same.txt is in the record: rule 3 leaves it alone.
    ASSERT_TRUE(common::SetFileModTime(local.file("same.txt"), Now() - 86400));
    record.SelectHost(testing_support::FtpServer::kHost);
    record.SetEntry(local.file("same.txt"), "/same.txt", NowLocal());
    record.Save();
    const std::string recordBefore = testing_support::ReadAll(record.Folder() + "127.0.0.1.log");

    const auto before = TreeOf(remote.path());
    const size_t commandsBefore = CommandCount();
    const TDryRun dry = Preview();
    ASSERT_TRUE(dry.ok);
    EXPECT_EQ(TreeOf(remote.path()), before);
    for (const char* changing : {"STOR", "DELE", "MKD", "RMD", "SITE", "RNFR", "APPE"}) {
        EXPECT_TRUE(Commands(changing, commandsBefore).empty()) << changing;
    }
    EXPECT_EQ(testing_support::ReadAll(record.Folder() + "127.0.0.1.log"), recordBefore);
    EXPECT_FALSE(fs::exists(data.file("log.txt")));
    EXPECT_TRUE(questions.Asked().empty());  // questions are listed, not asked
    // The list says what decided and what the run will ask about.
    const auto has = [&](const std::string& line) {
        return std::find(dry.lines.begin(), dry.lines.end(), line) != dry.lines.end();
    };
    EXPECT_TRUE(has("\"/index.html\" をｱｯﾌﾟﾛｰﾄﾞ (新規)"));
    EXPECT_TRUE(has("ﾃﾞｨﾚｸﾄﾘ \"/a/b\" を作成"));
    EXPECT_TRUE(has("\"/a/b/c.txt\" をｱｯﾌﾟﾛｰﾄﾞ (新規)"));
    EXPECT_TRUE(has("\"/cgi/count.cgi\" のﾊﾟｰﾐｯｼｮﾝを 705 に設定"));
    EXPECT_TRUE(has("ﾌｧｲﾙ \"/stale.html\" を削除 [確認あり]"));
    EXPECT_TRUE(has("ﾃﾞｨﾚｸﾄﾘ \"/olddir\" を削除 [確認あり]"));
    EXPECT_TRUE(has("ﾌｧｲﾙ \"/.htaccess\" を削除 [確認あり]"));
    EXPECT_FALSE(has("\"/same.txt\" をｱｯﾌﾟﾛｰﾄﾞ (新規)"));

    // The real run, every deletion confirmed, does exactly that.
    for (int i = 0; i < 3; ++i) questions.Answer(platform::TAnswer::Yes);
    EXPECT_EQ(RealRun(), dry.actions);
    EXPECT_EQ(TreeOf(remote.path()), TreeOf(local.path()));
    EXPECT_EQ(RemoteMode("cgi/count.cgi"), 0705);

    // Up to date: nothing to list.
    const TDryRun again = Preview();
    EXPECT_TRUE(again.ok);
    EXPECT_TRUE(again.actions.empty());
}

// The preview leaves the upload1 key in place, so the real run afterwards is restricted in the
// same way. That run consumes the key and gives the same two actions: the folder and its one file.
TEST_F(DryRun, KeepsTheUploadRestrictionForTheRunItPreviews) {
    local.write("a.html", "a\n");
    local.write("sub/b.html", "b\n");
    Profile("upload1", local.file("sub/b.html"));
    const TDryRun dry = Preview();
    ASSERT_TRUE(dry.ok);
    EXPECT_TRUE(Settings().Snapshot().HasKey("Home", "upload1"));
    EXPECT_EQ(RealRun(), dry.actions);
    EXPECT_EQ(dry.actions.size(), 2u);  // the folder and the one file
}

}  // namespace
}  // namespace uploader::testing
