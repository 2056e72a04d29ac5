/*
 * Reads a page into a flat list of tags. File bytes are decoded to the working code page, split
 * into lines, run through the tag_text passes and cut into tokens, and each token is parsed into a
 * TTag. Tags of one list share a single TTagStore holding every token byte and every attribute
 * span, so each tag is only offsets into it. A tag made by Parse owns a private store and frees it
 * when released. Parsing rewrites bytes in the store so a tag's text reads "<NAME>", while its
 * attributes are spans over the bytes after the name.
 */
#include "html/tags.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "common/codepage.h"
#include "common/errors.h"
#include "common/fileutil.h"
#include "common/format.h"
#include "html/char_refs.h"
#include "html/page_encoding.h"
#include "html/tag_text.h"
#include "html/tag_values.h"

namespace html {

namespace {

// Format for the error thrown when a file cannot be read; the path is substituted for %s.
constexpr const char* kReadFailed = "%s\r\n\r\nﾌｧｲﾙの読み込みに失敗しました";

// Folds to upper case, which for ASCII letters compares the same as the lower-case fold in
// tag_values.cpp.
bool SameAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Cuts the inside of a tag into words:
//   IMG SRC='a b.gif' ALT=x NOSHADE  ->  IMG | SRC='a b.gif' | ALT=x | NOSHADE
// A name runs to a space or "="; "=" takes a value, quoted by " or ' (an
// unclosed quote runs to the next space) or bare up to the next space.
// "NAME = VALUE" gives NAME, an empty name with an empty value, and VALUE.
// Spaces, "=" and quotes are never trail bytes of the double-byte code
// pages, so the scan may look at single bytes.
class TWordCutter {
public:
    // Trailing spaces are stripped first, so an "=" left at the very end is seen as a lone "="
    // with nothing after it.
    explicit TWordCutter(std::string_view text) : text_(text) {
        while (!text_.empty() && text_.back() == ' ') text_.remove_suffix(1);
    }

    // False at the end. A word may come back empty (a lone "=").
    bool Next(TTagAttr& word) {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
        if (pos_ >= text_.size()) return false;
        size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '=') ++pos_;
        word.Name = text_.substr(start, pos_ - start);
        word.Value = text_.substr(pos_, 0);
        word.HasValue = false;
        // A name that runs to the end of the text has no value.
        if (pos_ >= text_.size()) return true;
        if (text_[pos_] == ' ') {
            ++pos_;
            return true;
        }
        // At "=": a value needs at least one more character after it.
        if (text_.size() - pos_ < 2) {
            ++pos_;  // a lone "=" at the end is dropped; the cut always moves on
            return true;
        }
        ++pos_;
        word.HasValue = true;
        // A quote is recognised only as the first character after "="; a quote further inside a
        // value is taken as an ordinary byte.
        char quote = text_[pos_];
        if (quote == '"' || quote == '\'') {
            size_t close = text_.find(quote, pos_ + 1);
            if (close != std::string_view::npos) {
                word.Value = text_.substr(pos_ + 1, close - pos_ - 1);
                pos_ = close + 1;
                // One space after a closing quote is consumed here; any further spaces are skipped
                // at the start of the next call.
                if (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
                return true;
            }
            ++pos_;  // unclosed: the quote goes, the value runs to a space
        }
        size_t end = text_.find(' ', pos_);
        if (end == std::string_view::npos) end = text_.size();
        word.Value = text_.substr(pos_, end - pos_);
        // Past the space ending a bare value; at the end of the text pos_ stays at the size, so
        // the next call returns false.
        pos_ = end < text_.size() ? end + 1 : end;
        return true;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace

// ---- TTag ----

TTag& TTag::operator=(TTag&& other) noexcept {
    // Self-assignment would otherwise free the store it is about to take.
    if (this == &other) return *this;
    ReleaseStore();
    store_ = other.store_;
    textAt_ = other.textAt_;
    textSize_ = other.textSize_;
    attrFirst_ = other.attrFirst_;
    attrCount_ = other.attrCount_;
    code_ = other.code_;
    rawBlock_ = other.rawBlock_;
    ownsStore_ = other.ownsStore_;
    // The source gives up the store pointer and its ownership, so only this tag frees a private
    // store.
    other.store_ = nullptr;
    other.ownsStore_ = false;
    return *this;
}

TTag::~TTag() { ReleaseStore(); }

// Only a store created by Parse is deleted; a store shared from a TTagList is just forgotten.
void TTag::ReleaseStore() {
    if (ownsStore_) delete store_;
    store_ = nullptr;
    ownsStore_ = false;
}

// The private store has no attributes yet, so ParseStored starts this tag's spans at index 0 and
// rewrites only this copy of the bytes.
void TTag::Parse(std::string_view raw) {
    ReleaseStore();
    auto* own = new TTagStore;
    own->bytes.assign(raw);
    ownsStore_ = true;
    ParseStored(*own, 0, static_cast<uint32_t>(raw.size()));
}

// A tag "<NAME attributes>" becomes "<NAME>" by writing "<" just before the
// name (over the "<" itself or a space before the name) and ">" just after
// it (over the space, "=" or ">" that ends it); what the attributes are
// read from lies after that:
//   <A  HREF="x">  ->  < <A>HREF="x">  with Text "<A>"
void TTag::ParseStored(TTagStore& store, uint32_t at, uint32_t size) {
    store_ = &store;
    // Attribute spans of one tag are contiguous at the end of store.attrs, so tags must be parsed
    // into a store one at a time; attrFirst_ and attrCount_ mark the run.
    attrFirst_ = static_cast<uint32_t>(store.attrs.size());
    attrCount_ = 0;
    rawBlock_ = false;
    textAt_ = at;
    textSize_ = size;
    const std::string_view raw = std::string_view(store.bytes).substr(at, size);
    // Empty tokens and tokens not starting with "<" are text and keep their whole span.
    if (raw.empty() || raw.front() != '<') {
        code_ = tcText;
        return;
    }
    // A token starting with "<" but lacking a closing ">" keeps its whole text and gets no
    // attributes; its code comes from that whole text.
    if (raw.size() >= 2 && raw.back() == '>') {
        // Comments, scripts and styles are matched case-sensitively and kept whole, with no
        // attributes read.
        if (StartsWith(raw, "<!--") || StartsWith(raw, "<SCRIPT") || StartsWith(raw, "<STYLE")) {
            rawBlock_ = true;
        } else {
            const char* base = store.bytes.data();
            auto offset = [&](std::string_view part) { return static_cast<uint32_t>(part.data() - base); };
            // Only the bytes between "<" and ">" are cut; the first word is the name and each
            // later word becomes an attribute.
            TWordCutter cutter(raw.substr(1, raw.size() - 2));
            TTagAttr word;
            // When no word is found, as in "<>" or "< >", the name is empty and sits right after
            // "<", so the text becomes "<>".
            uint32_t nameAt = at + 1, nameSize = 0;
            if (cutter.Next(word)) {
                nameAt = offset(word.Name);
                nameSize = static_cast<uint32_t>(word.Name.size());
            }
            while (cutter.Next(word)) {
                // A word with neither a name nor a value, the lone "=" at the end, is dropped;
                // "NAME = VALUE" still keeps its empty-named valued word.
                if (word.Name.empty() && !word.HasValue) continue;
                TTagStore::TAttrSpan span;
                span.nameSize = static_cast<uint32_t>(word.Name.size());
                // Empty names and values store offset 0 rather than their position, so Attr reads
                // them as empty views from the start of the bytes.
                span.name = span.nameSize ? offset(word.Name) : 0;
                span.valueSize = static_cast<uint32_t>(word.Value.size());
                span.value = span.valueSize ? offset(word.Value) : 0;
                span.hasValue = word.HasValue;
                store.attrs.push_back(span);
                ++attrCount_;
            }
            // These writes come after every span is recorded, and all spans lie past the byte at
            // nameAt + nameSize, so overwriting it with ">" leaves the attribute values intact.
            store.bytes[nameAt - 1] = '<';
            store.bytes[nameAt + nameSize] = '>';
            textAt_ = nameAt - 1;
            textSize_ = nameSize + 2;
        }
    }
    // The tag code is looked up from the rewritten text, so "<a  href=x>" is looked up as "<a>".
    code_ = static_cast<uint8_t>(TagCodeOf(Text()));
}

TTagAttr TTag::Attr(int index) const {
    // No range check: callers must pass 0 to AttrCount() - 1, as the loops in this file do.
    const TTagStore::TAttrSpan& a = store_->attrs[attrFirst_ + static_cast<uint32_t>(index)];
    const std::string_view bytes = store_->bytes;
    return {bytes.substr(a.name, a.nameSize), bytes.substr(a.value, a.valueSize), a.hasValue};
}

std::pair<std::string, std::string> TTag::AttrPair(int index) const {
    // Out-of-range indexes give a pair of empty strings instead of reading past the span run.
    if (index < 0 || index >= AttrCount()) return {};
    const TTagAttr a = Attr(index);
    return {std::string(a.Name), std::string(a.Value)};
}

int TTag::IndexOfAttr(std::string_view name) const {
    for (int i = 0; i < AttrCount(); ++i) {
        // The first attribute with the name wins; a later duplicate is never seen by the
        // name-based readers.
        if (SameAscii(Attr(i).Name, name)) return i;
    }
    return -1;
}

bool TTag::HasBareAttr(std::string_view name) const {
    for (int i = 0; i < AttrCount(); ++i) {
        const TTagAttr a = Attr(i);
        // Only attributes written without "=" count, so NOSHADE matches and NOSHADE=1 does not.
        if (!a.HasValue && SameAscii(a.Name, name)) return true;
    }
    return false;
}

std::string TTag::AttrText(std::string_view name) const {
    int index = IndexOfAttr(name);
    return index < 0 ? std::string() : std::string(Attr(index).Value);
}

void TTag::AttrInt(std::string_view name, int32_t& target) const {
    int index = IndexOfAttr(name);
    if (index < 0) return;
    // ParseCount writes only on success, so a missing attribute or a value such as "10px" leaves
    // the target unchanged.
    ParseCount(Attr(index).Value, target);
}

void TTag::AttrLength(std::string_view name, int32_t& target) const {
    int index = IndexOfAttr(name);
    if (index < 0) return;
    const std::string_view value = Attr(index).Value;
    // Percentages come back negative: "50%" gives -50 and "120" gives 120. Only the digits before
    // "%" are read, so "50%x" also gives -50, and a bare "%" leaves the target as it was.
    size_t percent = value.find('%');
    int32_t n = 0;
    if (percent == std::string_view::npos) {
        if (ParseCount(value, n)) target = n;
    } else if (ParseCount(value.substr(0, percent), n)) {
        target = -n;
    }
}

std::string TTag::OtherAttrs(std::string_view excluded) const {
    std::string out;
    for (int i = 0; i < AttrCount(); ++i) {
        const TTagAttr a = Attr(i);
        bool skip = false;
        size_t start = 0;
        // `excluded` is a comma-separated list of names such as "SRC,ALT"; the <= bound lets the
        // last item, which has no comma after it, be tested too.
        while (start <= excluded.size()) {
            size_t comma = excluded.find(',', start);
            if (comma == std::string_view::npos) comma = excluded.size();
            if (SameAscii(a.Name, excluded.substr(start, comma - start))) {
                skip = true;
                break;
            }
            start = comma + 1;
        }
        if (skip) continue;
        if (!out.empty()) out += ' ';
        out += a.Name;
        // Values are rewritten in double quotes without escaping, whatever quote they were read
        // with.
        if (a.HasValue) {
            out += "=\"";
            out += a.Value;
            out += '"';
        }
    }
    return out;
}

std::string TTag::RebuildText() const {
    std::string out(Text());
    // Raw blocks keep their whole original text, and text tokens have no attributes, so both come
    // back exactly as stored.
    if (rawBlock_) return out;
    // "<A>" drops its ">" so the attributes can follow: "<A" + ' HREF="x"' + ">" gives <A
    // HREF="x">.
    if (!out.empty() && out.back() == '>' && out.front() == '<') out.pop_back();
    for (int i = 0; i < AttrCount(); ++i) {
        const TTagAttr a = Attr(i);
        out += ' ';
        out += a.Name;
        if (a.HasValue) {
            out += "=\"";
            out += a.Value;
            out += '"';
        }
    }
    // A "<" token that lacked its ">", such as "<A HREF", is trimmed and closed the same way,
    // giving "<A HREF>".
    if (!out.empty() && out.front() == '<') {
        out = TrimSpaces(out);
        out += '>';
    }
    return out;
}

std::string TTag::DecodedText() const { return DecodeEntities(Text()); }

// ---- TTagList ----

TTag* TTagList::Items(int index) {
    // Out-of-range indexes give nullptr rather than throwing.
    return index >= 0 && index < Count() ? &tags_[static_cast<size_t>(index)] : nullptr;
}

const TTag* TTagList::Items(int index) const {
    return index >= 0 && index < Count() ? &tags_[static_cast<size_t>(index)] : nullptr;
}

void TTagList::Clear() {
    tags_.clear();
    // The shared store is reset together with the tags, since tags only point into it.
    store_ = TTagStore();
}

void TTagList::LoadFromFile(const std::string& path) {
    auto bytes = common::ReadFileBytes(path);
    // A file that cannot be read throws a TUserError naming the path, and the list is left
    // unchanged.
    if (!bytes) throw common::TUserError(common::Format(kReadFailed, {path}));
    Directory = common::ExtractFilePath(path);
    // Files without an .htm, .html or .shtml extension are read as plain text and wrapped into a
    // page.
    LoadFromBytes(*bytes, !IsHtmlFileName(path));
}

void TTagList::LoadFromBytes(std::string_view bytes, bool plainText) {
    TPageText text = ReadPageText(bytes);
    Substituted = text.substituted;
    DetectedCharset = text.detected;
    // When the page bytes need no conversion the original bytes are split; otherwise the converted
    // text is split and then freed, since the lines now hold copies.
    std::vector<std::string> lines = SplitTextLines(text.asIs ? bytes : std::string_view(text.sjis));
    text.sjis.clear();
    text.sjis.shrink_to_fit();
    if (plainText) WrapTextLines(lines);
    ParseLines(std::move(lines));
}

void TTagList::ParseLines(std::vector<std::string> lines) {
    Clear();
    // A CodePage of 0 means the common default code page.
    int codePage = CodePage != 0 ? CodePage : common::kDefaultCodePage;
    SplitMarkedLines(lines, codePage);
    TTokens tokens = Tokenize(lines);
    lines.clear();
    lines.shrink_to_fit();
    RegroupTableSections(tokens);
    // The spans still index into these bytes after the move, so each tag's at/size refer to
    // store_.bytes.
    store_.bytes = std::move(tokens.bytes);
    // One attribute span per token is only a first guess; the vector grows as needed, and tags
    // hold indexes, so growth is harmless.
    store_.attrs.reserve(tokens.Count());
    tags_.reserve(tokens.Count());
    const size_t count = tokens.Count();
    int lastPercent = -1;
    for (size_t i = 0; i < count; ++i) {
        tags_.emplace_back();
        tags_.back().ParseStored(store_, tokens.spans[i].at, tokens.spans[i].size);
        // Progress is called only when the whole percent changes, at most about a hundred times,
        // and is called with 0 at the end, even for an empty page.
        if (Progress) {
            int percent = static_cast<int>((i + 1) * 100 / count);
            if (percent != lastPercent) Progress(percent);
            lastPercent = percent;
        }
    }
    if (Progress) Progress(0);
}

std::string TTagList::ResolveBase(const std::string& address) const {
    // With no base, or an empty address, the address is returned unchanged.
    if (BaseHref.empty() || address.empty()) return address;
    if (StartsWith(address, "//") || HasUrlScheme(address)) return address;
    std::string out = BaseHref;
    if (out.back() != '/') out += '/';
    out.append(address, address.front() == '/' ? 1 : 0);
    return out;
}

uint16_t TTagList::NextChar(std::string_view text, size_t& pos) const {
    if (pos >= text.size()) return 0;
    unsigned char c = static_cast<unsigned char>(text[pos]);
    // Only numeric references ("&#...") are decoded here, and only when at least one byte follows
    // "&#"; named ones such as "&amp;" fall through as a plain "&".
    if (c == '&' && pos + 2 < text.size() && text[pos + 1] == '#') {
        const TCharRef ref = ReadCharRef(text, pos);
        if (const uint16_t code = Cp932OfRef(ref)) {
            pos += ref.length;
            return code;
        }
    }
    int codePage = CodePage != 0 ? CodePage : common::kDefaultCodePage;
    // A lead byte with a byte after it yields the pair as one code, lead byte high. A lead byte
    // that is the last byte is returned alone.
    if (pos + 1 < text.size() && common::IsLeadByte(c, codePage)) {
        uint16_t code = static_cast<uint16_t>(c << 8 | static_cast<unsigned char>(text[pos + 1]));
        pos += 2;
        return code;
    }
    ++pos;
    return c;
}

// ---- helpers ----

std::vector<std::string> SplitTextLines(std::string_view bytes) {
    // CR LF counts as one break, and a lone CR or LF as one each. A final break adds no empty
    // line, so "a\n" gives one line and empty input gives none.
    std::vector<std::string> lines;
    // The next CR and the next LF, each found by memchr and looked for again
    // only once passed.
    auto next = [&](char c, size_t from) {
        const void* hit = std::memchr(bytes.data() + from, c, bytes.size() - from);
        return hit ? static_cast<size_t>(static_cast<const char*>(hit) - bytes.data()) : bytes.size();
    };
    size_t cr = next('\r', 0), lf = next('\n', 0);
    size_t start = 0;
    while (start < bytes.size()) {
        if (cr < start) cr = next('\r', start);
        if (lf < start) lf = next('\n', start);
        const size_t end = std::min(cr, lf);
        // No CR or LF remains, so the rest is the last line.
        if (end == bytes.size()) {
            lines.emplace_back(bytes.substr(start));
            break;
        }
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
        // Swallowing the LF after a CR keeps CR LF from producing an empty line between the two.
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
    }
    return lines;
}

bool IsHtmlFileName(std::string_view path) {
    std::string ext = common::ExtractFileExt(path);
    return SameAscii(ext, ".HTM") || SameAscii(ext, ".HTML") || SameAscii(ext, ".SHTML");
}

bool HasUrlScheme(std::string_view address) {
    // scheme ":" with a scheme of a letter, then letters, digits, "+", "-", "."
    if (address.empty() || !std::isalpha(static_cast<unsigned char>(address[0]))) return false;
    for (size_t i = 1; i < address.size(); ++i) {
        char c = address[i];
        // The first ":" after a valid run ends the test, so "mailto:x" and even "c:\x" count as
        // having a scheme, while "a/b:c" does not.
        if (c == ':') return true;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return false;
}

std::string AttrOfImgText(std::string_view text, std::string_view name) {
    std::string joined;
    joined.reserve(text.size() + 6);
    joined = "<IMG ";
    for (size_t i = 0; i < text.size(); ++i) {
        // CR LF pairs become spaces because TWordCutter splits only on spaces; a lone CR or LF is
        // kept as it is.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            joined += ' ';
            ++i;
        } else {
            joined += text[i];
        }
    }
    joined += '>';
    TTag tag;
    tag.Parse(joined);
    return tag.AttrText(name);
}

std::string AttrOfTagText(std::string_view text, std::string_view name) {
    TTag tag;
    // The text must already be a whole tag with "<" and ">", or no attributes are read and the
    // result is empty.
    tag.Parse(TrimSpaces(text));
    return tag.AttrText(name);
}

}  // namespace html
