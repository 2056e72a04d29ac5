// The dock window off-screen: page tabs opened, activated, closed and
// reopened; the page menus in the main window's menu bar following the
// active page; pages written back before the project is saved; and page
// windows closed from inside their own handlers.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <QPointer>
#include <QStatusBar>
#include <QTabWidget>

#include "commands/command.h"
#include "document/glyph.h"
#include "dialogs/ui/element_dialogs_ui.h"
#include "html/ui/form_html.h"
#include "html/html_import.h"
#include "html/ui/page_site.h"
#include "platform/registry.h"
#include "project/project.h"
#include "project/ui/form_list.h"
#include "shell/ui/form_dock.h"
#include "shell/ui/form_main.h"
#include "shell/ui/page_storing_session.h"
#include "support/temp_dir.h"
#include "view/html_control.h"
#include "view/ui/html_view.h"

namespace shell::ui {
namespace {

using html::ui::TFormHtml;
using page_test::StoredText;

class TRecordingSession : public IProjectSession {
public:
    bool Load(const std::string&) override { return true; }
    void Save(const std::string& path) override { saved.push_back(path); }
    void Import(const std::string&) override {}
    void PackageSave(const std::string&) override {}
    void Clear() override {}
    bool IsEmpty() const override { return false; }
    std::vector<std::string> saved;
};

class FormDockTest : public ::testing::Test {
protected:
    FormDockTest() : registry(dir.file("registry.ini")) {
        main = new TFormMain(session, registry, dir.path());
        list = new TFormList(project);
        dock = new TFormDock();
        dock->SetProject(&site.factory, &site.openPages);
        main->AdoptWindows(list, dock);
        main->show();
    }
    ~FormDockTest() override { delete main; }

    std::string Text(int index) {
        commands::TCbrdList records;
        dock->EditorAt(index)->SaveToRecords(records);
        return page_test::WithoutLastLineEnd(common::SjisToUtf8(records.PlainText()));
    }
    static void Type(TFormHtml* w, char c) {
        commands::TCommandParams p;
        p.Value = static_cast<uint8_t>(c);
        w->Execute(0, p);
    }
    std::vector<std::string> MenuTitles() {
        std::vector<std::string> titles;
        for (QAction* a : main->menuBar()->actions())
            if (a->isVisible()) titles.push_back(a->text().toStdString());
        return titles;
    }

    page_test::TServicesScope services;
    testing_support::TempDir dir;
    platform::TRegistry registry;
    TRecordingSession session;
    project::TProject project;
    page_test::TSite site;
    TFormMain* main = nullptr;
    QPointer<TFormList> list;
    QPointer<TFormDock> dock;
};

TEST_F(FormDockTest, TabsOpenOncePerPageAndCloseDownToAHiddenWindow) {
    EXPECT_FALSE(dock->isVisible());
    EXPECT_EQ(main->ActivePage(), nullptr);
    TFormHtml* index = main->OpenPage(site.index->Id());
    ASSERT_NE(index, nullptr);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(dock->PageCount(), 1);
    EXPECT_EQ(dock->Tabs()->tabText(0), "index.html");
    TFormHtml* next = main->OpenPage(site.next->Id());
    EXPECT_EQ(dock->PageCount(), 2);
    EXPECT_EQ(dock->ActivePageWindow(), next);
    // The same page again: its tab comes to the front, no second window.
    EXPECT_EQ(main->OpenPage(site.index->Id()), index);
    EXPECT_EQ(dock->PageCount(), 2);
    EXPECT_EQ(dock->ActiveIndex(), 0);
    EXPECT_EQ(main->PageWindow(site.next->Id()), next);
    EXPECT_EQ(dock->IndexOfPage(site.next->Id()), 1);
    EXPECT_EQ(dock->IndexOfPage(site.home->Id()), -1);
    EXPECT_EQ(main->OpenPage(site.home->Id()), nullptr) << "only pages open";
    EXPECT_EQ(dock->EditorAt(5), nullptr);

    dock->CloseActivePage();
    EXPECT_EQ(dock->PageCount(), 1);
    EXPECT_EQ(dock->ActivePageWindow(), next);
    EXPECT_EQ(main->PageWindow(site.index->Id()), nullptr);
    EXPECT_TRUE(dock->isVisible());
    main->OpenPage(site.index->Id());
    dock->CloseAllPages();
    EXPECT_EQ(dock->PageCount(), 0);
    EXPECT_FALSE(dock->isVisible());
    EXPECT_EQ(site.openPages.ControlOf(site.next->Id()), nullptr);
}

// The reference window opens a page at one of its marks.
TEST_F(FormDockTest, PageOpensAtTheMarkTheReferenceWindowNames) {
    main->OpenItemAt(site.next->Id(), "sec");
    TFormHtml* page = main->PageWindow(site.next->Id());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->Control().Current, nullptr);
    EXPECT_EQ(page->Control().Current->Class(), document::TGlyphClass::Mark);
    // Without the mark the page opens at its start.
    main->OpenItemAt(site.index->Id(), "gone");
    TFormHtml* index = main->PageWindow(site.index->Id());
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->Control().DocumentOffset(index->Control().Current), 0);
}

TEST_F(FormDockTest, ClosingWritesThePageAndReopeningShowsIt) {
    TFormHtml* page = main->OpenPage(site.index->Id());
    Type(page, 'K');
    main->ClosePage(site.index->Id());
    EXPECT_EQ(StoredText(*site.index), "Kabcx");
    main->OpenPage(site.index->Id());
    EXPECT_EQ(Text(0), "Kabcx");
}

TEST_F(FormDockTest, ReloadKeepsTabCaretAndEdits) {
    main->OpenPage(site.index->Id());
    TFormHtml* next = main->OpenPage(site.next->Id());
    Type(next, 'R');
    view::THtmlControl& control = next->Control();
    control.SetCurrent(control.GlyphAtOffset(3));
    dock->ReloadPage(1);
    TFormHtml* reloaded = dock->PageWindowAt(1);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_NE(reloaded, next);
    EXPECT_EQ(dock->PageCount(), 2);
    EXPECT_EQ(dock->Tabs()->tabText(1), "next.html");
    EXPECT_EQ(Text(1).substr(0, 5), "Rnext");
    EXPECT_EQ(reloaded->Control().DocumentOffset(reloaded->Control().Current), 3);
    // The old window's late deletion leaves the new registration alone.
    QApplication::processEvents();
    EXPECT_EQ(site.openPages.ControlOf(site.next->Id()), &reloaded->Control());
}

// Closing every page around an operation and opening them again: the
// same pages in the same order with their carets, a page deleted meanwhile
// left out.
TEST_F(FormDockTest, PagesReopenWhereTheyWere) {
    project::TItemPage* extra = site.NewPage("extra.html");
    extra->body = page_test::TBody().Text("e").End().Stream();
    main->OpenPage(site.next->Id())->Control().SetCurrent(dock->EditorAt(0)->GlyphAtOffset(2));
    main->OpenPage(extra->Id());
    main->OpenPage(site.index->Id())->Control().SetCurrent(dock->EditorAt(2)->GlyphAtOffset(3));
    const auto places = dock->PagePlaces();
    ASSERT_EQ(places.size(), 3u);
    dock->CloseAllPages();
    site.factory.DeleteItem(extra);
    dock->ReopenPages(places);
    ASSERT_EQ(dock->PageCount(), 2);
    EXPECT_EQ(dock->PageWindowAt(0)->PageItem(), site.next->Id());
    EXPECT_EQ(dock->EditorAt(0)->DocumentOffset(dock->EditorAt(0)->Current), 2);
    EXPECT_EQ(dock->PageWindowAt(1)->PageItem(), site.index->Id());
    EXPECT_EQ(dock->EditorAt(1)->DocumentOffset(dock->EditorAt(1)->Current), 3);
}

// A page closed from inside its own handler: the window is taken off its
// tab at once but deleted only when control is back in the event loop.
TEST_F(FormDockTest, PageClosedFromItsOwnHandlerIsDeletedLater) {
    QPointer<TFormHtml> page = main->OpenPage(site.index->Id());
    QObject::connect(page, &TFormHtml::statesChanged, dock, [this] { dock->CloseActivePage(); },
                     Qt::SingleShotConnection);
    page->RunMenuCommand(html::ui::kCmdSelectAll);  // runs on after its window closed
    EXPECT_EQ(dock->PageCount(), 0);
    EXPECT_TRUE(page) << "still there while its handler runs";
    EXPECT_TRUE(page->Retired());
    page->RunMenuCommand(63);  // does nothing now
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(page);
    EXPECT_EQ(StoredText(*site.index), "abcx");
}

TEST_F(FormDockTest, ClosingTwiceWhileEventsArePendingIsHarmless) {
    QPointer<TFormHtml> page = main->OpenPage(site.index->Id());
    dock->CloseAllPages();
    dock->CloseAllPages();
    dock->CloseActivePage();
    main->OpenPage(site.index->Id());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(page);
    EXPECT_EQ(dock->PageCount(), 1);
    EXPECT_NE(site.openPages.ControlOf(site.index->Id()), nullptr);
}

TEST_F(FormDockTest, PageMenusStandInTheMenuBarAndFollowTheActivePage) {
    const std::vector<std::string> expected = {"ﾌｧｲﾙ(&F)", "表示(&V)", "編集(&E)", "検索(&S)", "挿入(&I)", "書式(&T)",
                                               "表(&A)", "ﾌｫｰﾑ(&O)", "iﾓｰﾄﾞ(&M)", "ｳｨﾝﾄﾞｳ(&W)", "ﾍﾙﾌﾟ(&H)"};
    EXPECT_EQ(MenuTitles(), expected) << "the frame menu shows only in frame mode";
    QAction* copy = dock->PageAction(13);
    QAction* rule = dock->PageAction(63);
    QAction* close = main->CommandAction(145);
    EXPECT_FALSE(rule->isEnabled());
    EXPECT_FALSE(close->isEnabled());

    TFormHtml* page = main->OpenPage(site.index->Id());
    EXPECT_TRUE(rule->isEnabled());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(close->isEnabled());
    page->RunMenuCommand(html::ui::kCmdSelectAll);
    EXPECT_TRUE(copy->isEnabled());

    // The menu item runs on the active page: the new rule's dialog opens
    // for it (cancelled here, the rule stays).
    std::vector<std::string> dialogs;
    dock->ElementDialogs().runDialog = [&dialogs](QDialog& d) {
        dialogs.push_back(d.windowTitle().toStdString());
        return int(QDialog::Rejected);
    };
    page->Control().CollapseSelection();
    rule->trigger();
    EXPECT_EQ(dialogs, std::vector<std::string>{"水平線"});
    EXPECT_TRUE(page->Control().PageChanged);
    EXPECT_TRUE(dock->PageAction(html::ui::kCmdUndo)->isEnabled());

    // Frame mode: the frame menu instead of the editing menus.
    page->SetFrameMode(true);
    EXPECT_EQ(MenuTitles(), (std::vector<std::string>{"ﾌｧｲﾙ(&F)", "表示(&V)", "編集(&E)", "ﾌﾚｰﾑ(&R)", "ｳｨﾝﾄﾞｳ(&W)",
                                                      "ﾍﾙﾌﾟ(&H)"}));
    EXPECT_FALSE(dock->PageAction(html::ui::kCmdUndo)->isEnabled());
    EXPECT_TRUE(site.index->framePage);

    dock->CloseAllPages();
    EXPECT_FALSE(close->isEnabled());
    EXPECT_FALSE(rule->isEnabled());
}

TEST_F(FormDockTest, PageMenusTakeTheKeysOfTheCommandTable) {
    EXPECT_EQ(dock->PageAction(63)->shortcut(), QKeySequence("Ctrl+R"));
    EXPECT_EQ(dock->PageAction(html::ui::kCmdUndo)->shortcut(), QKeySequence("Ctrl+Z"));
    TShortcutSet keys = main->Shortcuts();
    keys[63] = kCtrl | VkLetter('9');
    main->SetShortcuts(keys);
    main->ApplyShortcuts(true);
    EXPECT_EQ(dock->PageAction(63)->shortcut(), QKeySequence("Ctrl+9"));
}

TEST_F(FormDockTest, StatusPanelsAndProgress) {
    main->SetStatusText(0, "ﾘﾝｸ情報を更新中...");
    EXPECT_EQ(dock->StatusText(0), "ﾘﾝｸ情報を更新中...");
    main->SetProgress(42);
    EXPECT_EQ(dock->DockProgress(), 42);
    main->SetProgress(140);
    EXPECT_EQ(dock->DockProgress(), 100);
    main->SetProgress(0);
    EXPECT_EQ(dock->DockProgress(), 0);
    // The third panel names the link at the caret.
    TFormHtml* page = main->OpenPage(site.index->Id());
    page->Control().SetCurrent(page->Control().GlyphAtOffset(4));
    EXPECT_EQ(dock->StatusText(2), "HREF=\"next.html#sec\"");
    page->Control().SetCurrent(page->Control().GlyphAtOffset(1));
    EXPECT_EQ(dock->StatusText(2), "");
}

// The link panel takes the rest of the status bar: a link's HTML shows
// whole, not cut after its first letters.
TEST_F(FormDockTest, LinkPanelShowsTheWholeLink) {
    TFormHtml* page = main->OpenPage(site.index->Id());
    dock->resize(900, 400);
    QApplication::processEvents();
    page->Control().SetCurrent(page->Control().GlyphAtOffset(4));
    const std::string link = "HREF=\"next.html#sec\"";
    ASSERT_EQ(dock->StatusText(2), link);
    const QLabel* panel = nullptr;
    for (const QLabel* label : dock->statusBar()->findChildren<QLabel*>())
        if (label->text() == QString::fromStdString(link)) panel = label;
    ASSERT_NE(panel, nullptr);
    EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(panel->text()));
}

// An image file dropped on the page window becomes an image item beside
// the page and goes into the page; its path is taken whole, far beyond the
// 260 characters of the old file-name buffers.
TEST_F(FormDockTest, DroppedImageFileIsTakenInAndInserted) {
    std::string folder = "pictures";
    while (folder.size() < 300) folder += "/a_rather_long_folder_name_of_forty_chars";
    // A 1x1 GIF.
    const std::string gif("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13);
    const std::string path = dir.write(folder + "/photo.gif", gif);
    ASSERT_GT(path.size(), 300u);
    TFormHtml* page = main->OpenPage(site.index->Id());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    const QPoint at = page->Box()->viewport()->mapTo(dock, QPoint(2, 2));
    // A drop follows the drag entering the window.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dock, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dock, &drop);

    project::TItem* image = site.factory.FindChild(site.home, "photo.gif");
    ASSERT_NE(image, nullptr) << "no image item beside the page";
    EXPECT_EQ(image->GetSourcePath(), path);
    std::vector<int32_t> used;
    page->Control().CollectItems(used);
    EXPECT_NE(std::find(used.begin(), used.end(), image->Id()), used.end()) << "the image is not in the page";
    EXPECT_TRUE(page->States().Enabled(html::ui::kCmdUndo));

    // Anything but an image is left alone.
    const std::string text = dir.write("notes.txt", "x");
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(text))});
    QDragEnterEvent enterOther(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dock, &enterOther);
    QDropEvent other(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dock, &other);
    EXPECT_EQ(site.factory.FindChild(site.home, "notes.txt"), nullptr);
}

// The editor itself takes file drags now (for file-list items); files
// dropped right on it must still reach the page window.
TEST_F(FormDockTest, ImageFileDroppedOnTheEditorIsInserted) {
    const std::string gif("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13);
    const std::string path = dir.write("drop/picture.gif", gif);
    TFormHtml* page = main->OpenPage(site.index->Id());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QWidget* viewport = page->Box()->viewport();
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDropEvent drop(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    project::TItem* image = site.factory.FindChild(site.home, "picture.gif");
    ASSERT_NE(image, nullptr) << "no image item beside the page";
    std::vector<int32_t> used;
    page->Control().CollectItems(used);
    EXPECT_NE(std::find(used.begin(), used.end(), image->Id()), used.end()) << "the image is not in the page";
}

// A dropped file that replaces an open, edited page closes its window
// first: the edit goes into the old content, the dropped file's content
// follows, and nothing the old window held comes back over it.
TEST_F(FormDockTest, DroppedFileReplacingAnOpenPageClosesItFirst) {
    html::THtmlImporter importer(site.factory);  // what the file list's drop runs
    TFormHtml* page = main->OpenPage(site.index->Id());
    ASSERT_NE(page, nullptr);
    Type(page, 'Q');
    const std::string dropped = dir.write("drop/index.html", "<HTML><BODY>fresh</BODY></HTML>");
    services.questions.Answer(platform::TAnswer::Yes);  // replace the content

    const html::TDropResult result = importer.TakeDroppedFiles(site.home, {dropped});

    EXPECT_EQ(result.taken, 1);
    ASSERT_FALSE(services.questions.Asked().empty());
    EXPECT_NE(services.questions.Asked().front().text.find("index.html"), std::string::npos);
    EXPECT_EQ(main->PageWindow(site.index->Id()), nullptr) << "the old window stays open";
    EXPECT_EQ(site.openPages.ControlOf(site.index->Id()), nullptr);
    EXPECT_EQ(StoredText(*site.index), "fresh");
    // Saving and closing everything writes no old content over it.
    dock->StoreAllPages();
    dock->CloseAllPages();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(StoredText(*site.index), "fresh");
    main->OpenPage(site.index->Id());
    EXPECT_EQ(Text(0), "fresh");
}

// A page opened from the file list and typed into: undo is there at once,
// in the page's edit menu (which carries Ctrl+Z) and on the main window's
// button, without the window having to be left and activated again.
TEST_F(FormDockTest, UndoIsAvailableAsSoonAsThePageIsTypedInto) {
    list->SetMainWindow(main);  // as the program joins them
    main->SetWorkingWindow(list);  // the user is in the file list
    list->OpenItem(site.index);
    TFormHtml* page = main->PageWindow(site.index->Id());
    ASSERT_NE(page, nullptr);
    QAction* undo = dock->PageAction(html::ui::kCmdUndo);
    QAction* redo = dock->PageAction(html::ui::kCmdRedo);
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(main->WorkingWindow(), dock.data()) << "the opened page is where the user works now";

    for (const char* key : {"W", "X"}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(key));
        QApplication::sendEvent(page->Box(), &press);
        EXPECT_TRUE(undo->isEnabled()) << "after typing " << key;
        EXPECT_TRUE(main->EditButton(html::ui::kCmdUndo)->isEnabled());
        EXPECT_FALSE(redo->isEnabled());
    }
    EXPECT_EQ(Text(0), "WXabcx");
    undo->trigger();
    EXPECT_EQ(Text(0), "Wabcx");
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_TRUE(main->EditButton(html::ui::kCmdRedo)->isEnabled());
    main->EditButton(html::ui::kCmdUndo)->trigger();
    EXPECT_EQ(Text(0), "abcx");
    EXPECT_FALSE(undo->isEnabled());
}

// Saving the project first writes what the open pages show.
TEST_F(FormDockTest, SavingStoresTheOpenPagesFirst) {
    TPageStoringSession storing(session, [this] { dock->StoreAllPages(); });
    TFormHtml* page = main->OpenPage(site.index->Id());
    Type(page, 'S');
    storing.Save(dir.file("p.pgj"));
    EXPECT_EQ(session.saved.size(), 1u);
    EXPECT_EQ(StoredText(*site.index), "Sabcx");
    EXPECT_EQ(dock->PageCount(), 1) << "the page stays open";
}

TEST_F(FormDockTest, TabHintsAndCaptionShowThePageTitle) {
    site.next->body = page_test::TBody().Text("t").End().Stream();
    {
        page_test::TBody titled;
        titled.Head().Title = "Top";
        titled.Text("t").End();
        site.index->body = titled.Stream();
    }
    main->OpenPage(site.index->Id());
    main->OpenPage(site.next->Id());
    QApplication::setActiveWindow(dock);
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(dock, &activation);
    EXPECT_EQ(dock->Tabs()->tabToolTip(0), "Top");
    EXPECT_EQ(dock->Tabs()->tabToolTip(1), "ﾀｲﾄﾙがありません");
    EXPECT_EQ(dock->windowTitle(), "next.html");
    dock->ActivateTab(0);
    EXPECT_EQ(dock->windowTitle(), "index.html \"Top\"");
    // A rename in the file list shows when the window is next activated.
    site.index->SetName("top.html");
    QApplication::sendEvent(dock, &activation);
    EXPECT_EQ(dock->Tabs()->tabText(0), "top.html");
}

}  // namespace
}  // namespace shell::ui
