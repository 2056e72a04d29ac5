// The FTP client against a real server (pyftpdlib on 127.0.0.1), in passive
// and active mode: the commands it sends, what ends up on disk on both
// sides, and how it fails when the server or the network misbehaves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/convert.h"
#include "platform/clock.h"
#include "platform/doubles/scripted_questions.h"
#include "platform/services.h"
#include "support/temp_dir.h"
#include "uploader/ftp_server.h"
#include "uploader/listing_parser.h"
#include "uploader/vtftp.h"

namespace uploader {
namespace {

namespace fs = std::filesystem;
using testing_support::FtpServer;
using testing_support::ReadAll;
using testing_support::TempDir;

// Expected remote names are built with this UTF-8 to Shift JIS conversion, because the client is
// given and returns names in Shift JIS.
std::string Sjis(const std::string& utf8) { return common::Utf8ToSjis(utf8); }

// The generator is seeded, so every run produces the same bytes and a failure can be repeated.
// Each byte is the low 8 bits of one draw, so zero, CR, LF and high bytes all occur, and any
// line-end translation in a binary transfer would change the content.
std::string RandomBytes(size_t size, unsigned seed = 7) {
    std::mt19937 gen(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(gen() & 0xFF);
    return bytes;
}

// The scan is flat, not recursive. Sorting makes the result comparable with a vector literal
// whatever order the directory yields, and it shows whether any extra file was left beside the
// expected ones.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// One server, one client, scripted questions and the client's trace.
class FtpFixture {
public:
    // The scripted questions are installed before the server and client are used, and the services
    // that were active before are saved for the destructor to restore. IsJapan chooses the
    // Japanese prompts, which tests switch off to get the English ones. OnDisplay copies every
    // line the client shows into trace, which Sent later reads.
    explicit FtpFixture(bool passive, std::vector<std::string> faults = {}) : passive_(passive) {
        previous_ = platform::InstallServices({&questions});
        server = std::make_unique<FtpServer>(remote.path(), std::move(faults));
        ftp.IsJapan = true;
        ftp.OnDisplay = [this](TVtFtp&, const std::string& line) { trace.push_back(line); };
    }
    // After this body, members are destroyed in reverse declaration order: ftp goes before server,
    // and server goes before the remote TempDir whose folder it serves.
    ~FtpFixture() { platform::InstallServices(previous_); }

    // The two empty arguments are passed the same way as in the tests that call ftp.Connect
    // directly. The port goes as text because the client parses it itself; see
    // PortTextThatIsNoNumberMeans21.
    bool Connect(const std::string& startDir = "") {
        return ftp.Connect(FtpServer::kHost, FtpServer::kUser, "", "", passive_, server->portText(), startDir,
                           FtpServer::kPassword);
    }
    // Commands the client sent since the last call, data-connection set-up
    // written as "PASV" / "PORT" without the address.
    std::vector<std::string> Sent() {
        // Only displayed lines that start with ">> " are commands the client sent. The rest of the
        // trace is replies and status text.
        std::vector<std::string> sent;
        for (const auto& line : trace) {
            // rfind with position 0 is a prefix test: it returns 0 only when the line starts with
            // the prefix.
            if (line.rfind(">> ", 0) != 0) continue;
            std::string command = line.substr(3);
            // A PORT line carries a different address and port on each run, so only the verb is
            // kept, which lets expectations be fixed vectors.
            if (command.rfind("PORT ", 0) == 0) command = "PORT";
            sent.push_back(command);
        }
        // Clearing the trace makes each call return only what came after the previous call. Tests
        // call Sent once after Connect to throw away the login commands.
        trace.clear();
        return sent;
    }
    // The test server offers EPSV in FEAT.
    std::string DataCommand() const { return passive_ ? "EPSV" : "PORT"; }

    TempDir remote;  // the server's folder
    TempDir local;
    platform::TScriptedQuestions questions;
    // This is created in the constructor body, after the services are installed and remote's
    // folder exists.
    std::unique_ptr<FtpServer> server;
    TVtFtp ftp;
    // Every line the client displayed, with sent commands prefixed ">> ". The password shows
    // masked here; see the login test.
    std::vector<std::string> trace;

private:
    // This is passed to Connect as the data-connection mode, and DataCommand also uses it to
    // predict the set-up command.
    bool passive_;
    platform::TServices previous_;
};

// The parameter is the passive flag, so each TEST_P below runs once per mode.
class FtpBothModes : public ::testing::TestWithParam<bool> {};

// The test names end in Active or Passive, not 0 or 1.
std::string ModeName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Passive" : "Active"; }

INSTANTIATE_TEST_SUITE_P(Modes, FtpBothModes, ::testing::Bool(), ModeName);

// --- login --------------------------------------------------------------------

TEST_P(FtpBothModes, ConnectLogsInInAsciiModeAndHidesThePassword) {
    // Login order: USER, PASS, FEAT, then TYPE A, which is why BinaryFlag starts false. The trace
    // masks the password, while the server's own log shows what actually arrived.
    FtpFixture f(GetParam());
    ASSERT_TRUE(f.Connect());
    EXPECT_TRUE(f.ftp.Connected());
    EXPECT_FALSE(f.ftp.BinaryFlag());
    EXPECT_EQ(f.Sent(), (std::vector<std::string>{"USER user", "PASS ****", "FEAT", "TYPE A"}));
    // server->commands() is the server's record of received lines, separate from the client's
    // displayed trace.
    for (const auto& line : f.server->commands()) {
        if (line.rfind("PASS", 0) == 0) {
            EXPECT_EQ(line, "PASS pass");  // it did reach the server
        }
    }
    f.ftp.Disconnect();
    EXPECT_FALSE(f.ftp.Connected());
}

// The password is given explicitly, so there is no prompt, and rejection has to make Connect
// return false without leaving a half-open session.
TEST(FtpLogin, WrongPasswordFailsAndLeavesNoConnection) {
    FtpFixture f(true);
    EXPECT_FALSE(f.ftp.Connect(FtpServer::kHost, "user", "", "", true, f.server->portText(), "", "wrong"));
    EXPECT_FALSE(f.ftp.Connected());
}

// A host name is looked up beside the window's thread; an abort asked for
// while it is looked up ends Connect at once.
TEST(FtpLogin, HostNamesAreLookedUpAndTheLookupCanBeAborted) {
    // The first Connect shows that a name, not only a numeric address, reaches the server.
    FtpFixture f(true);
    ASSERT_TRUE(f.ftp.Connect("localhost", "user", "", "", true, f.server->portText(), "", "pass"));
    EXPECT_TRUE(f.ftp.Connected());
    f.ftp.Disconnect();

    // The pump handler runs while Connect waits, here during the lookup, and asks for the abort at
    // its first call. Timeout is also lowered to bound the wait.
    f.ftp.OnPump = [&] { f.ftp.RequestAbort(); };
    f.ftp.Timeout = 1;
    // ".invalid" never resolves; without the abort the lookup might take
    // the resolver's own time.
    EXPECT_FALSE(f.ftp.Connect("skyferry-test.invalid", "user", "", "", true, f.server->portText(), "", "pass"));
    EXPECT_FALSE(f.ftp.Connected());
}

// "ftp" does not parse as a port number, so the default port is used. The displayed trace shows
// the address it tried.
TEST(FtpLogin, PortTextThatIsNoNumberMeans21) {
    FtpFixture f(true);
    // Nothing listens on 21 here: the attempt fails instead of reaching the server.
    EXPECT_FALSE(f.ftp.Connect(FtpServer::kHost, "user", "", "", true, "ftp", "", "pass"));
    // Any displayed line naming ":21" counts, since the exact wording of the connect message is
    // not fixed here.
    bool triedPort21 = false;
    for (const auto& line : f.trace) triedPort21 |= line.find(":21") != std::string::npos;
    EXPECT_TRUE(triedPort21);
}

TEST(FtpLogin, MissingHostUserAndPasswordAreAsked) {
    FtpFixture f(true);
    // Replies are consumed in order. The empty first reply is not accepted as a host, so the host
    // prompt appears twice before the user and password prompts take the next two replies.
    f.questions.Reply("").Reply(FtpServer::kHost).Reply("user").Reply("pass");
    // Empty host, user and password arguments are what make Connect ask. The server port is still
    // given.
    ASSERT_TRUE(f.ftp.Connect("", "", "", "", true, f.server->portText(), "", ""));
    std::vector<std::string> prompts;
    for (const auto& asked : f.questions.Asked()) {
        EXPECT_EQ(asked.caption, "FTP");
        prompts.push_back(asked.text);
    }
    // An empty host is asked for again.
    EXPECT_EQ(prompts, (std::vector<std::string>{"ﾎｽﾄのｱﾄﾞﾚｽを入力してください", "ﾎｽﾄのｱﾄﾞﾚｽを入力してください",
                                                 "ﾕｰｻﾞｰ名を入力してください", "ﾊﾟｽﾜｰﾄﾞを入力してください"}));
}

TEST(FtpLogin, CancelledPromptEndsConnectWithoutConnecting) {
    // Each case leaves exactly one of host, user or password empty and answers its single prompt
    // with nullopt, which stands for a cancelled question.
    const struct {
        const char* what;
        std::string host, user;
        std::vector<std::optional<std::string>> replies;
    } cases[] = {
        {"host", "", "user", {std::nullopt}},
        {"user", FtpServer::kHost, "", {std::nullopt}},
        {"password", FtpServer::kHost, "user", {std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FtpFixture f(true);
        // English prompts, so the expected text can be built from the field name below.
        f.ftp.IsJapan = false;
        for (const auto& r : c.replies) f.questions.Reply(r);
        EXPECT_FALSE(f.ftp.Connect(c.host, c.user, "", "", true, f.server->portText(), "", ""));
        EXPECT_FALSE(f.ftp.Connected());
        // A cancelled prompt has to stop Connect before anything is sent, even for the password,
        // which is asked after the host and user are known.
        EXPECT_TRUE(f.server->commands().empty());
        ASSERT_EQ(f.questions.Asked().size(), 1u);
        // Maps the case to the expected prompt: "Input host name", "Input user name" or "Input
        // password".
        EXPECT_EQ(f.questions.Asked()[0].text, std::string("Input ") + (std::string(c.what) == "host" ? "host name"
                                                                        : std::string(c.what) == "user" ? "user name"
                                                                                                        : "password"));
    }
}

// Each block has its own fixture, so the server, its folder and the scripted answers start fresh.
TEST(FtpLogin, StartingDirectory) {
    {
        SCOPED_TRACE("an existing directory is entered without a question");
        FtpFixture f(true);
        // The start directory is relative, but CurrentDir reports the absolute path because the
        // login directory is the server's root.
        fs::create_directories(f.remote.file("www/site"));
        ASSERT_TRUE(f.Connect("www/site"));
        std::string dir;
        ASSERT_TRUE(f.ftp.CurrentDir(dir));
        EXPECT_EQ(dir, "/www/site");
        EXPECT_TRUE(f.questions.Asked().empty());
    }
    {
        SCOPED_TRACE("a missing relative directory answered Yes is made below the login directory");
        FtpFixture f(true);
        fs::create_directories(f.remote.file("www"));
        // The YesNo question about the missing path gets this scripted answer. Only "www" exists,
        // so "new" and "deeper" are both created.
        f.questions.Answer(platform::TAnswer::Yes);
        ASSERT_TRUE(f.Connect("www/new/deeper"));
        ASSERT_EQ(f.questions.Asked().size(), 1u);
        EXPECT_EQ(f.questions.Asked()[0].text, "最初のﾊﾟｽ \"www/new/deeper\" が見つかりません\r\n新規に作成しますか？");
        EXPECT_EQ(f.questions.Asked()[0].buttons, platform::TButtons::YesNo);
        EXPECT_TRUE(fs::is_directory(f.remote.file("www/new/deeper")));
        std::string dir;
        ASSERT_TRUE(f.ftp.CurrentDir(dir));
        EXPECT_EQ(dir, "/www/new/deeper");
    }
    {
        SCOPED_TRACE("answered No: false, nothing made");
        FtpFixture f(true);
        // An absolute missing path answered No makes Connect fail and creates nothing on the
        // server.
        f.questions.Answer(platform::TAnswer::No);
        EXPECT_FALSE(f.Connect("/absent"));
        EXPECT_FALSE(fs::exists(f.remote.file("absent")));
    }
}

// --- transfers ---------------------------------------------------------------------

TEST_P(FtpBothModes, BinaryUploadAndDownloadKeepEveryByte) {
    FtpFixture f(GetParam());
    // 700 KiB of random bytes, so a binary transfer that altered or dropped any byte would show in
    // the comparison.
    const std::string content = RandomBytes(700 * 1024);
    const std::string source = f.local.write("photo.jpg", content);
    fs::create_directories(f.remote.file("img"));
    ASSERT_TRUE(f.Connect());
    // Discards the login commands so the next Sent holds only the upload.
    f.Sent();

    // The remote path is the directory and the name joined with one slash. A trailing slash on the
    // directory, as in the second upload, still gives "/img/copy.jpg".
    ASSERT_TRUE(f.ftp.PutFile(source, "/img", true, "photo.jpg"));
    EXPECT_EQ(ReadAll(f.remote.file("img/photo.jpg")), content);
    EXPECT_EQ(f.Sent(), (std::vector<std::string>{"TYPE I", f.DataCommand(), "STOR /img/photo.jpg"}));

    // The mode is remembered: no second TYPE.
    ASSERT_TRUE(f.ftp.PutFile(source, "/img/", true, "copy.jpg"));
    EXPECT_EQ(f.Sent(), (std::vector<std::string>{f.DataCommand(), "STOR /img/copy.jpg"}));

    const std::string target = f.local.file("back.jpg");
    // GetFile first lists the directory to learn the file's size, which is why PWD, CWD and LIST
    // come before RETR.
    ASSERT_TRUE(f.ftp.GetFile("/img", "photo.jpg", true, target));
    EXPECT_EQ(ReadAll(target), content);
    // The listing for its size runs in ASCII; the download in binary again.
    EXPECT_EQ(f.Sent(), (std::vector<std::string>{"TYPE A", "PWD", "CWD /img", "PWD", f.DataCommand(), "LIST",
                                                  "TYPE I", f.DataCommand(), "RETR /img/photo.jpg"}));
    // Only the source and the download are in the local folder, so the download leaves no other
    // file behind.
    EXPECT_EQ(FilesIn(f.local.path()), (std::vector<std::string>{"back.jpg", "photo.jpg"}));
}

TEST(FtpTransfer, AsciiModeSendsCrLfAndWritesLfLocally) {
    FtpFixture f(true);
    // The source mixes a bare LF with a CR LF. Both have to come out as one line end, so "one\r\n"
    // is not sent as "one\r\r\n".
    const std::string source = f.local.write("page.htm", "<p>\none\r\ntwo\n");
    ASSERT_TRUE(f.Connect());
    ASSERT_TRUE(f.ftp.PutFile(source, "/", false, "page.htm"));
    // The server turns the wire's CR LF into its own line end.
    EXPECT_EQ(ReadAll(f.remote.file("page.htm")), "<p>\none\ntwo\n");
    // The server sends CR LF for each line end; the local file gets LF.
    f.remote.write("unix.txt", "a\nb\n");
    // ASCII download: the wire carries CR LF, and the local copy gets back the server file's plain
    // LF endings.
    ASSERT_TRUE(f.ftp.GetFile("/", "unix.txt", false, f.local.file("unix.txt")));
    EXPECT_EQ(ReadAll(f.local.file("unix.txt")), "a\nb\n");
}

TEST(FtpTransfer, JapaneseNamesTravelAsShiftJis) {
    FtpFixture f(true);
    const std::string source = f.local.write("diary.txt", "x");
    ASSERT_TRUE(f.Connect());
    // Names are passed in Shift JIS, and the server's folder holds them under their UTF-8 names,
    // as the read below shows.
    ASSERT_TRUE(f.ftp.MakeDir("/", Sjis("ソフト表")));
    ASSERT_TRUE(f.ftp.PutFile(source, Sjis("/ソフト表"), true, Sjis("日記.txt")));
    EXPECT_EQ(ReadAll(f.remote.file("ソフト表/日記.txt")), "x");
    ASSERT_TRUE(f.ftp.ChangeDir(Sjis("/ソフト表")));
    std::string dir;
    TVtFileList list;
    // The listing gives the current directory and the entry names back in Shift JIS, matching what
    // was passed in.
    ASSERT_TRUE(f.ftp.List(dir, list));
    EXPECT_EQ(dir, Sjis("/ソフト表"));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).Name, Sjis("日記.txt"));
}

TEST(FtpTransfer, DownloadRefusesNamesThatLeaveTheFolder) {
    FtpFixture f(true);
    ASSERT_TRUE(f.Connect());
    const std::string kept = f.local.write("keep.txt", "old");
    // The empty name, the dot names, a name that climbs out of the folder and a name with a slash
    // are each refused before any command is sent. The existing local file keeps its content.
    for (std::string name : {"", ".", "..", "../keep.txt", "a/b"}) {
        // Clears the trace so the check below sees only what this one call sent.
        f.Sent();
        EXPECT_FALSE(f.ftp.GetFile("/", name, true, kept)) << name;
        EXPECT_TRUE(f.Sent().empty()) << name;
    }
    EXPECT_EQ(ReadAll(kept), "old");
}

TEST(FtpTransfer, UploadOfAnUnreadableFileSendsNoStor) {
    FtpFixture f(true);
    ASSERT_TRUE(f.Connect());
    f.Sent();
    EXPECT_FALSE(f.ftp.PutFile(f.local.file("missing.bin"), "/", true, "missing.bin"));
    // A command is allowed unless it starts with STOR. Set-up commands before the local file is
    // found to be missing are tolerated.
    for (const auto& c : f.Sent()) EXPECT_EQ(c.rfind("STOR", 0), std::string::npos) << c;
    EXPECT_FALSE(fs::exists(f.remote.file("missing.bin")));
}

TEST(FtpTransfer, AfterReconnectTheNextTransferSaysItsModeAgain) {
    FtpFixture f(true);
    const std::string source = f.local.write("a.bin", "abc");
    ASSERT_TRUE(f.Connect());
    ASSERT_TRUE(f.ftp.PutFile(source, "/", true, "a.bin"));
    // BinaryFlag survives the reconnect, but the new session has not been told the type, so the
    // next upload still sends TYPE I.
    ASSERT_TRUE(f.ftp.Reconnect());
    EXPECT_TRUE(f.ftp.BinaryFlag());
    f.Sent();
    ASSERT_TRUE(f.ftp.PutFile(source, "/", true, "b.bin"));
    EXPECT_EQ(f.Sent(), (std::vector<std::string>{"TYPE I", "EPSV", "STOR /b.bin"}));
}

TEST(FtpProgress, RateIsSampledEveryFiveSecondsOfTheInjectedClock) {
    FtpFixture f(true);
    // tick is separate from now and is the clock the progress rate is measured on. It starts at a
    // nonzero value, so the rate depends on differences only.
    platform::TManualClock clock;
    clock.tick = 100000;
    f.ftp.Clock = &clock;
    const std::string content = RandomBytes(3 * 1024 * 1024);
    const std::string source = f.local.write("big.bin", content);
    ASSERT_TRUE(f.Connect());
    struct TReport {
        int64_t count, all, rate, remaining;
    };
    std::vector<TReport> reports;
    // Each report moves the clock by 2500. Report 0 is at the start, report 1 is 2500 later and
    // report 2 is 5000 later, which the test treats as the five-second sample point.
    f.ftp.OnProgress = [&](TVtFtp&, int64_t count, int64_t all, int64_t rate, int64_t remaining, bool&) {
        reports.push_back({count, all, rate, remaining});
        clock.tick += 2500;
    };
    ASSERT_TRUE(f.ftp.PutFile(source, "/", true, "big.bin"));
    // 3 MiB gives at least three progress reports, so index 2 exists.
    ASSERT_GE(reports.size(), 3u);
    const int64_t total = static_cast<int64_t>(content.size());
    // Less than 5 s after the start: no rate, no remaining time.
    EXPECT_EQ(reports[0].rate, 0);
    EXPECT_EQ(reports[0].remaining, 0);
    EXPECT_EQ(reports[1].rate, 0);
    // At 5 s: bytes so far over 5 s; the remaining time follows from it.
    const int64_t rate = std::llround(reports[2].count / 5.0);
    EXPECT_EQ(reports[2].rate, rate);
    EXPECT_EQ(reports[2].remaining, (total - reports[2].count) / rate);
    for (const auto& r : reports) EXPECT_EQ(r.all, total);
    EXPECT_EQ(reports.back().count, total);
}

TEST(FtpProgress, AbortFromTheProgressHandlerFailsTheUploadAndRemovesThePartialFile) {
    FtpFixture f(true);
    const std::string source = f.local.write("big.bin", RandomBytes(2 * 1024 * 1024));
    ASSERT_TRUE(f.Connect());
    // The abort is set on the very first report, so the upload stops early, and the partial remote
    // file must then be removed.
    f.ftp.OnProgress = [](TVtFtp&, int64_t, int64_t, int64_t, int64_t, bool& abort) { abort = true; };
    EXPECT_FALSE(f.ftp.PutFile(source, "/", true, "big.bin"));
    EXPECT_FALSE(fs::exists(f.remote.file("big.bin")));
    // The session goes on.
    f.ftp.OnProgress = nullptr;
    std::string dir;
    EXPECT_TRUE(f.ftp.CurrentDir(dir));
}

// --- listing -------------------------------------------------------------------------

TEST_P(FtpBothModes, ListReadsTheServersDirectory) {
    FtpFixture f(GetParam());
    f.remote.write("index.html", "hello");
    // A UTF-8 name on the server is checked below through its Shift JIS form.
    f.remote.write("日記.txt", "12345678");
    fs::create_directories(f.remote.file("img"));
    // Sizes beyond 32 bits (a sparse file takes no room).
    ASSERT_EQ(truncate(f.remote.write("huge.iso", "").c_str(), 5000000000LL), 0);
    std::vector<std::string> hooked;
    // The hook receives the raw lines of the listing, which must equal LastListing. There is one
    // line per entry here and no total or dot lines.
    f.ftp.OnListing = [&](TVtFtp&, const std::vector<std::string>& lines) { hooked = lines; };
    ASSERT_TRUE(f.Connect());
    f.Sent();
    std::string dir;
    TVtFileList list;
    ASSERT_TRUE(f.ftp.List(dir, list));
    EXPECT_EQ(dir, "/");
    EXPECT_EQ(f.Sent(), (std::vector<std::string>{"PWD", f.DataCommand(), "LIST"}));
    EXPECT_EQ(hooked, f.ftp.LastListing());
    EXPECT_EQ(hooked.size(), 4u);
    ASSERT_EQ(list.Count(), 4);
    // The second argument of IndexOf selects directories. "img" is found only when a directory is
    // asked for, and a plain file of that name would not match.
    int html = list.IndexOf("index.html", false);
    ASSERT_GE(html, 0);
    EXPECT_EQ(list.Items(html).Size, 5);
    // A Unix-style line with a permission string sets HasPerm.
    EXPECT_TRUE(list.Items(html).HasPerm);
    EXPECT_GE(list.IndexOf(Sjis("日記.txt"), false), 0);
    EXPECT_GE(list.IndexOf("img", true), 0);
    EXPECT_EQ(list.IndexOf("img", false), -1);
    int huge = list.IndexOf("huge.iso", false);
    ASSERT_GE(huge, 0);
    EXPECT_EQ(list.Items(huge).Size, 5000000000LL);
}

TEST(FtpListing, ListedTimeAndSizeOfOneFile) {
    FtpFixture f(true);
    fs::create_directories(f.remote.file("docs/sub"));
    const std::string path = f.remote.write("docs/a.txt", "12345");
    // The time is built in UTC with timegm and set as both access and modification time, so the
    // listing's date does not depend on the local zone.
    struct tm when {};
    when.tm_year = 2004 - 1900;
    when.tm_mon = 0;
    when.tm_mday = 5;
    when.tm_hour = 12;
    when.tm_isdst = -1;
    const time_t t = timegm(&when);
    struct timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    ASSERT_TRUE(f.Connect());
    double time = 0;
    int64_t size = 0;
    ASSERT_TRUE(f.ftp.GetFileInfo("/docs", "a.txt", time, size));
    EXPECT_EQ(size, 5);
    // An old file is listed with its year only: the day at 00:00.
    double expected = 0;
    ASSERT_TRUE(EncodeDateTime(2004, 1, 5, 0, 0, expected));
    EXPECT_EQ(time, expected);
    std::string dir;
    // GetFileInfo leaves the client in the directory it looked in.
    ASSERT_TRUE(f.ftp.CurrentDir(dir));
    EXPECT_EQ(dir, "/docs");
    // A directory of that name is no answer.
    EXPECT_FALSE(f.ftp.GetFileInfo("/docs", "sub", time, size));
    EXPECT_FALSE(f.ftp.GetFileInfo("/docs", "absent.txt", time, size));
}

TEST(FtpListing, AnyLayoutAndEncodingTheServerSends) {
    TempDir listings;
    // The Japanese Unix line is re-encoded to EUC-JP, so the client has to detect and convert an
    // encoding other than Shift JIS.
    const std::string euc = common::FromShiftJis(
        Sjis("-rw-r--r--   1 owner    group        2048 12月  3日  2004年 日本語.txt\r\n"), common::TEncoding::EucJp).bytes;
    // Seven lines: a total line, two dot entries, a DOS-style directory, the EUC-JP line, a line
    // whose month does not parse and a line too short to be an entry. The "listing=" fault makes
    // the server send this file as its LIST reply.
    const std::string file = listings.write(
        "listing.txt", "total 12\r\n"
                       "drwxr-xr-x   2 owner    group        4096 Mar 14  2004 .\r\n"
                       "drwxr-xr-x   2 owner    group        4096 Mar 14  2004 ..\r\n"
                       "12-31-99  11:59PM       <DIR>          old\r\n" +
                           euc +
                           "-rw-r--r--   1 owner    group        2048 Foo  5  2004 unreadable.txt\r\n"
                           "-rw-r--r--   1 owner  40 characters long\r\n");
    FtpFixture f(true, {"listing=" + file});
    ASSERT_TRUE(f.Connect());
    std::string dir;
    TVtFileList list;
    ASSERT_TRUE(f.ftp.List(dir, list));
    // Only the DOS directory and the Japanese file become entries. The total line, the dots, the
    // bad month and the short line are dropped, yet LastListing keeps all seven raw lines.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0).Name, "old");
    EXPECT_TRUE(list.Items(0).IsDir);
    // A DOS-style line has no permission string, so HasPerm is false.
    EXPECT_FALSE(list.Items(0).HasPerm);
    EXPECT_EQ(list.Items(1).Name, Sjis("日本語.txt"));
    EXPECT_EQ(f.ftp.LastListing().size(), 7u);
    // The unreadable line was shown to the user; the short one was not read.
    ASSERT_EQ(f.questions.Asked().size(), 1u);
    EXPECT_NE(f.questions.Asked()[0].text.find("unreadable.txt"), std::string::npos);
    EXPECT_EQ(f.questions.Asked()[0].icon, platform::TIcon::Warning);
}

TEST(FtpListing, EntriesWithATimeOfDayTakeTheYearFromTheInjectedClock) {
    TempDir listings;
    const std::string file = listings.write(
        "times.txt", "-rw-r--r--   1 owner    group          10 Dec  3 10:00 december.txt\r\n"
                     "-rw-r--r--   1 owner    group          10 Jun  1 08:30 june.txt\r\n");
    FtpFixture f(true, {"listing=" + file});
    platform::TManualClock clock;
    struct tm mid2005 {};
    mid2005.tm_year = 2005 - 1900;
    mid2005.tm_mon = 5;
    mid2005.tm_mday = 15;
    mid2005.tm_hour = 12;
    // now is the calendar time used for the year rule, separate from tick. A clock in mid-June
    // puts Dec 3 in the previous year and Jun 1 in the current one.
    clock.now = timegm(&mid2005);
    f.ftp.Clock = &clock;
    ASSERT_TRUE(f.Connect());
    std::string dir;
    TVtFileList list;
    ASSERT_TRUE(f.ftp.List(dir, list));
    ASSERT_EQ(list.Count(), 2);
    double december = 0, june = 0;
    ASSERT_TRUE(EncodeDateTime(2004, 12, 3, 10, 0, december));  // a later month: last year
    ASSERT_TRUE(EncodeDateTime(2005, 6, 1, 8, 30, june));
    EXPECT_EQ(list.Items(0).Time, december);
    EXPECT_EQ(list.Items(1).Time, june);
}

TEST(FtpListing, OnlyDotEntriesGiveAnEmptyListAndSuccess) {
    TempDir listings;
    const std::string file = listings.write(
        "dots.txt", "drwxr-xr-x   2 owner    group        4096 Mar 14  2004 .\r\n"
                    "drwxr-xr-x   2 owner    group        4096 Mar 14  2004 ..\r\n");
    FtpFixture f(true, {"listing=" + file});
    ASSERT_TRUE(f.Connect());
    std::string dir;
    TVtFileList list;
    // An empty directory is a success, not a failure.
    EXPECT_TRUE(f.ftp.List(dir, list));
    EXPECT_EQ(list.Count(), 0);
}

TEST(FtpListing, FailingStepIsNamedInLastError) {
    // Each fault breaks one step of List, and LastError has to name that step. A cut data
    // connection counts as a LIST failure.
    const struct {
        const char* fault;
        const char* error;
    } cases[] = {
        {"reply=PWD:550", "PWD失敗"},
        {"reply=LIST:550", "LIST失敗"},
        {"drop-retr=10", "LIST失敗"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        FtpFixture f(true, {c.fault});
        // Gives the listing content, so the data connection has data to carry.
        f.remote.write("some file with a long enough name.txt", "x");
        ASSERT_TRUE(f.Connect());
        std::string dir;
        TVtFileList list;
        EXPECT_FALSE(f.ftp.List(dir, list));
        EXPECT_EQ(f.ftp.LastError(), c.error);
    }
    {
        SCOPED_TRACE("TYPE A refused after a binary transfer");
        // Every TYPE is refused, including the TYPE A that Connect ends with.
        FtpFixture f(true, {"reply=TYPE:500"});
        // Connect's own TYPE A is refused too: log in by hand through Reconnect.
        EXPECT_FALSE(f.Connect());
        // Reconnect gets a session despite the refused TYPE. List then fails at its switch to
        // ASCII, and LastError names that step.
        ASSERT_TRUE(f.ftp.Reconnect());
        std::string dir;
        TVtFileList list;
        EXPECT_FALSE(f.ftp.List(dir, list));
        EXPECT_EQ(f.ftp.LastError(), "ASCII失敗");
    }
}

// --- directories and names -------------------------------------------------------------

TEST(FtpDirectories, EachOperationAndItsCommand) {
    FtpFixture f(true);
    fs::create_directories(f.remote.file("www"));
    f.remote.write("www/a.txt", "a");
    ASSERT_TRUE(f.Connect());
    f.Sent();

    ASSERT_TRUE(f.ftp.MakeDir("/www", "img"));
    EXPECT_TRUE(fs::is_directory(f.remote.file("www/img")));
    ASSERT_TRUE(f.ftp.Rename("/www", "a.txt", "b.txt"));
    EXPECT_TRUE(fs::exists(f.remote.file("www/b.txt")));
    // The mode is sent as "site chmod" with the text as given, and the server applies it. This is
    // checked through the permission bits.
    ASSERT_TRUE(f.ftp.Chmod("/www", "b.txt", "604"));
    struct stat st {};
    ASSERT_EQ(stat(f.remote.file("www/b.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    ASSERT_TRUE(f.ftp.DeleteFile("/www", "b.txt"));
    ASSERT_TRUE(f.ftp.RemoveDir("/www", "img"));
    ASSERT_TRUE(f.ftp.ChangeDir("www"));
    EXPECT_EQ(FilesIn(f.remote.file("www")), std::vector<std::string>{});
    EXPECT_EQ(f.Sent(), (std::vector<std::string>{"MKD /www/img", "RNFR /www/a.txt", "RNTO /www/b.txt",
                                                  "site chmod 604 /www/b.txt", "DELE /www/b.txt", "RMD /www/img",
                                                  "CWD www"}));
    // Failures answer false.
    EXPECT_FALSE(f.ftp.ChangeDir("/absent"));
    EXPECT_FALSE(f.ftp.DeleteFile("/www", "absent"));
    EXPECT_FALSE(f.ftp.Rename("/www", "absent", "x"));
    EXPECT_FALSE(f.ftp.RemoveDir("/", "absent"));
    EXPECT_TRUE(f.ftp.Connected());
}

TEST(FtpDirectories, ForceDirsCreatesWhatIsMissingBelowTheDeepestExisting) {
    FtpFixture f(true);
    fs::create_directories(f.remote.file("a"));
    ASSERT_TRUE(f.Connect());
    f.Sent();
    // Backslashes count as separators and the trailing slash is dropped, so the target is /a/b/c.
    ASSERT_TRUE(f.ftp.ForceDirs("/a\\b/c/"));
    EXPECT_TRUE(fs::is_directory(f.remote.file("a/b/c")));
    // The trace shows the walk: CWD to the full path, then one level up at a time until a CWD
    // succeeds (/a). Each missing level then gets MKD by absolute path followed by a relative CWD,
    // ending inside the deepest directory.
    EXPECT_EQ(f.Sent(), (std::vector<std::string>{"CWD /a/b/c", "CWD /a/b", "CWD /a", "MKD /a/b", "CWD b",
                                                  "MKD /a/b/c", "CWD c"}));
    std::string dir;
    ASSERT_TRUE(f.ftp.CurrentDir(dir));
    EXPECT_EQ(dir, "/a/b/c");
}

TEST(FtpDirectories, ForceDirsWithNothingExistingStartsAtTheRoot) {
    FtpFixture f(true);
    fs::create_directories(f.remote.file("home/user"));
    ASSERT_TRUE(f.Connect("/home/user"));
    f.Sent();
    // Entered relative to the login directory, "x" would land in /home/user/x.
    ASSERT_TRUE(f.ftp.ForceDirs("/x/y"));
    EXPECT_TRUE(fs::is_directory(f.remote.file("x/y")));
    EXPECT_FALSE(fs::exists(f.remote.file("home/user/x")));
    EXPECT_EQ(f.Sent(), (std::vector<std::string>{"CWD /x/y", "CWD /x", "CWD /", "MKD /x", "CWD x", "MKD /x/y",
                                                  "CWD y"}));
}

TEST(FtpDirectories, RemoveTreeRemovesEverythingBelowWithoutDoubleSlashes) {
    FtpFixture f(true);
    f.remote.write("site/index.html", "i");
    f.remote.write("site/img/a.gif", "g");
    f.remote.write("site/img/deep/b.gif", "g");
    f.remote.write("keep.txt", "k");
    // A link is removed as itself, never followed.
    ASSERT_EQ(symlink(f.remote.file("keep.txt").c_str(), f.remote.file("site/link").c_str()), 0);
    ASSERT_TRUE(f.Connect());
    f.Sent();
    ASSERT_TRUE(f.ftp.RemoveTree("/", "site"));
    EXPECT_FALSE(fs::exists(f.remote.file("site")));
    EXPECT_EQ(FilesIn(f.remote.path()), std::vector<std::string>{"keep.txt"});
    // The parent is "/", so plain joining would produce "//site". No command may contain a double
    // slash.
    for (const auto& c : f.Sent()) EXPECT_EQ(c.find("//"), std::string::npos) << c;
}

TEST(FtpDirectories, RemoveTreeStopsAtTheFirstFailure) {
    // Every DELE is refused, so the first file in the tree cannot be removed.
    FtpFixture f(true, {"reply=DELE:550"});
    f.remote.write("site/a.txt", "a");
    ASSERT_TRUE(f.Connect());
    EXPECT_FALSE(f.ftp.RemoveTree("/", "site"));
    EXPECT_TRUE(fs::exists(f.remote.file("site/a.txt")));
    // A tree that does not exist also gives false.
    EXPECT_FALSE(f.ftp.RemoveTree("/", "absent"));
}

TEST(FtpDirectories, ArgumentsWithLineBreaksOrNulAreRefusedUnsent) {
    FtpFixture f(true);
    f.remote.write("victim.txt", "v");
    ASSERT_TRUE(f.Connect());
    const std::string source = f.local.write("x.txt", "x");
    // A line break or a NUL in a name could end the command early and smuggle in a second one,
    // here a DELE.
    const std::string evil[] = {"a\r\nDELE /victim.txt", "a\nDELE /victim.txt", std::string("a\0b", 3)};
    for (const std::string& name : evil) {
        f.Sent();
        EXPECT_FALSE(f.ftp.MakeDir("/", name));
        EXPECT_FALSE(f.ftp.DeleteFile("/", name));
        EXPECT_FALSE(f.ftp.ChangeDir(name));
        EXPECT_FALSE(f.ftp.PutFile(source, "/", true, name));
        // PutFile may set the type and the data connection before it refuses the name, so only
        // those set-up commands are allowed to reach the wire.
        for (const auto& c : f.Sent()) {
            EXPECT_TRUE(c == "TYPE I" || c == "PASV") << c;
        }
    }
    EXPECT_TRUE(fs::exists(f.remote.file("victim.txt")));
    // The server's own log proves that no DELE arrived in any form.
    for (const auto& line : f.server->commands()) EXPECT_EQ(line.find("DELE"), std::string::npos) << line;
    EXPECT_TRUE(f.ftp.Connected());
}

// --- faults ------------------------------------------------------------------------------

TEST(FtpFaults, DroppedDownloadKeepsTheOldLocalFile) {
    // The server cuts the data connection partway through RETR.
    FtpFixture f(true, {"drop-retr=1000"});
    f.remote.write("page.bin", RandomBytes(200000));
    const std::string local = f.local.write("page.bin", "the old copy");
    ASSERT_TRUE(f.Connect());
    EXPECT_FALSE(f.ftp.GetFile("/", "page.bin", true, local));
    // The old local copy is untouched, and no other file is left in the folder.
    EXPECT_EQ(ReadAll(local), "the old copy");
    EXPECT_EQ(FilesIn(f.local.path()), std::vector<std::string>{"page.bin"});
}

TEST(FtpFaults, RefusedDownloadKeepsTheOldLocalFile) {
    // A refused RETR fails the download but keeps the old copy and the connection.
    FtpFixture f(true, {"reply=RETR:450"});
    f.remote.write("page.bin", "new");
    const std::string local = f.local.write("page.bin", "old");
    ASSERT_TRUE(f.Connect());
    EXPECT_FALSE(f.ftp.GetFile("/", "page.bin", true, local));
    EXPECT_EQ(ReadAll(local), "old");
    EXPECT_EQ(FilesIn(f.local.path()), std::vector<std::string>{"page.bin"});
    EXPECT_TRUE(f.ftp.Connected());
}

TEST(FtpFaults, UploadBrokenOnTheWayLeavesNoPartialFile) {
    FtpFixture f(true, {"drop-stor=1000"});
    const std::string source = f.local.write("big.bin", RandomBytes(2 * 1024 * 1024));
    ASSERT_TRUE(f.Connect());
    f.Sent();
    EXPECT_FALSE(f.ftp.PutFile(source, "/", true, "big.bin"));
    // The cut upload must not leave a truncated file on the server. The last command sent is the
    // DELE that removes it.
    EXPECT_FALSE(fs::exists(f.remote.file("big.bin")));
    auto sent = f.Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), "DELE /big.bin");
}

TEST(FtpFaults, RefusedUploadDeletesNothing) {
    FtpFixture f(true, {"reply=STOR:550"});
    f.remote.write("page.htm", "the old page");
    const std::string source = f.local.write("page.htm", "new");
    ASSERT_TRUE(f.Connect());
    EXPECT_FALSE(f.ftp.PutFile(source, "/", true, "page.htm"));
    EXPECT_EQ(ReadAll(f.remote.file("page.htm")), "the old page");
    // The STOR was refused, so no transfer began. No DELE is sent, and the server's existing file
    // keeps its content.
    for (const auto& line : f.server->commands()) EXPECT_EQ(line.find("DELE"), std::string::npos) << line;
}

TEST(FtpFaults, ServerClosingWith421EndsTheConnection) {
    FtpFixture f(true, {"reply=CWD:421"});
    ASSERT_TRUE(f.Connect());
    // A 421 reply makes the client treat the session as closed. Later commands fail until
    // Reconnect.
    EXPECT_FALSE(f.ftp.ChangeDir("/"));
    EXPECT_FALSE(f.ftp.Connected());
    std::string dir;
    EXPECT_FALSE(f.ftp.CurrentDir(dir));
    ASSERT_TRUE(f.ftp.Reconnect());
    EXPECT_TRUE(f.ftp.CurrentDir(dir));
}

TEST(FtpFaults, StalledDownloadEndsAtTheIdleTimeAndTheSessionGoesOn) {
    FtpFixture f(true, {"stall-retr"});
    f.remote.write("slow.bin", RandomBytes(1000));
    const std::string local = f.local.write("slow.bin", "old");
    ASSERT_TRUE(f.Connect());
    // The data connection is idle for 300, which ends the download. The control connection stays
    // usable and the old local file is kept.
    f.ftp.IdleTimeoutMs = 300;
    EXPECT_FALSE(f.ftp.GetFile("/", "slow.bin", true, local));
    EXPECT_EQ(ReadAll(local), "old");
    ASSERT_TRUE(f.ftp.Connected());
    std::string dir;
    EXPECT_TRUE(f.ftp.CurrentDir(dir));
    EXPECT_EQ(dir, "/");
}

TEST(FtpFaults, StalledUploadEndsAtTheIdleTime) {
    FtpFixture f(true, {"stall-stor"});
    const std::string source = f.local.write("big.bin", RandomBytes(16 * 1024 * 1024));
    ASSERT_TRUE(f.Connect());
    // The same idle limit ends a stalled upload with false.
    f.ftp.IdleTimeoutMs = 300;
    EXPECT_FALSE(f.ftp.PutFile(source, "/", true, "big.bin"));
}

TEST(FtpFaults, AbortRequestedFromThePumpStopsAStalledTransfer) {
    FtpFixture f(true, {"stall-retr"});
    f.remote.write("slow.bin", RandomBytes(1000));
    ASSERT_TRUE(f.Connect());
    // Counts pump calls, and the handler asks for the abort on the fifth.
    int pumps = 0;
    f.ftp.Timeout = 20;
    f.ftp.IdleTimeoutMs = 0;  // only the abort can end it
    f.ftp.OnPump = [&] {
        if (++pumps == 5) f.ftp.RequestAbort();
    };
    EXPECT_FALSE(f.ftp.GetFile("/", "slow.bin", true, f.local.file("slow.bin")));
    EXPECT_GE(pumps, 5);
    // The target did not exist before, and the aborted download leaves nothing at that path.
    EXPECT_FALSE(fs::exists(f.local.file("slow.bin")));
    f.ftp.OnPump = nullptr;
    std::string dir;
    EXPECT_TRUE(f.ftp.CurrentDir(dir));
}

TEST(FtpFaults, PumpRunsWhileAReplyIsAwaited) {
    // The server holds back its PWD reply, so the client has time to call the pump while it waits.
    FtpFixture f(true, {"delay-reply=PWD:400"});
    ASSERT_TRUE(f.Connect());
    int pumps = 0;
    f.ftp.Timeout = 20;
    f.ftp.OnPump = [&] { ++pumps; };
    std::string dir;
    ASSERT_TRUE(f.ftp.CurrentDir(dir));
    EXPECT_GT(pumps, 0);
}

TEST(FtpFaults, PassiveDataConnectionIgnoresTheAddressTheReplyNames) {
    // The PASV reply names 127.0.0.2, where nothing listens; the server's
    // data listener is on 127.0.0.1 beside its control connection. Only a
    // client that ignores the named address gets its listing.
    FtpFixture f(true, {"pasv-address=127.0.0.2"});
    // The file gives the listing one entry to count, which fails if the data connection never
    // opens.
    f.remote.write("file with a long enough name for a listing.txt", "x");
    ASSERT_TRUE(f.Connect());
    std::string dir;
    TVtFileList list;
    // On failure the whole displayed trace is printed, showing which address the client tried.
    ASSERT_TRUE(f.ftp.List(dir, list)) << ::testing::PrintToString(f.trace);
    EXPECT_EQ(list.Count(), 1);
}

}  // namespace
}  // namespace uploader
