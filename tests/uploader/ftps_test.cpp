// Encrypted FTP against vsftpd with TLS (explicit and implicit), started on
// 127.0.0.1 with a certificate signed by a CA the test makes: mirrors over
// TLS compared byte for byte, the certificate decisions (verified, wrong
// name, unknown, trusted, changed), a plain server that refuses AUTH TLS,
// and a dry run that lists exactly what the following real run does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <unistd.h>

#include "common/convert.h"
#include "common/fileutil.h"
#include "common/inifile.h"
#include "platform/doubles/scripted_questions.h"
#include "platform/services.h"
#include "support/temp_dir.h"
#include "uploader/batch_run.h"
#include "uploader/exact_tree.h"
#include "uploader/ftp_server.h"
#include "uploader/item_manager.h"
#include "uploader/loglist.h"
#include "uploader/profile.h"
#include "uploader/real_ftp_server.h"
#include "uploader/vtftp.h"

namespace uploader::testing {
namespace {

namespace fs = std::filesystem;
using testing_support::RealFtpServer;
using Tls = RealFtpServer::Tls;

// Seconds since the epoch, used to date local files a day back or an hour ahead.
int64_t Now() { return static_cast<int64_t>(::time(nullptr)); }

// The SHA-256 fingerprint of a PEM certificate as openssl's own tool prints
// it ("sha256 Fingerprint=AB:CD:..."), independent of our code.
std::string OpensslFingerprint(const std::string& pem) {
    const std::string command = "openssl x509 -noout -fingerprint -sha256 -in " + pem;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    if (!read) return {};
    std::string text = line;
    // Keeps the text after the first '=' and strips the line end, so "sha256 Fingerprint=AB:..."
    // gives "AB:..."; for SHA-256 that is 32 colon-separated hex pairs, 95 characters. A line
    // without '=' is kept whole.
    text = text.substr(text.find('=') + 1);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// Points OpenSSL's default store at a file for as long as it lives (the
// test's CA standing in for the system's store).
class TTrustedCa {
public:
    // Overrides SetUp's nonexistent store path for the object's lifetime.
    explicit TTrustedCa(const std::string& file) { ::setenv("SSL_CERT_FILE", file.c_str(), 1); }
    ~TTrustedCa() { ::unsetenv("SSL_CERT_FILE"); }
};

// What one run of the item manager gave: the overall result, the actions it took or would take,
// the failure messages, and each line the FTP client displayed.
struct TRunResult {
    bool ok = false;
    std::vector<TRunAction> actions;
    std::vector<std::string> failures;
    std::vector<std::string> trace;
};

class FtpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installs the scripted questions as the services' question source for this test, keeping
        // what was installed before so that TearDown can put it back.
        previous_ = platform::InstallServices({&questions});
        // A certificate that verifies nowhere unless a test says so.
        ::setenv("SSL_CERT_FILE", "/nonexistent", 1);
        ::setenv("SSL_CERT_DIR", "/nonexistent", 1);
    }
    void TearDown() override {
        platform::InstallServices(previous_);
        ::unsetenv("SSL_CERT_FILE");
        ::unsetenv("SSL_CERT_DIR");
    }

    // Starts a vsftpd with the given TLS mode and certificate names, then writes a profile "Home"
    // pointing at it: passive mode, the server's remote site as folder, the test's local folder,
    // and Encryption 2 for implicit or 1 for explicit. Returns false when the server did not
    // start, so callers skip.
    bool StartServer(Tls tls, const std::string& names = "IP:127.0.0.1") {
        server = std::make_unique<RealFtpServer>(RealFtpServer::Kind::Vsftpd,
                                                 RealFtpServer::Options{.denied = "", .maxBytesPerSecond = 0, .tls = tls, .certificateNames = names});
        if (!server->Started()) return false;
        Profile("Host", "127.0.0.1");
        Profile("User", server->user());
        Profile("Pass", server->password());
        Profile("Port", server->portText());
        Profile("Pasv", "1");
        Profile("Dir", server->RemoteSite());
        Profile("Local", local.path());
        Profile("Over", "2");
        Profile("CheckDate", "0");
        Profile("Time", "0");
        Profile("Delete", "0");
        Profile("Encryption", tls == Tls::Implicit ? "2" : "1");
        return true;
    }

    void Profile(const std::string& key, const std::string& value) {
        // Each call opens the ini file anew and writes one key in section "Home" with mode 0600; a
        // failed write fails the test at once.
        ASSERT_TRUE(common::TIniFile(settings(), 0600).WriteString("Home", key, value));
    }
    std::string Stored(const std::string& key) const {
        // Reads one key from a fresh snapshot of the file, empty when absent.
        return common::TIniFile(settings(), 0600).Snapshot().Get("Home", key, "");
    }
    std::string settings() const { return data.file("Skyferry.ini"); }

    // Each run uses a new FTP client and item manager over the same settings file and shared
    // record, so earlier runs matter only through those. The client is disconnected before the
    // actions and failures are collected.
    TRunResult Run(bool dryRun = false) {
        TRunResult result;
        TVtFtp ftp;
        ftp.OnDisplay = [&](TVtFtp&, const std::string& line) { result.trace.push_back(line); };
        TItemManager manager("Home", settings(), ftp, record, nullptr, dryRun);
        result.ok = manager.Run();
        ftp.Disconnect();
        result.actions = manager.Actions();
        result.failures = manager.Failures();
        return result;
    }

    static std::string Joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        return text;
    }

    // Names the entries that differ rather than printing whole files.
    void ExpectMirrored() {
        // Compares in both directions: a path missing on either side or holding different bytes is
        // listed, so an empty string means identical trees, folders included.
        const auto served = ExactTree(server->site());
        const auto site = ExactTree(local.path());
        std::string differing;
        for (const auto& [path, bytes] : site) {
            const auto it = served.find(path);
            if (it == served.end() || it->second != bytes) differing += path + " ";
        }
        for (const auto& [path, bytes] : served) {
            if (!site.count(path)) differing += path + " ";
        }
        EXPECT_EQ(differing, "");
    }
    // Dates a local file a day back, so that a later edit dated an hour ahead is clearly newer.
    void Age(const std::string& rel) { ASSERT_TRUE(common::SetFileModTime(local.file(rel), Now() - 86400)); }

    testing_support::TempDir local;
    testing_support::TempDir data;
    platform::TScriptedQuestions questions;
    std::unique_ptr<RealFtpServer> server;
    TLogList record{data.path()};

private:
    platform::TServices previous_;
};

// --- mirrors over TLS --------------------------------------------------------

struct TMirrorCase {
    const char* name;
    Tls tls;
    bool passive;
};

class FtpsMirror : public FtpsTest, public ::testing::WithParamInterface<TMirrorCase> {};

TEST_P(FtpsMirror, ColdUnchangedAndTouchedRunsLeaveAnExactCopy) {
    const TMirrorCase& c = GetParam();
    if (!StartServer(c.tls)) GTEST_SKIP() << "skipped: " << server->Problem();
    // The test CA stays trusted for the whole test, so no certificate question is expected.
    TTrustedCa ca(server->CaFile());
    Profile("Pasv", c.passive ? "1" : "0");
    local.write("index.html", "<p>top</p>\n");
    local.write("日本語/表.html", "<p>\x95\x5c</p>\n");
    local.write("img/photo.jpg", Bytes(300000, 1));
    local.write("img/empty.gif", "");
    local.write("sub/deeper/style.css", Bytes(5000, 2));
    // All five start a day old, so that the touched round below can make one of them newer.
    for (const char* f : {"index.html", "日本語/表.html", "img/photo.jpg", "img/empty.gif", "sub/deeper/style.css"}) {
        Age(f);
    }
    {
        SCOPED_TRACE("cold");
        const TRunResult r = Run();
        ASSERT_TRUE(r.ok) << Joined(r.failures) << Joined(r.trace);
        // The cold run sends each of the five files once.
        EXPECT_EQ(std::count_if(r.actions.begin(), r.actions.end(),
                                [](const TRunAction& a) { return a.Kind == TRunAction::Send; }),
                  5);
        ExpectMirrored();
        // Nothing of the login crossed before the handshake.
        const auto tls = std::find_if(r.trace.begin(), r.trace.end(), [](const std::string& l) { return l.starts_with("TLS: "); });
        const auto user = std::find_if(r.trace.begin(), r.trace.end(), [](const std::string& l) { return l.starts_with(">> USER"); });
        ASSERT_NE(tls, r.trace.end());
        // The TLS line must come before USER in the trace; if USER never appears, its index equals
        // the trace size and is larger still.
        EXPECT_LT(tls - r.trace.begin(), user - r.trace.begin());
        EXPECT_TRUE(questions.Asked().empty());
    }
    {
        SCOPED_TRACE("unchanged");
        const TRunResult r = Run();
        ASSERT_TRUE(r.ok) << Joined(r.failures);
        // Nothing changed locally, so the second run has no actions at all.
        EXPECT_TRUE(r.actions.empty());
        ExpectMirrored();
    }
    {
        SCOPED_TRACE("touched: one edited, one removed, one added");
        local.write("img/photo.jpg", Bytes(310000, 3));
        ASSERT_TRUE(common::SetFileModTime(local.file("img/photo.jpg"), Now() + 3600));
        fs::remove(local.file("sub/deeper/style.css"));
        local.write("new.txt", "new\n");
        const TRunResult r = Run();
        ASSERT_TRUE(r.ok) << Joined(r.failures);
        // Three actions: the edited photo, the removed style sheet and the added text file.
        EXPECT_EQ(r.actions.size(), 3u);
        ExpectMirrored();
    }
}

// The last argument names each instance by its case's name rather than by index.
INSTANTIATE_TEST_SUITE_P(Modes, FtpsMirror,
                         ::testing::Values(TMirrorCase{"explicit_passive", Tls::Explicit, true},
                                           TMirrorCase{"explicit_active", Tls::Explicit, false},
                                           TMirrorCase{"implicit_passive", Tls::Implicit, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- certificate decisions ---------------------------------------------------

struct TCertificateCase {
    const char* name;
    std::string certificateNames;
    std::string host;
    bool trustCa;                     // the test CA stands in for the system store
    std::optional<platform::TAnswer> answer;  // the user's answer when asked
    bool connects;
    bool stored;                      // the fingerprint ends up in the profile
    std::string said;                 // in the question or the failure
};

class FtpsCertificate : public FtpsTest, public ::testing::WithParamInterface<TCertificateCase> {};

TEST_P(FtpsCertificate, OnlyAVerifiedOrTrustedCertificateGetsTheLogin) {
    const TCertificateCase& c = GetParam();
    if (!StartServer(Tls::Explicit, c.certificateNames)) GTEST_SKIP() << "skipped: " << server->Problem();
    // Optional, so that only cases with trustCa get the test CA as their store; the others keep
    // SetUp's nonexistent paths and have nothing to verify against.
    std::optional<TTrustedCa> ca;
    if (c.trustCa) ca.emplace(server->CaFile());
    Profile("Host", c.host);
    // Answers are queued only for cases that expect a question; the else branch below checks that
    // no question came in the others.
    if (c.answer) questions.Answer(*c.answer);
    const TRunResult r = Run();
    EXPECT_EQ(r.ok, c.connects) << Joined(r.failures);
    const std::string fingerprint = OpensslFingerprint(server->CertificateFile());
    // Guards the comparison below: 95 characters means 32 colon-separated hex pairs, so an empty
    // result from a failed openssl call stops here.
    ASSERT_EQ(fingerprint.size(), 95u);
    EXPECT_EQ(Stored("TrustCert"), c.stored ? fingerprint : "");
    const std::string seen = Joined(questions.Texts()) + Joined(r.failures);
    EXPECT_NE(seen.find(c.said), std::string::npos) << seen;
    if (c.answer) {
        // The question shows what the user needs to decide.
        ASSERT_EQ(questions.Asked().size(), 1u);
        const std::string& q = questions.Asked()[0].text;
        for (const char* part : {"発行先: CN=skyferry test server", "発行者: CN=Skyferry Test CA", "有効期間: "}) {
            EXPECT_NE(q.find(part), std::string::npos) << q;
        }
        EXPECT_NE(q.find("SHA-256: " + fingerprint), std::string::npos) << q;
        EXPECT_EQ(questions.Asked()[0].safe, platform::TAnswer::No);
    } else {
        EXPECT_TRUE(questions.Asked().empty());
    }
    if (!c.connects) {
        // Refused before the password went out.
        EXPECT_EQ(std::count_if(r.trace.begin(), r.trace.end(), [](const std::string& l) { return l.starts_with(">> USER"); }), 0);
    }
}

// Both verified cases connect without asking and store nothing. A wrong name or an unknown issuer,
// answered No, fails the run. An unknown issuer answered Yes connects and stores the fingerprint
// as TrustCert.
INSTANTIATE_TEST_SUITE_P(
    Cases, FtpsCertificate,
    ::testing::Values(
        TCertificateCase{"verified", "IP:127.0.0.1", "127.0.0.1", true, std::nullopt, true, false, ""},
        TCertificateCase{"verified_by_name", "DNS:localhost", "localhost", true, std::nullopt, true, false, ""},
        TCertificateCase{"wrong_host_name", "DNS:ftp.example.jp", "127.0.0.1", true, platform::TAnswer::No, false,
                         false, "接続先の名前が証明書と一致しません"},
        TCertificateCase{"unknown_refused", "IP:127.0.0.1", "127.0.0.1", false, platform::TAnswer::No, false, false,
                         "信頼された認証局が発行した証明書ではありません"},
        TCertificateCase{"unknown_trusted", "IP:127.0.0.1", "127.0.0.1", false, platform::TAnswer::Yes, true, true,
                         "この証明書を信頼して接続しますか"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FtpsTest, ATrustedFingerprintIsUsedWithoutAskingAndAChangedCertificateIsRefused) {
    if (!StartServer(Tls::Explicit)) GTEST_SKIP() << "skipped: " << server->Problem();
    local.write("index.html", "<p>x</p>\n");
    // The first run asks once, and the Yes stores the fingerprint in the profile's TrustCert key.
    questions.Answer(platform::TAnswer::Yes);
    ASSERT_TRUE(Run().ok);
    const std::string trusted = Stored("TrustCert");
    ASSERT_FALSE(trusted.empty());
    // Clearing the recorded questions lets each block below count only its own.
    questions.Clear();
    {
        SCOPED_TRACE("the same certificate again");
        const TRunResult r = Run();
        EXPECT_TRUE(r.ok) << Joined(r.failures);
        EXPECT_TRUE(questions.Asked().empty());
    }
    {
        // A trusted fingerprint does not carry over to another host name: the question comes again
        // and No fails the run. Host and questions are set back afterwards.
        SCOPED_TRACE("the profile pointed at another host asks again");
        Profile("Host", "localhost");
        questions.Answer(platform::TAnswer::No);
        EXPECT_FALSE(Run().ok);
        EXPECT_EQ(questions.Asked().size(), 1u);
        Profile("Host", "127.0.0.1");
        questions.Clear();
    }
    {
        SCOPED_TRACE("the server shows another certificate");
        // After the server forgets its certificate and restarts, the profile's port is updated
        // from the restarted server before the run.
        server->ForgetCertificate();
        ASSERT_TRUE(server->Restart({.denied = "", .maxBytesPerSecond = 0, .tls = Tls::Explicit})) << server->Problem();
        Profile("Port", server->portText());
        local.write("index.html", "<p>changed</p>\n");
        const TRunResult r = Run();
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(questions.Asked().empty());  // no question: refused outright
        ASSERT_EQ(r.failures.size(), 1u);
        EXPECT_NE(r.failures[0].find("以前に信頼した証明書から変わっています"), std::string::npos) << r.failures[0];
        // The stored fingerprint is unchanged and the server still holds the first upload's
        // index.html, so nothing was sent.
        EXPECT_EQ(Stored("TrustCert"), trusted);
        EXPECT_EQ(testing_support::ReadAll(server->site() + "/index.html"), "<p>x</p>\n");
    }
}

// Reads a temporary file written by the batch run from its start, in 4096-byte chunks, until fread
// returns 0.
std::string ReadBack(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) text.append(buf, n);
    return text;
}

// Nobody can be asked in a batch run: an unverified certificate is
// refused, the run fails, and nothing is stored as trusted.
TEST_F(FtpsTest, ABatchRunNeverTrustsAnUnverifiedCertificate) {
    if (!StartServer(Tls::Explicit)) GTEST_SKIP() << "skipped: " << server->Problem();
    local.write("index.html", "<p>x</p>\n");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // The batch run gets the settings file, the data folder with a trailing slash, the profile
    // name, and the two files for its output and errors.
    const int status = RunBatchUpdate(settings(), data.path() + "/", "Home", {out, err});
    const std::string said = ReadBack(out) + ReadBack(err);
    std::fclose(out);
    std::fclose(err);
    EXPECT_NE(status, 0);
    EXPECT_NE(said.find("サーバーの証明書が信頼されていないため接続しません"), std::string::npos) << said;
    EXPECT_NE(said.find("→ No"), std::string::npos) << said;  // the question with its safe answer
    EXPECT_EQ(Stored("TrustCert"), "");
    // The refusal came before any transfer, so the server's site has no index.html.
    EXPECT_FALSE(fs::exists(server->site() + "/index.html"));
}

// --- no TLS, no connection ---------------------------------------------------

TEST_F(FtpsTest, AServerWithoutTlsIsRefusedBeforeTheLogin) {
    testing_support::TempDir served;
    // This plain pyftpdlib server is the one the test expects to refuse AUTH TLS, so the
    // explicit-encryption connect below must fail.
    testing_support::FtpServer plain(served.path());
    TVtFtp ftp;
    ftp.Encryption = TEncryption::Explicit;
    EXPECT_FALSE(ftp.Connect(testing_support::FtpServer::kHost, testing_support::FtpServer::kUser, "", "", true,
                             plain.portText(), "", testing_support::FtpServer::kPassword));
    EXPECT_FALSE(ftp.Connected());
    // LastReply is converted from Shift JIS before the Japanese text is searched for.
    const std::string why = common::SjisToUtf8(ftp.LastReply());
    EXPECT_NE(why.find("AUTH TLS"), std::string::npos) << why;
    EXPECT_NE(why.find("暗号化なしでは接続しません"), std::string::npos) << why;
    // The server's own command log shows that neither the user name nor the password reached it.
    for (const std::string& command : plain.commands()) {
        EXPECT_FALSE(command.starts_with("USER") || command.starts_with("PASS")) << command;
    }
}

// --- dry run -----------------------------------------------------------------

TEST_F(FtpsTest, ADryRunListsExactlyWhatTheFollowingRunDoes) {
    if (!StartServer(Tls::Explicit)) GTEST_SKIP() << "skipped: " << server->Problem();
    TTrustedCa ca(server->CaFile());
    Profile("Over", "3");
    // On the server already: one file to keep, one stale file, a stale
    // folder with content.
    local.write("keep.html", "<p>keep</p>\n");
    Age("keep.html");
    ASSERT_TRUE(Run().ok);
    // Written straight into the served site, so these entries exist on the server only.
    std::ofstream(server->site() + "/stale.html") << "old\n";
    fs::create_directories(server->site() + "/olddir");
    std::ofstream(server->site() + "/olddir/x.txt") << "x\n";
    if (::getuid() == 0) {  // the server runs as nobody
        for (const char* name : {"/stale.html", "/olddir", "/olddir/x.txt"}) {
            // Handing them to the server's user lets the server remove them.
            ASSERT_EQ(::chown((server->site() + name).c_str(), 65534, 65534), 0);
        }
    }
    local.write("index.html", "<p>new</p>\n");
    local.write("cgi/run.cgi", "#!/bin/sh\n");
    local.write("新/深い/page.html", "<p>deep</p>\n");

    // Round 0 covers new, stale and nested entries; round 1 first edits keep.html with a newer
    // time.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "new, stale and nested" : "after an edit");
        if (round == 1) {
            local.write("keep.html", "<p>edited</p>\n");
            ASSERT_TRUE(common::SetFileModTime(local.file("keep.html"), Now() + 3600));
        }
        const auto before = ExactTree(server->site());
        const std::string recordBefore = testing_support::ReadAll(record.Folder() + "127.0.0.1.log");
        const TRunResult dry = Run(true);
        ASSERT_TRUE(dry.ok) << Joined(dry.failures);
        // A dry run may change neither the served files nor the record.
        EXPECT_TRUE(ExactTree(server->site()) == before);
        EXPECT_EQ(testing_support::ReadAll(record.Folder() + "127.0.0.1.log"), recordBefore);
        EXPECT_FALSE(dry.actions.empty());
        const TRunResult real = Run();
        ASSERT_TRUE(real.ok) << Joined(real.failures);
        // The dry run's actions must equal the real run's in full and in order, which is what
        // makes the listing exact.
        EXPECT_EQ(dry.actions, real.actions);
        ExpectMirrored();
    }
}

}  // namespace
}  // namespace uploader::testing
