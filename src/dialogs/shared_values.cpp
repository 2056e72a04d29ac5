/*
 * Holds the value logic behind controls that several element dialogs share: size boxes that map a
 * signed stored length to a mode and a clamped number, colour-list positions, access-key entries,
 * removal of separator bytes, parsing and writing of the delimited parameter list, and the check
 * of an item chosen in the tree. All are free functions or small value types, with no state beyond
 * function-local static tables.
 */
#include "dialogs/shared_values.h"

#include <algorithm>

#include "project/item_factory.h"
#include "project/items.h"

namespace dialogs {

// ---- size box ----

TSizeValue TSizeValue::FromLength(int32_t length) {
    TSizeValue v;
    if (length > 0) {
        v.mode_ = TSizeMode::Pixels;
        // Longer lengths are cut, so 12000 reads as 9999 pixels.
        v.number_ = std::min(length, kMaxPixels);
    } else if (length < 0) {
        v.mode_ = TSizeMode::Percent;
        // The negation is done in 64 bits so the most negative int32 cannot overflow; -150 reads
        // as 100 percent.
        v.number_ = static_cast<int>(std::min<int64_t>(-static_cast<int64_t>(length), kMaxPercent));
    }
    return v;
}

int32_t TSizeValue::Length() const {
    switch (mode_) {
        case TSizeMode::Pixels: return number_;
        case TSizeMode::Percent: return -number_;
        default: return 0;
    }
}

void TSizeValue::SetMode(TSizeMode mode) {
    mode_ = mode;
    // None keeps the old number untouched; a default value holds 0, so choosing Pixels first
    // raises it to 1.
    if (mode_ == TSizeMode::None) return;
    number_ = std::clamp(number_, Minimum(), Maximum());
}

void TSizeValue::SetNumber(int64_t n) {
    if (mode_ == TSizeMode::None) return;
    // Clamping in 64 bits before the cast keeps a huge typed number from wrapping; 250 in percent
    // mode becomes 100.
    number_ = static_cast<int>(std::clamp<int64_t>(n, Minimum(), Maximum()));
}

// ---- colour list ----

const TBasicColors& StandardColors() {
    static const TBasicColors colors = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                        0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                        0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    return colors;
}

int ColorListIndex(int32_t color, const TBasicColors& basic) {
    if (color < 0) return kColorListDefault;
    const auto it = std::find(basic.begin(), basic.end(), color);
    // Entries are offset by one because entry 0 is the default; a colour missing from the table
    // maps to the custom entry 17.
    return it != basic.end() ? 1 + static_cast<int>(it - basic.begin()) : kColorListCustom;
}

int32_t ColorOfListIndex(int index, const TBasicColors& basic, int32_t custom) {
    if (index <= kColorListDefault) return -1;
    // Indexes 1-16 read the table at index-1; 17 and anything above yield the bounded custom
    // colour.
    if (index < kColorListCustom) return basic[static_cast<size_t>(index - 1)];
    return BoundColor(custom);
}

int32_t BoundColor(int64_t color) {
    if (color < 0) return -1;
    return static_cast<int32_t>(std::min<int64_t>(color, 0xFFFFFF));
}

// ---- access-key box ----

const std::vector<std::string>& AccessKeyItems() {
    static const std::vector<std::string> items = {"なし", "0", "1", "2", "3", "4", "5",
                                                   "6",    "7", "8", "9", "*", "#"};
    return items;
}

int AccessKeyIndex(const std::string& key) {
    const auto& items = AccessKeyItems();
    // The search starts at 1 so that the "なし" caption itself never matches a stored key.
    for (size_t i = 1; i < items.size(); ++i)
        if (items[i] == key) return static_cast<int>(i);
    return 0;
}

std::string AccessKeyOf(int index) {
    const auto& items = AccessKeyItems();
    if (index <= 0 || index >= static_cast<int>(items.size())) return {};
    return items[static_cast<size_t>(index)];
}

// ---- separators ----

const char* const kSeparatorsRemovedNote = "区切りに使われる制御文字(0x01～0x03)を取り除きました";

bool RemoveSeparators(std::string& text) {
    const size_t before = text.size();
    std::erase_if(text, [](char c) {
        return c == kFieldSeparator || c == kNameValueSeparator || c == kRawTextSeparator;
    });
    return text.size() != before;
}

// ---- parameter list ----

TParameterList TParameterList::Parse(const std::string& stored) {
    TParameterList list;
    // Text before the first raw separator holds the entries and text after it is the raw memo;
    // without one, the whole text is entries and Raw stays empty.
    const size_t raw = stored.find(kRawTextSeparator);
    const std::string entries = stored.substr(0, raw);
    if (raw != std::string::npos) list.Raw = stored.substr(raw + 1);
    size_t start = 0;
    while (start < entries.size()) {
        size_t end = entries.find(kFieldSeparator, start);
        if (end == std::string::npos) end = entries.size();
        const std::string entry = entries.substr(start, end - start);
        // Empty entries, such as those between adjacent field separators, are skipped. An entry
        // without a name/value separator becomes a name with an empty value, so a, 0x02, b, 0x01,
        // c gives (a, b) and (c, empty).
        if (!entry.empty()) {
            const size_t mid = entry.find(kNameValueSeparator);
            list.Items.push_back(mid == std::string::npos ? TParameter{entry, {}}
                                                          : TParameter{entry.substr(0, mid), entry.substr(mid + 1)});
        }
        start = end + 1;
    }
    return list;
}

bool TParameterList::Clean() {
    bool removed = RemoveSeparators(Raw);
    for (TParameter& p : Items) {
        removed |= RemoveSeparators(p.Name);
        removed |= RemoveSeparators(p.Value);
    }
    // Pairs left wholly empty are dropped, so a blank row is never stored.
    std::erase_if(Items, [](const TParameter& p) { return p.Name.empty() && p.Value.empty(); });
    return removed;
}

std::string TParameterList::Stored() const {
    // Works on a copy so that Stored stays const; the list itself keeps any separator bytes until
    // Clean is called on it.
    TParameterList clean = *this;
    clean.Clean();
    std::string out;
    for (size_t i = 0; i < clean.Items.size(); ++i) {
        if (i > 0) out += kFieldSeparator;
        out += clean.Items[i].Name;
        out += kNameValueSeparator;
        out += clean.Items[i].Value;
    }
    if (!clean.Raw.empty()) {
        out += kRawTextSeparator;
        out += clean.Raw;
    }
    return out;
}

// ---- item tree ----

int32_t ChosenItem(const project::TItemFactory& factory, int32_t id, uint32_t kinds) {
    const project::TItem* item = id > 0 ? factory.ItemById(id) : nullptr;
    if (item == nullptr || item->IsFolderKind()) return 0;
    // Only kinds whose bit is set in `kinds` pass; ids of 0 or below are never looked up.
    return (kinds & project::KindBit(item->Kind())) != 0 ? id : 0;
}

}  // namespace dialogs
