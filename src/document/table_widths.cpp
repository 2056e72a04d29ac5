/*
 * Turns per-cell width facts into one width per grid column. Callers fill Entries through
 * SetSpecified, SetMin and SetMax, each keyed by first column and span. Distribute then spreads
 * the spanning entries onto single columns, collapses the list to one single-span entry per column
 * sorted by column, and grows those entries into Available. Widths reads each column's final
 * MinWidth as its width.
 */
#include "document/table_widths.h"

#include <algorithm>

namespace document {

// Lookup is a linear search on column and span; a new entry starts at zero and widens ColumnsUsed
// to cover its last column.
TCellWidth& TCellWidthList::Entry(int col, int span, bool* created) {
    for (auto& e : Entries)
        if (e.Column == col && e.Span == span) {
            if (created != nullptr) *created = false;
            return e;
        }
    Entries.push_back({col, span, 0, 0, 0});
    ColumnsUsed = std::max(ColumnsUsed, col + span);
    if (created != nullptr) *created = true;
    return Entries.back();
}

void TCellWidthList::SetSpecified(int col, int span, int width) {
    bool created = false;
    TCellWidth& e = Entry(col, span, &created);
    // Only a new entry takes the given width, so the first width reported for a column and span is
    // the one kept.
    if (created) e.Specified = width;
    // A pixel width also raises the natural width to that width plus both paddings.
    if (width > 0) e.MaxWidth = std::max(e.MaxWidth, width + Padding2);
}

void TCellWidthList::SetMin(int col, int span, int width) {
    TCellWidth& e = Entry(col, span);
    e.MinWidth = std::max(e.MinWidth, width);
}

void TCellWidthList::SetMax(int col, int span, int width) {
    TCellWidth& e = Entry(col, span);
    e.MaxWidth = std::max(e.MaxWidth, width);
}

TCellWidth& TCellWidthList::Single(int col) { return Entry(col, 1); }

// Spreads one spanning entry's extra width over the columns it covers.
void TCellWidthList::SpreadSpanning(const TCellWidth& s) {
    // Each covered column's single entry adds its min, max and given width; a column with no
    // single entry, or with no given width, counts as unsized.
    int64_t mins = 0, maxs = 0, negative = 0, positive = 0;
    int unsized = 0;
    for (int c = s.Column; c < s.Column + s.Span; ++c) {
        const TCellWidth* single = nullptr;
        for (const auto& e : Entries)
            if (e.Column == c && e.Span == 1) single = &e;
        if (single == nullptr) {
            ++unsized;
            continue;
        }
        mins += single->MinWidth;
        maxs += single->MaxWidth;
        if (single->Specified < 0) negative += single->Specified;
        if (single->Specified > 0) positive += single->Specified;
        if (single->Specified == 0) ++unsized;
    }
    const int64_t spacing = Spacing2 / 2;
    const int64_t b = std::max<int64_t>(0, s.MinWidth - mins);
    const int64_t a = std::max<int64_t>(0, s.MaxWidth - maxs);
    const int64_t c = spacing * (s.Span - 1);
    // Only the part beyond the singles, less the inner spacing, is shared equally: a span of 2
    // with minimum 100 over singles of 30 and 40 and spacing 2 adds (30 - 2) / 2 = 14 to each.
    const int d = static_cast<int>(std::max<int64_t>(0, (b - c) / s.Span));
    const int e = static_cast<int>(std::max<int64_t>(0, (a - c) / s.Span));
    // The given width's share goes to the covered columns without a width
    // of their own; when there are none, there is nothing to share.
    int f = 0;
    if (unsized > 0) {
        // Percentages are negative, so a span of -60 over one single at -20 and one unsized column
        // gives that column -40.
        if (s.Specified < 0) f = static_cast<int>(std::min<int64_t>(s.Specified - negative, 0) / unsized);
        else if (s.Specified > 0) f = static_cast<int>(std::max<int64_t>(s.Specified - positive, 0) / unsized);
    }
    for (int col = s.Column; col < s.Column + s.Span; ++col) {
        // Single creates the entry for a covered column that has none, so every covered column
        // ends up with one.
        TCellWidth& single = Single(col);
        single.MinWidth += d;
        single.MaxWidth += e;
        // Only columns without a width of their own take the share.
        if (single.Specified == 0) single.Specified = f;
    }
}

void TCellWidthList::MergeColumns() {
    std::vector<TCellWidth> merged;
    for (const auto& e : Entries) {
        // Spanning entries are dropped here, so Entries ends with only single-column entries, one
        // per column.
        if (e.Span != 1) continue;
        auto it = std::find_if(merged.begin(), merged.end(), [&](const TCellWidth& m) { return m.Column == e.Column; });
        if (it == merged.end()) {
            merged.push_back(e);
            continue;
        }
        it->MinWidth = std::max(it->MinWidth, e.MinWidth);
        it->MaxWidth = std::max(it->MaxWidth, e.MaxWidth);
        if (it->Specified == 0) it->Specified = e.Specified;
    }
    std::sort(merged.begin(), merged.end(), [](const TCellWidth& x, const TCellWidth& y) { return x.Column < y.Column; });
    Entries = std::move(merged);
}

void TCellWidthList::GrowIntoRoom() {
    int64_t used = 0;
    for (const auto& e : Entries) used += e.MinWidth;
    int64_t rest = int64_t{Available} - used;
    // Nothing grows when the minimums already fill the room, as when Available is 0.
    if (rest <= 0 || Entries.empty()) return;
    // Pixel columns grow toward their width.
    for (auto& e : Entries) {
        if (e.Specified <= 0 || rest <= 0) continue;
        // Pixel columns take the rest in entry order, each up to its width plus both paddings, so
        // earlier columns can use up the room before later ones.
        const int64_t grow = std::min<int64_t>(rest, std::max<int64_t>(0, int64_t{e.Specified} + Padding2 - e.MinWidth));
        e.MinWidth += static_cast<int>(grow);
        rest -= grow;
    }
    // Percentage columns toward their share of the whole.
    for (auto& e : Entries) {
        if (e.Specified >= 0 || rest <= 0) continue;
        // The percentage is of the whole Available, not of what is left.
        const int64_t target = int64_t{-e.Specified} * Available / 100;
        const int64_t grow = std::min<int64_t>(rest, std::max<int64_t>(0, target - e.MinWidth));
        e.MinWidth += static_cast<int>(grow);
        rest -= grow;
    }
    if (rest <= 0) return;
    int64_t maxSum = 0, gapSum = 0;
    for (const auto& e : Entries)
        if (e.Specified == 0) {
            maxSum += e.MaxWidth;
            gapSum += std::max(0, e.MaxWidth - e.MinWidth);
        }
    // When no auto column has a natural width, the rest is split evenly over every column, pixel
    // and percentage ones included.
    if (maxSum == 0) {
        const int64_t share = rest / static_cast<int64_t>(Entries.size());
        for (auto& e : Entries) e.MinWidth += static_cast<int>(share);
        return;
    }
    const int64_t start = rest;
    if (gapSum > 0) {
        for (auto& e : Entries) {
            if (e.Specified != 0 || e.MinWidth >= e.MaxWidth) continue;
            const int64_t gap = e.MaxWidth - e.MinWidth;
            // Each auto column grows in proportion to how far it is below its natural width,
            // capped at that distance: with rest 50 and gaps of 30 and 70, they grow by 15 and 35.
            const int64_t grow = std::min<int64_t>(start * gap / gapSum, gap);
            e.MinWidth += static_cast<int>(grow);
            rest -= grow;
        }
    }
    if (rest <= 0) return;
    const int64_t left = rest;
    for (auto& e : Entries)
        if (e.Specified == 0) e.MinWidth += static_cast<int>(left * e.MaxWidth / maxSum);
}

void TCellWidthList::Distribute() {
    // Spanning entries are handled from the last to the first, each copied first, because Single
    // can add entries and move the vector under a reference.
    for (int i = static_cast<int>(Entries.size()) - 1; i >= 0; --i) {
        if (Entries[static_cast<size_t>(i)].Span <= 1) continue;
        const TCellWidth spanning = Entries[static_cast<size_t>(i)];
        SpreadSpanning(spanning);
    }
    MergeColumns();
    GrowIntoRoom();
}

std::vector<int> TCellWidthList::Widths(int columns) const {
    // A negative count gives an empty list, and entries beyond the requested columns are ignored.
    std::vector<int> widths(static_cast<size_t>(std::max(columns, 0)), 0);
    for (const auto& e : Entries)
        if (e.Span == 1 && e.Column >= 0 && e.Column < columns) widths[static_cast<size_t>(e.Column)] = e.MinWidth;
    return widths;
}

}  // namespace document
