#pragma once
// An ordered list of clipboard records that owns them, with the record
// stream in its two forms: raw (the clipboard formats) and zlib-compressed
// (stored page bodies and undo data).
//
// Raw record stream:
//   int32 count, then per record its kind byte and its fields
//   03 00 00 00 | 00 41 00 00 ... (char 'A') | 01 02 01 01 ... (line break)
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/large_pages.h"
#include "records/cbrd.h"

namespace platform {
class IClipboard;
}

namespace commands {

// The private clipboard formats: every copy carries the first; a copied
// block of cells (first record a TCbrdCellSelect) also the second.
inline constexpr const char* kCbrdFormat = "PagoreenVer0200";
inline constexpr const char* kCbrdCellsFormat = "PagoreenVer0200_2";

// Characters are most of a page and come in runs of equal decoration, so
// the list keeps a character as its code and a shared decoration until a
// caller asks for its record (Items, Next, Extract). Readers that only look
// at characters use CharAt and leave them unmade. Since even a const Items
// may make a record, a list is read by one thread at a time.
class TCbrdList {
public:
    explicit TCbrdList(int32_t owner = 0) : Owner(owner) {}
    ~TCbrdList() { Clear(); }
    TCbrdList(const TCbrdList&) = delete;
    TCbrdList& operator=(const TCbrdList&) = delete;

    int32_t Owner;                             // id of the page item; 0 none
    int32_t DataVersion = kCbrdDataVersion;    // version of the data being read
    int32_t Cursor = 0;                        // next record for sequential reading

    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
    TCbrd* Items(int32_t index) const;         // null when out of range
    // Kind of a record without making it; 255 when out of range.
    uint8_t KindAt(int32_t index) const;
    // A character not yet made into a record: its code and decoration (the
    // same pointer for neighbours of equal decoration). Null for anything
    // else, a character record included.
    const TCharAttrs* CharAt(int32_t index, uint16_t& code) const;
    int32_t TotalSize() const { return totalSize_; }
    // Sums the sizes again, after records were changed in place.
    void RecountSize();

    // The list takes the record and becomes its List.
    TCbrd* Add(std::unique_ptr<TCbrd> record);
    TCbrd* Insert(int32_t index, std::unique_ptr<TCbrd> record);
    // A character by code and decoration (the list takes its own count of
    // the strings).
    void AddChar(uint16_t code, const TCharAttrs& attrs) { AddChars(attrs, &code, 1); }
    void AddChars(const TCharAttrs& attrs, const uint16_t* codes, size_t count);
    // Puts `record` in place of the record at `index`, which is freed.
    TCbrd* Replace(int32_t index, std::unique_ptr<TCbrd> record);
    // Room for `count` records in all (a builder's estimate).
    void Reserve(int32_t count);
    void Delete(int32_t index);
    void Clear();
    // Hands a record out of the list (it keeps no List).
    std::unique_ptr<TCbrd> Extract(int32_t index);

    // Sequential reading while pasting.
    TCbrd* Next();
    void Back();
    void Skip();
    void Rewind() { Cursor = 0; }

    TCbrdHead* FindHead() const;

    // Appends a copy of every record of `source`.
    void Assign(const TCbrdList& source);
    // Clears and copies the records of one table cell from source.Cursor to
    // the next TCbrdCell outside a nested table; source.Cursor ends there.
    void AssignCell(TCbrdList& source);
    // Same records, field by field.
    bool SameAs(const TCbrdList& other) const;

    // Raw record stream in the current form.
    std::string SaveToBytes() const;
    // Reads a raw stream into the (cleared) list honouring DataVersion.
    // Kinds 0-22 become records; a kind-23 header is read and kept only when
    // `keepCellSelect`, otherwise its 8 bytes are skipped. An unknown kind or
    // a short read stops reading: the complete records stay and the answer
    // is false.
    bool LoadFromBytes(std::string_view raw, bool keepCellSelect = false);

    // Stored form: the raw stream, zlib-compressed (level 1).
    std::string SaveToStream() const;
    void SaveToStream(std::string& stream) const { stream = SaveToStream(); }
    // The inverse; an empty stream is an empty list and true. Damage
    // (inflate failure, short read, unknown kind) answers false and keeps
    // every complete record read before it.
    bool LoadFromStream(std::string_view stream);

    // The reference mask of a stored page for one item, without keeping a
    // list; 0 for a stream that fails to inflate.
    static uint16_t ScanReferenceKinds(int32_t item, std::string_view stream,
                                       int32_t dataVersion = kCbrdDataVersion);

    // Plain text of all records (AppendText in order).
    std::string PlainText() const;
    std::u16string PlainWideText() const;

    // The platform clipboard (Services().clipboard unless one is given).
    void CopyToClipboard() const;
    void CopyToClipboard(platform::IClipboard& clipboard) const;
    // Clears the list, then reads "PagoreenVer0200" or, without it, the plain
    // text. `noHalf` widens half-width katakana first (code page 932 only).
    void PasteFromClipboard(int codePage, bool noHalf = false);
    void PasteFromClipboard(platform::IClipboard& clipboard, int codePage, bool noHalf = false);
    // Reads only "PagoreenVer0200_2"; answers the block's (cols, rows), or
    // (0, 0) with an empty list when the format is missing.
    std::pair<int32_t, int32_t> PasteCellsFromClipboard();
    std::pair<int32_t, int32_t> PasteCellsFromClipboard(platform::IClipboard& clipboard);
    // Plain text to records: CR a line break, other codes below 32 dropped,
    // every other character a TCbrdChar with default attributes.
    void AppendPlainText(std::string_view text, int codePage, bool noHalf = false);

    // The reference operations over every record, in order.
    void AddItemUses(ICbrdProject& project) const;
    bool RefersToAny(const TItemIds& items) const;  // stops at the first true
    uint16_t MarkReferenceKinds(int32_t item) const;
    void RemapItems(const TItemPairs& pairs);
    void ResolveLinks(const ICbrdProject& project);
    // Project maintenance: characters, images, embedded objects, form starts
    // and applets drop their references; tables, cells and the head are left
    // as they are but a reference of theirs counts as a change.
    bool Unlink(const TItemIds& items, bool keepAddress, const ICbrdProject& project);
    void EnumReferences(const TReferenceCallback& callback) const;
    TItemIds CollectItems() const;
    TItemIds CollectItemsWithoutForms() const;

private:
    // An entry is a record pointer, or (low bit set) a character: its code
    // in bits 16-31 and its decoration's index in attrs_ in bits 32-63.
    using TEntry = uint64_t;
    static bool IsChar(TEntry entry) { return (entry & 1) != 0; }
    static TCbrd* RecordOf(TEntry entry) { return reinterpret_cast<TCbrd*>(static_cast<uintptr_t>(entry)); }
    static TEntry EntryOf(TCbrd* record) { return static_cast<TEntry>(reinterpret_cast<uintptr_t>(record)); }

    // A decoration and what a character with it takes in the stream.
    struct TAttrsEntry {
        TCharAttrs attrs;
        int32_t size = 0;
        mutable std::string stored;  // fields after the code, written once
    };

    void SetOwnerOf(TCbrd& record);
    // Index of `attrs` in attrs_, adding it (with a count of its strings)
    // unless it equals the last one.
    uint32_t AttrsIndex(const TCharAttrs& attrs);
    uint32_t AttrsIndexTaking(const TCharAttrs& attrs);
    // Makes the character at `index` a record of its own.
    TCbrd* Make(size_t index) const;
    void ClearAttrs();
    template <class Fn>
    void ForEachRecord(Fn&& fn) const;
    template <class Fn>
    void ForEachMadeRecord(Fn&& fn);
    // Reads one character's fields; the previous character's field bytes
    // (`lastFields`) let an equal decoration be taken without parsing.
    bool ReadChar(TCbrdReader& reader, std::string_view& lastFields, uint32_t& lastAttrs, TCharStrings& scratch);

    mutable std::vector<TEntry, common::TLargePageAllocator<TEntry>> entries_;
    std::deque<TAttrsEntry> attrs_;
    int32_t totalSize_ = 0;
};

// Half-width katakana bytes (0xA1-0xDF) to their full-width CP932 form one
// by one; voiced marks stay separate (ｶﾞ gives カ and ゛).
std::string WidenHalfKanaSeparately(std::string_view sjis);

}  // namespace commands
