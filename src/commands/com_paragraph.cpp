/*
 * Paragraph formatting commands that keep each touched paragraph's old value as bytes in one
 * string. The base constructor saves the selection, and each subclass constructor then calls
 * CaptureOld to append one value per paragraph. Execute and Undo restore the selection (Execute
 * only on a redo) and rebuild the same ordered paragraph list. They either apply the new value or
 * read the saved values back in order, then lay out again. Alignment and type take one byte per
 * paragraph and the list level takes four, least significant first.
 */
#include "commands/com_paragraph.h"

#include <algorithm>

#include "view/html_control.h"

namespace commands {

using document::TGlyph;
using document::TRow;

namespace {

view::THtmlControl& ControlOf(TCommandList& list) {
    // Throws when the list has no control, before any selection is saved.
    if (list.Control() == nullptr) throw TCommandError("command list without control");
    return *list.Control();
}

void AddParagraphOf(TRow* row, std::vector<TRow*>& out) {
    if (row == nullptr) return;
    TRow* first = row->ParagraphFirstRow();
    // Paragraphs are keyed by their first row, so several selected rows of one paragraph add it
    // only once.
    if (std::find(out.begin(), out.end(), first) == out.end()) out.push_back(first);
}

uint8_t ReadByte(const std::string& stream, size_t& pos) {
    // Running past the end means more paragraphs are met now than at capture, and this throws
    // instead of reading beyond the stream.
    if (pos >= stream.size()) throw TCommandError("paragraph values run short");
    return static_cast<uint8_t>(stream[pos++]);
}

}  // namespace

TComRowSelect::TComRowSelect(TCommandList& list, int code) : control_(&ControlOf(list)), code_(code) {
    List = &list;
    selection_ = TEditOps(*control_).SaveSelection();
}

// This cannot run inside the base constructor, where WriteOld's subclass override is not yet
// reached by a virtual call, so each subclass constructor calls it.
void TComRowSelect::CaptureOld() {
    // One value per paragraph, in the order Execute and Undo meet them.
    for (const TRow* first : Paragraphs()) WriteOld(*first, stream_);
}

std::vector<TRow*> TComRowSelect::Paragraphs() const {
    view::THtmlControl& c = *control_;
    std::vector<TRow*> out;
    TGlyph* keep = c.SelCursor;
    if (c.IsCellSelection()) {
        const TGlyph* table = c.SelColumn->Parent();
        const view::TCellBlock b = c.SelCells;
        // The block is half-open: rows Top to Bottom-1 and columns Left to Right-1.
        for (int r = b.Top; r < b.Bottom; ++r)
            for (int col = b.Left; col < b.Right; ++col) {
                // A spanning cell is found at every position it covers; only the position where
                // ColumnOf and RowOf equal the loop indices keeps it, so its paragraphs are added
                // once.
                const TGlyph* cell = table->CellAt(col, r);
                // A spanning cell counts where it starts.
                if (cell == nullptr || table->ColumnOf(cell) != col || table->RowOf(cell) != r) continue;
                for (int i = 0; i < cell->ChildCount(); ++i)
                    AddParagraphOf(dynamic_cast<TRow*>(cell->ChildAt(i)), out);
            }
    } else {
        for (TRow* row = c.SelectionFirstRow(); row != nullptr; row = c.SelectionNextRow()) AddParagraphOf(row, out);
    }
    // Walking the selection moves SelCursor, so it is put back.
    c.SelCursor = keep;
    return out;
}

void TComRowSelect::Execute(bool first) {
    // On the first run the selection is still live; a redo restores it so Paragraphs() rebuilds
    // the list that was captured.
    if (!first) TEditOps(*control_).RestoreSelection(selection_);
    const std::vector<TRow*> paragraphs = Paragraphs();
    for (TRow* row : paragraphs) ApplyNew(*row);
    RelayoutAfter(paragraphs);
}

void TComRowSelect::Undo() {
    TEditOps(*control_).RestoreSelection(selection_);
    const std::vector<TRow*> paragraphs = Paragraphs();
    // pos runs through stream_ in the same paragraph order that CaptureOld wrote it.
    size_t pos = 0;
    for (TRow* row : paragraphs) RestoreOld(*row, stream_, pos);
    RelayoutAfter(paragraphs);
}

void TComRowSelect::RelayoutAfter(const std::vector<TRow*>& paragraphs) {
    view::THtmlControl& c = *control_;
    const TGlyph* table = nullptr;
    for (TRow* row : paragraphs) {
        c.RelayoutFrom(row->LastChild());
        if (row->Parent() != nullptr && row->Parent()->IsCell()) table = row->Parent()->Parent();
    }
    // In a block of cells the table of the last in-cell paragraph is invalidated once, after the
    // per-row layouts.
    if (c.IsCellSelection() && table != nullptr) const_cast<TGlyph*>(table)->Invalidate();
    if (c.Current != nullptr) c.RelayoutFrom(c.Current);
}

// ================= alignment =================

TComRowAlign::TComRowAlign(TCommandList& list, int align) : TComRowSelect(list, cmRowAlign), align_(align) {
    CaptureOld();
}

void TComRowAlign::WriteOld(const TRow& first, std::string& stream) const {
    stream.push_back(static_cast<char>(first.StoredAlign()));
}

void TComRowAlign::RestoreOld(TRow& first, const std::string& stream, size_t& pos) const {
    first.SetAlign(ReadByte(stream, pos));
}

void TComRowAlign::ApplyNew(TRow& first) const { first.SetAlign(align_); }

// ================= paragraph type =================

TComRowType::TComRowType(TCommandList& list, int type) : TComRowSelect(list, cmRowType), type_(type) {
    CaptureOld();
}

void TComRowType::WriteOld(const TRow& first, std::string& stream) const {
    stream.push_back(static_cast<char>(first.ParagraphType()));
}

void TComRowType::RestoreOld(TRow& first, const std::string& stream, size_t& pos) const {
    first.SetParagraphType(ReadByte(stream, pos));
}

void TComRowType::ApplyNew(TRow& first) const { first.SetParagraphType(type_); }

// ================= list level =================

TComRowIndent::TComRowIndent(TCommandList& list, int change) : TComRowSelect(list, cmRowIndent), change_(change) {
    // Raises the fixed part of Size() from the base's 17 to 20.
    fixedSize_ = 20;
    CaptureOld();
}

void TComRowIndent::WriteOld(const TRow& first, std::string& stream) const {
    const auto level = static_cast<uint32_t>(first.ListLevel());
    // Least significant byte first: level 258 is stored as bytes 02 01 00 00.
    for (int i = 0; i < 4; ++i) stream.push_back(static_cast<char>((level >> (8 * i)) & 0xFF));
}

void TComRowIndent::RestoreOld(TRow& first, const std::string& stream, size_t& pos) const {
    uint32_t level = 0;
    for (int i = 0; i < 4; ++i) level |= static_cast<uint32_t>(ReadByte(stream, pos)) << (8 * i);
    first.SetListLevel(static_cast<int32_t>(level));
}

void TComRowIndent::ApplyNew(TRow& first) const {
    // Summed in 64 bits and clamped to 0..INT32_MAX, so level 1 with change -3 becomes 0 and no
    // int overflow occurs.
    const int64_t level = int64_t{first.ListLevel()} + change_;
    first.SetListLevel(static_cast<int>(std::clamp<int64_t>(level, 0, INT32_MAX)));
}

}  // namespace commands
