#pragma once
// A help book: a folder of UTF-8 HTML pages, each naming in its head what
// it is about. Both programs read their book with this and show it in their
// help window.
//
//   <title>水平線</title>
//   <meta name="topics" content="6">            numbers windows open
//   <meta name="keywords" content="水平線,HR">  entries of the keyword list
//   <meta name="order" content="40">            place in the contents
#include <string>
#include <string_view>
#include <vector>

namespace common {

struct THelpPage {
    std::string file;  // name in the book's folder
    std::string title;
    std::vector<int> topics;
    std::vector<std::string> keywords;
    int order = 1000;
    std::string text;  // the body without tags, for the search
};

class THelpBook {
public:
    // Reads every ".html" page of the folder; a missing folder is an empty
    // book. Pages are in contents order (then by file name).
    static THelpBook Load(const std::string& folder);
    // One page from its HTML (for tests and for Load).
    static THelpPage ParsePage(std::string file, std::string_view html);

    const std::string& Folder() const { return folder_; }
    const std::vector<THelpPage>& Pages() const { return pages_; }
    const THelpPage* ForTopic(int topic) const;
    const THelpPage* ForFile(std::string_view file) const;
    // Every keyword of every page, sorted, once each.
    std::vector<std::string> Keywords() const;
    // Pages for a typed word: those with a keyword that starts with it, then
    // those whose title or text holds it (ASCII letters in either case).
    std::vector<const THelpPage*> Search(std::string_view word) const;

private:
    std::string folder_;
    std::vector<THelpPage> pages_;
};

}  // namespace common
