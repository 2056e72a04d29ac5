// pagoreen-cli on old text-format projects written by an independent
// script: every page-layout step dumps its page's records whole and writes
// the page's HTML with its text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_cli.h"
#include "support/temp_dir.h"
#include "support/text_projects.h"

namespace {

using testing_support::RunCli;
using testing_support::TempDir;

// The record lines below the page line of the dump, without their tab.
std::vector<std::string> RecordLinesOfPage(const std::string& dump, const std::string& pageLineStart) {
    std::vector<std::string> lines;
    size_t at = dump.find("\n" + pageLineStart);
    if (at == std::string::npos) return lines;
    for (size_t start = dump.find('\n', at + 1) + 1; start < dump.size() && dump[start] == '\t';) {
        size_t end = dump.find('\n', start);
        if (end == std::string::npos) end = dump.size();
        lines.push_back(dump.substr(start + 1, end - start - 1));
        start = end + 1;
    }
    return lines;
}

TEST(CliOldProjects, EveryLayoutStepDumpsWholeAndWritesItsText) {
    TempDir dir;
    ASSERT_TRUE(testing_support::MakeTextProjects(dir.path()));
    for (int version : testing_support::TextProjectVersions()) {
        SCOPED_TRACE(version);
        const std::string path = dir.file("text_" + std::to_string(version) + ".pgj");
        const testing_support::TCliRun dump = RunCli({"dump", "--records", path});
        ASSERT_EQ(dump.exitCode, 0) << dump.err;
        EXPECT_EQ(dump.out.find("(damaged)"), std::string::npos);
        EXPECT_EQ(RecordLinesOfPage(dump.out, "4\t2\t2\told.html\t"),
                  testing_support::ExpectedTextProjectDump(dir.path(), version));

        const testing_support::TCliRun html = RunCli({"html", path, "old.html"});
        ASSERT_EQ(html.exitCode, 0) << html.err;
        EXPECT_EQ(html.err.find("壊れ"), std::string::npos) << html.err;
        EXPECT_NE(html.out.find("ab"), std::string::npos) << html.out;
        EXPECT_NE(html.out.find("<TITLE>"), std::string::npos);
    }
}

}  // namespace
