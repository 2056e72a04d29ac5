// Help books: what a page says about itself, the contents order, the topic
// look-up and the keyword search.
#include <gtest/gtest.h>

#include "common/help_book.h"
#include "support/temp_dir.h"

using common::THelpBook;
using common::THelpPage;
using testing_support::TempDir;

namespace {

// Turns a list of page pointers into their file names, so search results can be compared with
// plain string vectors.
std::vector<std::string> Files(const std::vector<const THelpPage*>& pages) {
    std::vector<std::string> files;
    for (const THelpPage* page : pages) files.push_back(page->file);
    return files;
}

// ParsePage reads the title and the topics, keywords and order meta tags, whatever the case of the
// tags. The topic tokens x and -1 are dropped. Keywords are trimmed and empty ones skipped. The
// text keeps only the body text, with entities decoded and the line break turned into a space.
TEST(HelpBook, APageNamesItsTitleTopicsKeywordsAndOrder) {
    const THelpPage page = THelpBook::ParsePage("rule.html", R"(<!DOCTYPE html>
<HTML><Head><META charset="UTF-8"><TITLE> 水平線 </TITLE>
<meta name="topics" content="6  60 x -1">
<META NAME="keywords" CONTENT="水平線, HR ,,罫線">
<meta name="order" content="40">
</head><body><h1>水平線</h1><p>太さ&amp;幅を
設定します &lt;HR&gt;</p></body></html>)");
    EXPECT_EQ(page.title, "水平線");
    EXPECT_EQ(page.topics, (std::vector<int>{6, 60}));
    EXPECT_EQ(page.keywords, (std::vector<std::string>{"水平線", "HR", "罫線"}));
    EXPECT_EQ(page.order, 40);
    EXPECT_EQ(page.text, "水平線太さ&幅を 設定します <HR>");

    // Nothing stated: no topics, no keywords, placed after the others.
    const THelpPage bare = THelpBook::ParsePage("bare.html", "<p>text</p>");
    EXPECT_EQ(bare.title, "");
    EXPECT_TRUE(bare.topics.empty());
    EXPECT_TRUE(bare.keywords.empty());
    EXPECT_EQ(bare.order, 1000);
}

TEST(HelpBook, BookIsInContentsOrderAndAnswersTopicsAndSearches) {
    TempDir dir;
    dir.write("b.html", R"(<title>Beta</title><meta name="topics" content="7 8">
<meta name="keywords" content="image,picture"><meta name="order" content="20"><body>an IMG tag</body>)");
    dir.write("a.html", R"(<title>Alpha</title><meta name="keywords" content="Images"><meta name="order" content="30">
<body>nothing here</body>)");
    dir.write("index.html", R"(<title>Contents</title><meta name="order" content="0"><body>see picture pages</body>)");
    dir.write("notes.txt", "<title>not a page</title>");
    // Load reads only the .html files in the folder; notes.txt is ignored even though it has a
    // title.
    const THelpBook book = THelpBook::Load(dir.path());

    std::vector<std::string> order;
    for (const THelpPage& page : book.Pages()) order.push_back(page.file);
    // Pages come back sorted by their order values: 0, 20, 30.
    EXPECT_EQ(order, (std::vector<std::string>{"index.html", "b.html", "a.html"}));
    ASSERT_NE(book.ForTopic(8), nullptr);
    EXPECT_EQ(book.ForTopic(8)->file, "b.html");
    EXPECT_EQ(book.ForTopic(9), nullptr);
    // Keywords lists each keyword once in byte order, so the capitalised Images comes before
    // image.
    EXPECT_EQ(book.Keywords(), (std::vector<std::string>{"Images", "image", "picture"}));

    struct Case {
        const char* word;
        std::vector<std::string> files;
    } cases[] = {
        // Keywords that start with the word first, then titles and text.
        {"ima", {"b.html", "a.html"}},
        {"IMG", {"b.html"}},
        {"picture", {"b.html", "index.html"}},
        {" alpha ", {"a.html"}},
        {"", {}},
        {"zzz", {}},
    };
    // Search trims the word and matches regardless of case. Pages whose keywords start with the
    // word come first, then title and text matches. An empty word finds nothing.
    for (const Case& c : cases) EXPECT_EQ(Files(book.Search(c.word)), c.files) << c.word;

    // Loading a missing folder gives an empty book, not an error.
    EXPECT_TRUE(THelpBook::Load(dir.file("missing")).Pages().empty());
}

}  // namespace
