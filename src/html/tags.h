#pragma once
// The tag reader: an HTML page (or any text file) as an ordered list of
// tokens, each a tag with its attributes or a run of text. Everything is
// CP932 by the time it is split, and every scan steps by whole characters,
// so a trail byte is never taken for "<", ">", "=", a quote or a space.
//
// Nothing is validated: unknown tags, comments, scripts and styles are kept
// as raw text so that the record builder can preserve them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "html/tag_codes.h"

namespace html {

class TTagList;

// One attribute as written: `NAME`, or `NAME=value` (quotes removed); both
// are views of the bytes the tag was read from.
struct TTagAttr {
    std::string_view Name;
    std::string_view Value;
    bool HasValue = false;
};

// Where tags keep their bytes: the tokens of a whole list back to back
// (a tag's text and its attributes are places in them), and the places of
// all attributes in token order.
struct TTagStore {
    struct TAttrSpan {
        uint32_t name = 0, nameSize = 0, value = 0, valueSize = 0;
        bool hasValue = false;
    };
    std::string bytes;
    std::vector<TAttrSpan> attrs;
};

// One token: a parsed tag (Text "<NAME>" plus attributes), or raw text (a
// text run, a comment, a script or a style block). A tag of a list reads
// from the list's store; one parsed on its own keeps a store of its own.
class TTag {
public:
    TTag() = default;
    TTag(const TTag&) = delete;
    TTag& operator=(const TTag&) = delete;
    TTag(TTag&& other) noexcept { *this = std::move(other); }
    TTag& operator=(TTag&& other) noexcept;
    ~TTag();

    std::string_view Text() const {
        return store_ ? std::string_view(store_->bytes).substr(textAt_, textSize_) : std::string_view();
    }

    // Fills Text and the attributes from one raw token.
    void Parse(std::string_view raw);
    // The tag code of Text (0 not a tag, 1 unknown or raw).
    int Code() const { return code_; }

    int AttrCount() const { return static_cast<int>(attrCount_); }
    // Attribute `index` (0 <= index < AttrCount()).
    TTagAttr Attr(int index) const;
    // (name, value) of attribute `index`; empty names for a bad index.
    std::pair<std::string, std::string> AttrPair(int index) const;
    // Index of the first attribute with that name (ASCII case folded), -1.
    int IndexOfAttr(std::string_view name) const;
    bool HasAttr(std::string_view name) const { return IndexOfAttr(name) >= 0; }
    // True when the attribute is present without "=value" (NOSHADE, CHECKED).
    bool HasBareAttr(std::string_view name) const;
    // Value of the first attribute of that name, empty when absent.
    std::string AttrText(std::string_view name) const;
    // Stores a non-negative decimal value that fits 31 bits; anything else
    // leaves `target` as it is.
    void AttrInt(std::string_view name, int32_t& target) const;
    // Like AttrInt; "50%" stores -50 (percent lengths are negative).
    void AttrLength(std::string_view name, int32_t& target) const;
    // Every attribute whose name is not in the comma-separated list, as
    // `NAME` or `NAME="VALUE"` joined by one space.
    std::string OtherAttrs(std::string_view excluded) const;
    // The tag written back (raw blocks and text as they are).
    std::string RebuildText() const;
    // Text with the character entities replaced.
    std::string DecodedText() const;

    bool IsRawBlock() const { return rawBlock_; }

private:
    friend class TTagList;

    // Reads the token at `at` of `store`, which holds it; the bytes of a
    // tag are rearranged in place so that "<NAME>" stands in one piece.
    void ParseStored(TTagStore& store, uint32_t at, uint32_t size);
    void ReleaseStore();

    const TTagStore* store_ = nullptr;
    uint32_t textAt_ = 0, textSize_ = 0;
    uint32_t attrFirst_ = 0, attrCount_ = 0;
    uint8_t code_ = 0;
    bool rawBlock_ = false;
    bool ownsStore_ = false;  // parsed on its own: store_ is this tag's
};

class TTagList {
public:
    TTagList() = default;
    TTagList(const TTagList&) = delete;
    TTagList& operator=(const TTagList&) = delete;

    std::string Directory;   // folder of the file read (native, ends in "/")
    int32_t CodePage = 0;    // lead bytes of texts; 0 the default (932)
    std::string BaseHref;    // HREF of the page's BASE
    std::string BaseTarget;  // TARGET of the page's BASE
    int Substituted = 0;     // characters the encoding conversion replaced
    std::string DetectedCharset;  // the page's encoding when it declared none ("UTF-8")

    // Called with the percentage after each token, and 0 at the end.
    std::function<void(int percent)> Progress;

    int Count() const { return static_cast<int>(tags_.size()); }
    TTag* Items(int index);  // null when out of range
    const TTag* Items(int index) const;
    void Clear();

    // Reads a file: encoding, text-file wrapping, tokens. Throws
    // common::TUserError when it cannot be read.
    void LoadFromFile(const std::string& path);
    // The same for bytes held in memory; `plainText` wraps them as a text
    // file does.
    void LoadFromBytes(std::string_view bytes, bool plainText);
    // Tokens from lines that are CP932 already (typed tag text).
    void ParseLines(std::vector<std::string> lines);

    // The address with BASE HREF in front, unless it is absolute.
    std::string ResolveBase(const std::string& address) const;
    // The character at `pos` as one code (lead byte high), advancing `pos`;
    // a numeric reference gives the CP932 code of its Unicode character (an
    // i-mode pictogram's number is its code); one CP932 lacks is read as
    // its "&".
    uint16_t NextChar(std::string_view text, size_t& pos) const;

private:
    TTagStore store_;
    std::vector<TTag> tags_;
};

// Splits bytes into lines at CR LF, LF or CR; a final line end adds no line.
std::vector<std::string> SplitTextLines(std::string_view bytes);
// Whether a file of this name is read as HTML (.htm, .html, .shtml).
bool IsHtmlFileName(std::string_view path);
// Whether an address starts with a scheme ("http:", "mailto:", "C:").
bool HasUrlScheme(std::string_view address);

// One attribute read out of a raw tag text held elsewhere: wrapped as
// "<IMG " + text + ">" after every CR LF became a space, or parsed as it is
// after trimming.
std::string AttrOfImgText(std::string_view text, std::string_view name);
std::string AttrOfTagText(std::string_view text, std::string_view name);

}  // namespace html
