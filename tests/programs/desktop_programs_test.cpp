/*
 * Runs the built desktop programs as child processes on a private Xvfb screen, with a HOME and XDG
 * folders of their own, and checks them from outside. The checks use window titles, xdotool keys,
 * screenshots and the files the programs leave behind. The fixture builds the environment in its
 * constructor and SetUp only asserts that the X server came up, so each test starts from fresh
 * folders. The tests cover Japanese fonts, editor start-up and menus, the single-instance lock per
 * runtime folder, which project opens at start, and how the editor and uploader fill their data
 * folders from the program folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/fileutil.h"
#include "common/inifile.h"
#include "program_runner.h"
#include "support/temp_dir.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

constexpr double kWindowWait = 60;  // seconds; only an upper bound for a slow machine

// Puts each title on its own indented, quoted line, so a failed wait lists what was on screen.
std::string Joined(const std::vector<std::string>& items) {
    std::string s;
    for (const std::string& i : items) s += "\n  \"" + i + "\"";
    return s;
}

// Each test: its own HOME and XDG folders, its own X screen.
class DesktopProgramsTest : public ::testing::Test {
protected:
    // The environment is built from root's path and DISPLAY comes from xvfb; both members are
    // declared before env, so they already exist here.
    DesktopProgramsTest() : env(HermeticEnvironment(root.path())) {
        env["DISPLAY"] = xvfb.Display();
        // Makes Qt use its X11 backend, so the windows appear on the Xvfb screen.
        env["QT_QPA_PLATFORM"] = "xcb";
        env["LANG"] = "C.UTF-8";
    }

    void SetUp() override { ASSERT_TRUE(xvfb.Started()) << "Xvfb did not start"; }

    // Ends with a slash so callers can append bare file names.
    std::string EditorDataFolder() const { return env.at("XDG_DATA_HOME") + "/Ostrivane/Pagoreen/"; }
    std::string RegistryFile() const { return env.at("XDG_CONFIG_HOME") + "/Ostrivane/Pagoreen/registry.ini"; }

    // A copy of a built program (with the programs it starts) in a folder
    // of its own, for tests that need files beside the program.
    std::string CopyOfProgram(const std::string& name, const std::string& folder) {
        fs::create_directories(folder);
        std::string copy = folder + "/" + name;
        fs::copy_file(BuiltProgram(name), copy);
        // The uploader gets skyferry-windows copied beside it, as the folder must hold the
        // programs it starts.
        if (name == "skyferry") fs::copy_file(BuiltProgram("skyferry-windows"), folder + "/skyferry-windows");
        return copy;
    }

    void ExpectWindow(const std::string& title) {
        EXPECT_TRUE(WaitForWindow(env, title, kWindowWait)) << "windows:" << Joined(WindowTitles(env));
    }

    TempDir root;
    TXvfb xvfb;
    std::map<std::string, std::string> env;
};

TEST_F(DesktopProgramsTest, JapaneseFontsAreInstalled) {
    // Asks fontconfig for the family names of fonts that cover Japanese.
    TCaptured fonts = RunAndCapture({"fc-list", ":lang=ja", "family"}, env);
    EXPECT_NE(fonts.output.find("IPAPGothic"), std::string::npos) << fonts.output;
    EXPECT_NE(fonts.output.find("IPAGothic"), std::string::npos) << fonts.output;
}

TEST_F(DesktopProgramsTest, EditorStartsUntitledWithItsWindowsAndMenus) {
    TChildProcess editor({BuiltProgram("pagoreen")}, env);
    // The answered window id is used below to focus the strip before Alt+F.
    std::optional<std::string> strip = WaitForWindow(env, "(無題) - Pagoreen", kWindowWait);
    ASSERT_TRUE(strip) << "windows:" << Joined(WindowTitles(env));
    ExpectWindow("ﾌｧｲﾙﾘｽﾄ");
    ASSERT_TRUE(editor.Running());

    // Alt+F opens the file menu, a popup window of its own.
    ASSERT_EQ(RunAndCapture({"xdotool", "windowfocus", "--sync", *strip}, env).status, 0);
    ASSERT_EQ(RunAndCapture({"xdotool", "key", "alt+f"}, env).status, 0);
    // Two windows matching "Pagoreen": the main strip and the popup of the open menu.
    EXPECT_TRUE(WaitForWindowCount(env, "Pagoreen", 2, kWindowWait)) << "windows:" << Joined(WindowTitles(env));

    // A picture for people to look at: the menus must read in Japanese.
    const std::string png = std::string(PAGOREEN_BINARY_DIR) + "/screenshots/pagoreen-main.png";
    ASSERT_TRUE(ScreenshotPng(env, png));
    EXPECT_GT(common::FileSize(png), 5000) << "an empty screen packs smaller than this";
}

TEST_F(DesktopProgramsTest, SecondEditorEndsAtOnceAndLeavesTheFirstRunning) {
    TChildProcess first({BuiltProgram("pagoreen")}, env);
    ASSERT_TRUE(WaitForWindow(env, "(無題) - Pagoreen", kWindowWait));

    TChildProcess second({BuiltProgram("pagoreen")}, env);
    // The second copy finds the lock held and ends with status 0 within the wait.
    EXPECT_EQ(second.WaitForExit(kWindowWait), 0);
    EXPECT_TRUE(first.Running());

    // Another user's runtime folder is another lock.
    std::map<std::string, std::string> otherUser = env;
    // Only XDG_RUNTIME_DIR comes from a second environment under root/other, so the third copy
    // shares HOME, settings and screen but locks in another folder.
    otherUser["XDG_RUNTIME_DIR"] = HermeticEnvironment(root.path() + "/other").at("XDG_RUNTIME_DIR");
    TChildProcess third({BuiltProgram("pagoreen")}, otherUser);
    // False means the copy was still running after two seconds.
    EXPECT_FALSE(third.WaitForExit(2)) << "a copy with its own lock must run";
}

TEST_F(DesktopProgramsTest, EditorOpensTheProjectGivenOrTheNewest) {
    const std::string sites = root.path() + "/sites";
    const std::string given = sites + "/given.pgj";
    const std::string newest = sites + "/newest.pgj";
    fs::create_directories(sites);
    // Real project files: a file that does not load would stop the start-up
    // at its warning box.
    fs::copy_file(testing_support::Fixture("project/version240.pgj"), given);
    fs::copy_file(testing_support::Fixture("project/version240.pgj"), newest);
    fs::create_directories(fs::path(RegistryFile()).parent_path());
    // Seeds the recent-files list with newest as File0.
    common::TIniFile(RegistryFile()).WriteString("Software\\VORTANE\\PAGOREEN\\OpenedFiles", "File0", newest);

    {
        // The path runs through "sites/.." and the title expects the canonical path, so the editor
        // must resolve the given path.
        TChildProcess editor({BuiltProgram("pagoreen"), sites + "/../sites/given.pgj"}, env);
        ExpectWindow(fs::canonical(given).string() + " - Pagoreen");
    }
    {
        // A missing project falls back to the newest recent file; the previous run put given
        // first, so given opens rather than newest.
        TChildProcess editor({BuiltProgram("pagoreen"), sites + "/missing.pgj"}, env);
        ExpectWindow(fs::canonical(given).string() + " - Pagoreen");  // opened last time, so now the newest
    }
    // With AutoOpen at 0, the editor starts untitled even though recent files exist.
    common::TIniFile(RegistryFile()).WriteString("Software\\VORTANE\\PAGOREEN\\Common", "AutoOpen", "0");
    TChildProcess editor({BuiltProgram("pagoreen")}, env);
    ExpectWindow("(無題) - Pagoreen");
}

TEST_F(DesktopProgramsTest, EditorFillsItsDataFolderFromTheProgramFolder) {
    const std::string folder = root.path() + "/program";
    const std::string program = CopyOfProgram("pagoreen", folder);
    common::WriteFileAtomic(folder + "/key.ini", "1  =Ctrl+O");
    common::WriteFileAtomic(folder + "/encode.ini", "from the program");
    fs::create_directories(EditorDataFolder());
    common::WriteFileAtomic(EditorDataFolder() + "encode.ini", "the user's own");

    TChildProcess editor({program}, env);
    ExpectWindow("(無題) - Pagoreen");
    // key.ini, absent from the data folder, is copied in, while encode.ini, already there, keeps
    // the user's text.
    EXPECT_EQ(ReadAll(EditorDataFolder() + "key.ini"), "1  =Ctrl+O");
    EXPECT_EQ(ReadAll(EditorDataFolder() + "encode.ini"), "the user's own");
}

TEST_F(DesktopProgramsTest, UploaderShowsItsWindowAndTakesOldTransferRecords) {
    const std::string folder = root.path() + "/program";
    const std::string program = CopyOfProgram("skyferry", folder);
    common::WriteFileAtomic(folder + "/ftp.example.net.log", "old records");
    common::WriteFileAtomic(folder + "/kept.log", "program copy");
    common::WriteFileAtomic(folder + "/readme.txt", "not a record");
    const std::string data = env.at("XDG_CONFIG_HOME") + "/Ostrivane/Skyferry/";
    fs::create_directories(data);
    common::WriteFileAtomic(data + "KEPT.LOG", "user copy");

    TChildProcess uploader({program}, env);
    ExpectWindow("Skyferry");
    EXPECT_EQ(ReadAll(data + "ftp.example.net.log"), "old records");
    // KEPT.LOG stays as the user wrote it and no kept.log appears beside it, so names are matched
    // without regard to case.
    EXPECT_EQ(ReadAll(data + "KEPT.LOG"), "user copy");
    EXPECT_FALSE(fs::exists(data + "kept.log"));
    // Only .log files are taken over; readme.txt stays behind.
    EXPECT_FALSE(fs::exists(data + "readme.txt"));
}

}  // namespace
}  // namespace testing_support
