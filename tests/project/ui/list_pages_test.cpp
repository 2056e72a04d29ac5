// File-list commands that reach into pages: "HTML出力" of the selected page
// (from its open editor when it has one), "参照情報", use counts in
// "最新の情報に更新", the settings a new page starts with and the title
// that follows the comment with "SyncTitle".
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "html/ui/form_html.h"
#include "list_test_support.h"
#include "platform/doubles/fixed_canvas.h"
#include "platform/registry.h"
#include "project/ui/file_list_texts.h"
#include "project/ui/form_find.h"
#include "project/ui/form_item_prop.h"
#include "project/ui/form_list.h"
#include "project/ui/item_models.h"
#include "records/cbrd_list.h"
#include "shell/project_session.h"
#include "shell/ui/form_dock.h"
#include "shell/ui/form_main.h"
#include "site/links.h"
#include "support/temp_dir.h"
#include "view/html_control.h"

namespace project::ui {
namespace {

using list_test::Sjis;
using list_test::TServicesScope;
using list_test::TSite;
using list_test::Utf8;

constexpr int kHtmlOutput = 17, kReferences = 48, kRefresh = 56;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A stored body: the settings record with `title`, then `text`, each
// character linked to `linkId` when it is not 0.
std::string Body(int32_t owner, const std::string& title, const std::string& text, int32_t linkId = 0) {
    commands::TCbrdList records(owner);
    auto head = std::make_unique<commands::TCbrdHead>(&records);
    head->Title = title;
    records.Add(std::move(head));
    for (char c : text) {
        auto ch = std::make_unique<commands::TCbrdChar>(&records);
        ch->Code = static_cast<uint8_t>(c);
        if (linkId) {
            commands::TLinkStyle link;
            link.ItemId = linkId;
            ch->SetLink(link);
        }
        records.Add(std::move(ch));
    }
    auto end = std::make_unique<commands::TCbrdReturn>(&records);
    end->BreakKind = 0;
    records.Add(std::move(end));
    return records.SaveToStream();
}

struct THeadValues {
    std::string Title, Charset;
};
THeadValues StoredHead(const TItemPage& page) {
    commands::TCbrdList records(page.Id());
    EXPECT_TRUE(records.LoadFromStream(page.body));
    const commands::TCbrdHead* head = records.FindHead();
    EXPECT_NE(head, nullptr);
    return head ? THeadValues{head->Title, head->Charset} : THeadValues{};
}

// Answers the next modal dialog: sets the property dialog's comment when
// given, then OK.
void AcceptNextDialog(std::optional<QString> comment = std::nullopt) {
    QTimer::singleShot(0, [comment] {
        auto* dialog = qobject_cast<TFormItemProp*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (comment && dialog->commentEdit) dialog->commentEdit->setText(*comment);
        static_cast<QDialog*>(dialog)->accept();
    });
}

class ListPagesTest : public ::testing::Test {
protected:
    ListPagesTest() : list(site.project) {
        list.show();
        QApplication::processEvents();
    }
    ~ListPagesTest() override {
        if (control) open.Unregister(control->PageItem);
    }

    void SelectRow(TItem* row) {
        list.Tree()->setCurrentIndex(list.TreeModel().IndexOf(row->Parent()));
        QItemSelectionModel* selection = list.ListView()->selectionModel();
        selection->setCurrentIndex(list.ListModel().IndexOf(row),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list.FocusList();
        list.UpdateCommandStates();
    }
    // The page in an editor, registered as open.
    view::THtmlControl& OpenInEditor(TItemPage& page) {
        control = std::make_unique<view::THtmlControl>(metrics);
        control->Factory = &site.f;
        control->LoadPage(page.Id());
        open.Register(page.Id(), control.get());
        return *control;
    }

    TServicesScope services;
    testing_support::TempDir dir;
    TSite site;
    TOpenPages open;
    TLinkMaintenance links{site.f, &open};
    platform::TFixedMetrics metrics;
    std::unique_ptr<view::THtmlControl> control;
    TFormList list;
};

TEST_F(ListPagesTest, HtmlOutputWritesTheSelectedPageToAFileOrWithItsFilesToAFolder) {
    site.page->body = Body(site.page->Id(), "stored title", "text");
    SelectRow(site.link);
    EXPECT_FALSE(list.CommandAction(kHtmlOutput)->isEnabled());  // a page of the URL tree has no HTML
    SelectRow(site.page);
    ASSERT_TRUE(list.CommandAction(kHtmlOutput)->isEnabled());

    // With "FtpHtmlOnly": the page alone, to the chosen file.
    shell::Settings().ftpHtmlOnly = true;
    const std::string file = dir.file("chosen name.html");
    services.questions.Reply(file);
    list.CommandAction(kHtmlOutput)->trigger();
    EXPECT_NE(ReadFile(file).find("<TITLE>stored title</TITLE>"), std::string::npos);
    ASSERT_FALSE(services.questions.Asked().empty());
    EXPECT_EQ(services.questions.Asked().back().filter, kHtmlFileFilter);

    // Without it: into a chosen folder under the page's name. An open
    // editor's unsaved title is what gets written.
    shell::Settings().ftpHtmlOnly = false;
    view::THtmlControl& editor = OpenInEditor(*site.page);
    editor.Head.Title = "edited title";
    editor.PageChanged = true;
    const std::string folder = dir.path() + "/export";
    std::filesystem::create_directory(folder);
    services.questions.Reply(folder);
    list.CommandAction(kHtmlOutput)->trigger();
    EXPECT_NE(ReadFile(folder + "/index.html").find("<TITLE>edited title</TITLE>"), std::string::npos);

    // Cancelling the picker writes nothing.
    services.questions.Reply(std::nullopt);
    std::filesystem::remove(folder + "/index.html");
    list.CommandAction(kHtmlOutput)->trigger();
    EXPECT_FALSE(std::filesystem::exists(folder + "/index.html"));
}

TEST_F(ListPagesTest, ReferencesOpenTheItemsWindowInTheMainWindow) {
    TItemPage* other = site.f.NewPage(site.docs);
    other->SetName("other.html");
    other->body = Body(other->Id(), "", "ab", site.page->Id());
    platform::TRegistry registry(dir.file("registry.ini"));
    shell::TNullProjectSession session;
    auto* main = new shell::ui::TFormMain(session, registry, dir.path());
    main->SetReferenceSource(&site.f, &links);
    SelectRow(site.page);
    EXPECT_FALSE(list.CommandAction(kReferences)->isEnabled());  // no main window to show it yet
    list.SetMainWindow(main);
    SelectRow(site.page);
    ASSERT_TRUE(list.CommandAction(kReferences)->isEnabled());
    list.CommandAction(kReferences)->trigger();
    TFormFind* window = main->ShowReferences(site.page->Id());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "参照情報 [index.html] http://www.example.jp/docs/index.html");
    EXPECT_EQ(window->Nodes()->topLevelItem(0)->child(0)->text(0), "ﾘﾝｸ (1)");
    // Asking again finds the same window, searched again: a new referrer shows.
    TItemPage* third = site.f.NewPage(site.docs);
    third->body = Body(third->Id(), "", "c", site.page->Id());
    QApplication::processEvents();
    list.CommandAction(kReferences)->trigger();
    EXPECT_EQ(main->ShowReferences(site.page->Id()), window);
    EXPECT_EQ(window->Nodes()->topLevelItem(0)->child(0)->text(0), "ﾘﾝｸ (2)");
    list.SetMainWindow(nullptr);
    delete main;
}

TEST_F(ListPagesTest, RefreshCountsTheUsesOfEveryItem) {
    TItemPage* other = site.f.NewPage(site.docs);
    other->body = Body(other->Id(), "", "abc", site.page->Id());
    site.page->SetUseCount(7);  // a stale count goes
    list.CommandAction(kRefresh)->trigger();
    EXPECT_EQ(site.page->UseCount(), 3);
    EXPECT_EQ(other->UseCount(), 0);
}

TEST_F(ListPagesTest, ANewPageStartsWithItsCommentAsTitleAndTheDefaultCharset) {
    shell::Settings().defCharset = "EUC-JP";
    list.Tree()->setCurrentIndex(list.TreeModel().IndexOf(site.docs));
    list.FocusTree();
    AcceptNextDialog(QString::fromUtf8("私のページ"));
    TItem* item = list.NewItem(TItemKind::Page);
    ASSERT_NE(item, nullptr);
    const THeadValues head = StoredHead(static_cast<TItemPage&>(*item));
    EXPECT_EQ(head.Title, Sjis("私のページ"));
    EXPECT_EQ(head.Charset, "EUC-JP");
    EXPECT_TRUE(item->GetNeedsOutput());
}

TEST_F(ListPagesTest, WithSyncTitleTheCommentBecomesTheTitleWhereThePageIsKept) {
    struct TCase {
        const char* what;
        bool sync;
        bool open;
        std::string storedTitle;  // afterwards
        bool marked;
    };
    const TCase cases[] = {
        {"setting off", false, false, "old", false},
        {"stored page", true, false, "new", true},
        // The open editor takes it; the store follows when it is saved.
        {"open page", true, true, "old", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        shell::Settings().syncTitle = c.sync;
        site.page->body = Body(site.page->Id(), "old", "x");
        site.page->SetComment("old");
        site.page->SetNeedsOutput(false);
        if (control) open.Unregister(control->PageItem);
        control.reset();
        if (c.open) OpenInEditor(*site.page);
        SelectRow(site.page);
        AcceptNextDialog(QString("new"));
        list.ShowProperties();
        EXPECT_EQ(site.page->GetComment(), "new");
        EXPECT_EQ(StoredHead(*site.page).Title, c.storedTitle);
        EXPECT_EQ(site.page->GetNeedsOutput(), c.marked);
        if (c.open) {
            EXPECT_EQ(control->Head.Title, "new");
            control->SavePage();
            EXPECT_EQ(StoredHead(*site.page).Title, "new");
        }
    }
}

TEST_F(ListPagesTest, DeletingReopensTheOtherPagesWhereTheirCaretsWere) {
    TItemPage* other = site.f.NewPage(site.docs);
    other->SetName("other.html");
    other->body = Body(other->Id(), "", "abcdef", site.page->Id());
    site.page->body = Body(site.page->Id(), "", "linked");
    platform::TRegistry registry(dir.file("registry.ini"));
    shell::TNullProjectSession session;
    auto* main = new shell::ui::TFormMain(session, registry, dir.path());
    auto* dock = new shell::ui::TFormDock();
    dock->SetProject(&site.f, &open);
    main->AdoptWindows(nullptr, dock);
    list.SetMainWindow(main);
    main->OpenPage(site.page->Id());
    view::THtmlControl& editor = main->OpenPage(other->Id())->Control();
    editor.SetCurrent(editor.GlyphAtOffset(4));
    ASSERT_EQ(dock->PageCount(), 2);

    // The user comes back to the list and deletes the page.
    list.activateWindow();
    QApplication::processEvents();
    SelectRow(site.page);
    QApplication::processEvents();
    ASSERT_TRUE(list.States().remove);
    services.questions.Answer(platform::TAnswer::Ok).Answer(platform::TAnswer::Yes);
    const int32_t deleted = site.page->Id();
    list.DeleteSelected();
    EXPECT_EQ(site.f.ItemById(deleted), nullptr);
    ASSERT_EQ(dock->PageCount(), 1);
    view::THtmlControl* reopened = dock->EditorAt(0);
    EXPECT_EQ(reopened->PageItem, other->Id());
    EXPECT_EQ(reopened->DocumentOffset(reopened->Current), 4);
    // The link to the deleted page became its address in the reopened page.
    EXPECT_EQ(reopened->GlyphAtOffset(0)->GetLink().Url, "http://www.example.jp/docs/index.html");
    list.SetMainWindow(nullptr);
    delete main;
}

}  // namespace
}  // namespace project::ui
