/*
 * Caches how many positions each row of a column holds and where each row's positions start, so an
 * offset maps to its row without recounting. rows_ mirrors the column's children, counts_ holds -1
 * until read, and starts_ is valid only below valid_. Every query calls Sync first, then fills
 * starts lazily through Extend.
 */
#include "view/row_offsets.h"

#include <algorithm>

namespace view {

using document::TGlyph;

void TRowOffsets::Clear() {
    rows_.clear();
    counts_.clear();
    starts_.clear();
    valid_ = 0;
    realign_ = true;
}

void TRowOffsets::ForgetRow(const TGlyph* row) {
    for (const TGlyph*& r : rows_) {
        if (r != row) continue;
        r = nullptr;
        realign_ = true;
    }
}

// Unless a row was forgotten or the count changed, the cache is taken as matching. Otherwise the
// longest matching prefix and suffix are kept and the middle is replaced at unknown count; starts
// stay valid up to row p. Rows [A,B,C,D] against [A,X,D] keep A and D, leaving valid_ at most 2.
void TRowOffsets::Sync(const TGlyph& column) {
    const int n = column.ChildCount();
    const int m = static_cast<int>(rows_.size());
    if (!realign_ && n == m) return;
    realign_ = false;
    // The rows kept at both ends keep their counts.
    int p = 0;
    while (p < n && p < m && column.ChildAt(p) == rows_[static_cast<size_t>(p)]) ++p;
    int q = 0;
    while (q < n - p && q < m - p && column.ChildAt(n - 1 - q) == rows_[static_cast<size_t>(m - 1 - q)]) ++q;
    rows_.erase(rows_.begin() + p, rows_.begin() + (m - q));
    counts_.erase(counts_.begin() + p, counts_.begin() + (m - q));
    for (int i = p; i < n - q; ++i) {
        rows_.insert(rows_.begin() + i, column.ChildAt(i));
        counts_.insert(counts_.begin() + i, -1);
    }
    starts_.resize(static_cast<size_t>(n));
    valid_ = std::min(valid_, p + 1);
    valid_ = std::min(valid_, n);
}

void TRowOffsets::RowChanged(const TGlyph& column, int index) {
    Sync(column);
    if (index < 0 || index >= static_cast<int>(counts_.size())) return;
    counts_[static_cast<size_t>(index)] = -1;
    valid_ = std::min(valid_, index + 1);
}

int TRowOffsets::Count(const TGlyph& column, int index) {
    Sync(column);
    int& count = counts_[static_cast<size_t>(index)];
    if (count < 0) count = column.ChildAt(index)->PositionCount();
    return count;
}

void TRowOffsets::Extend(const TGlyph& column, int index) {
    if (valid_ == 0 && !starts_.empty()) {
        starts_[0] = 0;
        valid_ = 1;
    }
    for (; valid_ <= index; ++valid_)
        starts_[static_cast<size_t>(valid_)] = starts_[static_cast<size_t>(valid_ - 1)] + Count(column, valid_ - 1);
}

int TRowOffsets::Start(const TGlyph& column, int index) {
    Sync(column);
    Extend(column, index);
    return starts_[static_cast<size_t>(index)];
}

int TRowOffsets::RowAt(const TGlyph& column, int offset, int& start) {
    Sync(column);
    const int n = static_cast<int>(rows_.size());
    Extend(column, 0);
    // Known starts first; past them, count on row by row.
    const auto known = starts_.begin() + valid_;
    // The last known start not above offset gives the row. If the search runs off the known
    // starts, later rows are counted one by one; rows with zero positions share a start, and the
    // offset goes to the last of them.
    auto above = std::upper_bound(starts_.begin(), known, offset);
    int row = static_cast<int>(above - starts_.begin()) - 1;
    if (above == known) {
        while (row + 1 < n && offset >= starts_[static_cast<size_t>(row)] + Count(column, row)) {
            ++row;
            Extend(column, row);
        }
    }
    row = std::clamp(row, 0, n - 1);
    start = starts_[static_cast<size_t>(row)];
    return row;
}

}  // namespace view
