/*
 * Keeps an ordered list of records that it owns, along with a running sum of their sizes and a
 * read cursor, and turns that list into a counted byte stream and back, with optional compression.
 * Every path that adds, removes or rewrites a record changes totalSize_ by that record's size,
 * before and after, so the sum stays exact for reserving the save buffer. Records added here take
 * this list as their owner and lose it when extracted. Next, Back and Skip move the cursor, which
 * AssignCell reads on a source list to copy one table cell at a time; the reference operations
 * pass the same request to each record in order.
 */
#include "commands/cbrd_list.h"

#include "commands/cbrd_stream.h"

namespace commands {

// Any index below zero or at Count() or beyond gives null instead of failing, and Next relies on
// this to stop at the end.
TCbrd* TCbrdList::Items(int32_t index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return records_[static_cast<size_t>(index)].get();
}

void TCbrdList::SetOwnerOf(TCbrd& record) { record.List = this; }

// A null record is refused and the list stays unchanged; the size is added before the move,
// because the argument is empty after push_back.
TCbrd* TCbrdList::Add(std::unique_ptr<TCbrd> record) {
    if (!record) return nullptr;
    SetOwnerOf(*record);
    totalSize_ += record->GetSize();
    records_.push_back(std::move(record));
    return records_.back().get();
}

void TCbrdList::Reserve(int32_t count) {
    if (count > 0) records_.reserve(static_cast<size_t>(count));
}

// The index is clamped into 0..Count(), so -3 inserts at the front and a large index appends; the
// raw pointer is taken before the move empties the unique_ptr.
TCbrd* TCbrdList::Insert(int32_t index, std::unique_ptr<TCbrd> record) {
    if (!record) return nullptr;
    if (index < 0) index = 0;
    if (index > Count()) index = Count();
    SetOwnerOf(*record);
    totalSize_ += record->GetSize();
    TCbrd* raw = record.get();
    records_.insert(records_.begin() + index, std::move(record));
    return raw;
}

// The extracted record is destroyed when the returned unique_ptr is dropped here.
void TCbrdList::Delete(int32_t index) { Extract(index); }

// The record goes back to the caller detached from this list. A cursor left past the new end is
// pulled in: with 3 records and Cursor 3, extracting any one leaves Cursor 2. A cursor before the
// removed index does not move.
std::unique_ptr<TCbrd> TCbrdList::Extract(int32_t index) {
    if (index < 0 || index >= Count()) return nullptr;
    std::unique_ptr<TCbrd> record = std::move(records_[static_cast<size_t>(index)]);
    records_.erase(records_.begin() + index);
    totalSize_ -= record->GetSize();
    record->List = nullptr;
    if (Cursor > Count()) Cursor = Count();
    return record;
}

// The size sum and the cursor reset with the records, and both loads call this first.
void TCbrdList::Clear() {
    records_.clear();
    totalSize_ = 0;
    Cursor = 0;
}

// Gives the record at the cursor and steps past it; at the end it gives null and the cursor stays
// put.
TCbrd* TCbrdList::Next() {
    TCbrd* record = Items(Cursor);
    if (record) ++Cursor;
    return record;
}

void TCbrdList::Back() {
    if (Cursor > 0) --Cursor;
}

void TCbrdList::Skip() {
    if (Cursor < Count()) ++Cursor;
}

TCbrdHead* TCbrdList::FindHead() const {
    for (const auto& record : records_)
        if (auto* head = dynamic_cast<TCbrdHead*>(record.get())) return head;
    return nullptr;
}

// Appends clones owned by this list after any records it already holds, without clearing first.
void TCbrdList::Assign(const TCbrdList& source) {
    for (const auto& record : source.records_) Add(record->Clone(this));
}

// Copies records from the source's cursor onward and advances that cursor, so repeated calls take
// cell after cell. The stopping record is neither copied nor consumed. It is either a kind 8
// record at the cell's own level, or, right after a cell's final return, any other kind when no
// nested table is open. A kind 7 record raises depth, so the kind 8 records of a nested table are
// copied.
void TCbrdList::AssignCell(TCbrdList& source) {
    Clear();
    int32_t depth = 0;          // nested tables open inside the cell
    bool afterCellEnd = false;  // the previous record ended a cell's last paragraph
    while (TCbrd* record = source.Items(source.Cursor)) {
        uint8_t kind = record->GetKind();
        if (afterCellEnd && kind != 8) {
            // The table whose last cell just ended is over: a nested one
            // closes, or, at the cell's own level, the enclosing table.
            if (depth == 0) break;
            --depth;
        }
        if (kind == 8 && depth == 0) break;
        if (kind == 7) ++depth;
        auto* ret = dynamic_cast<TCbrdReturn*>(record);
        afterCellEnd = ret && ret->BreakKind == 0;
        Add(record->Clone(this));
        ++source.Cursor;
    }
}

// Compares position by position once the counts match; two empty lists count as the same.
bool TCbrdList::SameAs(const TCbrdList& other) const {
    if (Count() != other.Count()) return false;
    for (int32_t i = 0; i < Count(); ++i)
        if (!Items(i)->SameAs(*other.Items(i))) return false;
    return true;
}

std::string TCbrdList::SaveToBytes() const {
    std::string raw;
    // Reserves the tracked size plus four bytes for the leading count, taking the size as zero if
    // the sum is negative.
    raw.reserve(static_cast<size_t>(totalSize_ > 0 ? totalSize_ : 0) + 4);
    TCbrdWriter writer(raw);
    writer.WriteInt(Count());
    for (const auto& record : records_) record->WriteTo(writer);
    return raw;
}

// Raw record stream:
//   int32 count | kind byte, fields | kind byte, fields | ...
//   02 00 00 00 | 00 41 00 00 00 00 00 ff ff ff ff ... | 01 01 01 01 00 00 00 00 ...
bool TCbrdList::LoadFromBytes(std::string_view raw, bool keepCellSelect) {
    // Because the list is cleared first, a false result leaves the records read before the failure
    // in place. Empty input, or a count of zero or less, gives an empty list and true.
    Clear();
    if (raw.empty()) return true;
    TCbrdReader reader(raw);
    int32_t count = 0;
    if (!reader.ReadInt(count)) return false;
    if (count <= 0) return true;
    // Every record takes at least its kind byte: reserve no more than the
    // bytes can hold, whatever the count claims.
    records_.reserve(std::min<size_t>(static_cast<size_t>(count), reader.Remaining()));
    // Characters are read without the field visitor, and share their
    // strings with the character before when those are equal.
    TCharStrings scratch;
    const TCbrdChar* previousChar = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t kind = 0;
        if (!reader.ReadByte(kind)) return false;
        // Unless keepCellSelect is set, a kind 23 record is stepped over by its fixed 8 bytes and
        // never built.
        if (kind == 23 && !keepCellSelect) {
            if (!reader.SkipBytes(8)) return false;
            continue;
        }
        // previousChar always points at the last character read, which the list now owns, so the
        // next character can share its equal strings.
        if (kind == 0) {
            auto ch = std::make_unique<TCbrdChar>(this);
            if (!ch->ReadFields(reader, DataVersion, scratch, previousChar)) return false;
            previousChar = ch.get();
            Add(std::move(ch));
            continue;
        }
        std::unique_ptr<TCbrd> record = CreateCbrd(kind, this);
        if (!record) return false;  // unknown kind: the rest cannot be found
        if (!record->ReadFrom(reader, DataVersion)) return false;  // cut short: dropped
        Add(std::move(record));
    }
    return true;
}

std::string TCbrdList::SaveToStream() const { return CompressRecordStream(SaveToBytes()); }

bool TCbrdList::LoadFromStream(std::string_view stream) {
    Clear();
    if (stream.empty()) return true;
    std::string raw;
    // The bytes are parsed even when decompression reports failure, so whatever came out still
    // loads; the result is true only when both steps succeed.
    bool inflated = DecompressRecordStream(stream, raw);
    bool complete = LoadFromBytes(raw);
    return inflated && complete;
}

// Reads a compressed stream without keeping any record, to find which reference kinds to item it
// holds. Each record is read into an ownerless scratch record of its kind, which then marks the
// mask. A read failure or a kind outside the table stops the scan and returns the bits gathered so
// far; a failed decompression gives 0.
uint16_t TCbrdList::ScanReferenceKinds(int32_t item, std::string_view stream, int32_t dataVersion) {
    std::string raw;
    if (!DecompressRecordStream(stream, raw)) return 0;
    TCbrdReader reader(raw);
    int32_t count = 0;
    if (!reader.ReadInt(count)) return 0;
    // One scratch record per kind, read over and over.
    std::unique_ptr<TCbrd> scratch[kCbrdKindCount];
    uint16_t mask = 0;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t kind = 0;
        if (!reader.ReadByte(kind) || kind >= kCbrdKindCount) break;
        if (kind == 23) {
            if (!reader.SkipBytes(8)) break;
            continue;
        }
        if (!scratch[kind]) scratch[kind] = CreateCbrd(kind, nullptr);
        if (!scratch[kind]->ReadFrom(reader, dataVersion)) break;
        scratch[kind]->MarkReferenceKinds(item, mask);
    }
    return mask;
}

std::string TCbrdList::PlainText() const {
    std::string text;
    for (const auto& record : records_) record->AppendText(text);
    return text;
}

std::u16string TCbrdList::PlainWideText() const {
    std::u16string text;
    for (const auto& record : records_) record->AppendWideText(text);
    return text;
}

// ---- reference operations over the list ----

void TCbrdList::AddItemUses(ICbrdProject& project) const {
    for (const auto& record : records_) record->AddItemUses(project);
}

bool TCbrdList::RefersToAny(const TItemIds& items) const {
    for (const auto& record : records_)
        if (record->RefersToAny(items)) return true;
    return false;
}

uint16_t TCbrdList::MarkReferenceKinds(int32_t item) const {
    uint16_t mask = 0;
    for (const auto& record : records_) record->MarkReferenceKinds(item, mask);
    return mask;
}

void TCbrdList::RemapItems(const TItemPairs& pairs) {
    // Map lines hold ids as text, so a record's size may change.
    for (auto& record : records_) {
        // The old size comes out before the remap and the new size goes in after it.
        totalSize_ -= record->GetSize();
        record->RemapItems(pairs);
        totalSize_ += record->GetSize();
    }
}

// The size is kept the same way as in RemapItems, because resolving a link can change a record's
// size.
void TCbrdList::ResolveLinks(const ICbrdProject& project) {
    for (auto& record : records_) {
        totalSize_ -= record->GetSize();
        record->ResolveLinks(project);
        totalSize_ += record->GetSize();
    }
}

// Only kinds 0, 2, 6, 10 and 20 are rewritten, with the size sum kept as in RemapItems. Each call
// comes before the ||, so every record is visited even after an earlier change. The result is true
// if anything changed, or if a kind 7, 8 or 9 record refers to an item. Other kinds are ignored.
bool TCbrdList::Unlink(const TItemIds& items, bool keepAddress, const ICbrdProject& project) {
    bool changed = false;
    for (auto& record : records_) {
        switch (record->GetKind()) {
            case 0: case 2: case 6: case 10: case 20: {
                totalSize_ -= record->GetSize();
                changed = record->Unlink(items, keepAddress, project) || changed;
                totalSize_ += record->GetSize();
                break;
            }
            case 7: case 8: case 9:
                // Backgrounds are not rewritten, but the page still changes.
                changed = record->RefersToAny(items) || changed;
                break;
            default:
                break;
        }
    }
    return changed;
}

void TCbrdList::EnumReferences(const TReferenceCallback& callback) const {
    for (const auto& record : records_) record->EnumReferences(callback);
}

TItemIds TCbrdList::CollectItems() const {
    TItemIds list;
    for (const auto& record : records_) record->CollectItems(list);
    return list;
}

// Works like CollectItems, except that kind 10 records add nothing.
TItemIds TCbrdList::CollectItemsWithoutForms() const {
    TItemIds list;
    for (const auto& record : records_)
        if (record->GetKind() != 10) record->CollectItems(list);
    return list;
}

}  // namespace commands
