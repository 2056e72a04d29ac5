#pragma once
// The help file as a local HTML page shown in the desktop's browser. Topics
// are anchors of the page: topic 1200 is "#topic1200", the keyword search
// "#keywords".
#include <QUrl>
#include <functional>
#include <string>

#include "platform/help.h"

namespace platform::qt {

class THelpBrowser : public IHelp {
public:
    using Opener = std::function<bool(const QUrl&)>;
    // `page` is the help page's path; `open` shows an address (the desktop's
    // browser by default).
    explicit THelpBrowser(std::string page, Opener open = {});

    void ShowContents() override;
    void ShowKeywordSearch() override;
    void ShowTopic(int topic) override;

    QUrl ContentsUrl() const;
    QUrl KeywordSearchUrl() const;
    QUrl TopicUrl(int topic) const;

private:
    QUrl PageUrl(const QString& anchor) const;
    std::string page_;
    Opener open_;
};

}  // namespace platform::qt
