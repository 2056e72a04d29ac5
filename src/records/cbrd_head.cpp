// The charset of old head records, kept in a META of the head extras.
#include <string_view>
#include <vector>

#include "common/codepage.h"
#include "records/cbrd_fields.h"

namespace commands {

namespace {

struct TMetaAttr {
    std::string name;
    std::string value;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads the attributes of a tag from `pos` (just after its name) up to its
// closing ">"; answers the position after the ">" or npos when the tag does
// not end. Steps by whole characters so a trail byte never ends a value.
size_t ReadTagAttrs(std::string_view s, size_t pos, std::vector<TMetaAttr>& attrs) {
    while (pos < s.size()) {
        while (pos < s.size() && IsBlank(s[pos])) ++pos;
        if (pos >= s.size()) break;
        // A tag ends at the first '>' met between attributes; a '>' inside a quoted value does not
        // end it.
        if (s[pos] == '>') return pos + 1;
        TMetaAttr attr;
        // A name runs up to a blank, '=' or '>'; an attribute with no '=' keeps an empty value.
        while (pos < s.size() && !IsBlank(s[pos]) && s[pos] != '=' && s[pos] != '>') {
            size_t len = common::CharLength(s, pos);
            attr.name.append(s.substr(pos, len));
            pos += len;
        }
        while (pos < s.size() && IsBlank(s[pos])) ++pos;
        if (pos < s.size() && s[pos] == '=') {
            ++pos;
            while (pos < s.size() && IsBlank(s[pos])) ++pos;
            // An unquoted value stops at a blank or '>', so CONTENT=text/html;charset=x> yields
            // text/html;charset=x. A quoted value runs to the matching quote; an unclosed quote
            // reads to the end, and the tag then does not end.
            char quote = pos < s.size() && (s[pos] == '"' || s[pos] == '\'') ? s[pos] : 0;
            if (quote) ++pos;
            while (pos < s.size()) {
                if (quote ? s[pos] == quote : (IsBlank(s[pos]) || s[pos] == '>')) break;
                size_t len = common::CharLength(s, pos);
                attr.value.append(s.substr(pos, len));
                pos += len;
            }
            if (quote && pos < s.size()) ++pos;
        }
        if (attr.name.empty() && pos < s.size() && s[pos] != '>') ++pos;  // stray byte
        attrs.push_back(std::move(attr));
    }
    return std::string::npos;
}

// Searches a lowered copy and cuts the value from content, so the answer keeps its own case:
// "text/html; charset=Shift_JIS" gives Shift_JIS. Without '=' after the name, the answer is empty.
std::string CharsetParameter(std::string_view content) {
    std::string lower = common::LowerAscii(content);
    size_t at = lower.find("charset");
    if (at == std::string::npos) return std::string();
    size_t pos = at + 7;
    while (pos < content.size() && IsBlank(content[pos])) ++pos;
    if (pos >= content.size() || content[pos] != '=') return std::string();
    ++pos;
    while (pos < content.size() && IsBlank(content[pos])) ++pos;
    size_t end = pos;
    while (end < content.size() && content[end] != ';' && !IsBlank(content[end])) ++end;
    return std::string(content.substr(pos, end - pos));
}

}  // namespace

void CutCharsetMeta(std::string& extras, std::string& charset) {
    size_t pos = 0;
    while (pos < extras.size()) {
        // A comment is skipped whole, so a META inside it is never cut. An unclosed comment ends
        // the search with nothing changed.
        if (extras.compare(pos, 4, "<!--") == 0) {
            size_t close = extras.find("-->", pos + 4);
            if (close == std::string::npos) return;
            pos = close + 3;
            continue;
        }
        // The tag name is compared with case. An unterminated tag ends the search with extras and
        // charset unchanged.
        if (extras.compare(pos, 5, "<META") == 0) {
            std::vector<TMetaAttr> attrs;
            size_t end = ReadTagAttrs(extras, pos + 5, attrs);
            if (end == std::string::npos) return;
            const TMetaAttr* equiv = nullptr;
            const TMetaAttr* content = nullptr;
            for (const auto& a : attrs) {
                // Only the first HTTP-EQUIV and the first CONTENT attribute count.
                if (!equiv && common::SameText(a.name, "HTTP-EQUIV")) equiv = &a;
                if (!content && common::SameText(a.name, "CONTENT")) content = &a;
            }
            if (equiv && common::SameText(equiv->value, "Content-type")) {
                // charset is written only when such a META is found, and is set to empty when it
                // has no CONTENT; otherwise it keeps its old value.
                charset = content ? CharsetParameter(content->value) : std::string();
                size_t start = pos;
                // The CR LF after the tag is removed with it, or failing that the one before:
                // text, CR LF, tag leaves just the text.
                if (extras.compare(end, 2, "\r\n") == 0)
                    end += 2;
                else if (start >= 2 && extras.compare(start - 2, 2, "\r\n") == 0)
                    start -= 2;
                extras.erase(start, end - start);
                return;
            }
            // A META of another kind is stepped over whole, attributes included.
            pos = end;
            continue;
        }
        // Steps by whole characters, as ReadTagAttrs does, so the scan stays on character starts.
        pos += common::CharLength(extras, pos);
    }
}

}  // namespace commands
