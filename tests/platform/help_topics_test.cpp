// The help books the programs ship: every topic number a window of the
// editor opens has its page, and every link between pages leads to a page.
#include <gtest/gtest.h>

#include <regex>

#include "common/fileutil.h"
#include "common/help_book.h"
#include "platform/help_topics.h"

namespace {

// The books are read from data/help in the source tree named by the macro, so the tests check the
// files that ship.
std::string BookFolder(const std::string& book) { return std::string(PAGOREEN_SOURCE_DIR) + "/data/help/" + book; }

TEST(HelpTopics, EveryTopicAWindowOpensHasAPage) {
    const common::THelpBook book = common::THelpBook::Load(BookFolder("pagoreen"));
    ASSERT_FALSE(book.Pages().empty());
    // kEditorHelpTopics lists the topic numbers the editor's windows can ask for, and each needs a
    // page in the book.
    for (int topic : platform::help::kEditorHelpTopics) {
        EXPECT_NE(book.ForTopic(topic), nullptr) << "no help page for topic " << topic;
    }
}

TEST(HelpTopics, BothBooksHaveContentsAndNoBrokenLinks) {
    // The capture stops before any '#' anchor, and a ':' excludes links with a scheme. So
    // "a.html#x" checks a.html, and external addresses are skipped.
    const std::regex href(R"re(href="([^"#:]+\.html))re");
    for (const char* name : {"pagoreen", "skyferry"}) {
        SCOPED_TRACE(name);
        const common::THelpBook book = common::THelpBook::Load(BookFolder(name));
        ASSERT_GT(book.Pages().size(), 1u);
        // The first page must be the contents page.
        EXPECT_EQ(book.Pages().front().file, "index.html");
        for (const common::THelpPage& page : book.Pages()) {
            EXPECT_FALSE(page.title.empty()) << page.file;
            EXPECT_FALSE(page.keywords.empty()) << page.file;
            // A page file that cannot be read counts as empty and adds no links to check.
            const std::string html = common::ReadFileBytes(BookFolder(name) + "/" + page.file).value_or("");
            for (std::sregex_iterator it(html.begin(), html.end(), href), end; it != end; ++it) {
                EXPECT_NE(book.ForFile((*it)[1].str()), nullptr) << page.file << " links to " << (*it)[1];
            }
        }
    }
}

}  // namespace
