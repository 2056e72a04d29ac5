// pagoreen-cli on old text-format projects written by an independent
// script: every page-layout step dumps its page's records whole and writes
// the page's HTML with its text.
#include <gtest/gtest.h>

#include <algorithm>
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

// First-generation projects through the program: each version's pages
// dump as the independent script expects, and a damaged one converts with
// the safe answers and one warning on standard error.
TEST(CliOldProjects, FirstGenerationProjectsConvertAndDumpTheirPages) {
    TempDir dir;
    ASSERT_TRUE(testing_support::MakeOldProjects(dir.path()));
    for (int version = 100; version <= 103; ++version) {
        SCOPED_TRACE(version);
        const std::string base = dir.file("old_" + std::to_string(version));
        const testing_support::TCliRun dump = RunCli({"dump", "--records", base + ".pgj"});
        ASSERT_EQ(dump.exitCode, 0) << dump.err;
        EXPECT_EQ(dump.err, "");
        const std::vector<std::string> items = testing_support::Lines(base + ".items");
        for (const auto& [page, records] : testing_support::ExpectedPageRecords(base + ".records")) {
            // The page's line starts "id<TAB>2<TAB>parent<TAB>name<TAB>".
            auto item = std::find_if(items.begin(), items.end(), [&](const std::string& line) {
                return line.find("\t2\t") != std::string::npos && line.find("\t" + page + "\t") != std::string::npos;
            });
            ASSERT_NE(item, items.end()) << page;
            const std::string start = item->substr(0, item->find("\t" + page + "\t") + page.size() + 2);
            EXPECT_EQ(RecordLinesOfPage(dump.out, start), records) << page;
        }
    }

    const testing_support::TCliRun repaired = RunCli({"dump", "--records", dir.file("repairs/old_repairs.pgj")});
    ASSERT_EQ(repaired.exitCode, 0) << repaired.err;
    // Missing files are ignored without a window; the counts come once.
    EXPECT_NE(repaired.err.find("Ignore"), std::string::npos) << repaired.err;
    EXPECT_NE(repaired.err.find("範囲外の値 (既定値にしました): 16"), std::string::npos) << repaired.err;
    EXPECT_EQ(repaired.err.find("範囲外の値"), repaired.err.rfind("範囲外の値"));
    EXPECT_EQ(repaired.out.find("secret.gif"), std::string::npos);

    const testing_support::TCliRun damaged = RunCli({"dump", dir.file("damaged_cut.pgj")});
    EXPECT_NE(damaged.exitCode, 0);
    EXPECT_NE(damaged.err.find("ﾌｧｲﾙの読み込みに失敗しました"), std::string::npos) << damaged.err;
}

}  // namespace
