/*
 * Makes every tree edit in terms of document offsets. At turns an offset back into a glyph and
 * throws TCommandError unless the offset lands exactly on one, so a stale offset fails loudly
 * instead of editing the wrong place. The selection helpers store the caret and selection as
 * offsets and put them back. DeleteRange removes a span inside one column and joins its end rows.
 * InsertRecordsAt inserts records and measures what went in from the anchor's new offset.
 * RelayoutAround lays out the paragraphs next to an edit and then hands on to the control's own
 * relayout from the glyph.
 */
#include "commands/edit_ops.h"

#include "commands/command.h"
#include "records/cbrd_list.h"
#include "view/html_control.h"

namespace commands {

using document::TColumn;
using document::TGlyph;
using document::TRow;

int TEditOps::Offset(const TGlyph* glyph) const { return c_.DocumentOffset(glyph); }

TGlyph* TEditOps::At(int offset) const {
    // A negative offset is refused before any lookup.
    TGlyph* g = offset >= 0 ? c_.GlyphAtOffset(offset) : nullptr;
    // An offset past the end finds the last glyph; that is not the glyph asked for.
    if (g == nullptr || Offset(g) != offset) throw TCommandError("no glyph at offset " + std::to_string(offset));
    return g;
}

int TEditOps::CaretOffset() const { return Offset(c_.Current); }

void TEditOps::PutCaret(int offset) {
    TGlyph* g = At(offset);
    // An object selection would outlive the new caret, so it is cleared first.
    c_.ObjectSelected = nullptr;
    c_.SetCurrent(g);
    c_.Select(g, false);
}

void TEditOps::SelectRange(int from, int to) {
    TGlyph* a = At(from);
    TGlyph* b = At(to);
    c_.ObjectSelected = nullptr;
    c_.SetCurrent(b);
    // The anchor is set first and the selection is then extended to b, which leaves the caret on
    // b.
    c_.Select(a, false);
    c_.Select(b, true);
}

TSavedSelection TEditOps::SaveSelection() const {
    TSavedSelection s;
    if (c_.HasSelection()) {
        s.Mode = c_.IsCellSelection() ? 2 : 1;
        s.Anchor = Offset(c_.SelAnchor);
        s.End = Offset(c_.SelEnd);
    } else {
        // In mode 0 both fields hold the caret offset. RestoreSelection then reads only End.
        s.Anchor = s.End = CaretOffset();
    }
    return s;
}

void TEditOps::RestoreSelection(const TSavedSelection& s) {
    if (s.Mode == 0) {
        PutCaret(s.End);
        return;
    }
    TGlyph* a = At(s.Anchor);
    TGlyph* e = At(s.End);
    c_.ObjectSelected = nullptr;
    c_.SetCurrent(e);
    c_.Select(a, false);
    c_.Select(e, true);
}

TOffsetRange TEditOps::SelectionRange() const {
    // Only a plain one-column selection with both ends known is used. A block of cells falls
    // through to the caret glyph.
    if (c_.HasSelection() && !c_.IsCellSelection() && c_.SelFirst != nullptr && c_.SelLast != nullptr)
        return {Offset(c_.SelFirst), Offset(c_.SelLast)};
    const TGlyph* g = c_.Current;
    if (g == nullptr) return {};
    const int start = Offset(g);
    const TRow* row = g->EnclosingRow();
    const auto* column = row != nullptr ? dynamic_cast<const TColumn*>(row->Parent()) : nullptr;
    // The final return of a column is never deleted.
    if (column == nullptr || (g == row->LastChild() && row == column->LastChild())) return {start, start};
    // A glyph at offset 10 with no inner positions gives [10, 11), and one with 2 inner positions
    // gives [10, 13).
    return {start, start + 1 + g->PositionCount()};
}

void TEditOps::ForgetSelection() {
    c_.ObjectSelected = nullptr;
    c_.SelCursor = nullptr;
    // Twice, so that the kept previous selection holds nothing either.
    c_.Select(c_.Current, false);
    c_.Select(c_.Current, false);
}

namespace {

// Throws when the glyph's parent is not a row, so callers never get null.
TRow* RowOf(TGlyph* g) {
    auto* row = dynamic_cast<TRow*>(g->Parent());
    if (row == nullptr) throw TCommandError("glyph outside a row");
    return row;
}

void DeleteChildren(TRow& row, int from, int to) {
    // Deleting from the back keeps the indices of the children still to go unchanged.
    for (int i = to - 1; i >= from; --i) row.Delete(i);
}

}  // namespace

void TEditOps::DeleteRange(TOffsetRange range, bool relayout) {
    // An empty range only moves the caret.
    if (range.Empty()) {
        PutCaret(range.Start);
        return;
    }
    TGlyph* first = At(range.Start);
    TGlyph* last = At(range.End);
    TRow* row1 = RowOf(first);
    TRow* row2 = RowOf(last);
    auto* column = dynamic_cast<TColumn*>(row1->Parent());
    if (column == nullptr || row2->Parent() != column) throw TCommandError("range crosses columns");
    const int r1 = column->IndexOf(row1);
    const int r2 = column->IndexOf(row2);
    const int c1 = row1->IndexOf(first);
    const int c2 = row2->IndexOf(last);
    if (r2 < r1 || (r1 == r2 && c2 < c1)) throw TCommandError("range out of order");

    // The caret goes to last first. last lies outside [Start, End), so the collapsed selection
    // points at a glyph that survives.
    c_.SetCurrent(last);
    ForgetSelection();
    if (r1 == r2) {
        DeleteChildren(*row1, c1, c2);
    } else {
        DeleteChildren(*row2, 0, c2);
        // Each deletion shifts the next middle row into index r1 + 1. With r1 = 2 and r2 = 5,
        // index 3 is deleted twice.
        for (int i = r1 + 1; i < r2; ++i) column->Delete(r1 + 1);
        // This stops short of row1's last child. The join of row r1 with the row now at r1 + 1
        // follows.
        DeleteChildren(*row1, c1, row1->ChildCount() - 1);
        column->MergeChildren(r1, r1 + 1);
    }
    // The join may have moved last, so the caret and selection are set on it again.
    c_.SetCurrent(last);
    c_.Select(last, false);
    if (relayout) RelayoutAround(last);
}

TOffsetRange TEditOps::InsertRecordsAt(int offset, TCbrdList& records) {
    TGlyph* anchor = At(offset);
    c_.ObjectSelected = nullptr;
    c_.SetCurrent(anchor);
    c_.Select(anchor, false);
    // The records are read from their start even if they were read before.
    records.Rewind();
    c_.InsertRecords(records, false);
    // The glyph the records went in front of tells how much went in.
    const TOffsetRange inserted{offset, Offset(anchor)};
    c_.SetCurrent(anchor);
    c_.Select(anchor, false);
    return inserted;
}

document::TParagraphAttributes TEditOps::ParagraphAt(int offset) const {
    return RowOf(At(offset))->Paragraph();
}

void TEditOps::SetParagraphAt(int offset, const document::TParagraphAttributes& a) {
    TRow* row = RowOf(At(offset));
    // Equal attributes cause no change and no relayout.
    if (row->Paragraph() == a) return;
    row->SetParagraph(a);
    RelayoutAround(row->LastChild());
}

TGlyph* TEditOps::InsertBeforeCaret(std::unique_ptr<TGlyph> glyph) {
    TGlyph* caret = c_.Current;
    if (caret == nullptr) throw TCommandError("no caret");
    TRow* row = RowOf(caret);
    TGlyph* placed = glyph.get();
    // Inserting at the caret's own index puts the glyph in front of it, and the caret glyph stays
    // current.
    row->Insert(row->IndexOf(caret), std::move(glyph));
    return placed;
}

void TEditOps::RelayoutAround(TGlyph* glyph) {
    if (glyph == nullptr) return;
    // Joining and splitting rows hands paragraph attributes on to rows that
    // were not edited; their lines move with their alignment and indent.
    // The body finds such rows itself when it places its rows again.
    TRow* row = glyph->EnclosingRow();
    // Rows placed directly in the body are skipped here.
    if (row != nullptr && row->Parent() != c_.Body.get()) {
        auto* prev = dynamic_cast<TRow*>(row->PrevSibling());
        auto* next = dynamic_cast<TRow*>(row->NextSibling());
        // The walk runs from the first row of the previous row's paragraph to the last row of the
        // next row's paragraph. The edited row itself is left to RelayoutFrom.
        TRow* first = (prev != nullptr ? prev : row)->ParagraphFirstRow();
        TRow* last = (next != nullptr ? next : row)->ParagraphLastRow();
        for (TRow* r = first; r != nullptr; r = dynamic_cast<TRow*>(r->NextSibling())) {
            if (r != row) {
                r->MeasureChars();
                r->Layout();
            }
            // If last is never reached, the walk stops where NextSibling ends the column.
            if (r == last) break;
        }
    }
    c_.RelayoutFrom(glyph);
}

}  // namespace commands
