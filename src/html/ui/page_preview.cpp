/*
 * Hosts a preview widget that shows a page in an embedded web view or, when no browser is built
 * in, allowed or able to start, as read-only plain text. Process-wide state in the anonymous
 * namespace (whether browsers are allowed, the installed check, and the check's cached answer and
 * reason) is set through the static setters and read by each new TPagePreview in its constructor.
 * ShowFile and ShowUrl record the target, so BrowserFailed can swap the web view for a text view
 * and show the same target again. RunBrowserCheck is the body of a separate check run, and
 * CheckInChildProcess builds a check that starts such a run and reads its exit code and standard
 * error.
 */
#include "html/ui/page_preview.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "common/fileutil.h"
#include "common/format.h"
#include "platform/qt/qt_text.h"

#ifdef PAGOREEN_WEBENGINE
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#endif

namespace html::ui {

namespace {

#ifdef PAGOREEN_WEBENGINE
// True by default only when the web engine is built in; SetBrowserAllowed changes it for previews
// constructed afterwards, not for existing ones.
bool browserAllowed = true;
#else
bool browserAllowed = false;
#endif

// kBrowserFailed is filled with the check's reason and kBrowserEnded with an exit code, both
// through common::Format.
constexpr const char* kBrowserFailed = "ﾌﾟﾚﾋﾞｭｰ用のﾌﾞﾗｳｻﾞを起動できませんでした\n%s";
constexpr const char* kBrowserEnded = "ﾌﾟﾚﾋﾞｭｰ用のﾌﾞﾗｳｻﾞが終了しました (終了ｺｰﾄﾞ %d)";
constexpr const char* kNoAnswer = "ﾌﾞﾗｳｻﾞが応答しません";
// The child's own time limit; the parent waits 5 seconds longer (35 s), so a child whose page
// never loads normally quits itself with code 2 before the parent has to kill it.
constexpr int kCheckSeconds = 30;

// Empty until SetBrowserCheck; while it is empty, BrowserStarts answers true without asking
// anything.
TPagePreview::TBrowserCheck browserCheck;
// The check's answer, kept for the rest of the run: a browser that could
// not start once will not start on the next tab either.
std::optional<bool> browserStarts;
// The reason written by the single run of the check, handed to every later caller together with
// the cached answer.
std::string browserWhy;

// Runs the check at most once per installed check; the wait cursor covers the blocking child run,
// which can last up to 35 seconds.
bool BrowserStarts(std::string& why) {
    if (!browserCheck) return true;
    if (!browserStarts) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        browserStarts = browserCheck(browserWhy);
        QGuiApplication::restoreOverrideCursor();
    }
    // Copied even when the answer is true, in which case it is whatever the check left in it.
    why = browserWhy;
    return *browserStarts;
}

// The last lines the check wrote, as the reason shown: the engine says
// there why it gave up.
std::string LastLines(const QByteArray& output) {
    // Keeps only the non-blank lines, trimmed, and joins the last three with "\n". For "a\n\n
    // b\nc\nd\n" the lines are a, b, c, d; the loop starts at index max(0, 4 - 3) = 1, giving
    // "b\nc\nd".
    QList<QByteArray> lines;
    for (const QByteArray& line : output.split('\n'))
        if (!line.trimmed().isEmpty()) lines.append(line.trimmed());
    std::string text;
    for (qsizetype i = std::max<qsizetype>(0, lines.size() - 3); i < lines.size(); ++i)
        text += (text.empty() ? "" : "\n") + lines[i].toStdString();
    return text;
}

}  // namespace

void TPagePreview::SetBrowserAllowed(bool allowed) { browserAllowed = allowed; }

bool TPagePreview::BrowserAllowed() { return browserAllowed; }

// Clearing the cached answer makes the next preview run the new check rather than reuse the old
// result.
void TPagePreview::SetBrowserCheck(TBrowserCheck check) {
    browserCheck = std::move(check);
    browserStarts.reset();
}

TPagePreview::TPagePreview(QWidget* parent) : QWidget(parent) {
    setObjectName("Browser");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    std::string why;
    // The check is consulted only when browsers are allowed; a failure fills failure_, which both
    // stops the web view from being made and puts the message above the text.
    if (browserAllowed && !BrowserStarts(why)) failure_ = common::Format(kBrowserFailed, {why});
#ifdef PAGOREEN_WEBENGINE
    if (browserAllowed && failure_.empty()) {
        auto* web = new QWebEngineView(this);
        connect(web->page(), &QWebEnginePage::renderProcessTerminated, this,
                [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                    // A normal end of the page process is not a failure and leaves the view as it
                    // is.
                    if (status == QWebEnginePage::NormalTerminationStatus) return;
                    // Not from inside the view's own signal: the view goes later.
                    QTimer::singleShot(0, this, [this, code] {
                        BrowserFailed(common::Format(kBrowserEnded, {code}));
                    });
                });
        view_ = web;
        // browser_ marks view_ as a QWebEngineView; every static_cast of view_ elsewhere depends
        // on this flag matching the widget.
        browser_ = true;
    }
#endif
    // Reached when the web engine is not built in, browsers are not allowed, or the check failed.
    if (!view_) {
        auto* text = new QPlainTextEdit(this);
        text->setReadOnly(true);
        view_ = text;
    }
    layout->addWidget(view_);
}

void TPagePreview::ShowFile(const std::string& path) {
    target_ = path;
    isUrl_ = false;
#ifdef PAGOREEN_WEBENGINE
    if (browser_) {
        // The history is cleared after loading, so the view cannot go back to earlier files.
        auto* web = static_cast<QWebEngineView*>(view_);
        web->setUrl(QUrl::fromLocalFile(platform::qt::FromUtf8(path)));
        web->history()->clear();
        return;
    }
#endif
    // The file holds the page's charset; the text view shows CP932 pages
    // as they are written and anything else byte for byte.
    const std::string bytes = common::ReadFileBytes(path).value_or("");
    // The bytes are decoded as Shift-JIS into the text view; a file that cannot be read shows as
    // empty text, still headed by any failure message.
    ShowText(platform::qt::ToUtf8(platform::qt::FromSjis(bytes)));
}

void TPagePreview::ShowUrl(const std::string& url) {
    target_ = url;
    isUrl_ = true;
#ifdef PAGOREEN_WEBENGINE
    if (browser_) {
        static_cast<QWebEngineView*>(view_)->setUrl(QUrl(platform::qt::FromUtf8(url)));
        return;
    }
#endif
    // Without a browser only the address itself is shown as text.
    ShowText(url);
}

void TPagePreview::ShowText(const std::string& text) {
    // The failure message heads the text, separated by a blank line: failure "X" and text "abc"
    // give "X\n\nabc".
    const std::string shown = failure_.empty() ? text : failure_ + "\n\n" + text;
    // view_ is a QPlainTextEdit here only because ShowFile and ShowUrl reach this line only when
    // browser_ is false.
    static_cast<QPlainTextEdit*>(view_)->setPlainText(platform::qt::FromUtf8(shown));
}

// The browser is gone: the tab keeps the message and what it showed, as text.
void TPagePreview::BrowserFailed(const std::string& why) {
    // Runs once per preview: after the swap browser_ is false, so later calls do nothing.
    if (!browser_) return;
    failure_ = why;
    browser_ = false;
    QWidget* old = view_;
    auto* text = new QPlainTextEdit(this);
    text->setReadOnly(true);
    // replaceWidget keeps the new text view at the old view's place in the layout; the old view is
    // hidden at once and destroyed later by the event loop.
    layout()->replaceWidget(old, text);
    old->hide();
    old->deleteLater();
    // view_ and browser_ are made consistent before re-showing, so ShowUrl and ShowFile below take
    // their text paths.
    view_ = text;
    // The same target is shown again as text: an address by name, a file by re-reading it, or
    // nothing but the message when no target was ever shown.
    if (isUrl_) ShowUrl(target_);
    else if (!target_.empty()) ShowFile(target_);
    else ShowText("");
}

// Empty while the web view is shown, since only the text view holds readable text.
std::string TPagePreview::Text() const {
    if (browser_) return {};
    return platform::qt::ToUtf8(static_cast<QPlainTextEdit*>(view_)->toPlainText());
}

// ---------------------------------------------------------------- the check

int TPagePreview::RunBrowserCheck(int& argc, char** argv) {
#ifdef PAGOREEN_WEBENGINE
    // The check run's own application: 0 means the page loaded, 1 that the load failed or the page
    // process ended, 2 that nothing answered within kCheckSeconds.
    QApplication app(argc, argv);
    QWebEnginePage page;
    int result = 2;  // no answer in time
    // Whichever outcome fires first sets the result and stops the event loop.
    QObject::connect(&page, &QWebEnginePage::loadFinished, &app, [&](bool ok) {
        result = ok ? 0 : 1;
        app.quit();
    });
    QObject::connect(&page, &QWebEnginePage::renderProcessTerminated, &app, [&] {
        result = 1;
        app.quit();
    });
    // The timer quits without touching result, leaving its value of 2.
    QTimer::singleShot(kCheckSeconds * 1000, &app, [&] { app.quit(); });
    // A minimal page held in memory, so the check needs no file or network.
    page.setHtml(QStringLiteral("<html><body>ok</body></html>"));
    app.exec();
    return result;
#else
    (void)argc;
    (void)argv;
    // Without the web engine the check always reports failure.
    return 1;
#endif
}

// The program path is captured by value, and each call of the returned check starts a fresh child
// process.
TPagePreview::TBrowserCheck TPagePreview::CheckInChildProcess(const std::string& program) {
    return [program](std::string& why) {
        QProcess check;
        check.setProgram(platform::qt::FromUtf8(program));
        check.setArguments({QString::fromLatin1(kCheckArgument)});
        // Standard output is discarded; standard error is kept, since LastLines builds the reason
        // from it.
        check.setStandardOutputFile(QProcess::nullDevice());
        check.start();
        if (!check.waitForStarted()) {
            why = platform::qt::ToUtf8(check.errorString());
            return false;
        }
        // On timeout the child is killed and waited for before the check answers.
        if (!check.waitForFinished((kCheckSeconds + 5) * 1000)) {
            check.kill();
            check.waitForFinished();
            why = kNoAnswer;
            return false;
        }
        // Only a normal exit with code 0 counts; a crash or any other code is a failure.
        if (check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0) return true;
        why = LastLines(check.readAllStandardError());
        // Used when the child wrote nothing to standard error: exit code 2 with no output gives
        // kBrowserEnded filled with 2.
        if (why.empty()) why = common::Format(kBrowserEnded, {check.exitCode()});
        return false;
    };
}

}  // namespace html::ui
