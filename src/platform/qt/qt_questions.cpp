/*
 * Carries out the question interface with Qt dialogs. MakeMessageBox picks the button set for a
 * TButtons value and gives each button its Japanese caption, a Qt role and its TAnswer stored as a
 * property. It also chooses the default and escape buttons. Ask runs the box modally, and AnswerOf
 * reads the answer back from the clicked button's property. The file pickers turn a Windows
 * "description|patterns" filter into Qt's filter strings through QtFilters. An empty path from a
 * Qt dialog becomes "no choice".
 */
#include "platform/qt/qt_questions.h"

#include <algorithm>

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QVariant>

#include "platform/qt/qt_text.h"

namespace platform::qt {

namespace {

const char kAnswerProperty[] = "answer";

// Turns "\r\n" into one "\n" and then any remaining lone "\r" into "\n", so "a\r\nb\rc" becomes
// "a\nb\nc".
QString MessageText(const std::string& text) {
    QString s = FromUtf8(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

QString Caption(const std::string& caption) {
    // An empty caption shows the application's display name instead.
    return caption.empty() ? QApplication::applicationDisplayName() : FromUtf8(caption);
}

// The order here is the order in which the buttons are added. MakeMessageBox takes the first one
// as the default when no other default is offered.
std::vector<TAnswer> ButtonAnswers(TButtons buttons) {
    switch (buttons) {
        case TButtons::Ok: return {TAnswer::Ok};
        case TButtons::OkCancel: return {TAnswer::Ok, TAnswer::Cancel};
        case TButtons::YesNo: return {TAnswer::Yes, TAnswer::No};
        case TButtons::YesNoCancel: return {TAnswer::Yes, TAnswer::No, TAnswer::Cancel};
        case TButtons::AbortRetryIgnore: return {TAnswer::Abort, TAnswer::Retry, TAnswer::Ignore};
        case TButtons::RetryCancel: return {TAnswer::Retry, TAnswer::Cancel};
        case TButtons::YesNoIgnore: return {TAnswer::Yes, TAnswer::No, TAnswer::Ignore};
        case TButtons::OkCancelIgnore: return {TAnswer::Ok, TAnswer::Cancel, TAnswer::Ignore};
        case TButtons::YesNoAllAbort:
            return {TAnswer::Yes, TAnswer::No, TAnswer::YesToAll, TAnswer::NoToAll, TAnswer::Abort};
    }
    // This is reached only for a value outside the switch, which then gets a single OK button.
    return {TAnswer::Ok};
}

// The role lets Qt place the button and decide what it means. Retry and Ignore count as plain
// actions, neither accepting nor rejecting.
QMessageBox::ButtonRole Role(TAnswer answer) {
    switch (answer) {
        case TAnswer::Ok: return QMessageBox::AcceptRole;
        case TAnswer::Yes:
        case TAnswer::YesToAll: return QMessageBox::YesRole;
        case TAnswer::No:
        case TAnswer::NoToAll: return QMessageBox::NoRole;
        case TAnswer::Cancel:
        case TAnswer::Abort: return QMessageBox::RejectRole;
        case TAnswer::Retry:
        case TAnswer::Ignore: return QMessageBox::ActionRole;
    }
    return QMessageBox::AcceptRole;
}

QMessageBox::Icon BoxIcon(TIcon icon) {
    switch (icon) {
        case TIcon::None: return QMessageBox::NoIcon;
        case TIcon::Information: return QMessageBox::Information;
        case TIcon::Warning: return QMessageBox::Warning;
        case TIcon::Error: return QMessageBox::Critical;
        case TIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// What closing the box without a button means: Cancel, or stopping a run
// of overwrite questions, else the answer that changes nothing.
TAnswer EscapeAnswer(TButtons buttons, const std::vector<TAnswer>& offered) {
    // In the overwrite set, escaping means Abort, which stops the whole run rather than only
    // answering No.
    if (buttons == TButtons::YesNoAllAbort) return TAnswer::Abort;
    for (TAnswer a : {TAnswer::Cancel, TAnswer::No, TAnswer::Ignore}) {
        if (std::find(offered.begin(), offered.end(), a) != offered.end()) return a;
    }
    // This is reached only when none of Cancel, No or Ignore is offered. For the OK set it gives
    // Ok.
    return offered.back();
}

// Splits on ";" and trims each pattern. Each pattern is added as written, in lower case and in
// upper case, without duplicates. For example, "*.Gif;*.*" gives "*.Gif *.gif *.GIF *".
QString SplitExtensions(const QString& patterns) {
    QStringList out;
    for (const QString& raw : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString p = raw.trimmed();
        if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        for (const QString& variant : {p, p.toLower(), p.toUpper()}) {
            if (!variant.isEmpty() && !out.contains(variant)) out << variant;
        }
    }
    return out.join(QLatin1Char(' '));
}

// The description without a trailing "(...)" of its own.
QString Description(const QString& text) {
    QString d = text.trimmed();
    if (d.endsWith(QLatin1Char(')'))) {
        qsizetype open = d.lastIndexOf(QLatin1Char('('));
        // The "(" must come after the first character. "Pictures (*.gif)" becomes "Pictures", but
        // "(all)" stays as it is.
        if (open > 0) d = d.left(open).trimmed();
    }
    return d;
}

std::optional<std::string> Chosen(const QString& path) {
    // Qt's file dialogs return an empty string when cancelled.
    if (path.isEmpty()) return std::nullopt;
    return ToUtf8(path);
}

}  // namespace

QString ButtonText(TAnswer answer, TButtons buttons) {
    // The overwrite set is checked first, because it uses a different caption for Abort than the
    // other sets do.
    if (buttons == TButtons::YesNoAllAbort && answer == TAnswer::Abort) return QStringLiteral("中断(&A)");
    switch (answer) {
        case TAnswer::Ok: return QStringLiteral("OK");
        case TAnswer::Cancel: return QStringLiteral("キャンセル");
        case TAnswer::Yes: return QStringLiteral("はい(&Y)");
        case TAnswer::No: return QStringLiteral("いいえ(&N)");
        case TAnswer::Abort: return QStringLiteral("中止(&A)");
        case TAnswer::Retry: return QStringLiteral("再試行(&R)");
        case TAnswer::Ignore: return QStringLiteral("無視(&I)");
        case TAnswer::YesToAll: return QStringLiteral("全てはい(&E)");
        case TAnswer::NoToAll: return QStringLiteral("全ていいえ(&O)");
    }
    return {};
}

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const std::string& text, const std::string& caption,
                                            TButtons buttons, TIcon icon, std::optional<TAnswer> defaultButton) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(Caption(caption));
    box->setTextFormat(Qt::PlainText);  // a "<" in a file name is no markup
    box->setText(MessageText(text));
    box->setIcon(BoxIcon(icon));
    const std::vector<TAnswer> offered = ButtonAnswers(buttons);
    const TAnswer escape = EscapeAnswer(buttons, offered);
    const bool defaultOffered =
        defaultButton && std::find(offered.begin(), offered.end(), *defaultButton) != offered.end();
    // A requested default that the button set does not offer is ignored, and the first offered
    // button is used instead.
    const TAnswer preferred = defaultOffered ? *defaultButton : offered.front();
    for (size_t i = 0; i < offered.size(); ++i) {
        QPushButton* b = box->addButton(ButtonText(offered[i], buttons), Role(offered[i]));
        // The answer is stored as an int so that AnswerOf can recover it without keeping the
        // offered list.
        b->setProperty(kAnswerProperty, static_cast<int>(offered[i]));
        if (offered[i] == preferred) box->setDefaultButton(b);
        if (offered[i] == escape) box->setEscapeButton(b);
    }
    return box;
}

TAnswer AnswerOf(const QMessageBox& box) {
    const QAbstractButton* clicked = box.clickedButton();
    if (clicked) {
        QVariant v = clicked->property(kAnswerProperty);
        // A clicked button without the property, such as one Qt added itself, falls through to the
        // escape answer.
        if (v.isValid()) return static_cast<TAnswer>(v.toInt());
    }
    const QAbstractButton* escape = box.escapeButton();
    // With no usable clicked button, the escape button's answer is taken, and Cancel only when
    // there is no escape button at all.
    if (escape) return static_cast<TAnswer>(escape->property(kAnswerProperty).toInt());
    return TAnswer::Cancel;
}

QStringList QtFilters(const std::string& windowsFilter) {
    const QStringList parts = FromUtf8(windowsFilter).split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs of description and patterns. A lone trailing part without patterns
    // is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        filters << Description(parts[i]) + QStringLiteral(" (") + SplitExtensions(parts[i + 1]) + QLatin1Char(')');
    }
    // A filter given as patterns only.
    if (filters.isEmpty() && !windowsFilter.empty()) filters << SplitExtensions(FromUtf8(windowsFilter));
    return filters;
}

TAnswer TQtQuestions::Ask(const std::string& text, const std::string& caption, TButtons buttons, TIcon icon,
                          TAnswer, std::optional<TAnswer> defaultButton) {
    auto box = MakeMessageBox(parent_, text, caption, buttons, icon, defaultButton);
    // exec blocks until the box closes. The box is destroyed when `box` goes out of scope, after
    // AnswerOf has read it.
    box->exec();
    return AnswerOf(*box);
}

void TQtQuestions::Show(const std::string& text, const std::string& caption, TIcon icon) {
    auto box = MakeMessageBox(parent_, text, caption, TButtons::Ok, icon);
    box->exec();
}

std::optional<std::string> TQtQuestions::InputBox(const std::string& caption, const std::string& prompt,
                                                  const std::string& initial) {
    bool ok = false;
    QString value =
        QInputDialog::getText(parent_, Caption(caption), MessageText(prompt), QLineEdit::Normal, FromUtf8(initial), &ok);
    // A cancelled input box gives no value, which differs from an empty string that was accepted.
    if (!ok) return std::nullopt;
    return ToUtf8(value);
}

std::optional<std::string> TQtQuestions::PickOpenFile(const std::string& caption, const std::string& filter,
                                                      const std::string& folder) {
    return Chosen(QFileDialog::getOpenFileName(parent_, Caption(caption), FromUtf8(folder),
                                               QtFilters(filter).join(QStringLiteral(";;"))));
}

std::vector<std::string> TQtQuestions::PickOpenFiles(const std::string& caption, const std::string& filter,
                                                     const std::string& folder) {
    std::vector<std::string> files;
    // The result is empty when the dialog is cancelled.
    for (const QString& path : QFileDialog::getOpenFileNames(parent_, Caption(caption), FromUtf8(folder),
                                                            QtFilters(filter).join(QStringLiteral(";;")))) {
        files.push_back(ToUtf8(path));
    }
    return files;
}

std::optional<std::string> TQtQuestions::PickSaveFile(const std::string& caption, const std::string& filter,
                                                      const std::string& folder, const std::string& name) {
    QString start = FromUtf8(folder);
    // The suggested name is joined to the folder with "/". With no folder, the name alone starts
    // the dialog.
    if (!name.empty()) start = start.isEmpty() ? FromUtf8(name) : start + QLatin1Char('/') + FromUtf8(name);
    return Chosen(QFileDialog::getSaveFileName(parent_, Caption(caption), start,
                                               QtFilters(filter).join(QStringLiteral(";;"))));
}

std::optional<std::string> TQtQuestions::PickFolder(const std::string& caption, const std::string& folder) {
    return Chosen(QFileDialog::getExistingDirectory(parent_, Caption(caption), FromUtf8(folder)));
}

}  // namespace platform::qt
