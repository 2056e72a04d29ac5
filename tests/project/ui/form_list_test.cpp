/*
 * Tests the file list window, which shows a project's items as a tree of nodes and a list of rows
 * for the folder chosen in the tree. Each test builds the window on a sample site, shows it, and
 * steers it through helpers. These helpers choose a tree node or list rows, set the focus that
 * commands act on, and refresh the enabled state of commands. Results are read back from the item
 * factory, the two models, and the recorded questions, clipboard and shell calls of the services
 * scope.
 */
#include "project/ui/form_list.h"

#include <gtest/gtest.h>

#include <QMenu>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QTimer>
#include <QTreeView>

#include "common/fileutil.h"
#include "list_test_support.h"
#include "platform/registry.h"
#include "project/messages.h"
#include "project/ui/file_list_texts.h"
#include "project/ui/item_models.h"
#include "shell/project_session.h"
#include "shell/ui/form_main.h"
#include "support/temp_dir.h"
#include "platform/send_to.h"
#include "common/fileutil.h"

namespace project::ui {
namespace {

using list_test::Sjis;
using list_test::TServicesScope;
using list_test::TSite;
using list_test::Utf8;
using platform::TAnswer;

class FormListTest : public ::testing::Test {
protected:
    // The list is built from site.project in the initializer. Members are constructed in
    // declaration order, so site must stay declared before list. Showing the window and processing
    // events lets both views be set up before a test starts.
    FormListTest() : list(site.project) {
        list.show();
        QApplication::processEvents();
    }

    // The names the list shows, in order.
    std::vector<std::string> Rows() {
        // Names go through Utf8 so tests can compare them with UTF-8 literals; stored names are
        // compared with Sjis instead.
        std::vector<std::string> names;
        for (TItem* item : list.ListModel().Rows()) names.push_back(Utf8(item->Name()));
        return names;
    }
    // With the default index this returns the top-level nodes; otherwise it returns the children
    // of the given node, in model order.
    std::vector<std::string> TreeChildren(const QModelIndex& parent = {}) {
        std::vector<std::string> names;
        for (int i = 0; i < list.TreeModel().rowCount(parent); ++i) {
            names.push_back(Utf8(list.TreeModel().ItemAt(list.TreeModel().index(i, 0, parent))->Name()));
        }
        return names;
    }
    // Choosing a node also fills the list, and focus on the tree makes copy and delete act on the
    // node itself. For example, CopySelected after ShowFolder(site.docs) copies the docs folder.
    void ShowFolder(TItem* folder) {
        list.Tree()->setCurrentIndex(list.TreeModel().IndexOf(folder));
        list.FocusTree();
    }
    // Each row is added as a whole row on top of the cleared selection. Focus moves to the list so
    // commands act on these rows, and command states are refreshed at once.
    void SelectRows(std::vector<TItem*> rows) {
        QItemSelectionModel* selection = list.ListView()->selectionModel();
        selection->clearSelection();
        for (TItem* row : rows) {
            selection->setCurrentIndex(list.ListModel().IndexOf(row),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        list.FocusList();
        list.UpdateCommandStates();
    }

    TServicesScope services;
    testing_support::TempDir dir;
    TSite site;
    TFormList list;
};

// Folders come before pages, pages before files, and names sort without regard to case. For
// example, Zeta comes after img, yet B.html comes before a.txt because of its kind. The tree moves
// a renamed node at once, but the list keeps its old row order until the command is triggered.
TEST_F(FormListTest, TreeAndListStaySortedByKindThenName) {
    TItemHome* second = site.f.NewHome();
    second->SetName("Alpha");
    EXPECT_EQ(TreeChildren(), (std::vector<std::string>{"Alpha", "site", "URL"}));
    EXPECT_EQ(Utf8(list.TreeItem()->Name()), "site");  // the first node, selected at start, stays

    ShowFolder(site.home);
    TItemPage* page = site.f.NewPage(site.home);
    page->SetName("B.html");
    TItemFile* file = site.f.NewFile(site.home);
    file->SetName("a.txt");
    TItemFolder* folder = site.f.NewFolder(site.home);
    folder->SetName("Zeta");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"docs", "img", "Zeta", "B.html", "a.txt"}));
    EXPECT_EQ(TreeChildren(list.TreeModel().IndexOf(site.home)), (std::vector<std::string>{"docs", "img", "Zeta"}));

    // A new name moves the node and, after "ｱｲｺﾝの整列", the row.
    folder->SetName("cache");
    EXPECT_EQ(TreeChildren(list.TreeModel().IndexOf(site.home)), (std::vector<std::string>{"cache", "docs", "img"}));
    list.CommandAction(53)->trigger();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"cache", "docs", "img", "B.html", "a.txt"}));

    site.f.DeleteItem(page);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"cache", "docs", "img", "a.txt"}));
    // Column 2 is headed by the comment title in a project folder and by URL in the URL folder,
    // where it shows each item's address.
    EXPECT_EQ(list.ListModel().headerData(2, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), "ｺﾒﾝﾄ");
    ShowFolder(site.f.UrlFolder());
    EXPECT_EQ(Rows(), std::vector<std::string>{"link.html"});
    EXPECT_EQ(list.ListModel().headerData(2, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), "URL");
    EXPECT_EQ(list.ListModel().data(list.ListModel().index(0, 2), Qt::DisplayRole).toString().toStdString(),
              "http://other.example.jp/link.html");

    // A new project empties both views.
    site.project.New();
    // After New() only the URL node is left.
    EXPECT_EQ(TreeChildren(), std::vector<std::string>{"URL"});
}

TEST_F(FormListTest, ViewStylesSwitchTheListAndKeepTheSelection) {
    ShowFolder(site.home);
    SelectRows({site.img});
    // Style n is selected by command 49 + n; for example, style 2 uses command 51. ViewStyle must
    // report n, and the selected row must survive each switch.
    for (int style : {0, 1, 2, 3}) {
        list.CommandAction(49 + style)->trigger();
        EXPECT_EQ(static_cast<int>(list.ViewStyle()), style);
        EXPECT_EQ(list.SelectedRows(), std::vector<TItem*>{site.img});
    }
}

// Once SetMainWindow is called, the list drives the main window's copy and paste buttons. The home
// cannot be copied, paste is enabled only after an item format lands on the clipboard, and the URL
// tree refuses it. The link to the main window is cleared before the window is deleted.
TEST_F(FormListTest, SelectionDrivesTheMainWindowButtons) {
    platform::TRegistry registry(dir.file("registry.ini"));
    shell::TNullProjectSession session;
    auto* main = new shell::ui::TFormMain(session, registry, dir.path());
    list.SetMainWindow(main);
    QAction* copyButton = main->EditButton(13);
    QAction* pasteButton = main->EditButton(14);
    ASSERT_NE(copyButton, nullptr);

    ShowFolder(site.home);
    list.UpdateCommandStates();
    EXPECT_FALSE(copyButton->isEnabled());  // homes are not copied
    EXPECT_TRUE(list.ToolbarButton(55)->isEnabled());
    EXPECT_TRUE(list.ToolbarButton(45)->isEnabled());  // FTP login of the tree's home
    EXPECT_TRUE(list.States().ftpLogin);
    EXPECT_FALSE(pasteButton->isEnabled());

    ShowFolder(site.docs);
    SelectRows({site.page});
    EXPECT_TRUE(copyButton->isEnabled());
    // Copying through the main window's button must put the item format on the clipboard; paste is
    // enabled only after the next state refresh.
    copyButton->trigger();
    EXPECT_TRUE(services.clipboard.HasFormat(kItemFormat));
    list.UpdateCommandStates();
    EXPECT_TRUE(pasteButton->isEnabled());
    EXPECT_TRUE(list.ToolbarButton(43)->isEnabled());

    ShowFolder(site.f.UrlFolder());
    list.UpdateCommandStates();
    EXPECT_FALSE(pasteButton->isEnabled());  // project items do not go into the URL tree
    EXPECT_FALSE(list.ToolbarButton(55)->isEnabled());
    list.SetMainWindow(nullptr);
    delete main;
}

// Renaming trims spaces, so "  pages " becomes "pages". The referrer question is asked once and,
// after Yes, the hook gets the folder and the page below it. The last checks show that the hook is
// never called again, so seen still holds two names.
TEST_F(FormListTest, RenameAsksAboutReferringPagesUnderTheOldName) {
    std::vector<std::string> seen;
    site.f.Hooks().updateReferrers = [&](const std::vector<TItem*>& items) {
        for (TItem* item : items) seen.push_back(Utf8(item->Name()));
    };
    services.questions.Answer(TAnswer::Yes);
    EXPECT_TRUE(list.RenameItem(site.docs, "  pages "));
    EXPECT_EQ(seen, (std::vector<std::string>{"docs", "index.html"}));
    EXPECT_EQ(site.docs->Name(), "pages");
    EXPECT_EQ(services.questions.Texts(), std::vector<std::string>{kUpdateReferrersQuestion});
    EXPECT_TRUE(site.project.IsChanged());

    // The same name asks nothing; homes and folders with their own address
    // never ask; a taken name is refused with its message.
    services.questions.Clear();
    EXPECT_TRUE(list.RenameItem(site.docs, "pages "));
    EXPECT_TRUE(list.RenameItem(site.home, "サイト"));
    EXPECT_EQ(site.home->Name(), Sjis("サイト"));
    site.img->SetUrl("http://cdn.example.jp/img/");
    EXPECT_TRUE(list.RenameItem(site.img, "images"));
    EXPECT_TRUE(services.questions.Texts().empty());
    // "PAGES" differs from "pages" only in case, yet it counts as taken: the rename fails and the
    // name stays "images".
    EXPECT_FALSE(list.RenameItem(site.img, "PAGES"));
    EXPECT_EQ(services.questions.Texts(), std::vector<std::string>{msg::kSameFolder});
    EXPECT_EQ(site.img->Name(), "images");
    // URL items are renamed at once; the URL folder never.
    services.questions.Clear();
    // A colon is accepted in a URL item's name, and no question is asked.
    EXPECT_TRUE(list.RenameItem(site.link, "a:b"));
    EXPECT_EQ(site.link->Name(), "a:b");
    EXPECT_FALSE(list.RenameItem(site.f.UrlFolder(), "x"));
    EXPECT_TRUE(services.questions.Texts().empty());
    EXPECT_EQ(seen.size(), 2u);
}

// fromList tells a drop on a list row from a drop on a tree node. For example, a page may be
// dropped on the home node but not on the home row. URL items and project items never cross
// between the two trees.
TEST_F(FormListTest, DragRulesAndMoves) {
    TItemFolder* urlSub = site.f.NewFolder(site.f.UrlFolder());
    TItem* url = site.f.UrlFolder();
    const struct {
        const char* what;
        std::vector<TItem*> items;
        TItem* target;
        bool fromList, allowed;
    } cases[] = {
        {"page onto folder row", {site.page}, site.img, true, true},
        {"page onto home row", {site.page}, site.home, true, false},
        {"page onto home node", {site.page}, site.home, false, true},
        {"page onto URL subfolder", {site.page}, urlSub, false, false},
        {"home onto folder", {site.home}, site.docs, false, false},
        {"folder onto itself", {site.docs}, site.docs, false, false},
        {"URL item onto URL folder", {site.link}, url, false, true},
        {"URL item onto project folder", {site.link}, site.docs, false, false},
        {"URL folder onto folder", {url}, site.docs, false, false},
        {"page onto page", {site.page}, site.page, true, false},
    };
    for (const auto& c : cases) EXPECT_EQ(list.CanMoveItems(c.items, c.target, c.fromList), c.allowed) << c.what;

    // A refused item is reported and the next one moved; one question.
    TItemPage* clash = site.f.NewPage(site.img);
    clash->SetName("index.html");
    TItemFile* other = site.f.NewFile(site.docs);
    other->SetName("other.txt");
    std::vector<std::string> seen;
    site.f.Hooks().updateReferrers = [&](const std::vector<TItem*>& items) {
        for (TItem* item : items) seen.push_back(Utf8(item->Name()));
    };
    services.questions.Answer(TAnswer::Yes);
    list.MoveItems({site.page, other}, site.img);
    EXPECT_EQ(other->Parent(), site.img);
    EXPECT_EQ(site.page->Parent(), site.docs);
    EXPECT_EQ(services.questions.Texts(), (std::vector<std::string>{msg::kSameFile, kUpdateReferrersQuestion}));
    EXPECT_EQ(seen, std::vector<std::string>{"other.txt"});
}

// Cancel keeps both folders and unlinks nothing. Texts are not cleared, so the first delete
// question stays in the list. The second attempt, answered Ok and then No, adds a delete question
// and an unlink question, removes both folders, and gives the hook docs, its page, then img, with
// the flag false.
TEST_F(FormListTest, DeleteAsksAndUnlinksEverythingBelow) {
    std::vector<std::string> unlinked;
    bool toUrl = false;
    site.f.Hooks().unlinkAll = [&](const std::vector<TItem*>& items, bool url) {
        for (TItem* item : items) unlinked.push_back(Utf8(item->Name()));
        toUrl = url;
    };
    ShowFolder(site.home);
    SelectRows({site.docs, site.img});
    services.questions.Answer(TAnswer::Cancel);
    list.DeleteSelected();
    EXPECT_NE(site.f.FindChild(site.home, "docs"), nullptr);
    EXPECT_TRUE(unlinked.empty());

    SelectRows({site.docs, site.img});
    services.questions.Answer(TAnswer::Ok).Answer(TAnswer::No);
    list.DeleteSelected();
    EXPECT_EQ(unlinked, (std::vector<std::string>{"docs", "index.html", "img"}));
    EXPECT_FALSE(toUrl);
    EXPECT_EQ(site.f.ChildCount(site.home), 0);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(services.questions.Texts(),
              (std::vector<std::string>{kDeleteQuestion, kDeleteQuestion, msg::kUnlinkQuestion}));

    // The URL folder itself cannot be deleted from the tree.
    ShowFolder(site.f.UrlFolder());
    list.UpdateCommandStates();
    // Command 15 stays disabled while the URL folder is the tree node.
    EXPECT_FALSE(list.CommandAction(15)->isEnabled());
}

TEST_F(FormListTest, CopyAndPasteItemsWithTheirPages) {
    // The owner page gets a non-empty stored body so the test can show the body is copied along.
    site.page->body = std::string("\x78\x01\x03\x00\x00\x00\x00\x01", 8);
    ShowFolder(site.docs);
    list.UpdateCommandStates();
    // With focus on the tree, the copy takes the docs node and everything below it.
    list.CopySelected();
    ASSERT_TRUE(services.clipboard.HasFormat(kItemFormat));

    ShowFolder(site.img);
    list.UpdateCommandStates();
    EXPECT_TRUE(list.States().paste);
    // The paste makes a new docs folder in img. Its page has a new id, a non-empty body and is
    // marked for output; the body is not compared byte for byte.
    list.PasteIntoSelected();
    TItem* copy = site.f.FindChild(site.img, "docs");
    ASSERT_NE(copy, nullptr);
    auto* copiedPage = dynamic_cast<TItemPage*>(site.f.FindChild(copy, "index.html"));
    ASSERT_NE(copiedPage, nullptr);
    EXPECT_NE(copiedPage->Id(), site.page->Id());
    // The body came along (remapped to the new ids, so not byte for byte).
    EXPECT_FALSE(copiedPage->body.empty());
    EXPECT_TRUE(copiedPage->GetNeedsOutput());
    EXPECT_EQ(Rows(), std::vector<std::string>{"docs"});

    // Cut is a copy, then the delete with its questions.
    ShowFolder(site.docs);
    SelectRows({site.page});
    // Ok answers the delete question and Yes the one after it. Cut copies the page first, so the
    // clipboard's item text still names it once docs is empty.
    services.questions.Answer(TAnswer::Ok).Answer(TAnswer::Yes);
    list.CutSelected();
    EXPECT_EQ(site.f.ChildCount(site.docs), 0);
    EXPECT_NE(services.clipboard.GetFormat(kItemFormat)->find("index.html"), std::string::npos);

    // Homes are not copied from the tree.
    services.clipboard.Clear();
    ShowFolder(site.home);
    list.CopySelected();
    EXPECT_FALSE(services.clipboard.HasFormat(kItemFormat));
}

TEST_F(FormListTest, NewItemCancelledIsRemovedAgain) {
    ShowFolder(site.docs);
    int before = site.f.Count();
    // A zero timer fires once the modal new-item dialog runs its own event loop, and then closes
    // it. Reject gives a null result with the item count unchanged; accept gives a folder named
    // "newfolder", which becomes the tree's current node.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    EXPECT_EQ(list.NewItem(TItemKind::Page), nullptr);
    EXPECT_EQ(site.f.Count(), before);
    EXPECT_EQ(Rows(), std::vector<std::string>{"index.html"});

    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
    });
    TItem* folder = list.NewItem(TItemKind::Folder);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->Name(), "newfolder");
    EXPECT_EQ(list.TreeItem(), folder);  // a new folder is shown at once
}

TEST_F(FormListTest, OpeningUsesTheShellWithPlainArguments) {
    std::string picture = dir.write("pics/a b.gif", "GIF89a");
    TItemImage* image = site.f.NewImage(site.img);
    image->SetName("a b.gif");
    image->SetSourcePath(picture);
    site.home->outputFolder = dir.file("out");
    dir.write("out/img/a b.gif", "GIF89a");

    // Five shell calls are expected, in this order. Opening the item and its source folder both
    // pass the picture's own path. The output file is found under the home's output folder at the
    // item's place, out/img. The web address escapes the space as %20. CopyUrl starts nothing and
    // puts that address on the clipboard, and the URL item opens its own address.
    ShowFolder(site.img);
    SelectRows({image});
    list.OpenCurrent();
    list.OpenSourceFolder();
    list.OpenOutputFile();
    list.OpenUrl();
    list.CopyUrl();
    ShowFolder(site.f.UrlFolder());
    SelectRows({site.link});
    list.OpenCurrent();

    ASSERT_EQ(services.shell.calls.size(), 5u);
    EXPECT_EQ(services.shell.calls[0].target, picture);
    EXPECT_EQ(services.shell.calls[1].target, picture);
    EXPECT_EQ(services.shell.calls[2].target, dir.file("out/img/a b.gif"));
    EXPECT_EQ(services.shell.calls[3].target, "http://www.example.jp/img/a%20b.gif");
    EXPECT_EQ(services.shell.calls[4].target, "http://other.example.jp/link.html");
    EXPECT_EQ(services.clipboard.GetText(), "http://www.example.jp/img/a%20b.gif");
}

// "送る(&S)" lists the desktop entries of the send-to folder and starts the
// chosen one with the selected rows' files that exist, as plain arguments.
TEST_F(FormListTest, SendToStartsTheChosenProgramWithTheSelectedFiles) {
    list.FillSendTo();
    // While the send-to folder has no entries, the menu holds a single disabled placeholder.
    ASSERT_EQ(list.SendToMenu()->actions().size(), 1);
    EXPECT_FALSE(list.SendToMenu()->actions()[0]->isEnabled());  // "(なし)"

    common::ForceDirectories(platform::SendToFolder());
    // The entry's localized name becomes the menu text. In its Exec line, %F is replaced by the
    // files.
    common::WriteFileAtomic(platform::SendToFolder() + "viewer.desktop",
                            "[Desktop Entry]\nType=Application\nName=Viewer\nName[ja]=ビューア\nExec=viewer --open %F\n");
    std::string first = dir.write("pics/a b.gif", "GIF89a");
    std::string second = dir.write("pics/c.gif", "GIF89a");
    TItemImage* a = site.f.NewImage(site.img);
    a->SetName("a b.gif");
    a->SetSourcePath(first);
    TItemImage* c = site.f.NewImage(site.img);
    c->SetName("c.gif");
    c->SetSourcePath(second);
    TItemImage* gone = site.f.NewImage(site.img);
    gone->SetName("gone.gif");
    // SetSourcePathRaw points at a path that is never written, so this item's file does not exist
    // and it is left out of the arguments.
    gone->SetSourcePathRaw(dir.file("pics/gone.gif"));
    ShowFolder(site.img);
    SelectRows({a, gone, c});

    list.FillSendTo();
    ASSERT_EQ(list.SendToMenu()->actions().size(), 1);
    QAction* viewer = list.SendToMenu()->actions()[0];
    EXPECT_EQ(viewer->text().toStdString(), "ビューア");
    viewer->trigger();
    ASSERT_EQ(services.shell.calls.size(), 1u);
    EXPECT_EQ(services.shell.calls[0].target, "viewer");
    // The Exec line is split into the program and its arguments. The existing files follow
    // "--open" in selection order, a then c, with the space in the first path kept as it is.
    EXPECT_EQ(services.shell.calls[0].args, (std::vector<std::string>{"--open", first, second}));

    // Nothing that exists selected: nothing starts.
    SelectRows({gone});
    viewer->trigger();
    // The desktop entry is deleted because the send-to folder does not lie under dir.
    EXPECT_EQ(services.shell.calls.size(), 1u);    std::remove((platform::SendToFolder() + "viewer.desktop").c_str());
}

TEST_F(FormListTest, ProgressShowsInTheCaptionInStepsOfFour) {
    // 3 changes nothing, 5 shows "(5%)", and 6 stays at 5 because it is less than four above that
    // value, while 100 is shown. The text set in between goes before the percentage. Empty text
    // with 0 brings back the plain title.
    list.SetListProgress(3);
    EXPECT_EQ(list.windowTitle().toStdString(), "ﾌｧｲﾙﾘｽﾄ");
    list.SetListProgress(5);
    EXPECT_EQ(list.windowTitle().toStdString(), "ﾌｧｲﾙﾘｽﾄ (5%)");
    list.SetListProgressText("a.gif");
    EXPECT_EQ(list.windowTitle().toStdString(), "ﾌｧｲﾙﾘｽﾄ a.gif (5%)");
    list.SetListProgress(6);
    EXPECT_EQ(list.windowTitle().toStdString(), "ﾌｧｲﾙﾘｽﾄ a.gif (5%)");
    list.SetListProgress(100);
    EXPECT_EQ(list.windowTitle().toStdString(), "ﾌｧｲﾙﾘｽﾄ a.gif (100%)");
    list.SetListProgressText("");
    list.SetListProgress(0);
    EXPECT_EQ(list.windowTitle().toStdString(), "ﾌｧｲﾙﾘｽﾄ");
}

TEST_F(FormListTest, DroppedFilesGoBelowTheSelectedNode) {
    dir.write("drop/x.gif", "GIF89a");
    dir.write("drop/p.html", "<html><head><title>Title</title></head><body><img src=\"x.gif\"></body></html>");
    ShowFolder(site.img);
    // Dropping the folder while img is shown puts one new drop row under img. The report counts
    // the two files taken, and the page is read as HTML, so its title becomes its comment and it
    // gets a body. The caption is plain again once the drop is done.
    html::TDropResult report = list.TakeDroppedFiles({dir.file("drop")});
    EXPECT_EQ(report.taken, 2);
    EXPECT_EQ(Rows(), std::vector<std::string>{"drop"});
    // The page was read as HTML: its title became its comment.
    TItem* page = site.f.FindChild(site.f.FindChild(site.img, "drop"), "p.html");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetComment(), "Title");
    EXPECT_FALSE(dynamic_cast<TItemPage*>(page)->body.empty());
    EXPECT_EQ(list.windowTitle().toStdString(), "ﾌｧｲﾙﾘｽﾄ");
}

}  // namespace
}  // namespace project::ui
