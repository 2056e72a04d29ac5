/*
 * Pools decoration values per control. Each record is counted by the TDecorateRef handles that
 * point to it: a ref acquires on construction, raises the count on copy, takes over on move and
 * releases on destruction. A record is freed when its count reaches zero. The file also maps FONT
 * SIZE codes and heading levels to pixel heights.
 */
#include "document/decorate.h"

#include <algorithm>
#include <array>
#include <stdexcept>


namespace document {

TDecorateList::~TDecorateList() = default;

// Linear search by value equality; the first match wins.
TDecorate* TDecorateList::Find(const TDecorateValue& value) const {
    for (const auto& r : records_)
        if (r->value_ == value) return r.get();
    return nullptr;
}

TDecorate* TDecorateList::Acquire(const TDecorateValue& value) {
    if (TDecorate* found = Find(value)) {
        ++found->refCount_;
        return found;
    }
    auto record = std::make_unique<TDecorate>();
    record->value_ = value;
    record->refCount_ = 1;
    records_.push_back(std::move(record));
    return records_.back().get();
}

void TDecorateList::Release(TDecorate* record) {
    if (record == nullptr) return;
    // The record is erased and freed only when its count drops to zero.
    if (--record->refCount_ > 0) return;
    auto it = std::find_if(records_.begin(), records_.end(),
                           [record](const auto& r) { return r.get() == record; });
    if (it != records_.end()) records_.erase(it);
}

// E.g. a record shared by three refs, changed to a new value with no equal record: its count drops
// to 2 and a fresh record with count 1 is acquired.
void TDecorateList::Change(TDecorate*& record, const TDecorateValue& value) {
    if (record != nullptr && record->value_ == value) return;
    if (TDecorate* found = Find(value)) {
        ++found->refCount_;
        Release(record);
        record = found;
        return;
    }
    // In-place editing happens only after Find has ruled out an equal record, so this change
    // creates no duplicate value.
    if (record != nullptr && record->refCount_ <= 1) {
        record->value_ = value;
        return;
    }
    Release(record);
    record = Acquire(value);
}

TDecorateRef::TDecorateRef(TDecorateList& pool, const TDecorateValue& value)
    : pool_(&pool), record_(pool.Acquire(value)) {}

TDecorateRef::TDecorateRef(TDecorateRef&& other) noexcept : pool_(other.pool_), record_(other.record_) {
    // The moved-from ref keeps its pool but holds no record, so its destructor releases nothing.
    other.record_ = nullptr;
}

TDecorateRef& TDecorateRef::operator=(const TDecorateRef& other) {
    // Without this check, Reset could free the record before its count is raised again.
    if (this == &other) return *this;
    Reset();
    pool_ = other.pool_;
    record_ = other.record_;
    if (record_ != nullptr) ++record_->refCount_;
    return *this;
}

TDecorateRef& TDecorateRef::operator=(TDecorateRef&& other) noexcept {
    if (this != &other) {
        Reset();
        pool_ = other.pool_;
        record_ = other.record_;
        other.record_ = nullptr;
    }
    return *this;
}

TDecorateRef::~TDecorateRef() { Reset(); }

void TDecorateRef::Reset() {
    if (pool_ != nullptr && record_ != nullptr) pool_->Release(record_);
    record_ = nullptr;
}

const TDecorateValue& TDecorateRef::Value() const {
    static const TDecorateValue none;
    return record_ != nullptr ? record_->Value() : none;
}

void TDecorateRef::Change(const TDecorateValue& value) {
    // A default-constructed ref has no pool and cannot be changed.
    if (pool_ == nullptr) throw std::logic_error("decoration without pool!");
    pool_->Change(record_, value);
}

// ---- sizes ----

int ResolveSizeIndex(int code, int base) {
    // Codes 14 and up raise the base, 8-13 lower it and 1-7 are absolute; e.g. base 3 with code 15
    // gives 5, and with code 9 gives 1.
    if (code >= 14) return std::min(7, base + code - 13);
    if (code >= 8) return std::max(1, base - (code - 7));
    if (code >= 1) return code;
    return base;
}

int SizeIndexPixels(int index) {
    static constexpr std::array<int, 8> table = {16, 10, 13, 16, 19, 24, 33, 48};
    // The index is clamped, so an out-of-range index takes the nearest end of the table.
    return table[static_cast<size_t>(std::clamp(index, 0, 7))];
}

int HeadingPixels(int level) {
    static constexpr std::array<int, 6> table = {33, 24, 19, 16, 12, 10};
    return table[static_cast<size_t>(std::clamp(level, 1, 6) - 1)];
}

}  // namespace document
