/*
 * Each uploader window test is built in SetUp in a fixed order. It starts the shared offscreen
 * application and installs the doubles as the platform services, keeping the replaced set for
 * TearDown. It then starts the FTP server on the remote folder, with whatever faults a subclass
 * names, and writes the Home profile into the context's settings. Tests change settings with
 * Profile and Common, drive the window, pump events with WaitUntil, and check results through
 * Remote, Shown and the dial-up double's counters.
 */
#pragma once
// What the uploader's window tests share: one offscreen QApplication, a
// local site, a real FTP server serving another folder, the settings file
// with one profile "Home" pointing at both, scripted questions, silence,
// and a dial-up double whose entries, connection and dialling the test sets.
#include <gtest/gtest.h>

#include <QApplication>

#include "support/qt_application.h"
#include <QEventLoop>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/inifile.h"
#include "platform/dialup.h"
#include "platform/doubles/scripted_questions.h"
#include "platform/services.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "support/temp_dir.h"
#include "uploader/ftp_server.h"
#include "uploader/ui/uploader_context.h"

namespace uploader::ui::testing {

inline QApplication& Application() { return testing_support::TestApplication(); }

// Runs the event loop until `done` holds; false when it did not within a
// generous bound (a hung run fails the test instead of hanging it).
inline bool WaitUntil(const std::function<bool()>& done, int rounds = 6000) {
    // Each round runs a nested event loop that a 10 ms timer quits, so the default 6000 rounds
    // wait about a minute; done is checked before each round, so a condition that already holds
    // costs no waiting.
    for (int i = 0; i < rounds && !done(); ++i) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Checked once more so a condition that came true during the last round still counts.
    return done();
}

// Dial marks the entry connected only when dialSucceeds, and IsConnected is true only for that
// same entry; HangUp clears the connection whatever entry it names.
class TDialupDouble : public platform::IDialup {
public:
    std::vector<std::string> Entries() override { return entries; }
    bool IsConnected(const std::string& entry) override { return connected && entry == connectedEntry; }
    bool Dial(const std::string& entry, const std::string&, const std::string&) override {
        ++dials;
        if (dialSucceeds) {
            connected = true;
            connectedEntry = entry;
        }
        return dialSucceeds;
    }
    void HangUp(const std::string&) override {
        ++hangUps;
        connected = false;
    }

    std::vector<std::string> entries;
    bool connected = false;
    std::string connectedEntry;
    bool dialSucceeds = true;
    // Counts of Dial and HangUp calls, so tests can check how often the window dialled and hung
    // up.
    int dials = 0;
    int hangUps = 0;
};

class UploaderWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application();
        // Installed before the server and context are built; previous_ keeps the replaced set so
        // TearDown can put it back.
        previous_ = platform::InstallServices({.questions = &questions, .shell = &shell, .sound = &sound, .dialup = &dialup});
        // Faults() is virtual and called from SetUp rather than a constructor, so a derived
        // fixture's override takes effect here.
        server = std::make_unique<testing_support::FtpServer>(remote.path(), Faults());
        // The context is given the data folder with a trailing slash appended.
        context = std::make_unique<TUploaderContext>(data.path() + "/");
        context->profile = "Home";
        Profile("Host", testing_support::FtpServer::kHost);
        Profile("User", testing_support::FtpServer::kUser);
        Profile("Pass", testing_support::FtpServer::kPassword);
        // The port is read from the running server, so the profile points at whichever port it
        // bound.
        Profile("Port", server->portText());
        Profile("Pasv", "1");
        Profile("Local", local.path() + "/");
        Profile("Over", "0");
        Profile("Delete", "0");
        Profile("CheckDate", "0");
    }
    void TearDown() override { platform::InstallServices(previous_); }

    virtual std::vector<std::string> Faults() const { return {}; }

    void Profile(const std::string& key, const std::string& value) {
        // A failed ASSERT inside this void helper returns only from the helper; the calling test
        // goes on running.
        ASSERT_TRUE(context->Settings().WriteString("Home", key, value));
    }
    void Common(const std::string& key, const std::string& value) {
        ASSERT_TRUE(context->Settings().WriteString("Common", key, value));
    }
    // True when the server's folder holds rel, i.e. the file reached the FTP server.
    bool Remote(const std::string& rel) const { return std::filesystem::exists(remote.file(rel)); }
    // True only when some scripted question was asked with exactly this text.
    bool Shown(const std::string& text) const {
        for (const std::string& t : questions.Texts()) {
            if (t == text) return true;
        }
        return false;
    }

    testing_support::TempDir local;
    testing_support::TempDir remote;
    testing_support::TempDir data;
    platform::TScriptedQuestions questions;
    platform::TRecordingShell shell;
    platform::TSilentSound sound;
    TDialupDouble dialup;
    std::unique_ptr<testing_support::FtpServer> server;
    std::unique_ptr<TUploaderContext> context;

private:
    platform::TServices previous_;
};

}  // namespace uploader::ui::testing
