// The manual window against a real FTP server: listing, transfers both
// ways by the list operations and by drops, rename, delete, make
// directory, permissions, the trace pane, and closing during a transfer.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStyle>
#include <QPushButton>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <sys/stat.h>

#include "common/fileutil.h"
#include "platform/help.h"
#include "platform/services.h"
#include "uploader/loglist.h"
#include "uploader/ui/file_list_view.h"
#include "uploader/ui/form_main.h"
#include "uploader/ui/form_version.h"
#include "uploader/ui/uploader_ui_fixture.h"

namespace uploader::ui::testing {
namespace {

namespace fs = std::filesystem;

// Reads column 0 of each top-level row in display order, so comparing the result checks both the
// contents and the sort order.
std::vector<std::string> Names(const QTreeWidget* list) {
    std::vector<std::string> names;
    for (int i = 0; i < list->topLevelItemCount(); ++i) names.push_back(list->topLevelItem(i)->text(0).toStdString());
    return names;
}

// A drop as the list receives it from the window system (a synthetic
// QDropEvent reaches no widget without a drag in progress).
bool Drop(QTreeWidget* list, const QMimeData& mime, QPoint at) {
    // Casts the tree to the list view type and calls its drop handler directly with the given data
    // and position.
    return static_cast<TFileListView*>(list)->HandleDrop(&mime, at);
}

// Returns the nine permission bits of a local path, such as 0705, or -1 when stat fails, for
// example because the file is missing.
int RemoteMode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

class ManualWindow : public UploaderWindowTest {
protected:
    // Every test starts with old.txt, docs/a.txt and docs/deep/b.txt on the server; the expected
    // names below come from this tree.
    void SetUp() override {
        UploaderWindowTest::SetUp();
        remote.write("old.txt", "old\n");
        remote.write("docs/a.txt", "a\n");
        remote.write("docs/deep/b.txt", "b\n");
    }
    std::unique_ptr<TFormMain> Open() {
        auto window = std::make_unique<TFormMain>(*context);
        // EXPECT, so a failed connection is reported while the window is still returned to the
        // test.
        EXPECT_TRUE(window->ConnectToServer());
        return window;
    }
};

TEST_F(ManualWindow, ConnectingListsTheStartingDirectoryAndHidesThePassword) {
    auto window = Open();
    EXPECT_EQ(window->RemoteDir(), "/");
    std::vector<std::string> names = Names(window->RemoteList());
    EXPECT_EQ(names, (std::vector<std::string>{"docs", "old.txt"}));  // folders first
    EXPECT_EQ(window->EditUrl()->text(), "/");
    EXPECT_EQ(window->StatusPanel(2)->text(), "/");
    ASSERT_EQ(window->FtpDir()->count(), 2);
    EXPECT_EQ(window->FtpDir()->item(1)->text().trimmed(), "docs");
    const QString trace = window->Log()->toPlainText();
    EXPECT_TRUE(trace.contains(">> PASS ****"));
    EXPECT_FALSE(trace.contains("PASS pass"));

    ASSERT_TRUE(window->ChangeRemoteDir("docs"));
    EXPECT_EQ(window->RemoteDir(), "/docs");
    // Inside docs the same ordering holds: the folder "deep" comes before the file.
    EXPECT_EQ(Names(window->RemoteList()), (std::vector<std::string>{"deep", "a.txt"}));
    EXPECT_FALSE(window->ChangeRemoteDir("/nowhere"));
    // A failed directory change is reported to the user, not just returned.
    EXPECT_TRUE(Shown("ﾃﾞｨﾚｸﾄﾘの移動に失敗しました"));
}

// While a listing runs the window keeps answering; its remote commands
// must not start a second operation on the same connection meanwhile.
class SlowListingWindow : public ManualWindow {
protected:
    // Each LIST reply is held back, so a listing stays in progress long enough to be observed.
    std::vector<std::string> Faults() const override { return {"delay-reply=LIST:800"}; }
};

TEST_F(SlowListingWindow, RemoteCommandsAreDisabledWhileAnOperationRuns) {
    auto window = Open();
    const auto action = [&](const char* text) -> QAction* {
        for (QAction* a : window->RemoteList()->actions()) {
            if (a->text() == QString::fromUtf8(text)) return a;
        }
        return nullptr;
    };
    QAction* mkdir = action("ﾃﾞｨﾚｸﾄﾘ作成(&M)...");
    QAction* refresh = action("最新の情報に更新(&R)");
    ASSERT_TRUE(mkdir && refresh);
    EXPECT_TRUE(mkdir->isEnabled());
    // Starting the two flags at true makes the FALSE checks fail if the timer never records a
    // value.
    bool fired = false, mkdirDuring = true, refreshDuring = true;
    // Fires at 300 while the delayed listing is still waiting for its reply, capturing the
    // actions' state mid-operation.
    QTimer::singleShot(300, [&] {
        fired = true;
        mkdirDuring = mkdir->isEnabled();
        refreshDuring = refresh->isEnabled();
    });
    ASSERT_TRUE(window->ChangeRemoteDir("docs"));
    EXPECT_TRUE(fired);
    EXPECT_FALSE(mkdirDuring);
    EXPECT_FALSE(refreshDuring);
    // Once the listing is done the action is enabled again.
    EXPECT_TRUE(mkdir->isEnabled());
}

TEST_F(ManualWindow, AFailedConnectionIsReported) {
    Profile("Pass", "wrong");
    TFormMain window(*context);
    EXPECT_FALSE(window.ConnectToServer());
    // The message names the server's refusal under the fixed first line.
    ASSERT_FALSE(questions.Texts().empty());
    // A prefix test: the fixed first line, a CRLF, then the server's reply, starting with the FTP
    // code 530 for the rejected login.
    EXPECT_EQ(questions.Texts().back().rfind("接続に失敗しました\r\n530", 0), 0u) << questions.Texts().back();
    EXPECT_FALSE(window.Ftp().Connected());
}

TEST_F(ManualWindow, UploadsTheSelectedFilesAndFoldersWithTheirSubfolders) {
    local.write("index.html", "<p>x</p>\n");
    local.write("site/img/logo.gif", "GIF89a");
    // An empty file inside a folder, so the upload must carry empty files and their folders too.
    local.write("site/empty/.keep", "");
    // Left unselected, so it must not be uploaded.
    local.write("skip.txt", "no\n");
    auto window = Open();
    window->ListLocal();
    window->SelectLocal({"index.html", "site"});
    window->UploadSelected();
    EXPECT_TRUE(Remote("index.html"));
    EXPECT_TRUE(Remote("site/img/logo.gif"));
    EXPECT_TRUE(Remote("site/empty/.keep"));
    EXPECT_FALSE(Remote("skip.txt"));
    EXPECT_EQ(testing_support::ReadAll(remote.file("site/img/logo.gif")), "GIF89a");
    const auto names = Names(window->RemoteList());
    EXPECT_NE(std::find(names.begin(), names.end(), "index.html"), names.end());
    // Each upload is recorded for the host.
    EXPECT_GE(context->record.Find("/site/img/logo.gif"), 0);
}

TEST_F(ManualWindow, AutomaticPermissionsFollowThePermissionList) {
    local.write("cgi/run.cgi", "#!/bin/sh\n");
    // The permission list entry pairs a local file with an octal mode, separated by a comma.
    Profile("Perm0", local.file("cgi/run.cgi") + ",705");
    auto window = Open();
    window->ListLocal();
    window->SetAutoPermission(true);
    window->SelectLocal({"cgi"});
    window->UploadSelected();
    // The uploaded file gets the listed mode even though only its folder was selected.
    EXPECT_EQ(RemoteMode(remote.file("cgi/run.cgi")), 0705);
}

TEST_F(ManualWindow, DroppingLocalRowsOnARemoteFolderUploadsIntoIt) {
    local.write("page.html", "p\n");
    auto window = Open();
    window->ListLocal();
    window->SelectLocal({"page.html"});
    QTreeWidget* list = window->RemoteList();
    // A size gives the rows on-screen rectangles, so the drop point below can land on the docs
    // row.
    list->resize(400, 300);
    QTreeWidgetItem* docs = list->findItems("docs", Qt::MatchExactly).value(0);
    ASSERT_NE(docs, nullptr);
    QMimeData mime;
    // The internal drag format carries the local row names being dragged.
    mime.setData(kLocalDragMime, "page.html");
    EXPECT_TRUE(Drop(list, mime, list->visualItemRect(docs).center()));
    EXPECT_TRUE(Remote("docs/page.html"));
    // The file goes into the folder it was dropped on, not into the current remote folder.
    EXPECT_FALSE(Remote("page.html"));
}

TEST_F(ManualWindow, DesktopDropSendsFilesOnlyIntoMatchingFolders) {
    local.write("drop/a.html", "a\n");
    local.write("drop/sub/b.html", "b\n");
    fs::create_directories(local.file("drop/emptysub"));
    const std::string single = local.write("single.txt", "s\n");
    auto window = Open();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(local.file("drop"))),
                  QUrl::fromLocalFile(QString::fromStdString(single))});
    // The point lies below every row, so the drop targets the current remote folder.
    EXPECT_TRUE(Drop(window->RemoteList(), mime, QPoint(1, 400)));  // below the rows
    EXPECT_TRUE(Remote("drop/a.html"));
    EXPECT_TRUE(Remote("drop/sub/b.html"));
    EXPECT_TRUE(Remote("single.txt"));
    // The empty subfolder is not created on the server.
    EXPECT_FALSE(Remote("drop/emptysub"));
}

TEST_F(ManualWindow, DownloadsFilesAndWholeDirectories) {
    auto window = Open();
    window->SelectRemote({"old.txt", "docs"});
    window->DownloadSelected();
    EXPECT_EQ(testing_support::ReadAll(local.file("old.txt")), "old\n");
    EXPECT_EQ(testing_support::ReadAll(local.file("docs/a.txt")), "a\n");
    EXPECT_EQ(testing_support::ReadAll(local.file("docs/deep/b.txt")), "b\n");
    // Downloading a directory walks into it, yet the remote folder is restored afterwards.
    EXPECT_EQ(window->RemoteDir(), "/");  // back where it was
    const auto names = Names(window->LocalList());
    EXPECT_NE(std::find(names.begin(), names.end(), "docs"), names.end());
}

// A link is fetched as what it points to; a link back into its own folder
// stops after a few levels instead of never ending.
TEST_F(ManualWindow, DownloadsALinkToADirectoryAsADirectory) {
    fs::create_directory_symlink("docs", remote.file("site"));
    fs::create_symlink("old.txt", remote.file("old-link.txt"));
    // A link to its own folder, so every "self" level contains deep again.
    fs::create_directory_symlink(".", remote.file("docs/deep/self"));
    auto window = Open();
    ASSERT_TRUE(window->ListRemote());
    window->SelectRemote({"site", "old-link.txt"});
    window->DownloadSelected();
    EXPECT_TRUE(questions.Texts().empty());
    EXPECT_TRUE(fs::is_directory(local.file("site")));
    EXPECT_EQ(testing_support::ReadAll(local.file("site/a.txt")), "a\n");
    EXPECT_EQ(testing_support::ReadAll(local.file("site/deep/b.txt")), "b\n");
    EXPECT_EQ(testing_support::ReadAll(local.file("old-link.txt")), "old\n");
    EXPECT_TRUE(fs::exists(local.file("site/deep/self/b.txt")));
    // Four levels of self are fetched; a fifth is never created, which bounds the recursion.
    EXPECT_TRUE(fs::exists(local.file("site/deep/self/self/self/self/b.txt")));
    EXPECT_FALSE(fs::exists(local.file("site/deep/self/self/self/self/self")));
    EXPECT_EQ(window->RemoteDir(), "/");
}

// A server that lists directories named "../escape" and "a/b": downloading
// them must never write outside the chosen folder.
class HostileListingWindow : public ManualWindow {
protected:
    HostileListingWindow() {
        // A raw LIST reply whose two folder names contain a parent step and a slash.
        listing.write("listing",
                      "drwxr-xr-x   2 owner    group        4096 Jan  5  2004 ../escape\r\n"
                      "drwxr-xr-x   2 owner    group        4096 Jan  5  2004 a/b\r\n");
    }
    // The fault string makes the test server answer LIST with that file instead of the real
    // folder.
    std::vector<std::string> Faults() const override { return {"listing=" + listing.file("listing")}; }
    testing_support::TempDir listing;
};

TEST_F(HostileListingWindow, DownloadingAFolderRefusesNamesThatLeaveIt) {
    const std::string target = local.path() + "/into";
    ASSERT_TRUE(fs::create_directories(target));
    auto window = Open();
    for (const char* name : {"../escape", "a/b"}) {
        SCOPED_TRACE(name);
        questions.Clear();
        window->SelectRemote({name});
        window->DownloadSelected(target);
        bool reported = false;
        // Any message starting with the download failure text counts as the report.
        for (const std::string& t : questions.Texts()) reported |= t.rfind("ﾀﾞｳﾝﾛｰﾄﾞに失敗しました", 0) == 0;
        EXPECT_TRUE(reported);
    }
    EXPECT_FALSE(fs::exists(local.path() + "/escape"));
    // Nothing was written into the chosen folder either.
    EXPECT_TRUE(fs::is_empty(target));
}

TEST_F(ManualWindow, RenameForgetsOnlyTheRecordOfTheRenamedFile) {
    remote.write("keep.txt", "k\n");
    // The host is selected first, so the entries below belong to the test server's record.
    context->record.SelectHost(testing_support::FtpServer::kHost);
    const std::string localFile = local.write("x", "x");
    // All three entries map one local file to different remote paths.
    context->record.SetEntry(localFile, "/old.txt", 1);
    context->record.SetEntry(localFile, "/keep.txt", 1);
    context->record.SetEntry(localFile, "/docs/a.txt", 1);
    auto window = Open();
    ASSERT_TRUE(window->RemoteRename("old.txt", "new.txt"));
    EXPECT_TRUE(Remote("new.txt"));
    EXPECT_FALSE(Remote("old.txt"));
    // Only the renamed file's entry is dropped; the one for keep.txt stays.
    EXPECT_LT(context->record.Find("/old.txt"), 0);
    EXPECT_GE(context->record.Find("/keep.txt"), 0);
    ASSERT_TRUE(window->RemoteRename("docs", "papers"));
    // Renaming a directory drops the entries below it as well.
    EXPECT_LT(context->record.Find("/docs/a.txt"), 0);  // every entry below it
    EXPECT_FALSE(window->RemoteRename("missing.txt", "x.txt"));
    EXPECT_TRUE(Shown("名前の変更に失敗しました"));
}

TEST_F(ManualWindow, DeleteAsksFirstAndRemovesFilesAndTrees) {
    auto window = Open();
    window->SelectRemote({"old.txt", "docs"});
    // The queued answer refuses the delete confirmation, so nothing is removed.
    questions.Answer(platform::TAnswer::Cancel);
    window->RemoteDeleteSelected();
    EXPECT_TRUE(Remote("old.txt"));
    EXPECT_TRUE(Remote("docs/deep/b.txt"));
    ASSERT_FALSE(questions.Asked().empty());
    EXPECT_EQ(questions.Asked().back().text, "選択されたﾌｧｲﾙを削除します");

    // The same rows are selected again before the confirmed attempt.
    window->SelectRemote({"old.txt", "docs"});
    questions.Answer(platform::TAnswer::Ok);
    window->RemoteDeleteSelected();
    EXPECT_FALSE(Remote("old.txt"));
    EXPECT_FALSE(Remote("docs"));
    // After deleting, the listing is refreshed and the root is empty.
    EXPECT_TRUE(Names(window->RemoteList()).empty());
}

TEST_F(ManualWindow, MakeDirectoryAndPermissions) {
    auto window = Open();
    // Reply supplies the text the name prompt returns.
    questions.Reply("新しい");
    window->RemoteMakeDir();
    EXPECT_TRUE(fs::is_directory(remote.file("新しい")));
    // nullopt answers the prompt as cancelled, so no directory is made.
    questions.Reply(std::nullopt);  // cancelled: nothing happens
    window->RemoteMakeDir();

    window->SelectRemote({"old.txt"});
    ASSERT_TRUE(window->RemoteChmodSelected("600"));
    EXPECT_EQ(RemoteMode(remote.file("old.txt")), 0600);
    QTreeWidgetItem* row = window->RemoteList()->findItems("old.txt", Qt::MatchExactly).value(0);
    ASSERT_NE(row, nullptr);
    // Column 3 shows the new mode as three octal digits.
    EXPECT_EQ(row->text(3), "600");
    window->SelectRemote({"old.txt"});
    // 8 is no octal digit, so the request fails and the mode stays 0600.
    EXPECT_FALSE(window->RemoteChmodSelected("8"));  // never sent
    EXPECT_EQ(RemoteMode(remote.file("old.txt")), 0600);
}

TEST_F(ManualWindow, LocalRenameRefusesNamesThatLeaveTheFolder) {
    local.write("a.txt", "a");
    auto window = Open();
    EXPECT_TRUE(window->LocalRename("a.txt", "b.txt"));
    EXPECT_TRUE(common::FileExists(local.file("b.txt")));
    // A parent path, the parent itself and an empty name are each refused, and b.txt stays in
    // place.
    for (const char* bad : {"../escape.txt", "..", ""}) {
        EXPECT_FALSE(window->LocalRename("b.txt", bad)) << bad;
    }
    EXPECT_TRUE(common::FileExists(local.file("b.txt")));
}

class SlowManualWindow : public ManualWindow {
protected:
    // Each STOR reply is delayed, so the upload is still running when the close arrives.
    std::vector<std::string> Faults() const override { return {"delay-reply=STOR:200"}; }
};

TEST_F(SlowManualWindow, ClosingDuringAnUploadClosesOnlyAfterIt) {
    local.write("one.bin", std::string(1000, 'x'));
    auto window = Open();
    window->show();
    window->ListLocal();
    window->SelectLocal({"one.bin"});
    int closed = 0;
    bool closedInside = false;
    QObject::connect(window.get(), &TFormMain::Closed, [&] { ++closed; });
    // The timer fires while UploadSelected is still transferring, so close() is called mid-upload.
    QTimer::singleShot(50, window.get(), [&] {
        window->close();
        // Records whether Closed was emitted immediately by that close() call.
        closedInside = closed > 0;
    });
    window->UploadSelected();
    EXPECT_FALSE(closedInside);
    // Closed is emitted exactly once, after the upload has finished.
    EXPECT_TRUE(WaitUntil([&] { return closed == 1; }));
    EXPECT_FALSE(window->isVisible());
    // Closing also ends the server connection.
    EXPECT_FALSE(window->Ftp().Connected());
}

}  // namespace
}  // namespace uploader::ui::testing

namespace uploader::ui::testing {
namespace {

TEST(FileListOrder, FoldersFirstThenExtensionThenNameWithoutCase) {
    // Each list is in the order the name column sorts ascending.
    const std::vector<std::pair<int, QString>> byName = {
        {0, "alpha"}, {0, "Zeta"}, {2, "b.htm"}, {2, "A.html"}, {5, "readme"}, {5, "a.TXT"}, {5, "B.txt"},
    };
    for (size_t i = 1; i < byName.size(); ++i) {
        // Each key must be strictly below the next; worked pair: "b.htm" before "A.html", because
        // the extension decides first and htm sorts before html.
        EXPECT_LT(NameSortKey(byName[i - 1].first, byName[i - 1].second), NameSortKey(byName[i].first, byName[i].second))
            << byName[i - 1].second.toStdString() << " before " << byName[i].second.toStdString();
    }
    // Case is ignored: in plain character order 'Z' (90) comes before 'b' (98), yet "b" sorts
    // first.
    EXPECT_LT(NameSortKey(0, "b"), NameSortKey(0, "Zeta"));
    // Sizes as numbers, not as text; folders before files.
    EXPECT_LT(SizeSortKey(5, 9), SizeSortKey(5, 10));
    // A folder sorts before a file whatever the sizes, here a million against 1.
    EXPECT_LT(SizeSortKey(0, 1000000), SizeSortKey(5, 1));
    // Times keep folders and files apart.
    EXPECT_LT(TimeSortKey(true, 45000.5), TimeSortKey(false, 100.0));
    EXPECT_LT(TimeSortKey(false, 9.5), TimeSortKey(false, 10.25));
}

TEST_F(ManualWindow, LocalDeleteAsksAndMovesToTheTrash) {
    local.write("gone.txt", "g");
    local.write("kept.txt", "k");
    auto window = Open();
    window->ListLocal();
    window->SelectLocal({"gone.txt"});
    questions.Answer(platform::TAnswer::Ok);
    window->LocalDeleteSelected();
    EXPECT_FALSE(fs::exists(local.file("gone.txt")));
    EXPECT_TRUE(fs::exists(local.file("kept.txt")));
    // The local list is refreshed and shows only the file that was kept.
    EXPECT_EQ(Names(window->LocalList()), (std::vector<std::string>{"kept.txt"}));
}

// The Help menu opens the uploader's book: its contents and its keywords.
TEST_F(ManualWindow, HelpMenuOpensTheBook) {
    TFormMain window(*context);
    platform::TNullHelp help;
    // Installs the null help service and keeps the previous services for restoring at the end.
    platform::TServices before = platform::InstallServices({.help = &help});
    struct Case {
        const char* caption;
        int shown;  // TNullHelp: 0 contents, -1 keyword search
    } cases[] = {{"目次(&C)...", 0}, {"ｷｰﾜｰﾄﾞ検索(&K)...", -1}};
    for (const Case& c : cases) {
        QAction* item = nullptr;
        // Searches every top menu for the item whose caption matches.
        for (QAction* menu : window.menuBar()->actions()) {
            for (QAction* a : menu->menu()->actions()) {
                if (a->text() == QString::fromUtf8(c.caption)) item = a;
            }
        }
        ASSERT_NE(item, nullptr) << c.caption;
        // -2 is neither expected value, so an item that calls no help fails the check.
        help.last = -2;
        item->trigger();
        EXPECT_EQ(help.last, c.shown) << c.caption;
    }
    // Restores the help service that was in place before.
    platform::InstallServices({.help = before.help});
}

// "ﾊﾞｰｼﾞｮﾝ情報" from the menu shows the product and version; its link opens
// the web page only after the user agrees.
TEST_F(ManualWindow, VersionWindowFromTheMenuOpensTheHomePageOnlyWhenAgreed) {
    TFormMain window(*context);
    QAction* item = nullptr;
    for (QAction* menu : window.menuBar()->actions()) {
        for (QAction* a : menu->menu()->actions()) {
            if (a->text() == QString::fromUtf8("ﾊﾞｰｼﾞｮﾝ情報(&A)...")) item = a;
        }
    }
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    bool shown = false;
    // A zero timer runs once the modal window's loop is going, while trigger() below is still
    // blocked, so the active modal widget is the version window.
    QTimer::singleShot(0, [&] {
        auto* version = qobject_cast<TFormVersion*>(QApplication::activeModalWidget());
        ASSERT_NE(version, nullptr);
        shown = true;
        EXPECT_EQ(version->Product()->text(), "Skyferry");
        EXPECT_EQ(version->Version()->text(), "version3.05");
        EXPECT_TRUE(version->Credits()->isReadOnly());
        EXPECT_FALSE(version->Credits()->toPlainText().isEmpty());
        // A refused confirmation opens nothing.
        questions.Answer(platform::TAnswer::Cancel);
        version->HomePageLink()->click();
        EXPECT_TRUE(shell.calls.empty());
        questions.Answer(platform::TAnswer::Ok);
        version->HomePageLink()->click();
        // After agreeing, exactly one OpenUrl call goes to the shell.
        ASSERT_EQ(shell.calls.size(), 1u);
        EXPECT_EQ(shell.calls[0].what, "OpenUrl");
        EXPECT_EQ(shell.calls[0].target.rfind("https://", 0), 0u);
        // Accepting closes the modal window, which lets trigger() return.
        version->accept();
    });
    item->trigger();
    // Proves the timer body ran at all.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(Shown("Skyferryのﾎｰﾑﾍﾟｰｼﾞを開きます"));
}

// Both lists show what each row is: folder, file or link.
TEST_F(ManualWindow, ListsShowFolderFileAndLinkIcons) {
    local.write("page.html", "p");
    fs::create_directories(local.file("img"));
    fs::create_symlink("page.html", local.file("page-link.html"));
    fs::create_symlink("old.txt", remote.file("old-link.txt"));
    auto window = Open();
    ASSERT_TRUE(window->ListRemote());
    window->ListLocal();
    // Renders the style's standard icon at 16 pixels so it can be compared pixel for pixel.
    const auto picture = [&](QStyle::StandardPixmap p) { return window->style()->standardIcon(p).pixmap(16).toImage(); };
    const struct {
        QTreeWidget* list;
        const char* name;
        QStyle::StandardPixmap icon;
    } cases[] = {
        {window->LocalList(), "img", QStyle::SP_DirIcon},
        {window->LocalList(), "page.html", QStyle::SP_FileIcon},
        {window->LocalList(), "page-link.html", QStyle::SP_FileLinkIcon},
        {window->RemoteList(), "docs", QStyle::SP_DirIcon},
        {window->RemoteList(), "old.txt", QStyle::SP_FileIcon},
        {window->RemoteList(), "old-link.txt", QStyle::SP_FileLinkIcon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = c.list->findItems(QString::fromUtf8(c.name), Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1);
        EXPECT_FALSE(found[0]->icon(0).isNull());
        // The row's icon must match the expected standard icon image exactly.
        EXPECT_EQ(found[0]->icon(0).pixmap(16).toImage(), picture(c.icon));
    }
}

}  // namespace
}  // namespace uploader::ui::testing
