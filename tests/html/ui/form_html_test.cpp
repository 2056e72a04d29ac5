// The page window off-screen: which commands the caret and the selection
// allow, menu commands changing the page through the command list and back
// with undo, the page's registration for link maintenance, anchors, the
// preview tabs and the HTML edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <algorithm>
#include <QPointer>
#include <filesystem>

#include "commands/command.h"
#include "commands/search.h"
#include "commands/ui/form_search.h"
#include "common/fileutil.h"
#include "html/html_import.h"
#include "html/ui/form_html.h"
#include "html/ui/page_html_edit.h"
#include "html/ui/page_preview.h"
#include "page_site.h"
#include "platform/registry.h"
#include "project/ui/form_link.h"
#include "site/page_output.h"
#include "support/temp_dir.h"
#include "view/html_control.h"
#include "view/ui/html_view.h"

namespace html::ui {
namespace {

using page_test::ItemLink;
using page_test::StoredLinks;
using page_test::StoredText;
using platform::TAnswer;

// ---------------------------------------------------------------- states as a table

struct TStateCase {
    // One row of the state table: `what` labels every failure message, and the two lists hold
    // command ids that must come out enabled or disabled for `situation`; commands in neither list
    // are not checked for that row.
    const char* what;
    TPageSituation situation;
    std::vector<int> enabled;
    std::vector<int> disabled;
};

// Starts from a default situation and applies one change. The table rows pass capture-less
// lambdas, which convert to this plain function pointer, so each row reads as a single expression.
TPageSituation With(void (*change)(TPageSituation&)) {
    TPageSituation s;
    change(s);
    return s;
}

// Each row is checked in both directions, and for every row the editing menus must be shown
// exactly when the situation is not in frame mode, whatever else it sets.
TEST(PageCommandStatesTest, FollowCaretSelectionAndMode) {
    const std::vector<TStateCase> cases = {
        {"caret only", {}, {kCmdDelete, kCmdSelectAll, 63, 67, 75, 80, 112}, {kCmdCopy, kCmdCut, kCmdPaste, kCmdUndo,
                                                                             kCmdCharDialog, kCmdLink, 61, 65, 114, 168}},
        {"selection", With([](TPageSituation& s) { s.selection = true; }),
         {kCmdCopy, kCmdCut, kCmdCharDialog, kCmdCharGradient, kCmdLink, kItemCharMenu, 21}, {kCmdPaste}},
        {"cell block", With([](TPageSituation& s) { s.selection = s.cellBlock = true; s.clipboardUsable = true; }),
         {kCmdCopy}, {kCmdCut, kCmdPaste, kCmdCharGradient, 63, 126, 112, 113}},
        {"grabbed image", With([](TPageSituation& s) { s.grabbed = s.grabbedImage = true; }),
         {kCmdCopy, kCmdCut, kCmdLink}, {kCmdCharDialog}},
        {"grabbed rule", With([](TPageSituation& s) { s.grabbed = true; }), {kCmdCopy, kCmdCut}, {kCmdLink}},
        {"clipboard", With([](TPageSituation& s) { s.clipboardUsable = true; }), {kCmdPaste}, {}},
        {"undo and redo", With([](TPageSituation& s) { s.canUndo = s.canRedo = true; }), {kCmdUndo, kCmdRedo}, {}},
        {"caret on an image", With([](TPageSituation& s) { s.caretImage = true; }), {65}, {}},
        {"caret on a form image", With([](TPageSituation& s) { s.caretImage = s.caretFormImage = true; }), {}, {65}},
        {"i-mode 1", With([](TPageSituation& s) { s.target = 1; s.selection = true; }),
         {168, 177, kCmdLink}, {75, 80, kItemNoBreak, kCmdCharDialog, kCmdCharGradient, 67, 68, 69, 134, 135, 112}},
        {"i-mode 2", With([](TPageSituation& s) { s.target = 2; s.selection = true; }),
         {80, 69, 70, kCmdCharDialog, 168}, {75, 67, 134, 112}},
        {"mobile preview", With([](TPageSituation& s) { s.target = 2; s.mobilePreview = true; }),
         {kItemScreenArea, 169}, {}},
        {"list paragraph", With([](TPageSituation& s) { s.listLevel = 1; }), {kCmdIndentLeft, kCmdIndentRight}, {}},
        {"link to a page", With([](TPageSituation& s) { s.linkToPage = true; }), {61}, {}},
        {"in a cell", With([](TPageSituation& s) { s.inTableCell = true; }), {114, 115, 154},
         {kCmdRowAbove, kCmdRowBelow, kCmdColumnLeft, kCmdColumnRight, kCmdDeleteRow, kCmdDeleteColumn,
          kCmdMergeRight, kCmdMergeDown, kCmdSplitAcross, kCmdSplitDown, kCmdSort, 160, kCmdCellPasteFirst}},
        {"in a cell the table allows everything in",
         With([](TPageSituation& s) {
             // Every table permission is set here except the move flags, which get mixed values.
             // The expectations below therefore find some of 161 to 164 on and some off.
             s.inTableCell = true;
             s.mergeRight = s.mergeDown = s.splitAcross = s.splitDown = s.rowPlain = s.columnPlain = true;
             s.rowBefore = s.rowAfter = s.columnBefore = s.columnAfter = s.clipboardCells = true;
             s.cellBlockSortable = true;
             // Two of the four flags are true and two false, which matches the two enabled and two
             // disabled ids among 161 to 164 below.
             s.cellBlockCanMove = {true, false, true, false};
         }),
         {kCmdRowAbove, kCmdRowBelow, kCmdColumnLeft, kCmdColumnRight, kCmdDeleteRow, kCmdDeleteColumn,
          kCmdMergeRight, kCmdMergeDown, kCmdSplitAcross, kCmdSplitDown, kCmdSort, 160, 162, 164, 167},
         {161, 163}},
        {"table facts without a cell",
         With([](TPageSituation& s) {
             // Table permissions without `inTableCell`: the expectations show that being in a cell
             // gates every one of these commands, whatever the other flags say.
             s.mergeRight = s.rowPlain = s.columnAfter = s.clipboardCells = s.cellBlockSortable = true;
             s.cellBlockCanMove = {true, true, true, true};
         }),
         {}, {kCmdMergeRight, kCmdDeleteRow, kCmdColumnRight, kCmdCellPasteFirst, kCmdSort, 160}},
        {"frame mode", With([](TPageSituation& s) { s.frameMode = true; s.selection = true; s.canUndo = true; }),
         {kCmdHtmlOutput, kCmdFrameFirst, kCmdFrameLast}, {kCmdUndo, kCmdCopy, kCmdDelete, kCmdSelectAll, 63, 75, 112}},
    };
    // A fresh state set is computed per row, so no row depends on the one before it.
    for (const TStateCase& c : cases) {
        const TPageCommandStates states = PageCommandStates(c.situation);
        for (int command : c.enabled) EXPECT_TRUE(states.Enabled(command)) << c.what << ": " << command;
        for (int command : c.disabled) EXPECT_FALSE(states.Enabled(command)) << c.what << ": " << command;
        // Frame mode hides the editing menus; in every other row they are shown.
        EXPECT_EQ(states.EditingMenusShown(), !c.situation.frameMode) << c.what;
    }
}

// Checks come from the situation's style bits, no-break flag, paragraph type and alignment, not
// from any stored menu state.
TEST(PageCommandStatesTest, ChecksFollowStyleParagraphAndAlignment) {
    TPageSituation s;
    s.styleBits = 0x21;  // bold, blink
    s.noBreak = true;
    // Paragraph type n checks command kCmdParagraphFirst + n - 1, so type 2 checks
    // kCmdParagraphFirst + 1 and leaves kCmdParagraphFirst unchecked. The same mapping is used
    // when the test further down picks "the type it has".
    s.paragraphType = 2;
    // Alignment 4 is the one that checks the centre item; the format test below reads 4 back after
    // choosing centre.
    s.align = 4;
    const TPageCommandStates states = PageCommandStates(s);
    EXPECT_TRUE(states.Checked(75));
    EXPECT_FALSE(states.Checked(76));
    EXPECT_TRUE(states.Checked(80));
    EXPECT_TRUE(states.Checked(kItemNoBreak));
    EXPECT_TRUE(states.Checked(kCmdParagraphFirst + 1));
    EXPECT_FALSE(states.Checked(kCmdParagraphFirst));
    EXPECT_TRUE(states.Checked(kCmdAlignCentre));
    EXPECT_FALSE(states.Checked(kCmdAlignLeft));
    // Mixed alignment checks nothing.
    s.align = 3;
    // Only `align` differs from the first computation, so any change in checks comes from the
    // alignment alone.
    const TPageCommandStates mixed = PageCommandStates(s);
    for (int command : {kCmdAlignLeft, kCmdAlignCentre, kCmdAlignRight}) EXPECT_FALSE(mixed.Checked(command));
}

// ---------------------------------------------------------------- a page window on a real page

class FormHtmlTest : public ::testing::Test {
protected:
    // Every test in this fixture starts with the preview browser disallowed, so preview tabs show
    // text. The browser test turns it on and then restores this setting.
    FormHtmlTest() { TPagePreview::SetBrowserAllowed(false); }

    // Always points the host at the fixture's factory and open-page registry, overriding whatever
    // the caller set for those two fields. The window is sized and shown before `LoadPage`, and
    // pending Qt events are processed so the tests see a settled window.
    std::unique_ptr<TFormHtml> Open(project::TItemPage* page, TPageWindowHost host = {}) {
        host.factory = &site.factory;
        host.openPages = &site.openPages;
        auto window = std::make_unique<TFormHtml>(std::move(host));
        window->resize(640, 480);
        window->show();
        window->LoadPage(page->Id());
        QApplication::processEvents();
        return window;
    }
    // Saves the editor's content to clipboard records and takes their plain text, converted from
    // Shift JIS to UTF-8, with the final line end dropped. The starting page therefore reads
    // "abcx".
    static std::string Text(TFormHtml& w) {
        commands::TCbrdList list;
        w.Control().SaveToRecords(list);
        return page_test::WithoutLastLineEnd(common::SjisToUtf8(list.PlainText()));
    }
    // Each byte goes through command 0 with the byte as `Value`. That is how typing reaches the
    // caret: typing "Z" at the start of "abcx" gives "Zabcx".
    static void Type(TFormHtml& w, const std::string& ascii) {
        for (char c : ascii) {
            commands::TCommandParams p;
            p.Value = static_cast<uint8_t>(c);
            w.Execute(0, p);
        }
    }

    // Supplies the scripted questions and the shell. Tests that install another shell put
    // `services.shell` back when they finish.
    page_test::TServicesScope services;
    page_test::TSite site;
    testing_support::TempDir dir;
};

// Opening registers the window's control under the page id. Destroying the window removes the
// registration and writes the edit back to the item.
TEST_F(FormHtmlTest, OpenPageRegistersAndClosingWritesItBack) {
    auto window = Open(site.index);
    EXPECT_EQ(site.openPages.ControlOf(site.index->Id()), &window->Control());
    EXPECT_EQ(Text(*window), "abcx");
    Type(*window, "Z");
    // Typing changes only the editor; the item's stored text stays "abcx" until the window goes.
    EXPECT_EQ(StoredText(*site.index), "abcx") << "the item changes only when the page is stored";
    // Destroying the window is what stores the page: afterwards the registration is gone and the
    // item holds "Zabcx".
    window.reset();
    EXPECT_EQ(site.openPages.ControlOf(site.index->Id()), nullptr);
    EXPECT_EQ(StoredText(*site.index), "Zabcx");
}

TEST_F(FormHtmlTest, StatesFollowTheControl) {
    auto window = Open(site.index);
    // A freshly opened page has only a caret, an empty clipboard and no undo history, so all three
    // items are off.
    EXPECT_FALSE(window->States().Enabled(kCmdCopy));
    EXPECT_FALSE(window->States().Enabled(kCmdPaste));
    EXPECT_FALSE(window->States().Enabled(kCmdUndo));
    window->RunMenuCommand(kCmdSelectAll);
    EXPECT_TRUE(window->States().Enabled(kCmdCopy));
    EXPECT_TRUE(window->States().Enabled(kCmdCut));
    window->RunMenuCommand(kCmdCopy);
    EXPECT_TRUE(window->States().Enabled(kCmdPaste)) << "the copy is on the clipboard";
    // Collapsing the selection and moving the caret to offset 0 takes copy away again.
    window->Control().CollapseSelection();
    window->Control().SetCurrent(window->Control().GlyphAtOffset(0));
    EXPECT_FALSE(window->States().Enabled(kCmdCopy));
    // The caret before "a": no link; before "x": a link to a page.
    EXPECT_FALSE(window->States().Enabled(61));
    EXPECT_EQ(window->LinkDescription(), "");
    // Command 61 and `LinkDescription` both follow the link of the glyph at the caret: empty text
    // with no link, the HREF text on a glyph linked to a page.
    window->Control().SetCurrent(window->Control().GlyphAtOffset(4));
    EXPECT_TRUE(window->States().Enabled(61));
    EXPECT_EQ(window->LinkDescription(), "HREF=\"next.html#sec\"");
}

TEST_F(FormHtmlTest, MenuCommandsChangeThePageAndUndoTakesThemBack) {
    auto window = Open(site.index);
    const std::string before = Text(*window);
    int changes = 0;
    // Counts `statesChanged` emissions, to show that a menu command makes the window announce new
    // states.
    QObject::connect(window.get(), &TFormHtml::statesChanged, [&changes] { ++changes; });

    window->RunMenuCommand(63);  // 水平線
    EXPECT_TRUE(window->Control().PageChanged);
    EXPECT_TRUE(window->States().Enabled(kCmdUndo));
    EXPECT_GT(changes, 0);
    // The caption keeps the menu label's "元に戻す(&U) " part and replaces the trailing "old" with the
    // command list's own undo caption, which must not be empty.
    EXPECT_EQ(window->UndoCaption("元に戻す(&U) old"), "元に戻す(&U) " + window->Control().Commands->UndoCaption());
    EXPECT_NE(window->Control().Commands->UndoCaption(), "");
    window->RunMenuCommand(kCmdUndo);
    EXPECT_EQ(Text(*window), before);
    EXPECT_TRUE(window->States().Enabled(kCmdRedo));

    // Cut and paste through the menu: the text moves and comes back.
    window->RunMenuCommand(kCmdSelectAll);
    // Cut after select-all empties the page; paste puts "abcx" back.
    window->RunMenuCommand(kCmdCut);
    EXPECT_EQ(Text(*window), "");
    window->RunMenuCommand(kCmdPaste);
    EXPECT_EQ(Text(*window), "abcx");
    // Two undo steps take back the paste and then the cut. The text is "abcx" again either way,
    // which shows that both steps leave the page intact.
    window->RunMenuCommand(kCmdUndo);
    window->RunMenuCommand(kCmdUndo);
    EXPECT_EQ(Text(*window), "abcx");
}

// Format items toggle against the selection's current state and name
// paragraph types and alignments only when they change something.
TEST_F(FormHtmlTest, FormatItemsToggleAndSkipWhatIsAlreadySet) {
    auto window = Open(site.index);
    window->RunMenuCommand(kCmdSelectAll);
    // Bold sits in bit 1 of the selection's style. Running 75 a second time while it is checked
    // clears the bit again.
    window->RunMenuCommand(75);  // 太字
    EXPECT_EQ(window->Control().GetSelectionCharStyle().Style & 1, 1);
    EXPECT_TRUE(window->States().Checked(75));
    window->RunMenuCommand(75);
    EXPECT_EQ(window->Control().GetSelectionCharStyle().Style & 1, 0);
    // The command count is taken after the bold toggles, so the growth checked below counts only
    // the alignment and paragraph steps.
    const int commands = window->Control().Commands->Count();
    const int align = window->Control().GetSelectionParagraph().Align;
    // Centre sets alignment 4; choosing it again while checked sets 0, which is none.
    window->RunMenuCommand(kCmdAlignCentre);
    EXPECT_EQ(window->Control().GetSelectionParagraph().Align, 4);
    EXPECT_TRUE(window->States().Checked(kCmdAlignCentre));
    window->RunMenuCommand(kCmdAlignCentre);  // checked: back to none
    EXPECT_EQ(window->Control().GetSelectionParagraph().Align, 0);
    const int type = window->Control().GetSelectionParagraph().Type;
    // Choosing the paragraph type the selection already has adds no command. The count grows by
    // exactly 2, the two alignment changes.
    window->RunMenuCommand(kCmdParagraphFirst + type - 1);  // the type it has
    EXPECT_EQ(window->Control().Commands->Count(), commands + 2);
    // The two undo steps revert both alignment changes, so the alignment is back to the value
    // taken before them.
    window->RunMenuCommand(kCmdUndo);
    window->RunMenuCommand(kCmdUndo);
    EXPECT_EQ(window->Control().GetSelectionParagraph().Align, align);
}

TEST_F(FormHtmlTest, CommandsDoNothingOnceTheWindowRetired) {
    auto window = Open(site.index);
    // `Retire` unregisters the page while the window still exists. After that a menu command
    // leaves the page unchanged.
    window->Retire();
    EXPECT_EQ(site.openPages.ControlOf(site.index->Id()), nullptr);
    window->RunMenuCommand(63);
    EXPECT_FALSE(window->Control().PageChanged);
}

// A second window of the same page registered meanwhile stays registered
// when the first one goes.
TEST_F(FormHtmlTest, OldWindowLeavesANewRegistrationAlone) {
    auto first = Open(site.index);
    auto second = Open(site.index);
    // Destroying the first window removes only its own registration, so the second window's
    // control stays registered.
    first.reset();
    EXPECT_EQ(site.openPages.ControlOf(site.index->Id()), &second->Control());
}

TEST_F(FormHtmlTest, LinkTargetOpensAtItsMark) {
    std::unique_ptr<TFormHtml> opened;
    TPageWindowHost host;
    // The host opens the linked page through the fixture's `Open`, keeps the window in `opened`
    // and hands it back to the window that asked.
    host.openPage = [this, &opened](int32_t id) {
        opened = Open(dynamic_cast<project::TItemPage*>(site.factory.ItemById(id)));
        return opened.get();
    };
    auto window = Open(site.index, host);
    window->Control().SetCurrent(window->Control().GlyphAtOffset(4));
    // Following the link at offset 4 ("next.html#sec") opens the next page with the caret on a
    // Mark glyph. Going to a mark the page lacks returns false.
    window->RunMenuCommand(61);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->PageItem(), site.next->Id());
    const document::TGlyph* caret = opened->Control().Current;
    ASSERT_NE(caret, nullptr);
    EXPECT_EQ(caret->Class(), document::TGlyphClass::Mark);
    EXPECT_FALSE(opened->GoToMark("nowhere"));
}

// Link maintenance with the page open and edited: the edit is written
// first, the link to a page being deleted is removed from the stored body,
// and the open editor shows both afterwards.
TEST_F(FormHtmlTest, LinkMaintenanceKeepsTheOpenPagesEdit) {
    // The maintenance object gets the open-page registry, so it can reach the editor of a page
    // that is open.
    project::TLinkMaintenance links(site.factory, &site.openPages);
    auto window = Open(site.index);
    Type(*window, "Q");
    ASSERT_TRUE(window->Control().PageChanged);
    links.UnlinkAll({site.next}, false);
    // Removing the links to the deleted page keeps the unsaved "Q", and the page still counts as
    // edited.
    EXPECT_EQ(Text(*window), "Qabcx");
    EXPECT_TRUE(window->Control().PageChanged) << "the page still counts as edited";
    // After "Q" is typed the linked "x" moves from offset 4 to offset 5; its link is now gone in
    // the editor.
    window->Control().SetCurrent(window->Control().GlyphAtOffset(5));
    EXPECT_FALSE(window->Control().GetSelectionLink().IsLinked());
    window.reset();
    // Closing the window stores the page: one link record remains, and it is no longer linked.
    const auto stored = StoredLinks(*site.index);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_FALSE(stored[0].IsLinked());
    EXPECT_EQ(StoredText(*site.index), "Qabcx");
}

// "HTML出力": one file where the save dialog says (with "FtpHtmlOnly"),
// else the page with its files into a chosen folder.
TEST_F(FormHtmlTest, HtmlOutputWritesTheOpenPage) {
    TPageWindowHost host;
    bool htmlOnly = true;
    // The lambda reads `htmlOnly` by reference, so setting the variable to false before the second
    // run switches that run to folder output.
    host.ftpHtmlOnly = [&htmlOnly] { return htmlOnly; };
    auto window = Open(site.index, host);
    Type(*window, "W");
    const std::string file = dir.file("single.html");
    // Queues the path that the next file or folder question will return.
    services.questions.Reply(file);
    window->RunMenuCommand(kCmdHtmlOutput);
    ASSERT_TRUE(common::FileExists(file));
    // The "W" typed only in the editor appears in the file, so the output comes from the open
    // edit, not from the stored item.
    EXPECT_NE(common::ReadFileBytes(file)->find("Wabc"), std::string::npos);
    EXPECT_EQ(services.questions.Asked().back().kind, platform::TScriptedQuestions::TKind::PickSaveFile);
    EXPECT_EQ(services.questions.Asked().back().filter, "HTMLﾌｧｲﾙ (*.htm; *.html)|*.htm;*.html");

    // In folder mode the page and the page it links to are both written under their own names.
    htmlOnly = false;
    const std::string folder = dir.path() + "/export";
    std::filesystem::create_directories(folder);
    services.questions.Reply(folder);
    window->RunMenuCommand(kCmdHtmlOutput);
    EXPECT_TRUE(common::FileExists(folder + "/index.html"));
    EXPECT_TRUE(common::FileExists(folder + "/next.html")) << "the linked page comes along";
}

// ---------------------------------------------------------------- view tabs

TEST_F(FormHtmlTest, PreviewNeedsTheOutputFolder) {
    // With no output folder set, switching to tab 1 fails and the view stays on tab 0. Exactly one
    // message asks for the FTP image output, and no preview is made.
    auto window = Open(site.index);
    EXPECT_FALSE(window->SetViewTab(1));
    EXPECT_EQ(window->ViewTab(), 0);
    ASSERT_EQ(services.questions.Texts().size(), 1u);
    EXPECT_EQ(services.questions.Texts()[0], "一度「FTPイメージ出力」を行ってください");
    EXPECT_EQ(window->Preview(), nullptr);
}

TEST_F(FormHtmlTest, PreviewWritesTheOutputFileAndShowsIt) {
    // Gives the home item an output folder ending in a slash, which is the condition the previous
    // test lacked.
    site.home->outputFolder = dir.path() + "/";
    auto window = Open(site.index);
    Type(*window, "P");
    ASSERT_TRUE(window->SetViewTab(1));
    EXPECT_EQ(window->ViewTab(), 1);
    // The preview's target is the output file for the page, and its text includes the unsaved "P",
    // so the file was written from the open edit.
    const std::string path = project::OutputPathOf(*site.index);
    ASSERT_TRUE(common::FileExists(path));
    ASSERT_NE(window->Preview(), nullptr);
    EXPECT_EQ(window->Preview()->Target(), path);
    EXPECT_NE(window->Preview()->Text().find("Pabc"), std::string::npos) << window->Preview()->Text();

    // Tab 2 targets the site's address for the page instead of the local file; going back to tab 0
    // drops the preview.
    ASSERT_TRUE(window->SetViewTab(2));
    EXPECT_EQ(window->Preview()->Target(), "http://www.example.jp/index.html");
    ASSERT_TRUE(window->SetViewTab(0));
    EXPECT_EQ(window->Preview(), nullptr);
}

// A browser that cannot start (its engine would end the process it runs
// in) leaves a message in the tab with the page's source below it; the
// check is made once, and the editor goes on.
TEST_F(FormHtmlTest, BrowserThatCannotStartLeavesAMessageInTheTab) {
    site.home->outputFolder = dir.path() + "/";
    int checks = 0;
    // Allows the browser but installs a check that always refuses with a reason, so every preview
    // has to fall back to text.
    TPagePreview::SetBrowserAllowed(true);
    TPagePreview::SetBrowserCheck([&checks](std::string& why) {
        ++checks;
        why = "Running as root without --no-sandbox is not supported.";
        return false;
    });
    auto window = Open(site.index);
    // Two rounds through the tabs, with `checks` expected to be 1 at the end, show that the
    // refusal is remembered instead of checked again.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(window->SetViewTab(1));
        ASSERT_NE(window->Preview(), nullptr);
        EXPECT_FALSE(window->Preview()->ShowsBrowser());
        const std::string text = window->Preview()->Text();
        // `rfind` from position 0 is a prefix test: the text must begin with the message followed
        // by the refusal's reason.
        EXPECT_EQ(text.rfind("ﾌﾟﾚﾋﾞｭｰ用のﾌﾞﾗｳｻﾞを起動できませんでした\nRunning as root", 0), 0u) << text;
        EXPECT_NE(text.find("abc"), std::string::npos) << "the page's source follows the message";
        ASSERT_TRUE(window->SetViewTab(2));
        EXPECT_NE(window->Preview()->Text().find("http://www.example.jp/index.html"), std::string::npos);
        ASSERT_TRUE(window->SetViewTab(0));
    }
    EXPECT_EQ(checks, 1);
    Type(*window, "E");
    EXPECT_EQ(Text(*window), "Eabcx");
    // Both static settings are put back so that later tests start with no check and no browser.
    TPagePreview::SetBrowserCheck(nullptr);
    TPagePreview::SetBrowserAllowed(false);
}

// ---------------------------------------------------------------- HTML edit

class PageHtmlEditTest : public FormHtmlTest {
protected:
    // Builds an HTML edit request for the index page. Each call of its `changed` callback counts
    // one project change.
    TPageHtmlEdit Edit() {
        TPageHtmlEdit edit;
        edit.factory = &site.factory;
        edit.pageId = site.index->Id();
        edit.changed = [this] { ++projectChanges; };
        return edit;
    }
    html::THtmlImporter importer{site.factory};
    int projectChanges = 0;
};

TEST_F(PageHtmlEditTest, BuiltInWindowReplacesTheContentAfterTheQuestion) {
    TPageHtmlEdit edit = Edit();
    std::string shown;
    // Stands in for the built-in window: it receives the page as UTF-8 HTML and returns the edited
    // HTML, or nullopt.
    edit.showHtml = [&shown](const std::string& utf8, QWidget*) -> std::optional<std::string> {
        shown = utf8;
        return "<HTML><BODY>新しい本文</BODY></HTML>";
    };
    // The OK answer confirms the replace question, so the returned body replaces the page's
    // content.
    services.questions.Answer(TAnswer::Ok);
    EXPECT_TRUE(EditPageHtml(edit, nullptr));
    EXPECT_NE(shown.find("abc"), std::string::npos) << shown;
    EXPECT_EQ(services.questions.Texts().at(0), kReplaceContent);
    EXPECT_EQ(StoredText(*site.index), "新しい本文");
    // After a replace the page needs output again, and the project is told exactly once.
    EXPECT_TRUE(site.index->GetNeedsOutput());
    EXPECT_EQ(projectChanges, 1);
}

TEST_F(PageHtmlEditTest, CancelKeepsThePage) {
    const std::string body = site.index->body;
    TPageHtmlEdit edit = Edit();
    // A Cancel answer to the question, and a window that returns nullopt, both make the edit
    // return false and leave the body and the project untouched.
    edit.showHtml = [](const std::string&, QWidget*) -> std::optional<std::string> { return "<P>x"; };
    services.questions.Answer(TAnswer::Cancel);
    EXPECT_FALSE(EditPageHtml(edit, nullptr));
    edit.showHtml = [](const std::string&, QWidget*) -> std::optional<std::string> { return std::nullopt; };
    EXPECT_FALSE(EditPageHtml(edit, nullptr));
    EXPECT_EQ(site.index->body, body);
    EXPECT_EQ(projectChanges, 0);
}

// The external editor gets the file as one argument of its own, whatever
// the program's path holds; the open page is closed and opened again.
TEST_F(PageHtmlEditTest, ExternalEditorRunsWithAnArgumentList) {
    platform::TPosixShell posix;
    platform::InstallServices({.shell = &posix});
    // The script's name holds a space, a semicolon and "$(x)", and the script writes HTML into its
    // first argument. The edit works only if the file path reaches the script intact as that
    // argument.
    const std::string editor = dir.write("my editor;$(x).sh", "#!/bin/sh\nprintf '<HTML><BODY>edited</BODY></HTML>' > \"$1\"\n");
    // Owner read, write and execute permissions make the script runnable.
    std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
    TPageHtmlEdit edit = Edit();
    edit.editor = editor;
    std::vector<std::string> steps;
    // Returning true from `closePage` lets the edit go on. `steps` records that the close comes
    // before the reopen.
    edit.closePage = [&steps](int32_t) { steps.push_back("close"); return true; };
    edit.reopenPage = [&steps](int32_t) { steps.push_back("reopen"); };
    services.questions.Answer(TAnswer::Ok);
    EXPECT_TRUE(EditPageHtml(edit, nullptr));
    EXPECT_EQ(StoredText(*site.index), "edited");
    EXPECT_EQ(steps, (std::vector<std::string>{"close", "reopen"}));
    // Reinstalls the fixture's scripted shell in place of the real one used here.
    platform::InstallServices({.shell = &services.shell});
}

TEST_F(PageHtmlEditTest, ExternalEditorThatDoesNotStartIsReported) {
    platform::TPosixShell posix;
    platform::InstallServices({.shell = &posix});
    TPageHtmlEdit edit = Edit();
    // A plain text file without execute permission cannot be started as the editor.
    edit.editor = dir.write("not-a-program.txt", "text");  // not executable
    const std::string body = site.index->body;
    // The failure ends in false with `kExternalEditorFailed` shown, and the body is unchanged.
    EXPECT_FALSE(EditPageHtml(edit, nullptr));
    EXPECT_EQ(services.questions.Texts().at(0), kExternalEditorFailed);
    EXPECT_EQ(site.index->body, body);
    platform::InstallServices({.shell = &services.shell});
}

// ---------------------------------------------------------------- CSV exchange

class FormHtmlCsvTest : public FormHtmlTest {
protected:
    // The first glyph standing in a table cell, by page offset.
    static document::TGlyph* FirstGlyphInCell(TFormHtml& w) {
        // Scans offsets 0 to 199 and, for each glyph, walks up its parents. It returns the first
        // glyph that has a Cell ancestor, or null if none is found in that range; a null glyph
        // skips the inner loop.
        for (int offset = 0; offset < 200; ++offset) {
            document::TGlyph* g = w.Control().GlyphAtOffset(offset);
            for (const document::TGlyph* p = g; p; p = p->Parent())
                if (p->Class() == document::TGlyphClass::Cell) return g;
        }
        return nullptr;
    }
};

TEST_F(FormHtmlCsvTest, TableFromCsvPastesOneUndoableTableAndExportsItBack) {
    auto window = Open(site.index);
    // Holds row one as a and `b,"c"` (the quoted field), then a blank line, then row d. The export
    // below expects two rows, so the blank line makes no row.
    const std::string csv = dir.write("in.csv", "a,\"b,\"\"c\"\"\"\r\n\r\nd\r\n");
    const std::string before = Text(*window);
    EXPECT_FALSE(window->States().Enabled(154)) << "no table at the caret yet";

    services.questions.Reply(csv);
    // Command 113 asks for an open file with the CSV, text and all-files filter, then inserts the
    // table.
    window->RunMenuCommand(113);
    ASSERT_EQ(services.questions.Asked().size(), 1u);
    EXPECT_EQ(services.questions.Asked()[0].kind, platform::TScriptedQuestions::TKind::PickOpenFile);
    EXPECT_EQ(services.questions.Asked()[0].filter,
              "CSVﾌｧｲﾙ (*.csv)|*.csv|ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt|すべてのﾌｧｲﾙ (*.*)|*.*");
    // The whole table is a single command, so a single undo removes it.
    EXPECT_EQ(window->Control().Commands->Count(), 1) << "the table went in as one command";
    document::TGlyph* inCell = FirstGlyphInCell(*window);
    ASSERT_NE(inCell, nullptr);

    // With the caret in the table the grid goes out: short rows padded,
    // quotes doubled so that the file reads back the same.
    window->Control().SetCurrent(inCell);
    // Command 154 is enabled only with the caret in a table.
    EXPECT_TRUE(window->States().Enabled(154));
    const std::string out = dir.file("out.csv");
    services.questions.Reply(out);
    window->RunMenuCommand(154);
    EXPECT_EQ(services.questions.Asked().back().kind, platform::TScriptedQuestions::TKind::PickSaveFile);
    // Every field is quoted and inner quotes are doubled. The short row "d" is padded with an
    // empty second field: `"d",""`.
    EXPECT_EQ(common::ReadFileBytes(out).value_or("(none)"), "\"a\",\"b,\"\"c\"\"\"\r\n\"d\",\"\"\r\n");

    // Undoing the single insert restores the text and leaves no cell glyph on the page.
    window->RunMenuCommand(kCmdUndo);
    EXPECT_EQ(Text(*window), before);
    EXPECT_EQ(FirstGlyphInCell(*window), nullptr);
}

TEST_F(FormHtmlCsvTest, EmptyMissingOrCancelledFilesLeaveThePage) {
    auto window = Open(site.index);
    // A file of only a blank line and a whitespace line counts as empty: no table and no message.
    const std::string empty = dir.write("empty.csv", "\r\n  \r\n");
    // Three answers are queued in order: the empty file, a path that does not exist, and a
    // cancelled question.
    services.questions.Reply(empty).Reply(dir.file("missing.csv")).Reply(std::nullopt);
    window->RunMenuCommand(113);
    window->RunMenuCommand(113);
    window->RunMenuCommand(113);
    EXPECT_EQ(window->Control().Commands->Count(), 0);
    EXPECT_FALSE(window->Control().PageChanged);
    const std::vector<std::string> texts = services.questions.Texts();
    // Of the three attempts, only the missing file produces a "は開けません" message; the page is left
    // unchanged by all three.
    ASSERT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.find("は開けません") != std::string::npos; }), 1)
        << "only the missing file is reported";
}

// The table items follow what the table under the caret allows: a 3 x 2
// grid whose first two top cells are merged.
TEST_F(FormHtmlCsvTest, TableItemsFollowWhatTheCaretsCellAllows) {
    auto window = Open(site.index);
    // Makes a plain grid of 3 columns and 2 rows; the caret goes to the first cell found.
    services.questions.Reply(dir.write("grid.csv", "a,b,c\r\nd,e,f\r\n"));
    window->RunMenuCommand(113);
    document::TGlyph* inCell = FirstGlyphInCell(*window);
    ASSERT_NE(inCell, nullptr);
    window->Control().SetCurrent(inCell);
    struct TWant {
        int command;
        bool before, after;  // enabled in the plain grid, after the merge
    };
    const std::vector<TWant> wants = {
        {kCmdMergeRight, true, true},    {kCmdMergeDown, true, false},   {kCmdSplitAcross, false, true},
        {kCmdSplitDown, false, false},   {kCmdDeleteRow, true, false},   {kCmdDeleteColumn, true, false},
        {kCmdRowAbove, true, true},      {kCmdRowBelow, true, true},     {kCmdColumnLeft, true, true},
        {kCmdColumnRight, true, false},  {kCmdSort, true, false},        {kCmdCellPasteFirst, false, false},
    };
    for (const TWant& w : wants) EXPECT_EQ(window->States().Enabled(w.command), w.before) << "plain: " << w.command;
    // The merge is the second command after the table insert. The caret is placed in the first
    // cell again before the states are read.
    window->RunMenuCommand(kCmdMergeRight);
    ASSERT_EQ(window->Control().Commands->Count(), 2);
    window->Control().SetCurrent(FirstGlyphInCell(*window));
    for (const TWant& w : wants) EXPECT_EQ(window->States().Enabled(w.command), w.after) << "merged: " << w.command;

    // Outside the table every item is off again.
    window->Control().SetCurrent(window->Control().GlyphAtOffset(0));
    // Command 114 on means the caret is still in a cell, in which case the outside check cannot be
    // made.
    if (window->States().Enabled(114)) GTEST_SKIP() << "the page starts with the table";
    for (const TWant& w : wants) EXPECT_FALSE(window->States().Enabled(w.command)) << "outside: " << w.command;
}

// ---------------------------------------------------------------- link dialog

// The links of the editor's characters, one per run of equal links.
std::vector<commands::TLinkStyle> EditorLinks(TFormHtml& w) {
    // Collapses consecutive character records with equal links into one entry. Records that are
    // not characters are skipped without ending a run.
    commands::TCbrdList records;
    w.Control().SaveToRecords(records);
    std::vector<commands::TLinkStyle> links;
    for (int i = 0; i < records.Count(); ++i) {
        auto* c = dynamic_cast<commands::TCbrdChar*>(records.Items(i));
        if (c && (links.empty() || !(links.back() == c->Link()))) links.push_back(c->Link());
    }
    return links;
}

TEST_F(FormHtmlTest, LinkDialogChangesTheSelectionsLinkAsOneUndoableStep) {
    std::string address = "http://new.example/";
    int shown = 0;
    TPageWindowHost host;
    // Sets an address link, accepts the dialog and reports whether it was accepted; `shown` counts
    // how many times the dialog ran.
    host.runLinkDialog = [&](project::ui::TFormLink& dialog) {
        ++shown;
        dialog.SetChoice(project::TLinkChoice::Address);
        dialog.AddressEdit()->setText(QString::fromStdString(address));
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    };
    auto window = Open(site.index, host);
    const std::vector<commands::TLinkStyle> before = EditorLinks(*window);
    // The page starts with two link runs: the unlinked text and the linked "x".
    ASSERT_EQ(before.size(), 2u);

    // With no selection the link item is disabled, so the dialog is never shown.
    window->RunMenuCommand(kCmdLink);
    EXPECT_EQ(shown, 0) << "no selection: the item is disabled";
    window->RunMenuCommand(kCmdSelectAll);
    window->RunMenuCommand(kCmdLink);
    ASSERT_EQ(shown, 1);
    const std::vector<commands::TLinkStyle> after = EditorLinks(*window);
    ASSERT_EQ(after.size(), 1u) << "the whole selection carries the new link";
    EXPECT_EQ(after[0].Url, address);
    // An address link carries the URL and item id 0.
    EXPECT_EQ(after[0].ItemId, 0);
    EXPECT_EQ(window->Control().Commands->Count(), 1);

    // The same link again issues nothing.
    window->RunMenuCommand(kCmdLink);
    // Applying the same link again issues no command, so the count stays at 1.
    EXPECT_EQ(window->Control().Commands->Count(), 1);

    // Undo restores both original runs, and redo brings the single new run back.
    window->RunMenuCommand(kCmdUndo);
    EXPECT_EQ(EditorLinks(*window), before);
    window->RunMenuCommand(kCmdRedo);
    EXPECT_EQ(EditorLinks(*window), after);
}

TEST_F(FormHtmlTest, CancelledLinkDialogChangesNothing) {
    TPageWindowHost host;
    // The dialog is rejected after its fields are filled, so the filled address must not reach the
    // page.
    host.runLinkDialog = [](project::ui::TFormLink& dialog) {
        dialog.SetChoice(project::TLinkChoice::Address);
        dialog.AddressEdit()->setText("http://ignored.example/");
        dialog.reject();
        return false;
    };
    auto window = Open(site.index, host);
    window->RunMenuCommand(kCmdSelectAll);
    window->RunMenuCommand(kCmdLink);
    EXPECT_EQ(window->Control().Commands->Count(), 0);
    EXPECT_FALSE(window->Control().PageChanged);
}

}  // namespace
}  // namespace html::ui

namespace html::ui {
namespace {

// Ctrl+F and Ctrl+H through their dialogs, then F3 and Shift+F3 from the
// stored values alone.
TEST_F(FormHtmlTest, SearchDialogsStoreTheirValuesAndTheRepeatCommandsUseThem) {
    // The registry file in the temp folder keeps the search values between the dialogs and the
    // repeat commands.
    platform::TRegistry registry(dir.path() + "/registry.ini");
    std::function<void(commands::ui::TSearchDialog&)> fill;
    TPageWindowHost host;
    host.registry = &registry;
    // Hands each dialog to `fill`, which is replaced between the search phase and the replace
    // phase.
    host.runSearchDialog = [&fill](commands::ui::TSearchDialog& d) {
        fill(d);
        return d.result() == QDialog::Accepted;
    };
    auto window = Open(site.index, host);
    // Typing "bc " at the start gives "bc abcx", which has matches at offsets 0 and 4.
    Type(*window, "bc ");  // "bc abcx"
    view::THtmlControl& c = window->Control();
    c.SetCurrent(c.GlyphAtOffset(0));
    c.CollapseSelection();
    // Returns the page offset where the selection starts, or -1 when nothing is selected.
    auto selected = [&c] { return c.HasSelection() ? c.DocumentOffset(c.SelFirst) : -1; };

    fill = [](commands::ui::TSearchDialog& d) {
        EXPECT_EQ(d.windowTitle(), QString("検索"));
        EXPECT_EQ(d.ComboReplace(), nullptr);
        // The forward button is disabled while the search text is empty.
        d.ComboText()->setCurrentText("");
        EXPECT_FALSE(d.Button(commands::ui::TSearchDialog::tgForward)->isEnabled()) << "nothing to seek";
        d.ComboText()->setCurrentText("BC");
        EXPECT_TRUE(d.Button(commands::ui::TSearchDialog::tgForward)->isEnabled());
        // With the fuzzy box ticked, "BC" matches the lower-case "bc" at offset 0.
        d.CheckFuzzy()->setChecked(true);
        d.Press(commands::ui::TSearchDialog::tgForward);
    };
    // Command 57 is the search dialog (its title is 検索). 60 and 59 repeat the search forward and
    // backward from the stored values.
    window->RunMenuCommand(57);
    EXPECT_EQ(selected(), 0);
    window->RunMenuCommand(60);
    // From the match at 0, the next match is the "bc" at offset 4.
    EXPECT_EQ(selected(), 4) << "F3: the next one, loosely";
    window->RunMenuCommand(59);
    // The caret stands after the match at 4, so the first backward search finds the same match
    // again; the second finds the one at 0.
    EXPECT_EQ(selected(), 4) << "Shift+F3 starts before the caret, which stands after the match";
    window->RunMenuCommand(59);
    EXPECT_EQ(selected(), 0) << "Shift+F3: the previous one";

    fill = [](commands::ui::TSearchDialog& d) {
        EXPECT_EQ(d.windowTitle(), QString("置換"));
        // The replace dialog opens with the newest stored text and the stored fuzzy setting.
        EXPECT_EQ(d.ComboText()->currentText(), QString("BC")) << "the newest entry is shown";
        EXPECT_TRUE(d.CheckFuzzy()->isChecked());
        d.ComboText()->setCurrentText("bc");
        d.ComboReplace()->setCurrentText("Q");
        d.Press(commands::ui::TSearchDialog::tgAll);
    };
    // Command 58 opens the replace dialog (its title is 置換).
    window->RunMenuCommand(58);
    // Replace all changes both "bc" matches from the start of the page: "bc abcx" becomes "Q aQx".
    EXPECT_EQ(Text(*window), "Q aQx") << "every one, from the page's start";

    const commands::TSearchValues stored = commands::ReadSearchValues(registry);
    // Both texts are stored with the newest first. The replacement, the replace flag and the fuzzy
    // flag are stored too.
    EXPECT_EQ(stored.Texts, (std::vector<std::string>{"bc", "BC"}));
    EXPECT_EQ(stored.ReplaceWith, "Q");
    EXPECT_TRUE(stored.Replace);
    EXPECT_TRUE(stored.Fuzzy);

    // After the replace dialog the repeat command replaces the next one.
    window->RunMenuCommand(kCmdUndo);
    window->RunMenuCommand(kCmdUndo);
    EXPECT_EQ(Text(*window), "bc abcx");
    c.SetCurrent(c.GlyphAtOffset(1));
    c.CollapseSelection();
    // The repeat command now replaces as well: from offset 1 it reaches the "bc" at 4 and changes
    // only that one.
    window->RunMenuCommand(60);
    EXPECT_EQ(Text(*window), "bc aQx");
}

}  // namespace
}  // namespace html::ui
