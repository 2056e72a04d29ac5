#pragma once
// The line and token passes of the tag reader, in the order it runs them:
// wrapping a text file, isolating BODY and PRE tags and tidying body lines,
// cutting the joined text into raw tokens, and moving table sections into
// head, body, foot order.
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

// Joins the lines with CR and cuts tokens: tags, text runs, and comments,
// scripts and styles as one raw token each.
std::vector<std::string> Tokenize(const std::vector<std::string>& lines);

// Within every TABLE, THEAD tokens first, then TBODY, then TFOOT, so that a
// TFOOT written before the TBODY ends up after it.
void RegroupTableSections(std::vector<std::string>& tokens);

// ASCII-case-insensitive prefix test.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

}  // namespace html
