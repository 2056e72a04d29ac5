// The settings file as the uploader's windows read and write it: the
// defaults of each reader, what the profile dialog writes, the command
// line, password masking, and several processes writing at once.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/inifile.h"
#include "support/temp_dir.h"
#include "uploader/profile.h"

namespace uploader {
namespace {

using common::TIniDocument;

// Parses literal settings text into a document the readers take directly; every test here writes
// CRLF line ends.
TIniDocument Ini(const std::string& text) { return TIniDocument::Parse(text); }

// Gives only the permission bits of a path, or -1 when stat fails, so a missing file never equals
// an expected mode.
int Mode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// The three readers fill absent keys differently: Login uses overwrite mode 2 and no date check,
// Manual reads the port as the service name "ftp" and has latitude 0, and Auto deletes with mode
// 2, while Pasv and HasTime are false for all.
TEST(ProfileReaders, MissingKeysTakeTheDefaultsOfEachReader) {
    const TIniDocument doc = Ini("[Home]\r\nHost=h\r\n");
    const struct {
        TProfileReader reader;
        const char* port;
        int over;
        bool checkDate;
        int deleteMode;
        int latitude;
    } cases[] = {
        {TProfileReader::Login, "21", 2, false, 1, 5},
        {TProfileReader::Manual, "ftp", 1, true, 1, 0},
        {TProfileReader::Auto, "21", 1, true, 2, 5},
    };
    for (const auto& c : cases) {
        const THostProfile p = ReadHostProfile(doc, "Home", c.reader);
        // Prints the reader's number with any failure inside this loop, so a failing expectation
        // shows which reader it came from.
        SCOPED_TRACE(static_cast<int>(c.reader));
        EXPECT_EQ(p.Port, c.port);
        EXPECT_EQ(p.Over, c.over);
        EXPECT_EQ(p.CheckDate, c.checkDate);
        EXPECT_EQ(p.Delete, c.deleteMode);
        EXPECT_FALSE(p.Pasv);
        EXPECT_FALSE(p.HasTime);
        EXPECT_EQ(ReadCommonSettings(doc, c.reader).Latitude, c.latitude);
    }
    // The other common values are the same for every reader in this test, so they are checked once
    // with Login.
    const TCommonSettings s = ReadCommonSettings(doc, TProfileReader::Login);
    EXPECT_EQ(s.Ascii, ".txt,.htm,.html");
    EXPECT_EQ(s.ProxyPort, "21");
    EXPECT_FALSE(s.LogSave);
    EXPECT_FALSE(s.AutoExit);
    EXPECT_EQ(s.RasDis, 0);
    EXPECT_EQ(s.DefHost, 0);
}

// The profile is asked for as "home" while stored as "[Home]", and Common is stored as "[common]",
// so both lookups ignore case; Over=7 is clamped to 4, Delete=-3 to 0 and RasDis=9 to 2, while
// Latitude=12 is kept as written.
TEST(ProfileReaders, StoredValuesWinAndOutOfRangeNumbersAreClamped) {
    const TIniDocument doc = Ini(
        "[common]\r\nLatitude=12\r\nLogSave=1\r\nAutoExit=2\r\nProxy=px\r\nProxy0=a\r\nProxy1=b\r\nRasDis=9\r\n"
        "SE2=/s/\x93\xfa.wav\r\n[Home]\r\nHost=h\r\nPort=2121\r\nPasv=1\r\nOver=7\r\nCheckDate=0\r\nTime=0.5\r\n"
        "Delete=-3\r\nLocal=/l/\x93\xfa\x96\x7b/\r\nPerm0=/l/a,755\r\nPerm1=/l/b,644\r\nIgnorePerm=1\r\n");
    const THostProfile p = ReadHostProfile(doc, "home", TProfileReader::Manual);
    EXPECT_EQ(p.Port, "2121");
    EXPECT_TRUE(p.Pasv);
    EXPECT_EQ(p.Over, 4);
    EXPECT_FALSE(p.CheckDate);
    // A Time key sets HasTime, and this reader keeps its text "0.5" exactly as stored.
    EXPECT_TRUE(p.HasTime);
    EXPECT_EQ(p.Time, "0.5");
    EXPECT_EQ(p.Delete, 0);
    EXPECT_EQ(p.Local, "/l/日本/");
    EXPECT_EQ(p.PermValues, (std::vector<std::string>{"/l/a,755", "/l/b,644"}));
    EXPECT_TRUE(p.IgnorePerm);
    const TCommonSettings s = ReadCommonSettings(doc, TProfileReader::Manual);
    EXPECT_EQ(s.Latitude, 12);
    EXPECT_TRUE(s.LogSave);
    EXPECT_TRUE(s.AutoExit);  // any value but 0 is true
    // Proxy0 and Proxy1 become RecentProxies in number order; the current Proxy value is not part
    // of that list.
    EXPECT_EQ(s.RecentProxies, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s.RasDis, 2);
    EXPECT_EQ(s.Sounds[2], "/s/日.wav");
}

// A value a later version wrote asked for encryption: never plain FTP.
TEST(ProfileEncryption, StoredChoiceIsReadAndWrittenAndUnknownValuesStayEncrypted) {
    // An empty stored string means no key, read as 0; 0, 1 and 2 are kept, and the unknown 7 and
    // -1 both read as 1.
    for (const auto& [stored, read] : std::vector<std::pair<std::string, int>>{
             {"", 0}, {"Encryption=0\r\n", 0}, {"Encryption=1\r\n", 1}, {"Encryption=2\r\n", 2},
             {"Encryption=7\r\n", 1}, {"Encryption=-1\r\n", 1}}) {
        TIniDocument doc = Ini("[Home]\r\nHost=h\r\n" + stored);
        THostProfile p = ReadHostProfile(doc, "Home", TProfileReader::Login);
        EXPECT_EQ(p.Encryption, read) << stored;
        // Set to 1 before writing so the value checked below is the same for every case and the
        // write path is tried from each starting document, the one without the key included.
        p.Encryption = 1;
        ASSERT_TRUE(WriteHostProfile(doc, "Home", p, false));
        EXPECT_EQ(doc.Get("Home", "Encryption", ""), "1");
    }
}

// A trusted certificate belongs to the host it was trusted for.
TEST(ProfileEncryption, ATrustedCertificateStandsOnlyForItsHost) {
    // TrustedCertificateOf returns the stored certificate only while the profile's Host equals the
    // host it was set for, ignoring case; setting an empty certificate removes both TrustCert and
    // TrustHost.
    TIniDocument doc = Ini("[Home]\r\nHost=ftp.example.jp\r\n");
    EXPECT_EQ(TrustedCertificateOf(doc, "Home"), "");
    SetTrustedCertificate(doc, "Home", "ftp.example.jp", "AA:BB");
    EXPECT_EQ(TrustedCertificateOf(doc, "Home"), "AA:BB");
    EXPECT_EQ(ReadHostProfile(doc, "Home", TProfileReader::Auto).TrustCert, "AA:BB");
    doc.Set("Home", "Host", "FTP.Example.JP");  // host names ignore case
    EXPECT_EQ(TrustedCertificateOf(doc, "Home"), "AA:BB");
    doc.Set("Home", "Host", "other.example.jp");
    EXPECT_EQ(TrustedCertificateOf(doc, "Home"), "");
    SetTrustedCertificate(doc, "Home", "other.example.jp", "");
    EXPECT_FALSE(doc.HasKey("Home", "TrustCert"));
    EXPECT_FALSE(doc.HasKey("Home", "TrustHost"));
}

// PortAfterEncryptionChange swaps only 21 and 990: moving to mode 2 turns 21 or an empty port into
// 990, leaving mode 2 turns 990 into 21, and any other port, or a change between modes 0 and 1, is
// kept, so "2121" going from 0 to 2 stays "2121".
TEST(ProfileEncryption, ImplicitTlsTakesItsOwnPortUnlessOneWasChosen) {
    const struct {
        const char* port;
        int from, to;
        const char* result;
    } cases[] = {
        {"21", 0, 2, "990"}, {"", 1, 2, "990"}, {"990", 2, 0, "21"}, {"990", 2, 1, "21"},
        {"2121", 0, 2, "2121"}, {"2990", 2, 1, "2990"}, {"990", 0, 1, "990"}, {"21", 0, 1, "21"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PortAfterEncryptionChange(c.port, c.from, c.to), c.result) << c.port << " " << c.from << "->" << c.to;
    }
}

// With a Time key present the check box decides CheckDate; with no Time key, even in an empty
// document, "1" is written whatever the box says.
TEST(ProfileWriting, CheckDateIsSetWhenCheckedOrWhenNoOffsetWasEverMeasured) {
    const struct {
        const char* before;
        bool box;
        const char* expected;
    } cases[] = {
        {"[Home]\r\nTime=0.01\r\n", true, "1"},
        {"[Home]\r\nTime=0.01\r\n", false, "0"},
        {"[Home]\r\n", false, "1"},  // never measured: measure at the next run
        {"", false, "1"},
    };
    for (const auto& c : cases) {
        TIniDocument doc = Ini(c.before);
        // A default THostProfile is written, so only the box and the earlier Time key differ
        // between cases.
        ASSERT_TRUE(WriteHostProfile(doc, "Home", THostProfile{}, c.box));
        EXPECT_EQ(doc.Get("Home", "CheckDate", "?"), c.expected) << c.before << " box " << c.box;
    }
}

// The hand-written comment, the Common section, the extra ParseDirMax key and the Other section
// must all survive; Host is replaced in place, and three old Perm keys give way to a single Perm0.
TEST(ProfileWriting, KeepsForeignLinesAndRenumbersThePermissionList) {
    TIniDocument doc = Ini("; made by hand\r\n[Common]\r\nAscii=.cgi\r\n[Home]\r\nHost=old\r\nPerm0=/x,600\r\n"
                           "Perm1=/y,600\r\nPerm5=/z,600\r\nParseDirMax=9\r\n\r\n[Other]\r\nHost=o\r\n");
    THostProfile p;
    p.Host = "new";
    p.Pass = "secret";
    p.Local = "/site/日本/";
    p.PermValues = {"/site/cgi/,755"};
    ASSERT_TRUE(WriteHostProfile(doc, "Home", p, false));
    const std::string text = doc.Serialize();
    // Finding this exact run shows Host was rewritten at its old place right after the section
    // header, not appended at the section's end.
    EXPECT_NE(text.find("; made by hand\r\n[Common]\r\nAscii=.cgi\r\n[Home]\r\nHost=new\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ParseDirMax=9\r\n"), std::string::npos);
    EXPECT_NE(text.find("[Other]\r\nHost=o\r\n"), std::string::npos);
    // p.Local was given as UTF-8 but is stored as CP932 bytes.
    EXPECT_NE(text.find("Local=/site/\x93\xfa\x96\x7b/\r\n"), std::string::npos);
    EXPECT_FALSE(doc.HasKey("Home", "Perm1"));
    EXPECT_EQ(doc.Get("Home", "Perm0", ""), "/site/cgi/,755");
    EXPECT_FALSE(doc.HasKey("Home", "Perm5"));

    p.Local = "/site/\xF0\x9F\x98\x80/";  // no CP932 form: nothing is written
    TIniDocument untouched = Ini("[Home]\r\nHost=old\r\n");
    // When one value cannot be converted, WriteHostProfile returns false and the document is left
    // exactly as it was, not partly written.
    EXPECT_FALSE(WriteHostProfile(untouched, "Home", p, false));
    EXPECT_EQ(untouched.Serialize(), "[Home]\r\nHost=old\r\n");
}

// A full write then read must give back every field; the document starts with a stale Proxy4 and a
// foreign ExePath key, which show that old list keys are cleared and unknown keys are kept.
TEST(ProfileWriting, CommonSettingsRoundTrip) {
    TCommonSettings s;
    s.DefHost = 3;
    s.Ascii = ".txt,.cgi";
    s.Latitude = 9;
    s.LogSave = true;
    s.AutoExit = true;
    s.Proxy = "px";
    s.ProxyPort = "8021";
    s.RecentProxies = {"px", "py"};
    s.RasDis = 1;
    s.Sounds[4] = "/s/日.wav";
    TIniDocument doc = Ini("[Common]\r\nProxy4=stale\r\nExePath=/opt/\r\n");
    WriteCommonSettings(doc, s);
    const TCommonSettings back = ReadCommonSettings(doc, TProfileReader::Login);
    EXPECT_EQ(back.DefHost, 3);
    EXPECT_EQ(back.Ascii, ".txt,.cgi");
    EXPECT_EQ(back.Latitude, 9);
    EXPECT_TRUE(back.LogSave && back.AutoExit);
    EXPECT_EQ(back.RecentProxies, s.RecentProxies);  // the stale fifth entry is gone
    EXPECT_EQ(back.ProxyPort, "8021");
    EXPECT_EQ(back.RasDis, 1);
    EXPECT_EQ(back.Sounds[4], "/s/日.wav");
    // SE4 is stored in CP932, while the read above gave UTF-8 back.
    EXPECT_EQ(doc.Get("Common", "SE4", ""), "/s/\x93\xfa.wav");
    EXPECT_EQ(doc.Get("Common", "ExePath", ""), "/opt/");
}

// RememberProxy puts the host at the front, removes an earlier copy ignoring case, trims the list
// to five and ignores an empty host.
TEST(ProfileWriting, RecentProxiesKeepFiveMostRecentFirst) {
    std::vector<std::string> recent;
    for (const char* host : {"a", "b", "c", "d", "e"}) RememberProxy(recent, host);
    EXPECT_EQ(recent, (std::vector<std::string>{"e", "d", "c", "b", "a"}));
    RememberProxy(recent, "f");  // a sixth pushes the oldest out
    EXPECT_EQ(recent, (std::vector<std::string>{"f", "e", "d", "c", "b"}));
    RememberProxy(recent, "C");  // used again: moved to the front, not doubled
    EXPECT_EQ(recent, (std::vector<std::string>{"C", "f", "e", "d", "b"}));
    RememberProxy(recent, "");
    // The empty name changed nothing, so the size is still 5.
    EXPECT_EQ(recent.size(), 5u);
}

// ProfileNames returns the section names sorted and without Common; FindProfile matches the asked
// UTF-8 name through its CP932 spelling, ignoring case, and returns the stored spelling, while
// Common, unknown, unconvertible and empty names give nullopt.
TEST(ProfileNames, SortedWithoutCommonAndFoundByTheirUtf8Spelling) {
    const TIniDocument doc = Ini("[common]\r\n[zeta]\r\nHost=z\r\n[\x93\xfa\x96\x7bHome]\r\nHost=j\r\n[Alpha]\r\n");
    EXPECT_EQ(ProfileNames(doc), (std::vector<std::string>{"Alpha", "zeta", "\x93\xfa\x96\x7bHome"}));
    const struct {
        const char* asked;
        std::optional<std::string> section;
    } cases[] = {
        {"日本home", "\x93\xfa\x96\x7bHome"},
        {"ALPHA", "Alpha"},
        {"Common", std::nullopt},
        {"nobody", std::nullopt},
        {"\xF0\x9F\x98\x80", std::nullopt},  // no CP932 form
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(FindProfile(doc, c.asked), c.section) << c.asked;
}

// MaskPasswordLine replaces everything after ">> PASS " with four asterisks, keeps a trailing
// CRLF, and leaves alone lines that are not a sent PASS command and a PASS with no argument.
TEST(PasswordMasking, OnlyTheSentPasswordIsHiddenAndNotItsLength) {
    const struct {
        const char* line;
        const char* shown;
    } cases[] = {
        {">> PASS secret", ">> PASS ****"},
        {">> PASS two words", ">> PASS ****"},
        {">> PASS a\r\n", ">> PASS ****\r\n"},
        {">> PASS ****", ">> PASS ****"},
        {">> PASS", ">> PASS"},
        {">> USER secret", ">> USER secret"},
        {"<< 230 PASS accepted", "<< 230 PASS accepted"},
        {">> PASS \x93\xfa", ">> PASS ****"},
    };
    for (const auto& c : cases) EXPECT_EQ(MaskPasswordLine(c.line), c.shown) << c.line;
}

TEST(PermissionText, OneToThreeOctalDigits) {
    // Only one to three characters, each from 0 to 7, are accepted; four digits, a sign, a space
    // or a letter fail.
    for (const char* good : {"7", "44", "755", "000"}) EXPECT_TRUE(IsPermissionText(good)) << good;
    for (const char* bad : {"", "8", "0755", "75a", "-1", " 755", "1000"}) EXPECT_FALSE(IsPermissionText(bad)) << bad;
}

// Each test gets a fresh temporary folder holding the settings file with three profiles: one with
// a host, one whose Host is empty, and one with a non-ASCII name.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        data.write("Skyferry.ini", "[Home]\r\nHost=h\r\n[Empty]\r\nHost=\r\n[\x93\xfa\x96\x7b]\r\nHost=j\r\n");
    }
    // Passes the fixture's folder as the data folder, so the default settings path is the file
    // written in SetUp.
    TStartChoice Choose(std::vector<std::string> args) { return ChooseStart(args, data.path()); }
    testing_support::TempDir data;
};

// "-m" or "-a" followed by a name opens the manual or automatic window when the profile exists and
// has a host, reporting the stored spelling; a missing, unknown or hostless profile opens the
// profile dialog with an empty name.
TEST_F(CommandLine, PicksTheWindowForAValidProfile) {
    const struct {
        const char* arg;
        TStartChoice::TWindow window;
        const char* profile;
    } cases[] = {
        {"-mHome", TStartChoice::Manual, "Home"},
        {"-ahome", TStartChoice::Automatic, "Home"},
        {"-a日本", TStartChoice::Automatic, "\x93\xfa\x96\x7b"},
        {"-xHome", TStartChoice::None, "Home"},  // any other letter ends the program
        {"-mEmpty", TStartChoice::ProfileDialog, ""},  // no host
        {"-mNobody", TStartChoice::ProfileDialog, ""},
        {"-m", TStartChoice::ProfileDialog, ""},
        {"-", TStartChoice::ProfileDialog, ""},
    };
    for (const auto& c : cases) {
        const TStartChoice choice = Choose({c.arg});
        EXPECT_EQ(choice.window, c.window) << c.arg;
        EXPECT_EQ(choice.profile, c.profile) << c.arg;
        EXPECT_EQ(choice.settingsPath, data.path() + "/Skyferry.ini");
    }
}

// An argument naming an existing file becomes the settings path and the profile dialog opens; a
// path to a missing file is ignored and the default file in the data folder is used.
TEST_F(CommandLine, AnExistingFileIsTheSettingsFile) {
    const std::string other = data.write("other.ini", "[Home]\r\nHost=h\r\n");
    EXPECT_EQ(Choose({other}).settingsPath, other);
    EXPECT_EQ(Choose({other}).window, TStartChoice::ProfileDialog);
    EXPECT_EQ(Choose({data.path() + "/missing.ini"}).settingsPath, data.path() + "/Skyferry.ini");
    EXPECT_EQ(Choose({}).window, TStartChoice::ProfileDialog);
}

// PrivateDataFolder creates the nested folder as 0700 and narrows an existing 0755 one back to
// 0700; a TIniFile given kSettingsFileMode creates its file as 0600 and keeps that mode on
// rewrite, and RestrictSettingsFile narrows an existing file and returns true for a missing one.
TEST(SettingsFile, DataFolderAndSettingsFileArePrivate) {
    testing_support::TempDir root;
    const std::string folder = root.path() + "/Ostrivane/Skyferry/";
    ASSERT_TRUE(PrivateDataFolder(folder));
    EXPECT_EQ(Mode(folder), 0700);
    ::chmod(folder.c_str(), 0755);  // an older folder is restricted again
    ASSERT_TRUE(PrivateDataFolder(folder));
    EXPECT_EQ(Mode(folder), 0700);

    common::TIniFile ini(folder + kSettingsFileName, kSettingsFileMode);
    ASSERT_TRUE(ini.WriteString("Home", "Pass", "secret"));
    EXPECT_EQ(Mode(ini.Path()), 0600);
    ASSERT_TRUE(ini.WriteString("Home", "User", "me"));  // a rewrite keeps the mode
    EXPECT_EQ(Mode(ini.Path()), 0600);

    const std::string loose = root.write("loose.ini", "[Home]\r\nPass=x\r\n");
    ::chmod(loose.c_str(), 0644);
    ASSERT_TRUE(RestrictSettingsFile(loose));
    EXPECT_EQ(Mode(loose), 0600);
    EXPECT_TRUE(RestrictSettingsFile(root.path() + "/none.ini"));
}

// Two uploaders (or an uploader and the editor) write the same file at the
// same moment; neither may lose the other's keys.
TEST(SettingsFile, TwoProcessesWritingAtOnceLoseNothing) {
    // Two forked children, each with its own TIniFile, write 60 keys into their own section and 60
    // more into the shared Common section; the parent then checks all 240 plus the Ascii key
    // written first.
    testing_support::TempDir root;
    const std::string path = root.path() + "/Skyferry.ini";
    common::TIniFile(path, kSettingsFileMode).WriteString("Common", "Ascii", ".txt");
    constexpr int kKeys = 60;
    int ready[2];
    // The pipe is a start signal: both children block on read until the parent writes one byte for
    // each, so their writes overlap instead of running one after the other.
    ASSERT_EQ(::pipe(ready), 0);
    std::vector<pid_t> children;
    for (const char* section : {"First", "Second"}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            char go = 0;
            ::close(ready[1]);
            // A child that cannot read its start byte exits with 3, so the parent sees a failure
            // rather than a success with nothing written.
            if (::read(ready[0], &go, 1) != 1) ::_exit(3);
            common::TIniFile ini(path, kSettingsFileMode);
            bool ok = true;
            for (int i = 0; i < kKeys; ++i) {
                // The write comes before "&& ok", so every key is attempted even after a failure,
                // and the exit code still reports any failed write.
                ok = ini.WriteString(section, "Key" + std::to_string(i), std::to_string(i)) && ok;
                ok = ini.WriteString("Common", std::string(section) + std::to_string(i), "x") && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    ::close(ready[0]);
    ASSERT_EQ(::write(ready[1], "gg", 2), 2);  // both start together
    ::close(ready[1]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Reads the file as it ended up after both children exited.
    const TIniDocument doc = common::TIniFile(path).Snapshot();
    for (const char* section : {"First", "Second"}) {
        for (int i = 0; i < kKeys; ++i) {
            EXPECT_EQ(doc.Get(section, "Key" + std::to_string(i), ""), std::to_string(i)) << section << i;
            EXPECT_EQ(doc.Get("Common", std::string(section) + std::to_string(i), ""), "x") << section << i;
        }
    }
    EXPECT_EQ(doc.Get("Common", "Ascii", ""), ".txt");
    // The file made before the children started is still 0600 after all their rewrites.
    EXPECT_EQ(Mode(path), 0600);
}

}  // namespace
}  // namespace uploader
