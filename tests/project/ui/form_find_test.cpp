// The reference window over a small site: what its nodes and rows show and
// what its commands hand on.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTreeWidget>
#include <memory>

#include "list_test_support.h"
#include "platform/registry.h"
#include "project/ui/form_find.h"
#include "records/cbrd_list.h"
#include "shell/project_session.h"
#include "shell/ui/form_main.h"
#include "site/links.h"
#include "support/temp_dir.h"

using namespace project;
using project::ui::TFormFind;

namespace {

// Builds a home with a.html and b.html. a's body holds four linked characters: two to b#top, one
// to the typed address, and one mailto.
class FormFindTest : public ::testing::Test {
protected:
    list_test::TServicesScope services;
    TItemFactory factory;
    TLinkMaintenance links{factory};
    TItemPage* a = nullptr;
    TItemPage* b = nullptr;
    std::vector<std::pair<int32_t, std::string>> opened;
    // Shell characters and a space: the opener must get it as it stands.
    const std::string typed = "http://other.example/a b.html;echo x";

    void SetUp() override {
        TItemHome* home = factory.NewHome();
        home->SetName("site");
        home->SetUrl("http://example.jp/");
        a = factory.NewPage(home);
        a->SetName("a.html");
        b = factory.NewPage(home);
        b->SetName("b.html");
        // The records are saved to a stream that becomes a's body, where the window looks for
        // links.
        commands::TCbrdList records(a->Id());
        records.Add(std::make_unique<commands::TCbrdHead>(&records));
        auto addChar = [&](commands::TLinkStyle link) {
            auto c = std::make_unique<commands::TCbrdChar>(&records);
            c->Code = 'x';
            c->SetLink(std::move(link));
            records.Add(std::move(c));
        };
        commands::TLinkStyle toB;
        toB.ItemId = b->Id();
        toB.Anchor = "top";
        addChar(toB);
        // Two links to the same target: the list shows b once, so four links give three rows.
        addChar(toB);
        commands::TLinkStyle outside;
        outside.Url = typed;
        addChar(outside);
        commands::TLinkStyle mail;
        mail.Url = "mailto:a@example.jp";
        addChar(mail);
        a->body = records.SaveToStream();
    }

    // WA_DeleteOnClose is turned off so that the unique_ptr alone owns the window. The open
    // handler records each id and anchor it gets.
    std::unique_ptr<TFormFind> Window(TItem* item) {
        auto w = std::make_unique<TFormFind>(factory, links, item->Id());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        TFormFind::THandlers handlers;
        handlers.open = [this](int32_t id, const std::string& anchor) { opened.emplace_back(id, anchor); };
        w->SetHandlers(handlers);
        return w;
    }

    // Column reads the given column of the top-level rows. SelectRow selects the rows whose column
    // 1 holds the given address.
    static QStringList Column(QTreeWidget* list, int column) {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(column);
        return texts;
    }
    static void SelectRow(QTreeWidget* list, const QString& url) {
        list->clearSelection();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (list->topLevelItem(i)->text(1) == url) list->topLevelItem(i)->setSelected(true);
        }
    }
};

// Node 0 holds the referrers of b. Only a refers to it, so the link count is 1.
TEST_F(FormFindTest, AReferredPageListsItsReferrersByKind) {
    auto w = Window(b);
    EXPECT_EQ(w->windowTitle(), "参照情報 [b.html] http://example.jp/b.html");
    EXPECT_EQ(w->StatusLabel()->text(), "\"b.html\" にﾘﾝｸしているﾍﾟｰｼﾞ");
    QTreeWidgetItem* referrers = w->Nodes()->topLevelItem(0);
    EXPECT_EQ(referrers->child(0)->text(0), "ﾘﾝｸ (1)");
    EXPECT_EQ(referrers->child(1)->text(0), "画像");
    w->SelectNode(0, 0);
    EXPECT_EQ(w->StatusLabel()->text(), "\"b.html\" にﾘﾝｸしているﾍﾟｰｼﾞ");
    EXPECT_EQ(Column(w->List(), 0), QStringList({"a.html"}));
    SelectRow(w->List(), "http://example.jp/a.html");
    ASSERT_TRUE(w->Command("開く(&O)...")->isEnabled());
    w->Command("開く(&O)...")->trigger();
    // A referrer opens at its top: the anchor belongs to the other side.
    EXPECT_EQ(opened, (std::vector<std::pair<int32_t, std::string>>{{a->Id(), ""}}));
}

TEST_F(FormFindTest, APageListsWhatItRefersToOnceEachAndOpensAddressesAsOneArgument) {
    auto w = Window(a);
    // Node 1 holds what a refers to.
    w->SelectNode(1, 0);
    EXPECT_EQ(w->StatusLabel()->text(), "\"a.html\" からﾘﾝｸしているｱｲﾃﾑ");
    EXPECT_EQ(w->Nodes()->topLevelItem(1)->child(0)->text(0), "ﾘﾝｸ (3)");
    QStringList names = Column(w->List(), 0);
    names.sort();
    EXPECT_EQ(names, QStringList({"(URL直接入力)", "(ﾒｰﾙｱﾄﾞﾚｽ)", "b.html"}));

    SelectRow(w->List(), "http://example.jp/b.html#top");
    w->Command("開く(&O)...")->trigger();
    EXPECT_EQ(opened, (std::vector<std::pair<int32_t, std::string>>{{b->Id(), "top"}}));

    // A mail address can be neither opened as an item nor opened as a URL, and it has no
    // properties.
    SelectRow(w->List(), "mailto:a@example.jp");
    EXPECT_FALSE(w->Command("URLを開く(&L)...")->isEnabled());
    EXPECT_FALSE(w->Command("開く(&O)...")->isEnabled());
    EXPECT_FALSE(w->Command("プロパティ(&R)...")->isEnabled());

    // The typed address, spaces and shell characters included, must reach the shell service
    // exactly as written, as one target.
    SelectRow(w->List(), QString::fromStdString(typed));
    ASSERT_TRUE(w->Command("URLを開く(&L)...")->isEnabled());
    w->Command("URLを開く(&L)...")->trigger();
    ASSERT_EQ(services.shell.calls.size(), 1u);
    EXPECT_EQ(services.shell.calls[0].target, typed);
}

// After b is deleted, a new search shows the plain kind captions and an empty list.
TEST_F(FormFindTest, SearchingAgainAfterTheItemWasDeletedShowsEmptyLists) {
    auto w = Window(b);
    factory.DeleteItem(b);
    w->Command("再検索(&S)")->trigger();
    for (int kind = 0; kind < kReferenceKinds; ++kind) {
        EXPECT_EQ(w->Nodes()->topLevelItem(0)->child(kind)->text(0), ReferenceKindCaption(kind));
    }
    w->SelectNode(0, 0);
    EXPECT_EQ(w->List()->topLevelItemCount(), 0);
}

TEST_F(FormFindTest, TheMainWindowKeepsOneWindowPerItemAndRestsItsEditButtonsWhileOneIsActive) {
    testing_support::TempDir dir;
    platform::TRegistry registry(dir.file("registry.ini"));
    shell::TNullProjectSession session;
    auto main = std::make_unique<shell::ui::TFormMain>(session, registry, dir.path());
    // ShowReferences returns null until SetReferenceSource is called. Asking again for the same
    // item returns the same window.
    EXPECT_EQ(main->ShowReferences(b->Id()), nullptr);  // no project yet
    main->SetReferenceSource(&factory, &links);
    TFormFind* w = main->ShowReferences(b->Id());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(main->ShowReferences(b->Id()), w);
    TFormFind* other = main->ShowReferences(a->Id());
    EXPECT_NE(other, w);
    EXPECT_EQ(other->windowTitle(), "参照情報 [a.html] http://example.jp/a.html");

    // Rows carry their kind's icon; the mail address its own.
    other->SelectNode(1, 0);
    ASSERT_EQ(other->List()->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(other->List()->topLevelItem(i)->icon(0).isNull()) << i;

    // Copy, cut and paste rest while a reference window is active, also
    // while activation moves from one to another, and come back as they were.
    main->show();
    auto activate = [](QWidget* window) {
        window->activateWindow();
        QApplication::processEvents();
        return window->isActiveWindow();
    };
    ASSERT_TRUE(activate(main.get()));
    // The test sets the two actions to known states and checks that they are disabled while either
    // reference window is active and restored when the main window is active again.
    QAction* copy = main->EditButton(13);
    QAction* paste = main->EditButton(14);
    ASSERT_NE(copy, nullptr);
    copy->setEnabled(true);
    paste->setEnabled(false);
    ASSERT_TRUE(activate(w));
    EXPECT_FALSE(copy->isEnabled());
    ASSERT_TRUE(activate(other));
    EXPECT_FALSE(copy->isEnabled());
    ASSERT_TRUE(activate(main.get()));
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_FALSE(paste->isEnabled());
    // A window closed while active gives the buttons back too.
    ASSERT_TRUE(activate(w));
    // Deleting the active window must also restore the actions.
    delete w;
    EXPECT_TRUE(copy->isEnabled());
}

}  // namespace
