#include "html/tag_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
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

    // Whether the marker's ">" is still to come on a later line.
    bool Seeking() const { return seekingClose_; }

private:
    std::string_view marker_;
    bool seekingClose_ = false;  // the marker's ">" is on a later line
};

// Whether any marker stands in the line: one look at each "<" rather than a
// scan per marker, since nearly every line holds none.
bool HasAnyMarker(std::string_view line) {
    for (size_t at = FindMarker(line, "<"); at != std::string_view::npos; at = FindMarker(line, "<", at + 1)) {
        const std::string_view rest = line.substr(at);
        for (std::string_view marker : kMarkers)
            if (StartsWithNoCase(rest, marker)) return true;
    }
    return false;
}

// Every marker split in turn, each over the pieces the one before made. A
// line goes through all of them while it is in the cache, rather than the
// page going through each in a pass of its own.
void SplitAtMarkers(std::vector<std::string>& lines) {
    std::vector<TMarkerSplit> splits(std::begin(kMarkers), std::end(kMarkers));
    std::vector<std::string> out, pieces, next;
    out.reserve(lines.size());
    for (std::string& line : lines) {
        const bool seeking =
            std::any_of(splits.begin(), splits.end(), [](const TMarkerSplit& split) { return split.Seeking(); });
        if (!seeking && !HasAnyMarker(line)) {
            out.push_back(std::move(line));
            continue;
        }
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

bool StartsTag(std::string_view text, size_t at);

// The tidy state carried from one body line to the next.
struct TTidyState {
    bool inTag = false;
    char last = 0;  // last character of the previous line; 0 none

    void Reset() {
        inTag = false;
        last = 0;
    }
    // The last "<" that starts a tag, or ">", decides whether the line ends
    // inside a tag.
    void Follow(std::string_view line) {
        size_t at = line.find_last_of("<>");
        while (at != std::string_view::npos && line[at] == '<' && !StartsTag(line, at)) {
            at = at == 0 ? std::string_view::npos : line.find_last_of("<>", at - 1);
        }
        if (at != std::string_view::npos) inTag = line[at] == '<';
    }
};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Tags, end tags, comments and declarations; any other "<" is text
// ("x <= 10", "I <3 you", "if (a < b)").
bool StartsTag(std::string_view text, size_t at) {
    if (at + 1 >= text.size()) return false;
    const char next = text[at + 1];
    return IsAsciiLetter(next) || next == '/' || next == '!' || next == '?';
}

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
        const bool marked = HasAnyMarker(line);
        bool bodyStart = marked && Contains(line, "<BODY"), bodyEnd = marked && Contains(line, "</BODY");
        bool preStart = marked && Contains(line, "<PRE"), preEnd = marked && Contains(line, "</PRE");
        if (marked) {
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

namespace {

// How a tag stands in running text. Inline tags keep a line break beside
// them a space between words; any other tag ends the text before it. The
// modelled ones are those the record builder reads as decoration, links
// or objects; others (SPAN, CODE ...) it keeps as raw HTML, and raw HTML
// in a row is written back joined by line ends: a line end between such a
// tag and the next tag is not read as a space, or each reading would add
// one.
enum class TInline { No, Raw, Modelled };

// The tag's name, up to eight letters upper-cased, as one number.
uint64_t NameKey(std::string_view tag) {
    size_t at = tag.size() > 1 && tag[1] == '/' ? 2 : 1;
    uint64_t key = 0;
    for (int n = 0; n < 9 && at < tag.size() && IsAsciiLetter(tag[at]); ++n, ++at) {
        if (n == 8) return 0;  // longer than any inline name
        key = key << 8 | static_cast<unsigned char>(Upper(tag[at]));
    }
    return key;
}

constexpr uint64_t Key(std::string_view name) {
    uint64_t key = 0;
    for (char c : name) key = key << 8 | static_cast<unsigned char>(c);
    return key;
}

TInline InlineKind(std::string_view tag) {
    struct TName {
        uint64_t key;
        TInline kind;
    };
    static constexpr TName kNames[] = {
        {Key("A"), TInline::Modelled},     {Key("B"), TInline::Modelled},      {Key("BLINK"), TInline::Modelled},
        {Key("EM"), TInline::Modelled},    {Key("FONT"), TInline::Modelled},   {Key("I"), TInline::Modelled},
        {Key("IMG"), TInline::Modelled},   {Key("INPUT"), TInline::Modelled},  {Key("NOBR"), TInline::Modelled},
        {Key("RUBY"), TInline::Modelled},  {Key("S"), TInline::Modelled},      {Key("SELECT"), TInline::Modelled},
        {Key("STRONG"), TInline::Modelled}, {Key("SUB"), TInline::Modelled},   {Key("SUP"), TInline::Modelled},
        {Key("TT"), TInline::Modelled},    {Key("U"), TInline::Modelled},      {Key("ABBR"), TInline::Raw},
        {Key("ACRONYM"), TInline::Raw},    {Key("BDO"), TInline::Raw},         {Key("BIG"), TInline::Raw},
        {Key("BUTTON"), TInline::Raw},     {Key("CITE"), TInline::Raw},        {Key("CODE"), TInline::Raw},
        {Key("DFN"), TInline::Raw},        {Key("KBD"), TInline::Raw},         {Key("LABEL"), TInline::Raw},
        {Key("Q"), TInline::Raw},          {Key("RB"), TInline::Raw},          {Key("RP"), TInline::Raw},
        {Key("RT"), TInline::Raw},         {Key("SAMP"), TInline::Raw},        {Key("SMALL"), TInline::Raw},
        {Key("SPAN"), TInline::Raw},       {Key("STRIKE"), TInline::Raw},      {Key("VAR"), TInline::Raw},
    };
    const uint64_t key = NameKey(tag);
    if (key == 0) return TInline::No;
    for (const TName& n : kNames)
        if (n.key == key) return n.kind;
    return TInline::No;
}

// What the last character of a text run is, for the line break after it:
// a single-byte letter, digit or sign wants a space; a double-byte
// character or half-width kana does not (Japanese lines join directly).
enum class TTextEnd { None, Single, Wide };

bool IsSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

TTextEnd TextEndOf(std::string_view text) {
    if (text.empty()) return TTextEnd::None;
    const auto last = static_cast<unsigned char>(text.back());
    if (last == ' ') return TTextEnd::None;
    if (last >= 0x80) return TTextEnd::Wide;
    if (last < 0x40) return TTextEnd::Single;
    // 0x40-0x7E may be the trail byte of a double-byte character: it is
    // when an odd number of lead-range bytes stands before it.
    size_t leads = 0;
    for (size_t i = text.size() - 1; i > 0 && IsSjisLead(static_cast<unsigned char>(text[i - 1])); --i) ++leads;
    return leads % 2 == 1 ? TTextEnd::Wide : TTextEnd::Single;
}

// Room for the tokens of these lines at once: their bytes with a little
// over for what reading adds ("&lt;", spaces), and two tokens per "<" (a
// tag and the text after it). Room not filled is never touched.
void ReserveTokens(const std::vector<std::string>& lines, TTokens& tokens) {
    size_t bytes = 0, opens = 0;
    for (const std::string& line : lines) {
        bytes += line.size() + 2;
        for (const char* p = line.data(), *end = p + line.size();
             (p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)))); ++p) {
            ++opens;
        }
    }
    tokens.bytes.reserve(bytes + bytes / 8 + 64);
    tokens.spans.reserve(2 * opens + lines.size() + 1);
}

}  // namespace

// The lines are read as one text joined by CR, a line at a time: no marker
// holds a CR, so none is split by the joins.
//
// A tag starts at "<" followed by a letter, "/", "!" or "?" and ends at
// the first ">" outside a quoted attribute value; any other "<" is text
// and goes on as "&lt;", so that the token is never read as a tag.
TTokens Tokenize(const std::vector<std::string>& lines) {
    struct TMarker {
        std::string_view text;
        bool opens;
    };
    static constexpr TMarker kRawMarkers[] = {{"<!--", true},       {"<SCRIPT", true},  {"<STYLE", true},
                                              {"-->", false},       {"</SCRIPT>", false}, {"</STYLE>", false}};

    // The token being read is the end of the buffer, from `curAt` on.
    TTokens out;
    std::string& cur = out.bytes;
    std::vector<TTokenSpan>& tokens = out.spans;
    ReserveTokens(lines, out);
    size_t curAt = 0;
    auto curEmpty = [&] { return cur.size() == curAt; };
    auto curText = [&] { return std::string_view(cur).substr(curAt); };
    bool inTag = false;
    char quote = 0;            // the quote of the attribute value being read
    bool valueNext = false;    // "=" seen: a quote now opens a value
    int rawDepth = 0;
    bool inPre = false, inTextarea = false;
    TTextEnd lastText = TTextEnd::None;  // end of the text before the current tag
    bool lastTagModelled = false;        // the tag before is one the builder models
    bool pendingBreak = false;           // a line break after a tag, space or not
    bool breakSpace = false;             // cur ends with a space a line break made
    size_t breakSpaceToken = SIZE_MAX;   // the emitted text token that does
    auto emit = [&] {
        if (curEmpty()) return;
        const bool text = cur[curAt] != '<';
        if (text) {
            lastText = TextEndOf(curText());
            breakSpaceToken = breakSpace ? tokens.size() : SIZE_MAX;
        }
        tokens.push_back({static_cast<uint32_t>(curAt), static_cast<uint32_t>(cur.size() - curAt)});
        curAt = cur.size();
        breakSpace = false;
    };
    auto emitBreak = [&] {  // a line end in PRE
        cur += "<BR>";
        emit();
    };
    auto dropBreakBefore = [&] {
        if (tokens.size() >= 2 && tokens[tokens.size() - 2].size == 4 &&
            StartsWithNoCase(out[tokens.size() - 2], "<BR>")) {
            tokens.erase(tokens.end() - 2);
        }
    };
    auto separate = [&] {  // CR or tab inside a tag
        if (!curEmpty() && cur.back() != '=' && cur.back() != ' ') cur += ' ';
    };
    // A tag other than an inline one ends the running text: a space a line
    // break left just before it goes.
    auto endText = [&] {
        const TInline kind = InlineKind(out[tokens.size() - 1]);
        lastTagModelled = kind == TInline::Modelled;
        if (kind != TInline::No) return;
        lastText = TTextEnd::None;
        if (tokens.size() >= 2 && breakSpaceToken == tokens.size() - 2) {
            // The space stays in the buffer, outside the token.
            if (--tokens[breakSpaceToken].size == 0)
                tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(breakSpaceToken));
        }
        breakSpaceToken = SIZE_MAX;
    };

    bool skipBreak = false;  // a PRE or TEXTAREA tag ended its line
    auto lineBreak = [&] {   // the CR between two lines
        if (skipBreak) {
            skipBreak = false;
        } else if (rawDepth > 0) {
            cur += "\r\n";
        } else if (inTag) {
            separate();
        } else if (inPre || inTextarea) {
            emit();
            if (inPre) emitBreak();
        } else {
            // Between words of single-byte text a line break is a space;
            // between Japanese characters it joins the lines.
            if (!curEmpty()) {
                if (TextEndOf(curText()) == TTextEnd::Single) {
                    cur += ' ';
                    breakSpace = true;
                }
            } else if (lastText == TTextEnd::Single) {
                pendingBreak = true;  // decided by what the next line starts with
            }
        }
    };
    // After a tag: a space before text; before another tag only when the
    // one before is modelled (see TInline).
    auto settleBreak = [&](bool tagFollows) {
        pendingBreak = false;
        if (tagFollows && !lastTagModelled) return;
        if (!curEmpty() && cur.back() == ' ') return;  // the next line began with its own
        cur += ' ';
        breakSpace = true;
    };

    for (size_t line = 0; line < lines.size(); ++line) {
        if (line > 0) lineBreak();
        const std::string_view text = lines[line];
        const size_t n = text.size();
        for (size_t i = 0; i < n;) {
            char c = text[i];
            if (quote != 0) {
                // A quoted value runs to its closing quote, ">" and "<" included.
                const void* close = std::memchr(text.data() + i, quote, n - i);
                const size_t end = close ? static_cast<size_t>(static_cast<const char*>(close) - text.data()) + 1 : n;
                for (size_t k = i; k < end;) {
                    if (text[k] == '\t') {
                        separate();
                        ++k;
                        continue;
                    }
                    size_t run = k + 1;
                    while (run < end && text[run] != '\t') ++run;
                    cur.append(text, k, run - k);
                    k = run;
                }
                if (close) quote = 0;
                i = end;
                continue;
            }
            if (pendingBreak && c != ' ') settleBreak(c == '<' && StartsTag(text, i));
            if ((c == '<' && !inTag) || (c == '-' && rawDepth > 0) || (c == '<' && rawDepth > 0)) {
                const TMarker* hit = nullptr;
                for (const TMarker& m : kRawMarkers) {
                    if (m.text[0] == c && (m.opens || rawDepth > 0) &&
                        MatchNoCase(text, i, m.text)) {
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
                if (hit && rawDepth > 0) {
                    --rawDepth;
                    cur += hit->text;
                    if (rawDepth == 0) {
                        emit();
                        lastText = TTextEnd::None;
                    }
                    i += hit->text.size();
                    continue;
                }
            }
            if (rawDepth > 0) {
                if (c == '\r') {
                    cur += "\r\n";
                    ++i;
                    continue;
                }
                // Up to the next byte that may end or nest the block.
                size_t end = i + 1;
                while (end < n && text[end] != '<' && text[end] != '-' && text[end] != '\r') ++end;
                cur.append(text, i, end - i);
                i = end;
                continue;
            }
            if (!IsSpecial(c) && !(inTag && (c == '"' || c == '\'' || c == '='))) {
                // A run of plain characters goes in at once.
                size_t end = i + 1;
                while (end < n && !IsSpecial(text[end]) && !(inTag && (text[end] == '"' || text[end] == '\'' ||
                                                                     text[end] == '='))) {
                    ++end;
                }
                cur.append(text, i, end - i);
                breakSpace = false;
                valueNext = false;
                i = end;
                continue;
            }
            ++i;
            switch (c) {
                case '<':
                    if (inTag) {
                        cur += '<';
                        valueNext = false;
                    } else if (StartsTag(text, i - 1)) {
                        emit();
                        cur += '<';
                        inTag = true;
                        valueNext = false;
                    } else {
                        cur += "&lt;";
                        breakSpace = false;
                    }
                    break;
                case '=':
                    cur += '=';
                    valueNext = true;
                    break;
                case '"':
                case '\'':
                    cur += c;
                    if (valueNext) quote = c;
                    valueNext = false;
                    break;
                case '>': {
                    if (!inTag) {
                        cur += '>';
                        breakSpace = false;
                        break;
                    }
                    inTag = false;
                    valueNext = false;
                    cur += '>';
                    emit();
                    endText();
                    const std::string_view tag = out[tokens.size() - 1];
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
                    if (inTag) {
                        separate();
                    } else if (inPre || inTextarea) {
                        emit();
                        if (inPre) emitBreak();
                    }
                    break;
                case ' ':
                    if (inPre || inTextarea || curEmpty() || cur.back() != ' ') cur += ' ';
                    break;
                case '\t':
                    if (inTag) separate();
                    else if (inPre || inTextarea) cur.append(8, ' ');
                    break;
                default:
                    cur += c;
                    breakSpace = false;
            }
        }
    }
    emit();
    return out;
}

namespace {

// 0 THEAD, 1 TBODY, 2 TFOOT; -1 any other token.
int SectionOf(std::string_view token) {
    if (token.size() <= 5 || token[0] != '<') return -1;
    if (StartsWithNoCase(token, "<THEAD")) return 0;
    if (StartsWithNoCase(token, "<TBODY")) return 1;
    if (StartsWithNoCase(token, "<TFOOT")) return 2;
    return -1;
}

// Whether some table has a section after one that goes after it (a TFOOT
// before a TBODY, a THEAD after either). Without one every table keeps
// its order, as nearly every page does.
bool SectionsOutOfOrder(const TTokens& tokens) {
    std::vector<int> open;  // the section each open table is in
    for (size_t k = 0; k < tokens.Count(); ++k) {
        const std::string_view t = tokens[k];
        if (t.size() < 6 || t[0] != '<') continue;
        if (!open.empty() && StartsWithNoCase(t, "</TABLE")) {
            open.pop_back();
            continue;
        }
        const int section = SectionOf(t);
        if (section >= 0 && !open.empty()) {
            if (section < open.back()) return true;
            open.back() = section;
        }
        if (StartsWithNoCase(t, "<TABLE")) open.push_back(0);
    }
    return false;
}

}  // namespace

void RegroupTableSections(TTokens& tokens) {
    if (!SectionsOutOfOrder(tokens)) return;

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
    const size_t count = tokens.Count();
    for (size_t k = 0; k < count; ++k) {
        const std::string_view t = tokens[k];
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
        if (!open.empty()) {
            const int section = SectionOf(t);
            if (section >= 0) open.back().group = section;
        }
        sink().push_back(k);
        if (StartsWithNoCase(t, "<TABLE")) open.emplace_back();
    }
    while (!open.empty()) closeTable(std::nullopt);

    std::vector<TTokenSpan> reordered;
    reordered.reserve(count);
    for (size_t index : output) reordered.push_back(tokens.spans[index]);
    tokens.spans = std::move(reordered);
}

}  // namespace html
