// The real uploader publishing a site from a script: "skyferry -a<name>"
// with SKYFERRY_BATCH=1 and no display at all never waits for an answer,
// tells by its exit status whether the site is up to date, and names every
// failure and everything left undone on standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "common/inifile.h"
#include "programs/program_runner.h"
#include "support/temp_dir.h"
#include "uploader/ftp_server.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

struct TBatchCase {
    const char* name;
    std::vector<std::string> faults;
    const char* argument;
    std::vector<std::pair<std::string, std::string>> extraKeys;  // section "Home" unless "Common:" prefix
    bool succeeds;
    bool published;
    std::string said;  // on standard output or error
    std::string folder = "";  // where the site goes on the server
    std::string option = "";  // a second argument
};

class SkyferryBatch : public ::testing::TestWithParam<TBatchCase> {};

TEST_P(SkyferryBatch, ExitStatusTellsWhetherTheSiteWentUp) {
    const TBatchCase& c = GetParam();
    TempDir root, site, served;
    std::map<std::string, std::string> env = HermeticEnvironment(root.path());
    // From cron or ssh: no display. A window system started anyway would
    // abort here.
    env.erase("DISPLAY");
    env["QT_QPA_PLATFORM"] = "xcb";
    // A dry run needs no window whether or not a batch run is asked for.
    if (c.option != "--dry-run") env["SKYFERRY_BATCH"] = "1";
    site.write("index.html", "<p>home</p>\n");
    site.write("img/logo.gif", "GIF89a");
    served.write("stale.html", "old\n");  // the safe answer keeps it
    FtpServer server(served.path(), c.faults);

    const std::string folder = env["XDG_CONFIG_HOME"] + "/Ostrivane/Skyferry/";
    fs::create_directories(folder);
    common::TIniFile ini(folder + "Skyferry.ini", 0600);
    const std::string section = "\x93\xfa\x96\x7bHome";  // 日本Home in CP932
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"Host", FtpServer::kHost}, {"User", FtpServer::kUser}, {"Pass", FtpServer::kPassword},
             {"Port", server.portText()}, {"Pasv", "1"}, {"Local", site.path() + "/"}, {"Over", "0"},
             {"Delete", "1"}}) {
        ASSERT_TRUE(ini.WriteString(section, key, value));
    }
    for (const auto& [key, value] : c.extraKeys) {
        const bool common = key.rfind("Common:", 0) == 0;
        ASSERT_TRUE(ini.WriteString(common ? "Common" : section, common ? key.substr(7) : key, value));
    }

    std::vector<std::string> command = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", BuiltProgram("skyferry"), c.argument};
    if (!c.option.empty()) command.push_back(c.option);
    const TCaptured run = RunAndCapture(command, env, 60);
    EXPECT_EQ(run.status == 0, c.succeeds) << "status " << run.status << "\n" << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    EXPECT_EQ(fs::exists(served.file(c.folder + "index.html")) && fs::exists(served.file(c.folder + "img/logo.gif")),
              c.published);
    EXPECT_TRUE(fs::exists(served.file("stale.html")));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SkyferryBatch,
    ::testing::Values(
        TBatchCase{"published", {}, "-a日本home", {{"Delete", "2"}}, true, true, "\"/index.html\" をｱｯﾌﾟﾛｰﾄﾞ"},
        TBatchCase{"missing remote folder created", {}, "-a日本Home", {{"Dir", "www/site"}, {"Delete", "2"}}, true, true,
                   "\"/www/site/index.html\" をｱｯﾌﾟﾛｰﾄﾞ", "www/site/"},
        TBatchCase{"stale file kept by the safe answer", {}, "-a日本Home", {}, false, true,
                   "削除しなかったﾌｧｲﾙ: /stale.html"},
        TBatchCase{"upload refused", {"reply=STOR:550"}, "-a日本Home", {{"Delete", "2"}}, false, false,
                   "失敗: /index.html: 550 Injected."},
        TBatchCase{"server down", {}, "-a日本Home", {{"Port", "1"}}, false, false, "失敗: 127.0.0.1:1: "},
        TBatchCase{"unknown profile", {}, "-aNobody", {}, false, false, "no profile"},
        TBatchCase{"no dial-up entries", {}, "-a日本Home", {{"Common:RasCon", "Provider"}}, false, false,
                   "ダイアルアップ接続に失敗しました"},
        TBatchCase{"local folder missing", {}, "-a日本Home", {{"Local", "/nonexistent/site/"}}, false, false,
                   "転送元のﾊﾟｽが存在しません"},
        // Never in the clear when the profile asks for encryption.
        TBatchCase{"server without TLS", {}, "-a日本Home", {{"Encryption", "1"}, {"Delete", "2"}}, false, false,
                   "AUTH TLS"},
        TBatchCase{"dry run lists and sends nothing", {}, "-a日本Home", {{"Delete", "0"}}, true, false,
                   "ﾌｧｲﾙ \"/stale.html\" を削除", "", "--dry-run"}),
    [](const ::testing::TestParamInfo<TBatchCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

}  // namespace
}  // namespace testing_support

namespace testing_support {
namespace {

// Which window the command line opens, on an X screen of its own.
TEST(SkyferryCommandLine, OpensTheWindowTheArgumentAsksFor) {
    const struct {
        const char* argument;  // null: none
        const char* window;    // null: the program ends without one
    } cases[] = {
        {nullptr, "Skyferry"},
        {"-mHome", "手動 - Skyferry"},
        {"-mEmpty", "Skyferry"},  // no host: the profile dialog
        {"-mNobody", "Skyferry"},
        {"-xHome", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument ? c.argument : "(none)");
        TempDir root;
        TXvfb xvfb;
        ASSERT_TRUE(xvfb.Started());
        std::map<std::string, std::string> env = HermeticEnvironment(root.path());
        env["DISPLAY"] = xvfb.Display();
        env["QT_QPA_PLATFORM"] = "xcb";
        const std::string folder = env["XDG_CONFIG_HOME"] + "/Ostrivane/Skyferry/";
        fs::create_directories(folder);
        // Port 1 refuses at once: the manual window reports it and stays.
        std::ofstream(folder + "Skyferry.ini") << "[Home]\r\nHost=127.0.0.1\r\nPort=1\r\n[Empty]\r\nHost=\r\n";
        std::vector<std::string> args = {BuiltProgram("skyferry")};
        if (c.argument) args.push_back(c.argument);
        TChildProcess skyferry(args, env);
        if (!c.window) {
            EXPECT_EQ(skyferry.WaitForExit(20), 0);
            continue;
        }
        EXPECT_TRUE(WaitForWindow(env, c.window, 20)) << "windows shown:" << WindowTitles(env).size();
        EXPECT_TRUE(skyferry.Running());
        skyferry.Terminate();
    }
}

}  // namespace
}  // namespace testing_support
