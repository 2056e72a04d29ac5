/*
 * Shared fixture for the mirror tests. SetUp installs scripted questions, starts a real FTP server
 * over the `remote` temp folder with the faults a subclass names, and writes the "Home" profile
 * into the settings file in `data`; TearDown puts the previous services back. The settings file
 * and the transfer record both live in `data`, so they carry over from one Run to the next within
 * a test. Run drives one TItemManager pass over a fresh TVtFtp and collects its action lines in
 * `lines`. Commands, HasLine, RemoteMode and TreeOf then check the server's command log, those
 * lines and the remote folder.
 */
#pragma once
// A local site, a real FTP server serving another folder, a settings file
// with one profile "Home" pointing at both, and scripted questions: what
// the automatic-run and engine tests share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/fileutil.h"
#include "common/inifile.h"
#include "platform/doubles/scripted_questions.h"
#include "platform/services.h"
#include "support/temp_dir.h"
#include "uploader/ftp_server.h"
#include "uploader/item_manager.h"
#include "uploader/loglist.h"
#include "uploader/vtftp.h"

namespace uploader::testing {

namespace fs = std::filesystem;

// A folder tree as relative path -> contents; folders end with "/" and map
// to "". Text files (by extension) have their line ends normalised to LF,
// as a server stores what came in ASCII mode.
inline std::map<std::string, std::string> TreeOf(const std::string& root) {
    // Keys are paths relative to `root`. Only CR directly followed by LF is removed, so a lone CR
    // stays. Files with other extensions are compared byte for byte.
    std::map<std::string, std::string> tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = fs::relative(it->path(), root).string();
        if (it->is_directory()) {
            tree[rel + "/"] = "";
            continue;
        }
        std::string bytes = testing_support::ReadAll(it->path().string());
        const std::string ext = it->path().extension().string();
        if (ext == ".html" || ext == ".htm" || ext == ".txt") {
            std::string lf;
            for (size_t i = 0; i < bytes.size(); ++i) {
                if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
                lf += bytes[i];
            }
            bytes = lf;
        }
        tree[rel] = bytes;
    }
    return tree;
}

// Fills the bytes with a linear congruential step, taking the bits from 16 upward of each state as
// one byte. The same seed always gives the same content.
inline std::string BinaryBytes(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(seed >> 16);
    }
    // The trailing CR/LF mix would be altered by an ASCII-mode transfer. TreeOf leaves these
    // extensions unnormalised, so such a transfer would show up as a tree mismatch.
    return bytes + "\r\n\n\r";  // line-end bytes that ASCII mode would change
}

inline void SetModTime(const std::string& path, int64_t seconds) {
    // The ASSERT ends only this helper on failure, not the calling test.
    ASSERT_TRUE(common::SetFileModTime(path, seconds)) << path;
}

// Seconds since the Unix epoch, the same scale SetModTime takes.
inline int64_t Now() { return static_cast<int64_t>(::time(nullptr)); }

class MirrorTest : public ::testing::Test {
protected:
    // Faults() is called here rather than in the constructor, so a subclass override is reached.
    // Subclass constructors set their fault list before SetUp runs.
    void SetUp() override {
        previous_ = platform::InstallServices({&questions});
        server = std::make_unique<testing_support::FtpServer>(remote.path(), Faults());
        Profile("Host", testing_support::FtpServer::kHost);
        Profile("User", testing_support::FtpServer::kUser);
        Profile("Pass", testing_support::FtpServer::kPassword);
        Profile("Port", server->portText());
        Profile("Pasv", "1");
        Profile("Local", local.path());
        Profile("Over", "0");
        Profile("Delete", "0");
        Profile("CheckDate", "0");
    }
    void TearDown() override { platform::InstallServices(previous_); }

    virtual std::vector<std::string> Faults() const { return {}; }

    void Profile(const std::string& key, const std::string& value) {
        ASSERT_TRUE(Settings().WriteString("Home", key, value));
    }
    void Common(const std::string& key, const std::string& value) {
        ASSERT_TRUE(Settings().WriteString("Common", key, value));
    }
    // Opens the file anew on each call, so every read sees what earlier writes and runs left in
    // it.
    common::TIniFile Settings() const { return common::TIniFile(data.file("Skyferry.ini"), 0600); }

    // One automatic run of "Home"; the action lines land in `lines`.
    bool Run(ITransferProgress* progress = nullptr) {
        lines.clear();
        TVtFtp ftp;
        TItemManager manager("Home", data.file("Skyferry.ini"), ftp, record, progress);
        if (!manager.Ready()) return false;
        manager.LogLines = [this](const std::string& line) { lines.push_back(line); };
        // The handler captures the manager by reference. It is cleared before the manager is
        // destroyed, because ftp, declared first, outlives it.
        ftp.OnDisplay = [&manager](TVtFtp&, const std::string& line) { manager.WriteTrace(line); };
        const bool ok = manager.Run();
        if (ok) manager.SaveMeasuredOffset();
        ftp.Disconnect();
        ftp.OnDisplay = nullptr;
        // Setting MIRROR_TEST_TRACE dumps the action lines, the questions and the server's
        // commands of a failed run to stderr.
        if (!ok && getenv("MIRROR_TEST_TRACE")) {
            for (const auto& l : lines) fprintf(stderr, "line: %s\n", l.c_str());
            for (const auto& t : questions.Texts()) fprintf(stderr, "asked: %s\n", t.c_str());
            for (const auto& c : server->commands()) fprintf(stderr, "command: %s\n", c.c_str());
        }
        return ok;
    }

    // Commands the server received that begin with `prefix` (without regard
    // to case), from the `from`th on.
    std::vector<std::string> Commands(const std::string& prefix, size_t from = 0) const {
        std::vector<std::string> found;
        const auto all = server->commands();
        for (size_t i = from; i < all.size(); ++i) {
            if (all[i].size() >= prefix.size() &&
                std::equal(prefix.begin(), prefix.end(), all[i].begin(),
                           [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
                found.push_back(all[i]);
            }
        }
        return found;
    }
    size_t CommandCount() const { return server->commands().size(); }

    bool HasLine(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Permission bits of a remote path, or -1 if it does not exist.
    int RemoteMode(const std::string& rel) const {
        struct stat st {};
        if (::stat(remote.file(rel).c_str(), &st) != 0) return -1;
        return static_cast<int>(st.st_mode & 0777);
    }

    testing_support::TempDir local;
    testing_support::TempDir remote;
    testing_support::TempDir data;
    platform::TScriptedQuestions questions;
    std::unique_ptr<testing_support::FtpServer> server;
    // Declared after `data`, so data.path() exists when the record is built. The record survives
    // across Run calls within one test.
    TLogList record{data.path()};
    std::vector<std::string> lines;

private:
    platform::TServices previous_;
};

}  // namespace uploader::testing
