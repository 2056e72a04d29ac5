#include "html/tag_text.h"

#include <array>
#include <cstring>
#include <list>
#include <optional>

#include "common/codepage.h"

namespace html {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Position of an upper-case marker in `line`, ASCII case folded; npos when
// absent. Markers begin with "<", which is never a trail byte.
size_t FindMarker(std::string_view line, std::string_view marker, size_t from = 0) {
    while (from < line.size()) {
        const void* hit = std::memchr(line.data() + from, '<', line.size() - from);
        if (!hit) return std::string_view::npos;
        size_t at = static_cast<size_t>(static_cast<const char*>(hit) - line.data());
        if (StartsWithNoCase(line.substr(at), marker)) return at;
        from = at + 1;
    }
    return std::string_view::npos;
}

bool Contains(std::string_view line, std::string_view marker) { return FindMarker(line, marker) != std::string_view::npos; }

constexpr std::string_view kMarkers[] = {"<BODY", "</BODY", "<PRE", "</PRE"};

// One marker of the first pass:
//   "text<BODY bgcolor=x>more"  ->  "text" | "<BODY bgcolor=x>" | "more"
// A tag spread over several lines is left spread; only the text after its
// ">" is split off.
class TMarkerSplit {
public:
    explicit TMarkerSplit(std::string_view marker) : marker_(marker) {}

    // Appends the pieces of one line to `out`; lines come in page order.
    void Split(std::string&& line, std::vector<std::string>& out) {
        if (!seekingClose_ && FindMarker(line, marker_) == std::string_view::npos) {
            out.push_back(std::move(line));
            return;
        }
        std::string_view rest = line;
        while (true) {
            if (seekingClose_) {
                size_t close = rest.find('>');
                if (close == std::string_view::npos) {
                    out.emplace_back(rest);
                    return;
                }
                seekingClose_ = false;
                if (close + 1 >= rest.size()) {
                    out.emplace_back(rest);
                    return;
                }
                out.emplace_back(rest.substr(0, close + 1));
                rest = rest.substr(close + 1);
                continue;
            }
            size_t at = FindMarker(rest, marker_);
            if (at == std::string_view::npos) {
                out.emplace_back(rest);
                return;
            }
            if (at > 0) out.emplace_back(rest.substr(0, at));
            rest = rest.substr(at);
            size_t close = rest.find('>', 1);
            if (close == std::string_view::npos) {
                out.emplace_back(rest);
                seekingClose_ = true;
                return;
            }
            if (close + 1 >= rest.size()) {
                out.emplace_back(rest);
                return;
            }
            out.emplace_back(rest.substr(0, close + 1));
            rest = rest.substr(close + 1);
        }
    }

private:
    std::string_view marker_;
    bool seekingClose_ = false;  // the marker's ">" is on a later line
};

// Every marker split in turn, each over the pieces the one before made. A
// line goes through all of them while it is in the cache, rather than the
// page going through each in a pass of its own.
void SplitAtMarkers(std::vector<std::string>& lines) {
    std::vector<TMarkerSplit> splits(std::begin(kMarkers), std::end(kMarkers));
    std::vector<std::string> out, pieces, next;
    out.reserve(lines.size());
    for (std::string& line : lines) {
        pieces.clear();
        pieces.push_back(std::move(line));
        for (TMarkerSplit& split : splits) {
            next.clear();
            for (std::string& piece : pieces) split.Split(std::move(piece), next);
            std::swap(pieces, next);
        }
        for (std::string& piece : pieces) out.push_back(std::move(piece));
    }
    lines = std::move(out);
}

// The tidy state carried from one body line to the next.
struct TTidyState {
    bool inTag = false;
    char last = 0;  // last character of the previous line; 0 none

    void Reset() {
        inTag = false;
        last = 0;
    }
    // The last "<" or ">" decides whether the line ends inside a tag.
    void Follow(std::string_view line) {
        size_t at = line.find_last_of("<>");
        if (at != std::string_view::npos) inTag = line[at] == '<';
    }
};

bool OnlySpaces(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

void CollapseSpaces(std::string& line) {
    if (line.find("  ") == std::string::npos) return;
    size_t w = 0;
    for (size_t r = 0; r < line.size(); ++r) {
        if (line[r] == ' ' && w > 0 && line[w - 1] == ' ') continue;
        line[w++] = line[r];
    }
    line.resize(w);
}

// A body line outside PRE; false when it is to be deleted.
bool TidyBodyLine(std::string& line, TTidyState& state) {
    if (OnlySpaces(line)) return false;
    CollapseSpaces(line);
    if (state.inTag) {
        if (state.last != '=') {
            if (line.front() != ' ') line.insert(line.begin(), ' ');
        } else if (line.size() > 2 && line.front() == ' ') {
            line.erase(0, 1);
        }
    } else if (line.size() > 2 && line[0] == ' ' && line[1] == '<') {
        line.erase(0, 1);
    }
    state.Follow(line);
    if (state.inTag && line.size() > 2 && line.back() == ' ') line.pop_back();
    state.last = line.back();
    return true;
}

// Bytes the tokenizer stops at; everything else is copied in runs.
constexpr auto kSpecialBytes = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {'<', '>', '-', '\r', ' ', '\t'}) table[c] = true;
    return table;
}();
bool IsSpecial(char c) { return kSpecialBytes[static_cast<unsigned char>(c)]; }

bool MatchNoCase(std::string_view text, size_t pos, std::string_view marker) {
    return StartsWithNoCase(text.substr(pos), marker);
}

}  // namespace

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (Upper(text[i]) != Upper(prefix[i])) return false;
    }
    return true;
}

void WrapTextLines(std::vector<std::string>& lines) {
    for (size_t i = 0; i + 1 < lines.size(); ++i) lines[i] += "<BR>";
    lines.insert(lines.begin(), "<HTML><BODY>");
    lines.emplace_back("</BODY></HTML>");
}

void SplitMarkedLines(std::vector<std::string>& lines, int codePage) {
    (void)codePage;  // "<", ">" and spaces are never trail bytes
    SplitAtMarkers(lines);

    std::vector<std::string> out;
    out.reserve(lines.size());
    bool inBody = false, inPre = false;
    TTidyState state;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string& line = lines[i];
        bool bodyStart = Contains(line, "<BODY"), bodyEnd = Contains(line, "</BODY");
        bool preStart = Contains(line, "<PRE"), preEnd = Contains(line, "</PRE");
        if (bodyStart || bodyEnd || preStart || preEnd) {
            if (bodyStart) inBody = true;
            if (bodyEnd) inBody = false;
            if (preStart) inPre = true;
            if (preEnd) {
                inPre = false;
                size_t close = line.find('>', FindMarker(line, "</PRE"));
                if (close != std::string::npos && close + 1 < line.size()) {
                    // What follows "</PRE>" is read again as a line of its
                    // own, in place (inserting it would shift every later line).
                    std::string rest = line.substr(close + 1);
                    line.resize(close + 1);
                    out.push_back(std::move(line));
                    state.Reset();
                    lines[i] = std::move(rest);
                    --i;  // size_t wraps and the loop's ++i brings it back
                    continue;
                }
                out.push_back(std::move(lines[i]));
                state.Reset();
                continue;
            }
            // A marker tag that goes on over the next lines keeps them apart.
            state.Follow(line);
            state.last = line.empty() ? 0 : line.back();
            out.push_back(std::move(line));
            continue;
        }
        if (inBody && !inPre && !TidyBodyLine(line, state)) continue;
        out.push_back(std::move(line));
    }
    lines = std::move(out);
}

// The lines are read as one text joined by CR, a line at a time: no marker
// holds a CR, so none is split by the joins.
std::vector<std::string> Tokenize(const std::vector<std::string>& lines) {
    struct TMarker {
        std::string_view text;
        bool opens;
    };
    static constexpr TMarker kRawMarkers[] = {{"<!--", true},       {"<SCRIPT", true},  {"<STYLE", true},
                                              {"-->", false},       {"</SCRIPT>", false}, {"</STYLE>", false}};

    std::vector<std::string> tokens;
    std::string cur;
    int tagDepth = 0, rawDepth = 0;
    bool inPre = false, inTextarea = false;
    auto emit = [&] {
        if (!cur.empty()) tokens.push_back(std::move(cur));
        cur.clear();
    };
    auto dropBreakBefore = [&] {
        if (tokens.size() >= 2 && StartsWithNoCase(tokens[tokens.size() - 2], "<BR>") &&
            tokens[tokens.size() - 2].size() == 4) {
            tokens.erase(tokens.end() - 2);
        }
    };
    auto separate = [&] {  // CR or tab inside a tag
        if (!cur.empty() && cur.back() != '=' && cur.back() != ' ') cur += ' ';
    };

    bool skipBreak = false;  // a PRE or TEXTAREA tag ended its line
    auto lineBreak = [&] {   // the CR between two lines
        if (skipBreak) {
            skipBreak = false;
        } else if (rawDepth > 0) {
            cur += "\r\n";
        } else if (tagDepth > 0) {
            separate();
        } else if (inPre || inTextarea) {
            emit();
            if (inPre) tokens.emplace_back("<BR>");
        }
    };

    for (size_t line = 0; line < lines.size(); ++line) {
        if (line > 0) lineBreak();
        const std::string_view text = lines[line];
        const size_t n = text.size();
        for (size_t i = 0; i < n;) {
            char c = text[i];
            if (c == '<' || c == '-') {
                const TMarker* hit = nullptr;
                for (const TMarker& m : kRawMarkers) {
                    if (m.text[0] == c && MatchNoCase(text, i, m.text)) {
                        hit = &m;
                        break;
                    }
                }
                if (hit && hit->opens) {
                    if (rawDepth == 0) emit();
                    cur += hit->text;
                    ++rawDepth;
                    i += hit->text.size();
                    continue;
                }
                if (hit) {
                    if (rawDepth > 0) --rawDepth;
                    cur += hit->text;
                    if (rawDepth == 0) emit();
                    i += hit->text.size();
                    continue;
                }
            }
            if (rawDepth > 0) {
                cur += c;
                if (c == '\r') cur += '\n';
                ++i;
                continue;
            }
            if (!IsSpecial(c)) {
                // A text token starts: room up to the next tag at once, rather
                // than regrowing a long paragraph a piece at a time.
                if (cur.empty()) {
                    const void* tag = std::memchr(text.data() + i, '<', n - i);
                    cur.reserve((tag ? static_cast<const char*>(tag) - text.data() : static_cast<std::ptrdiff_t>(n)) -
                                static_cast<std::ptrdiff_t>(i));
                }
                // A run of plain characters goes in at once.
                size_t end = i + 1;
                while (end < n && !IsSpecial(text[end])) ++end;
                cur.append(text, i, end - i);
                i = end;
                continue;
            }
            ++i;
            switch (c) {
                case '<':
                    if (tagDepth == 0) emit();
                    cur += '<';
                    ++tagDepth;
                    break;
                case '>': {
                    if (tagDepth == 0) {
                        cur += '>';
                        break;
                    }
                    if (--tagDepth > 0) break;
                    cur += '>';
                    emit();
                    const std::string& tag = tokens.back();
                    if (!inTextarea && StartsWithNoCase(tag, "<PRE")) {
                        if (i < n && text[i] == '\r') ++i;
                        else skipBreak = i == n;
                        inPre = true;
                    } else if (!inTextarea && StartsWithNoCase(tag, "</PRE")) {
                        dropBreakBefore();
                        inPre = false;
                    } else if (!inPre && StartsWithNoCase(tag, "<TEXTAREA")) {
                        if (i < n && text[i] == '\r') ++i;
                        else skipBreak = i == n;
                        inTextarea = true;
                    } else if (!inPre && StartsWithNoCase(tag, "</TEXTAREA")) {
                        dropBreakBefore();
                        inTextarea = false;
                    }
                    break;
                }
                case '\r':
                    if (tagDepth > 0) {
                        separate();
                    } else if (inPre || inTextarea) {
                        emit();
                        if (inPre) tokens.emplace_back("<BR>");
                    }
                    break;
                case ' ':
                    if (inPre || inTextarea || cur.empty() || cur.back() != ' ') cur += ' ';
                    break;
                case '\t':
                    if (tagDepth > 0) separate();
                    else if (inPre || inTextarea) cur.append(8, ' ');
                    break;
                default:
                    cur += c;
            }
        }
    }
    emit();
    return tokens;
}

void RegroupTableSections(std::vector<std::string>& tokens) {
    auto isSection = [](const std::string& t) {
        return StartsWithNoCase(t, "<THEAD") || StartsWithNoCase(t, "<TBODY") || StartsWithNoCase(t, "<TFOOT");
    };
    bool anySection = false;
    for (const std::string& t : tokens) {
        if (t.size() > 5 && t[0] == '<' && isSection(t)) {
            anySection = true;
            break;
        }
    }
    // Without sections every table keeps its order.
    if (!anySection) return;

    // One pass with a stack of open tables. A table's tokens collect in the
    // groups of its sections (head, body, foot); a nested table is one piece
    // of the group it starts in, spliced in when it closes, so deep nesting
    // costs no more than flat text. An unclosed table ends at the page's
    // end, whose last token stays last.
    using TPiece = std::list<size_t>;
    struct TOpenTable {
        TPiece groups[3];
        int group = 0;
    };
    std::vector<TOpenTable> open;
    TPiece output;
    auto sink = [&]() -> TPiece& { return open.empty() ? output : open.back().groups[open.back().group]; };
    auto closeTable = [&](std::optional<size_t> closer) {
        TOpenTable table = std::move(open.back());
        open.pop_back();
        TPiece joined;
        for (TPiece& g : table.groups) joined.splice(joined.end(), g);
        if (closer) joined.push_back(*closer);
        TPiece& into = sink();
        into.splice(into.end(), joined);
    };
    const size_t count = tokens.size();
    for (size_t k = 0; k < count; ++k) {
        const std::string& t = tokens[k];
        const bool last = k + 1 == count;
        if (StartsWithNoCase(t, "</TABLE") && !open.empty()) {
            closeTable(k);
            continue;
        }
        if (last && !open.empty() && !StartsWithNoCase(t, "<TABLE")) {
            while (!open.empty()) closeTable(std::nullopt);
            output.push_back(k);
            break;
        }
        if (!open.empty() && t.size() > 5 && t[0] == '<') {
            int& group = open.back().group;
            if (StartsWithNoCase(t, "<THEAD")) group = 0;
            else if (StartsWithNoCase(t, "<TBODY")) group = 1;
            else if (StartsWithNoCase(t, "<TFOOT")) group = 2;
        }
        sink().push_back(k);
        if (StartsWithNoCase(t, "<TABLE")) open.emplace_back();
    }
    while (!open.empty()) closeTable(std::nullopt);

    std::vector<std::string> reordered;
    reordered.reserve(count);
    for (size_t index : output) reordered.push_back(std::move(tokens[index]));
    tokens = std::move(reordered);
}

}  // namespace html
