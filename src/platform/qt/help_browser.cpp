/*
 * Turns the help page's path into a local file address, adding an anchor for the keyword search or
 * a numbered topic and none for the contents, and hands each address to the opener chosen at
 * construction.
 */
#include "platform/qt/help_browser.h"

#include <QDesktopServices>

#include "platform/qt/qt_text.h"

namespace platform::qt {

// An empty opener falls back to QDesktopServices::openUrl, so open_ always holds a callable.
THelpBrowser::THelpBrowser(std::string page, Opener open)
    : page_(std::move(page)), open_(open ? std::move(open) : Opener(&QDesktopServices::openUrl)) {}

QUrl THelpBrowser::PageUrl(const QString& anchor) const {
    QUrl url = QUrl::fromLocalFile(FromUtf8(page_));
    if (!anchor.isEmpty()) url.setFragment(anchor);
    return url;
}

QUrl THelpBrowser::ContentsUrl() const { return PageUrl({}); }
QUrl THelpBrowser::KeywordSearchUrl() const { return PageUrl(QStringLiteral("keywords")); }
QUrl THelpBrowser::TopicUrl(int topic) const { return PageUrl(QStringLiteral("topic%1").arg(topic)); }

void THelpBrowser::ShowContents() { open_(ContentsUrl()); }
void THelpBrowser::ShowKeywordSearch() { open_(KeywordSearchUrl()); }
void THelpBrowser::ShowTopic(int topic) { open_(TopicUrl(topic)); }

}  // namespace platform::qt
