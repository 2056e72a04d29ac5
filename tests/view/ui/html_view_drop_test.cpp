// Drags from the file list and from a file manager over the widget hosting
// the editor control: real mime data and drop events, the drop menu
// answered by caption, the page's records read back, and undo.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include "commands/command.h"
#include "commands/command_layer.h"
#include "common/convert.h"
#include "platform/doubles/scripted_questions.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/items.h"
#include "project/ui/item_models.h"
#include "records/cbrd_list.h"
#include "support/qt_application.h"
#include "view/ui/html_view.h"

namespace {

using view::ui::THtmlView;

// A page "abc" in a site with a second page, an image and a folder.
class HtmlViewDropTest : public ::testing::Test {
protected:
    platform::TScriptedQuestions questions;
    platform::TServices saved;
    project::TItemFactory factory;
    std::unique_ptr<THtmlView> view;
    int32_t pageId = 0, otherId = 0, imageId = 0, folderId = 0;
    std::string original;
    // The drop menu as the user saw it, and the caption to choose.
    QString choose;
    std::vector<std::pair<QString, bool>> shown;
    int menus = 0;

    // The application object has to exist before any widget is built, and the command list has to
    // be installed before the control issues its first command.
    void SetUp() override {
        testing_support::TestApplication();
        commands::InstallCommands();
        // The services this replaces are kept in saved and put back in TearDown, so one test's
        // question service cannot leak into the next.
        saved = platform::InstallServices({&questions});
        project::TItemHome* home = factory.NewHome();
        home->SetName("site");
        home->SetUrl("http://example.jp/");
        project::TItemPage* page = factory.NewPage(home);
        page->SetName("index.html");
        pageId = page->Id();
        project::TItemPage* other = factory.NewPage(home);
        // The name is stored in Shift_JIS, and Text() converts back with SjisToUtf8, so a drop of
        // this page reads as "案内.html" in the expected text.
        other->SetName(common::Utf8ToSjis("案内.html"));
        otherId = other->Id();
        project::TItemImage* image = factory.NewImage(home);
        image->SetName("logo.gif");
        imageId = image->Id();
        folderId = factory.NewFolder(home)->Id();

        // The body holds "abc" and then the final return, so row 0 has 'a', 'b' and 'c' as
        // children 0, 1 and 2.
        commands::TCbrdList list;
        list.AppendPlainText("abc", 932);
        auto end = std::make_unique<commands::TCbrdReturn>(&list);
        end->BreakKind = 0;  // the final return
        list.Add(std::move(end));
        // LoadPage reads this stream as the page's body.
        page->body = list.SaveToStream();

        view = std::make_unique<THtmlView>();
        view->resize(640, 480);
        view->show();
        // LoadPage is given only an id, so the factory that holds the items is set first.
        view->Control().Factory = &factory;
        view->Control().LoadPage(pageId);
        view->setFocus();
        // This lets the show, resize and focus settle before the page is saved as original, which
        // the undo and refusal checks compare against.
        QApplication::processEvents();
        original = view->Control().SaveToStream();
        // This replaces the real popup. Each run clears and refills shown with every action's
        // caption and enabled flag, then returns the action whose caption equals choose. It
        // returns null when none matches, and an empty choose is how a test cancels the menu.
        view->runDropMenu = [this](QMenu& menu, const QPoint&) -> QAction* {
            ++menus;
            shown.clear();
            QAction* chosen = nullptr;
            for (QAction* a : menu.actions()) {
                shown.emplace_back(a->text(), a->isEnabled());
                if (a->text() == choose) chosen = a;
            }
            return chosen;
        };
    }
    void TearDown() override {
        view.reset();
        platform::InstallServices(saved);
    }

    // The ids go in as UTF-8 text under the item-ids format. The refusal test passes "id,id" for
    // two items and "9999" for an id that was never created.
    static std::unique_ptr<QMimeData> Items(const QString& ids) {
        auto mime = std::make_unique<QMimeData>();
        mime->setData(project::ui::kItemIdsMime, ids.toUtf8());
        return mime;
    }
    // The point is 1 right and 2 down from the glyph's top-left, so it falls inside the glyph
    // rather than on its edge. For example, child 1 is 'b', and a name dropped there lands between
    // 'a' and 'b'.
    QPointF PointOf(int child) {
        const document::TGlyph& g = *view->Control().Body->RowAt(0)->ChildAt(child);
        return QPointF(g.AbsoluteLeft() + 1, g.AbsoluteTop() + 2);
    }
    // Enter, move and drop at `at`; answers whether enter and drop were accepted.
    std::pair<bool, bool> DragAndDrop(const QMimeData& mime, QPointF at) {
        // Enter, move and drop all offer only CopyAction at the same point and go to the viewport,
        // as a real drag would.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &drop);
        QApplication::processEvents();  // the menu runs from the event loop
        // A refused drag shows as false in both places, which the refusal and outside-file tests
        // check as a pair.
        return {enter.isAccepted(), drop.isAccepted()};
    }
    // The records end with the final return, so the text always ends in "\r\n".
    std::string Text() const {
        commands::TCbrdList list;
        view->Control().SaveToRecords(list);
        return common::SjisToUtf8(list.PlainText());
    }
};

TEST_F(HtmlViewDropTest, APageDroppedAsItsNameTypesItAndOneUndoTakesItBack) {
    choose = QString::fromUtf8("名前");
    // The drop at PointOf(1) with "名前" chosen inserts the other page's name before 'b', giving
    // "a案内.htmlbc". A single Undo restoring the original stream shows that the insertion is one
    // command.
    auto mime = Items(QString::number(otherId));
    EXPECT_EQ(DragAndDrop(*mime, PointOf(1)), std::make_pair(true, true));
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(Text(), "a案内.htmlbc\r\n");
    EXPECT_TRUE(view->Control().PageChanged);
    view->Control().Commands->Undo();
    EXPECT_EQ(view->Control().SaveToStream(), original);
}

TEST_F(HtmlViewDropTest, TheMenuShowsEveryEntryEnabledForWhatWasDropped) {
    // The captions are in menu order, and the indices below rely on it: 0, 1 and 9 are the image
    // entries, 3 is the name, 10 and 11 are the table and cell backgrounds.
    const char* captions[] = {"画像", "画像＋ﾘﾝｸ", "ｵﾌﾞｼﾞｪｸﾄ", "名前", "名前＋ﾘﾝｸ", "ｺﾒﾝﾄ",
                              "ｺﾒﾝﾄ＋ﾘﾝｸ", "URL", "URL＋ﾘﾝｸ", "背景画像", "ﾃｰﾌﾞﾙ背景画像", "ｾﾙ背景画像"};
    struct Case {
        int32_t* id;
        bool images;
    } cases[] = {{&otherId, false}, {&imageId, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.id);
        // With no caption chosen the menu returns null, and the check at the end of each case
        // shows the page is left as it was.
        choose.clear();  // cancelled
        DragAndDrop(*Items(QString::number(*c.id)), PointOf(1));
        ASSERT_EQ(shown.size(), std::size(captions));
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].first, QString::fromUtf8(captions[i]));
            // The image entries are enabled for the image and disabled for the page. The other
            // entries' flags are checked only at 3, 10 and 11.
            const bool imageEntry = i == 0 || i == 1 || i == 9;
            if (imageEntry) {
                EXPECT_EQ(shown[i].second, c.images) << i;
            }
        }
        EXPECT_TRUE(shown[3].second);  // the name is always there
        // Not in a table: no table or cell background.
        EXPECT_FALSE(shown[10].second);
        EXPECT_FALSE(shown[11].second);
        EXPECT_EQ(view->Control().SaveToStream(), original);
    }
}

TEST_F(HtmlViewDropTest, AnImageDroppedAsAnImageGoesInBeforeTheDropPoint) {
    choose = QString::fromUtf8("画像");
    // The drop is over 'c' (child 2). The image takes child 2's place, which pushes 'c' to child 3
    // and leaves "ab" in front.
    DragAndDrop(*Items(QString::number(imageId)), PointOf(2));
    const document::TGlyph& image = *view->Control().Body->RowAt(0)->ChildAt(2);
    EXPECT_EQ(image.Class(), document::TGlyphClass::Img);
    EXPECT_EQ(Text().substr(0, 2), "ab");
    view->Control().Commands->Undo();
    EXPECT_EQ(view->Control().SaveToStream(), original);
}

TEST_F(HtmlViewDropTest, SeveralItemsFoldersAndForeignDataAreRefused) {
    choose = QString::fromUtf8("名前");
    struct Case {
        const char* what;
        std::unique_ptr<QMimeData> mime;
    } cases[] = {
        {"two items", Items(QString("%1,%2").arg(otherId).arg(imageId))},
        {"a folder", Items(QString::number(folderId))},
        {"an unknown item", Items("9999")},
        {"plain text", std::make_unique<QMimeData>()},
    };
    // The plain text is set here because the case was built as an empty QMimeData. It carries no
    // item ids at all.
    cases[3].mime->setText("abc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is refused at enter as well as at drop, and menus staying 0 shows that none of
        // them got as far as the menu.
        EXPECT_EQ(DragAndDrop(*c.mime, PointOf(1)), std::make_pair(false, false));
    }
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(view->Control().SaveToStream(), original);
}

TEST_F(HtmlViewDropTest, FilesFromOutsideGoToThePageWindow) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/photo.png"), QUrl("http://example.com/remote.png")});
    // Without a page window to take them the drag is refused.
    EXPECT_EQ(DragAndDrop(mime, PointOf(1)), std::make_pair(false, false));
    std::vector<std::string> got;
    QPoint gotAt;
    view->onFilesDropped = [&](const std::vector<std::string>& paths, const QPoint& at) {
        got = paths;
        gotAt = at;
        return true;
    };
    // Once the handler accepts, the drag is taken.
    EXPECT_EQ(DragAndDrop(mime, PointOf(1)), std::make_pair(true, true));
    // Only the local file reaches the handler; the http URL is left out of the paths.
    EXPECT_EQ(got, std::vector<std::string>{"/tmp/photo.png"});
    EXPECT_EQ(gotAt, PointOf(1).toPoint());
    // Files go to the handler and never run the drop menu.
    EXPECT_EQ(menus, 0);
}

}  // namespace
