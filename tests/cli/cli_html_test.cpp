// pagoreen-cli html: a page's HTML as its output file would hold it,
// found by id, address or name, shaped by the editor's settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// All CLI runs in this file go through this one wrapper.
TRun RunHtmlCli(const std::vector<std::string>& args) { return testing_support::RunCli(args); }

class CliHtml : public ::testing::Test {
protected:
    TempDir dir;
    std::string project;

    // Builds a site with one page in a subfolder and one at the top whose name has a space, then
    // imports both into a fresh project.
    void SetUp() override {
        const std::string site = dir.file("site");
        std::filesystem::create_directories(site + "/docs");
        std::filesystem::copy_file(Fixture("output/specials.htm"), site + "/docs/specials.htm");
        std::filesystem::copy_file(Fixture("output/duplicates.htm"), site + "/euc page.htm");
        project = dir.file("p.pgj");
        ASSERT_EQ(RunHtmlCli({"import", project, site + "/docs", site + "/euc page.htm"}).exitCode, 0);
    }
    // The id of the item named `name` in the dump.
    std::string IdOf(const std::string& name) {
        // The name is matched between tabs, and the search backs up to the start of its line. When
        // the item is on the first line, rfind gives npos and adding 1 wraps to 0. The first
        // tab-separated field is the id, and an empty string means the name was not found.
        const std::string dump = RunHtmlCli({"dump", project}).out;
        const size_t at = dump.find("\t" + name + "\t");
        if (at == std::string::npos) return {};
        const size_t lineStart = dump.rfind('\n', at) + 1;
        return dump.substr(lineStart, dump.find('\t', lineStart) - lineStart);
    }
};

TEST_F(CliHtml, FindsThePageByIdAddressOrName) {
    // The same page must print identically whether it is asked for by name, id, relative path or a
    // percent-encoded space.
    const TRun byName = RunHtmlCli({"html", project, "specials.htm"});
    ASSERT_EQ(byName.exitCode, 0) << byName.err;
    EXPECT_EQ(byName.out.rfind("<!DOCTYPE HTML PUBLIC", 0), 0u) << byName.out;
    EXPECT_NE(byName.out.find("</HTML>"), std::string::npos);
    const std::string id = IdOf("specials.htm");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(RunHtmlCli({"html", project, id}).out, byName.out);
    EXPECT_EQ(RunHtmlCli({"html", project, "docs/specials.htm"}).out, byName.out);
    EXPECT_EQ(RunHtmlCli({"html", project, "euc page.htm"}).out, RunHtmlCli({"html", project, "euc%20page.htm"}).out);

    const TRun missing = RunHtmlCli({"html", project, "nothing.htm"});
    // An unknown page fails with exit code 1 and names the page on standard error.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("nothing.htm"), std::string::npos);
}

TEST_F(CliHtml, WritesInThePagesCharsetWithTheSettingsLineEnds) {
    const TRun crlf = RunHtmlCli({"html", project, "euc page.htm"});
    ASSERT_EQ(crlf.exitCode, 0) << crlf.err;
    // EUC-JP bytes of "普通" (CP932 95 81 92 CA).
    EXPECT_NE(crlf.out.find("\xC9\xE1\xC4\xCC"), std::string::npos);
    EXPECT_NE(crlf.out.find("\r\n"), std::string::npos);

    // "RetCode" 2 in the editor's registry file: LF only.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr);
    const std::string folder = std::string(config) + "/Ostrivane/Pagoreen";
    std::filesystem::create_directories(folder);
    {
        std::ofstream ini(folder + "/registry.ini", std::ios::binary);
        ini << "[Software\\VORTANE\\PAGOREEN\\Common]\nRetCode=2\n";
    }
    const TRun lf = RunHtmlCli({"html", project, "euc page.htm"});
    std::filesystem::remove(folder + "/registry.ini");
    EXPECT_EQ(lf.out.find('\r'), std::string::npos);
    // The expected output is the CRLF output with each CR that precedes an LF removed; a lone CR
    // is kept.
    std::string expected;
    for (size_t i = 0; i < crlf.out.size(); ++i)
        if (!(crlf.out[i] == '\r' && i + 1 < crlf.out.size() && crlf.out[i + 1] == '\n')) expected += crlf.out[i];
    EXPECT_EQ(lf.out, expected);
}

// A big page is a file item unless asked for as a page; then html prints it.
TEST(CliHtmlLarge, ImportAsPagesTakesBigFilesAsPages) {
    TempDir dir;
    // The body is grown past 210 KiB by repeating one paragraph, and a final marker paragraph is
    // added so the whole page can be checked.
    std::string page = "<HTML><BODY>";
    while (page.size() < 210 * 1024) page += "<P>A line of a long manual page.</P>\n";
    page += "<P>last</P></BODY></HTML>";
    const std::string file = dir.write("big/manual.html", page);

    const std::string asFile = dir.file("file.pgj");
    ASSERT_EQ(RunHtmlCli({"import", asFile, file}).exitCode, 0);
    // Imported without the flag, the big page is not a page, so html fails with a non-zero exit
    // code.
    EXPECT_NE(RunHtmlCli({"html", asFile, "manual.html"}).exitCode, 0);

    const std::string asPage = dir.file("page.pgj");
    const TRun imported = RunHtmlCli({"import", asPage, file, "--as-pages"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    const TRun html = RunHtmlCli({"html", asPage, "manual.html"});
    ASSERT_EQ(html.exitCode, 0) << html.err;
    EXPECT_NE(html.out.find("<P>last</P>"), std::string::npos);
}

}  // namespace
