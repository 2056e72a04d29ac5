#pragma once
// Glyphs to clipboard records and back for whole bodies: the record order
// a stored page uses (every leaf in document order, a table and each of its
// cells as steps of their own), and the glyph each record kind becomes.
#include <memory>

#include "document/glyph.h"
#include "records/cbrd_list.h"

namespace document {

class TColumn;

// A new glyph for a record kind: the elements of a row (characters,
// images, rules, anchors, tags, objects, applets, marquee marks, form
// glyphs), a table without cells, a new cell; null for returns and the head.
std::unique_ptr<TGlyph> CreateGlyphFor(const commands::TCbrd& record, TGlyphControl& control);

// Places the cell record at list.Cursor into the table just before `ip`,
// or else into the table that holds `ip`, and answers the glyph the
// insertion point moves to (the new cell's first leaf). Without such a
// table the record is skipped and the answer is null.
TGlyph* PlaceCellRecord(TGlyph& ip, commands::TCbrdList& list);

// Appends the records of every leaf of `column`, from its first leaf to its
// final return.
void ColumnToRecords(const TColumn& column, commands::TCbrdList& list);

// Appends the records from list.Cursor on to the end of `column`: element
// records become glyphs before the final return, a return of kind 1-5 ends
// the row there, a return of kind 0 gives its paragraph to the last row
// (or, in a cell, to the cell's last row, and the glyphs after it go after
// the table). Table records make tables whose cell records fill the grid.
// Head records are skipped. The tree keeps its shape at every step.
void AppendRecords(TColumn& column, commands::TCbrdList& list);

}  // namespace document
