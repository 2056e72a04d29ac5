/*
 * Tests TIniDocument, which parses and writes CP932 INI text in memory, and TIniFile, which keeps
 * such a document in a file on disk. The document tests cover look-up rules, listing, edits that
 * keep untouched lines byte for byte, where new lines are placed and CRLF output. The file tests
 * cover defaults for a missing file, number and boolean parsing, file modes, failures that must
 * keep the old content, and several processes or threads writing at once without losing any key.
 */
#include "common/inifile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "common/fileutil.h"
#include "support/temp_dir.h"

namespace {

using common::TIniDocument;
using common::TIniFile;
using testing_support::Fixture;
using testing_support::ReadAll;
using testing_support::TempDir;

// CP932 spellings used below.
const std::string kHomeSo = "\x83\x7A\x81\x5B\x83\x80 \x83\x5C";  // ホーム ソ
// Its trail byte is 0x5C, the ASCII backslash, which tests that key names are matched by whole
// characters.
const std::string kHyo = "\x95\x5C";                              // 表
// Its trail byte equals ']', so a section header that contains it must not be cut short at that
// byte.
const std::string kZone = "\x83\x5D\x81\x5B\x83\x93";              // ゾーン (ゾ is 83 5D)

// Parses the shared odd.ini fixture, whose spacing, duplicates, comments and CP932 names the
// look-up and listing cases rely on.
TIniDocument OddFixture() { return TIniDocument::Parse(ReadAll(Fixture("common/ini/odd.ini"))); }

TEST(IniDocumentTest, ReadsLikeTheWindowsProfileReader) {
    TIniDocument doc = OddFixture();
    struct Case {
        std::string section, key, expected;
    } cases[] = {
        {"Common", "ExePath", "C:\\Program Files\\Skyferry\\skyferry.exe"},  // trimmed
        {"COMMON", "exepath", "C:\\Program Files\\Skyferry\\skyferry.exe"},  // any ASCII case
        {"Common", "Ascii", "htm,html,txt"},                                 // first of duplicates
        {kHomeSo, "host", "ftp.example.jp"},                                 // tabs trimmed, LF ends
        {kHomeSo, "Pass", "  two spaces  "},                                 // quotes removed, blanks kept
        {kHomeSo, "Query", "a=b=c"},                                         // "=" in the value
        {kHomeSo, "Empty", ""},
        {kHomeSo, kHyo, "value of " + kHyo},                                 // 0x5C trail byte in a key
        {kHomeSo, "; Comment", "<none>"},                                    // comments are no keys
        {kHomeSo, "just some text", "<none>"},
        {kZone, "Key", "in zone"},                                           // "]" trail byte in a section
        {"Last", "NoNewline", "end"},                                        // no line end at the end
        {"Missing", "Key", "<none>"},
        {"Common", "Missing", "<none>"},
        {"\x83\x7A\x81\x5B\x83\x80 \x83\x7C", "Host", "<none>"},           // ホーム ポ: other trail byte
    };
    // Section and key names match ASCII in any case, but other bytes must match exactly. The last
    // case differs from kHomeSo in a single trail byte and must not be found.
    for (const auto& c : cases) {
        EXPECT_EQ(doc.Get(c.section, c.key, "<none>"), c.expected) << c.section << "/" << c.key;
    }
    // HasKey finds a key whose value is empty, in any case of its name; a comment line is never a
    // key.
    EXPECT_TRUE(doc.HasKey(kHomeSo, "empty"));
    EXPECT_FALSE(doc.HasKey(kHomeSo, "; comment"));
}

TEST(IniDocumentTest, ListsSectionsAndKeysOnce) {
    TIniDocument doc = OddFixture();
    // Sections come in file order, each listed once. Keys keeps the spelling of the first
    // occurrence, so Common lists ascii as written, and Values pairs follow the same order.
    EXPECT_EQ(doc.Sections(), (std::vector<std::string>{"Common", kHomeSo, kZone, "Last"}));
    EXPECT_EQ(doc.Keys("common"), (std::vector<std::string>{"ExePath", "ascii"}));
    EXPECT_EQ(doc.Keys(kHomeSo), (std::vector<std::string>{"Host", "Pass", "Query", "Empty", kHyo}));
    auto values = doc.Values("Common");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[1], (std::pair<std::string, std::string>{"ascii", "htm,html,txt"}));
    EXPECT_TRUE(doc.Keys("Missing").empty());
    // ア (83 41) and ヂ (83 61) are different sections.
    TIniDocument kana = TIniDocument::Parse("[\x83\x41]\r\nk=1\r\n");
    // Folding the case of trail bytes would merge 41 and 61; HasSection keeps the two apart.
    EXPECT_TRUE(kana.HasSection("\x83\x41"));
    EXPECT_FALSE(kana.HasSection("\x83\x61"));
}

TEST(IniDocumentTest, ChangingOneKeyKeepsEveryOtherLine) {
    const std::string original = ReadAll(Fixture("common/ini/odd.ini"));
    TIniDocument doc = TIniDocument::Parse(original);
    // Unchanged, the file comes back line for line with CRLF ends.
    std::string crlf;
    // Builds the expected output from the fixture. Each CRLF, lone CR or lone LF becomes one CRLF,
    // and a final CRLF is added because the fixture's last line has none and Serialize ends every
    // line.
    for (size_t i = 0; i < original.size(); ++i) {
        if (original[i] == '\r' && i + 1 < original.size() && original[i + 1] == '\n') continue;
        crlf += (original[i] == '\r' || original[i] == '\n') ? std::string("\r\n") : std::string(1, original[i]);
    }
    crlf += "\r\n";
    EXPECT_EQ(doc.Serialize(), crlf);

    // Set finds the existing key in any case and rewrites only that line. The line loses its
    // leading blanks but keeps the key's spelling: the 20-byte "  ascii=htm,html,txt" becomes
    // "ascii=htm".
    doc.Set("COMMON", "ASCII", "htm");
    std::string expected = crlf;
    expected.replace(expected.find("  ascii=htm,html,txt"), 20, "ascii=htm");
    EXPECT_EQ(doc.Serialize(), expected);
    // The same value again changes nothing, not even the spacing of the line.
    doc.Set(kHomeSo, "Host", "ftp.example.jp");
    doc.Set(kHomeSo, "Pass", "  two spaces  ");
    EXPECT_EQ(doc.Serialize(), expected);
}

TEST(IniDocumentTest, NewKeysAndSectionsGoWhereWindowsPutsThem) {
    // Each case parses before, applies one Set and compares the serialized text. The results are
    // all CRLF, even when the input used LF only.
    struct Case {
        const char* what;
        std::string before;
        std::string section, key, value;
        std::string after;
    } cases[] = {
        {"new key before the blank lines of its section",
         "[A]\r\nx=1\r\n\r\n\r\n[B]\r\ny=2\r\n", "a", "z", "3",
         "[A]\r\nx=1\r\nz=3\r\n\r\n\r\n[B]\r\ny=2\r\n"},
        {"new key in the last section of a file without line end",
         "[A]\nx=1", "A", "z", "3", "[A]\r\nx=1\r\nz=3\r\n"},
        {"new key after a comment at the end of the section",
         "[A]\r\nx=1\r\n; note\r\n", "A", "z", "3", "[A]\r\nx=1\r\n; note\r\nz=3\r\n"},
        {"new key in an empty section", "[A]\r\n[B]\r\n", "B", "k", "v", "[A]\r\n[B]\r\nk=v\r\n"},
        {"new section at the end", "[A]\r\nx=1\r\n", "New", "k", "v", "[A]\r\nx=1\r\n\r\n[New]\r\nk=v\r\n"},
        {"new section in an empty file", "", "New", "k", "v", "[New]\r\nk=v\r\n"},
        {"changed key in the first of two same-named sections",
         "[A]\r\nx=1\r\n[a]\r\nx=2\r\n", "A", "x", "9", "[A]\r\nx=9\r\n[a]\r\nx=2\r\n"},
        {"value that needs quotes to keep its blanks", "[A]\r\n", "A", "p", " pw ", "[A]\r\np=\" pw \"\r\n"},
        {"value that is quoted itself", "[A]\r\n", "A", "p", "\"q\"", "[A]\r\np=\"\"q\"\"\r\n"},
        {"line breaks in a value become spaces", "[A]\r\n", "A", "p", "a\r\n[B]", "[A]\r\np=a  [B]\r\n"},
        {"CP932 value with trail bytes", "[A]\r\n", "A", "p", "\x83\x5C\x95\x5C", "[A]\r\np=\x83\x5C\x95\x5C\r\n"},
        {"empty key name is not written", "[A]\r\n", "A", " ", "v", "[A]\r\n"},
    };
    // Each value is also read back after parsing the output again, with CR and LF turned into
    // spaces as Set writes them. For example, "a\r\n[B]" reads back as "a  [B]" with two spaces.
    // The empty-key case is skipped because nothing is written for it.
    for (const auto& c : cases) {
        TIniDocument doc = TIniDocument::Parse(c.before);
        doc.Set(c.section, c.key, c.value);
        EXPECT_EQ(doc.Serialize(), c.after) << c.what;
        if (c.key != " ") {
            std::string expected = c.value;
            for (char& ch : expected) if (ch == '\r' || ch == '\n') ch = ' ';
            EXPECT_EQ(TIniDocument::Parse(doc.Serialize()).Get(c.section, c.key, "<none>"), expected) << c.what;
        }
    }
}

TEST(IniDocumentTest, DeletingRemovesDuplicatesToo) {
    // DeleteKey removes both x and X from A, leaves B alone, and answers false once nothing
    // matches. EraseSection removes [A] with its trailing blank line and also the later [a], which
    // leaves only [B].
    TIniDocument doc = TIniDocument::Parse("[A]\r\nx=1\r\ny=2\r\nX=3\r\n\r\n[B]\r\nx=4\r\n[a]\r\nz=5\r\n");
    EXPECT_TRUE(doc.DeleteKey("a", "x"));
    EXPECT_FALSE(doc.HasKey("A", "x"));
    EXPECT_EQ(doc.Get("B", "x", ""), "4");
    EXPECT_FALSE(doc.DeleteKey("A", "x"));
    EXPECT_FALSE(doc.DeleteKey("None", "x"));
    EXPECT_TRUE(doc.EraseSection("A"));
    EXPECT_FALSE(doc.HasSection("A"));
    EXPECT_EQ(doc.Serialize(), "[B]\r\nx=4\r\n");
    EXPECT_FALSE(doc.EraseSection("A"));
}

TEST(IniDocumentTest, LineEndsOfEveryKind) {
    struct Case {
        std::string bytes;
        std::string serialized;
    } cases[] = {
        {"a\r\nb\r\n", "a\r\nb\r\n"}, {"a\nb\n", "a\r\nb\r\n"}, {"a\rb\r", "a\r\nb\r\n"},
        {"a\r\r\nb", "a\r\n\r\nb\r\n"}, {"\n\n", "\r\n\r\n"}, {"", ""}, {"a", "a\r\n"},
    };
    // Every kind of line end reads as one line break and is written as CRLF. "\r\r\n" is a CR
    // followed by a CRLF, so it gives two breaks. Empty input stays empty, with no line end added.
    for (const auto& c : cases) EXPECT_EQ(TIniDocument::Parse(c.bytes).Serialize(), c.serialized);
}

// Returns the permission bits, or 0 when stat fails.
unsigned ModeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(IniFileTest, MissingFileGivesDefaultsAndIsNotCreatedByReads) {
    TempDir dir;
    TIniFile ini(dir.file("Skyferry.ini"));
    // Reads of a missing file give the defaults and deletes count as done, and none of these calls
    // creates the file.
    EXPECT_EQ(ini.ReadString("Common", "ExePath", "def"), "def");
    EXPECT_EQ(ini.ReadInteger("Common", "Port", 21), 21);
    EXPECT_TRUE(ini.ReadBool("Common", "Ascii", true));
    EXPECT_TRUE(ini.ReadSections().empty());
    EXPECT_FALSE(ini.SectionExists("Common"));
    EXPECT_TRUE(ini.DeleteKey("Common", "x"));  // nothing to do is no failure
    EXPECT_TRUE(ini.EraseSection("Common"));
    EXPECT_FALSE(common::FileExists(ini.Path()));
}

TEST(IniFileTest, NumbersAndBooleans) {
    TempDir dir;
    // Each key tests one parsing rule. neg has blanks around it, hex uses a 0x prefix, and bad,
    // word and empty are not whole numbers.
    std::string path = dir.write("a.ini", "[S]\r\nn=42\r\nneg= -5 \r\nhex=0x10\r\nbad=12abc\r\nt=1\r\nf=0\r\n"
                                          "two=2\r\nword=true\r\nempty=\r\n");
    TIniFile ini(path);
    struct Case {
        const char* key;
        int64_t number;
        bool flagIfDefaultFalse, flagIfDefaultTrue;
    } cases[] = {
        {"n", 42, true, true},      {"neg", -5, true, true}, {"hex", 16, true, true},
        {"bad", -1, false, true},   {"t", 1, true, true},    {"f", 0, false, false},
        {"two", 2, true, true},     // any number but 0 is true
        {"word", -1, false, true},  {"empty", -1, false, true}, {"missing", -1, false, true},
    };
    // ReadInteger trims blanks, as " -5 " shows, and accepts 0x. ReadBool gives false only for 0,
    // true for any other number, and the default for anything that is not a number.
    for (const auto& c : cases) {
        EXPECT_EQ(ini.ReadInteger("S", c.key, -1), c.number) << c.key;
        EXPECT_EQ(ini.ReadBool("S", c.key, false), c.flagIfDefaultFalse) << c.key;
        EXPECT_EQ(ini.ReadBool("S", c.key, true), c.flagIfDefaultTrue) << c.key;
    }
    // Booleans are written as 1 and 0, as the reads that follow show.
    ASSERT_TRUE(ini.WriteInteger("S", "n", -7));
    ASSERT_TRUE(ini.WriteBool("S", "t", false));
    ASSERT_TRUE(ini.WriteBool("S", "new", true));
    EXPECT_EQ(ini.ReadString("S", "n", ""), "-7");
    EXPECT_EQ(ini.ReadString("S", "t", ""), "0");
    EXPECT_EQ(ini.ReadString("S", "new", ""), "1");
}

TEST(IniFileTest, WritesCrlfCp932WithModes) {
    TempDir dir;
    TIniFile secret(dir.file("Skyferry.ini"), 0600);
    // A new file gets the mode the object was given and holds plain CP932 bytes with CRLF ends and
    // no BOM.
    ASSERT_TRUE(secret.WriteString(kHomeSo, "Pass", "pw"));
    EXPECT_EQ(ReadAll(secret.Path()), "[" + kHomeSo + "]\r\nPass=pw\r\n");
    EXPECT_EQ(ModeOf(secret.Path()), 0600u);
    // An existing file keeps its mode whatever the object was told.
    chmod(secret.Path().c_str(), 0640);
    TIniFile other(secret.Path(), 0600);
    ASSERT_TRUE(other.WriteString(kHomeSo, "Host", "h"));
    EXPECT_EQ(ModeOf(secret.Path()), 0640u);
    EXPECT_EQ(ReadAll(secret.Path()), "[" + kHomeSo + "]\r\nPass=pw\r\nHost=h\r\n");
    // Several changes under one write.
    ASSERT_TRUE(other.Update([](TIniDocument& doc) {
        doc.Set("Common", "Ascii", "htm");
        doc.DeleteKey(kHomeSo, "Pass");
    }));
    EXPECT_EQ(ReadAll(secret.Path()), "[" + kHomeSo + "]\r\nHost=h\r\n\r\n[Common]\r\nAscii=htm\r\n");
    EXPECT_EQ(other.ReadSectionValues(kHomeSo), (std::vector<std::pair<std::string, std::string>>{{"Host", "h"}}));
    EXPECT_EQ(other.ReadSection("common"), (std::vector<std::string>{"Ascii"}));
    EXPECT_EQ(other.Snapshot().Get("Common", "Ascii", ""), "htm");
}

TEST(IniFileTest, UnwritableFileAnswersFalseAndKeepsTheOld) {
    TempDir dir;
    TIniFile missingFolder(dir.file("none/a.ini"));
    // Each unwritable target makes the write return false; a folder standing where the file should
    // be is left as it was.
    EXPECT_FALSE(missingFolder.WriteString("S", "k", "v"));
    // A folder in the place of the file.
    ASSERT_TRUE(common::ForceDirectories(dir.file("b.ini/x")));
    TIniFile folder(dir.file("b.ini"));
    EXPECT_FALSE(folder.WriteString("S", "k", "v"));
    EXPECT_TRUE(common::DirectoryExists(dir.file("b.ini/x")));
    // A file that cannot be read is not overwritten with the one new key
    // (root reads everything, so this is checked for other users only).
    if (geteuid() != 0) {
        std::string locked = dir.write("locked.ini", "[S]\r\nold=1\r\n");
        // Mode 0200 lets the file be written but not read, so the write must fail instead of
        // replacing the unread contents with just the new key.
        chmod(locked.c_str(), 0200);
        EXPECT_FALSE(TIniFile(locked).WriteString("S", "new", "2"));
        // Read access is restored before checking that the old text is still there.
        chmod(locked.c_str(), 0600);
        EXPECT_EQ(ReadAll(locked), "[S]\r\nold=1\r\n");
    }
}

// Two programs sharing one file (two uploaders, or the editor and an
// uploader) each change their own keys; neither may lose the other's.
void WriteMany(const std::string& path, const std::string& prefix, int count) {
    // One object writes count keys, each with its index as the value, so the other writers compete
    // with count separate writes.
    TIniFile ini(path, 0600);
    for (int i = 0; i < count; ++i) ini.WriteString("Shared", prefix + std::to_string(i), std::to_string(i));
}

void ExpectAllKeys(const std::string& path, const std::vector<std::string>& prefixes, int count) {
    // Reads the file once, after all writers have finished, and requires every prefix-and-index
    // key with its value; a lost key reads as <lost>.
    TIniDocument doc = TIniFile(path).Snapshot();
    for (const auto& prefix : prefixes) {
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(doc.Get("Shared", prefix + std::to_string(i), "<lost>"), std::to_string(i)) << prefix << i;
        }
    }
}

TEST(IniFileTest, ConcurrentProcessesLoseNoKeys) {
    TempDir dir;
    std::string path = dir.file("Skyferry.ini");
    const std::vector<std::string> prefixes = {"a", "b", "c", "d"};
    const int count = 60;
    std::vector<pid_t> children;
    for (const auto& prefix : prefixes) {
        // Four forked children each write 60 keys into the same file. _exit ends each child
        // without running the exit handlers it inherited from the parent.
        pid_t pid = fork();
        if (pid == 0) {
            WriteMany(path, prefix, count);
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child that crashed or failed shows up here. The file must end with all 240 keys and
        // mode 0600.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ExpectAllKeys(path, prefixes, count);
    EXPECT_EQ(ModeOf(path), 0600u);
}

TEST(IniFileTest, ConcurrentThreadsWithSeparateObjectsLoseNoKeys) {
    TempDir dir;
    std::string path = dir.file("registry.ini");
    const int count = 60;
    // Two threads in one process, each with its own TIniFile object, write 120 keys in total, and
    // none may be lost.
    std::thread first(WriteMany, path, "x", count);
    std::thread second(WriteMany, path, "y", count);
    first.join();
    second.join();
    ExpectAllKeys(path, {"x", "y"}, count);
}

}  // namespace
