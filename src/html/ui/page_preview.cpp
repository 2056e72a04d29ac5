#include "html/ui/page_preview.h"

#include <QPlainTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "common/fileutil.h"
#include "platform/qt/qt_text.h"

#ifdef PAGOREEN_WEBENGINE
#include <QWebEngineHistory>
#include <QWebEngineView>
#endif

namespace html::ui {

namespace {

#ifdef PAGOREEN_WEBENGINE
bool browserAllowed = true;
#else
bool browserAllowed = false;
#endif

}  // namespace

void TPagePreview::SetBrowserAllowed(bool allowed) { browserAllowed = allowed; }

bool TPagePreview::BrowserAllowed() { return browserAllowed; }

TPagePreview::TPagePreview(QWidget* parent) : QWidget(parent) {
    setObjectName("Browser");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
#ifdef PAGOREEN_WEBENGINE
    if (browserAllowed) {
        view_ = new QWebEngineView(this);
        browser_ = true;
    }
#endif
    if (!view_) {
        auto* text = new QPlainTextEdit(this);
        text->setReadOnly(true);
        view_ = text;
    }
    layout->addWidget(view_);
}

void TPagePreview::ShowFile(const std::string& path) {
    target_ = path;
#ifdef PAGOREEN_WEBENGINE
    if (browser_) {
        auto* web = static_cast<QWebEngineView*>(view_);
        web->setUrl(QUrl::fromLocalFile(platform::qt::FromUtf8(path)));
        web->history()->clear();
        return;
    }
#endif
    // The file holds the page's charset; the text view shows CP932 pages
    // as they are written and anything else byte for byte.
    const std::string bytes = common::ReadFileBytes(path).value_or("");
    static_cast<QPlainTextEdit*>(view_)->setPlainText(platform::qt::FromSjis(bytes));
}

void TPagePreview::ShowUrl(const std::string& url) {
    target_ = url;
#ifdef PAGOREEN_WEBENGINE
    if (browser_) {
        static_cast<QWebEngineView*>(view_)->setUrl(QUrl(platform::qt::FromUtf8(url)));
        return;
    }
#endif
    static_cast<QPlainTextEdit*>(view_)->setPlainText(platform::qt::FromUtf8(url));
}

std::string TPagePreview::Text() const {
    if (browser_) return {};
    return platform::qt::ToUtf8(static_cast<QPlainTextEdit*>(view_)->toPlainText());
}

}  // namespace html::ui
