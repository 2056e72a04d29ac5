// The widget hosting the editor control, off-screen: Qt key, text and
// input-method events edit the page through the real command list, and the
// page is read back from the control's records.
#include <gtest/gtest.h>

#include <QApplication>

#include "support/qt_application.h"
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "commands/command_layer.h"
#include "common/convert.h"
#include "platform/services.h"
#include "records/cbrd_list.h"
#include "view/ui/html_view.h"

namespace {

using view::ui::THtmlView;

QApplication& Application() { return testing_support::TestApplication(); }

// Each '\n' ends a line with a return of kind 1, and the rest of the text ends with the final
// return of kind 0. For example, "abc\ndef" becomes "abc", a kind 1 return, "def", and a kind 0
// return. A trailing '\n' therefore leaves an empty last line.
std::string PageOf(const std::string& utf8Lines) {
    commands::TCbrdList list;
    bool first = true;
    std::string line;
    auto flush = [&](int kind) {
        // Lines are converted to Shift_JIS and written with code page 932, matching the SjisToUtf8
        // in Text().
        list.AppendPlainText(common::Utf8ToSjis(line), 932);
        auto r = std::make_unique<commands::TCbrdReturn>(&list);
        r->BreakKind = static_cast<uint8_t>(kind);
        list.Add(std::move(r));
        line.clear();
    };
    for (char c : utf8Lines) {
        if (c == '\n') flush(1);
        else line += c;
    }
    flush(0);
    (void)first;
    return list.SaveToStream();
}

class HtmlViewTest : public ::testing::Test {
protected:
    platform::TMemoryClipboard clipboard;
    platform::TServices saved;
    std::unique_ptr<THtmlView> view;

    void SetUp() override {
        Application();
        commands::InstallCommands();
        // The clipboard is the second service. Copy and cut land in it, and tests read it back or
        // fill it directly.
        saved = platform::InstallServices({nullptr, &clipboard});
        // Every test starts from the two lines "abc" and "def" unless it opens a page of its own.
        view = Open("abc\ndef");
    }
    void TearDown() override {
        view.reset();
        platform::InstallServices(saved);
    }
    // Show, focus and processEvents run before the view is returned, so key events reach a
    // laid-out, focused widget.
    std::unique_ptr<THtmlView> Open(const std::string& text) {
        auto v = std::make_unique<THtmlView>();
        v->resize(640, 480);
        v->show();
        v->Control().LoadFromStream(PageOf(text));
        v->setFocus();
        QApplication::processEvents();
        return v;
    }
    static std::string Text(THtmlView& v) {
        commands::TCbrdList list;
        v.Control().SaveToRecords(list);
        return common::SjisToUtf8(list.PlainText());
    }
    // Key events go to the widget itself, not the viewport. The text is empty for editing keys.
    static void Key(THtmlView& v, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(&v, &press);
    }
    static void Type(THtmlView& v, const QString& text) {
        // Each character is sent as a key press with key 0 and the character as its text. This is
        // how "あ" arrives as a text event rather than as a key.
        for (QChar c : text) Key(v, 0, Qt::NoModifier, QString(c));
    }
    // The preedit is sent with no attributes. With an empty commit string the event only composes,
    // and the page is left unchanged.
    static void Commit(THtmlView& v, const QString& commit, const QString& preedit = {}) {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QApplication::sendEvent(&v, &event);
    }
    static void Click(THtmlView& v, const document::TGlyph& g, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // The glyph's absolute position minus both scroll values gives viewport coordinates. The 1
        // and 2 offsets keep the point inside the glyph.
        const QPointF at(g.AbsoluteLeft() + 1 - v.horizontalScrollBar()->value(),
                         g.AbsoluteTop() + 2 - v.verticalScrollBar()->value());
        QMouseEvent press(QEvent::MouseButtonPress, at, v.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, mods);
        QApplication::sendEvent(v.viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, v.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, mods);
        QApplication::sendEvent(v.viewport(), &release);
    }
    document::TGlyph& At(THtmlView& v, int row, int child) { return *v.Control().Body->RowAt(row)->ChildAt(child); }
};

TEST_F(HtmlViewTest, TypedAsciiAndJapaneseTextReachesThePage) {
    // Ctrl+End puts the caret after "def", the last character of the page.
    Key(*view, Qt::Key_End, Qt::ControlModifier);
    Type(*view, "xy");
    Type(*view, QString::fromUtf8("あ"));  // a text event of a double-byte character
    Key(*view, Qt::Key_Return);
    Type(*view, "z");
    EXPECT_EQ(Text(*view), "abc\r\ndefxyあ\r\nz\r\n");
    EXPECT_TRUE(view->Control().PageChanged);
}

TEST_F(HtmlViewTest, InputMethodPreeditShowsAndCommitInserts) {
    // End on the first line puts the caret after "abc", which is where the commit lands.
    Key(*view, Qt::Key_End);
    Commit(*view, {}, QString::fromUtf8("にほん"));
    EXPECT_EQ(view->Preedit(), QString::fromUtf8("にほん"));
    // While composing, the caret is hidden and the preedit is shown instead.
    EXPECT_FALSE(view->Control().Caret.Visible);
    EXPECT_EQ(Text(*view), "abc\r\ndef\r\n");  // composing changes nothing yet
    Commit(*view, QString::fromUtf8("日本"));
    EXPECT_TRUE(view->Preedit().isEmpty());
    EXPECT_TRUE(view->Control().Caret.Visible);
    EXPECT_EQ(Text(*view), "abc日本\r\ndef\r\n");
    // The input method is told where the caret is.
    const QRect r = view->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_NEAR(r.left(), view->CaretRect().left(), 1);
}

TEST_F(HtmlViewTest, ArrowsShiftAndDeleteKeys) {
    // One Right puts the caret after 'a'. The two Shift+Rights then select "bc", and Delete leaves
    // "a".
    Key(*view, Qt::Key_Right);
    Key(*view, Qt::Key_Right, Qt::ShiftModifier);
    Key(*view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(view->Control().HasSelection());
    Key(*view, Qt::Key_Delete);
    EXPECT_EQ(Text(*view), "a\r\ndef\r\n");
    // Down and End reach the end of "def", and Backspace removes 'f'.
    Key(*view, Qt::Key_Down);
    Key(*view, Qt::Key_End);
    Key(*view, Qt::Key_Backspace);
    EXPECT_EQ(Text(*view), "a\r\nde\r\n");
}

TEST_F(HtmlViewTest, MouseSelectionAndCopyPasteBetweenTwoPages) {
    // The click before 'a' and the shift-click before 'e' select "abc", the line end and 'd'. On
    // the clipboard the line end is a plain LF.
    Click(*view, At(*view, 0, 0));
    Click(*view, At(*view, 1, 1), Qt::ShiftModifier);
    ASSERT_TRUE(view->Control().HasSelection());
    Key(*view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.GetText(), "abc\nd");
    auto other = Open("12");
    other->setFocus();
    // The caret is after '1', so the paste splits "12" into "1abc" and "d2".
    Key(*other, Qt::Key_Right);
    Key(*other, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(*other), "1abc\r\nd2\r\n");
    // Text from another program: LF ends a line.
    clipboard.SetData({{"", "p\nq"}});
    // The paste lands after 'd', which was the end of the last paste, so "p" and "q" split "d2".
    Key(*other, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(*other), "1abc\r\ndp\r\nq2\r\n");
    // Cut takes the selection away and leaves it on the clipboard.
    view->setFocus();
    // The selection made before the other page opened is still in place, so cutting it leaves
    // "ef".
    Key(*view, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Text(*view), "ef\r\n");
    EXPECT_TRUE(clipboard.HasFormat(commands::kCbrdFormat));
}

TEST_F(HtmlViewTest, ALongPageScrollsThroughTheCappedRange) {
    std::string text;
    for (int i = 0; i < 2500; ++i) text += "line\n";
    auto tall = Open(text);
    const int body = tall->Control().Body->Height();
    // 2500 lines are far taller than 32500 pixels, so the check below shows the scroll range is
    // capped at 32500 rather than following the body height.
    ASSERT_GT(body, 32500);
    QScrollBar* bar = tall->verticalScrollBar();
    EXPECT_EQ(bar->maximum(), 32500 - tall->viewport()->height());
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    // The last row is in view at the bottom.
    const document::TGlyph& last = *tall->Control().Body->LastChild();
    // This is the bottom of the last row in viewport coordinates. It must lie within the last 40
    // pixels of the viewport at the end of the capped range.
    const int bottom = last.AbsoluteTop() + last.Height() - bar->value();
    EXPECT_LE(bottom, tall->viewport()->height());
    EXPECT_GT(bottom, tall->viewport()->height() - 40);
    // Painting the view works at the end of the range.
    const QPixmap shot = tall->grab();
    EXPECT_EQ(shot.size(), tall->size());
}

}  // namespace
