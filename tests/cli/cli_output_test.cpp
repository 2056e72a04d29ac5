// pagoreen-cli output: a home's upload image and its uploader profile from
// a script, found by name or id; questions take their safe answers; errors
// give a non-zero exit with the text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/codepage.h"
#include "common/convert.h"
#include "common/inifile.h"
#include "project/item_factory.h"
#include "project/items.h"
#include "records/cbrd.h"
#include "records/cbrd_list.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;
using testing_support::RunCli;
using testing_support::TCliRun;

// Builds a page body as the editor stores it: a head record, one character record per code of the
// text, then a return record with break kind 0, saved as one stream. For "top" that is head, 't',
// 'o', 'p', return.
std::string PageBody(const std::string& text) {
    commands::TCbrdList list;
    list.Add(std::make_unique<commands::TCbrdHead>(&list));
    for (char16_t code : common::ToCodes(text)) {
        auto r = std::make_unique<commands::TCbrdChar>(&list);
        r->Code = code;
        list.Add(std::move(r));
    }
    auto end = std::make_unique<commands::TCbrdReturn>(&list);
    end->BreakKind = 0;
    list.Add(std::move(end));
    return list.SaveToStream();
}

// The per-program settings folder under XDG_CONFIG_HOME, ending in a slash: with
// XDG_CONFIG_HOME=/tmp/c and "Pagoreen" it gives /tmp/c/Ostrivane/Pagoreen/.
std::string ConfigFolder(const char* program) {
    return std::string(std::getenv("XDG_CONFIG_HOME")) + "/Ostrivane/" + program + "/";
}

// The editor's registry file for one test.
class TRegistryValues {
public:
    // The given lines are written straight after the section header, so the caller supplies their
    // CRLF endings.
    explicit TRegistryValues(const std::string& common) {
        fs::create_directories(ConfigFolder("Pagoreen"));
        std::ofstream(ConfigFolder("Pagoreen") + "registry.ini", std::ios::binary)
            << "[Software\\VORTANE\\PAGOREEN\\Common]\r\n" << common;
    }
    // Removing the file when the object goes out of scope keeps the setting from reaching later
    // tests.
    ~TRegistryValues() { fs::remove(ConfigFolder("Pagoreen") + "registry.ini"); }
};

// Each test gets a fresh project on disk: a home with a page index.html marked for output and a
// file data.txt whose source lies in the temporary folder.
class CliOutput : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    std::string project, out;
    // Kept so a test can name the home by its number instead of its name.
    int32_t homeId = 0;

    void SetUp() override {
        project = dir.file("site.pgj");
        out = dir.file("out");
        project::TItemFactory factory;
        project::TItemHome* home = factory.NewHome();
        // The name is stored in Shift JIS, while the tests pass the UTF-8 form on the command
        // line.
        home->SetName(common::Utf8ToSjis("私のHome"));
        home->outputFolder = out;
        home->host = "ftp.example.jp";
        homeId = home->Id();
        project::TItemPage* page = factory.NewPage(home);
        page->SetName("index.html");
        page->body = PageBody("top");
        // Marked so the first output run writes the page; the second run in the first test shows
        // the mark is cleared afterwards.
        page->SetNeedsOutput(true);
        project::TItemFile* file = factory.NewFile(home);
        file->SetName("data.txt");
        file->SetSourcePathRaw(dir.write("src/data.txt", "1 2 3\n"));
        fs::create_directories(out);
        // The command line reads the project only from this file, so every change must be saved
        // before a run.
        factory.SaveToFile(project);
    }
};

TEST_F(CliOutput, WritesTheImageAndTheProfileForANameOrAnId) {
    const TCliRun byName = RunCli({"output", project, "私のHome"});
    ASSERT_EQ(byName.exitCode, 0) << byName.err;
    // One file copied (data.txt) and one page written (index.html).
    EXPECT_EQ(byName.out, "removed=0 copied=1 written=1 errors=0\n");
    EXPECT_NE(ReadAll(out + "/index.html").find("top"), std::string::npos);
    EXPECT_EQ(ReadAll(out + "/data.txt"), "1 2 3\n");
    // The uploader profile has a section named by the home's Shift JIS name, holding the host and
    // the output folder with a trailing slash.
    common::TIniFile ini(ConfigFolder("Skyferry") + "Skyferry.ini");
    const std::string section = common::Utf8ToSjis("私のHome");
    EXPECT_EQ(ini.ReadString(section, "Host", ""), "ftp.example.jp");
    EXPECT_EQ(ini.ReadString(section, "Local", ""), out + "/");
    EXPECT_EQ(ini.ReadString("Common", "Latitude", ""), "5");

    // The written page is no longer marked: the next run has nothing to do.
    const TCliRun byId = RunCli({"output", project, std::to_string(homeId)});
    ASSERT_EQ(byId.exitCode, 0) << byId.err;
    EXPECT_EQ(byId.out, "removed=0 copied=0 written=0 errors=0\n");
}

TEST_F(CliOutput, StaleFilesAreKeptUnlessTheSettingRemovesThem) {
    // A file in the output folder that no item produces.
    const std::string stale = dir.write("out/old-cli-page.html", "old");
    const TCliRun asked = RunCli({"output", project, "私のHome"});
    EXPECT_EQ(asked.exitCode, 0) << asked.err;
    EXPECT_TRUE(fs::exists(stale));
    // Without the setting, the removal question takes its safe answer, so the file stays and only
    // the question's text reaches standard error.
    EXPECT_NE(asked.err.find("未使用ﾌｧｲﾙの削除"), std::string::npos) << asked.err;

    // With FTPremove=0 in the Common section, stale files are removed without asking.
    TRegistryValues removeWithoutAsking("FTPremove=0\r\n");
    const TCliRun removed = RunCli({"output", project, "私のHome"});
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_EQ(removed.out, "removed=1 copied=0 written=0 errors=0\n");
    EXPECT_FALSE(fs::exists(stale));
    // The removed file goes to the trash under XDG_DATA_HOME with its content intact.
    EXPECT_EQ(ReadAll(std::string(std::getenv("XDG_DATA_HOME")) + "/Trash/files/old-cli-page.html"), "old");
}

TEST_F(CliOutput, FailuresExitNonZeroWithTheirText) {
    // err is looked for as a substring of standard error; the empty string matches any output, so
    // the missing-project case checks only the exit code.
    struct TCase {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
        const char* err;
    };
    // Wrong argument counts exit with 2; other failures exit with 1.
    const TCase cases[] = {
        {"unknown home", {"output", project, "nobody"}, 1, "no home \"nobody\""},
        {"missing project", {"output", dir.file("none.pgj"), "x"}, 1, ""},
        {"too few arguments", {"output", project}, 2, "usage:"},
    };
    for (const TCase& c : cases) {
        const TCliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.what << ": " << run.err;
    }

    // A source file gone: the rest is written, the error is told.
    fs::remove(dir.file("src/data.txt"));
    const TCliRun missing = RunCli({"output", project, "私のHome"});
    // The run still fails as a whole, although the page is written.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("ｴﾗｰ【data.txt】：参照ﾌｧｲﾙが見つかりません"), std::string::npos) << missing.err;
    EXPECT_TRUE(fs::exists(out + "/index.html"));

    // A refused output folder writes neither image nor profile.
    fs::remove(ConfigFolder("Skyferry") + "Skyferry.ini");
    {
        // The project is edited through the factory and saved, since the command line reads only
        // the file.
        project::TItemFactory factory;
        factory.LoadFromFile(project, false);
        dynamic_cast<project::TItemHome*>(factory.ItemById(homeId))->outputFolder = "/usr";
        factory.SaveToFile(project);
    }
    const TCliRun refused = RunCli({"output", project, "私のHome"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("出力先にすることはできません"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(ConfigFolder("Skyferry") + "Skyferry.ini"));
}

}  // namespace

namespace {

// A project imported from a folder has a home without an output folder;
// --folder gives it one, kept for the next run.
TEST(CliOutputFolder, SetsTheHomesOutputFolder) {
    testing_support::TempDir dir;
    dir.write("site/index.html", "<HTML><BODY><P>hello</P></BODY></HTML>");
    const std::string project = dir.file("site.pgj");
    // The import makes a home named "site" with no output folder.
    ASSERT_EQ(RunCli({"import", project, dir.file("site/index.html")}).exitCode, 0);

    const TCliRun without = RunCli({"output", project, "site"});
    EXPECT_NE(without.exitCode, 0);

    const std::string out = dir.file("published");
    fs::create_directories(out);
    // --folder sets the folder and saves it in the project.
    const TCliRun with = RunCli({"output", project, "site", "--folder", out});
    ASSERT_EQ(with.exitCode, 0) << with.err;
    EXPECT_NE(ReadAll(out + "/index.html").find("hello"), std::string::npos);
    // The page is removed; the next run without --folder must still succeed, which shows the
    // folder was kept.
    fs::remove(out + "/index.html");
    const TCliRun again = RunCli({"output", project, "site"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    // --folder without a value is a usage error.
    EXPECT_EQ(RunCli({"output", project, "site", "--folder"}).exitCode, 2);
}

}  // namespace
