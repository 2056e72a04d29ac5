// pagoreen-cli run as a process, as scripts use it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_cli.h"
#include "support/temp_dir.h"

using testing_support::BuiltProgram;
using testing_support::Fixture;
using testing_support::ReadAll;
using testing_support::TempDir;

namespace {

using TRun = testing_support::TCliRun;

using testing_support::RunCli;

// The text is split on '\n' and the separators are dropped. A trailing newline adds no empty last
// line, and empty text gives no lines; "a\n\nb" gives three lines with an empty middle one.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The fixture is copied into a temporary folder, so the paths the dump prints lie under dir.path()
// and the expected lines can be built from it.
TEST(CliDump, PrintsEveryItemWithItsFieldsInUtf8) {
    TempDir dir;
    std::string path = dir.file("site.pgj");
    std::filesystem::copy_file(Fixture("project/every_kind.pgj"), path);
    TRun run = RunCli({"dump", path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    // One header line followed by one line per item, 13 lines in all.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "NextId=20");
    EXPECT_EQ(lines[1], "1\t6\t-1\tURL\turl=\tuses=0\tperm=000\texcluded=0");
    EXPECT_EQ(lines[2].rfind("2\t0\t-1\tマイサイト\turl=", 0), 0u);
    EXPECT_NE(lines[2].find("\toutput=" + dir.path() + "/out\t"), std::string::npos);
    EXPECT_NE(lines[2].find("\tpassword=********\t"), std::string::npos);
    // The fixture's plain password must not appear anywhere in the output, only its masked form.
    EXPECT_EQ(run.out.find("s3cret"), std::string::npos);
    EXPECT_EQ(lines[7], "7\t3\t3\tlogo.gif\turl=\tuses=0\tperm=644\texcluded=1\tsource=" + dir.path() +
                            "/assets/logo.gif\tcomment=ロゴ");
    EXPECT_NE(lines[6].find("\tframe=1\t"), std::string::npos);
    EXPECT_NE(lines[6].find("\tframeSet=31"), std::string::npos);
    // Missing source files: the safe answer, written to standard error.
    EXPECT_NE(run.err.find("→ Ignore"), std::string::npos);
}

TEST(CliDump, FailsWithTheLoadMessage) {
    // Load failures end with exit code 1 and usage errors with 2. Every case must put its message
    // part on standard error and leave standard output empty.
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string errorPart;
    } cases[] = {
        {{"dump", Fixture("project/version241.pgj")}, 1, "ﾌｧｲﾙの読み込みに失敗しました"},
        {{"dump", Fixture("project/damaged_length.pgj")}, 1, "ﾌｧｲﾙの読み込みに失敗しました"},
        {{"dump", "/nonexistent/x.pgj"}, 1, "/nonexistent/x.pgj"},
        {{"dump"}, 2, "usage"},
        {{"frobnicate"}, 2, "unknown command"},
    };
    for (const Case& c : cases) {
        TRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args[0];
        EXPECT_NE(run.err.find(c.errorPart), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
