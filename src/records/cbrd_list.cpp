/*
 * Keeps an ordered list of records in which plain characters are held compactly as packed entries,
 * a code plus an index into a table of shared decorations, and other records as owned pointers. A
 * character is turned into a real record only when one is asked for. A running total of record
 * sizes is kept up to date as records are added, removed or rewritten. Records are read from and
 * written to a byte stream made of a count followed by kind-tagged records, with a compressed form
 * on top; a run of equally decorated characters is read by comparing field bytes. Visiting helpers
 * walk every record for the reference operations, either through a scratch character or by making
 * real records where they may change.
 */
#include "records/cbrd_list.h"

#include "records/cbrd_stream.h"

namespace commands {

// Answers nullptr when out of range. A kept character is made into a real record here and replaces
// its entry, so the pointer stays owned by the list and later calls answer the same record.
TCbrd* TCbrdList::Items(int32_t index) const {
    if (index < 0 || index >= Count()) return nullptr;
    TEntry entry = entries_[static_cast<size_t>(index)];
    return IsChar(entry) ? Make(static_cast<size_t>(index)) : RecordOf(entry);
}

// Answers 255 when out of range and 0 for a kept character, without making a record.
uint8_t TCbrdList::KindAt(int32_t index) const {
    if (index < 0 || index >= Count()) return 255;
    TEntry entry = entries_[static_cast<size_t>(index)];
    return IsChar(entry) ? 0 : RecordOf(entry)->GetKind();
}

// Only a kept character gives a non-null answer: code gets bits 16-31 of the entry, and the answer
// points into the decoration table. A character already made into a record answers nullptr.
const TCharAttrs* TCbrdList::CharAt(int32_t index, uint16_t& code) const {
    if (index < 0 || index >= Count()) return nullptr;
    TEntry entry = entries_[static_cast<size_t>(index)];
    if (!IsChar(entry)) return nullptr;
    code = static_cast<uint16_t>(entry >> 16);
    return &attrs_[static_cast<size_t>(entry >> 32)].attrs;
}

// entries_ is changed from a const method, so even reading through Items alters the list's
// storage.
TCbrd* TCbrdList::Make(size_t index) const {
    TEntry entry = entries_[index];
    auto* record = new TCbrdChar(const_cast<TCbrdList*>(this));
    record->Code = static_cast<uint16_t>(entry >> 16);
    record->SetAttrs(attrs_[static_cast<size_t>(entry >> 32)].attrs);
    entries_[index] = EntryOf(record);
    return record;
}

void TCbrdList::SetOwnerOf(TCbrd& record) { record.List = this; }

// Takes attrs as given, with Strings already shared, and stores its size once, so the size of a
// character is a table lookup.
uint32_t TCbrdList::AttrsIndexTaking(const TCharAttrs& attrs) {
    TAttrsEntry entry;
    entry.attrs = attrs;
    entry.size = TCbrdChar::SizeWith(attrs.Strings);
    attrs_.push_back(std::move(entry));
    return static_cast<uint32_t>(attrs_.size() - 1);
}

// Only the last table entry is tried for reuse: a run of equal decorations shares one entry, but a
// decoration that returns after a different one gets a new entry.
uint32_t TCbrdList::AttrsIndex(const TCharAttrs& attrs) {
    if (!attrs_.empty() && attrs_.back().attrs.SameAs(attrs)) return static_cast<uint32_t>(attrs_.size() - 1);
    TCharAttrs held = attrs;
    held.Strings = TCharStrings::Share(attrs.Strings);
    return AttrsIndexTaking(held);
}

void TCbrdList::ClearAttrs() {
    for (TAttrsEntry& entry : attrs_) TCharStrings::Release(entry.attrs.Strings);
    attrs_.clear();
}

void TCbrdList::AddChars(const TCharAttrs& attrs, const uint16_t* codes, size_t count) {
    if (count == 0) return;
    const uint32_t index = AttrsIndex(attrs);
    totalSize_ += attrs_[index].size * static_cast<int32_t>(count);
    // Each character entry holds the table index in the high 32 bits, the code in bits 16-31 and 1
    // in the low bit; index 2 with code 0x8341 gives 0x0000000283410001.
    const TEntry high = static_cast<TEntry>(index) << 32 | 1;
    const size_t at = entries_.size();
    entries_.resize(at + count);
    TEntry* out = entries_.data() + at;
    for (size_t i = 0; i < count; ++i) out[i] = high | static_cast<TEntry>(codes[i]) << 16;
}

// A null record adds nothing. The list keeps ownership and answers the raw pointer.
TCbrd* TCbrdList::Add(std::unique_ptr<TCbrd> record) {
    if (!record) return nullptr;
    SetOwnerOf(*record);
    totalSize_ += record->GetSize();
    TCbrd* raw = record.release();
    entries_.push_back(EntryOf(raw));
    return raw;
}

void TCbrdList::RecountSize() {
    totalSize_ = 0;
    for (TEntry entry : entries_)
        totalSize_ += IsChar(entry) ? attrs_[static_cast<size_t>(entry >> 32)].size : RecordOf(entry)->GetSize();
}

void TCbrdList::Reserve(int32_t count) {
    if (count > 0) entries_.reserve(static_cast<size_t>(count));
}

TCbrd* TCbrdList::Insert(int32_t index, std::unique_ptr<TCbrd> record) {
    if (!record) return nullptr;
    // Positions out of range are clamped, so -1 inserts at the front and a too-large index
    // appends.
    if (index < 0) index = 0;
    if (index > Count()) index = Count();
    SetOwnerOf(*record);
    totalSize_ += record->GetSize();
    TCbrd* raw = record.release();
    entries_.insert(entries_.begin() + index, EntryOf(raw));
    return raw;
}

TCbrd* TCbrdList::Replace(int32_t index, std::unique_ptr<TCbrd> record) {
    if (!record || index < 0 || index >= Count()) return nullptr;
    Items(index);  // a kept character becomes a record, freed below
    TCbrd* old = RecordOf(entries_[static_cast<size_t>(index)]);
    // The old size comes off before the record is freed, so totalSize_ stays the sum over all
    // entries.
    totalSize_ -= old->GetSize();
    delete old;
    SetOwnerOf(*record);
    totalSize_ += record->GetSize();
    TCbrd* raw = record.release();
    entries_[static_cast<size_t>(index)] = EntryOf(raw);
    return raw;
}

void TCbrdList::Delete(int32_t index) { Extract(index); }

std::unique_ptr<TCbrd> TCbrdList::Extract(int32_t index) {
    // Items first makes a kept character into a record, so every entry can be handed out. The
    // cursor is pulled back if it now lies past the end; Delete frees the answer by dropping it.
    TCbrd* raw = Items(index);
    if (raw == nullptr) return nullptr;
    std::unique_ptr<TCbrd> record(raw);
    entries_.erase(entries_.begin() + index);
    totalSize_ -= record->GetSize();
    record->List = nullptr;
    if (Cursor > Count()) Cursor = Count();
    return record;
}

void TCbrdList::Clear() {
    // Only pointer entries are freed here; character entries refer into the table that ClearAttrs
    // releases.
    for (TEntry entry : entries_)
        if (!IsChar(entry)) delete RecordOf(entry);
    entries_.clear();
    ClearAttrs();
    totalSize_ = 0;
    Cursor = 0;
}

// At the end, nullptr is answered and the cursor stays where it is.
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
    for (TEntry entry : entries_)
        if (!IsChar(entry))
            if (auto* head = dynamic_cast<TCbrdHead*>(RecordOf(entry))) return head;
    return nullptr;
}

void TCbrdList::Assign(const TCbrdList& source) {
    // Appends without clearing. Kept characters are copied as characters, so no record is made in
    // source.
    for (int32_t i = 0; i < source.Count(); ++i) {
        uint16_t code = 0;
        if (const TCharAttrs* attrs = source.CharAt(i, code)) AddChar(code, *attrs);
        else Add(source.Items(i)->Clone(this));
    }
}

// Copies from source.Cursor until the current cell ends and leaves source.Cursor on the record
// that stopped the copy. A return with BreakKind 0 marks a possible cell end; a character or any
// record other than kind 8 after it stops the copy at depth 0, or closes one nested table when
// deeper.
void TCbrdList::AssignCell(TCbrdList& source) {
    Clear();
    int32_t depth = 0;          // nested tables open inside the cell
    bool afterCellEnd = false;  // the previous record ended a cell's last paragraph
    for (; source.Cursor < source.Count(); ++source.Cursor) {
        uint16_t code = 0;
        if (const TCharAttrs* attrs = source.CharAt(source.Cursor, code)) {
            if (afterCellEnd && depth == 0) break;
            if (afterCellEnd) --depth;
            afterCellEnd = false;
            AddChar(code, *attrs);
            continue;
        }
        TCbrd* record = source.Items(source.Cursor);
        uint8_t kind = record->GetKind();
        if (afterCellEnd && kind != 8) {
            // The table whose last cell just ended is over: a nested one
            // closes, or, at the cell's own level, the enclosing table.
            if (depth == 0) break;
            --depth;
        }
        // Kind 8 at depth 0 stops the copy at once, with or without a cell end before it; kind 7
        // opens a nested table.
        if (kind == 8 && depth == 0) break;
        if (kind == 7) ++depth;
        auto* ret = dynamic_cast<TCbrdReturn*>(record);
        afterCellEnd = ret && ret->BreakKind == 0;
        Add(record->Clone(this));
    }
}

// Items is called on both lists, so the comparison makes every kept character in them into a
// record.
bool TCbrdList::SameAs(const TCbrdList& other) const {
    if (Count() != other.Count()) return false;
    for (int32_t i = 0; i < Count(); ++i)
        if (!Items(i)->SameAs(*other.Items(i))) return false;
    return true;
}

std::string TCbrdList::SaveToBytes() const {
    std::string raw;
    // Reserves room for the sizes plus the 4-byte count; a negative total reserves room for the
    // count alone.
    raw.reserve(static_cast<size_t>(totalSize_ > 0 ? totalSize_ : 0) + 4);
    TCbrdWriter writer(raw);
    writer.WriteInt(Count());
    for (TEntry entry : entries_) {
        if (!IsChar(entry)) {
            RecordOf(entry)->WriteTo(writer);
            continue;
        }
        const TAttrsEntry& attrs = attrs_[static_cast<size_t>(entry >> 32)];
        // Each decoration's field bytes are written once and kept in stored; later characters with
        // the same decoration copy them.
        if (attrs.stored.empty()) {
            TCbrdWriter fields(attrs.stored);
            TCbrdChar::WriteAttrs(fields, attrs.attrs);
        }
        // A character goes out as kind 0, then its code, then its decoration's fields, the shape
        // ReadChar expects.
        writer.WriteByte(0);
        writer.WriteChar16(static_cast<uint16_t>(entry >> 16));
        raw += attrs.stored;
    }
    return raw;
}

bool TCbrdList::ReadChar(TCbrdReader& reader, std::string_view& lastFields, uint32_t& lastAttrs,
                         TCharStrings& scratch) {
    uint16_t code = 0;
    if (!reader.ReadChar16(code)) return false;
    // Neighbours mostly share their decoration: the same field bytes again.
    std::string_view rest = reader.Rest();
    // lastFields views the bytes being read and lastAttrs names the entry they gave, so a match
    // reuses that entry without parsing.
    if (!lastFields.empty() && rest.size() >= lastFields.size() &&
        rest.compare(0, lastFields.size(), lastFields) == 0) {
        reader.SkipBytes(lastFields.size());
    } else {
        const size_t from = reader.Position();
        TCharAttrs attrs;
        if (!TCbrdChar::ReadAttrs(reader, DataVersion, attrs, scratch)) return false;
        lastFields = reader.Span(from);
        // Strings read into scratch are shared with the last entry's when equal; otherwise a new
        // copy starts with Refs 0 for Share below to take.
        if (!scratch.Empty()) {
            const TCbrdList::TAttrsEntry* last = attrs_.empty() ? nullptr : &attrs_.back();
            if (last && last->attrs.Strings && *last->attrs.Strings == scratch) {
                attrs.Strings = last->attrs.Strings;
            } else {
                auto* own = new TCharStrings(scratch);
                own->Refs.store(0, std::memory_order_relaxed);
                attrs.Strings = own;
            }
        }
        if (attrs_.empty() || !attrs_.back().attrs.SameAs(attrs)) {
            TCharAttrs held = attrs;
            held.Strings = TCharStrings::Share(attrs.Strings);
            lastAttrs = AttrsIndexTaking(held);
        } else {
            lastAttrs = static_cast<uint32_t>(attrs_.size() - 1);
            // When the last entry is reused, a new copy that nothing took, with Refs still 0, is
            // freed; the last entry's own Strings are left alone.
            if (attrs.Strings && attrs.Strings->Refs.load(std::memory_order_relaxed) == 0) delete attrs.Strings;
        }
    }
    totalSize_ += attrs_[lastAttrs].size;
    entries_.push_back(static_cast<TEntry>(lastAttrs) << 32 | static_cast<TEntry>(code) << 16 | 1);
    return true;
}

// Raw record stream:
//   int32 count | kind byte, fields | kind byte, fields | ...
//   02 00 00 00 | 00 41 00 00 00 00 00 ff ff ff ff ... | 01 01 01 01 00 00 00 00 ...
bool TCbrdList::LoadFromBytes(std::string_view raw, bool keepCellSelect) {
    // Clears first. On a false answer, the list keeps the records read before the failure.
    Clear();
    if (raw.empty()) return true;
    TCbrdReader reader(raw);
    int32_t count = 0;
    if (!reader.ReadInt(count)) return false;
    // An empty input, or a count of zero or less, loads nothing and succeeds.
    if (count <= 0) return true;
    // Every record takes at least its kind byte: reserve no more than the
    // bytes can hold, whatever the count claims.
    entries_.reserve(std::min<size_t>(static_cast<size_t>(count), reader.Remaining()));
    // Characters are kept as code and decoration; a run of equal ones is
    // read by comparing bytes.
    TCharStrings scratch;
    std::string_view lastFields;
    uint32_t lastAttrs = 0;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t kind = 0;
        if (!reader.ReadByte(kind)) return false;
        // Kind 23 records are dropped, unless asked for, by skipping their 8 bytes.
        if (kind == 23 && !keepCellSelect) {
            if (!reader.SkipBytes(8)) return false;
            continue;
        }
        if (kind == 0) {
            if (!ReadChar(reader, lastFields, lastAttrs, scratch)) return false;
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
    // Pages are loaded one after another: the inflated bytes go to a buffer
    // that keeps its room, unless a very large page made it huge.
    thread_local std::string raw;
    // Only the produced bytes are parsed. A failed inflate still loads what it gave, but the
    // answer is then false.
    size_t produced = 0;
    bool inflated = DecompressRecordStream(stream, raw, produced);
    bool complete = LoadFromBytes(std::string_view(raw.data(), produced));
    // Once its capacity passes 64 MiB, the buffer is given back.
    if (raw.capacity() > (size_t{64} << 20)) std::string().swap(raw);
    return inflated && complete;
}

// Answers the mask of reference kinds for item by reading the stream without building a list;
// records get no owner. Reading stops at a kind of kCbrdKindCount or more, or at a cut-short
// record, keeping the bits found so far. Answers 0 when the stream does not inflate or has no
// count.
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
        // Characters come here as kind 0 records as well, since nothing is kept.
        if (!scratch[kind]) scratch[kind] = CreateCbrd(kind, nullptr);
        if (!scratch[kind]->ReadFrom(reader, dataVersion)) break;
        scratch[kind]->MarkReferenceKinds(item, mask);
    }
    return mask;
}

// Calls `fn` with every record; a kept character is shown as a scratch
// record, so that looking does not make one record per character.
template <class Fn>
void TCbrdList::ForEachRecord(Fn&& fn) const {
    // fn gets the same scratch for every character, overwritten each time, so it must not keep the
    // reference.
    TCbrdChar scratch(const_cast<TCbrdList*>(this));
    for (TEntry entry : entries_) {
        if (!IsChar(entry)) {
            fn(*RecordOf(entry));
            continue;
        }
        scratch.Code = static_cast<uint16_t>(entry >> 16);
        scratch.SetAttrs(attrs_[static_cast<size_t>(entry >> 32)].attrs);
        fn(static_cast<const TCbrd&>(scratch));
    }
}

// Calls `fn` with every record, made first where needed: `fn` may change it.
template <class Fn>
void TCbrdList::ForEachMadeRecord(Fn&& fn) {
    // Every kept character becomes a record, so afterwards the list holds no character entries.
    for (int32_t i = 0; i < Count(); ++i) fn(*Items(i));
}

std::string TCbrdList::PlainText() const {
    std::string text;
    ForEachRecord([&](const TCbrd& record) { record.AppendText(text); });
    return text;
}

std::u16string TCbrdList::PlainWideText() const {
    std::u16string text;
    ForEachRecord([&](const TCbrd& record) { record.AppendWideText(text); });
    return text;
}

// ---- reference operations over the list ----

void TCbrdList::AddItemUses(ICbrdProject& project) const {
    ForEachRecord([&](const TCbrd& record) { record.AddItemUses(project); });
}

bool TCbrdList::RefersToAny(const TItemIds& items) const {
    bool refers = false;
    // Once a record refers, the rest are still visited but no longer asked.
    ForEachRecord([&](const TCbrd& record) { refers = refers || record.RefersToAny(items); });
    return refers;
}

uint16_t TCbrdList::MarkReferenceKinds(int32_t item) const {
    uint16_t mask = 0;
    ForEachRecord([&](const TCbrd& record) { record.MarkReferenceKinds(item, mask); });
    return mask;
}

void TCbrdList::RemapItems(const TItemPairs& pairs) {
    // Map lines hold ids as text, so a record's size may change.
    ForEachMadeRecord([&](TCbrd& record) {
        // Each record's size is taken off before the change and added back after it, keeping
        // totalSize_ right.
        totalSize_ -= record.GetSize();
        record.RemapItems(pairs);
        totalSize_ += record.GetSize();
    });
}

void TCbrdList::ResolveLinks(const ICbrdProject& project) {
    ForEachMadeRecord([&](TCbrd& record) {
        totalSize_ -= record.GetSize();
        record.ResolveLinks(project);
        totalSize_ += record.GetSize();
    });
}

bool TCbrdList::Unlink(const TItemIds& items, bool keepAddress, const ICbrdProject& project) {
    bool changed = false;
    ForEachMadeRecord([&](TCbrd& record) {
        switch (record.GetKind()) {
            // Only these kinds are rewritten, with the same size bookkeeping around the change.
            case 0: case 2: case 6: case 10: case 20: {
                totalSize_ -= record.GetSize();
                changed = record.Unlink(items, keepAddress, project) || changed;
                totalSize_ += record.GetSize();
                break;
            }
            case 7: case 8: case 9:
                // Backgrounds are not rewritten, but the page still changes.
                changed = record.RefersToAny(items) || changed;
                break;
            default:
                break;
        }
    });
    return changed;
}

void TCbrdList::EnumReferences(const TReferenceCallback& callback) const {
    ForEachRecord([&](const TCbrd& record) { record.EnumReferences(callback); });
}

TItemIds TCbrdList::CollectItems() const {
    TItemIds list;
    ForEachRecord([&](const TCbrd& record) { record.CollectItems(list); });
    return list;
}

TItemIds TCbrdList::CollectItemsWithoutForms() const {
    TItemIds list;
    ForEachRecord([&](const TCbrd& record) {
        // Records of kind 10 are left out.
        if (record.GetKind() != 10) record.CollectItems(list);
    });
    return list;
}

}  // namespace commands
