// One file at a time through the engine, against a real FTP server: the
// overwrite rules that ask the server, the clock offset, transfer modes and
// unreadable local files.
#include "uploader/mirror_fixture.h"

#include <sys/stat.h>

#include "uploader/skyferry.h"

namespace uploader::testing {
namespace {

using platform::TAnswer;

// Keeps one connection, logged in during SetUp and closed in TearDown, that each test drives
// through its own TSkyferry; record entries go under host "engine".
class Engine : public MirrorTest {
protected:
    void SetUp() override {
        MirrorTest::SetUp();
        // The connection is given the real clock before Connect.
        ftp.Clock = &systemClock;
        // A failed login stops the test here in SetUp.
        ASSERT_TRUE(ftp.Connect(testing_support::FtpServer::kHost, testing_support::FtpServer::kUser, "", "", true,
                                server->portText(), "", testing_support::FtpServer::kPassword));
        record.SelectHost("engine");
    }
    void TearDown() override {
        ftp.Disconnect();
        MirrorTest::TearDown();
    }
    // Every upload goes to remote folder "/pub"; `uploaded` tells whether the file was actually
    // sent, apart from the returned success.
    bool Upload(TSkyferry& engine, const std::string& path, bool& uploaded) {
        return engine.UploadFile(path, "/pub", uploaded, true);
    }

    platform::TSystemClock systemClock;
    TVtFtp ftp;
};

TEST_F(Engine, NewerOnlyMeasuresTheServerClockAtTheFirstSendThenJudgesByIt) {
    // Our clock 9 hours behind the server's.
    platform::TManualClock behind;
    // 9 hours behind; the server's clock is the real one.
    behind.now = Now() - 9 * 3600;
    // Only the clock service is replaced; the connection keeps the system clock set in SetUp.
    const platform::TServices saved = platform::InstallServices({nullptr, nullptr, nullptr, &behind});
    const std::string a = local.write("a.html", "a\n");
    const std::string b = local.write("b.html", "b\n");
    remote.write("pub/a.html", "old a\n");
    remote.write("pub/b.html", "old b\n");
    // Thirty days old, far older than the remote copy just written.
    SetModTime(a, Now() - 30 * 86400);  // far older than the remote copy
    SetModTime(b, Now() - 30 * 86400);

    TSkyferry engine(ftp, record);
    engine.OverMode = kOverwriteNewer;
    engine.MeasureOffset = true;
    engine.SetToleranceMinutes(5);
    bool uploaded = false;
    EXPECT_TRUE(Upload(engine, a, uploaded));
    EXPECT_TRUE(uploaded);  // sent whatever its time
    EXPECT_FALSE(engine.MeasureOffset);
    // 9 hours is 9 / 24 = 0.375 of a day; the margin is 2 minutes expressed in days.
    EXPECT_NEAR(engine.TimeOffset, 0.375, 2.0 / kMinutesPerDay);

    EXPECT_TRUE(Upload(engine, b, uploaded));
    // With the offset known, b's 30-day-old time loses to the remote copy, so b is not sent and
    // the remote keeps its content.
    EXPECT_FALSE(uploaded);
    EXPECT_EQ(testing_support::ReadAll(remote.file("pub/b.html")), "old b\n");

    // Our now plus one hour is real now minus 8 hours; adding the 0.375-day offset gives real now
    // plus one hour, newer than the remote copy, so b goes.
    SetModTime(b, behind.now + 3600);  // edited after the remote copy
    EXPECT_TRUE(Upload(engine, b, uploaded));
    EXPECT_TRUE(uploaded);
    platform::InstallServices(saved);
}

TEST_F(Engine, AskRuleShowsBothFilesAndOnlyYesOverwrites) {
    const std::string a = local.write("a.html", "new\n");
    remote.write("pub/a.html", "old\n");
    TSkyferry engine(ftp, record);
    engine.OverMode = kOverwriteAsk;
    // Two answers queued in order: No for the first question, Yes for the second.
    questions.Answer(TAnswer::No).Answer(TAnswer::Yes);
    bool uploaded = true;
    EXPECT_TRUE(Upload(engine, a, uploaded));
    EXPECT_FALSE(uploaded);
    EXPECT_EQ(testing_support::ReadAll(remote.file("pub/a.html")), "old\n");
    ASSERT_EQ(questions.Asked().size(), 1u);
    const std::string& text = questions.Asked()[0].text;
    // Both sizes are 4 bytes, "old\n" on the server and "new\n" locally; the text starts with the
    // remote file, then "に", then the local one.
    EXPECT_EQ(text.rfind("/pub/a.html\r\n  ｻｲｽﾞ：4 byte\r\n  更新日時：", 0), 0u) << text;
    EXPECT_NE(text.find("\r\nに\r\n\r\n" + a + "\r\n  ｻｲｽﾞ：4 byte\r\n"), std::string::npos) << text;
    // The answer marked safe is No.
    EXPECT_EQ(questions.Asked()[0].safe, TAnswer::No);

    EXPECT_TRUE(Upload(engine, a, uploaded));
    EXPECT_TRUE(uploaded);
    EXPECT_EQ(testing_support::ReadAll(remote.file("pub/a.html")), "new\n");
    // A file missing on the server is sent without a question.
    const std::string b = local.write("b.html", "b\n");
    EXPECT_TRUE(Upload(engine, b, uploaded));
    EXPECT_TRUE(uploaded);
    // The count stays at 2, one question per upload of a; b raises none.
    EXPECT_EQ(questions.Asked().size(), 2u);
}

TEST_F(Engine, RecordRulesDifferOnAFileMissingOnTheServer) {
    const std::string a = local.write("a.html", "a\n");
    SetModTime(a, Now() - 3600);
    // Recorded as sent now, an hour after its last change.
    record.SetEntry(a, "/pub/a.html", NowLocal());  // sent after its last change
    fs::create_directories(remote.file("pub"));
    const struct {
        uint8_t mode;
        bool sent;
    } cases[] = {{kOverwriteRecord, true}, {kOverwriteRecord2, false}};
    for (const auto& c : cases) {
        // Each case starts with the server copy removed, since the first case's upload leaves one.
        fs::remove(remote.file("pub/a.html"));
        TSkyferry engine(ftp, record);
        engine.OverMode = c.mode;
        // Commands(..., before) then sees only this case's commands.
        const size_t before = CommandCount();
        bool uploaded = false;
        EXPECT_TRUE(Upload(engine, a, uploaded));
        EXPECT_EQ(uploaded, c.sent) << int(c.mode);
        EXPECT_EQ(common::FileExists(remote.file("pub/a.html")), c.sent) << int(c.mode);
        // Rule 4 never asks the server.
        EXPECT_EQ(Commands("LIST", before).empty(), c.mode == kOverwriteRecord2) << int(c.mode);
    }
}

TEST_F(Engine, AsciiExtensionsAndTheNoExtensionEntry) {
    TSkyferry engine(ftp, record);
    engine.OverMode = kOverwriteAll;
    // ".html" and "." are the text-mode entries; text uploads arrive with CRLF turned into LF, as
    // the checks below show.
    engine.LoadAsciiExts(".html,.");
    const std::string text = local.write("page.html", "line1\r\nline2\r\n");
    const std::string noext = local.write("NOTES", "one\r\ntwo\r\n");
    const std::string binary = local.write("data.bin", BinaryBytes(100, 7));
    bool done = false;
    for (const auto& path : {text, noext, binary}) {
        ASSERT_TRUE(Upload(engine, path, done));
        ASSERT_TRUE(done);
    }
    EXPECT_EQ(testing_support::ReadAll(remote.file("pub/page.html")), "line1\nline2\n");
    EXPECT_EQ(testing_support::ReadAll(remote.file("pub/NOTES")), "one\ntwo\n");
    EXPECT_EQ(testing_support::ReadAll(remote.file("pub/data.bin")), BinaryBytes(100, 7));

    // Downloads: the "." entry does not apply, so a file without extension
    // comes back byte for byte.
    remote.write("pub/RAW", "a\r\nb\r\n");
    const std::string target = local.file("RAW");
    // DownloadFile fetches /pub/RAW into target, setting done when it is received.
    EXPECT_TRUE(engine.DownloadFile("/pub", "RAW", done, true, target));
    EXPECT_TRUE(done);
    EXPECT_EQ(testing_support::ReadAll(target), "a\r\nb\r\n");
    // The upload of page.html left an entry in the record.
    EXPECT_GE(record.Find("/pub/page.html"), 0);
}

TEST_F(Engine, UnreadableLocalFileIsReportedAsAFailure) {
    TSkyferry engine(ftp, record);
    engine.OverMode = kOverwriteAll;
    const std::string fifo = local.file("pipe.html");
    // Opening a FIFO for reading with no writer would block; the engine must fail without waiting.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string missing = local.file("missing.html");
    bool uploaded = true;
    EXPECT_FALSE(Upload(engine, fifo, uploaded));  // returns at once, never blocks on the pipe
    EXPECT_FALSE(uploaded);
    EXPECT_FALSE(Upload(engine, missing, uploaded));
    // One message per unreadable file, with the path between CRLF lines, and no STOR is sent for
    // either.
    EXPECT_EQ(questions.Texts(), (std::vector<std::string>{"ﾌｧｲﾙ\r\n" + fifo + "\r\nは開けません",
                                                           "ﾌｧｲﾙ\r\n" + missing + "\r\nは開けません"}));
    EXPECT_TRUE(Commands("STOR").empty());
}

// Shows and finishes the dialog as the window would; counts reports.
class RecordingDialog : public ITransferProgress {
public:
    // Records caption, name and mode as one string per transfer.
    void Begin(TTransferDirection direction, const TTransferLabels& labels) override {
        began.push_back(labels.caption + " " + labels.name + " " + labels.mode);
        (void)direction;
    }
    // Keeps only the latest percentage.
    void Update(const TProgressTexts& texts) override { lastPercent = texts.percent; }
    // Never asks to stop, so every transfer runs to its end.
    bool AbortRequested() const override { return false; }
    void End() override { ++ended; }
    std::vector<std::string> began;
    int lastPercent = -1;
    int ended = 0;
};

TEST_F(Engine, ProgressDialogFollowsEveryTransfer) {
    RecordingDialog dialog;
    TSkyferry engine(ftp, record, &dialog);
    engine.OverMode = kOverwriteAll;
    // 3 << 20 is 3145728 bytes, enough for many progress reports.
    const std::string big = local.write("big.gif", BinaryBytes(3 << 20, 9));
    bool done = false;
    ASSERT_TRUE(Upload(engine, big, done));
    // One Begin, with the caption, name, target folder and mode in that order.
    EXPECT_EQ(dialog.began, (std::vector<std::string>{"ｱｯﾌﾟﾛｰﾄﾞ big.gif --> /pub ﾊﾞｲﾅﾘﾓｰﾄﾞ"}));
    EXPECT_EQ(dialog.ended, 1);
    EXPECT_EQ(dialog.lastPercent, 100);
    // Tests the std::function-like member for emptiness.
    EXPECT_FALSE(ftp.OnProgress);  // cleared after the transfer
}

}  // namespace
}  // namespace uploader::testing
