// The home's profile in the uploader's settings file: keys, the permission
// list and its end, the exclusion list, what stays of other sections, and
// the file's mode.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "common/errors.h"
#include "common/inifile.h"
#include "publish/uploader_profile.h"
#include "publish_fixture.h"

namespace {

using publish_test::Sjis;

// Each test gets a site whose home carries every connection setting, and a common block whose four
// extensions end up in the Ascii key of [Common] and whose 7 ends up in its Latitude key.
class UploaderProfile : public ::testing::Test {
protected:
    publish_test::TServicesScope services;
    publish_test::TSite site;
    publish::TProfileCommon common{{".txt", ".htm", ".html", ".cgi"}, 7};

    UploaderProfile() {
        // The name is stored in its Sjis form, so every lookup below uses Sjis("日本Home") as the
        // section name.
        site.home->SetName(Sjis("日本Home"));
        site.home->host = "ftp.example.jp";
        site.home->user = "me";
        site.home->password = "secret";
        site.home->remoteFolder = "public_html";
        site.home->port = "2121";
        // Over and Delete are written as plain decimal text, "4" and "0".
        site.home->overwriteMode = 4;
        site.home->deleteMode = 0;
    }
};

TEST_F(UploaderProfile, WritesEveryKeyInTheUploadersForm) {
    project::TItemFolder* cgi = site.Folder("cgi-bin");
    // Permissions are hex literals whose digits are written out as they stand: 0x755 becomes "755"
    // after the comma in a Perm line.
    cgi->SetPermission(0x755);
    site.File("count.cgi", "#!", cgi)->SetPermission(0x705);
    project::TItemFolder* drafts = site.Folder("drafts");
    drafts->SetExcluded(true);
    // An excluded folder still lists the permissions of its contents. The folder itself is the
    // only one of its entries to reach Ignore, so "drafts/" appears there and note.html does not.
    site.Page("note.html", "x", drafts)->SetPermission(0x644);  // excluded, still listed
    site.Page("old.html")->SetExcluded(true);
    // Only three Perm lines come out, Perm0 to Perm2; the 0x777 on the home would otherwise have
    // taken a slot.
    site.home->SetPermission(0x777);  // the home itself is not listed

    // The stored section already holds Perm0 to Perm4. Writing three entries must remove Perm3 and
    // Perm4, while Pasv, the [Common] DefHost and the whole [Other] section must survive.
    common::TIniDocument doc = common::TIniDocument::Parse(
        "[Common]\r\nDefHost=2\r\n[" + Sjis("日本Home") +
        "]\r\nPasv=1\r\nPerm0=x,1\r\nPerm1=x,1\r\nPerm2=x,1\r\nPerm3=x,1\r\nPerm4=x,1\r\n[Other]\r\nHost=o\r\n");
    publish::WriteProfile(doc, *site.home, common);
    const std::string section = Sjis("日本Home");
    const std::string out = site.home->outputFolder;
    // Local is the output folder with a trailing slash. Perm paths are absolute under it, and
    // folders end in "/". Ignore paths are relative to it and joined by ";".
    const std::pair<const char*, std::string> expected[] = {
        {"Host", "ftp.example.jp"}, {"User", "me"}, {"Pass", "secret"}, {"Dir", "public_html"},
        {"Port", "2121"}, {"Over", "4"}, {"Delete", "0"}, {"Local", out + "/"},
        {"Perm0", out + "/cgi-bin/,755"}, {"Perm1", out + "/cgi-bin/count.cgi,705"},
        {"Perm2", out + "/drafts/note.html,644"}, {"Ignore", "drafts/;old.html"},
        {"Pasv", "1"},  // the uploader's own keys stay
    };
    // The "(none)" default makes a missing key fail, where an empty default would match an empty
    // value.
    for (const auto& [key, value] : expected) EXPECT_EQ(doc.Get(section, key, "(none)"), value) << key;
    EXPECT_FALSE(doc.HasKey(section, "Perm3"));
    EXPECT_FALSE(doc.HasKey(section, "Perm4"));
    EXPECT_EQ(doc.Get("Common", "Ascii", ""), ".txt,.htm,.html,.cgi");
    EXPECT_EQ(doc.Get("Common", "Latitude", ""), "7");
    EXPECT_EQ(doc.Get("Common", "DefHost", ""), "2");
    EXPECT_EQ(doc.Get("Other", "Host", ""), "o");
}

// Active mode fails behind home routers and over IPv6: a profile the editor
// creates is passive; the choice made in the uploader stays.
TEST_F(UploaderProfile, NewProfilesArePassiveAndAStoredChoiceIsKept) {
    const std::string section = Sjis("日本Home");
    // With no Pasv stored, "1" is written; a stored 0 or 1 comes back unchanged.
    for (const auto& [stored, written] : std::vector<std::pair<std::string, std::string>>{
             {"", "1"}, {"Pasv=0\r\n", "0"}, {"Pasv=1\r\n", "1"}}) {
        common::TIniDocument doc = common::TIniDocument::Parse("[" + section + "]\r\n" + stored);
        publish::WriteProfile(doc, *site.home, common);
        EXPECT_EQ(doc.Get(section, "Pasv", "(none)"), written) << stored;
    }
}

// The encryption chosen in the uploader, and the certificate the user
// trusted there, survive the editor writing the profile again.
TEST_F(UploaderProfile, TheUploadersEncryptionAndTrustedCertificateAreKept) {
    const std::string section = Sjis("日本Home");
    // The stored Host differs from the home's host, yet Encryption, TrustCert and TrustHost must
    // come through the rewrite unchanged.
    common::TIniDocument doc = common::TIniDocument::Parse(
        "[" + section + "]\r\nHost=old.example.jp\r\nEncryption=2\r\nPort=990\r\nTrustCert=AA:BB\r\nTrustHost=" +
        site.home->host + "\r\n");
    publish::WriteProfile(doc, *site.home, common);
    EXPECT_EQ(doc.Get(section, "Encryption", ""), "2");
    EXPECT_EQ(doc.Get(section, "TrustCert", ""), "AA:BB");
    EXPECT_EQ(doc.Get(section, "TrustHost", ""), site.home->host);
}

TEST_F(UploaderProfile, NamesAreCp932AndAnEmptyExtensionListKeepsTheUploaders) {
    project::TItemFolder* folder = site.Folder("画像");
    folder->SetPermission(0x755);
    site.File("表.txt", "x", folder)->SetExcluded(true);
    common::TIniDocument doc = common::TIniDocument::Parse("[Common]\r\nAscii=.txt,.htm\r\n");
    // An empty extension list leaves the stored Ascii ".txt,.htm" in place, and the paths in Perm
    // and Ignore are written in their Sjis form.
    publish::WriteProfile(doc, *site.home, {{}, 5});
    const std::string section = Sjis("日本Home");
    EXPECT_EQ(doc.Get(section, "Perm0", ""), Sjis(site.home->outputFolder + "/画像/") + ",755");
    EXPECT_EQ(doc.Get(section, "Ignore", ""), Sjis("画像/表.txt"));
    EXPECT_EQ(doc.Get("Common", "Ascii", ""), ".txt,.htm");
}

TEST_F(UploaderProfile, AFolderWithoutCp932FormWritesNothing) {
    // An emoji has no code page 932 form, so the Local path cannot be converted.
    site.home->outputFolder = site.dir.file("out-\xF0\x9F\x98\x80");  // an emoji
    common::TIniDocument doc = common::TIniDocument::Parse("[Common]\r\nAscii=.txt\r\n");
    // The copy lets the test prove the failed write left every key as it was, so the conversion
    // has to fail before anything is set.
    const common::TIniDocument before = doc;
    EXPECT_THROW(publish::WriteProfile(doc, *site.home, common), common::TUserError);
    EXPECT_EQ(doc, before);
}

TEST_F(UploaderProfile, TheFileHoldsThePasswordForTheUserOnly) {
    // Goes through the file-level entry point, which reads, writes and sets the mode of the file
    // on disk.
    const std::string path = site.dir.file("cfg/Skyferry.ini");
    publish::WriteProfileFile(path, *site.home, common);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Only the owner's read and write bits may be set, because the file holds Pass.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    common::TIniFile file(path);
    EXPECT_EQ(file.ReadString(Sjis("日本Home"), "Pass", ""), "secret");
    // The file on disk uses CRLF line ends.
    EXPECT_EQ(testing_support::ReadAll(path).find("\r\n") != std::string::npos, true);
}

}  // namespace
