/*
 * Drives the Qt message box and file dialogs while they run modally. A zero-delay QTimer is queued
 * before each blocking call, and when it fires the dialog is the active modal widget. It then
 * presses a button, sends Enter, fills in file names, or closes the dialog. The tests check the
 * button labels and the close answer for each button set, the default button, plain message text
 * with a default caption, the conversion of Windows "label|patterns" filters to Qt filter strings,
 * and the start folder and result of the multi-file picker.
 */
#include <algorithm>
#include <optional>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/qt/qt_questions.h"
#include "support/temp_dir.h"

using platform::TAnswer;
using platform::TButtons;
using platform::TIcon;
using platform::qt::MakeMessageBox;
using platform::qt::QtFilters;
using platform::qt::TQtQuestions;

namespace {

// Returns each button's label in the order the box lists them, so callers compare sorted copies.
QStringList ButtonTexts(QMessageBox& box) {
    QStringList texts;
    // The box's own order, which follows the platform's layout, is not ours;
    // the order the buttons were added is.
    for (QAbstractButton* b : box.buttons()) texts << b->text();
    return texts;
}

// Once the box runs, clicks the button with this text, or closes the box
// when the text is empty.
void WhenShownPress(const QString& text) {
    // A zero-delay single shot runs on the next pass of the event loop, which is the box's own
    // modal loop. It must therefore be queued before the blocking Ask call.
    QTimer::singleShot(0, [text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        if (text.isEmpty()) {
            box->close();
            return;
        }
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == text) {
                b->click();
                return;
            }
        }
        // When no label matches, the test records a failure and still closes the box, so Ask
        // returns instead of waiting forever.
        ADD_FAILURE() << "no button " << text.toStdString();
        box->close();
    });
}

}  // namespace

TEST(QtQuestions, EachButtonSetHasTheJapaneseButtonsAndAnEscapeAnswer) {
    struct TCase {
        TButtons buttons;
        QStringList texts;
        TAnswer escape;
    };
    const TCase cases[] = {
        {TButtons::Ok, {"OK"}, TAnswer::Ok},
        {TButtons::OkCancel, {"OK", "キャンセル"}, TAnswer::Cancel},
        {TButtons::YesNo, {"はい(&Y)", "いいえ(&N)"}, TAnswer::No},
        {TButtons::YesNoCancel, {"はい(&Y)", "いいえ(&N)", "キャンセル"}, TAnswer::Cancel},
        {TButtons::AbortRetryIgnore, {"中止(&A)", "再試行(&R)", "無視(&I)"}, TAnswer::Ignore},
        {TButtons::RetryCancel, {"再試行(&R)", "キャンセル"}, TAnswer::Cancel},
        {TButtons::YesNoIgnore, {"はい(&Y)", "いいえ(&N)", "無視(&I)"}, TAnswer::No},
        {TButtons::OkCancelIgnore, {"OK", "キャンセル", "無視(&I)"}, TAnswer::Cancel},
        {TButtons::YesNoAllAbort, {"はい(&Y)", "いいえ(&N)", "全てはい(&E)", "全ていいえ(&O)", "中断(&A)"}, TAnswer::Abort},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        auto box = MakeMessageBox(nullptr, "?", "", c.buttons, TIcon::Question);
        QStringList texts = ButtonTexts(*box);
        // Both lists are sorted, so only the set of labels is compared.
        std::sort(texts.begin(), texts.end());
        QStringList expected = c.texts;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(texts, expected);
        // The expected default is the first entry of the unsorted table list, i.e. the first
        // button as the table orders it.
        EXPECT_EQ(box->defaultButton()->text(), c.texts.front()) << "Windows makes the first button the default";

        // Closing with no button must give the set's escape answer, not the Ok passed as safe: for
        // example, YesNo gives No.
        WhenShownPress({});
        TQtQuestions q;
        EXPECT_EQ(q.Ask("?", "", c.buttons, TIcon::Question, TAnswer::Ok), c.escape) << "closed without a button";
    }
}

TEST(QtQuestions, AskAnswersTheButtonPressed) {
    struct TCase {
        TButtons buttons;
        const char* press;
        TAnswer expected;
    };
    const TCase cases[] = {
        {TButtons::YesNoCancel, "いいえ(&N)", TAnswer::No},
        {TButtons::YesNoCancel, "はい(&Y)", TAnswer::Yes},
        {TButtons::OkCancel, "OK", TAnswer::Ok},
        {TButtons::AbortRetryIgnore, "再試行(&R)", TAnswer::Retry},
        {TButtons::YesNoAllAbort, "全ていいえ(&O)", TAnswer::NoToAll},
    };
    TQtQuestions q;
    for (const TCase& c : cases) {
        // The table's labels are UTF-8 literals, so they are converted with fromUtf8 to match the
        // button text.
        WhenShownPress(QString::fromUtf8(c.press));
        // Neither the icon nor the Cancel passed as safe changes the result; only the pressed
        // button decides it.
        EXPECT_EQ(q.Ask("?", "", c.buttons, TIcon::Warning, TAnswer::Cancel), c.expected) << c.press;
    }
}

// A question may name its default button; Enter then answers it. One the
// buttons do not offer leaves the first button the default.
TEST(QtQuestions, NamedDefaultButtonIsTheOneEnterPresses) {
    struct TCase {
        TButtons buttons;
        std::optional<TAnswer> named;
        TAnswer enter;
    };
    // In the last case, No is named but OkCancel has no No button, so Enter still answers Ok.
    const TCase cases[] = {
        {TButtons::YesNo, std::nullopt, TAnswer::Yes},
        {TButtons::YesNo, TAnswer::No, TAnswer::No},
        {TButtons::YesNoCancel, TAnswer::Cancel, TAnswer::Cancel},
        {TButtons::OkCancel, TAnswer::No, TAnswer::Ok},
    };
    TQtQuestions q;
    for (const TCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.enter));
        auto box = MakeMessageBox(nullptr, "?", "", c.buttons, TIcon::Question, c.named);
        ASSERT_NE(box->defaultButton(), nullptr);
        // Each button carries its answer as an int in the "answer" property, and that is how the
        // default is identified here.
        EXPECT_EQ(box->defaultButton()->property("answer").toInt(), static_cast<int>(c.enter));
        QTimer::singleShot(0, [] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            // A Return key press with no modifier, sent straight to the modal box, triggers its
            // default button.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(box, &press);
        });
        EXPECT_EQ(q.Ask("?", "", c.buttons, TIcon::Question, TAnswer::Cancel, c.named), c.enter);
    }
}

TEST(QtQuestions, MessageTextIsPlainWithLineBreaksAndTheProgramAsDefaultCaption) {
    // The message has tag-like text and CRLF pairs. Plain-text format shows the tags literally,
    // and each CRLF becomes a single LF.
    auto box = MakeMessageBox(nullptr, "<b>a.htm</b>\r\n\r\nﾌｧｲﾙがありません", "", TButtons::Ok, TIcon::Warning);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), QString::fromUtf8("<b>a.htm</b>\n\nﾌｧｲﾙがありません"));
    // An empty caption gives the program's name as the window title.
    EXPECT_EQ(box->windowTitle(), "Pagoreen");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(MakeMessageBox(nullptr, "x", "出力", TButtons::Ok, TIcon::None)->windowTitle(), QString::fromUtf8("出力"));
}

TEST(QtQuestions, WindowsFiltersBecomeQtFilters) {
    struct TCase {
        const char* windows;
        QStringList qt;
    };
    // Each "label|patterns" pair becomes one "label (patterns)" entry. Every pattern is joined by
    // its extension in the other case, so *.gif adds *.GIF and *.WAV adds *.wav. Semicolons, with
    // or without a space, become spaces. *.* becomes *. A bare pattern with no label gives only
    // the patterns, and an empty filter gives an empty list.
    const TCase cases[] = {
        {"Pagoreen ﾌﾟﾛｼﾞｪｸﾄ (*.pgj)|*.pgj", {"Pagoreen ﾌﾟﾛｼﾞｪｸﾄ (*.pgj *.PGJ)"}},
        {"すべてのﾌｧｲﾙ (*.gif;*.jpg;*.png)|*.gif;*.jpg;*.png|GIF画像 (*.gif)|*.gif",
         {"すべてのﾌｧｲﾙ (*.gif *.GIF *.jpg *.JPG *.png *.PNG)", "GIF画像 (*.gif *.GIF)"}},
        {"Waveｻｳﾝﾄﾞ (*.WAV)|*.WAV|全てのﾌｧｲﾙ (*.*)|*.*", {"Waveｻｳﾝﾄﾞ (*.WAV *.wav)", "全てのﾌｧｲﾙ (*)"}},
        {"HTML|*.htm; *.html", {"HTML (*.htm *.HTM *.html *.HTML)"}},
        {"*.csv", {"*.csv *.CSV"}},
        {"", {}},
    };
    for (const TCase& c : cases) {
        QStringList expected;
        for (const QString& s : c.qt) expected << s;
        EXPECT_EQ(QtFilters(c.windows), expected) << c.windows;
    }
}

// The multi-file picker opens in the folder given and answers every file
// chosen, or nothing when cancelled.
TEST(QtQuestions, MultiFilePickerStartsInTheFolderAndAnswersEveryFileChosen) {
    testing_support::TempDir dir;
    const std::string a = dir.write("a.txt", "a");
    const std::string b = dir.write("日本語.txt", "b");
    dir.write("c.txt", "c");
    TQtQuestions q;
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        QString shownFolder;
        // The lambda captures by reference. It runs inside PickOpenFiles, before this iteration
        // ends, so shownFolder and cancel are still alive when it runs.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shownFolder = dialog->directory().absolutePath();
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
            if (cancel) {
                dialog->reject();
                return;
            }
            // The name field is found by its object name. Quoted names separated by a space choose
            // several files at once, and c.txt is left unchosen.
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromUtf8("\"a.txt\" \"日本語.txt\""));
            static_cast<QDialog*>(dialog)->accept();  // the file dialog's own check runs
        });
        std::vector<std::string> files = q.PickOpenFiles("追加", "", dir.path());
        // The returned order is not relied upon, so the files are sorted before comparing.
        std::sort(files.begin(), files.end());
        // Both sides go through QDir::absolutePath, so they are compared in the same form.
        EXPECT_EQ(shownFolder, QDir(QString::fromStdString(dir.path())).absolutePath());
        // Cancelling gives an empty list. Accepting gives exactly the two chosen files as full
        // paths.
        EXPECT_EQ(files, cancel ? std::vector<std::string>{} : (std::vector<std::string>{a, b}));
    }
}
