/*
 * Builds an in-memory help book from a folder of HTML pages. For each page it takes the title, the
 * meta topics, keywords and order, and the body with its tags removed. Parsing searches a
 * lower-cased copy of the page and cuts the text out of the original, so tag names match in any
 * case while the content keeps its case. Load parses every page and sorts them. The lookups
 * (ForTopic, ForFile, Keywords, Search) only read that list and hand out pointers into it, so they
 * stay valid while the book is unchanged.
 */
#include "common/help_book.h"

#include <algorithm>
#include <dirent.h>
#include <set>

#include "common/fileutil.h"

namespace common {

namespace {

// Only ASCII bytes change and the length stays the same, so an offset found in the lowered copy is
// valid in the original UTF-8 text.
std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
    return out;
}

std::string Trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(a, b - a + 1));
}

std::vector<std::string> SplitList(std::string_view s, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find(separator, start);
        if (end == std::string_view::npos) end = s.size();
        // Parts are trimmed and empty ones dropped: "6  12" split on ' ' gives "6" and "12".
        std::string part = Trim(s.substr(start, end - start));
        if (!part.empty()) parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

// The text between <tag ...> and </tag> (tag names in lower case).
std::string_view Element(std::string_view html, std::string_view lowerHtml, std::string_view tag) {
    // Only the first "<tag" counts; without a closing tag the result is empty.
    size_t open = lowerHtml.find("<" + std::string(tag));
    if (open == std::string_view::npos) return {};
    size_t start = lowerHtml.find('>', open);
    size_t close = lowerHtml.find("</" + std::string(tag), start);
    if (start == std::string_view::npos || close == std::string_view::npos) return {};
    return html.substr(start + 1, close - start - 1);
}

// The content of <meta name="NAME" content="...">.
std::string Meta(std::string_view html, std::string_view lowerHtml, std::string_view name) {
    const std::string key = "name=\"" + std::string(name) + "\"";
    // The key is matched against lowered text, so callers pass the name in lower case; the first
    // meta tag holding it wins.
    for (size_t at = lowerHtml.find("<meta"); at != std::string_view::npos; at = lowerHtml.find("<meta", at + 1)) {
        size_t end = lowerHtml.find('>', at);
        if (end == std::string_view::npos) break;
        std::string_view tag = lowerHtml.substr(at, end - at);
        if (tag.find(key) == std::string_view::npos) continue;
        size_t content = tag.find("content=\"");
        if (content == std::string_view::npos) continue;
        content += 9;
        size_t close = tag.find('"', content);
        if (close == std::string_view::npos) continue;
        // The tag starts at offset at in both strings, so at + content is the value's first byte
        // in the original html.
        return std::string(html.substr(at + content, close - content));
    }
    return {};
}

// The body's characters without tags; entities of the pages are few.
std::string PlainText(std::string_view body) {
    std::string out;
    bool inTag = false;
    for (char c : body) {
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (!inTag) out += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
    }
    static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto& [entity, text] : kEntities) {
        // "&amp;" comes last, so "&amp;lt;" ends as "&lt;"; the search resumes after the inserted
        // text, so that text is never replaced again.
        for (size_t at = out.find(entity); at != std::string::npos; at = out.find(entity, at + text.size())) {
            out.replace(at, entity.size(), text);
        }
    }
    return out;
}

int ToInt(const std::string& s, int fallback) {
    // Nine digits at most means stoi cannot overflow; a sign is rejected, so "-1" gives the
    // fallback.
    if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return fallback;
    }
    return std::stoi(s);
}

}  // namespace

THelpPage THelpBook::ParsePage(std::string file, std::string_view html) {
    const std::string lower = LowerAscii(html);
    THelpPage page;
    page.file = std::move(file);
    page.title = Trim(Element(html, lower, "title"));
    for (const std::string& n : SplitList(Meta(html, lower, "topics"), ' ')) {
        int topic = ToInt(n, -1);
        if (topic >= 0) page.topics.push_back(topic);
    }
    page.keywords = SplitList(Meta(html, lower, "keywords"), ',');
    // A missing or invalid order keeps the default of 1000.
    page.order = ToInt(Meta(html, lower, "order"), page.order);
    page.text = PlainText(Element(html, lower, "body"));
    return page;
}

THelpBook THelpBook::Load(const std::string& folder) {
    THelpBook book;
    book.folder_ = IncludeTrailingSlash(folder);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return book;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        // The suffix test is case-sensitive, and a name that is only ".html" is skipped; pages
        // that cannot be read are left out.
        if (name.size() <= 5 || name.substr(name.size() - 5) != ".html") continue;
        if (auto html = ReadFileBytes(book.folder_ + name)) book.pages_.push_back(ParsePage(name, *html));
    }
    closedir(dir);
    // readdir order is not defined, so order and then file name decide the contents order.
    std::sort(book.pages_.begin(), book.pages_.end(), [](const THelpPage& a, const THelpPage& b) {
        return a.order != b.order ? a.order < b.order : a.file < b.file;
    });
    return book;
}

const THelpPage* THelpBook::ForTopic(int topic) const {
    for (const THelpPage& page : pages_) {
        // When several pages name a topic, the first in contents order wins.
        if (std::find(page.topics.begin(), page.topics.end(), topic) != page.topics.end()) return &page;
    }
    return nullptr;
}

const THelpPage* THelpBook::ForFile(std::string_view file) const {
    for (const THelpPage& page : pages_) {
        if (page.file == file) return &page;
    }
    return nullptr;
}

std::vector<std::string> THelpBook::Keywords() const {
    std::set<std::string> all;
    // The set removes exact duplicates only; "HR" and "hr" stay two entries.
    for (const THelpPage& page : pages_) all.insert(page.keywords.begin(), page.keywords.end());
    return {all.begin(), all.end()};
}

std::vector<const THelpPage*> THelpBook::Search(std::string_view word) const {
    const std::string key = LowerAscii(Trim(word));
    std::vector<const THelpPage*> found;
    if (key.empty()) return found;
    auto add = [&](const THelpPage& page) {
        // Each page is listed once, where it first matched, so keyword matches stay ahead of title
        // and text matches.
        if (std::find(found.begin(), found.end(), &page) == found.end()) found.push_back(&page);
    };
    for (const THelpPage& page : pages_) {
        for (const std::string& keyword : page.keywords) {
            if (LowerAscii(keyword).starts_with(key)) add(page);
        }
    }
    for (const THelpPage& page : pages_) {
        if (LowerAscii(page.title).find(key) != std::string::npos || LowerAscii(page.text).find(key) != std::string::npos) {
            add(page);
        }
    }
    return found;
}

}  // namespace common
