#include "view/body_layout.h"

#include <algorithm>

#include "view/layout.h"

namespace view {

using document::TColumn;
using document::TGlyph;
using document::TRow;

TColumnRows::TState TColumnRows::StateOf(const TColumn& column, int index) {
    const TRow& row = *column.RowAt(index);
    return {row.ParagraphType(), row.StoredAlign(), row.ListLevel(), row.BreakKind(), RowStartsParagraph(column, index)};
}

TColumnRows::TEntry TColumnRows::EntryOf(const TColumn& column, int index) {
    const TRow& row = *column.RowAt(index);
    TEntry e{&row, StateOf(column, index), WidthCandidate(column, row), false};
    for (int k = 0; k < row.ChildCount() && !e.HasRule; ++k)
        e.HasRule = row.ChildAt(k)->Class() == document::TGlyphClass::HorzLine;
    return e;
}

std::vector<TColumnRows::TFloat> TColumnRows::FloatsOf(TColumn& column) {
    std::vector<TFloat> out;
    if (const auto* floats = column.FloatList())
        for (const TGlyph* f : *floats) {
            const TGlyph* row = f->Parent();
            const int top = row != nullptr && row->Top() >= 0 ? row->Top() + f->Top() : -1;
            out.push_back({f, top, top + f->Height()});
        }
    return out;
}

void TColumnRows::MarkChangedFloats(TColumn& column) {
    const std::vector<TFloat> now = FloatsOf(column);
    int top = INT32_MAX, bottom = -1;
    const auto cover = [&](const TFloat& f) {
        top = std::min(top, std::max(0, f.Top));
        bottom = f.Top < 0 ? INT32_MAX : std::max(bottom, f.Bottom);
    };
    for (const TFloat& old : floats_) {
        auto same = std::find_if(now.begin(), now.end(), [&](const TFloat& f) { return f.Glyph == old.Glyph; });
        if (same == now.end() || same->Top != old.Top || same->Bottom != old.Bottom) cover(old);
    }
    for (const TFloat& f : now) {
        auto same = std::find_if(floats_.begin(), floats_.end(), [&](const TFloat& o) { return o.Glyph == f.Glyph; });
        if (same == floats_.end() || same->Top != f.Top || same->Bottom != f.Bottom) cover(f);
    }
    if (bottom < 0) return;
    if (column.DirtyTop < 0) {
        column.DirtyTop = top;
        column.DirtyBottom = bottom;
    } else {
        column.DirtyTop = std::min(column.DirtyTop, top);
        column.DirtyBottom = std::max(column.DirtyBottom, bottom);
    }
}

void TColumnRows::Remember(TColumn& column) {
    floats_ = FloatsOf(column);
    realign_ = false;
    rows_.clear();
    rows_.reserve(static_cast<size_t>(column.ChildCount()));
    for (int i = 0; i < column.ChildCount(); ++i) rows_.push_back(EntryOf(column, i));
}

void TColumnRows::ForgetRow(const TGlyph* row) {
    for (TEntry& e : rows_) {
        if (e.Row != row) continue;
        e.Row = nullptr;
        realign_ = true;
    }
}

std::vector<bool> TColumnRows::Refresh(const TColumn& column, const std::vector<TLaidRow>& laid, int& first,
                                       int& lastChange) {
    // Rows laid out since, by index, with the state they were laid out in.
    std::vector<std::pair<int, TState>> done;
    for (const TLaidRow& l : laid) {
        if (l.Row->Parent() != &column) continue;
        const int i = column.IndexOf(l.Row);
        if (i >= 0) done.emplace_back(i, l.State);
    }
    std::sort(done.begin(), done.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    // Rows inserted or removed lie between the unchanged rows at both ends.
    const int n = column.ChildCount();
    const int m = static_cast<int>(rows_.size());
    int p = n, q = 0;
    if (realign_ || n != m) {
        p = 0;
        while (p < n && p < m && column.ChildAt(p) == rows_[static_cast<size_t>(p)].Row) ++p;
        while (q < n - p && q < m - p && column.ChildAt(n - 1 - q) == rows_[static_cast<size_t>(m - 1 - q)].Row)
            ++q;
        realign_ = false;
    }
    const bool structural = p < n - q || p < m - q;
    first = n;
    // The row before an insertion or removal may have changed its kind.
    if (structural) first = std::max(0, p - 1);
    if (!done.empty()) first = std::min(first, done.front().first);
    // A paragraph end read from records gives its attributes to the rows
    // above it in the paragraph without laying them out.
    while (first > 0 && first < n && !RowStartsParagraph(column, first)) --first;

    // The new rows, and the row after them, whose paragraph may begin anew.
    lastChange = structural ? std::min(n - 1, std::max(p, n - q - 1)) : -1;
    if (!done.empty()) lastChange = std::max(lastChange, done.back().first);
    removedWidest_ = false;
    for (int i = p; i < m - q; ++i) removedWidest_ = removedWidest_ || rows_[static_cast<size_t>(i)].Width >= column.Width();
    rows_.erase(rows_.begin() + p, rows_.begin() + (m - q));
    rows_.insert(rows_.begin() + p, static_cast<size_t>(n - q - p), TEntry{});

    // Which rows need breaking into lines again: new rows, rows whose
    // state changed since their last layout. Beyond every change the first
    // row whose state held ends the search: what follows it is as it was.
    std::vector<bool> stale(static_cast<size_t>(n), false);
    auto next = std::lower_bound(done.begin(), done.end(), first,
                                 [](const auto& d, int index) { return d.first < index; });
    for (int i = first; i < n; ++i) {
        const TEntry& e = rows_[static_cast<size_t>(i)];
        const TState state = StateOf(column, i);
        const bool laidOut = next != done.end() && next->first == i;
        const bool current = laidOut && next->second == state;
        if (laidOut) ++next;
        const bool changed = laidOut || e.Row == nullptr || !(e.State == state);
        if (!changed && i > lastChange) {
            lastChange = i - 1;
            break;
        }
        // A row laid out after its type changed quietly may still hold
        // characters measured for the old type (headings are larger).
        const bool remeasure = e.Row == nullptr || e.State.Type != state.Type;
        stale[static_cast<size_t>(i)] = changed && (!current || remeasure);
        if (changed) lastChange = std::max(lastChange, i);
    }
    return stale;
}

bool TColumnRows::Update(TColumn& column, const std::vector<TLaidRow>& laid) {
    if (rows_.empty()) return false;
    int first = 0, lastChange = -1;
    const std::vector<bool> stale = Refresh(column, laid, first, lastChange);
    const int n = column.ChildCount();
    const auto* floats = column.FloatList();
    if ((floats != nullptr && !floats->empty()) || !floats_.empty() || column.DirtyTop >= 0 || column.NeedsLayout()) {
        // The whole layout places every row and breaks the unplaced ones
        // and those that floats came to reach or left.
        MarkChangedFloats(column);
        for (int i = first; i <= lastChange && i < n; ++i)
            if (stale[static_cast<size_t>(i)]) {
                TRow& row = *column.RowAt(i);
                row.MeasureChars();
                row.SetBounds(row.Left(), -1, 0, 0);
            }
        return false;
    }
    if (first >= n) return true;

    const int oldWidth = column.Width();
    bool rescan = removedWidest_;  // the widest row may be gone or narrower
    int widest = oldWidth;
    int y = first == 0 ? column.InsetY() : column.RowAt(first - 1)->Top() + column.RowAt(first - 1)->Height();
    int i = first;
    for (; i < n; ++i) {
        TRow& row = *column.RowAt(i);
        y += GapBefore(column, i);
        if (i > lastChange && row.Top() == y) break;
        if (row.Top() != y) row.SetBounds(row.Left(), y, row.Width(), row.Height());
        if (i <= lastChange) {
            if (stale[static_cast<size_t>(i)]) {
                // Headings measure their characters larger.
                row.MeasureChars();
                LayoutRowAt(column, i);
            }
            SizeRulesOfRow(column, row);
            TEntry& e = rows_[static_cast<size_t>(i)];
            const TEntry fresh = EntryOf(column, i);
            if (e.Row != nullptr && e.Width >= oldWidth && fresh.Width < e.Width) rescan = true;
            widest = std::max(widest, fresh.Width);
            e = fresh;
        }
        y += row.Height();
    }
    int width = widest;
    if (rescan) {
        width = 0;
        for (const TEntry& e : rows_) width = std::max(width, e.Width);
    }
    const int height = i == n ? std::max(y, column.InsetY()) + column.InsetY() : column.Height();
    column.SetBounds(column.Left(), column.Top(), width, height);
    // Rules with a height of their own may span a column that grew or shrank.
    if (width != oldWidth)
        for (int r = 0; r < n; ++r)
            if (rows_[static_cast<size_t>(r)].HasRule) SizeRulesOfRow(column, *column.RowAt(r));
    return true;
}

}  // namespace view
