// The help window on the editor's real book: topics, contents and the
// keyword search each show the page they should.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>

#include "platform/help_topics.h"
#include "platform/qt/help_window.h"

namespace {

using platform::qt::THelpWindow;

TEST(HelpWindow, TopicsContentsAndKeywordsShowTheirPages) {
    THelpWindow window(std::string(PAGOREEN_SOURCE_DIR) + "/data/help/pagoreen", "help");
    struct Case {
        int topic;
        const char* file;
    } cases[] = {
        {platform::help::kRule, "rule.html"},
        {platform::help::kFtpImage, "publish.html"},
        {platform::help::kOptionsFirstTab + 3, "options.html"},
        {platform::help::kInputFile, "forms.html"},
        {9999, "index.html"},  // a topic without a page shows the contents
    };
    for (const Case& c : cases) {
        window.ShowTopic(c.topic);
        EXPECT_EQ(window.CurrentFile(), c.file) << c.topic;
        EXPECT_TRUE(window.isVisible());
    }

    window.ShowContents();
    EXPECT_EQ(window.CurrentFile(), "index.html");

    window.ShowKeywordSearch();
    auto* keyword = window.findChild<QLineEdit*>("editKeyword");
    ASSERT_NE(keyword, nullptr);
    keyword->setText(QString::fromUtf8("イメージマップ"));
    ASSERT_GE(window.Results()->count(), 1);
    window.Results()->setCurrentRow(0);
    EXPECT_EQ(window.CurrentFile(), "imagemap.html");
    keyword->setText("zzzz-nothing");
    EXPECT_EQ(window.Results()->count(), 0);
}

}  // namespace
