// Rows, columns and the BODY: paragraph tags, list and DIV nesting, and
// the decoration tags computed from each glyph's neighbours.
#include "document/html_writer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>

#include "commands/cbrd.h"
#include "document/chars.h"
#include "document/glyph.h"
#include "document/glyph_control.h"
#include "document/objects.h"
#include "document/rows.h"

namespace document {

// ---- small texts ----

THtmlReference ItemReference(const TGlyphControl& control, int32_t id, bool flat) {
    if (id <= 0) return {};
    auto& items = const_cast<TGlyphControl&>(control).Items();
    if (const auto* refs = dynamic_cast<const IHtmlReferences*>(&items)) return refs->Reference(id, flat);
    return {};
}

std::string ReferenceAttribute(const TGlyphControl& control, const char* prefix, int32_t id, bool flat) {
    const THtmlReference ref = ItemReference(control, id, flat);
    if (ref.PreQuoted) return std::string(prefix) + "=" + ref.Text;
    return std::string(prefix) + "=\"" + ref.Text + "\"";
}

std::string EscapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A lead byte takes its trail byte along: 0x5C and the like are no markup there.
        if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < text.size()) {
            out += text[i];
            out += text[++i];
            continue;
        }
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += static_cast<char>(c);
        }
    }
    return out;
}

std::string EscapeQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < text.size()) {
            out += text[i];
            out += text[++i];
        } else if (c == '"') {
            out += "&quot;";
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string ColorHex(int32_t color) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%.2X%.2X%.2X", static_cast<unsigned>(color & 0xFF),
                  static_cast<unsigned>((color >> 8) & 0xFF), static_cast<unsigned>((color >> 16) & 0xFF));
    return buf;
}

std::string TrimText(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t a = 0, b = text.size();
    while (a < b && blank(text[a])) ++a;
    while (b > a && blank(text[b - 1])) --b;
    return std::string(text.substr(a, b - a));
}

namespace {

bool Mobile(const TGlyphControl& c) { return c.Settings.TargetMode != 0; }
bool LaysOutSource(const TGlyphControl& c) { return c.Flags.TagLayout && c.Settings.TargetMode == 0; }

// ---- paragraph types ----

// Paragraph type as written in the target mode (i-mode reads fewer list kinds).
int WrittenType(int type, int target) {
    type &= 0x7F;
    if (target == 1) {
        if (type == 13 || type == 14) return 12;
        if (type >= 16 && type <= 19) return 15;
    } else if (target == 2) {
        if (type == 13 || type == 14) return 12;
        if (type == 18) return 16;
        if (type == 19) return 17;
    }
    return type;
}

bool IsListItem(int type) { return type >= 12 && type <= 19; }
bool IsOrdered(int type) { return type >= 15 && type <= 19; }

// "<P", "<H1", "<LI TYPE=\"disc\"", "<LI"; empty for types without a tag.
std::string OpeningTag(int type, int target) {
    static const char* const names[] = {"", "P", "H1", "H2", "H3", "H4", "H5", "H6", "PRE", "BLOCKQUOTE", "DT", "DD"};
    static const char* const listTypes[] = {"\"disc\"", "\"circle\"", "\"square\"", "1", "A", "a", "I", "i"};
    if (type >= 1 && type <= 11) return std::string("<") + names[type];
    if (!IsListItem(type)) return {};
    const bool bare = target == 1 || (target == 2 && !IsOrdered(type));
    if (bare) return "<LI";
    return std::string("<LI TYPE=") + listTypes[type - 12];
}

std::string ClosingTag(int type) {
    static const char* const names[] = {"", "P", "H1", "H2", "H3", "H4", "H5", "H6", "PRE", "BLOCKQUOTE", "DT", "DD"};
    if (type >= 1 && type <= 11) return std::string("</") + names[type] + ">";
    return {};
}

// ---- decoration ----

// Flags 0-11 open, 12-23 close: ruby, NOBR, link, B I U S TT BLINK SUP SUB, FONT.
constexpr int kRuby = 0, kNobr = 1, kLink = 2, kFont = 11, kClose = 12, kTags = 12;

struct TDeco {
    std::string ruby;
    bool nobr = false;
    TLinkStyle link;
    bool linked = false;
    uint8_t style = 0;
    int size = 0;
    int32_t color = -1;
    std::string face;
    bool present = false;  // a glyph stands there (not the end of a run)

    bool HasFont() const { return size != 0 || color != -1 || !face.empty(); }
};

TDeco DecoOf(const TGlyph& g) {
    TDeco d;
    d.present = true;
    if (g.IsReturn()) return d;
    d.ruby = g.Ruby();
    d.nobr = g.InNobr();
    d.link = g.GetLink();
    d.linked = d.link.IsLinked();
    d.style = g.Style();
    d.size = g.FontSize();
    d.color = g.Color();
    d.face = g.Face();
    return d;
}

bool IsLineBreak(const TGlyph& g) { return g.IsReturn() && g.BreakKind() >= bkBreak; }

// The glyph decoration continues from, before the first child of `row`:
// across line breaks, not across paragraph ends.
TDeco DecoBeforeRow(const TRow& row) {
    for (const TGlyph* p = row.PrevSibling(); p != nullptr && p->IsRow(); p = p->PrevSibling()) {
        if (p->BreakKind() < bkBreak) return {};
        const int n = p->ChildCount();
        if (n >= 2) return DecoOf(*p->ChildAt(n - 2));
    }
    return {};
}

// The glyph after the line break that ends `row`.
TDeco DecoAfterRow(const TRow& row) {
    for (const TGlyph* n = row.NextSibling(); n != nullptr && n->IsRow(); n = n->NextSibling()) {
        const TGlyph* first = n->ChildAt(0);
        if (first == nullptr) return {};
        if (!IsLineBreak(*first)) return DecoOf(*first);
    }
    return {};
}

bool Has(int k, const TDeco& d) {
    switch (k) {
        case kRuby: return !d.ruby.empty();
        case kNobr: return d.nobr;
        case kLink: return d.linked;
        case kFont: return d.HasFont();
        default: return (d.style & (1u << (k - 3))) != 0;
    }
}

// Whether tag k must end (or begin) between `d` and its neighbour `o`;
// `linkTurns` is whether a link opens (or closes) at d.
bool Differs(int k, const TDeco& d, const TDeco& o, bool linkTurns) {
    if (!o.present) return true;
    switch (k) {
        case kRuby: return o.ruby != d.ruby;
        case kNobr: return !o.nobr || o.ruby != d.ruby;
        case kLink: return !o.linked || !(o.link == d.link) || o.nobr != d.nobr || o.ruby != d.ruby;
        case kFont:
            if (o.size != d.size || o.color != d.color || o.face != d.face || linkTurns) return true;
            if (!o.HasFont()) return false;
            return o.linked != d.linked || !(o.link == d.link) || o.nobr != d.nobr || o.ruby != d.ruby;
        default: return !Has(k, o);
    }
}

uint32_t FlagsOf(const TDeco& d, const TDeco& prev, const TDeco& next) {
    uint32_t flags = 0;
    for (int k = 0; k < kTags; ++k) {
        if (!Has(k, d)) continue;
        const bool linkOpens = (flags & (1u << kLink)) != 0;
        if (Differs(k, d, prev, k == kFont && linkOpens)) flags |= 1u << k;
    }
    for (int k = 0; k < kTags; ++k) {
        if (!Has(k, d)) continue;
        const bool linkCloses = (flags & (1u << (kLink + kClose))) != 0;
        if (Differs(k, d, next, k == kFont && linkCloses)) flags |= 1u << (k + kClose);
    }
    return flags;
}

const char* const kStyleNames[] = {"B", "I", "U", "S", "TT", "BLINK", "SUP", "SUB"};

// SIZE=3, SIZE="-2", SIZE="+1".
std::string SizeText(int code) {
    if (code >= 1 && code <= 7) return std::to_string(code);
    if (code >= 8 && code <= 13) return "\"-" + std::to_string(code - 7) + "\"";
    if (code >= 14 && code <= 19) return "\"+" + std::to_string(code - 13) + "\"";
    return {};
}

std::string FontAttributes(const TDeco& d) {
    std::string a;
    auto add = [&a](const std::string& s) { a += (a.empty() ? "" : " ") + s; };
    if (d.size != 0) add("SIZE=" + SizeText(d.size));
    if (d.color != -1) add("COLOR=\"#" + ColorHex(d.color) + "\"");
    if (!d.face.empty()) add("FACE=\"" + EscapeQuotes(d.face) + "\"");
    return a;
}

// HREF, TARGET or ACCESSKEY, and the link's other attributes.
std::string LinkAttributes(const TGlyphControl& control, const TLinkStyle& link, bool flat) {
    std::string a;
    std::string anchor = link.Anchor.empty() ? std::string() : "#" + link.Anchor;
    if (link.ItemId > 0) {
        const THtmlReference ref = ItemReference(control, link.ItemId, flat);
        if (ref.PreQuoted && ref.Text.size() >= 2 && ref.Text.back() == '"') {
            // The anchor goes inside the address's own quotes.
            a = "HREF=" + ref.Text.substr(0, ref.Text.size() - 1) + anchor + "\"";
        } else {
            a = "HREF=\"" + ref.Text + anchor + "\"";
        }
    } else if (!link.Url.empty()) {
        std::string url = link.Url;
        if (url.size() >= 2 && url.front() == '"' && url.back() == '"') url = url.substr(1, url.size() - 2);
        a = "HREF=\"" + url + anchor + "\"";
    }
    if (!Mobile(control)) {
        if (!link.Target.empty()) a += " TARGET=\"" + EscapeQuotes(link.Target) + "\"";
    } else if (!link.LinkAccessKey.empty()) {
        a += " ACCESSKEY=\"" + EscapeQuotes(link.LinkAccessKey) + "\"";
    }
    const std::string extra = TrimText(link.LinkExtra);
    if (!extra.empty()) a += " " + extra;
    return a;
}

std::string OpenText(int k, const TDeco& d, const TGlyphControl& control, bool flat) {
    switch (k) {
        case kRuby: return "<RUBY><RB>";
        case kNobr: return "<NOBR>";
        case kLink: return "<A " + LinkAttributes(control, d.link, flat) + ">";
        case kFont: return "<FONT " + FontAttributes(d) + ">";
        default: return std::string("<") + kStyleNames[k - 3] + ">";
    }
}

std::string CloseText(int k, const TDeco& d, const TGlyphControl& control) {
    switch (k) {
        case kRuby: {
            const commands::TRubyParts parts = commands::SplitRuby(d.ruby, control.Settings.CodePage);
            return "<RP>" + parts.Open + "<RT>" + parts.Text + "<RP>" + parts.Close + "</RUBY>";
        }
        case kNobr: return "</NOBR>";
        case kLink: return "</A>";
        case kFont: return "</FONT>";
        default: return std::string("</") + kStyleNames[k - 3] + ">";
    }
}

// Stable bubble sort of tag numbers by a key, larger keys first.
void SortByKeyDescending(std::vector<int>& tags, const std::array<int, kTags>& key) {
    for (size_t pass = 0; pass + 1 < tags.size(); ++pass)
        for (size_t i = 0; i + 1 < tags.size() - pass; ++i)
            if (key[static_cast<size_t>(tags[i])] < key[static_cast<size_t>(tags[i + 1])])
                std::swap(tags[i], tags[i + 1]);
}

// The children of a row with their decoration tags.
void WriteDecoratedChildren(const TRow& row, std::string& out, bool flat) {
    const TGlyphControl& control = row.Control();
    const int n = row.ChildCount();
    // Characters sharing pooled records share one decoration value, so
    // long runs of like text are read and compared once.
    std::vector<TDeco> unique;
    std::vector<int> ids(static_cast<size_t>(n));
    const TDecorate* lastDecoration = nullptr;
    const TLink* lastLink = nullptr;
    int lastId = -1;
    for (int i = 0; i < n; ++i) {
        const TGlyph& g = *row.ChildAt(i);
        if (g.IsChar()) {
            const auto& c = static_cast<const TChar&>(g);
            if (lastId >= 0 && c.DecorationRecord() == lastDecoration && c.LinkRecord() == lastLink) {
                ids[static_cast<size_t>(i)] = lastId;
                continue;
            }
            lastDecoration = c.DecorationRecord();
            lastLink = c.LinkRecord();
            lastId = static_cast<int>(unique.size());
        } else {
            lastId = -1;
        }
        ids[static_cast<size_t>(i)] = static_cast<int>(unique.size());
        unique.push_back(DecoOf(g));
    }
    auto decoAt = [&](int i) -> const TDeco& { return unique[static_cast<size_t>(ids[static_cast<size_t>(i)])]; };
    const TDeco before = DecoBeforeRow(row);
    const TDeco none;
    std::vector<uint32_t> flags(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const TGlyph& g = *row.ChildAt(i);
        if (g.IsReturn()) continue;  // breaks carry no decoration; paragraph ends have none
        const TGlyph* nextGlyph = row.ChildAt(i + 1);
        const bool nextInRow = nextGlyph != nullptr && !IsLineBreak(*nextGlyph);
        // Inside a run of equal decoration nothing opens or closes.
        if (i > 0 && nextInRow && ids[static_cast<size_t>(i - 1)] == ids[static_cast<size_t>(i)] &&
            ids[static_cast<size_t>(i + 1)] == ids[static_cast<size_t>(i)])
            continue;
        const TDeco& prev = i == 0 ? before : decoAt(i - 1);
        const TDeco after = nextInRow ? TDeco{} : nextGlyph != nullptr ? DecoAfterRow(row) : none;
        const TDeco& next = nextInRow ? decoAt(i + 1) : after;
        flags[static_cast<size_t>(i)] = FlagsOf(decoAt(i), prev, next);
    }
    // Where each tag closes next (from i on) and opened last (up to i).
    std::vector<std::array<int, kTags>> closeAt(static_cast<size_t>(n)), openAt(static_cast<size_t>(n));
    std::array<int, kTags> running;
    running.fill(INT_MAX);
    for (int i = n - 1; i >= 0; --i) {
        for (int k = 0; k < kTags; ++k)
            if (flags[static_cast<size_t>(i)] & (1u << (k + kClose))) running[static_cast<size_t>(k)] = i;
        closeAt[static_cast<size_t>(i)] = running;
    }
    running.fill(-1);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < kTags; ++k)
            if (flags[static_cast<size_t>(i)] & (1u << k)) running[static_cast<size_t>(k)] = i;
        openAt[static_cast<size_t>(i)] = running;
    }
    std::vector<int> tags;
    for (int i = 0; i < n; ++i) {
        const uint32_t f = flags[static_cast<size_t>(i)];
        const TDeco& d = decoAt(i);
        if (f & 0xFFFu) {
            tags.clear();
            for (int k = 0; k < kTags; ++k)
                if (f & (1u << k)) tags.push_back(k);
            // What closes later opens first.
            SortByKeyDescending(tags, closeAt[static_cast<size_t>(i)]);
            for (int k : tags) out += OpenText(k, d, control, flat);
        }
        std::string child;
        if (flat) row.ChildAt(i)->WriteHtmlFlat(child);
        else row.ChildAt(i)->WriteHtml(child);
        out += child;
        if (f & 0xFFF000u) {
            tags.clear();
            for (int k = kTags - 1; k >= 0; --k)
                if (f & (1u << (k + kClose))) tags.push_back(k);
            // What opened last closes first.
            SortByKeyDescending(tags, openAt[static_cast<size_t>(i)]);
            for (int k : tags) out += CloseText(k, d, control);
        }
    }
}

bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

const char* AlignName(int align) {
    switch (align) {
        case 1: return "left";
        case 2: return "right";
        case 4: return "center";
        default: return "";
    }
}

}  // namespace

// ---- rows and columns ----

void WriteRowHtml(const TRow& row, std::string& out, bool flat) {
    const TGlyphControl& control = row.Control();
    const int target = control.Settings.TargetMode;
    const int type = WrittenType(row.ParagraphType(), target);
    const TGlyph* prevRow = row.PrevSibling();
    const bool starts = prevRow == nullptr || prevRow->BreakKind() <= bkEndOfParagraph;
    const bool ends = row.BreakKind() <= bkEndOfParagraph;
    std::string text;
    if (starts && type >= 1 && type <= 19) {
        text += OpeningTag(type, target);
        const std::string extra = TrimText(row.ExtraAttributes());
        if (!extra.empty()) text += " " + extra;
        text += ">";
        if (type == kParagraphPre) text += "\r\n";
    }
    WriteDecoratedChildren(row, text, flat);
    if (type == kParagraphPre) text += "\r\n";
    if (ends) text += ClosingTag(type);
    if (starts && !text.empty() && type != kParagraphPre && type != kParagraphCellDefault) {
        const int depth = row.SourceIndent() + std::max(row.ListLevel(), 0) + (type >= 11 && type <= 19 ? 1 : 0);
        text.insert(0, row.SourceIndentText(depth));
    }
    if (ends && LaysOutSource(control) && !EndsWith(text, "\r\n")) text += "\r\n";
    out += text;
}

void WriteColumnHtml(const TColumn& column, std::string& out, bool flat) {
    const TGlyphControl& control = column.Control();
    const int target = control.Settings.TargetMode;
    const std::string lineEnd = LaysOutSource(control) ? "\r\n" : "";
    const int depth = column.SourceIndent();
    const int ownAlign = column.Align();
    int alignInForce = ownAlign;
    int lastType = -1;
    std::vector<const char*> lists;  // closing tags of the open lists, outermost first
    std::string text;
    auto closeList = [&]() {
        text += column.SourceIndentText(depth + static_cast<int>(lists.size()) - 1) + lists.back() + lineEnd;
        lists.pop_back();
    };
    for (int i = 0; i < column.ChildCount(); ++i) {
        const TRow* row = column.RowAt(i);
        if (row == nullptr) continue;
        if (i == 0 || column.ChildAt(i - 1)->BreakKind() <= bkEndOfParagraph) {
            const int type = WrittenType(row->ParagraphType(), target);
            const int wanted = std::max(row->ListLevel(), 0) + (type >= 10 && type <= 19 ? 1 : 0);
            const int align = row->Align();
            if (align != alignInForce || (lastType >= 0 && IsOrdered(type) != IsOrdered(lastType)))
                while (!lists.empty()) closeList();
            while (static_cast<int>(lists.size()) > wanted) closeList();
            if (align != alignInForce) {
                if (alignInForce != ownAlign) text += column.SourceIndentText(depth) + "</DIV>" + lineEnd;
                if (align != ownAlign)
                    text += column.SourceIndentText(depth) + "<DIV ALIGN=\"" + AlignName(align) + "\">" + lineEnd;
                alignInForce = align;
            }
            while (static_cast<int>(lists.size()) < wanted) {
                const char* open = IsOrdered(type) ? "<OL>" : type == 10 || type == 11 ? "<DL>" : "<UL>";
                const char* close = IsOrdered(type) ? "</OL>" : type == 10 || type == 11 ? "</DL>" : "</UL>";
                text += column.SourceIndentText(depth + static_cast<int>(lists.size())) + open + lineEnd;
                lists.push_back(close);
            }
            lastType = type;
        }
        WriteRowHtml(*row, text, flat);
    }
    while (!lists.empty()) closeList();
    if (alignInForce != ownAlign) text += column.SourceIndentText(depth) + "</DIV>" + lineEnd;
    if (EndsWith(text, "\r\n")) text.resize(text.size() - 2);
    out += text;
}

// ---- image maps ----

namespace {

// Visits the leaves below `g` in document order until `visit` says stop.
template <class Visit>
bool VisitLeaves(const TGlyph& g, Visit&& visit) {
    const int n = g.ChildCount();
    if (n == 0) return visit(g);
    for (int i = 0; i < n; ++i)
        if (const TGlyph* c = g.ChildAt(i))
            if (!VisitLeaves(*c, visit)) return false;
    return true;
}

bool IsMappedImage(const TGlyph& g) {
    if (g.Class() != TGlyphClass::Img && g.Class() != TGlyphClass::InputImg) return false;
    if (g.Class() == TGlyphClass::Img) return static_cast<const TImg&>(g).HasMap();
    auto* areas = const_cast<TGlyph&>(g).MapAreas();
    return areas != nullptr && areas->size() >= 6;
}

// USEMAP="#name" of extra attributes; empty when there is none.
std::string UseMapOf(const std::string& extra) {
    std::string upper;
    for (char c : extra) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    const size_t at = upper.find("USEMAP");
    if (at == std::string::npos) return {};
    size_t i = at + 6;
    while (i < extra.size() && extra[i] == ' ') ++i;
    if (i >= extra.size() || extra[i] != '=') return {};
    ++i;
    while (i < extra.size() && extra[i] == ' ') ++i;
    std::string value;
    if (i < extra.size() && (extra[i] == '"' || extra[i] == '\'')) {
        const char q = extra[i++];
        const size_t end = extra.find(q, i);
        value = extra.substr(i, end == std::string::npos ? std::string::npos : end - i);
    } else {
        const size_t end = extra.find_first_of(" >", i);
        value = extra.substr(i, end == std::string::npos ? std::string::npos : end - i);
    }
    if (!value.empty() && value.front() == '#') value.erase(0, 1);
    return value;
}

const TGlyph& RootOf(const TGlyph& g) {
    const TGlyph* r = &g;
    while (r->Parent() != nullptr) r = r->Parent();
    return *r;
}

// Four numbers of a box group from `at`; false when the lines run short.
bool ReadNumbers(const std::vector<std::string>& lines, size_t at, size_t count, std::vector<long long>& out) {
    if (at + count > lines.size()) return false;
    out.clear();
    for (size_t i = 0; i < count; ++i) out.push_back(std::atoll(lines[at + i].c_str()));
    return true;
}

// HREF (item or address), TARGET, other attributes and ALT of an area.
std::string AreaLink(const TGlyph& image, const std::vector<std::string>& lines, size_t at, bool withAlt, bool flat) {
    const int32_t item = static_cast<int32_t>(std::atol(lines[at].c_str()));
    const std::string& anchor = lines[at + 1];
    const std::string& address = lines[at + 2];
    const std::string& target = lines[at + 3];
    const std::string& others = lines[at + 4];
    TLinkStyle link;
    link.ItemId = item;
    link.Anchor = anchor;
    link.Url = item > 0 ? std::string() : address;
    std::string a;
    if (link.IsLinked()) {
        TLinkStyle hrefOnly = link;
        a = " " + LinkAttributes(image.Control(), hrefOnly, flat);
    } else {
        a = " NOHREF";
    }
    if (!target.empty() && !Mobile(image.Control())) a += " TARGET=\"" + EscapeQuotes(target) + "\"";
    const std::string extra = TrimText(others);
    if (!extra.empty()) a += " " + extra;
    if (withAlt && at + 5 < lines.size() && !lines[at + 5].empty()) a += " ALT=\"" + EscapeQuotes(lines[at + 5]) + "\"";
    return a;
}

}  // namespace

std::string MapName(const TGlyph& image) {
    const std::string own = UseMapOf(image.ExtraAttributes());
    if (!own.empty()) return own;
    int number = 0;
    VisitLeaves(RootOf(image), [&](const TGlyph& g) {
        if (IsMappedImage(g)) ++number;
        return &g != &image;
    });
    return std::to_string(number);
}

void WriteMapLines(const TGlyph& image, bool flat, std::vector<std::string>& lines) {
    const auto* areas = const_cast<TGlyph&>(image).MapAreas();
    if (areas == nullptr || areas->size() < 5) return;
    const std::vector<std::string>& m = *areas;
    lines.push_back("<MAP NAME=\"" + EscapeQuotes(MapName(image)) + "\">");
    std::vector<long long> n;
    size_t at = 5;
    while (at < m.size()) {
        const int shape = std::atoi(m[at].c_str());
        std::string area;
        if ((shape == 0 || shape == 1) && ReadNumbers(m, at + 1, 4, n)) {
            if (shape == 0) {
                area = "<AREA SHAPE=\"RECT\" COORDS=\"" + std::to_string(n[0]) + "," + std::to_string(n[1]) + "," +
                       std::to_string(n[2]) + "," + std::to_string(n[3]) + "\"";
            } else {
                area = "<AREA SHAPE=\"CIRCLE\" COORDS=\"" + std::to_string((n[0] + n[2]) / 2) + "," +
                       std::to_string((n[1] + n[3]) / 2) + "," + std::to_string((n[2] - n[0]) / 2) + "\"";
            }
            at += 5;
        } else if (shape == 2 && at + 1 < m.size()) {
            const size_t points = static_cast<size_t>(std::max(0L, std::atol(m[at + 1].c_str())));
            if (!ReadNumbers(m, at + 2, points * 2, n)) break;
            area = "<AREA SHAPE=\"POLY\" COORDS=\"";
            for (size_t i = 0; i < n.size(); ++i) area += (i ? "," : "") + std::to_string(n[i]);
            area += "\"";
            at += 2 + points * 2;
        } else {
            break;
        }
        if (at + 6 > m.size()) break;
        area += AreaLink(image, m, at, true, flat) + ">";
        at += 6;
        lines.push_back(area);
    }
    // The default area last: it takes what no other area covers.
    if (std::atol(m[0].c_str()) > 0 || !m[2].empty())
        lines.push_back("<AREA SHAPE=\"DEFAULT\"" + AreaLink(image, m, 0, false, flat) + ">");
    lines.push_back("</MAP>");
}

// ---- the BODY ----

void WriteBody(const TColumn& body, const TBodySettings& s, bool flat, std::vector<std::string>& lines) {
    const TGlyphControl& control = body.Control();
    const int target = control.Settings.TargetMode;
    std::string tag = "<BODY";
    auto color = [&tag](const char* name, int32_t c) {
        if (c != -1) tag += std::string(" ") + name + "=\"#" + ColorHex(c) + "\"";
    };
    if (target == 0) {
        if (s.BackgroundItem > 0) tag += ReferenceAttribute(control, " BACKGROUND", s.BackgroundItem, flat);
        color("BGCOLOR", s.BgColor);
        color("TEXT", s.TextColor);
        color("LINK", s.LinkColor);
        color("VLINK", s.VLinkColor);
        color("ALINK", s.ALinkColor);
        const int left = body.MarginX(), top = body.MarginY();
        if (left >= 0) tag += " LEFTMARGIN=\"" + std::to_string(left) + "\"";
        if (top >= 0) tag += " TOPMARGIN=\"" + std::to_string(top) + "\"";
        if (left >= 0) tag += " MARGINWIDTH=\"" + std::to_string(left) + "\"";
        if (top >= 0) tag += " MARGINHEIGHT=\"" + std::to_string(top) + "\"";
    } else if (target == 2) {
        color("BGCOLOR", s.BgColor);
        color("TEXT", s.TextColor);
        color("LINK", s.LinkColor);
    }
    const std::string extra = TrimText(s.BodyExtra);
    if (!extra.empty()) tag += " " + extra;
    lines.push_back(tag + ">");
    if (target == 0) {
        if (s.BaseFontSize > 0) lines.push_back("<BASEFONT SIZE=" + std::to_string(s.BaseFontSize) + ">");
        if (s.SoundItem > 0) {
            const std::string loop = s.SoundLoop > 0 ? std::to_string(s.SoundLoop) : "INFINITE";
            lines.push_back("<BGSOUND" + ReferenceAttribute(control, " SRC", s.SoundItem, flat) + " LOOP=\"" + loop +
                            "\">");
        }
        VisitLeaves(body, [&](const TGlyph& g) {
            if (IsMappedImage(g)) WriteMapLines(g, flat, lines);
            return true;
        });
    }
    std::string text;
    WriteColumnHtml(body, text, flat);
    text = TrimText(text);
    if (!text.empty()) lines.push_back(text);
}

}  // namespace document
