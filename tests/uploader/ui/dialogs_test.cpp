// The profile dialog, the permission and exclusion list dialogs and the
// transfer record viewer: what they show and what they write back.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QComboBox>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include "common/convert.h"
#include "common/fileutil.h"
#include "common/paths.h"
#include "platform/folders.h"
#include "uploader/loglist.h"
#include "uploader/ui/form_login.h"
#include "uploader/ui/form_per.h"
#include "uploader/ui/record_viewer.h"
#include "uploader/ui/uploader_ui_fixture.h"

namespace uploader::ui::testing {
namespace {

namespace fs = std::filesystem;

// Makes sure a Qt application exists, swaps in scripted questions, a silent sound and a dial-up
// double, and builds a context on the data folder; TearDown restores the services in place before.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        Application();
        previous_ = platform::InstallServices({.questions = &questions, .sound = &sound, .dialup = &dialup});
        // The context gets the data folder as a path ending in "/".
        context = std::make_unique<TUploaderContext>(data.path() + "/");
    }
    void TearDown() override { platform::InstallServices(previous_); }
    // Replaces the whole settings file atomically with mode 0600; tests write it with CRLF lines.
    void Write(const std::string& text) { common::WriteFileAtomic(context->settingsPath, text, 0600); }
    std::string Key(const std::string& section, const std::string& key) {
        return context->Settings().ReadString(section, key, "<none>");
    }

    testing_support::TempDir data;
    testing_support::TempDir local;
    platform::TScriptedQuestions questions;
    platform::TSilentSound sound;
    TDialupDouble dialup;
    std::unique_ptr<TUploaderContext> context;

private:
    platform::TServices previous_;
};

// --- permissions -----------------------------------------------------------------

TEST_F(Dialogs, PermissionBoxesAddUpPerGroup) {
    // One dialog serves all cases; each case sets all three values before clicking, so no toggle
    // carries over.
    TFormPer per;
    const struct {
        int owner, group, other;
        std::vector<std::pair<int, int>> toggles;  // (group, bit) clicked
        const char* text;
    } cases[] = {
        {0, 0, 0, {{0, 0}, {1, 0}, {2, 0}}, "444"},  // "Read" in every group
        {6, 4, 4, {{0, 1}}, "444"},                  // owner's "Write" off in 644
        {7, 5, 5, {}, "755"},
        {7, 7, 7, {{2, 2}, {2, 1}}, "774"},
    };
    // Box bits are 0 = 4, 1 = 2, 2 = 1: clicking bit 0 in groups at 0 gives 444, clicking bit 1 of
    // owner 6 gives 4, clicking bits 2 and 1 of other 7 gives 4, so 774.
    for (const auto& c : cases) {
        per.SetValue(0, c.owner);
        per.SetValue(1, c.group);
        per.SetValue(2, c.other);
        for (const auto& [group, bit] : c.toggles) per.Box(group, bit)->click();
        EXPECT_EQ(per.Text(), c.text);
        // Group titles follow the values after each click.
        EXPECT_EQ(per.Group(0)->title(), QString("Owner = %1").arg(per.Value(0)));
        EXPECT_EQ(per.Group(2)->title(), QString("Other = %1").arg(per.Value(2)));
    }
}

TEST_F(Dialogs, PermissionEntryNeedsAnExistingPathAndOctalDigits) {
    const std::string file = local.write("run.cgi", "x");
    const struct {
        std::string path;
        const char* perm;
        const char* message;  // null: accepted
    } cases[] = {
        {local.file("gone.cgi"), "755", "ﾛｰｶﾙﾌｧｲﾙの指定が正しくありません"},
        {"", "755", "ﾛｰｶﾙﾌｧｲﾙの指定が正しくありません"},
        {file, "abc", "ﾊﾟｰﾐｯｼｮﾝの指定が正しくありません"},
        {file, "8", "ﾊﾟｰﾐｯｼｮﾝの指定が正しくありません"},
        {file, "0755", "ﾊﾟｰﾐｯｼｮﾝの指定が正しくありません"},
        {file, "755", nullptr},
        {local.path() + "/", "711", nullptr},  // a folder
    };
    // Refused: a missing file, an empty path, letters, a non-octal digit and four digits; a file,
    // or a folder ending in "/", with three octal digits is accepted.
    for (const auto& c : cases) {
        // Cleared so each case's messages are checked alone.
        questions.Clear();
        TFormPerFile dialog;
        dialog.SetEntry(c.path, c.perm);
        // accept() runs the checks; a refused entry leaves the dialog not accepted and shows
        // exactly one message.
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.message == nullptr) << c.path << " " << c.perm;
        EXPECT_EQ(questions.Texts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

// Both pickers of the entry start in the profile's local folder; without
// one on disk they start in the current folder.
TEST_F(Dialogs, PermissionEntryPickersStartInTheLocalFolder) {
    fs::create_directories(local.file("cgi-bin"));
    const std::string cgi = local.write("cgi-bin/run.cgi", "x");
    const struct {
        std::string localFolder;
        std::string start;
    } cases[] = {
        {local.path() + "/", local.path() + "/"},
        {local.path() + "/missing/", QDir::currentPath().toStdString()},
        {"", QDir::currentPath().toStdString()},
    };
    // An existing local folder is where both pickers start; a missing or empty one falls back to
    // the current folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.localFolder);
        questions.Clear();
        TFormPerFile dialog(c.localFolder);
        // Queues the path the next picker returns.
        questions.Reply(cgi);
        dialog.PickFile();
        EXPECT_EQ(dialog.Path(), cgi);
        questions.Reply(local.file("cgi-bin"));
        dialog.PickFolder();
        EXPECT_EQ(dialog.Path(), local.file("cgi-bin") + "/");  // a folder keeps its trailing slash
        // No path: the picker behaves as cancelled.
        questions.Reply(std::nullopt);
        dialog.PickFile();  // Cancel keeps the entry
        EXPECT_EQ(dialog.Path(), local.file("cgi-bin") + "/");
        // Two file pickers and one folder picker, each checked for its starting folder.
        ASSERT_EQ(questions.Asked().size(), 3u);
        for (const auto& asked : questions.Asked()) EXPECT_EQ(asked.folder, c.start);
    }
}

TEST_F(Dialogs, PermissionListAddsReplacesAndRemovesLines) {
    TFormPerList list({"/s/a.cgi,755", "/s/b/,711"}, local.path() + "/");
    std::pair<std::string, std::string> asked;
    // Stands in for the entry dialog and always returns /s/c.cgi with 700, so row 1 is replaced
    // and EditRow(-1) appends a line; the duplicate is kept.
    list.editEntry = [&](const std::string& path, const std::string& perm) {
        asked = {path, perm};
        return std::make_optional(std::make_pair(std::string("/s/c.cgi"), std::string("700")));
    };
    list.EditRow(1);  // split at the first comma
    EXPECT_EQ(asked, std::make_pair(std::string("/s/b/"), std::string("711")));
    list.EditRow(-1);
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"/s/a.cgi,755", "/s/c.cgi,700", "/s/c.cgi,700"}));
    list.List()->item(0)->setSelected(true);
    // Deleting the selected item removes its line, since Lines reads the list widget.
    qDeleteAll(list.List()->selectedItems());
    EXPECT_EQ(list.Lines().size(), 2u);
}

TEST_F(Dialogs, ExclusionListAddsRelativePathsOnce) {
    fs::create_directories(local.file("stats/old"));
    const std::string outside = data.path();
    // Entries are stored joined by ";"; the initial "/cgi-bin/;counter.dat" is kept in front.
    TFormOut out(local.path() + "/", "/cgi-bin/;counter.dat", nullptr);
    // Compared without regard to case, COUNTER.DAT matches counter.dat and is not added.
    questions.Reply("COUNTER.DAT");  // already there, without regard to case
    out.AddTyped();
    questions.Reply("/logs/");
    out.AddTyped();
    questions.Reply(local.file("stats/old"));
    // A folder inside the local folder is stored relative with a trailing slash: "stats/old/".
    out.AddFolder();
    questions.Reply(outside);  // outside the local folder: nothing
    out.AddFolder();
    // Several files at once: inside the local folder by their relative path,
    // outside it by their name alone; one already listed is not added again.
    questions.ReplyFiles({local.write("stats/x.txt", "x"), data.path() + "/外.txt", local.write("counter.dat", "0")});
    out.AddFiles();
    questions.ReplyFiles({});  // Cancel
    out.AddFiles();
    EXPECT_EQ(out.Stored(), "/cgi-bin/;counter.dat;/logs/;stats/old/;stats/x.txt;外.txt");
    const auto& asked = questions.Asked();
    ASSERT_GE(asked.size(), 2u);
    // The last two questions are the two multi-file pickers, the one answered and the cancelled
    // one.
    for (size_t i = asked.size() - 2; i < asked.size(); ++i) {
        EXPECT_EQ(asked[i].kind, platform::TScriptedQuestions::TKind::PickOpenFiles);
        EXPECT_EQ(asked[i].folder, local.path() + "/");  // starts in the local folder
    }
}

// --- the profile dialog --------------------------------------------------------

TEST_F(Dialogs, ProfileDialogOpensOnTheLastUsedProfileWithItsDefaults) {
    // Two profiles, Alpha and Beta, besides Common; the dialog is expected to open on Beta with
    // the defaults below for keys Beta lacks.
    Write("[Common]\r\nDefHost=1\r\n[Alpha]\r\nHost=a\r\n[Beta]\r\nHost=b\r\nPass=secret\r\nTime=0.1\r\n");
    TFormLogin dialog(*context);
    EXPECT_EQ(dialog.ComboCall()->currentText(), "Beta");
    EXPECT_EQ(dialog.ComboCall()->count(), 2);
    EXPECT_EQ(dialog.EditHost()->text(), "b");
    EXPECT_EQ(dialog.EditPass()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.EditPort()->text(), "21");
    EXPECT_EQ(dialog.ComboOver()->currentIndex(), 2);
    EXPECT_EQ(dialog.ComboDel()->currentIndex(), 1);
    EXPECT_FALSE(dialog.CheckTime()->isChecked());
    EXPECT_EQ(dialog.SpinLatitude()->value(), 5);
    // Opening the dialog alone writes Common/ExePath.
    EXPECT_NE(Key("Common", "ExePath"), "<none>");
}

// "ExePath" is stored as CP932 bytes with "/" separators and reads back as
// the folder it names; 0x5C trail bytes (ソ, 表) are not separators.
TEST(StoredExePath, IsTheFolderInCp932ThatReadsBackAsIt) {
    struct TCase {
        const char* folder;
        const char* stored;  // null: no CP932 form
    } const cases[] = {
        {"/usr/lib/skyferry/", "/usr/lib/skyferry/"},
        {"/usr/lib/skyferry", "/usr/lib/skyferry/"},
        {"/opt/ソフト/表/", "/opt/\x83\x5c\x83\x74\x83\x67/\x95\x5c/"},
        {"/opt/\xF0\x9F\x98\x80/", nullptr},
    };
    // Each folder must give its stored form, gaining a trailing slash; a folder with no CP932 form
    // gives no value.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::optional<std::string> stored = StoredExePath(c.folder);
        if (!c.stored) {
            EXPECT_FALSE(stored);
            continue;
        }
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, c.stored);
        // Reading the stored form back yields the folder with a trailing slash.
        EXPECT_EQ(common::StoredToNative(*stored, ""), common::IncludeTrailingSlash(c.folder));
    }
}

TEST_F(Dialogs, ProfileDialogRecordsItsFolderAsStored) {
    Write("[Common]\r\nExePath=/old/place/\r\n");
    TFormLogin dialog(*context);
    // A stale ExePath is replaced by the program's folder in stored form on opening.
    EXPECT_EQ(Key("Common", "ExePath"), StoredExePath(platform::ProgramFolder()).value());
}

TEST_F(Dialogs, SavingAProfileWritesItsKeysAndTheCheckDateRule) {
    Write("; kept\r\n[Common]\r\nAscii=.txt\r\n");
    TFormLogin dialog(*context);
    dialog.ComboCall()->setEditText("日本");
    dialog.EditHost()->setText("ftp.example.jp");
    dialog.EditPass()->setText("pw");
    dialog.EditLocal()->setText(QString::fromStdString(local.path() + "/"));
    dialog.SetPermissionLines({local.path() + "/cgi/,755"});
    dialog.ComboOver()->setCurrentIndex(2);
    dialog.CheckTime()->setChecked(false);
    ASSERT_TRUE(dialog.SaveProfile());
    // The section is named by these bytes, not by the UTF-8 text typed into the combo.
    const std::string section = "\x93\xfa\x96\x7b";
    EXPECT_EQ(Key(section, "Host"), "ftp.example.jp");
    EXPECT_EQ(Key(section, "Pass"), "pw");
    EXPECT_EQ(Key(section, "Over"), "2");
    EXPECT_EQ(Key(section, "CheckDate"), "1");  // no "Time" yet
    EXPECT_EQ(Key(section, "Perm0"), local.path() + "/cgi/,755");
    // Saving keeps the comment line and the Common section at the head of the file.
    EXPECT_EQ(testing_support::ReadAll(context->settingsPath).rfind("; kept\r\n[Common]\r\n", 0), 0u);
    // Only the saved profile is listed, Common not being one.
    EXPECT_EQ(dialog.ComboCall()->count(), 1);

    // An empty name is refused with a message.
    dialog.ComboCall()->setEditText("");
    EXPECT_FALSE(dialog.SaveProfile());
    EXPECT_EQ(questions.Texts().back(), "名称を入力してください");
}

// A new profile is passive; how names go to the server is the profile's
// "NameCode", read back when the profile is loaded again.
TEST_F(Dialogs, NewProfilesArePassiveAndKeepTheServersNameEncoding) {
    Write("[Common]\r\n");
    {
        TFormLogin dialog(*context);
        EXPECT_TRUE(dialog.CheckPasv()->isChecked());
        dialog.ComboCall()->setEditText("Utf8Home");
        dialog.EditHost()->setText("ftp.example.jp");
        dialog.EditLocal()->setText(QString::fromStdString(local.path() + "/"));
        // The index is stored as it stands, as NameCode "2", and restored on loading.
        dialog.ComboNameCode()->setCurrentIndex(2);
        ASSERT_TRUE(dialog.SaveProfile());
    }
    EXPECT_EQ(Key("Utf8Home", "Pasv"), "1");
    EXPECT_EQ(Key("Utf8Home", "NameCode"), "2");
    TFormLogin again(*context);
    EXPECT_EQ(again.ComboCall()->currentText(), "Utf8Home");
    EXPECT_EQ(again.ComboNameCode()->currentIndex(), 2);
}

// "暗号化" is kept with the profile; choosing implicit TLS moves the usual
// port to 990 and back, a port the user typed stays; a trusted certificate
// is shown and "解除" forgets it in the file at once.
TEST_F(Dialogs, EncryptionIsStoredWithThePortItNeedsAndATrustedCertificateCanBeForgotten) {
    Write("[Common]\r\n[Tls]\r\nHost=ftp.example.jp\r\nTrustCert=AA:BB\r\nTrustHost=FTP.example.jp\r\n");
    TFormLogin dialog(*context);
    dialog.LoadProfile("Tls");
    EXPECT_EQ(dialog.TrustLabel()->text(), "AA:BB");
    ASSERT_TRUE(dialog.ForgetTrustButton()->isEnabled());
    dialog.EditLocal()->setText(QString::fromStdString(local.path() + "/"));
    // Index 2 moves the usual port 21 to 990 and index 1 moves it back; a port typed in by hand,
    // such as 2121, stays.
    dialog.ComboEncryption()->setCurrentIndex(2);
    EXPECT_EQ(dialog.EditPort()->text(), "990");
    dialog.ComboEncryption()->setCurrentIndex(1);
    EXPECT_EQ(dialog.EditPort()->text(), "21");
    dialog.EditPort()->setText("2121");
    dialog.ComboEncryption()->setCurrentIndex(2);
    EXPECT_EQ(dialog.EditPort()->text(), "2121");
    ASSERT_TRUE(dialog.SaveProfile());
    EXPECT_EQ(Key("Tls", "Encryption"), "2");
    EXPECT_EQ(Key("Tls", "Port"), "2121");
    EXPECT_EQ(Key("Tls", "TrustCert"), "AA:BB");  // saving leaves the trust alone
    // Forgetting writes both trust keys away at once, without SaveProfile.
    dialog.ForgetTrustButton()->click();
    EXPECT_EQ(Key("Tls", "TrustCert"), "<none>");
    EXPECT_EQ(Key("Tls", "TrustHost"), "<none>");
    EXPECT_FALSE(dialog.ForgetTrustButton()->isEnabled());
    TFormLogin again(*context);
    again.LoadProfile("Tls");
    EXPECT_EQ(again.ComboEncryption()->currentIndex(), 2);
    EXPECT_EQ(again.EditPort()->text(), "2121");  // loading does not move the stored port
}

// The profile dialog is the program when no profile is given: Escape must
// not end it.
TEST_F(Dialogs, EscapeDoesNotCloseTheProfileDialog) {
    // An empty Common section, so no profile is chosen.
    Write("[Common]\r\n");
    TFormLogin dialog(*context);
    dialog.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &escape);
    EXPECT_TRUE(dialog.isVisible());
    // close() still ends the dialog; only Escape is ignored.
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(Dialogs, DeletingAProfileAsksFirst) {
    Write("[Home]\r\nHost=h\r\n[Other]\r\nHost=o\r\n");
    TFormLogin dialog(*context);
    // The name is set again before each attempt.
    dialog.ComboCall()->setEditText("Home");
    questions.Answer(platform::TAnswer::Cancel);
    dialog.DeleteProfile();
    EXPECT_TRUE(context->Settings().SectionExists("Home"));
    EXPECT_EQ(questions.Texts().back(), "\"Home\" を削除します");
    dialog.ComboCall()->setEditText("Home");
    questions.Answer(platform::TAnswer::Ok);
    dialog.DeleteProfile();
    EXPECT_FALSE(context->Settings().SectionExists("Home"));
    EXPECT_TRUE(context->Settings().SectionExists("Other"));
}

TEST_F(Dialogs, CommonTabEditsAsciiExtensionsAndKeepsSettings) {
    // Latitude and AutoExit are not shown on the tab edits here, yet must survive SaveCommon.
    Write("[Common]\r\nAscii=.txt,.htm\r\nLatitude=7\r\nAutoExit=1\r\n");
    dialup.entries = {"Provider"};
    TFormLogin dialog(*context);
    EXPECT_EQ(dialog.ComboRas()->count(), 2);  // "しない" and the entry
    // "cgi" is stored with a leading dot, as ".cgi".
    questions.Reply("cgi");
    dialog.AddAsciiExt();
    // Already listed, so the count stays at 3.
    questions.Reply(".txt");  // present: not added again
    dialog.AddAsciiExt();
    EXPECT_EQ(dialog.ListAscii()->count(), 3);
    dialog.ComboRas()->setCurrentIndex(1);
    dialog.SaveCommon();
    EXPECT_EQ(Key("Common", "Ascii"), ".txt,.htm,.cgi");
    EXPECT_EQ(Key("Common", "Latitude"), "7");
    EXPECT_EQ(Key("Common", "AutoExit"), "1");
    // The dial-up entry is stored by its name.
    EXPECT_EQ(Key("Common", "RasCon"), "Provider");
}

TEST_F(Dialogs, IgnorePermDisablesThePermissionButton) {
    // IgnorePerm=1 disables the permission button on loading; unchecking enables it again.
    Write("[Home]\r\nHost=h\r\nIgnorePerm=1\r\n");
    TFormLogin dialog(*context);
    EXPECT_FALSE(dialog.PermButton()->isEnabled());
    dialog.CheckIgnorePerm()->setChecked(false);
    EXPECT_TRUE(dialog.PermButton()->isEnabled());
}

// --- the record viewer -----------------------------------------------------------

TEST_F(Dialogs, RecordViewerMarksAndDeletesExactlyTheSelectedRows) {
    // Times 40000, 30000 and 35000 sort as b, c, a; the second host "alpha:21" holds one unrelated
    // entry.
    const std::string a = local.write("a.html", "a"), b = local.write("b.html", "b"), c = local.write("c.html", "c");
    TLogList writer(data.path());
    writer.SelectHost("zeta");
    writer.SetEntry(a, "/a.html", 40000);
    writer.SetEntry(b, "/b.html", 30000);
    writer.SetEntry(c, "/c.html", 35000);
    ASSERT_TRUE(writer.Save());
    TLogList other(data.path());
    other.SelectHost("alpha:21");
    other.SetEntry(a, "/x.html", 1);
    ASSERT_TRUE(other.Save());

    TRecordViewer viewer(context->record);
    viewer.FillHosts();
    ASSERT_EQ(viewer.Hosts()->count(), 2);
    // A host name's ":" becomes "-" in the list and in the record file name; alpha-21 sorts before
    // zeta.
    EXPECT_EQ(viewer.Hosts()->itemText(0), "alpha-21");
    viewer.Hosts()->setCurrentIndex(1);
    // Selecting in the combo and calling SelectHost(1) fills the rows for zeta.
    viewer.SelectHost(1);
    QTreeWidget* rows = viewer.Rows();
    ASSERT_EQ(rows->topLevelItemCount(), 3);
    rows->sortByColumn(2, Qt::AscendingOrder);  // by time: b, c, a
    EXPECT_EQ(rows->topLevelItem(0)->text(0), "/b.html");
    // With nothing selected, marking is disabled.
    EXPECT_FALSE(viewer.MarkButton()->isEnabled());
    rows->topLevelItem(1)->setSelected(true);  // "/c.html"
    viewer.MarkSelectedSent();
    TLogList reread(data.path());
    reread.SelectHost("zeta");
    // Marking sets only c's time to now, which is above 40000; b and a keep theirs.
    EXPECT_GT(reread.Entry(reread.Find("/c.html"))->Time, 40000);
    EXPECT_EQ(reread.Entry(reread.Find("/b.html"))->Time, 30000);
    EXPECT_EQ(reread.Entry(reread.Find("/a.html"))->Time, 40000);

    rows->clearSelection();
    rows->topLevelItem(0)->setSelected(true);
    viewer.DeleteSelected();
    // Load rereads the file, so the check sees what DeleteSelected wrote.
    reread.Load();
    EXPECT_LT(reread.Find("/b.html"), 0);
    EXPECT_EQ(reread.Count(), 2);
    EXPECT_EQ(rows->selectedItems().size(), 1);  // a row stays selected

    // Clearing removes zeta's record file only, and zeta from the host list.
    viewer.ClearHost();
    EXPECT_FALSE(common::FileExists(data.file("zeta.log")));
    EXPECT_TRUE(common::FileExists(data.file("alpha-21.log")));
    EXPECT_EQ(viewer.Hosts()->count(), 1);
}

}  // namespace
}  // namespace uploader::ui::testing
