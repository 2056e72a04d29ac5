// Automatic runs against real FTP servers from Debian (vsftpd, proftpd):
// a cold mirror with Japanese names, an unchanged and a touched run,
// deletions, a refused upload, and a server killed in the middle of an
// upload followed by a run against the restarted server. The served folder
// is compared with the local one byte for byte, names as bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "common/fileutil.h"
#include "common/inifile.h"
#include "platform/doubles/scripted_questions.h"
#include "platform/services.h"
#include "support/temp_dir.h"
#include "uploader/item_manager.h"
#include "uploader/loglist.h"
#include "uploader/exact_tree.h"
#include "uploader/real_ftp_server.h"
#include "uploader/vtftp.h"

namespace uploader::testing {
namespace {

namespace fs = std::filesystem;
using testing_support::RealFtpServer;

// Seconds since the epoch from the system clock; tests set file times relative to it, such as
// Now() - 86400 for a day ago.
int64_t Now() { return static_cast<int64_t>(::time(nullptr)); }

// What one Run reports: whether the manager succeeded, how many upload and delete log lines it
// wrote, the upload lines themselves so a test can compare exact targets, and the manager's
// failure messages.
struct TRunResult {
    bool ok = false;
    int uploads = 0;
    int deletions = 0;
    std::vector<std::string> sent;  // the upload lines
    std::vector<std::string> failures;
};

// Parameterised by server kind, so every test runs once against vsftpd and once against proftpd,
// each time with a fresh local folder, a data folder holding Skyferry.ini and the transfer record,
// and a server of its own.
class RealServers : public ::testing::TestWithParam<RealFtpServer::Kind> {
protected:
    void SetUp() override {
        // The scripted questions replace the real services for the whole test; the services in
        // place before are kept so TearDown can put them back.
        previous_ = platform::InstallServices({&questions});
        server = std::make_unique<RealFtpServer>(GetParam(), Options(0));
        // Skipping rather than failing lets the suite run where the servers are not installed;
        // Problem() says why.
        if (!server->Started()) GTEST_SKIP() << "skipped: " << server->Problem();
        // Profile "Home" points at the local server, with the served site as its starting
        // directory and the temporary folder as its local side; Run reads these keys from the file
        // each time.
        Profile("Host", "127.0.0.1");
        Profile("User", server->user());
        Profile("Pass", server->password());
        Profile("Port", server->portText());
        Profile("Pasv", "1");
        Profile("Dir", server->RemoteSite());
        Profile("Local", local.path());
        Profile("Over", "2");
        Profile("CheckDate", "1");
        Profile("Delete", "0");
    }
    // gtest calls TearDown after a skip in SetUp as well, so the services are restored in every
    // case.
    void TearDown() override { platform::InstallServices(previous_); }

    // Every server refuses names containing 拒否; a rate of 0 means no limit, 65536 throttles to 64
    // KiB a second.
    static RealFtpServer::Options Options(int rate) { return {.denied = "拒否", .maxBytesPerSecond = rate}; }

    // ASSERT_TRUE here returns only from this helper: a failed write marks the test failed, but
    // the caller keeps going.
    void Profile(const std::string& key, const std::string& value) {
        ASSERT_TRUE(common::TIniFile(data.file("Skyferry.ini"), 0600).WriteString("Home", key, value));
    }

    // A new TVtFtp and TItemManager are built per call, so nothing carries over between runs
    // except the profile file, the record and the served folder.
    TRunResult Run() {
        TRunResult result;
        TVtFtp ftp;
        TItemManager manager("Home", data.file("Skyferry.ini"), ftp, record);
        // Upload and delete lines are recognised by their endings alone; any other log line is
        // ignored.
        manager.LogLines = [&](const std::string& line) {
            if (line.ends_with("をｱｯﾌﾟﾛｰﾄﾞ")) {
                ++result.uploads;
                result.sent.push_back(line);
            }
            if (line.ends_with("を削除")) ++result.deletions;
        };
        result.ok = manager.Run();
        // Only a successful run saves the measured clock offset for later runs.
        if (result.ok) manager.SaveMeasuredOffset();
        ftp.Disconnect();
        result.failures = manager.Failures();
        return result;
    }

    // The action line of an upload of `name` in the served folder.
    std::string Sent(const std::string& name) const {
        // Sent("index.html") gives "\"<RemoteSite>/index.html\" をｱｯﾌﾟﾛｰﾄﾞ", the exact upload line,
        // so it can be compared with TRunResult::sent.
        return "\"" + server->RemoteSite() + "/" + name + "\" をｱｯﾌﾟﾛｰﾄﾞ";
    }

    void ExpectMirrored() { EXPECT_EQ(ExactTree(server->site()), ExactTree(local.path())); }

    // A day back, so every file of the cold run is clearly older than anything the server stamps
    // during the test.
    void Age(const std::string& rel) { ASSERT_TRUE(common::SetFileModTime(local.file(rel), Now() - 86400)); }

    testing_support::TempDir local;
    testing_support::TempDir data;
    platform::TScriptedQuestions questions;
    std::unique_ptr<RealFtpServer> server;
    TLogList record{data.path()};

private:
    platform::TServices previous_;
};

TEST_P(RealServers, MirrorFollowsTheLocalSiteThroughEveryKindOfRun) {
    {
        SCOPED_TRACE("cold mirror with Japanese names");
        local.write("index.html", "<p>top</p>\n");
        local.write("日本語.html", "<p>\x93\xfa\x96\x7b\x8c\xea</p>\n");
        local.write("表/ソ能.txt", "trail bytes 0x5C in Shift_JIS\n");
        local.write("画像/写真.jpg", Bytes(70000, 1));
        local.write("sub/deeper/style.css", Bytes(3000, 2));
        for (const char* f : {"index.html", "日本語.html", "表/ソ能.txt", "画像/写真.jpg", "sub/deeper/style.css"}) Age(f);
        const TRunResult r = Run();
        EXPECT_TRUE(r.ok);
        // Five uploads, one per file; the folders they sit in are not counted.
        EXPECT_EQ(r.uploads, 5);
        ExpectMirrored();
    }
    {
        SCOPED_TRACE("unchanged");
        const TRunResult r = Run();
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.uploads, 0);
        EXPECT_EQ(r.deletions, 0);
    }
    {
        SCOPED_TRACE("touched right after the upload");
        local.write("index.html", "<p>fixed</p>\n");
        // Sixty seconds in the future makes the touched file newer than the copy just sent, so
        // exactly this one file is expected to go.
        ASSERT_TRUE(common::SetFileModTime(local.file("index.html"), Now() + 60));
        const TRunResult r = Run();
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.sent, (std::vector<std::string>{Sent("index.html")}));
        ExpectMirrored();
    }
    {
        SCOPED_TRACE("deleted locally");
        // One file and one whole folder go; the run is expected to log two deletions for them.
        fs::remove(local.file("日本語.html"));
        fs::remove_all(local.file("画像"));
        const TRunResult r = Run();
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.deletions, 2);
        ExpectMirrored();
    }
    {
        SCOPED_TRACE("a refused upload");
        // 拒否.html is refused by the server; new.html shows the run still sends other files, though
        // Run as a whole reports failure.
        local.write("拒否.html", "refused by the server\n");
        local.write("new.html", "sent all the same\n");
        const TRunResult r = Run();
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(fs::exists(server->site() + "/new.html"));
        EXPECT_FALSE(fs::exists(server->site() + "/拒否.html"));
        ASSERT_EQ(r.failures.size(), 1u);
        EXPECT_NE(r.failures[0].find("拒否.html: 5"), std::string::npos) << r.failures[0];
        // Removed afterwards so the refused file does not make the later runs fail too.
        fs::remove(local.file("拒否.html"));
    }
    {
        SCOPED_TRACE("server killed in the middle of an upload, then a run against the restarted server");
        // At 64 KiB a second the 1 MiB file takes about 16 seconds, leaving the killer thread time
        // to see a partial file; the restart brings a new port, so the profile is rewritten.
        ASSERT_TRUE(server->Restart(Options(64 * 1024))) << server->Problem();
        Profile("Port", server->portText());
        local.write("big.bin", Bytes(1 << 20, 3));
        Age("big.bin");
        std::atomic<bool> done{false};
        // Polls every 5 ms and kills the server as soon as big.bin has bytes on disk; `done` ends
        // the polling if Run returns first.
        std::thread killer([&] {
            const std::string partial = server->site() + "/big.bin";
            while (!done) {
                std::error_code ec;
                // On error file_size returns uintmax_t(-1), which is above 0, so `!ec` is needed
                // before a missing file can count as started.
                if (fs::file_size(partial, ec) > 0 && !ec) {
                    server->Kill();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        const TRunResult cut = Run();
        // Set only after Run returns and joined before the checks, so the thread never outlives
        // the run or touches the server during them.
        done = true;
        killer.join();
        EXPECT_FALSE(cut.ok);
        ASSERT_TRUE(fs::exists(server->site() + "/big.bin"));
        EXPECT_LT(fs::file_size(server->site() + "/big.bin"), 1u << 20);

        // Without the limit, the next run must find the cut copy and send big.bin again in full.
        ASSERT_TRUE(server->Restart(Options(0))) << server->Problem();
        Profile("Port", server->portText());
        const TRunResult again = Run();
        EXPECT_TRUE(again.ok);
        EXPECT_NE(std::find(again.sent.begin(), again.sent.end(), Sent("big.bin")), again.sent.end());
        ExpectMirrored();
    }
}

// Instance names become "vsftpd" and "proftpd" in the test names.
INSTANTIATE_TEST_SUITE_P(Servers, RealServers,
                         ::testing::Values(RealFtpServer::Kind::Vsftpd, RealFtpServer::Kind::Proftpd),
                         [](const ::testing::TestParamInfo<RealFtpServer::Kind>& info) {
                             return info.param == RealFtpServer::Kind::Vsftpd ? "vsftpd" : "proftpd";
                         });

}  // namespace
}  // namespace uploader::testing
