// What a profile gives the automatic run: its values with their defaults,
// the permission list, the exclusion list and the ASCII extensions.
#include <gtest/gtest.h>

#include "common/inifile.h"
#include "uploader/asciiexts.h"
#include "uploader/permlist.h"
#include "uploader/run_profile.h"

namespace uploader {
namespace {

// Parses literal settings text into a document that the readers under test take directly; the
// texts use CRLF line ends throughout.
common::TIniDocument Ini(const std::string& text) { return common::TIniDocument::Parse(text); }

// Only Host is given, so every other value checked here comes from ReadRunProfile's defaults, and
// Latitude, ProxyPort and Ascii fall back too because there is no Common section at all.
TEST(RunProfile, MissingKeysTakeTheAutomaticRunDefaults) {
    const TRunProfile p = ReadRunProfile(Ini("[Home]\r\nHost=ftp.example.jp\r\n"), "Home");
    EXPECT_EQ(p.Host, "ftp.example.jp");
    EXPECT_EQ(p.Port, "21");
    EXPECT_FALSE(p.Pasv);
    EXPECT_EQ(p.Over, 1);
    EXPECT_TRUE(p.CheckDate);
    EXPECT_EQ(p.Time, 0);
    EXPECT_EQ(p.Delete, 2);
    EXPECT_EQ(p.Latitude, 5);
    EXPECT_EQ(p.ProxyPort, "21");
    EXPECT_EQ(p.Ascii, ".txt,.htm,.html");
    EXPECT_FALSE(p.IgnorePerm);
    EXPECT_TRUE(p.UploadOnly.empty());
}

// The section is stored as "[home]" but asked for as "Home", so the lookup ignores case, and
// values from the Common section land in the same profile as the host's own.
TEST(RunProfile, ReadsEveryValueAndConvertsLocalPaths) {
    const TRunProfile p = ReadRunProfile(Ini("[Common]\r\nLatitude=3\r\nProxy=px\r\nProxyPort=8021\r\n"
                                             "Ascii=.txt,.cgi\r\nLogSave=1\r\nSE3=/snd/err.wav\r\n"
                                             "[home]\r\nLocal=/site/\x93\xfa\x96\x7b/\r\nUser=me\r\nPass=pw\r\n"
                                             "Dir=public_html\r\nPort=2121\r\nPasv=1\r\nOver=2\r\nCheckDate=0\r\n"
                                             "Time=0.375\r\nDelete=0\r\nIgnore=/a/;b.txt\r\nIgnorePerm=1\r\n"
                                             "Perm0=/site/cgi/,755\r\nPerm1=/site/x.cgi,705\r\nPerm3=/lost,644\r\n"
                                             "UploadFile=/site/a.html\r\nupload2=/site/sub/\r\n"),
                                         "Home");
    // Local is stored as CP932 bytes and comes back as UTF-8.
    EXPECT_EQ(p.Local, "/site/日本/");
    EXPECT_EQ(p.User, "me");
    EXPECT_EQ(p.Pass, "pw");
    EXPECT_EQ(p.Dir, "public_html");
    EXPECT_EQ(p.Port, "2121");
    EXPECT_TRUE(p.Pasv);
    EXPECT_EQ(p.Over, 2);
    EXPECT_FALSE(p.CheckDate);
    // Time is parsed as a number here, while the dialog readers in profile_test keep it as text.
    EXPECT_DOUBLE_EQ(p.Time, 0.375);
    EXPECT_EQ(p.Delete, 0);
    EXPECT_EQ(p.Ignore, "/a/;b.txt");
    EXPECT_TRUE(p.IgnorePerm);
    // Perm0 and Perm1 are read but Perm3 is not, because Perm2 is absent and reading stops at the
    // first missing number.
    EXPECT_EQ(p.PermValues, (std::vector<std::string>{"/site/cgi/,755", "/site/x.cgi,705"}));  // stops at the gap
    // Both keys whose names start with Upload, in either case, are collected in file order, with
    // their values kept in the same order in UploadOnly.
    EXPECT_EQ(p.UploadKeys, (std::vector<std::string>{"UploadFile", "upload2"}));
    EXPECT_EQ(p.UploadOnly, (std::vector<std::string>{"/site/a.html", "/site/sub/"}));
    EXPECT_EQ(p.Latitude, 3);
    EXPECT_EQ(p.Proxy, "px");
    EXPECT_EQ(p.ProxyPort, "8021");
    EXPECT_EQ(p.Ascii, ".txt,.cgi");
    EXPECT_TRUE(p.LogSave);
    // SE3 fills slot 3 of Sounds, so the digit after SE is the index.
    EXPECT_EQ(p.Sounds[3], "/snd/err.wav");
}

// Of seven raw values only three survive: a value that is not a number, a negative one, an empty
// one after the comma, and one with no comma are all dropped, while "0705" is read as 705.
TEST(PermList, OnlyEntriesWithANonNegativeNumberAreUsed) {
    const TPermList list = TPermList::FromValues(
        {"/s/cgi/,755", "/s/a.cgi,0705", "/s/bad,rwx", "/s/neg,-1", "/s/nocomma", "/s/empty,", "/s/\x93\xfa.cgi,700"});
    // ASSERT stops the test here if the count differs, because the lookups below assume exactly
    // this set.
    ASSERT_EQ(list.Entries().size(), 3u);
    const struct {
        const char* path;
        std::optional<int> value;
    } lookups[] = {
        {"/s/cgi/", 755}, {"/S/CGI/", 755},  // without regard to case
        {"/s/cgi", std::nullopt},           // a folder's entry ends with "/"
        {"/s/a.cgi", 705}, {"/s/bad", std::nullopt}, {"/s/日.cgi", 700},
    };
    // Lookup gives nullopt for any path without an entry, including one whose value FromValues
    // dropped, such as /s/bad.
    for (const auto& l : lookups) EXPECT_EQ(list.Lookup(l.path), l.value) << l.path;
    EXPECT_EQ(PermissionText(705), "705");
}

// After WriteValues the old Perm0, Perm1 and Perm7 are all gone, the single new value sits at
// Perm0, and the unrelated Host key survives.
TEST(PermList, WritingReplacesEveryPermKeyAndNumbersFromZero) {
    common::TIniDocument doc = Ini("[h]\r\nPerm0=/a,644\r\nPerm1=/b,644\r\nPerm7=/old,600\r\nHost=x\r\n");
    TPermList::WriteValues(doc, "h", {"/c/,755"});
    EXPECT_EQ(TPermList::ReadValues(doc, "h"), (std::vector<std::string>{"/c/,755"}));
    EXPECT_FALSE(doc.HasKey("h", "Perm7"));
    EXPECT_EQ(doc.Get("h", "Host", ""), "x");
}

// ForRun drops a leading "/" from each entry and skips the empty piece between ";;"; Matches is
// true only when the path lies under root and what follows root equals an entry exactly, so
// "/www/stats/" under "/www/" is compared as "stats/".
TEST(ExcludeList, ARunMatchesEntriesBelowTheRemoteRootCaseSensitively) {
    const TExcludeList list = TExcludeList::ForRun("/stats/;;counter.dat;cgi-bin/data/");
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"stats/", "counter.dat", "cgi-bin/data/"}));
    const struct {
        const char* path;
        const char* root;
        bool excluded;
    } cases[] = {
        {"/www/stats/", "/www/", true},
        {"/www/stats", "/www/", false},  // a file named like the excluded folder
        {"/www/counter.dat", "/www/", true},
        {"/www/Counter.dat", "/www/", false},
        {"/www/cgi-bin/data/", "/www/", true},
        {"/counter.dat", "/", true},
        {"/other/counter.dat", "/www/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(list.Matches(c.path, c.root), c.excluded) << c.path;
}

// SplitStored keeps entries as written, leading "/" included, unlike ForRun; empty text gives an
// empty list.
TEST(ExcludeList, StoredTextAndTheListEditorsEntries) {
    EXPECT_EQ(TExcludeList::SplitStored("/a/;b"), (std::vector<std::string>{"/a/", "b"}));
    EXPECT_TRUE(TExcludeList::SplitStored("").empty());
    EXPECT_EQ(TExcludeList::JoinStored({"a/", "b.txt"}), "a/;b.txt");

    std::vector<std::string> list{"a/"};
    // AddUniquePath compares without regard to case, so "A/" counts as the "a/" already present
    // and is refused with false.
    EXPECT_FALSE(AddUniquePath(list, "A/"));
    EXPECT_TRUE(AddUniquePath(list, "b.txt"));
    EXPECT_EQ(list.size(), 2u);

    // ExcludeEntryFor makes a chosen path relative to the local root and adds "/" for folders; a
    // file outside the root falls back to its bare name, a folder outside gives nullopt, and
    // "/site2/x" is treated as outside "/site".
    EXPECT_EQ(ExcludeEntryFor("/site", "/site/sub/c.txt", false), "sub/c.txt");
    EXPECT_EQ(ExcludeEntryFor("/site/", "/site/sub", true), "sub/");
    EXPECT_EQ(ExcludeEntryFor("/site", "/elsewhere/c.txt", false), "c.txt");
    EXPECT_EQ(ExcludeEntryFor("/site", "/elsewhere", true), std::nullopt);
    EXPECT_EQ(ExcludeEntryFor("/site", "/site2/x", true), std::nullopt);
}

// Entries are split on commas and kept as written, so ".cgi " with its trailing space never
// matches; the lone "." entry makes names without an extension ASCII.
TEST(AsciiExts, ModeOfATransferByExtension) {
    const TAsciiExts exts = TAsciiExts::Parse(".txt,.HTM,.,.cgi ");
    const struct {
        const char* name;
        bool upload;
        bool ascii;
    } cases[] = {
        {"/s/a.txt", true, true},     {"/s/a.TXT", true, true},   {"/s/a.htm", false, true},
        {"/s/a.html", true, false},   {"/s/a.gif", true, false},  {"/s/README", true, true},
        {"/s/README", false, false},  // the "." entry is for uploads only
        {"/s/a.cgi", true, false},    // entries are kept as written: ".cgi " has a space
        {"/s.d/noext", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exts.IsAscii(c.name, c.upload), c.ascii) << c.name << " upload=" << c.upload;
        // With true as the second argument, BinaryFor is the inverse of IsAscii in every case
        // listed.
        EXPECT_EQ(exts.BinaryFor(c.name, true, c.upload), !c.ascii) << c.name;
    }
    // Here .gif is not listed, so the result follows the second argument, false, instead of being
    // true.
    EXPECT_FALSE(TAsciiExts::Parse(".txt").BinaryFor("/a.gif", false, true));  // the caller's mode otherwise
}

}  // namespace
}  // namespace uploader
