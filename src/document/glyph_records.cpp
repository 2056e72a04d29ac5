/*
 * Converts between clipboard records and glyph trees for whole bodies. CreateGlyphFor maps a
 * record kind to a fresh, empty glyph. ColumnToRecords walks a column's leaves in document order
 * and lets each write its own record. AppendRecords reads the list back: it keeps an insertion
 * point `ip` that starts at the column's last return, and hands each record to a reader
 * (ReadReturn, PlaceCellRecord or the new glyph's FromClipboard). Every reader must consume its
 * record or skip it, since the list's cursor is the only thing that moves the loop on.
 */
#include "document/glyph_records.h"

#include "document/cell.h"
#include "document/chars.h"
#include "document/form_inputs.h"
#include "document/objects.h"
#include "document/rows.h"
#include "document/table.h"

namespace document {

namespace {

// Tables, cells and form glyphs. A table made here starts without cells:
// its record empties the grid and the cell records fill it.
std::unique_ptr<TGlyph> CreateTableOrFormGlyph(int kind, TGlyphControl& control) {
    // Kinds 7, 8 and 10-19 are handled here. Kind 9 and every unknown kind give null, and the
    // caller then skips the record.
    switch (kind) {
        case 7: return std::make_unique<TTable>(control, 0, 0);
        // A cell comes from the TCell factory and not from a plain constructor.
        case 8: return TCell::NewCell(control);
        case 10: return std::make_unique<TInputBegin>(control);
        case 11: return std::make_unique<TInputEnd>(control);
        case 12: return std::make_unique<TInputText>(control);
        case 13: return std::make_unique<TInputTexts>(control);
        case 14: return std::make_unique<TInputCheck>(control);
        case 15: return std::make_unique<TInputSelect>(control);
        case 16: return std::make_unique<TInputButton>(control);
        case 17: return std::make_unique<TInputHide>(control);
        case 18: return std::make_unique<TInputImg>(control);
        case 19: return std::make_unique<TInputFile>(control);
        default: return nullptr;
    }
}

}  // namespace

// Kinds 0, 2-6 and 20-22 are handled here and the rest fall through. Kind 1 (return) is not in
// either switch, so it yields null.
std::unique_ptr<TGlyph> CreateGlyphFor(const commands::TCbrd& record, TGlyphControl& control) {
    switch (record.GetKind()) {
        case 0: return std::make_unique<TChar>(control);
        case 2: return std::make_unique<TImg>(control);
        case 3: return std::make_unique<THorzLine>(control);
        case 4: return std::make_unique<TMark>(control);
        case 5: return std::make_unique<TTagGlyph>(control);
        case 6: return std::make_unique<TEmbed>(control);
        case 20: return std::make_unique<TApplet>(control);
        case 21: return std::make_unique<TMarqueeBegin>(control);
        case 22: return std::make_unique<TMarqueeEnd>(control);
        default: return CreateTableOrFormGlyph(record.GetKind(), control);
    }
}

TGlyph* PlaceCellRecord(TGlyph& ip, commands::TCbrdList& list) {
    // A table that ends just before the insertion point takes precedence, so cell records that
    // follow a table record fill that table.
    TGlyph* before = ip.PrevSibling();
    // The previous sibling is used only when it is a table. Otherwise the enclosing table is used,
    // and the cast gives null when there is none.
    auto* table = dynamic_cast<TTable*>(before != nullptr && before->IsTable() ? before : ip.EnclosingTable());
    if (table == nullptr) {
        // Consumes the orphan cell record so that the reading loop advances.
        list.Skip();
        return nullptr;
    }
    TCell* cell = table->PasteCellRecord(list);
    if (cell == nullptr) return nullptr;
    // The insertion point moves into the new cell, so the records that follow become the cell's
    // content.
    return cell->RowAt(0)->FirstChild();
}

void ColumnToRecords(const TColumn& column, commands::TCbrdList& list) {
    // The last row's last child, which is the column's final return, ends the walk.
    const TGlyph* last = column.LastChild() != nullptr ? column.LastChild()->LastChild() : nullptr;
    for (const TGlyph* g = column.FirstChild() != nullptr ? column.FirstChild()->FirstChild() : nullptr;
         g != nullptr; g = g->NextLeaf()) {
        g->ToClipboard(list);
        // Stops after the final return, so leaves beyond this column are never written.
        if (g == last) break;
    }
}

namespace {

// A return record at the insertion point `ip`: kinds 1-5 end the row
// before it, kind 0 is read by the final return of the column and leaves
// a table's cell for the glyph after the table.
void ReadReturn(TGlyph*& ip, commands::TCbrdList& list, const commands::TCbrdReturn& record) {
    // The column is the parent of the insertion point's row. A row whose parent is not a TColumn
    // makes the record unreadable here.
    TRow* row = ip->EnclosingRow();
    auto* column = row != nullptr ? dynamic_cast<TColumn*>(row->Parent()) : nullptr;
    if (column == nullptr) {
        // Skipping keeps the caller's loop moving when there is nowhere to put a return.
        list.Skip();
        return;
    }
    if (record.BreakKind != bkEndOfColumn) {
        // Splits at the insertion point's place in its row. The row that now ends there reads the
        // record into its final return, which takes the record's break kind and data.
        column->SplitRow(column->IndexOf(row), row->IndexOf(ip), record.BreakKind);
        row->FinalReturn()->FromClipboard(list);
        return;
    }
    // A kind-0 record is accepted only when the insertion point is itself the column's closing
    // return. Otherwise it is dropped.
    if (!ip->IsReturn() || ip->BreakKind() != bkEndOfColumn) {
        list.Skip();
        return;
    }
    ip->FromClipboard(list);
    // Inside a cell, the glyphs after the kind-0 return belong after the table. When the table has
    // no next sibling, `ip` stays where it is.
    if (TGlyph* table = ip->EnclosingTable())
        if (TGlyph* after = table->NextSibling()) ip = after;
}

}  // namespace

// Starts at the final return of the last row, so the column must already hold at least one row.
// Every new glyph goes before `ip`.
void AppendRecords(TColumn& column, commands::TCbrdList& list) {
    TGlyph* ip = column.RowAt(column.ChildCount() - 1)->FinalReturn();
    // Next reads and advances the cursor, and Back undoes the advance, so each reader below starts
    // at the record's beginning. The loop ends when Next answers null.
    while (commands::TCbrd* record = list.Next()) {
        list.Back();
        if (record->GetKind() == 1) {
            ReadReturn(ip, list, static_cast<commands::TCbrdReturn&>(*record));
            continue;
        }
        if (record->GetKind() == 8) {
            // A cell record that fails to produce a cell leaves `ip` unchanged.
            if (TGlyph* first = PlaceCellRecord(*ip, list)) ip = first;
            continue;
        }
        // Null here covers heads and unknown kinds, because returns and cells were handled above.
        auto glyph = CreateGlyphFor(*record, column.Control());
        if (glyph == nullptr) {
            list.Skip();
            continue;
        }
        TRow* row = ip->EnclosingRow();
        TGlyph* placed = glyph.get();
        // Inserting at the index of `ip` puts the glyph just before it. `ip` keeps trailing, so
        // records arrive in document order.
        row->Insert(row->IndexOf(ip), std::move(glyph));
        // The glyph reads its record only after it is already in its row.
        placed->FromClipboard(list);
    }
}

}  // namespace document
