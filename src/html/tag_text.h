#pragma once
// The line and token passes of the tag reader, in the order it runs them:
// wrapping a text file, isolating BODY and PRE tags and tidying body lines,
// cutting the joined text into raw tokens, and moving table sections into
// head, body, foot order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace html {

// A text file as a page: "<HTML><BODY>" first, "<BR>" after every line but
// the last, "</BODY></HTML>" at the end. Nothing is escaped.
void WrapTextLines(std::vector<std::string>& lines);

// Puts "<BODY", "</BODY", "<PRE", "</PRE" tags on lines of their own and
// tidies the body lines outside PRE (blank lines go, runs of spaces become
// one, lines continuing a tag keep a separating space).
void SplitMarkedLines(std::vector<std::string>& lines, int codePage);

// Raw tokens back to back in one buffer, each a place in it: a page of a
// million tokens costs two allocations rather than a million.
struct TTokenSpan {
    uint32_t at = 0;
    uint32_t size = 0;
};
struct TTokens {
    std::string bytes;
    std::vector<TTokenSpan> spans;

    size_t Count() const { return spans.size(); }
    std::string_view operator[](size_t index) const { return View(spans[index]); }
    std::string_view View(TTokenSpan span) const { return std::string_view(bytes).substr(span.at, span.size); }
};

// Joins the lines with CR and cuts tokens: tags, text runs, and comments,
// scripts and styles as one raw token each.
TTokens Tokenize(const std::vector<std::string>& lines);

// Within every TABLE, THEAD tokens first, then TBODY, then TFOOT, so that a
// TFOOT written before the TBODY ends up after it.
void RegroupTableSections(TTokens& tokens);

// ASCII-case-insensitive prefix test.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

}  // namespace html
