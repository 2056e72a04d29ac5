// The caret, the selection and positions of the editor control.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "document/decorate.h"
#include "document/objects.h"
#include "document/table.h"
#include "platform/services.h"
#include "records/cbrd_list.h"
#include "view/cell_copy.h"
#include "view/html_control.h"

namespace view {

using document::TColumn;
using document::TGlyph;
using document::TRow;

namespace {

// Size index used for the caret font when the glyph before the caret has no size code and its row
// is not a heading.
constexpr int kDefaultSizeIndex = 3;

// Null-tolerant: a null glyph yields a null row, so callers can chain lookups without checking
// first.
TRow* RowOfGlyph(const TGlyph* g) { return g != nullptr ? g->EnclosingRow() : nullptr; }

// The row's index in its column and the glyph's index in its row.
struct TPlace {
    // Both default to -1, so a glyph with no row or no column sorts before every placed glyph.
    int row = -1, child = -1;
    // Lexicographic order, row first and then child: {2,5} < {3,0} because row 2 precedes row 3,
    // and {3,1} < {3,4} by child index.
    bool operator<(const TPlace& o) const { return row != o.row ? row < o.row : child < o.child; }
};

// Goes up two levels, glyph to row to column, and returns the default {-1,-1} when either parent
// is missing.
TPlace PlaceInColumn(const TGlyph* g) {
    const TGlyph* row = g != nullptr ? g->Parent() : nullptr;
    if (row == nullptr || row->Parent() == nullptr) return {};
    return {row->Parent()->IndexOf(row), row->IndexOf(g)};
}

// Pixel height and underline thickness of the text at the caret.
int CaretFontPixels(const TGlyph& source, int baseFontSize) {
    // Codes 1..7 are direct size indexes. Codes 8..19 are resolved against the base size clamped
    // to 1..7. Code 0, and any negative code after clamping, falls through to the heading or
    // default size. A code above 19 is treated as 19.
    const int code = std::clamp(source.FontSize(), 0, 19);
    if (code >= 1 && code <= 7) return document::SizeIndexPixels(code);
    if (code >= 8) return document::SizeIndexPixels(document::ResolveSizeIndex(code, std::clamp(baseFontSize, 1, 7)));
    const TRow* row = source.EnclosingRow();
    // A heading row's pixel size is looked up by its paragraph type minus one.
    if (row != nullptr && row->IsHeadingRow()) return document::HeadingPixels(row->ParagraphType() - 1);
    return document::SizeIndexPixels(kDefaultSizeIndex);
}

// Cell grid position of a cell within its table, with spans.
TCellBlock CellSpan(const TGlyph& cell) {
    // Right and Bottom are exclusive and each span counts at least 1. A cell at column 2, row 1
    // with ColSpan 3 gives {2,1,5,2}. A cell with no table gives an empty block.
    const TGlyph* table = cell.Parent();
    if (table == nullptr) return {};
    const int col = table->ColumnOf(&cell), row = table->RowOf(&cell);
    return {col, row, col + std::max(1, cell.ColSpan()), row + std::max(1, cell.RowSpan())};
}

// The cell of `table` that holds g (g itself when it is one).
const TGlyph* CellOfTable(const TGlyph* g, const TGlyph* table) {
    // Walks up the ancestors and returns the first cell whose parent is `table`, so a glyph in a
    // nested table still maps to the outer table's cell. Returns null when no ancestor qualifies.
    for (; g != nullptr; g = g->Parent())
        if (g->IsCell() && g->Parent() == table) return g;
    return nullptr;
}

// Number of offset positions a row takes. Used by DocumentOffset and GlyphAtColumnOffset so both
// count rows the same way.
int RowPositions(const TGlyph& row) { return row.PositionCount(); }

}  // namespace

// The column is the parent of the glyph's row: either the body or a table cell, which later code
// tells apart with IsCell.
TGlyph* THtmlControl::ColumnOfGlyph(const TGlyph* glyph) {
    const TRow* row = RowOfGlyph(glyph);
    return row != nullptr ? row->Parent() : nullptr;
}

// Both glyphs must be non-null, since their parents are read directly. Glyphs in the same row
// compare by index. Other rows compare by laid-out top when both tops are known and differ.
// Otherwise PlaceInColumn compares (row, child) indexes.
bool THtmlControl::ComesBefore(const TGlyph* a, const TGlyph* b) {
    const TGlyph* ra = a->Parent();
    const TGlyph* rb = b->Parent();
    if (ra == rb && ra != nullptr) return ra->IndexOf(a) < ra->IndexOf(b);
    // Rows stand in order of their tops once laid out; equal tops fall back
    // to the row indexes.
    if (ra != nullptr && rb != nullptr && ra->Top() >= 0 && rb->Top() >= 0 && ra->Top() != rb->Top())
        return ra->Top() < rb->Top();
    return PlaceInColumn(a) < PlaceInColumn(b);
}

// ---- caret ----

void THtmlControl::SetCurrent(TGlyph* glyph) {
    // A null target leaves the caret unchanged.
    if (glyph == nullptr) return;
    // An object selection survives only when the caret is set again to the same glyph.
    if (glyph != Current) ObjectSelected = nullptr;
    Current = glyph;
    PlaceCaret();
    // While loading, the caret is still placed, but neither the host nor OnCaretMove hears about
    // it.
    if (Loading) return;
    const platform::TRect r = glyph->AbsoluteRect();
    host_->CaretMoved(r);
    if (OnCaretMove) OnCaretMove(*this, r);
}

void THtmlControl::PlaceCaret() {
    // With no caret yet, the caret falls back to the first glyph of the first body row, if there
    // is one.
    if (Current == nullptr && Body->RowAt(0) != nullptr) Current = Body->RowAt(0)->FirstChild();
    if (Current == nullptr) return;
    TGlyph& g = *Current;
    // Caret height never drops below 10 pixels.
    Caret.SetHeight(std::max(10, g.Height()));
    // The font comes from the glyph just before the caret, since the caret sits in front of g. The
    // first glyph of a row, which has no predecessor, uses itself.
    const TGlyph* prev = g.Parent() != nullptr ? g.PrevSibling() : nullptr;
    const TGlyph& source = prev != nullptr ? *prev : g;
    Caret.FontHeight = CaretFontPixels(source, Settings.BaseFontSize);
    platform::TFontSpec font;
    font.face = Settings.ProportionalFace;
    font.pixelSize = Caret.FontHeight;
    font.codePage = Settings.CodePage;
    // The measuring font must be selected before Metrics() is read, so the underline thickness
    // matches the caret font size.
    SelectMeasureFont(font);
    Caret.UnderlineSize = Metrics().UnderlineThickness();
    Caret.Color = Settings.BgColor;
    // The caret's bottom edge sits on the glyph's bottom edge.
    Caret.Place({g.AbsoluteLeft(), g.AbsoluteTop() + g.Height() - Caret.Height});
    if (MobilePreview()) {
        // Preview line height is char size plus a sixth. With size 12, line is 14; with 8 lines,
        // screen is 112. For y = 300, the snapped row is 294, minus half a screen in whole lines
        // (4 × 14 = 56), so the top is 238. The result is clamped at 0.
        const int line = std::max(1, Settings.PreviewCharSize + Settings.PreviewCharSize / 6);
        const int screen = line * std::max(1, Settings.PreviewLines);
        const int y = g.AbsoluteTop() - Body->Top() - Body->InsetY();
        PreviewScreenTop = std::max(0, (y / line) * line - (screen / line / 2) * line);
    }
}

// ---- selection ----

bool THtmlControl::Select(TGlyph* glyph, bool extend) {
    // The previous state is saved on every call, so RepaintSelection can invalidate only what
    // differs from the last Select.
    PrevSelColumn = SelColumn;
    PrevSelAnchor = SelAnchor;
    PrevSelEnd = SelEnd;
    PrevSelCells = SelCells;
    // A non-extending select collapses onto the glyph. SelEnd is null, so HasSelection is false
    // until an extending call follows.
    if (!extend) {
        SelColumn = ColumnOfGlyph(glyph);
        SelAnchor = SelFirst = glyph;
        SelEnd = SelLast = nullptr;
        SelCells = {};
        if (const TGlyph* cell = SelColumn != nullptr && SelColumn->IsCell() ? SelColumn : nullptr) {
            const TCellBlock span = CellSpan(*cell);
            // Inside a cell, SelCells becomes an empty block (Right == Left) at the anchor cell's
            // top-left, which marks the anchor for later cell blocks.
            SelCells = {span.Left, span.Top, span.Left, span.Top};
        }
        return true;
    }
    // Extending needs an existing anchor and column; without them nothing changes and false is
    // returned.
    if (glyph == nullptr || SelColumn == nullptr || SelAnchor == nullptr) return false;
    TGlyph* column = ColumnOfGlyph(glyph);
    // Same column means a text range. Ranges are half-open, [SelFirst, SelLast), so the glyph
    // extended to is itself not selected when it comes after the anchor.
    if (column == SelColumn) {
        SelEnd = glyph;
        SelCells = {SelCells.Left, SelCells.Top, SelCells.Left, SelCells.Top};
        const bool anchorFirst = SelAnchor == glyph || ComesBefore(SelAnchor, glyph);
        SelFirst = anchorFirst ? SelAnchor : glyph;
        SelLast = anchorFirst ? glyph : SelAnchor;
        return true;
    }
    // A different column is allowed only when the anchor is in a cell and the glyph lies in a cell
    // of that same table. Any other column rejects the extension and keeps the previous selection.
    const TGlyph* table = SelColumn->IsCell() ? SelColumn->Parent() : nullptr;
    const TGlyph* cell = CellOfTable(glyph, table);
    if (table == nullptr || cell == nullptr || glyph->EnclosingTable() != table) return false;
    SelEnd = glyph;
    const TCellBlock a = CellSpan(*SelColumn), b = CellSpan(*cell);
    const int cols = std::max(1, table->ColCount());
    // Reading order of the two cells' top-left corners. With 4 columns, an anchor at (1,2) gives 9
    // and a target at (3,1) gives 7, so the target comes first.
    const bool anchorFirst = a.Top * cols + a.Left <= b.Top * cols + b.Left;
    SelFirst = anchorFirst ? SelAnchor : glyph;
    SelLast = anchorFirst ? glyph : SelAnchor;
    // The block is the bounding box of both cells' spans, so spans reaching outside the two
    // corners widen it.
    SelCells = {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                std::max(a.Bottom, b.Bottom)};
    return true;
}

// Collapses onto the caret; with no caret the selection stays as it is.
void THtmlControl::CollapseSelection() {
    if (Current != nullptr) Select(Current, false);
}

bool THtmlControl::HasSelection() const {
    // Anchor and end must differ; a collapsed selection counts as none.
    return SelColumn != nullptr && SelAnchor != nullptr && SelEnd != nullptr && SelAnchor != SelEnd;
}

bool THtmlControl::IsCellSelection() const {
    // Only the cross-cell branch of Select can leave the anchor and end in different columns, so
    // this marks a cell block.
    return HasSelection() && ColumnOfGlyph(SelAnchor) != ColumnOfGlyph(SelEnd);
}

bool THtmlControl::IsSelected(const TGlyph& glyph) const {
    if (!HasSelection()) return false;
    if (IsCellSelection()) {
        const TGlyph* table = SelColumn->Parent();
        const TGlyph* cell = CellOfTable(&glyph, table);
        if (cell == nullptr) return false;
        const TCellBlock s = CellSpan(*cell);
        // A cell counts when its top-left slot is inside the block. A span reaching out of the
        // block does not exclude it.
        return s.Left >= SelCells.Left && s.Left < SelCells.Right && s.Top >= SelCells.Top && s.Top < SelCells.Bottom;
    }
    if (ColumnOfGlyph(&glyph) != SelColumn) return false;
    // Half-open range: SelFirst is included and SelLast is not.
    if (&glyph == SelFirst) return true;
    if (&glyph == SelLast) return false;
    return ComesBefore(SelFirst, &glyph) && ComesBefore(&glyph, SelLast);
}

namespace {

// A null end takes the other end's row. Rows in different columns invalidate only the two end
// rows. Rows in one column invalidate every row between them, inclusive.
void InvalidateRows(const TGlyph* from, const TGlyph* to) {
    TRow* a = RowOfGlyph(from);
    TRow* b = RowOfGlyph(to);
    if (a == nullptr && b == nullptr) return;
    if (a == nullptr) a = b;
    if (b == nullptr) b = a;
    if (a->Parent() != b->Parent()) {
        a->Invalidate();
        b->Invalidate();
        return;
    }
    const TGlyph* column = a->Parent();
    int i = column->IndexOf(a), j = column->IndexOf(b);
    if (i > j) std::swap(i, j);
    for (int k = i; k <= j; ++k) column->ChildAt(k)->Invalidate();
}

// Both glyphs must share a row, which the callers check before calling. Every glyph between them,
// inclusive, is invalidated.
void InvalidateGlyphs(const TGlyph* from, const TGlyph* to) {
    const TGlyph* row = from->Parent();
    int i = row->IndexOf(from), j = row->IndexOf(to);
    if (i > j) std::swap(i, j);
    for (int k = i; k <= j; ++k) row->ChildAt(k)->Invalidate();
}

}  // namespace

void THtmlControl::RepaintSelection(bool paintNow) {
    // The old block state is worked out from the saved fields, because IsCellSelection only sees
    // the current state.
    const bool oldBlock = PrevSelColumn != nullptr && PrevSelEnd != nullptr &&
                          ColumnOfGlyph(PrevSelAnchor) != ColumnOfGlyph(PrevSelEnd);
    const bool newBlock = IsCellSelection();
    if (oldBlock || newBlock) {
        // Whole tables: exact enough, and cell blocks are rare.
        if (oldBlock && PrevSelColumn->Parent() != nullptr) PrevSelColumn->Parent()->Invalidate();
        if (newBlock && SelColumn->Parent() != nullptr) SelColumn->Parent()->Invalidate();
    } else if (PrevSelColumn == SelColumn && PrevSelAnchor == SelAnchor) {
        if (PrevSelEnd != SelEnd) {
            const TGlyph* from = PrevSelEnd != nullptr ? PrevSelEnd : SelAnchor;
            const TGlyph* to = SelEnd != nullptr ? SelEnd : SelAnchor;
            if (from != nullptr && to != nullptr && from->Parent() == to->Parent()) InvalidateGlyphs(from, to);
            else InvalidateRows(from, to);
        }
    } else {
        // Any other change repaints the whole old range and the whole new range.
        if (PrevSelAnchor != nullptr && PrevSelEnd != nullptr) {
            if (PrevSelAnchor->Parent() == PrevSelEnd->Parent()) InvalidateGlyphs(PrevSelAnchor, PrevSelEnd);
            else InvalidateRows(PrevSelAnchor, PrevSelEnd);
        }
        if (SelAnchor != nullptr && SelEnd != nullptr) InvalidateRows(SelAnchor, SelEnd);
    }
    // The saved state is synced so the next call compares against what is on screen now.
    PrevSelColumn = SelColumn;
    PrevSelAnchor = SelAnchor;
    PrevSelEnd = SelEnd;
    PrevSelCells = SelCells;
    if (paintNow) host_->RepaintNow();
}

void THtmlControl::SelectAll() {
    // The body must have at least one row, since RowAt(0) is dereferenced. Because ranges are
    // half-open, the final return of the last row is the exclusive end.
    TGlyph* first = Body->RowAt(0)->FirstChild();
    TGlyph* last = Body->RowAt(Body->ChildCount() - 1)->FinalReturn();
    Select(first, false);
    Select(last, true);
    SetCurrent(last);
    RepaintSelection();
}

// Plain means every grid slot of the block is the top-left of a 1×1 cell: no gaps, no covered
// slots, no spans.
bool THtmlControl::CellBlockIsPlain() const {
    if (!IsCellSelection()) return false;
    const TGlyph* table = SelColumn->Parent();
    for (int r = SelCells.Top; r < SelCells.Bottom; ++r)
        for (int c = SelCells.Left; c < SelCells.Right; ++c) {
            const TGlyph* cell = table->CellAt(c, r);
            if (cell == nullptr || table->ColumnOf(cell) != c || table->RowOf(cell) != r || cell->ColSpan() != 1 ||
                cell->RowSpan() != 1)
                return false;
        }
    return true;
}

// Without a cell block, the caret's own cell and its spans are tested. Outside any table the
// answer is false.
bool THtmlControl::CellBlockCanMove(int direction) const {
    // The selected block, or the caret's cell with its spans.
    TCellBlock block = SelCells;
    const TGlyph* cell = IsCellSelection() ? SelColumn : (Current != nullptr ? Current->EnclosingCell() : nullptr);
    const TGlyph* table = cell != nullptr ? cell->Parent() : nullptr;
    if (table == nullptr) return false;
    if (!IsCellSelection()) block = CellSpan(*cell);
    return document::CanMoveCellBlock(*table, {block.Left, block.Top, block.Right, block.Bottom}, direction);
}

// SelectionFirstLeaf and SelectionNextLeaf share SelCursor as iterator state, so they must be
// called as a pair without other cursor use between them. For a cell block, the walk starts at the
// first glyph of the first row of the first non-null cell in row-major order.
TGlyph* THtmlControl::SelectionFirstLeaf() {
    SelCursor = nullptr;
    if (!HasSelection()) return nullptr;
    if (IsCellSelection()) {
        const TGlyph* table = SelColumn->Parent();
        for (int r = SelCells.Top; r < SelCells.Bottom && SelCursor == nullptr; ++r)
            for (int c = SelCells.Left; c < SelCells.Right && SelCursor == nullptr; ++c)
                if (TGlyph* cell = table->CellAt(c, r)) SelCursor = cell->FirstChild()->FirstChild();
        return SelCursor;
    }
    SelCursor = SelFirst;
    return SelCursor;
}

TGlyph* THtmlControl::SelectionNextLeaf() {
    if (SelCursor == nullptr) return nullptr;
    TGlyph* next = SelCursor->NextLeaf();
    if (!IsCellSelection()) {
        // Text ranges stop just before SelLast, matching the half-open rule.
        SelCursor = next == SelLast ? nullptr : next;
        return SelCursor;
    }
    // In a cell block, the walk moves to the next cell only when NextLeaf yields null.
    if (next != nullptr) {
        SelCursor = next;
        return SelCursor;
    }
    // The next cell of the block, row by row.
    const TGlyph* table = SelColumn->Parent();
    const TGlyph* cell = SelCursor->EnclosingCell();
    bool passed = false;
    for (int r = SelCells.Top; r < SelCells.Bottom; ++r)
        for (int c = SelCells.Left; c < SelCells.Right; ++c) {
            TGlyph* candidate = table->CellAt(c, r);
            // Slots covered by a span hold a cell whose own origin is elsewhere; they are skipped
            // so each cell is visited once.
            if (candidate == nullptr || table->ColumnOf(candidate) != c || table->RowOf(candidate) != r) continue;
            // Returns the first glyph of the first cell after the current one in row-major order.
            if (passed) return SelCursor = candidate->FirstChild()->FirstChild();
            if (candidate == cell) passed = true;
        }
    return SelCursor = nullptr;
}

// With no text range, only the caret's row is returned. SelCursor then holds the caret glyph, not
// a row, so SelectionNextRow stops at once.
TRow* THtmlControl::SelectionFirstRow() {
    if (!HasSelection() || IsCellSelection()) {
        SelCursor = Current;
        return RowOfGlyph(Current);
    }
    SelCursor = RowOfGlyph(SelFirst);
    return static_cast<TRow*>(SelCursor);
}

TRow* THtmlControl::SelectionNextRow() {
    if (!HasSelection() || IsCellSelection() || SelCursor == nullptr || !SelCursor->IsRow()) return nullptr;
    const TRow* last = RowOfGlyph(SelLast);
    if (SelCursor == last) return static_cast<TRow*>(SelCursor = nullptr);
    TGlyph* next = SelCursor->NextSibling();
    // The last row counts only when something in it is selected.
    if (next == last && last->IndexOf(SelLast) == 0) next = nullptr;
    SelCursor = next;
    return static_cast<TRow*>(next);
}

// The style is the intersection over all selected characters. Style bits are ANDed; a mixed Size
// becomes -1, Color -2, Face and Ruby empty, NoBr 0. With no characters, the default style is
// returned. The shared cursor is saved and restored around the walk.
document::TCharStyle THtmlControl::GetSelectionCharStyle() const {
    document::TCharStyle style;
    bool first = true;
    auto* self = const_cast<THtmlControl*>(this);
    TGlyph* keep = SelCursor;
    for (TGlyph* g = self->SelectionFirstLeaf(); g != nullptr; g = self->SelectionNextLeaf()) {
        if (!g->IsChar()) continue;
        if (first) {
            style = {g->Style(), g->FontSize(), g->Color(), g->Face(), static_cast<uint8_t>(g->InNobr()), g->Ruby()};
            first = false;
            continue;
        }
        style.Style &= g->Style();
        if (style.Size != g->FontSize()) style.Size = -1;
        if (style.Color != g->Color()) style.Color = -2;
        if (style.Face != g->Face()) style.Face.clear();
        if (style.NoBr != static_cast<uint8_t>(g->InNobr())) style.NoBr = 0;
        if (style.Ruby != g->Ruby()) style.Ruby.clear();
    }
    self->SelCursor = keep;
    return style;
}

document::TLinkStyle THtmlControl::GetSelectionLink() const {
    if (!HasSelection()) {
        // With no selection, the link comes from the glyph before the caret, or from the caret
        // glyph at a row start.
        const TGlyph* g = Current != nullptr && Current->PrevSibling() != nullptr ? Current->PrevSibling() : Current;
        return g != nullptr ? g->GetLink() : document::TLinkStyle();
    }
    document::TLinkStyle link;
    bool first = true;
    auto* self = const_cast<THtmlControl*>(this);
    TGlyph* keep = SelCursor;
    for (TGlyph* g = self->SelectionFirstLeaf(); g != nullptr; g = self->SelectionNextLeaf()) {
        // Only characters and images carry a link; other leaves are ignored. Each field that
        // differs between leaves is emptied, and ItemId becomes 0.
        if (!g->IsChar() && g->Class() != document::TGlyphClass::Img) continue;
        const document::TLinkStyle l = g->GetLink();
        if (first) {
            link = l;
            first = false;
            continue;
        }
        if (link.ItemId != l.ItemId) link.ItemId = 0;
        if (link.Anchor != l.Anchor) link.Anchor.clear();
        if (link.Url != l.Url) link.Url.clear();
        if (link.Target != l.Target) link.Target.clear();
        if (link.LinkExtra != l.LinkExtra) link.LinkExtra.clear();
        if (link.LinkAccessKey != l.LinkAccessKey) link.LinkAccessKey.clear();
    }
    self->SelCursor = keep;
    return link;
}

TParagraphState THtmlControl::GetSelectionParagraph() const {
    auto* self = const_cast<THtmlControl*>(this);
    TGlyph* keep = SelCursor;
    TParagraphState state;
    bool first = true;
    for (TRow* row = self->SelectionFirstRow(); row != nullptr; row = self->SelectionNextRow()) {
        if (first) {
            // Mixed values over the rows become Type 0, ListLevel -1 and Align 3.
            state = {row->ParagraphType(), row->ListLevel(), row->StoredAlign()};
            first = false;
            continue;
        }
        if (state.Type != row->ParagraphType()) state.Type = 0;
        if (state.ListLevel != row->ListLevel()) state.ListLevel = -1;
        if (state.Align != row->StoredAlign()) state.Align = 3;
    }
    self->SelCursor = keep;
    return state;
}

void THtmlControl::SelectionToRecords(commands::TCbrdList& list) const {
    if (!HasSelection()) {
        // With no selection, only the caret glyph is written.
        if (Current != nullptr) Current->ToClipboard(list);
        return;
    }
    if (IsCellSelection()) {
        const TGlyph* table = SelColumn->Parent();
        // For a cell block, the whole table is written, from the table glyph up to its next
        // sibling, not just the block's cells.
        const TGlyph* end = table->NextSibling();
        for (const TGlyph* g = table; g != nullptr && g != end; g = g->NextLeaf()) g->ToClipboard(list);
        return;
    }
    for (const TGlyph* g = SelFirst; g != nullptr && g != SelLast; g = g->NextLeaf()) g->ToClipboard(list);
}

std::string THtmlControl::SelectionPlainText() const {
    std::string text;
    // Cell blocks give empty text. Return glyphs become line feeds.
    if (!HasSelection() || IsCellSelection()) return text;
    for (const TGlyph* g = SelFirst; g != nullptr && g != SelLast; g = g->NextLeaf()) {
        if (g->IsReturn()) text += '\n';
        else g->PlainText(text);
    }
    return text;
}

void THtmlControl::Copy() {
    if (!HasSelection() && ObjectSelected == nullptr) return;
    commands::TCbrdList list(PageItem);
    // The order of precedence is cell block, then text range, then selected object.
    if (IsCellSelection()) CellBlockToRecords(*this, list);
    else if (HasSelection()) SelectionToRecords(list);
    else ObjectSelected->ToClipboard(list);
    std::map<std::string, std::string> formats;
    formats[commands::kCbrdFormat] = list.SaveToBytes();
    // A block of cells is also offered on its own for the cell paste.
    if (list.Count() > 0 && list.Items(0)->GetKind() == 23) formats[commands::kCbrdCellsFormat] = formats[commands::kCbrdFormat];
    // Other Linux programs read plain text with LF line ends.
    std::string text;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const commands::TCbrd* r = list.Items(i);
        // One record kind becomes a line feed; every other record appends its own text. The empty
        // format key holds this plain text.
        if (r->GetKind() == 1) text += '\n';
        else r->AppendText(text);
    }
    formats[""] = text;
    platform::Services().clipboard->SetData(formats);
}

bool THtmlControl::Find(const std::string& text, bool forward, bool loose) {
    // The search text is turned into code units with the document's code page. Empty text skips
    // the loop and falls to the beep. Backward searching starts at the leaf before the caret.
    const std::u16string codes = common::ToCodes(text, Settings.CodePage);
    TGlyph* candidate = forward ? Current : (Current != nullptr ? Current->PrevLeaf() : nullptr);
    while (!codes.empty() && candidate != nullptr) {
        TGlyph* g = candidate;
        TGlyph* last = nullptr;
        size_t i = 0;
        // Matches leaf by leaf from the candidate. Searching "ab" with the candidate on 'a' and
        // 'c' next makes last 'b' and after 'c', so [a, c) is selected.
        for (; i < codes.size() && g != nullptr; ++i, g = g->NextLeaf()) {
            if (!g->SameChar(codes[i], loose)) break;
            last = g;
        }
        if (i == codes.size() && last != nullptr) {
            TGlyph* after = last->NextLeaf();
            Select(candidate, false);
            Select(after != nullptr ? after : last, true);
            // A forward match leaves the caret after the match and a backward match leaves it at
            // the start, so a repeated search moves on past it.
            SetCurrent(forward ? (after != nullptr ? after : last) : candidate);
            RepaintSelection();
            return true;
        }
        candidate = forward ? candidate->NextLeaf() : candidate->PrevLeaf();
    }
    // On failure the host beeps and any selection collapses onto the caret.
    host_->Beep();
    CollapseSelection();
    RepaintSelection();
    return false;
}

void THtmlControl::ReplaceSelection(commands::TCbrdList& list, bool forward) {
    // The caret is recorded as an offset, because pasting replaces glyphs. A backward replace then
    // restores the caret to the same offset, at the start of the new text.
    const int offset = DocumentOffset(Current);
    TCommandArgs args;
    args.Records = &list;
    ExecuteCommand(cmDirectPaste, args);
    if (!forward) {
        if (TGlyph* g = GlyphAtOffset(offset)) SetCurrent(g);
    }
}

bool THtmlControl::GoToMark(const std::string& name) {
    // Walks every leaf from the first body glyph, and the first mark with that name wins. The body
    // must have a row.
    for (TGlyph* g = Body->RowAt(0)->FirstChild(); g != nullptr; g = g->NextLeaf()) {
        if (g->Class() != document::TGlyphClass::Mark) continue;
        if (static_cast<const document::TMark*>(g)->Name() != name) continue;
        Select(g, false);
        SetCurrent(g);
        RepaintSelection();
        return true;
    }
    return false;
}

// ---- positions ----

void THtmlControl::ChildrenChanged(const TGlyph& composite) {
    // While the body is still being built there are no caches to update.
    if (Body == nullptr) return;  // the body is being built
    // A change to the body's own rows resets both caches wholesale. A change deeper down climbs to
    // its body row and marks only that row's offsets as changed.
    if (&composite == Body.get()) {
        bodyRows_.RowsChanged();
        rowOffsets_.RowsChanged();
        return;
    }
    // The body row that holds the changed composite.
    const TGlyph* g = &composite;
    while (g->Parent() != nullptr && g->Parent() != Body.get()) g = g->Parent();
    // A composite not under the body is not part of the document and is ignored.
    if (g->Parent() != Body.get()) return;
    rowOffsets_.RowChanged(*Body, Body->IndexOf(g));
}

int THtmlControl::DocumentOffset(const TGlyph* glyph) const {
    const TGlyph* row = glyph != nullptr ? glyph->Parent() : nullptr;
    const TGlyph* column = row != nullptr ? row->Parent() : nullptr;
    if (column == nullptr) return 0;
    // The offset is the glyph's position in its row plus the start of its row: cached for body
    // rows, summed for rows in a cell.
    int offset = row->PositionOf(glyph);
    const int index = column->IndexOf(row);
    if (column == Body.get()) {
        offset += rowOffsets_.Start(*Body, index);
    } else {
        for (int i = 0; i < index; ++i) offset += RowPositions(*column->ChildAt(i));
    }
    if (!column->IsCell()) return offset;
    const TGlyph* table = column->Parent();
    // The table glyph takes one position, and each earlier cell adds its count plus one. Position
    // 2 in the second cell, with a first cell of count 5 and the table at 10, gives 2 + 1 + 6 + 10
    // = 19. Nested tables recurse through their own table.
    offset += 1;
    const int cellIndex = table->IndexOf(column);
    for (int i = 0; i < cellIndex; ++i)
        if (const TGlyph* cell = table->ChildAt(i)) offset += cell->PositionCount() + 1;  // covered slots hold none
    return offset + DocumentOffset(table);
}

namespace {

TGlyph* GlyphAtColumnOffset(const TGlyph& column, int offset);

TGlyph* GlyphInTable(const TGlyph& table, int inner) {
    for (int i = 0; i < table.ChildCount(); ++i) {
        const TGlyph* cell = table.ChildAt(i);
        if (cell == nullptr) continue;  // a slot covered by a span
        const int count = cell->PositionCount();
        if (inner < count) return GlyphAtColumnOffset(*cell, inner);
        // Each cell takes count + 1 positions. A negative remainder means the slot just past this
        // cell's last position, which maps to the cell's end.
        inner -= count + 1;
        if (inner < 0) return GlyphAtColumnOffset(*cell, count);
    }
    // Offsets past every cell land on the glyph after the table.
    return table.NextSibling();
}

TGlyph* GlyphInRow(const TGlyph& row, int offset) {
    for (int i = 0; i < row.ChildCount(); ++i) {
        TGlyph* child = row.ChildAt(i);
        // Each glyph takes one position, and a table glyph adds its inner positions after it. With
        // glyphs a, table b and c, offset 1 is b itself and offset 2 is b's inner position 0.
        if (offset == 0) return child;
        const int inner = child->PositionCount();
        if (offset <= inner) return GlyphInTable(*child, offset - 1);
        offset -= 1 + inner;
    }
    // Offsets past the row's end land on its last child.
    return row.LastChild();
}

TGlyph* GlyphAtColumnOffset(const TGlyph& column, int offset) {
    const int rows = column.ChildCount();
    for (int r = 0; r < rows; ++r) {
        const int count = RowPositions(*column.ChildAt(r));
        // Offsets past the final row are not skipped, so they land inside the last row.
        if (offset >= count && r + 1 < rows) {
            offset -= count;
            continue;
        }
        return GlyphInRow(*column.ChildAt(r), offset);
    }
    return nullptr;
}

}  // namespace

TGlyph* THtmlControl::GlyphAtOffset(int offset) const {
    // Negative offsets are clamped to 0. The row and its starting offset come from the cached row
    // offsets.
    offset = std::max(0, offset);
    int start = 0;
    const int row = rowOffsets_.RowAt(*Body, offset, start);
    return GlyphInRow(*Body->ChildAt(row), offset - start);
}

std::vector<int> THtmlControl::PathOf(const TGlyph* glyph) const {
    std::vector<int> path;
    // Child indexes from the body down; the body itself gives an empty path. A glyph whose
    // ancestors end before reaching the body also gives an empty path.
    for (const TGlyph* g = glyph; g != nullptr && g != Body.get(); g = g->Parent()) {
        if (g->Parent() == nullptr) return {};
        path.push_back(g->Parent()->IndexOf(g));
    }
    std::reverse(path.begin(), path.end());
    return path;
}

TGlyph* THtmlControl::GlyphAtPath(const std::vector<int>& path) const {
    TGlyph* g = Body.get();
    for (int index : path) {
        // Each index selects a child, starting from the body. Any step whose index yields no child
        // makes the whole result null, and an empty path returns the body.
        g = g != nullptr ? g->ChildAt(index) : nullptr;
        if (g == nullptr) return nullptr;
    }
    return g;
}

}  // namespace view
