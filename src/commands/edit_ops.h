#pragma once
// The few tree changes every command is built from, expressed in document
// offsets so that undo data never holds a glyph: delete a range of one
// column, insert records at an offset and measure what went in, and keep or
// give back a row's paragraph attributes. Offsets are additive - removing k
// positions moves every later offset back by k - which is what lets a
// command find its range again after the commands after it were undone.
#include <memory>

#include "document/rows.h"

namespace view {
class THtmlControl;
}

namespace commands {

class TCbrdList;

// Offsets of a range [Start, End).
struct TOffsetRange {
    int Start = 0;
    int End = 0;
    int Length() const { return End - Start; }
    bool Empty() const { return End <= Start; }
};

// The selection as offsets, so that it can be put back after the tree
// changed. Mode 0 caret only, 1 a selection in one column, 2 a block of cells.
struct TSavedSelection {
    int Mode = 0;
    int Anchor = 0;
    int End = 0;      // the caret offset in mode 0
};

class TEditOps {
public:
    explicit TEditOps(view::THtmlControl& control) : c_(control) {}

    int Offset(const document::TGlyph* glyph) const;
    // The glyph at an offset; raises TCommandError when there is none.
    document::TGlyph* At(int offset) const;
    int CaretOffset() const;

    // Caret on the glyph at `offset`, no selection.
    void PutCaret(int offset);
    // Selects [from, to) and puts the caret on `to`.
    void SelectRange(int from, int to);

    TSavedSelection SaveSelection() const;
    void RestoreSelection(const TSavedSelection& s);
    // The selected range of one column (the caret glyph alone without a
    // selection; empty on a column's final return).
    TOffsetRange SelectionRange() const;

    // Deletes [range) within one column: rows wholly inside go at once, the
    // first and last rows are joined. The first row keeps its paragraph
    // attributes. The caret ends on the glyph after the range. Without
    // `relayout` the caller lays the joined row out itself.
    void DeleteRange(TOffsetRange range, bool relayout = true);
    // Inserts the records (from their start) before the glyph at `offset`;
    // answers the offsets the inserted content now covers, measured after
    // the insertion so that skipped records count for nothing.
    TOffsetRange InsertRecordsAt(int offset, TCbrdList& records);

    // Paragraph attributes of the row holding the glyph at `offset`, and
    // their return to that row's paragraph.
    document::TParagraphAttributes ParagraphAt(int offset) const;
    void SetParagraphAt(int offset, const document::TParagraphAttributes& a);

    // Inserts `glyph` before the caret glyph; the caret stays after it.
    document::TGlyph* InsertBeforeCaret(std::unique_ptr<document::TGlyph> glyph);

    // Lays out the row holding `glyph` and everything outward from it.
    void RelayoutAround(document::TGlyph* glyph);

    view::THtmlControl& Control() const { return c_; }

private:
    // Drops every pointer of the control into a range about to be freed.
    void ForgetSelection();
    view::THtmlControl& c_;
};

}  // namespace commands
