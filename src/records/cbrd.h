#pragma once
// Clipboard records: the flat, serialisable form of page content. One
// record per element (character, paragraph end, image, table start, cell
// start, form control...); a TCbrdList is the stored body of a page, the
// editor's clipboard payload, the result of HTML import and what undo keeps.
//
// Records are plain data: they hold item ids, codes and CP932 strings, never
// glyph or item pointers, so they can be read, compared and rewritten
// without building a page. Each class lists its fields once (VisitFields);
// reading, writing, copying and the readable dump all walk that one list,
// so the stream layout cannot drift between reader and writer.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace commands {

class TCbrdList;
class TCbrdReader;
class TCbrdWriter;
class TCbrdChar;

// Data version written for new lists, and the oldest stored form read.
constexpr int32_t kCbrdDataVersion = 240;
constexpr int32_t kCbrdOldestDataVersion = 200;

// Link of a character or an image.
struct TLinkStyle {
    int32_t ItemId = 0;          // project item linked to; <= 0 none
    std::string Anchor;          // part after "#" when ItemId is set
    std::string Url;             // address as written, when ItemId <= 0
    std::string Target;          // TARGET
    std::string LinkExtra;       // other attributes of the A tag
    std::string LinkAccessKey;   // ACCESSKEY

    bool IsLinked() const { return ItemId > 0 || !Url.empty(); }
    // Equal when the item numbers are equal (or both none) and every string
    // is equal.
    bool operator==(const TLinkStyle& other) const;
    void Clear() { *this = TLinkStyle(); }
};

// A change of decoration applied to characters (Size -1 and Color -2 mean
// "keep" in a change; the builder carries 0 and -1).
struct TCharStyle {
    uint8_t Style = 0;      // bits as in TCbrdChar::Style
    int32_t Size = 0;       // font size code 0-19
    int32_t Color = -1;     // 0x00BBGGRR, -1 none
    std::string Face;
    uint8_t NoBr = 0;
    std::string Ruby;       // annotation[\open[\close]]
    bool operator==(const TCharStyle&) const = default;
};

// A ruby value split into its three parts, with "(" and ")" for an empty
// open or close part. The split steps by whole characters, so a 0x5C trail
// byte (ソ 83 5C, 表 95 5C) is never taken for the separator.
struct TRubyParts {
    std::string Text;
    std::string Open = "(";
    std::string Close = ")";
};
TRubyParts SplitRuby(const std::string& ruby, int codePage = 932);
// The stored form: text, then "\" + open when there is one, then "\" + close
// when there is one ("\(" standing in for a missing open part).
std::string JoinRuby(const std::string& text, const std::string& open, const std::string& close);

// Kinds of reference reported by EnumReferences.
enum TCbrdRefKind : int {
    kRefLink = 0,
    kRefImage = 1,
    kRefPageBackground = 2,
    kRefTableBackground = 3,  // table or cell background
    kRefBackgroundSound = 5,
    kRefEmbed = 6,            // embedded object or applet code
    kRefFormAction = 8,
    kRefImageButton = 9,
};

// Bits of the reference mask of MarkReferenceKinds.
enum TCbrdRefMask : uint16_t {
    kMaskLink = 0x0001,
    kMaskImage = 0x0002,
    kMaskPageBackground = 0x0004,
    kMaskTableBackground = 0x0008,
    kMaskCellBackground = 0x0010,
    kMaskBackgroundSound = 0x0020,
    kMaskEmbed = 0x0040,
    kMaskAppletCode = 0x0080,
    kMaskFormAction = 0x0100,
    kMaskImageButton = 0x0200,
};

using TItemIds = std::vector<int32_t>;
using TItemPairs = std::vector<std::pair<int32_t, int32_t>>;  // (old id, new id)
// kind, item id, anchor, address
using TReferenceCallback =
    std::function<void(int kind, int32_t itemId, const std::string& anchor, const std::string& address)>;

// What the reference operations need of the project. Link maintenance
// implements it over the item factory; records never hold items.
class ICbrdProject {
public:
    virtual ~ICbrdProject() = default;
    virtual bool ItemExists(int32_t id) const = 0;
    // Counts one use of the item (the refresh of use counts).
    virtual void AddItemUse(int32_t id) = 0;
    // The item a direct address names, resolved against the owner page;
    // 0 when no item has that path. `address` has no "#" part.
    virtual int32_t FindItemByAddress(int32_t ownerPageId, const std::string& address) const = 0;
    // The item's own address (GetUrl), CP932.
    virtual std::string ItemUrl(int32_t id) const = 0;
};

// The field list of one record, walked by the stream reader and writer, the
// copier and the dump. Version gates live in the record's VisitFields:
// `if (v.Above(230)) v.Byte("NoBreak", NoBreak);`.
class TCbrdFieldVisitor {
public:
    explicit TCbrdFieldVisitor(int32_t dataVersion) : dataVersion_(dataVersion) {}
    virtual ~TCbrdFieldVisitor() = default;

    bool Above(int32_t version) const { return dataVersion_ > version; }
    int32_t DataVersion() const { return dataVersion_; }
    // True for a visitor that stores into the fields (reading); the others
    // only look at them.
    virtual bool Stores() const { return false; }

    virtual void Byte(const char* name, uint8_t& value) = 0;
    virtual void Int(const char* name, int32_t& value) = 0;
    virtual void Char16(const char* name, uint16_t& value) = 0;
    virtual void String(const char* name, std::string& value) = 0;
    // int32 count, then that many strings.
    virtual void Strings(const char* name, std::vector<std::string>& value) = 0;
    // ItemId, Anchor, Url, Target, LinkExtra and, above 231, LinkAccessKey.
    void Link(const char* name, TLinkStyle& value);

protected:
    virtual void BeginGroup(const char*) {}
    virtual void EndGroup() {}

private:
    int32_t dataVersion_;
};

// Abstract base of every record.
class TCbrd {
public:
    explicit TCbrd(TCbrdList* list = nullptr) : List(list) {}
    virtual ~TCbrd() = default;
    TCbrd(const TCbrd&) = delete;
    TCbrd& operator=(const TCbrd&) = delete;

    TCbrdList* List;  // owning list; null for a free record

    // Kind code 0-23 (255 for the base).
    virtual uint8_t GetKind() const { return 255; }
    // Class name for messages and the dump ("TCbrdChar").
    virtual const char* ClassName() const { return "TCbrd"; }
    // Size estimate: fixed part plus string lengths.
    virtual int32_t GetSize() const;
    // A new record of the same class with the constructor's defaults.
    virtual std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const = 0;
    virtual void VisitFields(TCbrdFieldVisitor& v) = 0;

    // Kind byte, then the fields in the current form.
    void WriteTo(TCbrdWriter& out);
    // The fields (the kind byte has been read), honouring List's data
    // version (the current version without a list). False on a short read;
    // the record then holds whatever was read.
    bool ReadFrom(TCbrdReader& in);
    bool ReadFrom(TCbrdReader& in, int32_t dataVersion);
    // Copies every field from a record of the same class.
    void Assign(const TCbrd& other);
    std::unique_ptr<TCbrd> Clone(TCbrdList* list) const;
    // Field-by-field equality (same class, same stored fields).
    bool SameAs(const TCbrd& other) const;

    // Plain text: a character its bytes, a paragraph or line end "\r\n".
    virtual void AppendText(std::string& text) const { (void)text; }
    virtual void AppendWideText(std::u16string& text) const;

    // References to project items (link maintenance on stored pages).
    virtual void AddItemUses(ICbrdProject& project) const { (void)project; }
    virtual bool RefersToAny(const TItemIds& items) const;
    virtual void MarkReferenceKinds(int32_t item, uint16_t& mask) const { (void)item; (void)mask; }
    virtual void RemapItems(const TItemPairs& pairs) { (void)pairs; }
    virtual void ResolveLinks(const ICbrdProject& project) { (void)project; }
    virtual bool Unlink(const TItemIds& items, bool keepAddress, const ICbrdProject& project);
    virtual void EnumReferences(const TReferenceCallback& callback) const { (void)callback; }
    virtual void CollectItems(TItemIds& list) const { (void)list; }

protected:
    // Runs after the fields were read (the head's charset for old data).
    virtual void AfterRead(int32_t dataVersion) { (void)dataVersion; }
    int32_t OwnerId() const;
};

// The strings of a character: face, link and ruby. Most characters have
// none; the others share one value with their neighbours (a page holds
// millions of characters but a handful of distinct links and faces), so a
// character keeps a counted pointer and copies only when one is changed.
struct TCharStrings {
    TCharStrings() = default;
    TCharStrings(const TCharStrings& other) : FontName(other.FontName), Link(other.Link), Ruby(other.Ruby) {}
    // The strings only; the count belongs to the holder.
    TCharStrings& operator=(const TCharStrings& other) {
        FontName = other.FontName;
        Link = other.Link;
        Ruby = other.Ruby;
        return *this;
    }

    std::string FontName;
    TLinkStyle Link;
    std::string Ruby;

    bool Empty() const { return FontName.empty() && Ruby.empty() && IsEmptyLink(Link); }
    bool operator==(const TCharStrings& other) const {
        return FontName == other.FontName && Ruby == other.Ruby && Link == other.Link &&
               Link.ItemId == other.Link.ItemId;
    }
    static bool IsEmptyLink(const TLinkStyle& link) {
        return link.ItemId == 0 && link.Anchor.empty() && link.Url.empty() && link.Target.empty() &&
               link.LinkExtra.empty() && link.LinkAccessKey.empty();
    }
    // Stored bytes of the strings with their length words.
    int32_t StoredSize() const;

    // Counting for holders: Share takes a count (null and empty values are
    // held as null), Release drops one and frees the value with the last.
    static const TCharStrings* Share(const TCharStrings* strings);
    static void Release(const TCharStrings* strings);

    mutable std::atomic<int32_t> Refs{0};
};

// The decoration of a character without its code: what a record list keeps
// once for a run of equal characters.
struct TCharAttrs {
    uint8_t Style = 0;
    uint8_t NoBreak = 0;
    int32_t FontSize = 0;
    int32_t Color = -1;
    const TCharStrings* Strings = nullptr;  // null: no face, link nor ruby

    bool SameAs(const TCharAttrs& other) const {
        return Style == other.Style && NoBreak == other.NoBreak && FontSize == other.FontSize &&
               Color == other.Color &&
               (Strings == other.Strings || (Strings && other.Strings && *Strings == *other.Strings));
    }
};

// Kind 0: one character. Characters are allocated from a per-thread pool of
// fixed-size blocks: a page is mostly characters, made and freed in bulk.
class TCbrdChar : public TCbrd {
public:
    using TCbrd::TCbrd;
    ~TCbrdChar() override { Release(strings_); }
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    uint16_t Code = 0;       // lead * 256 + trail, or a single byte
    uint8_t Style = 0;       // 01 bold 02 italic 04 underline 08 strike 10 tt 20 blink 40 sup 80 sub
    uint8_t NoBreak = 0;     // above 230
    int32_t FontSize = 0;    // 0 default, 1-7, 8-13 = -1..-6, 14-19 = +1..+6
    int32_t Color = -1;

    const std::string& FontName() const { return Strings().FontName; }
    const TLinkStyle& Link() const { return Strings().Link; }
    const std::string& Ruby() const { return Strings().Ruby; }  // above 230
    const TCharStrings& Strings() const { return strings_ ? *strings_ : kNoStrings; }
    void SetFontName(std::string value) { Mutable().FontName = std::move(value); Tidy(); }
    void SetLink(TLinkStyle value) { Mutable().Link = std::move(value); Tidy(); }
    void SetRuby(std::string value) { Mutable().Ruby = std::move(value); Tidy(); }
    // The link for changing in place; call nothing else on this record while
    // the reference is used.
    TLinkStyle& MutableLink() { return Mutable().Link; }
    // Takes the strings of `other` when they are equal to this record's, so
    // that neighbours share one value.
    void ShareStringsWith(const TCbrdChar& other);
    void ShareStrings(const TCharStrings* strings);
    // The decoration as one value (its strings not counted) and back.
    TCharAttrs Attrs() const { return {Style, NoBreak, FontSize, Color, strings_}; }
    void SetAttrs(const TCharAttrs& attrs);
    // Stored size of a character with these strings, kind byte included.
    static int32_t SizeWith(const TCharStrings* strings);
    // The fields after the code, in the current form.
    static void WriteAttrs(TCbrdWriter& out, const TCharAttrs& attrs);
    // Reads the fields after the code into `attrs` (its strings into
    // `scratch`, which the caller then shares or copies).
    static bool ReadAttrs(TCbrdReader& in, int32_t dataVersion, TCharAttrs& attrs, TCharStrings& scratch);

    uint8_t GetKind() const override { return 0; }
    const char* ClassName() const override { return "TCbrdChar"; }
    // The field sum without the visitor: a page has one per character.
    int32_t GetSize() const override;
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdChar>(list); }
    void VisitFields(TCbrdFieldVisitor& v) override;
    // The fields as VisitFields lists them, without a visitor per field
    // (stored pages are read and written a character at a time). `scratch`
    // is reused between calls; `previous` lends its strings when equal.
    bool ReadFields(TCbrdReader& in, int32_t dataVersion, TCharStrings& scratch, const TCbrdChar* previous);
    void WriteFields(TCbrdWriter& out) const;
    void AppendText(std::string& text) const override;
    void AppendWideText(std::u16string& text) const override;
    void AddItemUses(ICbrdProject& project) const override;
    bool RefersToAny(const TItemIds& items) const override;
    void MarkReferenceKinds(int32_t item, uint16_t& mask) const override;
    void RemapItems(const TItemPairs& pairs) override;
    void ResolveLinks(const ICbrdProject& project) override;
    bool Unlink(const TItemIds& items, bool keepAddress, const ICbrdProject& project) override;
    void EnumReferences(const TReferenceCallback& callback) const override;
    TCharStyle CharStyle() const;  // the decoration as a style value

private:
    static const TCharStrings kNoStrings;
    static void Release(const TCharStrings* strings) { TCharStrings::Release(strings); }
    // Strings of this record alone, copied first when shared.
    TCharStrings& Mutable();
    // Drops strings that became empty.
    void Tidy();

    const TCharStrings* strings_ = nullptr;
};

// Kind 1: paragraph end (BreakKind 0, 1) or line break (2-5).
class TCbrdReturn : public TCbrd {
public:
    using TCbrd::TCbrd;
    uint8_t BreakKind = 2;
    uint8_t ParagraphType = 1;
    uint8_t Align = 1;
    int32_t ListLevel = 0;
    std::string ExtraAttributes;  // above 224

    uint8_t GetKind() const override { return 1; }
    const char* ClassName() const override { return "TCbrdReturn"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdReturn>(list); }
    void VisitFields(TCbrdFieldVisitor& v) override;
    void AppendText(std::string& text) const override { text += "\r\n"; }
};

// Kind 2: image.
class TCbrdImg : public TCbrd {
public:
    using TCbrd::TCbrd;
    int32_t ItemId = 0;
    uint8_t Align = 5;       // 1 left 2 right 3 top 4 middle 5 bottom 6 absmiddle
    int32_t Width = 0;
    int32_t Height = 0;
    std::string Alt;
    int32_t Border = -1;
    int32_t HSpace = -1;
    int32_t VSpace = -1;
    TLinkStyle Link;
    std::vector<std::string> MapLines;  // client-side image map lines
    std::string Others;

    uint8_t GetKind() const override { return 2; }
    const char* ClassName() const override { return "TCbrdImg"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdImg>(list); }
    void VisitFields(TCbrdFieldVisitor& v) override;
    void AddItemUses(ICbrdProject& project) const override;
    bool RefersToAny(const TItemIds& items) const override;
    void MarkReferenceKinds(int32_t item, uint16_t& mask) const override;
    void RemapItems(const TItemPairs& pairs) override;
    void ResolveLinks(const ICbrdProject& project) override;
    bool Unlink(const TItemIds& items, bool keepAddress, const ICbrdProject& project) override;
    void EnumReferences(const TReferenceCallback& callback) const override;
    void CollectItems(TItemIds& list) const override;

protected:
    // The reference kind and mask bit of the picture itself.
    virtual int PictureRefKind() const { return kRefImage; }
    virtual uint16_t PictureMask() const { return kMaskImage; }
};

// Kind 3: horizontal rule.
class TCbrdHr : public TCbrd {
public:
    using TCbrd::TCbrd;
    uint8_t Align = 0;
    uint8_t NoShade = 0;
    int32_t Width = 0;
    int32_t Size = 0;

    uint8_t GetKind() const override { return 3; }
    const char* ClassName() const override { return "TCbrdHr"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdHr>(list); }
    void VisitFields(TCbrdFieldVisitor& v) override;
};

// Kind 4: named anchor.
class TCbrdMark : public TCbrd {
public:
    using TCbrd::TCbrd;
    std::string Name;

    uint8_t GetKind() const override { return 4; }
    const char* ClassName() const override { return "TCbrdMark"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdMark>(list); }
    void VisitFields(TCbrdFieldVisitor& v) override;
};

// Kind 5: raw HTML kept as text.
class TCbrdTag : public TCbrd {
public:
    using TCbrd::TCbrd;
    std::string Text;

    uint8_t GetKind() const override { return 5; }
    const char* ClassName() const override { return "TCbrdTag"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdTag>(list); }
    void VisitFields(TCbrdFieldVisitor& v) override;
};

// Kind 6: EMBED (Kind 0), OBJECT (1), OBJECT holding an EMBED (2).
class TCbrdEmbed : public TCbrd {
public:
    using TCbrd::TCbrd;
    uint8_t Kind = 0;        // above 226
    int32_t ItemId = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    std::string Params;      // above 226: name 02 value, joined by 01, then 03 and raw text
    std::string Others;

    uint8_t GetKind() const override { return 6; }
    const char* ClassName() const override { return "TCbrdEmbed"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdEmbed>(list); }
    void VisitFields(TCbrdFieldVisitor& v) override;
    void AddItemUses(ICbrdProject& project) const override;
    bool RefersToAny(const TItemIds& items) const override;
    void MarkReferenceKinds(int32_t item, uint16_t& mask) const override;
    void RemapItems(const TItemPairs& pairs) override;
    bool Unlink(const TItemIds& items, bool keepAddress, const ICbrdProject& project) override;
    void EnumReferences(const TReferenceCallback& callback) const override;
    void CollectItems(TItemIds& list) const override;
};

// Kind 7: table start.
class TCbrdTable : public TCbrd {
public:
    using TCbrd::TCbrd;
    int32_t Width = 0;
    int32_t Border = 0;
    int32_t CellSpacing = 2;
    uint8_t Align = 0;       // 0 none 1 left 2 right
    int32_t CellPadding = 2;
    int32_t BgColor = -1;
    int32_t Background = 0;  // item id
    std::string Others;

    uint8_t GetKind() const override { return 7; }
    const char* ClassName() const override { return "TCbrdTable"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdTable>(list); }
    void VisitFields(TCbrdFieldVisitor& v) override;
    void AddItemUses(ICbrdProject& project) const override;
    bool RefersToAny(const TItemIds& items) const override;
    void MarkReferenceKinds(int32_t item, uint16_t& mask) const override;
    void RemapItems(const TItemPairs& pairs) override;
    void EnumReferences(const TReferenceCallback& callback) const override;
    void CollectItems(TItemIds& list) const override;
};

// Kind 8: table cell start.
class TCbrdCell : public TCbrd {
public:
    using TCbrd::TCbrd;
    uint8_t NewRow = 0;
    int32_t ColSpan = 1;
    int32_t RowSpan = 1;
    int32_t Width = 0;
    uint8_t VAlign = 4;      // 3 top 4 middle 5 bottom
    int32_t BgColor = -1;
    int32_t Background = 0;  // item id
    std::string Others;
    uint8_t Align = 1;       // above 228: 1 left 2 right 4 center
    uint8_t NoWrap = 0;      // from 230

    uint8_t GetKind() const override { return 8; }
    const char* ClassName() const override { return "TCbrdCell"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdCell>(list); }
    void VisitFields(TCbrdFieldVisitor& v) override;
    void AddItemUses(ICbrdProject& project) const override;
    bool RefersToAny(const TItemIds& items) const override;
    void MarkReferenceKinds(int32_t item, uint16_t& mask) const override;
    void RemapItems(const TItemPairs& pairs) override;
    void EnumReferences(const TReferenceCallback& callback) const override;
    void CollectItems(TItemIds& list) const override;
};

// Kind 9: the page's document settings.
class TCbrdHead : public TCbrd {
public:
    using TCbrd::TCbrd;
    int32_t BaseFontSize = 0;
    int32_t Text = 0;              // text colour
    int32_t Link = 0xFF0000;       // blue
    int32_t VLink = 0x800080;      // purple
    int32_t ALink = 0x800080;
    int32_t BgColor = 0xFFFFFF;    // white
    int32_t Background = 0;        // item id
    int32_t BgSound = 0;           // item id
    int32_t BgSoundLoop = 0;
    std::string Title;
    std::string HeadExtras;        // raw HEAD text the editor does not model, CR LF joined
    std::string BodyAttrs;         // above 200
    int32_t LeftMargin = -1;       // above 227
    int32_t TopMargin = -1;        // above 227
    uint8_t TargetMode = 0;        // from 232
    std::string Charset;           // from 232; older data: cut from HeadExtras

    uint8_t GetKind() const override { return 9; }
    const char* ClassName() const override { return "TCbrdHead"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdHead>(list); }
    void VisitFields(TCbrdFieldVisitor& v) override;
    void AddItemUses(ICbrdProject& project) const override;
    bool RefersToAny(const TItemIds& items) const override;
    void MarkReferenceKinds(int32_t item, uint16_t& mask) const override;
    void RemapItems(const TItemPairs& pairs) override;
    void EnumReferences(const TReferenceCallback& callback) const override;
    void CollectItems(TItemIds& list) const override;

protected:
    void AfterRead(int32_t dataVersion) override;
};

// Kind 10: form start.
class TCbrdInputBegin : public TCbrd {
public:
    using TCbrd::TCbrd;
    int32_t ItemId = 0;      // ACTION page when it is a project item
    std::string Action;      // ACTION otherwise
    uint8_t Method = 0;      // 0 none 1 GET 2 POST
    std::string Name;
    std::string Target;
    std::string EncType;
    std::string Others;

    uint8_t GetKind() const override { return 10; }
    const char* ClassName() const override { return "TCbrdInputBegin"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdInputBegin>(list); }
    void VisitFields(TCbrdFieldVisitor& v) override;
    void AddItemUses(ICbrdProject& project) const override;
    bool RefersToAny(const TItemIds& items) const override;
    void MarkReferenceKinds(int32_t item, uint16_t& mask) const override;
    void RemapItems(const TItemPairs& pairs) override;
    bool Unlink(const TItemIds& items, bool keepAddress, const ICbrdProject& project) override;
    void EnumReferences(const TReferenceCallback& callback) const override;
    void CollectItems(TItemIds& list) const override;
};

// Kind 11: form end.
class TCbrdInputEnd : public TCbrd {
public:
    using TCbrd::TCbrd;
    uint8_t GetKind() const override { return 11; }
    const char* ClassName() const override { return "TCbrdInputEnd"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdInputEnd>(list); }
    void VisitFields(TCbrdFieldVisitor&) override {}
};

// Kind 12: one-line text input.
class TCbrdInputText : public TCbrd {
public:
    using TCbrd::TCbrd;
    std::string Name;
    int32_t Size = 0;
    int32_t MaxLength = 0;
    std::string Value;
    uint8_t Password = 0;
    std::string Others;
    std::string AccessKey;   // above 231

    uint8_t GetKind() const override { return 12; }
    const char* ClassName() const override { return "TCbrdInputText"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdInputText>(list); }
    void VisitFields(TCbrdFieldVisitor& v) override;
};

// Kind 13: text area.
class TCbrdInputTexts : public TCbrd {
public:
    using TCbrd::TCbrd;
    std::string Name;
    int32_t Cols = 0;
    int32_t Rows = 0;
    std::string Value;       // lines joined by CR LF
    std::string Others;
    std::string AccessKey;   // above 231

    uint8_t GetKind() const override { return 13; }
    const char* ClassName() const override { return "TCbrdInputTexts"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdInputTexts>(list); }
    void VisitFields(TCbrdFieldVisitor& v) override;
};

// Kind 14: check box or radio button.
class TCbrdInputCheck : public TCbrd {
public:
    using TCbrd::TCbrd;
    std::string Name;
    std::string Value;
    uint8_t Checked = 0;
    uint8_t Radio = 0;
    std::string Others;
    std::string AccessKey;   // above 231

    uint8_t GetKind() const override { return 14; }
    const char* ClassName() const override { return "TCbrdInputCheck"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdInputCheck>(list); }
    void VisitFields(TCbrdFieldVisitor& v) override;
};

// Kind 15: list box.
class TCbrdInputSelect : public TCbrd {
public:
    using TCbrd::TCbrd;
    std::string Name;
    int32_t Size = 0;
    uint8_t Multiple = 0;
    std::string Options;     // label 02 value 02 "1"/"0", joined by 01
    std::string Others;

    uint8_t GetKind() const override { return 15; }
    const char* ClassName() const override { return "TCbrdInputSelect"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdInputSelect>(list); }
    void VisitFields(TCbrdFieldVisitor& v) override;
};

// Kind 16: submit, reset or plain button.
class TCbrdInputButton : public TCbrd {
public:
    using TCbrd::TCbrd;
    std::string Name;
    uint8_t ButtonKind = 0;  // 0 submit 1 reset 2 button
    std::string Value;
    std::string Others;
    std::string AccessKey;   // above 231

    uint8_t GetKind() const override { return 16; }
    const char* ClassName() const override { return "TCbrdInputButton"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdInputButton>(list); }
    void VisitFields(TCbrdFieldVisitor& v) override;
};

// Kind 17: hidden field.
class TCbrdInputHide : public TCbrd {
public:
    using TCbrd::TCbrd;
    std::string Name;
    std::string Value;
    std::string Others;

    uint8_t GetKind() const override { return 17; }
    const char* ClassName() const override { return "TCbrdInputHide"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdInputHide>(list); }
    void VisitFields(TCbrdFieldVisitor& v) override;
};

// Kind 18: image button; the image's fields, then Name.
class TCbrdInputImg : public TCbrdImg {
public:
    using TCbrdImg::TCbrdImg;
    std::string Name;

    uint8_t GetKind() const override { return 18; }
    const char* ClassName() const override { return "TCbrdInputImg"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdInputImg>(list); }
    void VisitFields(TCbrdFieldVisitor& v) override;
    // Project maintenance leaves image buttons alone.
    bool Unlink(const TItemIds&, bool, const ICbrdProject&) override { return false; }

protected:
    int PictureRefKind() const override { return kRefImageButton; }
    uint16_t PictureMask() const override { return kMaskImageButton; }
};

// Kind 19: file upload field.
class TCbrdInputFile : public TCbrd {
public:
    using TCbrd::TCbrd;
    std::string Name;
    std::string Others;

    uint8_t GetKind() const override { return 19; }
    const char* ClassName() const override { return "TCbrdInputFile"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdInputFile>(list); }
    void VisitFields(TCbrdFieldVisitor& v) override;
};

// Kind 20: applet.
class TCbrdApplet : public TCbrd {
public:
    using TCbrd::TCbrd;
    int32_t ItemId = 0;      // the CODE file
    std::string Alt;
    std::string Name;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t HSpace = 0;
    int32_t VSpace = 0;
    std::string Params;      // as for OBJECT
    std::string Others;

    uint8_t GetKind() const override { return 20; }
    const char* ClassName() const override { return "TCbrdApplet"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdApplet>(list); }
    void VisitFields(TCbrdFieldVisitor& v) override;
    void AddItemUses(ICbrdProject& project) const override;
    bool RefersToAny(const TItemIds& items) const override;
    void MarkReferenceKinds(int32_t item, uint16_t& mask) const override;
    void RemapItems(const TItemPairs& pairs) override;
    bool Unlink(const TItemIds& items, bool keepAddress, const ICbrdProject& project) override;
    void EnumReferences(const TReferenceCallback& callback) const override;
    void CollectItems(TItemIds& list) const override;
};

// Kind 21: marquee start.
class TCbrdMarqueeBegin : public TCbrd {
public:
    using TCbrd::TCbrd;
    uint8_t Align = 0;       // 0 none 1 middle 2 bottom
    uint8_t Behavior = 0;    // 0 scroll 1 slide 2 alternate
    uint8_t Direction = 0;   // 0 left 1 right 2 up 3 down
    int32_t ScrollDelay = 100;
    int32_t ScrollAmount = 6;
    int32_t Loop = 0;        // 0 endless
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BgColor = -1;
    std::string Others;

    uint8_t GetKind() const override { return 21; }
    const char* ClassName() const override { return "TCbrdMarqueeBegin"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdMarqueeBegin>(list); }
    void VisitFields(TCbrdFieldVisitor& v) override;
};

// Kind 22: marquee end.
class TCbrdMarqueeEnd : public TCbrd {
public:
    using TCbrd::TCbrd;
    uint8_t GetKind() const override { return 22; }
    const char* ClassName() const override { return "TCbrdMarqueeEnd"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdMarqueeEnd>(list); }
    void VisitFields(TCbrdFieldVisitor&) override {}
};

// Kind 23: header of a copied block of table cells.
class TCbrdCellSelect : public TCbrd {
public:
    using TCbrd::TCbrd;
    int32_t Cols = 0;
    int32_t Rows = 0;

    uint8_t GetKind() const override { return 23; }
    const char* ClassName() const override { return "TCbrdCellSelect"; }
    std::unique_ptr<TCbrd> CreateSame(TCbrdList* list) const override { return std::make_unique<TCbrdCellSelect>(list); }
    void VisitFields(TCbrdFieldVisitor& v) override;
};

constexpr uint8_t kCbrdKindCount = 24;
// A record of the kind with its defaults; null for an unknown kind.
std::unique_ptr<TCbrd> CreateCbrd(uint8_t kind, TCbrdList* list = nullptr);

}  // namespace commands
