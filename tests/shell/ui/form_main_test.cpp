/*
 * Tests the main window off-screen: its caption, menus and shortcuts, the project history, finding
 * the uploader, closing, status forwarding, the toolbar strip, dropped files and the palette. The
 * fixture builds a TFormMain over a session whose project file is just its text, a registry file
 * in a temporary folder, and a file-list and a dock window that the main window adopts. Scripted
 * questions are installed as the services for each test and the earlier services are put back in
 * the destructor. Most tests drive commands by their index through CommandAction and then check
 * the session, the registry or the other windows.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <filesystem>

#include "common/fileutil.h"
#include "common/paths.h"
#include "platform/doubles/scripted_questions.h"
#include "platform/help.h"
#include "platform/help_topics.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "platform/shell.h"
#include "qt_app.h"
#include "shell/ui/form_dock.h"
#include "project/project.h"
#include "project/ui/form_list.h"
#include "shell/ui/form_main.h"
#include "shell/ui/form_palette.h"
#include "shell/ui/form_version.h"
#include "support/temp_dir.h"

namespace shell::ui {
namespace {

using platform::TAnswer;
using testing_support::TempDir;

// Turns a QString into UTF-8 so that results compare directly with the string literals in the
// expectations.
std::string Text(const QString& s) { return s.toStdString(); }

// A project file is its own text; saving writes the text back.
class TTextSession : public IProjectSession {
public:
    // A file that cannot be read leaves the content empty, yet Load still reports success.
    bool Load(const std::string& path) override {
        content = common::ReadFileBytes(path).value_or("");
        return true;
    }
    // Save writes the text back in one step, so a test can read the file afterwards and see
    // exactly what the session held.
    void Save(const std::string& path) override { common::WriteFileAtomic(path, content); }
    void Import(const std::string&) override {}
    void PackageSave(const std::string&) override {}
    void Clear() override { content.clear(); }
    bool IsEmpty() const override { return content.empty(); }
    std::string content;
};

class FormMainTest : public ::testing::Test {
protected:
    // The registry is built from a file in dir, which works only because dir is declared before
    // registry among the members.
    FormMainTest() : registry(dir.file("registry.ini")) {
        testing_support::Application();
        previous = platform::InstallServices({.questions = &questions});
        main = new TFormMain(session, registry, dir.path());
        list = new TFormList(project);
        dock = new TFormDock();
        main->AdoptWindows(list, dock);
        main->show();
    }
    // The main window is deleted before the services are restored, so any question asked while it
    // closes still reaches the scripted questions.
    ~FormMainTest() override {
        delete main;
        platform::InstallServices(previous);
    }

    // Separators become "-" so that an expected list shows where the menu is divided.
    std::vector<std::string> MenuTexts(QMenu* menu) {
        std::vector<std::string> texts;
        for (QAction* a : menu->actions()) texts.push_back(a->isSeparator() ? "-" : Text(a->text()));
        return texts;
    }

    TempDir dir;
    platform::TScriptedQuestions questions;
    platform::TServices previous;
    platform::TRegistry registry;
    TTextSession session;
    project::TProject project;
    TFormMain* main = nullptr;
    QPointer<TFormList> list;
    QPointer<TFormDock> dock;
};

TEST_F(FormMainTest, CaptionFollowsProjectAndChangedFlag) {
    EXPECT_EQ(Text(main->windowTitle()), "(無題) - Pagoreen");
    main->SetChanged(true);
    EXPECT_EQ(Text(main->windowTitle()), "(無題) (更新) - Pagoreen");
    main->SetChanged(false);
    // A non-ASCII file name checks that the path reaches the caption unchanged.
    const std::string path = dir.write("サイト.pgj", "site");
    ASSERT_TRUE(main->OpenProject(path));
    EXPECT_EQ(Text(main->windowTitle()), path + " - Pagoreen");
    main->SetChanged(true);
    EXPECT_EQ(Text(main->windowTitle()), path + " (更新) - Pagoreen");
    // The icon text carries only the file name, while the caption carries the whole path.
    EXPECT_EQ(Text(main->windowIconText()), "サイト.pgj (更新) - Pagoreen");
    EXPECT_EQ(Text(list->windowTitle()), "ﾌｧｲﾙﾘｽﾄ");
}

TEST_F(FormMainTest, MenusCarryTheirCaptions) {
    std::vector<std::string> bar;
    // Every action is taken, hidden ones too, so the frame menu appears here even though it shows
    // only in frame mode.
    for (QAction* a : main->menuBar()->actions()) bar.push_back(Text(a->text()));
    // The dock window's page menus stand between "表示" and "ｳｨﾝﾄﾞｳ".
    EXPECT_EQ(bar, (std::vector<std::string>{"ﾌｧｲﾙ(&F)", "表示(&V)", "編集(&E)", "検索(&S)", "挿入(&I)", "書式(&T)",
                                             "表(&A)", "ﾌｫｰﾑ(&O)", "ﾌﾚｰﾑ(&R)", "iﾓｰﾄﾞ(&M)", "ｳｨﾝﾄﾞｳ(&W)",
                                             "ﾍﾙﾌﾟ(&H)"}));
    EXPECT_EQ(MenuTexts(main->FileMenu()),
              (std::vector<std::string>{"新規作成(&N)", "開く(&O)...", "上書き保存(&S)", "名前を付けて保存(&A)...",
                                        "ﾊﾟｯｹｰｼﾞ保存(&P)...", "ｲﾝﾎﾟｰﾄ(&I)...", "-", "FTPｲﾒｰｼﾞ出力(&T)...",
                                        "Skyferry起動(&R)...", "-", "環境設定(&C)...", "-", "終了(&X)"}));
    // The toolbar submenu is found by its object name; it has no accessor of its own.
    QMenu* toolbars = main->findChild<QMenu*>("menuViewToolbars");
    ASSERT_NE(toolbars, nullptr);
    EXPECT_EQ(MenuTexts(toolbars), (std::vector<std::string>{"ﾌｧｲﾙ・編集(&F)", "ｱｲﾃﾑ(&I)", "ﾌｧｲﾙﾘｽﾄ(&L)", "段落(&P)",
                                                             "書体(&F)", "挿入(&N)", "表(&T)", "ﾌｫｰﾑ(&O)"}));
    EXPECT_EQ(Text(main->Toolbar(TToolbarId::FileEdit)->windowTitle()), "ﾌｧｲﾙ・編集");
    EXPECT_EQ(Text(main->Toolbar(TToolbarId::Form)->windowTitle()), "ﾌｫｰﾑ");
}

// The Help menu reaches the help service; the editor names no web page of
// its own, so that item stays disabled; the version window shows the version.
TEST_F(FormMainTest, HelpMenuOpensTheBookAndTheVersionWindow) {
    // TNullHelp records in last which request reached it, so each help item can be checked without
    // opening any help.
    platform::TNullHelp help;
    platform::TServices before = platform::InstallServices({.help = &help});
    struct Case {
        int index;
        int shown;  // TNullHelp: 0 contents, -1 keyword search, else the topic
    } cases[] = {{148, 0}, {149, -1}, {150, platform::help::kToolbars}};
    for (const Case& c : cases) {
        // -2 matches no case, so an item that never reaches the help shows up as a mismatch.
        help.last = -2;
        ASSERT_TRUE(main->CommandAction(c.index)->isEnabled()) << c.index;
        main->CommandAction(c.index)->trigger();
        EXPECT_EQ(help.last, c.shown) << c.index;
    }
    EXPECT_FALSE(main->CommandAction(152)->isEnabled());

    bool shown = false;
    // The version window runs modally and trigger returns only after it closes; the zero-delay
    // timer fires inside that modal loop, checks the window and accepts it, and shown proves the
    // check ran.
    QTimer::singleShot(0, [&] {
        auto* version = qobject_cast<TFormVersion*>(QApplication::activeModalWidget());
        ASSERT_NE(version, nullptr);
        shown = true;
        EXPECT_EQ(Text(version->Version()->text()), "version2.40");
        version->accept();
    });
    ASSERT_TRUE(main->CommandAction(153)->isEnabled());
    main->CommandAction(153)->trigger();
    EXPECT_TRUE(shown);
    platform::InstallServices({.help = before.help});
}

TEST_F(FormMainTest, ShortcutsComeFromTheCommandTable) {
    struct Case {
        int index;
        const char* key;
    };
    // Indices 0 and 9 are expected to have no key, so their shortcut text is empty.
    for (const Case& c : {Case{1, "Ctrl+O"}, {2, "Ctrl+S"}, {145, "F12"}, {147, "Ctrl+W"}, {0, ""}, {9, ""}}) {
        ASSERT_NE(main->CommandAction(c.index), nullptr) << c.index;
        EXPECT_EQ(Text(main->CommandAction(c.index)->shortcut().toString(QKeySequence::PortableText)), c.key)
            << c.index;
    }
    // Other windows' commands are not on the main window's menus.
    for (int index : {13, 42, 57, 114, 141}) EXPECT_EQ(main->CommandAction(index), nullptr) << index;
    // Every command of the main window's own categories has its item.
    for (auto category : {TCommandCategory::File, TCommandCategory::View, TCommandCategory::Help,
                          TCommandCategory::Palette}) {
        for (const TCommandDef* def : CommandsOf(category)) EXPECT_NE(main->CommandAction(def->index), nullptr) << def->index;
    }

    // Ctrl+O is moved from index 1 to index 0 and Shift+F5 is given to 156; ApplyShortcuts then
    // puts the edited set onto the actions, leaving index 1 with no key.
    TShortcutSet keys = main->Shortcuts();
    keys[1] = 0;
    keys[0] = kCtrl | 'O';
    keys[156] = kShift | VkF(5);
    main->SetShortcuts(keys);
    main->ApplyShortcuts(true);
    EXPECT_TRUE(main->CommandAction(1)->shortcut().isEmpty());
    EXPECT_EQ(Text(main->CommandAction(0)->shortcut().toString(QKeySequence::PortableText)), "Ctrl+O");
    EXPECT_EQ(Text(main->CommandAction(156)->shortcut().toString(QKeySequence::PortableText)), "Shift+F5");
}

TEST_F(FormMainTest, FileMenuShowsTheHistoryAndOpensFromIt) {
    const std::string first = dir.write("first.pgj", "first");
    const std::string second = dir.write("R&D.pgj", "second");
    ASSERT_TRUE(main->OpenProject(first));
    ASSERT_TRUE(main->OpenProject(second));

    // Each aboutToShow rebuilds the history entries, so the second round finds the same 13 fixed
    // items, one separator and two entries rather than a growing list. The most recent project
    // comes first, and the "&" in "R&D" is doubled so that it shows as itself instead of marking a
    // key.
    for (int round = 0; round < 2; ++round) {  // entries are made anew each time the menu opens
        emit main->FileMenu()->aboutToShow();
        QList<QAction*> entries = main->HistoryActions();
        ASSERT_EQ(entries.size(), 2);
        EXPECT_EQ(Text(entries[0]->text()), "&1 " + dir.file("R&&D.pgj"));
        EXPECT_EQ(Text(entries[1]->text()), "&2 " + first);
        EXPECT_EQ(main->FileMenu()->actions().size(), 13 + 1 + 2);
    }

    // With the project marked changed, opening from the history asks exactly one question, and
    // answering No still loads the chosen project.
    main->SetChanged(true);
    questions.Answer(TAnswer::No);
    main->HistoryActions()[1]->trigger();
    EXPECT_EQ(session.content, "first");
    EXPECT_EQ(main->Commands().FileName(), first);
    EXPECT_EQ(questions.Asked().size(), 1u);
}

// Item 7 starts the uploader; its enabled state is worked out again on aboutToShow, which is why
// the menu is shown again after the program file is created.
TEST_F(FormMainTest, UploaderItemNeedsTheProgram) {
    main->SetUploaderPath(dir.file("skyferry"));
    emit main->FileMenu()->aboutToShow();
    EXPECT_FALSE(main->CommandAction(7)->isEnabled());
    dir.write("skyferry", "#!/bin/sh\n");
    emit main->FileMenu()->aboutToShow();
    EXPECT_TRUE(main->CommandAction(7)->isEnabled());
}

// Not beside the editor, the uploader is found through the folder it
// recorded as "ExePath" in its settings file, in the form it writes it and
// in the stored form (CP932, backslashes) of an older file.
TEST_F(FormMainTest, UploaderFallsBackToTheFolderItRecorded) {
    // The recording shell keeps each launch request instead of starting a program.
    platform::TRecordingShell shell;
    const platform::TServices before = platform::InstallServices({.questions = &questions, .shell = &shell});
    const std::string settings = dir.file("Skyferry.ini");
    main->SetUploaderPath(dir.file("missing/skyferry"));
    main->SetUploaderSettingsPath(settings);
    const std::string installed = dir.write("インストール/skyferry", "#!/bin/sh\n");
    const std::string folder = common::ExtractFilePath(installed);
    struct TCase {
        const char* what;
        std::string iniText;  // "" for no settings file
        std::string found;
    } cases[] = {
        {"no settings file", "", ""},
        {"no ExePath", "[Common]\r\nAscii=txt\r\n", ""},
        {"native folder", "[Common]\r\nExePath=" + folder + "\r\n", installed},
        {"native folder without its slash", "[Common]\r\nExePath=" + folder.substr(0, folder.size() - 1) + "\r\n",
         installed},
        {"stored folder", "[Common]\r\nExePath=" + common::NativeToStored(folder, "", false).value_or("?") + "\r\n",
         installed},
        {"folder without the program", "[Common]\r\nExePath=" + dir.path() + "/\r\n", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings file is removed at the start of each case so that one case's file cannot
        // carry over into the next.
        std::filesystem::remove(settings);
        if (!c.iniText.empty()) dir.write("Skyferry.ini", c.iniText);
        EXPECT_EQ(main->UploaderToStart(), c.found);
        emit main->FileMenu()->aboutToShow();
        EXPECT_EQ(main->CommandAction(7)->isEnabled(), !c.found.empty());
        shell.calls.clear();
        // The item is triggered in every case; a launch must be recorded only when a program was
        // found, and then it must be the installed one.
        main->CommandAction(7)->trigger();
        if (c.found.empty()) {
            EXPECT_TRUE(shell.calls.empty());
        } else {
            ASSERT_EQ(shell.calls.size(), 1u);
            EXPECT_EQ(shell.calls[0].target, installed);
        }
    }
    // Beside the editor wins over the recorded folder.
    const std::string beside = dir.write("missing/skyferry", "#!/bin/sh\n");
    EXPECT_EQ(main->UploaderToStart(), beside);
    platform::InstallServices(before);
}

TEST_F(FormMainTest, ClosingAsksAndThenReleasesTheOtherWindows) {
    const std::string path = dir.write("site.pgj", "saved");
    ASSERT_TRUE(main->OpenProject(path));
    session.content = "edited";
    main->SetChanged(true);

    // Cancel keeps the main window open and leaves the file list and dock alive.
    questions.Answer(TAnswer::Cancel);
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(list && dock);

    // Yes saves through the session, which writes "edited" to the file, then closes and releases
    // both windows, so their QPointers become null.
    questions.Answer(TAnswer::Yes);
    EXPECT_TRUE(main->close());
    EXPECT_FALSE(list);
    EXPECT_FALSE(dock);
    EXPECT_EQ(testing_support::ReadAll(path), "edited");
    EXPECT_EQ(main->ListWindow(), nullptr);
}

// Closing the file list directly is refused and the window stays shown.
TEST_F(FormMainTest, FileListWindowRefusesToClose) {
    list->show();
    EXPECT_FALSE(list->close());
    EXPECT_TRUE(list->isVisible());
}

// Panel 3 is beyond the panels the dock has and is ignored, and progress above 100 is clamped to
// 100.
TEST_F(FormMainTest, StatusAndProgressGoToTheDockWindow) {
    main->SetStatusText(0, "読み込み中");
    main->SetStatusText(2, "x");
    main->SetStatusText(3, "ignored");
    main->SetProgress(42);
    EXPECT_EQ(dock->StatusText(0), "読み込み中");
    EXPECT_EQ(dock->StatusText(2), "x");
    EXPECT_EQ(dock->DockProgress(), 42);
    main->SetProgress(150);
    EXPECT_EQ(dock->DockProgress(), 100);
    main->SetProgress(0);
    EXPECT_EQ(dock->DockProgress(), 0);
    // Writing status and progress does not show the dock; it stays hidden while no page is open.
    EXPECT_FALSE(dock->isVisible());  // no page open
}

TEST_F(FormMainTest, ToolbarItemsToggleTheirToolbars) {
    QMenu* toggles = main->findChild<QMenu*>("menuViewToolbars");
    // The toggle items stand in the same order as TToolbarId, so the enum value is the item's
    // position.
    QAction* paragraph = toggles->actions().at(static_cast<int>(TToolbarId::Paragraph));
    QToolBar* bar = main->Toolbar(TToolbarId::Paragraph);
    ASSERT_TRUE(bar->isVisible());
    paragraph->trigger();
    EXPECT_FALSE(bar->isVisible());
    // Showing the bar directly checks its item again, so the item follows the bar's visibility in
    // both directions.
    bar->show();
    EXPECT_TRUE(paragraph->isChecked());
}

// The window is as high as its menu bar and toolbars, whatever is shown.
TEST_F(FormMainTest, StripHeightFollowsTheToolbars) {
    const int withToolbars = main->height();
    EXPECT_GE(withToolbars, main->menuBar()->height() + main->Toolbar(TToolbarId::FileEdit)->height());
    QMenu* toggles = main->findChild<QMenu*>("menuViewToolbars");
    // Every toolbar starts visible, so one pass hides them all and a second pass brings them all
    // back.
    for (QAction* toggle : toggles->actions()) toggle->trigger();
    EXPECT_LT(main->height(), withToolbars);
    // With no toolbars showing, only the menu bar and a few pixels of margin remain.
    EXPECT_LE(main->height(), main->menuBar()->sizeHint().height() + 4);
    for (QAction* toggle : toggles->actions()) toggle->trigger();
    EXPECT_EQ(main->height(), withToolbars);
    // Equal minimum and maximum fix the height, so the strip cannot be resized taller than its
    // contents.
    EXPECT_EQ(main->minimumHeight(), main->maximumHeight());
}

// No toolbar is cut behind its "»" pop-up: at any width the toolbars wrap
// into rows, every button inside the strip, and the strip grows to hold them.
TEST_F(FormMainTest, ToolbarsWrapSoThatEveryButtonCanBeReached) {
    for (int width : {800, 500, 1600}) {
        SCOPED_TRACE(width);
        main->resize(width, main->height());
        QApplication::processEvents();
        int rows = 0, lastTop = -1;
        for (int i = 0; i < kToolbarCount; ++i) {
            QToolBar* bar = main->Toolbar(static_cast<TToolbarId>(i));
            if (!bar || !bar->isVisible()) continue;
            SCOPED_TRACE(bar->windowTitle().toStdString());
            // (Only a toolbar wider than the whole screen keeps its pop-up.)
            if (bar->sizeHint().width() < main->screen()->availableGeometry().width()) {
                for (QToolButton* more : bar->findChildren<QToolButton*>("qt_toolbar_ext_button"))
                    EXPECT_FALSE(more->isVisible()) << "buttons hidden behind the pop-up";
            }
            EXPECT_LE(bar->geometry().right(), main->width());
            EXPECT_LE(bar->geometry().bottom(), main->height());
            // Rows are counted as changes in the top edge from one bar to the next, which assumes
            // the bars are laid out row by row in enum order.
            if (bar->geometry().top() != lastTop) ++rows;
            lastTop = bar->geometry().top();
        }
        // At 500 pixels the toolbars must spread over more than two rows.
        if (width == 500) {
            EXPECT_GT(rows, 2);
        }
    }
}

TEST_F(FormMainTest, DroppedProjectFileIsOpened) {
    const std::string page = dir.write("page.html", "<p>");
    const std::string project = dir.write("dropped.pgj", "dropped");
    // The HTML file is dropped first and must not open anything; only the project file is opened,
    // so the file name and content come from it.
    for (const std::string& file : {page, project}) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(main, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(main, &drop);
    }
    EXPECT_EQ(main->Commands().FileName(), project);
    EXPECT_EQ(session.content, "dropped");
}

}  // namespace
}  // namespace shell::ui

namespace shell::ui {
namespace {

TEST_F(FormMainTest, ThePaletteItemTogglesThePaletteAndTheHiddenItemsSetItsMode) {
    QAction* item = main->CommandAction(33);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    ASSERT_NE(main->Palette(), nullptr);
    EXPECT_TRUE(main->Palette()->isVisible());
    // The hidden items 157, 158 and 156 set the palette mode to 1, 2 and 0.
    main->CommandAction(157)->trigger();
    EXPECT_EQ(main->Palette()->Mode(), 1);
    main->CommandAction(158)->trigger();
    EXPECT_EQ(main->Palette()->Mode(), 2);
    main->CommandAction(156)->trigger();
    EXPECT_EQ(main->Palette()->Mode(), 0);
    item->trigger();
    EXPECT_FALSE(main->Palette()->isVisible());

    // The targets are kept between runs, the custom table in "default.pal".
    main->Palette()->SetTargets(ptLink);
    // Deleting the window stores the palette targets in the registry and writes the custom table
    // into the data folder; main is then set to null so the fixture's own delete does nothing.
    delete main;
    main = nullptr;
    // The expected string is what is stored for ptLink.
    EXPECT_EQ(registry.ReadString("Software\\VORTANE\\PAGOREEN\\Common", "PalTarget", ""), "4");
    EXPECT_TRUE(common::FileExists(dir.path() + "/default.pal"));
}

}  // namespace
}  // namespace shell::ui
