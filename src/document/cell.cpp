// Table cells: attributes, content widths, records.
#include "document/cell.h"

#include <algorithm>

#include "document/glyph_control.h"
#include "document/glyph_records.h"
#include "document/table.h"
#include "records/cbrd_list.h"

namespace document {

TCell::TCell(TGlyphControl& control) : TColumn(control) {}

// Gives back the picture reference that SetBackgroundItem took, so each positive background id is
// released once.
TCell::~TCell() {
    if (background_ > 0) Control().Items().ReleasePicture(background_);
}

std::unique_ptr<TCell> TCell::NewCell(TGlyphControl& control) {
    auto cell = std::make_unique<TCell>(control);
    // The single row ends in an end-of-column break, which IsEmptyCell counts as the lone final
    // return.
    auto row = TRow::CreateEmpty(control, bkEndOfColumn);
    row->AssignParagraph({kParagraphCellDefault, 0, 0, {}});
    cell->InsertUnchecked(0, std::move(row));
    // Flagged so the table lays the new cell out before its content widths are read.
    cell->SetNeedsLayout(true);
    return cell;
}

// ---- attributes ----

int TCell::SpecifiedWidth() const {
    // Scans the cell's grid column from the top row down and returns the stored width of the first
    // cell there with the same column span. For example, a 2-span cell in column 1 takes the width
    // of the topmost 2-span cell in column 1, which may be itself. Without a table, or without a
    // match, it uses its own stored width.
    const TGlyph* table = Parent();
    if (table == nullptr) return width_;
    const int col = table->ColumnOf(this);
    const int span = ColSpan();
    for (int r = 0; r < table->RowCount(); ++r) {
        const TGlyph* c = table->CellAt(col, r);
        if (c != nullptr && c->ColSpan() == span) return static_cast<const TCell*>(c)->width_;
    }
    return width_;
}

void TCell::SetSpecifiedWidth(int n) {
    // Compares against the stored width, not the column-shared value that SpecifiedWidth reports.
    if (n == width_) return;
    width_ = n;
    SetNeedsLayout(true);
}

// Stored spans are clamped on every read: 0 or a negative span reads as 1, and 2000 columns read
// as kMaxColSpan.
int TCell::ColSpan() const { return std::clamp(colSpan_, 1, kMaxColSpan); }
int TCell::RowSpan() const { return std::clamp(rowSpan_, 1, kMaxRowSpan); }

void TCell::SetColSpan(int n) {
    if (n == colSpan_) return;
    colSpan_ = n;
    SpansChanged();
}

void TCell::SetRowSpan(int n) {
    if (n == rowSpan_) return;
    rowSpan_ = n;
    SpansChanged();
}

void TCell::SpansChanged() {
    auto* table = dynamic_cast<TTable*>(Parent());
    // Only a TTable parent is told; a cell outside a table just keeps the new value.
    if (table == nullptr) return;
    table->NoteSpans(*this);
    table->SetNeedsLayout(true);
}

void TCell::SetAlign(int a) {
    if (a == align_) return;
    align_ = static_cast<uint8_t>(a);
    // Rows without their own alignment follow the cell's.
    SetNeedsLayout(true);
    // Any row may reflow, so the dirty range covers the whole cell, from 0 to INT32_MAX.
    DirtyTop = 0;
    DirtyBottom = INT32_MAX;
    Invalidate();
}

void TCell::SetVAlign(int n) {
    if (n == valign_) return;
    valign_ = static_cast<uint8_t>(n);
    // Vertical alignment places the content inside the box the table assigns, so the table is laid
    // out again, not the cell.
    if (Parent() != nullptr) Parent()->SetNeedsLayout(true);
    Invalidate();
}

void TCell::SetBgColor(int32_t c) {
    if (c == bgColor_) return;
    bgColor_ = c;
    Invalidate();
}

void TCell::SetBackgroundItem(int32_t n) {
    if (n == background_) return;
    // Releasing before acquiring, and only for positive ids, keeps the picture counts balanced; 0
    // or a negative id means no picture.
    if (background_ > 0) Control().Items().ReleasePicture(background_);
    background_ = n;
    if (background_ > 0) Control().Items().AcquirePicture(background_);
    Invalidate();
}

void TCell::SetNoWrap(bool b) {
    if (b == noWrap_) return;
    noWrap_ = b;
    SetNeedsLayout(true);
    // Wrapping changes the line breaks of every row, so the whole cell is dirty.
    DirtyTop = 0;
    DirtyBottom = INT32_MAX;
}

// ---- geometry ----

int TCell::InsetX() const { return Parent() != nullptr ? std::max(Parent()->CellPadding(), 0) : 0; }
// Both insets come from the table's cell padding, with negative padding counting as 0.
int TCell::InsetY() const { return InsetX(); }

int TCell::AbsoluteTop() const {
    // RowOffset is relative to the table, so the table's absolute top is added to it.
    return RowOffset + (Parent() != nullptr ? Parent()->AbsoluteTop() : 0);
}

platform::TRect TCell::BoxRect() const {
    const int l = AbsoluteLeft(), t = AbsoluteTop();
    return {l, t, l + BoxWidth, t + BoxHeight};
}

bool TCell::ContainsPoint(TPoint p) const {
    const platform::TRect r = BoxRect();
    // The edges are half-open: a point on the right or bottom edge belongs to the next cell.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

int TCell::TableWidthFor(const TGlyph*) const {
    const int own = SpecifiedWidth();
    // The own width counts only when it is positive and not below the content minimum, and both
    // insets are taken off it. For example, width 100 with padding 4 leaves 92. Otherwise the
    // table decides.
    if (own > 0 && own >= minWidth_) return own - 2 * InsetX();
    return Parent() != nullptr ? Parent()->TableWidthFor(this) : AvailableWidth() - 2 * InsetX();
}

void TCell::SetAvailableWidth(int w) {
    // Nothing changes for the content when the width stays.
    if (w == AvailableWidth() && !NeedsLayout()) return;
    TColumn::SetAvailableWidth(w);
}

void TCell::Layout() {
    // The old size and widths are kept so that a change made by layout can be passed up to the
    // table.
    const int width = Width(), height = Height(), minWidth = minWidth_, maxWidth = maxWidth_;
    TColumn::Layout();
    // Records the row geometry after a complete layout; a later edit that relays one row changes
    // the signature, so NeedsLayout turns true again.
    if (!TColumn::NeedsLayout()) laidOut_ = RowsSignature();
    ComputeWidths();
    const bool changed = Width() != width || Height() != height || minWidth_ != minWidth || maxWidth_ != maxWidth;
    // Only a change of size or of the content widths makes the table redistribute its columns.
    if (changed && Parent() != nullptr) Parent()->SetNeedsLayout(true);
}

bool TCell::NeedsLayout() const { return TColumn::NeedsLayout() || RowsSignature() != laidOut_; }

uint64_t TCell::RowsSignature() const {
    // XORs each value into the running hash, then multiplies by a fixed prime. It covers the row
    // count and each row's top, size and min/max widths, so a changed row almost surely changes
    // the result.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](int v) { h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ull; };
    mix(ChildCount());
    for (int i = 0; i < ChildCount(); ++i) {
        const TGlyph* row = ChildAt(i);
        mix(row->Top());
        mix(row->Width());
        mix(row->Height());
        mix(row->MinWidth());
        mix(row->MaxWidth());
    }
    return h;
}

void TCell::ComputeWidths() {
    int rowMin = 0, rowMax = 0;
    for (int i = 0; i < ChildCount(); ++i) {
        rowMin = std::max(rowMin, ChildAt(i)->MinWidth());
        rowMax = std::max(rowMax, ChildAt(i)->MaxWidth());
    }
    const int own = SpecifiedWidth();
    // The minimum is the larger of the specified width and the widest row minimum, plus both
    // insets. For example, specified 50, row minimum 80 and padding 2 give 84.
    minWidth_ = std::max(own > 0 ? own : 0, rowMin) + 2 * InsetX();
    // The maximum is the specified width when it is positive and not below that minimum; otherwise
    // it is the widest row's natural width.
    maxWidth_ = own > 0 && own >= minWidth_ ? own : rowMax;
}

// ---- tree ----

TGlyph* TCell::PrevSibling() const {
    const TGlyph* table = Parent();
    if (table == nullptr) return nullptr;
    // Null slots among the table's children are skipped, so the nearest real cell before this one
    // is returned.
    for (int i = table->IndexOf(this) - 1; i >= 0; --i)
        if (TGlyph* c = table->ChildAt(i)) return c;
    return nullptr;
}

TGlyph* TCell::NextSibling() const {
    const TGlyph* table = Parent();
    if (table == nullptr) return nullptr;
    const int i = table->IndexOf(this);
    // A cell its table cannot find has no next sibling.
    if (i < 0) return nullptr;
    for (int k = i + 1; k < table->ChildCount(); ++k)
        if (TGlyph* c = table->ChildAt(k)) return c;
    return nullptr;
}

// Two levels below the table: its TR and TD lines stand one level in, the
// cell's content one more.
int TCell::SourceIndent() const { return (Parent() != nullptr ? Parent()->SourceIndent() : 0) + 2; }

int TCell::BaseFontState(bool first) const {
    for (int i = 0; i < ChildCount(); ++i) {
        const TGlyph* row = ChildAt(i);
        for (int k = 0; k < row->ChildCount(); ++k) {
            const int state = row->ChildAt(k)->BaseFontState(first);
            // Answers the first state other than 2 found among the characters in row order, and 2
            // when none reports another.
            if (state != 2) return state;
        }
    }
    return 2;
}

// The final return is the only row's one child, so a row with at most one child holds nothing
// else.
bool TCell::IsEmptyCell() const { return ChildCount() == 1 && ChildAt(0)->ChildCount() <= 1; }

void TCell::PlainText(std::string& out) const {
    for (int i = 0; i < ChildCount(); ++i) {
        // Rows are joined by one space.
        if (i > 0) out += ' ';
        const TGlyph* row = ChildAt(i);
        // The last child of each row, its return, is left out.
        for (int k = 0; k + 1 < row->ChildCount(); ++k) row->ChildAt(k)->PlainText(out);
    }
}

// ---- records ----

void TCell::ToClipboard(commands::TCbrdList& list) const {
    auto record = std::make_unique<commands::TCbrdCell>(&list);
    const TGlyph* table = Parent();
    bool startsRow = true;
    if (table != nullptr) {
        const int col = table->ColumnOf(this), row = table->RowOf(this);
        // The cell starts a row when no cell occupies an earlier column of its grid row. A cell in
        // column 0 always does; one in column 2 does only when columns 0 and 1 are empty there.
        for (int c = 0; c < col && startsRow; ++c) startsRow = table->CellAt(c, row) == nullptr;
    }
    record->NewRow = startsRow ? 1 : 0;
    // Stored, unclamped values are written, so a copy comes back exactly as it was.
    record->ColSpan = colSpan_;
    record->RowSpan = rowSpan_;
    record->Width = width_;
    record->VAlign = valign_;
    record->BgColor = bgColor_;
    record->Background = background_;
    record->Others = extra_;
    record->Align = align_;
    record->NoWrap = noWrap_ ? 1 : 0;
    list.Add(std::move(record));
    // The cell record comes before its rows' records, in the order FromClipboard reads them back.
    ColumnToRecords(*this, list);
}

void TCell::FromClipboard(commands::TCbrdList& list) {
    // The next record is consumed either way; if it is not a cell record, the cell keeps all its
    // attributes.
    auto* record = dynamic_cast<commands::TCbrdCell*>(list.Next());
    if (record == nullptr) return;
    // Stored spans stay as they came; every read clamps them.
    colSpan_ = record->ColSpan;
    rowSpan_ = record->RowSpan;
    width_ = record->Width;
    valign_ = record->VAlign;
    bgColor_ = record->BgColor;
    // Set through the setter, so the old picture is released and the new one is acquired.
    SetBackgroundItem(record->Background);
    extra_ = record->Others;
    align_ = record->Align;
    noWrap_ = record->NoWrap != 0;
    SetNeedsLayout(true);
    SpansChanged();
}

void TCell::CollectItems(std::vector<int32_t>& items) const {
    // The background id is reported only when positive, before the content's items.
    if (background_ > 0) items.push_back(background_);
    TColumn::CollectItems(items);
}

}  // namespace document
