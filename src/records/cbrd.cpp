/*
 * Serializes the editor's page records through one field list per kind, VisitFields, which the
 * read, write and size visitors walk in stream order. Copying and comparing records go through
 * those same bytes. Some fields are visited only when the visitor's Above test passes for a given
 * number, and ReadFrom takes the data version from the record's list. Characters, the most
 * numerous kind, have their own path. They are allocated from a block pool and keep their font
 * name, link and ruby in a reference-counted TCharStrings block that equal neighbours share. They
 * are read and written by ReadAttrs and WriteAttrs in the same order as their VisitFields.
 * CreateCbrd turns the kind byte that WriteTo writes back into a record.
 */
#include "records/cbrd.h"

#include <new>

#include "common/block_pool.h"
#include "common/codepage.h"
#include "common/convert.h"
#include "records/cbrd_fields.h"
#include "records/cbrd_list.h"
#include "records/cbrd_stream.h"

namespace commands {

// Any two non-positive ItemIds count as the same item, e.g. 0 and -1, although SameAs, which
// compares bytes, tells them apart.
bool TLinkStyle::operator==(const TLinkStyle& other) const {
    bool sameItem = ItemId == other.ItemId || (ItemId <= 0 && other.ItemId <= 0);
    return sameItem && Anchor == other.Anchor && Url == other.Url && Target == other.Target &&
           LinkExtra == other.LinkExtra && LinkAccessKey == other.LinkAccessKey;
}

// Splits "text\open\close": "abc\(\)" gives Text "abc", Open "(" and Close ")"; "abc" gives Text
// only. The backslash is searched for with the code page rather than byte by byte, and an empty
// open or close part leaves that member untouched.
TRubyParts SplitRuby(const std::string& ruby, int codePage) {
    TRubyParts parts;
    size_t first = common::FindChar(ruby, '\\', 0, codePage);
    parts.Text = ruby.substr(0, first);
    if (first == std::string::npos) return parts;
    size_t second = common::FindChar(ruby, '\\', first + 1, codePage);
    std::string open = ruby.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (!open.empty()) parts.Open = open;
    if (second != std::string::npos) {
        std::string close = ruby.substr(second + 1);
        if (!close.empty()) parts.Close = close;
    }
    return parts;
}

// The inverse of SplitRuby; when only close is given, "(" is put in as the open part, so "abc"
// with close ")" gives "abc\(\)".
std::string JoinRuby(const std::string& text, const std::string& open, const std::string& close) {
    std::string ruby = text;
    if (!open.empty()) ruby += "\\" + open;
    if (!close.empty()) ruby += (open.empty() ? "\\(" : "") + std::string("\\") + close;
    return ruby;
}

// LinkAccessKey is visited only when Above(231) holds, matching ReadAttrs, which reads it only for
// versions above 231.
void TCbrdFieldVisitor::Link(const char* name, TLinkStyle& value) {
    BeginGroup(name);
    Int("ItemId", value.ItemId);
    String("Anchor", value.Anchor);
    String("Url", value.Url);
    String("Target", value.Target);
    String("LinkExtra", value.LinkExtra);
    if (Above(231)) String("LinkAccessKey", value.LinkAccessKey);
    EndGroup();
}

// ---- the field visitors behind reading, writing, copying and sizing ----

void TCbrdReadVisitor::Byte(const char*, uint8_t& value) { in_.ReadByte(value); }
void TCbrdReadVisitor::Int(const char*, int32_t& value) { in_.ReadInt(value); }
void TCbrdReadVisitor::Char16(const char*, uint16_t& value) { in_.ReadChar16(value); }
void TCbrdReadVisitor::String(const char*, std::string& value) { in_.ReadString(value); }
// A count of zero or less reads as an empty list without failing the reader.
void TCbrdReadVisitor::Strings(const char*, std::vector<std::string>& value) {
    value.clear();
    int32_t count = 0;
    if (!in_.ReadInt(count) || count <= 0) return;
    // Each string takes at least its 4-byte length: a count beyond that is
    // damage, refused before anything is reserved.
    if (static_cast<size_t>(count) > in_.Remaining() / 4) {
        // Example: with 10 bytes left at most 2 strings can fit, so a count of 3 fails the reader
        // and leaves value empty.
        in_.Fail();
        return;
    }
    value.reserve(static_cast<size_t>(count));
    // Reading stops at the first failed string; the strings read before it stay in value.
    for (int32_t i = 0; i < count && !in_.Failed(); ++i) {
        std::string line;
        if (in_.ReadString(line)) value.push_back(std::move(line));
    }
}

void TCbrdWriteVisitor::Byte(const char*, uint8_t& value) { out_.WriteByte(value); }
void TCbrdWriteVisitor::Int(const char*, int32_t& value) { out_.WriteInt(value); }
void TCbrdWriteVisitor::Char16(const char*, uint16_t& value) { out_.WriteChar16(value); }
void TCbrdWriteVisitor::String(const char*, std::string& value) { out_.WriteString(value); }
void TCbrdWriteVisitor::Strings(const char*, std::vector<std::string>& value) {
    out_.WriteInt(static_cast<int32_t>(value.size()));
    for (const auto& line : value) out_.WriteString(line);
}

// Example: {"ab", "c"} counts 4 + (4+2) + (4+1) = 15 bytes.
void TCbrdSizeVisitor::Strings(const char*, std::vector<std::string>& value) {
    size += 4;
    for (const auto& line : value) size += 4 + static_cast<int32_t>(line.size());
}

// ---- the base record ----

namespace {
// Field visitors only read through the reference they are given; the const
// record is never changed by the writer or the size visitor.
TCbrd& Mutable(const TCbrd& record) { return const_cast<TCbrd&>(record); }

// The record's fields in the layout the write visitor emits, used by Assign to copy and by SameAs
// to compare.
std::string FieldBytes(const TCbrd& record) {
    std::string bytes;
    TCbrdWriter writer(bytes);
    TCbrdWriteVisitor visitor(writer);
    Mutable(record).VisitFields(visitor);
    return bytes;
}
}  // namespace

// The total the size visitor counts over the field list; TCbrdChar has its own closed-form GetSize
// below.
int32_t TCbrd::GetSize() const {
    TCbrdSizeVisitor visitor;
    Mutable(*this).VisitFields(visitor);
    return visitor.size;
}

// 0 when the record is in no list.
int32_t TCbrd::OwnerId() const { return List ? List->Owner : 0; }

// The kind byte comes first so the kind is known before the fields; characters skip the visitor
// and use WriteFields, whose byte order matches their VisitFields.
void TCbrd::WriteTo(TCbrdWriter& out) {
    out.WriteByte(GetKind());
    if (GetKind() == 0) {
        // The cast relies on kind 0 being TCbrdChar, as CreateCbrd maps it.
        static_cast<const TCbrdChar*>(this)->WriteFields(out);
        return;
    }
    TCbrdWriteVisitor visitor(out);
    VisitFields(visitor);
}

// A record in no list reads the stream as the current kCbrdDataVersion.
bool TCbrd::ReadFrom(TCbrdReader& in) {
    return ReadFrom(in, List ? List->DataVersion : kCbrdDataVersion);
}

bool TCbrd::ReadFrom(TCbrdReader& in, int32_t dataVersion) {
    TCbrdReadVisitor visitor(in, dataVersion);
    VisitFields(visitor);
    // On failure AfterRead is skipped and false answered; fields read before the failure stay in
    // the record.
    if (in.Failed()) return false;
    AfterRead(dataVersion);
    return true;
}

// A record of another kind is ignored. The copy goes through the field bytes at the current
// version, so every visited field is copied, and a character's strings take its storing path.
void TCbrd::Assign(const TCbrd& other) {
    if (other.GetKind() != GetKind()) return;
    std::string bytes = FieldBytes(other);
    TCbrdReader reader(bytes);
    TCbrdReadVisitor visitor(reader, kCbrdDataVersion);
    VisitFields(visitor);
}

// A fresh record of the same kind in list, filled by Assign.
std::unique_ptr<TCbrd> TCbrd::Clone(TCbrdList* list) const {
    auto copy = CreateSame(list);
    copy->Assign(*this);
    return copy;
}

// Equal only when kind and field bytes match exactly.
bool TCbrd::SameAs(const TCbrd& other) const {
    return GetKind() == other.GetKind() && FieldBytes(*this) == FieldBytes(other);
}

// Each byte becomes one char16_t unchanged, e.g. 0x41 stays 'A'; TCbrdChar decodes Shift-JIS
// instead.
void TCbrd::AppendWideText(std::u16string& text) const {
    std::string bytes;
    AppendText(bytes);
    for (char c : bytes) text.push_back(static_cast<unsigned char>(c));
}

// By default a record refers to no item, and Unlink changes nothing and answers false.
bool TCbrd::RefersToAny(const TItemIds&) const { return false; }
bool TCbrd::Unlink(const TItemIds&, bool, const ICbrdProject&) { return false; }

// ---- field lists, in stream order ----

// ---- characters ----

const TCharStrings TCbrdChar::kNoStrings;

// Each string costs its 4-byte length plus its bytes, and the lone 4 is Link.ItemId. With every
// string empty this is 32, the kEmptyStrings of SizeWith.
int32_t TCharStrings::StoredSize() const {
    auto text = [](const std::string& s) { return 4 + static_cast<int32_t>(s.size()); };
    return text(FontName) + 4 + text(Link.Anchor) + text(Link.Url) + text(Link.Target) + text(Link.LinkExtra) +
           text(Link.LinkAccessKey) + text(Ruby);
}

// Characters come in bulk: see common/block_pool.h.
using TCharBlocks = common::TBlockPool<sizeof(TCbrdChar), alignof(TCbrdChar)>;

// Only requests of exactly TCbrdChar's size use the pool; a larger derived class, or a disabled
// pool, goes to the global operator new.
void* TCbrdChar::operator new(size_t size) {
    if (common::kBlockPools && size == sizeof(TCbrdChar)) return TCharBlocks::Allocate();
    return ::operator new(size);
}

// Chooses by size as operator new does, so each block goes back to where it came from.
void TCbrdChar::operator delete(void* block, size_t size) {
    if (block == nullptr) return;
    if (common::kBlockPools && size == sizeof(TCbrdChar)) {
        TCharBlocks::Free(block);
        return;
    }
    ::operator delete(block);
}

// fetch_sub answers the count before the decrement, so 1 means this was the last reference and the
// block is deleted; acq_rel makes the other holders' writes visible before that.
void TCharStrings::Release(const TCharStrings* strings) {
    if (strings && strings->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete strings;
}

// An empty block is not shared: the caller gets nullptr, which stands for no strings. The
// increment is relaxed because the pointer passed in is already held.
const TCharStrings* TCharStrings::Share(const TCharStrings* strings) {
    if (strings && strings->Empty()) return nullptr;
    if (strings) strings->Refs.fetch_add(1, std::memory_order_relaxed);
    return strings;
}

void TCbrdChar::SetAttrs(const TCharAttrs& attrs) {
    Style = attrs.Style;
    NoBreak = attrs.NoBreak;
    FontSize = attrs.FontSize;
    Color = attrs.Color;
    ShareStrings(attrs.Strings);
}

// The same pointer returns at once; otherwise the new block gains its reference before the old one
// is released, and an empty block becomes nullptr.
void TCbrdChar::ShareStrings(const TCharStrings* strings) {
    if (strings == strings_) return;
    strings = TCharStrings::Share(strings);
    Release(strings_);
    strings_ = strings;
}

// Two separate blocks with equal contents become one: this character drops its own and shares
// other's.
void TCbrdChar::ShareStringsWith(const TCbrdChar& other) {
    if (strings_ != other.strings_ && strings_ && other.strings_ && *strings_ == *other.strings_)
        ShareStrings(other.strings_);
}

// Copy on write: a missing or shared block (Refs above 1) is replaced by a private copy with one
// reference before the caller writes, so other characters keep their values; a private block is
// returned as it is.
TCharStrings& TCbrdChar::Mutable() {
    if (!strings_ || strings_->Refs.load(std::memory_order_acquire) > 1) {
        auto* own = strings_ ? new TCharStrings(*strings_) : new TCharStrings();
        own->Refs.store(1, std::memory_order_relaxed);
        Release(strings_);
        strings_ = own;
    }
    return const_cast<TCharStrings&>(*strings_);
}

// Empty private strings are dropped so that nullptr keeps meaning no strings.
void TCbrdChar::Tidy() {
    if (strings_ && strings_->Empty()) {
        Release(strings_);
        strings_ = nullptr;
    }
}

void TCbrdChar::VisitFields(TCbrdFieldVisitor& v) {
    v.Char16("Code", Code);
    v.Byte("Style", Style);
    v.Int("FontSize", FontSize);
    v.Int("Color", Color);
    // Visitors that only look are shown the shared strings themselves.
    TCharStrings copy;
    // Storing visitors work on a local copy, and the shared block is replaced only if the values
    // read differ. Reading unchanged strings therefore keeps the sharing.
    TCharStrings& s = v.Stores() ? copy : const_cast<TCharStrings&>(Strings());
    if (v.Stores()) {
        s.FontName = FontName();
        s.Link = Link();
        s.Ruby = Ruby();
    }
    v.String("FontName", s.FontName);
    v.Link("Link", s.Link);
    // NoBreak and Ruby are visited only under Above(230), matching the dataVersion > 230 branch of
    // ReadAttrs.
    if (v.Above(230)) {
        v.Byte("NoBreak", NoBreak);
        v.String("Ruby", s.Ruby);
    }
    // Mutable() makes a private block before the assignment; Tidy drops it again if every string
    // read was empty.
    if (v.Stores() && !(s == Strings())) {
        Mutable() = s;
        Tidy();
    }
}

// Same order as VisitFields; tests compare the two.
bool TCbrdChar::ReadAttrs(TCbrdReader& in, int32_t dataVersion, TCharAttrs& attrs, TCharStrings& scratch) {
    // Strings go into scratch rather than into attrs, so ReadFields can compare them with the
    // previous character before any block is made.
    in.ReadByte(attrs.Style);
    in.ReadInt(attrs.FontSize);
    in.ReadInt(attrs.Color);
    in.ReadString(scratch.FontName);
    TLinkStyle& link = scratch.Link;
    in.ReadInt(link.ItemId);
    in.ReadString(link.Anchor);
    in.ReadString(link.Url);
    in.ReadString(link.Target);
    in.ReadString(link.LinkExtra);
    // Fields absent from older streams are cleared, not left over from an earlier use of scratch.
    if (dataVersion > 231) in.ReadString(link.LinkAccessKey);
    else link.LinkAccessKey.clear();
    if (dataVersion > 230) {
        in.ReadByte(attrs.NoBreak);
        in.ReadString(scratch.Ruby);
    } else {
        attrs.NoBreak = 0;
        scratch.Ruby.clear();
    }
    attrs.Strings = nullptr;
    return !in.Failed();
}

// previous lets consecutive characters with the same font, link and ruby share one block: the
// first makes it and the following ones only add a reference.
bool TCbrdChar::ReadFields(TCbrdReader& in, int32_t dataVersion, TCharStrings& scratch, const TCbrdChar* previous) {
    in.ReadChar16(Code);
    TCharAttrs attrs;
    if (!ReadAttrs(in, dataVersion, attrs, scratch)) return false;
    Style = attrs.Style;
    NoBreak = attrs.NoBreak;
    FontSize = attrs.FontSize;
    Color = attrs.Color;
    // Empty strings give nullptr, strings equal to the previous character's share its block, and
    // anything else is copied into a private block.
    if (scratch.Empty()) ShareStrings(nullptr);
    else if (previous && previous->strings_ && *previous->strings_ == scratch) ShareStrings(previous->strings_);
    else Mutable() = scratch;
    return true;
}

void TCbrdChar::WriteAttrs(TCbrdWriter& out, const TCharAttrs& attrs) {
    // A character without strings writes them all empty through kNoStrings. The newest layout is
    // always written, since LinkAccessKey, NoBreak and Ruby have no version test here.
    const TCharStrings& s = attrs.Strings ? *attrs.Strings : kNoStrings;
    out.WriteByte(attrs.Style);
    out.WriteInt(attrs.FontSize);
    out.WriteInt(attrs.Color);
    out.WriteString(s.FontName);
    out.WriteInt(s.Link.ItemId);
    out.WriteString(s.Link.Anchor);
    out.WriteString(s.Link.Url);
    out.WriteString(s.Link.Target);
    out.WriteString(s.Link.LinkExtra);
    out.WriteString(s.Link.LinkAccessKey);
    out.WriteByte(attrs.NoBreak);
    out.WriteString(s.Ruby);
}

void TCbrdChar::WriteFields(TCbrdWriter& out) const {
    out.WriteChar16(Code);
    WriteAttrs(out, Attrs());
}

// Example: a character with no strings is 1+2+1+4+4+1 = 13 fixed bytes plus 32 for the empty
// strings, 45 in all.
int32_t TCbrdChar::SizeWith(const TCharStrings* strings) {
    // kind, Code, Style, FontSize, Color, NoBreak and the strings: as
    // VisitFields lists them.
    constexpr int32_t kEmptyStrings = 4 + 4 + 5 * 4 + 4;
    return 1 + 2 + 1 + 4 + 4 + 1 + (strings ? strings->StoredSize() : kEmptyStrings);
}

int32_t TCbrdChar::GetSize() const { return SizeWith(strings_); }

// Codes above 0xFF give two bytes, high byte first, e.g. 0x82A0 gives 0x82 then 0xA0; other codes
// give one byte.
void TCbrdChar::AppendText(std::string& text) const {
    if (Code > 0xFF) text.push_back(static_cast<char>(Code >> 8));
    text.push_back(static_cast<char>(Code & 0xFF));
}

void TCbrdChar::AppendWideText(std::u16string& text) const {
    std::string bytes;
    AppendText(bytes);
    // The bytes are decoded from Shift-JIS to UTF-16LE, and each little-endian byte pair becomes
    // one char16_t; an odd trailing byte is dropped.
    std::string utf16 = common::FromShiftJis(bytes, common::TEncoding::Utf16Le).bytes;
    for (size_t i = 0; i + 1 < utf16.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<uint8_t>(utf16[i]) | (static_cast<uint8_t>(utf16[i + 1]) << 8)));
}

TCharStyle TCbrdChar::CharStyle() const {
    TCharStyle style;
    style.Style = Style;
    style.Size = FontSize;
    style.Color = Color;
    style.Face = FontName();
    style.NoBr = NoBreak;
    style.Ruby = Ruby();
    return style;
}

void TCbrdReturn::VisitFields(TCbrdFieldVisitor& v) {
    v.Byte("BreakKind", BreakKind);
    v.Byte("ParagraphType", ParagraphType);
    v.Byte("Align", Align);
    v.Int("ListLevel", ListLevel);
    if (v.Above(224)) v.String("ExtraAttributes", ExtraAttributes);
}

// MapLines goes through the Strings visitors, so when read its count is checked against the bytes
// left.
void TCbrdImg::VisitFields(TCbrdFieldVisitor& v) {
    v.Int("ItemId", ItemId);
    v.Byte("Align", Align);
    v.Int("Width", Width);
    v.Int("Height", Height);
    v.String("Alt", Alt);
    v.Int("Border", Border);
    v.Int("HSpace", HSpace);
    v.Int("VSpace", VSpace);
    v.Link("Link", Link);
    v.Strings("MapLines", MapLines);
    v.String("Others", Others);
}

void TCbrdHr::VisitFields(TCbrdFieldVisitor& v) {
    v.Byte("Align", Align);
    v.Byte("NoShade", NoShade);
    v.Int("Width", Width);
    v.Int("Size", Size);
}

void TCbrdMark::VisitFields(TCbrdFieldVisitor& v) { v.String("Name", Name); }

void TCbrdTag::VisitFields(TCbrdFieldVisitor& v) { v.String("Text", Text); }

// Kind and Params are visited only under Above(226); when that test fails while reading, they keep
// the values they had.
void TCbrdEmbed::VisitFields(TCbrdFieldVisitor& v) {
    if (v.Above(226)) v.Byte("Kind", Kind);
    v.Int("ItemId", ItemId);
    v.Int("Width", Width);
    v.Int("Height", Height);
    if (v.Above(226)) v.String("Params", Params);
    v.String("Others", Others);
}

void TCbrdTable::VisitFields(TCbrdFieldVisitor& v) {
    v.Int("Width", Width);
    v.Int("Border", Border);
    v.Int("CellSpacing", CellSpacing);
    v.Byte("Align", Align);
    v.Int("CellPadding", CellPadding);
    v.Int("BgColor", BgColor);
    v.Int("Background", Background);
    v.String("Others", Others);
}

void TCbrdCell::VisitFields(TCbrdFieldVisitor& v) {
    v.Byte("NewRow", NewRow);
    v.Int("ColSpan", ColSpan);
    v.Int("RowSpan", RowSpan);
    v.Int("Width", Width);
    v.Byte("VAlign", VAlign);
    v.Int("BgColor", BgColor);
    v.Int("Background", Background);
    v.String("Others", Others);
    if (v.Above(228)) v.Byte("Align", Align);
    if (v.Above(229)) v.Byte("NoWrap", NoWrap);
}

void TCbrdHead::VisitFields(TCbrdFieldVisitor& v) {
    v.Int("BaseFontSize", BaseFontSize);
    v.Int("Text", Text);
    v.Int("Link", Link);
    v.Int("VLink", VLink);
    v.Int("ALink", ALink);
    v.Int("BgColor", BgColor);
    v.Int("Background", Background);
    v.Int("BgSound", BgSound);
    v.Int("BgSoundLoop", BgSoundLoop);
    v.String("Title", Title);
    v.String("HeadExtras", HeadExtras);
    if (v.Above(200)) v.String("BodyAttrs", BodyAttrs);
    if (v.Above(227)) {
        v.Int("LeftMargin", LeftMargin);
        v.Int("TopMargin", TopMargin);
    }
    if (v.Above(231)) {
        v.Byte("TargetMode", TargetMode);
        v.String("Charset", Charset);
    }
}

// For data older than 232, HeadExtras and Charset are passed to CutCharsetMeta once the fields are
// read.
void TCbrdHead::AfterRead(int32_t dataVersion) {
    if (dataVersion < 232) CutCharsetMeta(HeadExtras, Charset);
}

void TCbrdInputBegin::VisitFields(TCbrdFieldVisitor& v) {
    v.Int("ItemId", ItemId);
    v.String("Action", Action);
    v.Byte("Method", Method);
    v.String("Name", Name);
    v.String("Target", Target);
    v.String("EncType", EncType);
    v.String("Others", Others);
}

void TCbrdInputText::VisitFields(TCbrdFieldVisitor& v) {
    v.String("Name", Name);
    v.Int("Size", Size);
    v.Int("MaxLength", MaxLength);
    v.String("Value", Value);
    v.Byte("Password", Password);
    v.String("Others", Others);
    if (v.Above(231)) v.String("AccessKey", AccessKey);
}

void TCbrdInputTexts::VisitFields(TCbrdFieldVisitor& v) {
    v.String("Name", Name);
    v.Int("Cols", Cols);
    v.Int("Rows", Rows);
    v.String("Value", Value);
    v.String("Others", Others);
    if (v.Above(231)) v.String("AccessKey", AccessKey);
}

void TCbrdInputCheck::VisitFields(TCbrdFieldVisitor& v) {
    v.String("Name", Name);
    v.String("Value", Value);
    v.Byte("Checked", Checked);
    v.Byte("Radio", Radio);
    v.String("Others", Others);
    if (v.Above(231)) v.String("AccessKey", AccessKey);
}

void TCbrdInputSelect::VisitFields(TCbrdFieldVisitor& v) {
    v.String("Name", Name);
    v.Int("Size", Size);
    v.Byte("Multiple", Multiple);
    v.String("Options", Options);
    v.String("Others", Others);
}

void TCbrdInputButton::VisitFields(TCbrdFieldVisitor& v) {
    v.String("Name", Name);
    v.Byte("ButtonKind", ButtonKind);
    v.String("Value", Value);
    v.String("Others", Others);
    if (v.Above(231)) v.String("AccessKey", AccessKey);
}

void TCbrdInputHide::VisitFields(TCbrdFieldVisitor& v) {
    v.String("Name", Name);
    v.String("Value", Value);
    v.String("Others", Others);
}

// The image fields come first and Name last, so the stream starts the same way as a TCbrdImg's.
void TCbrdInputImg::VisitFields(TCbrdFieldVisitor& v) {
    TCbrdImg::VisitFields(v);
    v.String("Name", Name);
}

void TCbrdInputFile::VisitFields(TCbrdFieldVisitor& v) {
    v.String("Name", Name);
    v.String("Others", Others);
}

void TCbrdApplet::VisitFields(TCbrdFieldVisitor& v) {
    v.Int("ItemId", ItemId);
    v.String("Alt", Alt);
    v.String("Name", Name);
    v.Int("Width", Width);
    v.Int("Height", Height);
    v.Int("HSpace", HSpace);
    v.Int("VSpace", VSpace);
    v.String("Params", Params);
    v.String("Others", Others);
}

void TCbrdMarqueeBegin::VisitFields(TCbrdFieldVisitor& v) {
    v.Byte("Align", Align);
    v.Byte("Behavior", Behavior);
    v.Byte("Direction", Direction);
    v.Int("ScrollDelay", ScrollDelay);
    v.Int("ScrollAmount", ScrollAmount);
    v.Int("Loop", Loop);
    v.Int("Width", Width);
    v.Int("Height", Height);
    v.Int("BgColor", BgColor);
    v.String("Others", Others);
}

void TCbrdCellSelect::VisitFields(TCbrdFieldVisitor& v) {
    v.Int("Cols", Cols);
    v.Int("Rows", Rows);
}

// The stream's kind byte picks the class, with 0 for the character; an unknown byte answers
// nullptr, which the caller must check.
std::unique_ptr<TCbrd> CreateCbrd(uint8_t kind, TCbrdList* list) {
    switch (kind) {
        case 0: return std::make_unique<TCbrdChar>(list);
        case 1: return std::make_unique<TCbrdReturn>(list);
        case 2: return std::make_unique<TCbrdImg>(list);
        case 3: return std::make_unique<TCbrdHr>(list);
        case 4: return std::make_unique<TCbrdMark>(list);
        case 5: return std::make_unique<TCbrdTag>(list);
        case 6: return std::make_unique<TCbrdEmbed>(list);
        case 7: return std::make_unique<TCbrdTable>(list);
        case 8: return std::make_unique<TCbrdCell>(list);
        case 9: return std::make_unique<TCbrdHead>(list);
        case 10: return std::make_unique<TCbrdInputBegin>(list);
        case 11: return std::make_unique<TCbrdInputEnd>(list);
        case 12: return std::make_unique<TCbrdInputText>(list);
        case 13: return std::make_unique<TCbrdInputTexts>(list);
        case 14: return std::make_unique<TCbrdInputCheck>(list);
        case 15: return std::make_unique<TCbrdInputSelect>(list);
        case 16: return std::make_unique<TCbrdInputButton>(list);
        case 17: return std::make_unique<TCbrdInputHide>(list);
        case 18: return std::make_unique<TCbrdInputImg>(list);
        case 19: return std::make_unique<TCbrdInputFile>(list);
        case 20: return std::make_unique<TCbrdApplet>(list);
        case 21: return std::make_unique<TCbrdMarqueeBegin>(list);
        case 22: return std::make_unique<TCbrdMarqueeEnd>(list);
        case 23: return std::make_unique<TCbrdCellSelect>(list);
        default: return nullptr;
    }
}

}  // namespace commands
