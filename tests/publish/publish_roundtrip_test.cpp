// Publishing from a script, end to end: "pagoreen-cli output" writes the
// sample site's upload image and profile, "skyferry -a<home>" (batch mode)
// mirrors it to a real FTP server on 127.0.0.1, and the server's folder
// then equals the output folder. After one page changes, the next publish
// sends that page only.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <map>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "common/fileutil.h"
#include "project/item_factory.h"
#include "project/items.h"
#include "publish_fixture.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"
#include "uploader/ftp_server.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FtpServer;
using testing_support::RunCli;

// Runs a program to its end (killed after `seconds`); answers its exit
// status, -1 when it did not exit by itself.
int RunProgram(const std::vector<std::string>& args, double seconds) {
    // execv needs non-const char pointers, so the arguments are copied into strings that live
    // until the call; argv ends with the null pointer execv requires.
    std::vector<std::string> copies(args);
    std::vector<char*> argv;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    // Child side: execv returns only on failure, and _exit(127) then ends the child without
    // running the parent's exit handlers or test teardown.
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    // WNOHANG polling every 50 ms lets the deadline be checked; for example, 120 seconds allows
    // about 2400 polls.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            // The killed child is reaped before returning, and -1 keeps a timeout apart from any
            // real exit code.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A child ended by a signal also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every file below `root` by its relative path, with its bytes; text files
// (the uploader's ASCII extensions) with LF line ends.
std::map<std::string, std::string> Contents(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // A folder gets a key with a trailing slash and empty bytes, so empty folders must match
        // on both sides too.
        const std::string relative = fs::relative(entry.path(), root).string();
        if (entry.is_directory()) {
            files[relative + "/"] = "";
            continue;
        }
        std::string bytes = testing_support::ReadAll(entry.path().string());
        const std::string ext = entry.path().extension().string();
        if (ext == ".html" || ext == ".htm" || ext == ".txt") {
            std::string lf;
            for (size_t i = 0; i < bytes.size(); ++i) {
                // Only a CR directly followed by LF is dropped: "a\r\nb" becomes "a\nb", while a
                // lone CR stays.
                if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
                lf += bytes[i];
            }
            bytes = lf;
        }
        files[relative] = bytes;
    }
    return files;
}

// Paths the server stored, in order: each "STOR <path>" line in its log, with the five-character
// prefix removed.
std::vector<std::string> Stored(const FtpServer& server) {
    std::vector<std::string> stored;
    for (const std::string& line : server.commands()) {
        if (line.rfind("STOR ", 0) == 0) stored.push_back(line.substr(5));
    }
    return stored;
}

void SetEnv(const char* name, const char* value) { ::setenv(name, value, 1); }

TEST(PublishRoundTrip, SampleSiteGoesUpAndOnlyAChangedPageGoesAgain) {
    const std::string sample = std::string(PAGOREEN_BINARY_DIR) + "/sample/sample.pgj";
    const std::string skyferry = testing_support::BuiltProgram("skyferry");
    // A missing build skips the test instead of failing it.
    if (!fs::exists(sample) || !fs::exists(skyferry)) GTEST_SKIP() << "the sample project or skyferry is not built";

    testing_support::TempDir work, served;
    FtpServer server(served.path());
    const std::string project = work.file("sample.pgj");
    const std::string output = work.file("out");
    // The test edits a copy, so the built sample project is never changed.
    fs::copy_file(sample, project);
    {
        project::TItemFactory factory;
        factory.LoadFromFile(project, false);
        project::TItemHome* home = nullptr;
        // The loop takes the first home item; its name must be "sample" for the later "-asample"
        // argument to refer to it.
        for (int i = 0; i < factory.Count() && !home; ++i) home = dynamic_cast<project::TItemHome*>(factory.Items(i));
        ASSERT_NE(home, nullptr);
        ASSERT_EQ(home->Name(), "sample");
        home->outputFolder = output;
        home->host = FtpServer::kHost;
        home->user = FtpServer::kUser;
        home->password = FtpServer::kPassword;
        home->port = server.portText();
        home->remoteFolder = "";
        home->overwriteMode = 3;  // judged by the transfer record
        // Saved to the file because the command-line run reads the project from disk.
        factory.SaveToFile(project);
    }
    // Set in this process so both the command-line run and the forked uploader inherit them; the
    // offscreen platform lets a Qt program run without a display.
    SetEnv("SKYFERRY_BATCH", "1");
    SetEnv("QT_QPA_PLATFORM", "offscreen");

    const testing_support::TCliRun first = RunCli({"output", project, "sample"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // Two files copied and four pages written; the six stores expected below are these six files.
    EXPECT_EQ(first.out, "removed=0 copied=2 written=4 errors=0\n");
    ASSERT_EQ(RunProgram({skyferry, "-asample"}, 120), 0);
    const auto local = Contents(output);
    EXPECT_EQ(Contents(served.path()), local);
    EXPECT_TRUE(local.count("index.html") && local.count("images/logo.png") && local.count("diary/2026.html"));
    // A copied file keeps its source's modification time, down to the nanosecond.
    EXPECT_EQ(publish_test::ModTimeNs(output + "/images/logo.png"),
              publish_test::ModTimeNs(std::string(PAGOREEN_SOURCE_DIR) + "/examples/site/images/logo.png"));
    // The server's log keeps growing, so this count marks where the second upload's stores begin.
    const size_t storedFirst = Stored(server).size();
    EXPECT_EQ(storedFirst, 6u);

    // The transfer record keeps whole seconds: let the edit fall after the upload's second.
    const std::time_t uploaded = std::time(nullptr);
    while (std::time(nullptr) == uploaded) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        project::TItemFactory factory;
        factory.LoadFromFile(project, false);
        for (int i = 0; i < factory.Count(); ++i) {
            auto* page = dynamic_cast<project::TItemPage*>(factory.Items(i));
            // Only links.html changes, and it is marked as needing output, as an edit would mark
            // it.
            if (!page || page->Name() != "links.html") continue;
            page->body = publish_test::BodyWithText("edited links");
            page->SetNeedsOutput(true);
        }
        factory.SaveToFile(project);
    }
    const testing_support::TCliRun second = RunCli({"output", project, "sample"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // Nothing is copied this time, and only the edited page is written.
    EXPECT_EQ(second.out, "removed=0 copied=0 written=1 errors=0\n");
    ASSERT_EQ(RunProgram({skyferry, "-asample"}, 120), 0);
    const std::vector<std::string> stored = Stored(server);
    // Only the stores after the first count are compared: the one edited page, logged with a
    // leading slash because the remote folder is empty.
    EXPECT_EQ(std::vector<std::string>(stored.begin() + static_cast<long>(storedFirst), stored.end()),
              std::vector<std::string>{"/links.html"});
    EXPECT_EQ(Contents(served.path()), Contents(output));
    // The served page holds the new text, so the change itself went up and not just a second copy
    // of the old page.
    EXPECT_NE(testing_support::ReadAll(served.file("links.html")).find("edited links"), std::string::npos);
}

}  // namespace
