// The page toolbars off-screen: their buttons follow the page menu items
// of the active page and are all off while another window was used last;
// a click runs the item's handler through the page's command list; the
// font boxes set the selection's characters. Also the table submenus,
// which are enabled when one of their items is.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <functional>
#include <map>

#include "commands/command.h"
#include "commands/command_codes.h"
#include "common/convert.h"
#include "dialogs/ui/shared_controls.h"
#include "document/glyph.h"
#include "html/ui/form_html.h"
#include "html/ui/page_site.h"
#include "platform/registry.h"
#include "project/project.h"
#include "project/ui/form_list.h"
#include "shell/ui/form_dock.h"
#include "shell/ui/form_main.h"
#include "shell/ui/page_toolbars.h"
#include "support/temp_dir.h"
#include "view/html_control.h"

namespace shell::ui {
namespace {

using html::ui::TFormHtml;

// A project session that reports any load as successful and itself as never empty and does nothing
// else; the main window is built with it.
class TNullSession : public IProjectSession {
public:
    bool Load(const std::string&) override { return true; }
    void Save(const std::string&) override {}
    void Import(const std::string&) override {}
    void PackageSave(const std::string&) override {}
    void Clear() override {}
    bool IsEmpty() const override { return false; }
};

// Each test gets a main window holding the file list and the page dock, with the site's index page
// open and the dock as the window used last. Only main is deleted; list and dock are QPointers,
// which turn null if they go down with it.
class PageToolbarsTest : public ::testing::Test {
public:  // the case table arranges the page through these
    // registry is built from a file in dir, which works because dir is declared, and so
    // constructed, before registry.
    PageToolbarsTest() : registry(dir.file("registry.ini")) {
        main = new TFormMain(session, registry, dir.path());
        list = new TFormList(project);
        dock = new TFormDock();
        dock->SetProject(&site.factory, &site.openPages);
        main->AdoptWindows(list, dock);
        main->show();
        page = main->OpenPage(site.index->Id());
        // With the dock as working window the page's buttons can turn on; UpdateCommandStates then
        // brings menu items and buttons up to date with the page.
        main->SetWorkingWindow(dock);
        page->UpdateCommandStates();
    }
    ~PageToolbarsTest() override { delete main; }

    view::THtmlControl& Control() { return page->Control(); }
    QAction* Button(int command) { return main->PageToolbars()->Button(command); }

    // A 2 x 2 table goes in before the text and the caret stands in its
    // first cell.
    void PutCaretInTable() {
        Control().CollapseSelection();
        Control().SetCurrent(Control().GlyphAtOffset(0));
        commands::TCommandParams params;
        params.Value = 2;
        params.Value2 = 2;
        // Value and Value2 of 2 each give the 2 x 2 table, inserted through the page's command
        // list.
        ASSERT_TRUE(page->Execute(commands::cmInputTable, params));
        // Scans the first 40 offsets for a glyph with a cell among its ancestors; offsets without
        // a glyph are skipped, and the first hit takes the caret and refreshes the states. Nothing
        // found in that range fails the test.
        for (int offset = 0; offset < 40; ++offset) {
            document::TGlyph* at = Control().GlyphAtOffset(offset);
            for (document::TGlyph* up = at ? at->Parent() : nullptr; up; up = up->Parent()) {
                if (!up->IsCell()) continue;
                Control().SetCurrent(at);
                page->UpdateCommandStates();
                return;
            }
        }
        FAIL() << "no glyph inside a cell";
    }
    // The records are turned from Shift JIS into UTF-8 before comparing.
    std::string PlainText() {
        commands::TCbrdList records;
        Control().SaveToRecords(records);
        return common::SjisToUtf8(records.PlainText());
    }

    page_test::TServicesScope services;
    testing_support::TempDir dir;
    platform::TRegistry registry;
    TNullSession session;
    project::TProject project;
    page_test::TSite site;
    TFormMain* main = nullptr;
    QPointer<TFormList> list;
    QPointer<TFormDock> dock;
    TFormHtml* page = nullptr;
};

TEST_F(PageToolbarsTest, EveryPageBarHasButtonsThatMatchTheirMenuItems) {
    for (TToolbarId id : {TToolbarId::Paragraph, TToolbarId::Font, TToolbarId::Insert, TToolbarId::Table,
                          TToolbarId::Form}) {
        QToolBar* bar = main->Toolbar(id);
        int buttons = 0;
        // A button counts when it is not a separator and has a caption; each of the five page bars
        // needs at least one.
        for (QAction* a : bar->actions()) buttons += !a->isSeparator() && !a->text().isEmpty();
        EXPECT_GT(buttons, 0) << bar->windowTitle().toStdString();
    }
    EXPECT_EQ(Button(html::ui::kCmdRowAbove)->text().toStdString(), "上に追加");
    EXPECT_EQ(Button(64)->text().toStdString(), "画像");
    EXPECT_TRUE(Button(75)->isCheckable());
    // The size box index is the size code itself, which FontBoxesSetNameAndSizeOfTheSelection
    // relies on.
    EXPECT_EQ(main->PageToolbars()->FontSizeBox()->count(), 20) << "size codes 0-19";
    EXPECT_EQ(main->PageToolbars()->FontSizeBox()->itemText(14).toStdString(), "+1");
}

// One situation: arrange sets up the page, on and off list command numbers whose buttons must be
// enabled or disabled (commands in neither list go unchecked), and fontBoxes is the expected state
// of both font boxes.
struct TButtonCase {
    const char* situation;
    std::function<void(PageToolbarsTest&)> arrange;
    std::vector<int> on;
    std::vector<int> off;
    bool fontBoxes;
};

// The parameter is an index into ButtonCases.
class PageToolbarsStates : public PageToolbarsTest, public ::testing::WithParamInterface<int> {};

// Commands checked in every case: paragraph, bold, character dialog,
// rule, link, table insert/settings, row and column inserts and deletes,
// merges and splits, form start.
const std::vector<TButtonCase>& ButtonCases() {
    // Built once on the first call; each case is arranged on a fresh fixture.
    static const std::vector<TButtonCase> cases = {
        {"caret in text", [](PageToolbarsTest& t) { t.Control().CollapseSelection(); },
         {85, 105, 108, 75, 74, 63, 64, 112, 113, 126, 128},
         {109, 83, 84, 110, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125},
         false},
        {"selection", [](PageToolbarsTest& t) { t.page->RunMenuCommand(html::ui::kCmdSelectAll); },
         {85, 75, 83, 84, 110, 63, 112, 126},
         {109, 114, 116, 120, 122, 124},
         true},
        {"in a table", [](PageToolbarsTest& t) { t.PutCaretInTable(); },
         {114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 85, 63},
         {124, 125, 83, 110},
         false},
        {"file list used last",
         [](PageToolbarsTest& t) {
             // Selecting all first means the buttons are off because of the working window, not
             // for lack of a selection.
             t.page->RunMenuCommand(html::ui::kCmdSelectAll);
             t.main->SetWorkingWindow(t.list);
         },
         {},
         {85, 105, 108, 74, 75, 83, 63, 64, 110, 112, 113, 114, 126, 128},
         false},
        {"frame mode", [](PageToolbarsTest& t) { t.page->SetFrameMode(true); },
         {},
         {85, 105, 74, 75, 63, 112, 126},
         false},
    };
    return cases;
}

TEST_P(PageToolbarsStates, ButtonsFollowThePageAndTheWorkingWindow) {
    const TButtonCase& c = ButtonCases()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(c.situation);
    c.arrange(*this);
    for (int command : c.on) EXPECT_TRUE(Button(command)->isEnabled()) << command;
    for (int command : c.off) EXPECT_FALSE(Button(command)->isEnabled()) << command;
    // Outside the "file list" case a button is on exactly when its item is.
    if (main->WorkingWindow() == dock.data()) {
        for (int command : c.on) EXPECT_TRUE(dock->PageAction(command)->isEnabled()) << command;
    }
    EXPECT_EQ(main->PageToolbars()->FontNameBox()->isEnabled(), c.fontBoxes);
    EXPECT_EQ(main->PageToolbars()->FontSizeBox()->isEnabled(), c.fontBoxes);
}

// Range(0, 5) yields the indices 0 to 4, one per entry of ButtonCases; a new case needs the upper
// bound raised.
INSTANTIATE_TEST_SUITE_P(Situations, PageToolbarsStates, ::testing::Range(0, 5));

TEST_F(PageToolbarsTest, ButtonsComeBackWhenThePageIsUsedAgain) {
    main->SetWorkingWindow(list);
    EXPECT_FALSE(Button(63)->isEnabled());
    main->SetWorkingWindow(dock);
    EXPECT_TRUE(Button(63)->isEnabled());
    // With every page closed there is no page whose states a button could follow.
    dock->CloseAllPages();
    EXPECT_FALSE(Button(63)->isEnabled()) << "no page open";
}

TEST_F(PageToolbarsTest, ButtonsFollowThePageOfTheActiveTab) {
    page->RunMenuCommand(html::ui::kCmdSelectAll);
    // The newly opened page becomes the active tab; its collapsed selection keeps button 83 and
    // the font boxes off until the index tab is active again.
    TFormHtml* next = main->OpenPage(site.next->Id());
    next->Control().CollapseSelection();
    next->UpdateCommandStates();
    EXPECT_FALSE(Button(83)->isEnabled()) << "no selection on the second page";
    EXPECT_FALSE(main->PageToolbars()->FontSizeBox()->isEnabled());
    dock->ActivateTab(dock->IndexOfPage(site.index->Id()));
    EXPECT_TRUE(Button(83)->isEnabled());
    EXPECT_TRUE(main->PageToolbars()->FontSizeBox()->isEnabled());
}

TEST_F(PageToolbarsTest, ParagraphButtonChangesThePageThroughTheCommandList) {
    // The second paragraph command, which the test expects to set paragraph type 2.
    const int heading1 = html::ui::kCmdParagraphFirst + 1;
    Control().SetCurrent(Control().GlyphAtOffset(1));
    page->UpdateCommandStates();
    const int before = Control().GetSelectionParagraph().Type;
    ASSERT_NE(before, 2);
    // Triggering the action runs the item's handler, so the change is undoable and the check mark
    // follows the menu item.
    Button(heading1)->trigger();
    EXPECT_EQ(Control().GetSelectionParagraph().Type, 2);
    EXPECT_TRUE(Button(heading1)->isChecked()) << "the check follows the menu item";
    EXPECT_TRUE(dock->PageAction(html::ui::kCmdUndo)->isEnabled());

    page->RunMenuCommand(html::ui::kCmdUndo);
    EXPECT_EQ(Control().GetSelectionParagraph().Type, before);
    EXPECT_FALSE(Button(heading1)->isChecked());
}

TEST_F(PageToolbarsTest, BoldButtonTogglesTheSelectionAndUndoRestoresIt) {
    page->RunMenuCommand(html::ui::kCmdSelectAll);
    const std::string text = PlainText();
    // Style bit 1 is what button 75 toggles here, and the plain text must stay the same.
    ASSERT_FALSE(Control().GetSelectionCharStyle().Style & 1);
    Button(75)->trigger();
    EXPECT_TRUE(Control().GetSelectionCharStyle().Style & 1);
    EXPECT_TRUE(Button(75)->isChecked());
    EXPECT_EQ(PlainText(), text) << "only the style changes";

    page->RunMenuCommand(html::ui::kCmdUndo);
    EXPECT_FALSE(Control().GetSelectionCharStyle().Style & 1);
    EXPECT_FALSE(Button(75)->isChecked());
}

TEST_F(PageToolbarsTest, ButtonDoesNothingWhileAnotherWindowWasUsedLast) {
    page->RunMenuCommand(html::ui::kCmdSelectAll);
    // With the file list used last, triggering does nothing at all: no style, and no change flag
    // on the page.
    main->SetWorkingWindow(list);
    Button(75)->trigger();
    EXPECT_FALSE(Control().GetSelectionCharStyle().Style & 1);
    EXPECT_FALSE(page->Control().PageChanged);
}

TEST_F(PageToolbarsTest, FontBoxesSetNameAndSizeOfTheSelection) {
    page->RunMenuCommand(html::ui::kCmdSelectAll);
    QComboBox* size = main->PageToolbars()->FontSizeBox();
    QComboBox* name = main->PageToolbars()->FontNameBox();
    ASSERT_TRUE(size->isEnabled());
    EXPECT_EQ(size->currentIndex(), 0) << "the selection's size code";

    // The activated signal is emitted by hand, as a user's choice would emit it; index 15 gives
    // size code 15.
    size->setCurrentIndex(15);
    emit size->activated(15);
    EXPECT_EQ(Control().GetSelectionCharStyle().Size, 15);

    name->setEditText(QString::fromUtf8("ＭＳ 明朝"));
    emit name->activated(name->currentIndex());
    EXPECT_EQ(common::SjisToUtf8(Control().GetSelectionCharStyle().Face), "ＭＳ 明朝") << "stored as CP932";

    // Undo runs in reverse: the face comes off first with the size kept, then the size returns to
    // 0 and the box follows it.
    page->RunMenuCommand(html::ui::kCmdUndo);
    EXPECT_EQ(Control().GetSelectionCharStyle().Face, "");
    EXPECT_EQ(Control().GetSelectionCharStyle().Size, 15);
    page->RunMenuCommand(html::ui::kCmdUndo);
    EXPECT_EQ(Control().GetSelectionCharStyle().Size, 0);
    EXPECT_EQ(size->currentIndex(), 0) << "the box shows the restored size";
}

// The colour list: on with a selection, showing its colour ("標準", one of
// the option's 16 colours or "ｶｽﾀﾑ"), and colouring it as one command.
TEST_F(PageToolbarsTest, ColourListColoursTheSelection) {
    dialogs::ui::TColorList* colors = main->PageToolbars()->FontColorBox();
    ASSERT_NE(colors, nullptr);
    EXPECT_FALSE(colors->isEnabled()) << "nothing selected";
    // Entry 9 of the options' list sits at list index 10, as the colour check after
    // setCurrentIndex(10) shows.
    Settings().toolCol[9] = 0x0000FF;  // red in the options' list
    page->RunMenuCommand(html::ui::kCmdSelectAll);
    ASSERT_TRUE(colors->isEnabled());
    EXPECT_EQ(colors->currentIndex(), dialogs::kColorListDefault);
    colors->setCurrentIndex(10);
    EXPECT_EQ(Control().GetSelectionCharStyle().Color, 0x0000FF);
    // Position 1 means choosing the colour left exactly one command on the list.
    EXPECT_EQ(Control().Commands->Position(), 1);
    page->RunMenuCommand(html::ui::kCmdUndo);
    // -1 is the colour of uncoloured text, shown as kColorListDefault.
    EXPECT_EQ(Control().GetSelectionCharStyle().Color, -1);
    EXPECT_EQ(colors->currentIndex(), dialogs::kColorListDefault) << "the list shows the restored colour";
    // A colour outside the 16 shows as "ｶｽﾀﾑ".
    commands::TCommandParams params;
    params.Value = 0x123456;
    // Here the colour goes in through the command itself, and UpdateCommandStates then brings the
    // list up to date.
    ASSERT_TRUE(page->Execute(commands::cmFontColor, params));
    page->UpdateCommandStates();
    EXPECT_EQ(colors->currentIndex(), dialogs::kColorListCustom);
}

// The four table submenus are on exactly when one of their items is.
TEST_F(PageToolbarsTest, TableSubmenusFollowTheirItems) {
    // Each key is the command used to find a submenu; the pair holds the two items that submenu is
    // checked against.
    const std::map<int, std::pair<int, int>> submenus = {
        {116, {116, 117}}, {118, {118, 119}}, {122, {122, 123}}, {124, {124, 125}}};
    // Finds the table menu by its title among the dock's page menus, then the action whose submenu
    // holds the command's action; null when none does.
    auto submenuOf = [&](int command) {
        QMenu* table = nullptr;
        for (QMenu* m : dock->PageMenus())
            if (m->title() == QString::fromUtf8("表(&A)")) table = m;
        for (QAction* a : table->actions())
            if (a->menu() && a->menu()->actions().contains(dock->PageAction(command))) return a;
        return static_cast<QAction*>(nullptr);
    };
    auto check = [&](const char* where) {
        SCOPED_TRACE(where);
        for (auto& [first, items] : submenus) {
            QAction* menu = submenuOf(first);
            ASSERT_NE(menu, nullptr);
            const bool any = dock->PageAction(items.first)->isEnabled() || dock->PageAction(items.second)->isEnabled();
            EXPECT_EQ(menu->isEnabled(), any) << menu->text().toStdString();
        }
    };
    check("outside a table");
    EXPECT_FALSE(submenuOf(116)->isEnabled());
    PutCaretInTable();
    check("in a plain cell");
    EXPECT_TRUE(submenuOf(116)->isEnabled());
    EXPECT_TRUE(submenuOf(122)->isEnabled());
    EXPECT_FALSE(submenuOf(124)->isEnabled()) << "nothing merged to split";

    // The merge is triggered through the dock's action, and the states are refreshed by hand
    // before they are checked.
    dock->PageAction(html::ui::kCmdMergeRight)->trigger();
    page->UpdateCommandStates();
    check("in a merged cell");
    EXPECT_TRUE(submenuOf(124)->isEnabled());
    EXPECT_TRUE(dock->PageAction(html::ui::kCmdSplitAcross)->isEnabled());
    EXPECT_FALSE(dock->PageAction(html::ui::kCmdSplitDown)->isEnabled());
}

}  // namespace
}  // namespace shell::ui
