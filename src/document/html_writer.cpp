// Rows, columns and the BODY: paragraph tags, list and DIV nesting, and
// the decoration tags computed from each glyph's neighbours.
#include "document/html_writer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "document/chars.h"
#include "document/glyph.h"
#include "document/glyph_control.h"
#include "document/objects.h"
#include "document/rows.h"
#include "records/cbrd.h"

namespace document {

// ---- small texts ----

THtmlReference ItemReference(const TGlyphControl& control, int32_t id, bool flat) {
    if (id <= 0) return {};
    auto& items = const_cast<TGlyphControl&>(control).Items();
    if (const auto* refs = dynamic_cast<const IHtmlReferences*>(&items)) return refs->Reference(id, flat);
    return {};
}

namespace {

// Appends `prefix` + "=" + the reference, quoted unless it brings its own quotes.
void AppendReferenceAttribute(std::string& out, const TGlyphControl& control, const char* prefix, int32_t id,
                              bool flat) {
    const THtmlReference ref = ItemReference(control, id, flat);
    out += prefix;
    if (ref.PreQuoted) {
        out += '=';
        out += ref.Text;
    } else {
        out += "=\"";
        out += ref.Text;
        out += '"';
    }
}

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Appends `text` with the bytes `escaped` answers a reference for replaced;
// plain stretches go out in one piece, and a lead byte takes its trail byte
// along (0x5C and the like are no markup there).
template <class Escaped>
void AppendEscaped(std::string& out, std::string_view text, Escaped&& escaped) {
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(c) && i + 1 < text.size()) {
            ++i;
            continue;
        }
        const char* reference = escaped(c);
        if (reference == nullptr) continue;
        out.append(text.data() + plain, i - plain);
        out += reference;
        plain = i + 1;
    }
    out.append(text.data() + plain, text.size() - plain);
}

const char* MarkupReference(unsigned char c) {
    switch (c) {
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '&': return "&amp;";
        case '"': return "&quot;";
        default: return nullptr;
    }
}

const char* QuoteReference(unsigned char c) { return c == '"' ? "&quot;" : nullptr; }

void AppendEscapedQuotes(std::string& out, std::string_view text) { AppendEscaped(out, text, QuoteReference); }

void AppendColorHex(std::string& out, int32_t color) {
    static const char digits[] = "0123456789ABCDEF";
    for (int shift : {0, 8, 16}) {
        const unsigned byte = static_cast<unsigned>(color >> shift) & 0xFF;
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
}

// " " + the extra attributes trimmed, when there are any.
void AppendExtra(std::string& out, std::string_view extra) {
    const std::string_view t = TrimmedView(extra);
    if (t.empty()) return;
    out += ' ';
    out += t;
}

}  // namespace

std::string ReferenceAttribute(const TGlyphControl& control, const char* prefix, int32_t id, bool flat) {
    std::string out;
    AppendReferenceAttribute(out, control, prefix, id, flat);
    return out;
}

std::string EscapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text, MarkupReference);
    return out;
}

std::string EscapeQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscapedQuotes(out, text);
    return out;
}

std::string ColorHex(int32_t color) {
    std::string out;
    AppendColorHex(out, color);
    return out;
}

std::string_view TrimmedView(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t a = 0, b = text.size();
    while (a < b && blank(text[a])) ++a;
    while (b > a && blank(text[b - 1])) --b;
    return text.substr(a, b - a);
}

std::string TrimText(std::string_view text) { return std::string(TrimmedView(text)); }

namespace {

// The most bytes one character writes: "&#63647;".
constexpr size_t kMaxCharHtml = 8;

// Puts a character's text at `p` (room for kMaxCharHtml bytes); answers the end.
char* PutCharHtml(uint16_t code, int targetMode, char* p) {
    if (code > 0xFF) {
        if (code > 0xF89E && targetMode != 0) {
            char reference[12];
            const int length = std::snprintf(reference, sizeof reference, "&#%u;", static_cast<unsigned>(code));
            std::memcpy(p, reference, static_cast<size_t>(length));
            return p + length;
        }
        *p++ = static_cast<char>(code >> 8);
        *p++ = static_cast<char>(code & 0xFF);
        return p;
    }
    if (const char* reference = MarkupReference(static_cast<unsigned char>(code))) {
        const size_t length = std::strlen(reference);
        std::memcpy(p, reference, length);
        return p + length;
    }
    *p++ = static_cast<char>(code);
    return p;
}

}  // namespace

void WriteCharHtml(uint16_t code, int targetMode, std::string& out) {
    char text[kMaxCharHtml];
    out.append(text, static_cast<size_t>(PutCharHtml(code, targetMode, text) - text));
}

// ---- lines ----

std::string& THtmlLines::Begin() {
    ++count_;
    if (lines_ != nullptr) return lines_->emplace_back();
    lastStart_ = text_->size();
    if (count_ > 1) *text_ += "\r\n";
    return *text_;
}

void THtmlLines::DropLast() {
    if (count_ == 0) return;
    --count_;
    if (lines_ != nullptr) lines_->pop_back();
    else text_->resize(lastStart_);
}

namespace {

bool Mobile(const TGlyphControl& c) { return c.Settings.TargetMode != 0; }
bool LaysOutSource(const TGlyphControl& c) { return c.Flags.TagLayout && c.Settings.TargetMode == 0; }

// Whether the text from `start` on ends with a line end.
bool EndsWithLineEnd(const std::string& s, size_t start) {
    return s.size() >= start + 2 && s[s.size() - 2] == '\r' && s[s.size() - 1] == '\n';
}

// Cuts blanks and line ends at both ends of the text from `start` on.
void TrimFrom(std::string& s, size_t start) {
    const std::string_view tail = std::string_view(s).substr(start);
    const std::string_view kept = TrimmedView(tail);
    const size_t lead = static_cast<size_t>(kept.data() - tail.data());
    s.resize(start + lead + kept.size());
    if (lead > 0) s.erase(start, lead);
}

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

const char* const kParagraphNames[] = {"", "P", "H1", "H2", "H3", "H4", "H5", "H6", "PRE", "BLOCKQUOTE", "DT", "DD"};

// Appends "<P", "<H1", "<LI TYPE=\"disc\"", "<LI"; nothing for types without a tag.
void AppendOpeningTag(std::string& out, int type, int target) {
    static const char* const listTypes[] = {"\"disc\"", "\"circle\"", "\"square\"", "1", "A", "a", "I", "i"};
    if (type >= 1 && type <= 11) {
        out += '<';
        out += kParagraphNames[type];
        return;
    }
    if (!IsListItem(type)) return;
    const bool bare = target == 1 || (target == 2 && !IsOrdered(type));
    out += "<LI";
    if (bare) return;
    out += " TYPE=";
    out += listTypes[type - 12];
}

void AppendClosingTag(std::string& out, int type) {
    if (type < 1 || type > 11) return;
    out += "</";
    out += kParagraphNames[type];
    out += '>';
}

// ---- decoration ----

// Flags 0-11 open, 12-23 close: ruby, NOBR, link, B I U S TT BLINK SUP SUB, FONT.
constexpr int kRuby = 0, kNobr = 1, kLink = 2, kFont = 11, kClose = 12, kTags = 12;
constexpr uint32_t kOpenFlags = 0xFFFu, kCloseFlags = 0xFFF000u;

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
    uint32_t tags = 0;     // bit k: tag k applies (see Has)

    bool HasFont() const { return size != 0 || color != -1 || !face.empty(); }
};

bool Has(int k, const TDeco& d) {
    switch (k) {
        case kRuby: return !d.ruby.empty();
        case kNobr: return d.nobr;
        case kLink: return d.linked;
        case kFont: return d.HasFont();
        default: return (d.style & (1u << (k - 3))) != 0;
    }
}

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
    for (int k = 0; k < kTags; ++k)
        if (Has(k, d)) d.tags |= 1u << k;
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
    if (d.tags == 0) return flags;  // plain text: no tag to open or close
    for (int k = 0; k < kTags; ++k) {
        if (!(d.tags & (1u << k))) continue;
        const bool linkOpens = (flags & (1u << kLink)) != 0;
        if (Differs(k, d, prev, k == kFont && linkOpens)) flags |= 1u << k;
    }
    for (int k = 0; k < kTags; ++k) {
        if (!(d.tags & (1u << k))) continue;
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

void AppendFontAttributes(std::string& out, const TDeco& d) {
    bool first = true;
    auto separate = [&]() {
        if (!first) out += ' ';
        first = false;
    };
    if (d.size != 0) {
        separate();
        out += "SIZE=";
        out += SizeText(d.size);
    }
    if (d.color != -1) {
        separate();
        out += "COLOR=\"#";
        AppendColorHex(out, d.color);
        out += '"';
    }
    if (!d.face.empty()) {
        separate();
        out += "FACE=\"";
        AppendEscapedQuotes(out, d.face);
        out += '"';
    }
}

// Appends HREF, TARGET or ACCESSKEY, and the link's other attributes.
void AppendLinkAttributes(std::string& out, const TGlyphControl& control, const TLinkStyle& link, bool flat) {
    auto appendAnchor = [&]() {
        if (link.Anchor.empty()) return;
        out += '#';
        out += link.Anchor;
    };
    if (link.ItemId > 0) {
        const THtmlReference ref = ItemReference(control, link.ItemId, flat);
        out += "HREF=";
        if (ref.PreQuoted && ref.Text.size() >= 2 && ref.Text.back() == '"') {
            // The anchor goes inside the address's own quotes.
            out.append(ref.Text, 0, ref.Text.size() - 1);
        } else {
            out += '"';
            out += ref.Text;
        }
        appendAnchor();
        out += '"';
    } else if (!link.Url.empty()) {
        std::string_view url = link.Url;
        if (url.size() >= 2 && url.front() == '"' && url.back() == '"') url = url.substr(1, url.size() - 2);
        out += "HREF=\"";
        out += url;
        appendAnchor();
        out += '"';
    }
    if (!Mobile(control)) {
        if (!link.Target.empty()) {
            out += " TARGET=\"";
            AppendEscapedQuotes(out, link.Target);
            out += '"';
        }
    } else if (!link.LinkAccessKey.empty()) {
        out += " ACCESSKEY=\"";
        AppendEscapedQuotes(out, link.LinkAccessKey);
        out += '"';
    }
    AppendExtra(out, link.LinkExtra);
}

void AppendOpenTag(std::string& out, int k, const TDeco& d, const TGlyphControl& control, bool flat) {
    switch (k) {
        case kRuby: out += "<RUBY><RB>"; return;
        case kNobr: out += "<NOBR>"; return;
        case kLink:
            out += "<A ";
            AppendLinkAttributes(out, control, d.link, flat);
            out += '>';
            return;
        case kFont:
            out += "<FONT ";
            AppendFontAttributes(out, d);
            out += '>';
            return;
        default:
            out += '<';
            out += kStyleNames[k - 3];
            out += '>';
    }
}

void AppendCloseTag(std::string& out, int k, const TDeco& d, const TGlyphControl& control) {
    switch (k) {
        case kRuby: {
            const commands::TRubyParts parts = commands::SplitRuby(d.ruby, control.Settings.CodePage);
            out += "<RP>";
            out += parts.Open;
            out += "<RT>";
            out += parts.Text;
            out += "<RP>";
            out += parts.Close;
            out += "</RUBY>";
            return;
        }
        case kNobr: out += "</NOBR>"; return;
        case kLink: out += "</A>"; return;
        case kFont: out += "</FONT>"; return;
        default:
            out += "</";
            out += kStyleNames[k - 3];
            out += '>';
    }
}

using TTagPlaces = std::array<int, kTags>;

// Stable bubble sort of tag numbers by a key, larger keys first.
void SortByKeyDescending(int* tags, size_t count, const TTagPlaces& key) {
    for (size_t pass = 0; pass + 1 < count; ++pass)
        for (size_t i = 0; i + 1 < count - pass; ++i)
            if (key[static_cast<size_t>(tags[i])] < key[static_cast<size_t>(tags[i + 1])])
                std::swap(tags[i], tags[i + 1]);
}

// A child of a row as the decoration pass reads it.
struct TRowChild {
    const TGlyph* glyph;
    const TDeco* deco;  // characters with equal decoration share one
    TGlyphClass kind;
};

// Reads the children of rows with their decoration. Characters sharing
// pooled records share one decoration value, read once however many rows
// use it; the records stay put while the tree is written.
class TRowReader {
public:
    void Read(const TRow& row, std::vector<TRowChild>& children) {
        const int n = row.ChildCount();
        for (int i = 0; i < n; ++i) {
            const TGlyph& g = *row.ChildAt(i);
            const TGlyphClass kind = g.Class();
            const TDeco* deco = kind == TGlyphClass::Char     ? &CharDeco(static_cast<const TChar&>(g))
                                : kind == TGlyphClass::Return ? &returnDeco_
                                                              : &Keep(DecoOf(g));
            children.push_back({&g, deco, kind});
        }
    }

private:
    using TRecords = std::pair<const TDecorate*, const TLink*>;

    const TDeco& CharDeco(const TChar& c) {
        const TRecords records{c.DecorationRecord(), c.LinkRecord()};
        // Runs of like text ask once.
        if (last_ != nullptr && records == lastRecords_) return *last_;
        auto found = byRecords_.find(records);
        if (found == byRecords_.end()) found = byRecords_.emplace(records, &Keep(DecoOf(c))).first;
        lastRecords_ = records;
        last_ = found->second;
        return *last_;
    }
    const TDeco& Keep(TDeco&& d) { return decos_.emplace_back(std::move(d)); }

    // Line ends carry no decoration: one value serves them all.
    const TDeco returnDeco_ = [] {
        TDeco d;
        d.present = true;
        return d;
    }();
    std::deque<TDeco> decos_;  // addresses stay valid as it grows
    std::map<TRecords, const TDeco*> byRecords_;
    TRecords lastRecords_{};
    const TDeco* last_ = nullptr;
};

bool IsMappedImage(const TGlyph& g) {
    if (g.Class() != TGlyphClass::Img && g.Class() != TGlyphClass::InputImg) return false;
    if (g.Class() == TGlyphClass::Img) return static_cast<const TImg&>(g).HasMap();
    auto* areas = const_cast<TGlyph&>(g).MapAreas();
    return areas != nullptr && areas->size() >= 6;
}

// What writing a body reads once before it writes: the children of every
// row below it and, in document order, the images with maps (their MAP
// lines go before the body's text). One walk over the tree serves both.
class TBodyPass {
public:
    explicit TBodyPass(const TGlyph& body) {
        children_.reserve(kTypicalChildren);
        Walk(body);
    }

    // The children of `row` as read by the walk; false for a row it did not see.
    // Rows are mostly written in the order the walk met them.
    bool Find(const TRow& row, const TRowChild*& first, size_t& count) const {
        if (next_ >= rows_.size() || rows_[next_].row != &row) {
            if (index_.empty())
                for (size_t i = 0; i < rows_.size(); ++i) index_.emplace(rows_[i].row, i);
            const auto found = index_.find(&row);
            if (found == index_.end()) return false;
            next_ = found->second;
        }
        const TRowSpan& span = rows_[next_++];
        first = children_.data() + span.first;
        count = span.count;
        return true;
    }
    const std::vector<const TGlyph*>& MappedImages() const { return mappedImages_; }

private:
    void Walk(const TGlyph& g) {
        const int n = g.ChildCount();
        if (n == 0) {
            if (IsMappedImage(g)) mappedImages_.push_back(&g);
            return;
        }
        if (g.IsRow()) {
            const size_t first = children_.size();
            reader_.Read(static_cast<const TRow&>(g), children_);
            const size_t end = children_.size();
            rows_.push_back({&g, first, end - first});
            // The rows below (in tables) append after this row's children.
            for (size_t i = first; i < end; ++i) {
                // Characters and line ends, most of the leaves, hold nothing else.
                const TRowChild child = children_[i];
                if (child.kind != TGlyphClass::Char && child.kind != TGlyphClass::Return) Walk(*child.glyph);
            }
            return;
        }
        for (int i = 0; i < n; ++i)
            if (const TGlyph* c = g.ChildAt(i)) Walk(*c);
    }

    struct TRowSpan {
        const TGlyph* row;
        size_t first, count;  // in children_
    };
    // Room for the children of a page of a few screens, so that most walks never move them.
    static constexpr size_t kTypicalChildren = 4096;

    TRowReader reader_;
    std::vector<TRowChild> children_;  // row after row
    std::vector<TRowSpan> rows_;       // in the order of the walk
    mutable size_t next_ = 0;          // the row likely written next
    mutable std::unordered_map<const TGlyph*, size_t> index_;  // made at the first row written out of order
    std::vector<const TGlyph*> mappedImages_;
};

// The pass of the body being written on this thread, if any; rows written
// on their own read their children themselves.
thread_local const TBodyPass* activePass = nullptr;

class TActivePass {
public:
    explicit TActivePass(const TBodyPass& pass) : previous_(activePass) { activePass = &pass; }
    ~TActivePass() { activePass = previous_; }
    TActivePass(const TActivePass&) = delete;
    TActivePass& operator=(const TActivePass&) = delete;

private:
    const TBodyPass* previous_;
};

// A child where decoration tags open or close, with where each tag closes
// next (from here on) and where it opened last (up to here).
struct TTagTurn {
    int index;
    uint32_t flags;
    TTagPlaces closeAt, openAt;
};

// The children where tags open or close, in order.
std::vector<TTagTurn> TagTurns(const TRow& row, const TRowChild* children, int n) {
    std::vector<TTagTurn> turns;
    auto isLineBreak = [&](int i) {
        const TRowChild& c = children[i];
        return c.kind == TGlyphClass::Return && c.glyph->BreakKind() >= bkBreak;
    };
    // What decoration continues from before the row and after its line break.
    std::optional<TDeco> before, after;
    static const TDeco none;  // the end of the column: nothing stands there
    for (int i = 0; i < n; ++i) {
        const TRowChild& child = children[i];
        if (child.kind == TGlyphClass::Return) continue;  // breaks carry no decoration; paragraph ends have none
        if (child.deco->tags == 0) continue;              // plain: nothing opens or closes, whatever the neighbours
        const bool hasNext = i + 1 < n;
        const bool nextInRow = hasNext && !isLineBreak(i + 1);
        // Inside a run of equal decoration nothing opens or closes.
        if (i > 0 && nextInRow && children[i - 1].deco == child.deco && children[i + 1].deco == child.deco) continue;
        if (i == 0) before = DecoBeforeRow(row);
        if (!nextInRow && hasNext && !after) after = DecoAfterRow(row);
        const TDeco& prev = i == 0 ? *before : *children[i - 1].deco;
        const TDeco& next = nextInRow ? *children[i + 1].deco : hasNext ? *after : none;
        const uint32_t flags = FlagsOf(*child.deco, prev, next);
        if (flags != 0) turns.push_back({i, flags, {}, {}});
    }
    TTagPlaces running;
    running.fill(INT_MAX);
    for (auto turn = turns.rbegin(); turn != turns.rend(); ++turn) {
        for (int k = 0; k < kTags; ++k)
            if (turn->flags & (1u << (k + kClose))) running[static_cast<size_t>(k)] = turn->index;
        turn->closeAt = running;
    }
    running.fill(-1);
    for (TTagTurn& turn : turns) {
        for (int k = 0; k < kTags; ++k)
            if (turn.flags & (1u << k)) running[static_cast<size_t>(k)] = turn.index;
        turn.openAt = running;
    }
    return turns;
}

void WriteOpenings(std::string& out, const TTagTurn& turn, const TDeco& d, const TGlyphControl& control, bool flat) {
    int tags[kTags];
    size_t count = 0;
    for (int k = 0; k < kTags; ++k)
        if (turn.flags & (1u << k)) tags[count++] = k;
    // What closes later opens first.
    SortByKeyDescending(tags, count, turn.closeAt);
    for (size_t t = 0; t < count; ++t) AppendOpenTag(out, tags[t], d, control, flat);
}

void WriteClosings(std::string& out, const TTagTurn& turn, const TDeco& d, const TGlyphControl& control) {
    int tags[kTags];
    size_t count = 0;
    for (int k = kTags - 1; k >= 0; --k)
        if (turn.flags & (1u << (k + kClose))) tags[count++] = k;
    // What opened last closes first.
    SortByKeyDescending(tags, count, turn.openAt);
    for (size_t t = 0; t < count; ++t) AppendCloseTag(out, tags[t], d, control);
}

// Children without decoration tags: runs of characters go out in one piece,
// other glyphs write themselves.
void WritePlainChildren(const TRowChild* children, size_t count, int target, bool flat, std::string& out) {
    for (size_t i = 0; i < count;) {
        if (children[i].kind != TGlyphClass::Char) {
            if (flat) children[i].glyph->WriteHtmlFlat(out);
            else children[i].glyph->WriteHtml(out);
            ++i;
            continue;
        }
        size_t end = i;
        while (end < count && children[end].kind == TGlyphClass::Char) ++end;
        const size_t at = out.size();
        out.resize(at + (end - i) * kMaxCharHtml);
        char* p = out.data() + at;
        // The class is known: no virtual call for the code of each character.
        for (; i < end; ++i) p = PutCharHtml(static_cast<const TChar*>(children[i].glyph)->TChar::CharCode(), target, p);
        out.resize(static_cast<size_t>(p - out.data()));
    }
}

// The children of a row with their decoration tags.
void WriteRowChildren(const TRow& row, const TRowChild* children, size_t n, std::string& out, bool flat) {
    const TGlyphControl& control = row.Control();
    const int target = control.Settings.TargetMode;
    const std::vector<TTagTurn> turns = TagTurns(row, children, static_cast<int>(n));
    size_t i = 0;
    for (const TTagTurn& turn : turns) {
        const size_t at = static_cast<size_t>(turn.index);
        WritePlainChildren(children + i, at - i, target, flat, out);
        const TDeco& d = *children[at].deco;
        if (turn.flags & kOpenFlags) WriteOpenings(out, turn, d, control, flat);
        WritePlainChildren(children + at, 1, target, flat, out);
        if (turn.flags & kCloseFlags) WriteClosings(out, turn, d, control);
        i = at + 1;
    }
    WritePlainChildren(children + i, n - i, target, flat, out);
}

void WriteDecoratedChildren(const TRow& row, std::string& out, bool flat) {
    const TRowChild* children = nullptr;
    size_t n = 0;
    if (activePass != nullptr && activePass->Find(row, children, n)) {
        WriteRowChildren(row, children, n, out, flat);
        return;
    }
    TRowReader reader;
    std::vector<TRowChild> own;
    own.reserve(static_cast<size_t>(row.ChildCount()));
    reader.Read(row, own);
    WriteRowChildren(row, own.data(), own.size(), out, flat);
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
    const size_t start = out.size();
    // The indent goes before the row's text; it is taken back when the row writes nothing.
    const bool indented = starts && type != kParagraphPre && type != kParagraphCellDefault;
    if (indented) {
        const int depth = row.SourceIndent() + std::max(row.ListLevel(), 0) + (type >= 11 && type <= 19 ? 1 : 0);
        out += row.SourceIndentText(depth);
    }
    const size_t textStart = out.size();
    if (starts && type >= 1 && type <= 19) {
        AppendOpeningTag(out, type, target);
        AppendExtra(out, row.ExtraAttributes());
        out += '>';
        if (type == kParagraphPre) out += "\r\n";
    }
    WriteDecoratedChildren(row, out, flat);
    if (type == kParagraphPre) out += "\r\n";
    if (ends) AppendClosingTag(out, type);
    if (out.size() == textStart) out.resize(start);
    if (ends && LaysOutSource(control) && !EndsWithLineEnd(out, start)) out += "\r\n";
}

void WriteColumnHtml(const TColumn& column, std::string& out, bool flat) {
    const TGlyphControl& control = column.Control();
    const int target = control.Settings.TargetMode;
    const char* lineEnd = LaysOutSource(control) ? "\r\n" : "";
    const int depth = column.SourceIndent();
    const int ownAlign = column.Align();
    int alignInForce = ownAlign;
    int lastType = -1;
    std::vector<const char*> lists;  // closing tags of the open lists, outermost first
    const size_t start = out.size();
    auto line = [&](int indent, const char* tag) {
        out += column.SourceIndentText(indent);
        out += tag;
        out += lineEnd;
    };
    auto closeList = [&]() {
        line(depth + static_cast<int>(lists.size()) - 1, lists.back());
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
                if (alignInForce != ownAlign) line(depth, "</DIV>");
                if (align != ownAlign) {
                    out += column.SourceIndentText(depth);
                    out += "<DIV ALIGN=\"";
                    out += AlignName(align);
                    out += "\">";
                    out += lineEnd;
                }
                alignInForce = align;
            }
            while (static_cast<int>(lists.size()) < wanted) {
                const char* open = IsOrdered(type) ? "<OL>" : type == 10 || type == 11 ? "<DL>" : "<UL>";
                const char* close = IsOrdered(type) ? "</OL>" : type == 10 || type == 11 ? "</DL>" : "</UL>";
                line(depth + static_cast<int>(lists.size()), open);
                lists.push_back(close);
            }
            lastType = type;
        }
        WriteRowHtml(*row, out, flat);
    }
    while (!lists.empty()) closeList();
    if (alignInForce != ownAlign) line(depth, "</DIV>");
    if (EndsWithLineEnd(out, start)) out.resize(out.size() - 2);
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
        a = " ";
        AppendLinkAttributes(a, image.Control(), link, flat);
    } else {
        a = " NOHREF";
    }
    if (!target.empty() && !Mobile(image.Control())) a += " TARGET=\"" + EscapeQuotes(target) + "\"";
    AppendExtra(a, others);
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

void WriteMapLines(const TGlyph& image, bool flat, THtmlLines& lines) {
    const auto* areas = const_cast<TGlyph&>(image).MapAreas();
    if (areas == nullptr || areas->size() < 5) return;
    const std::vector<std::string>& m = *areas;
    lines.Add("<MAP NAME=\"" + EscapeQuotes(MapName(image)) + "\">");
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
        lines.Add(area);
    }
    // The default area last: it takes what no other area covers.
    if (std::atol(m[0].c_str()) > 0 || !m[2].empty())
        lines.Add("<AREA SHAPE=\"DEFAULT\"" + AreaLink(image, m, 0, false, flat) + ">");
    lines.Add("</MAP>");
}

void WriteMapLines(const TGlyph& image, bool flat, std::vector<std::string>& lines) {
    THtmlLines sink(lines);
    WriteMapLines(image, flat, sink);
}

// ---- the BODY ----

void WriteBody(const TColumn& body, const TBodySettings& s, bool flat, THtmlLines& lines) {
    const TGlyphControl& control = body.Control();
    const int target = control.Settings.TargetMode;
    std::string& tag = lines.Begin();
    tag += "<BODY";
    auto color = [&tag](const char* name, int32_t c) {
        if (c == -1) return;
        tag += ' ';
        tag += name;
        tag += "=\"#";
        AppendColorHex(tag, c);
        tag += '"';
    };
    auto margin = [&tag](const char* name, int value) {
        if (value < 0) return;
        tag += ' ';
        tag += name;
        tag += "=\"";
        tag += std::to_string(value);
        tag += '"';
    };
    if (target == 0) {
        if (s.BackgroundItem > 0) AppendReferenceAttribute(tag, control, " BACKGROUND", s.BackgroundItem, flat);
        color("BGCOLOR", s.BgColor);
        color("TEXT", s.TextColor);
        color("LINK", s.LinkColor);
        color("VLINK", s.VLinkColor);
        color("ALINK", s.ALinkColor);
        const int left = body.MarginX(), top = body.MarginY();
        margin("LEFTMARGIN", left);
        margin("TOPMARGIN", top);
        margin("MARGINWIDTH", left);
        margin("MARGINHEIGHT", top);
    } else if (target == 2) {
        color("BGCOLOR", s.BgColor);
        color("TEXT", s.TextColor);
        color("LINK", s.LinkColor);
    }
    AppendExtra(tag, s.BodyExtra);
    tag += '>';
    if (target == 0) {
        if (s.BaseFontSize > 0) lines.Add("<BASEFONT SIZE=" + std::to_string(s.BaseFontSize) + ">");
        if (s.SoundItem > 0) {
            const std::string loop = s.SoundLoop > 0 ? std::to_string(s.SoundLoop) : "INFINITE";
            lines.Add("<BGSOUND" + ReferenceAttribute(control, " SRC", s.SoundItem, flat) + " LOOP=\"" + loop + "\">");
        }
    }
    const TBodyPass pass(body);
    if (target == 0)
        for (const TGlyph* image : pass.MappedImages()) WriteMapLines(*image, flat, lines);
    // The body's text is one line, trimmed, left out when nothing remains.
    std::string& text = lines.Begin();
    const size_t start = text.size();
    const TActivePass active(pass);
    WriteColumnHtml(body, text, flat);
    TrimFrom(text, start);
    if (text.size() == start) lines.DropLast();
}

void WriteBody(const TColumn& body, const TBodySettings& settings, bool flat, std::vector<std::string>& lines) {
    THtmlLines sink(lines);
    WriteBody(body, settings, flat, sink);
}

}  // namespace document
