// Starting the uploader: the profile first, one argument, no waiting; a
// missing program is reported; the automatic update writes the image first
// when asked to and starts nothing when that fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "common/inifile.h"
#include "platform/shell.h"
#include "publish/uploader_start.h"
#include "publish_fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::TAnswer;
using publish_test::Sjis;

// Each test records shell calls instead of running anything. The uploader program is written as a
// small script so that it exists, and the settings file starts out absent.
class UploaderStart : public ::testing::Test {
protected:
    publish_test::TServicesScope services;
    publish_test::TSite site;
    platform::TRecordingShell shell;
    publish::TUploaderStart start;

    UploaderStart() {
        site.home->SetName(Sjis("日本Home"));
        start.program = site.dir.write("bin/skyferry", "#!/bin/sh\n");
        start.settingsPath = site.dir.file("cfg/Skyferry.ini");
        start.image.programFolder = site.dir.file("bin/");
        start.image.ftpRemove = 2;
    }
    // Questions go to the scripted answerer held by the services scope; each answer is queued
    // before the call that asks.
    platform::TScriptedQuestions& Questions() { return services.questions; }
};

TEST_F(UploaderStart, WritesTheProfileThenStartsWithOneArgument) {
    struct TCase {
        publish::TUploaderMode mode;
        const char* argument;
    };
    // The single argument is the mode flag, -m or -a, followed directly by the home's name, with
    // no space between them.
    for (const TCase& c : {TCase{publish::TUploaderMode::Manual, "-m日本Home"},
                           TCase{publish::TUploaderMode::Automatic, "-a日本Home"}}) {
        shell.calls.clear();
        EXPECT_TRUE(publish::StartUploader(start, c.mode, *site.home, shell, Questions()));
        // Exactly one call is recorded: StartProgram on the configured program.
        ASSERT_EQ(shell.calls.size(), 1u);
        EXPECT_EQ(shell.calls[0].what, "StartProgram");
        EXPECT_EQ(shell.calls[0].target, start.program);
        EXPECT_EQ(shell.calls[0].args, std::vector<std::string>{c.argument});
    }
    // The profile is on disk before the start; its Local key proves WriteProfile ran.
    EXPECT_EQ(common::TIniFile(start.settingsPath).ReadString(Sjis("日本Home"), "Local", ""),
              site.home->outputFolder + "/");
}

TEST_F(UploaderStart, AMissingUploaderOffersItsPage) {
    // With the program gone, both answers make StartUploader return false.
    fs::remove(start.program);
    for (TAnswer answer : {TAnswer::No, TAnswer::Yes}) {
        shell.calls.clear();
        Questions().Clear();
        Questions().Answer(answer);
        EXPECT_FALSE(publish::StartUploader(start, publish::TUploaderMode::Manual, *site.home, shell, Questions()));
        ASSERT_EQ(Questions().Asked().size(), 1u);
        // rfind at position 0 tests for a prefix: the message must begin with this line.
        EXPECT_EQ(Questions().Asked()[0].text.rfind("Skyferry.exe が見つかりません\r\n", 0), 0u);
        // The safe choice is No, so dismissing the question opens nothing.
        EXPECT_EQ(Questions().Asked()[0].safe, TAnswer::No);
        if (answer == TAnswer::Yes) {
            ASSERT_EQ(shell.calls.size(), 1u);
            EXPECT_EQ(shell.calls[0].what, "OpenUrl");
        } else {
            EXPECT_TRUE(shell.calls.empty());
        }
    }
}

TEST_F(UploaderStart, AutomaticUpdateWritesTheImageFirstWhenAsked) {
    site.Page("index.html", "top");
    // With AutoFtp off, the run still succeeds but no page is written to the output folder.
    EXPECT_TRUE(publish::RunAutoUpdate(start, site.factory, *site.home, shell, Questions()));
    EXPECT_FALSE(fs::exists(site.Out("index.html"))) << "AutoFtp is off";

    start.autoFtp = true;
    // With AutoFtp on, index.html is written first, then the uploader starts in automatic mode.
    EXPECT_TRUE(publish::RunAutoUpdate(start, site.factory, *site.home, shell, Questions()));
    EXPECT_TRUE(fs::exists(site.Out("index.html")));
    EXPECT_EQ(shell.calls.back().args, std::vector<std::string>{"-a日本Home"});

    // An item error answered No stops before the profile and the start.
    shell.calls.clear();
    // A file whose source is gone raises an item error during image writing. With No queued, the
    // run stops there. The settings file was removed beforehand so its absence shows the profile
    // was never written.
    project::TItemFile* gone = site.File("gone.gif", "x");
    fs::remove(gone->GetSourcePath());
    fs::remove(start.settingsPath);
    Questions().Answer(TAnswer::No);
    EXPECT_FALSE(publish::RunAutoUpdate(start, site.factory, *site.home, shell, Questions()));
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_FALSE(fs::exists(start.settingsPath));

    // So does a refused output folder.
    site.home->outputFolder = "";
    EXPECT_FALSE(publish::RunAutoUpdate(start, site.factory, *site.home, shell, Questions()));
    EXPECT_TRUE(shell.calls.empty());
}

}  // namespace
