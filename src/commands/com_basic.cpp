/*
 * Implements the edit commands that act at the caret of an HTML control. Deleting or cutting keeps
 * the selection as records for undo, and the input commands put characters, returns or single
 * elements before the caret glyph. Each command records the caret as an offset when it is built. A
 * TEditOps made from the control for each step converts between offsets and glyphs. An input
 * command that meets a selection owns an inner delete and runs it first, so its undo removes the
 * insertion and then undoes the deletion. Size answers a byte count made of fixed amounts plus the
 * records and text each command keeps.
 */
#include "commands/com_basic.h"

#include "document/chars.h"
#include "document/glyph_records.h"
#include "view/html_control.h"

namespace commands {

using document::TGlyph;

namespace {

// Every command base goes through this, so a list without a control throws TCommandError when the
// command is built.
view::THtmlControl& ControlOf(TCommandList& list) {
    if (list.Control() == nullptr) throw TCommandError("command list without control");
    return *list.Control();
}

// Pictograms of i-mode pages take no decoration.
constexpr uint16_t kLastPlainCode = 0xF89E;

}  // namespace

// ================= TComBasic =================

TComBasic::TComBasic(TCommandList& list) : control_(&ControlOf(list)) {
    List = &list;
    // With no current glyph, the caret offset falls back to 0.
    caretOffset_ = control_->Current != nullptr ? Ops().CaretOffset() : 0;
}

// ================= TComDelete =================

TComDelete::TComDelete(TCommandList& list, int code) : TComBasic(list) {
    SetCode(code);
    view::THtmlControl& c = Ctl();
    TEditOps ops = Ops();
    selection_ = ops.SaveSelection();
    // In selection mode 2, the whole enclosing table's offset and records are kept so undo can
    // replace the table; mode 2 outside a table leaves valid_ false.
    if (selection_.Mode == 2) {
        const TGlyph* table = c.SelAnchor != nullptr ? c.SelAnchor->EnclosingTable() : nullptr;
        if (table == nullptr) return;
        tableOffset_ = ops.Offset(table);
        c.SelectionToRecords(records_);
        valid_ = true;
        return;
    }
    range_ = ops.SelectionRange();
    // An empty range leaves valid_ false, and Execute and Undo then do nothing. Otherwise the
    // paragraph attributes at the range end are kept for undo.
    if (range_.Empty()) return;
    c.SelectionToRecords(records_);
    endParagraph_ = ops.ParagraphAt(range_.End);
    valid_ = true;
}

int32_t TComDelete::Size() const {
    // The saved records' size plus the end paragraph's extra data plus a fixed 21.
    return records_.TotalSize() + static_cast<int32_t>(endParagraph_.Extra.size()) + 21;
}

void TComDelete::Reselect() { Ops().RestoreSelection(selection_); }

void TComDelete::Execute(bool) {
    if (!valid_) return;
    // A block of cells is not removed: the saved selection comes back and the cells are emptied in
    // place.
    if (tableOffset_ >= 0) {
        Reselect();
        EmptyCells();
        return;
    }
    // Inside an input command the insertion that follows lays the row out.
    Ops().DeleteRange(range_, !Inner);
}

// Collects each distinct cell under the block once, because a spanning cell answers for several
// positions. For a 2 by 2 block whose top row is one cell spanning both columns, done ends with 3
// cells.
void TComDelete::EmptyCells() {
    view::THtmlControl& c = Ctl();
    const view::TCellBlock block = c.SelCells;
    TGlyph* table = Ops().At(tableOffset_);
    std::vector<TGlyph*> done;
    for (int row = block.Top; row < block.Bottom; ++row) {
        for (int col = block.Left; col < block.Right; ++col) {
            TGlyph* cell = table->CellAt(col, row);
            if (cell == nullptr || std::find(done.begin(), done.end(), cell) != done.end()) continue;
            done.push_back(cell);
        }
    }
    // The caret target is chosen before any cell changes: the first collected cell, or the table
    // when the block held no cell.
    TGlyph* caret = done.empty() ? table : done.front();
    c.ObjectSelected = nullptr;
    c.SetCurrent(table);
    c.Select(table, false);
    c.Select(table, false);
    // Every cell is emptied before any is laid out again. Each is then laid out around its first
    // child's last glyph, or around the cell itself when it has no child.
    for (TGlyph* cell : done) cell->ResetContent();
    for (TGlyph* cell : done) Ops().RelayoutAround(cell->FirstChild() != nullptr ? cell->FirstChild()->LastChild() : cell);
    if (caret != table && caret->FirstChild() != nullptr) caret = caret->FirstChild()->LastChild();
    c.SetCurrent(caret);
    c.Select(caret, false);
}

void TComDelete::Undo() {
    if (!valid_) return;
    TEditOps ops = Ops();
    if (tableOffset_ >= 0) {
        // The saved records are the whole table: it goes back as it was.
        TGlyph* table = ops.At(tableOffset_);
        // The deleted range spans the table's own position plus every position inside it, and then
        // the saved records go back at the same offset.
        ops.DeleteRange({tableOffset_, tableOffset_ + 1 + table->PositionCount()});
        ops.InsertRecordsAt(tableOffset_, records_);
        Reselect();
        return;
    }
    // The range that comes back shows where the records landed, and the end paragraph's attributes
    // go back at its end.
    const TOffsetRange back = ops.InsertRecordsAt(range_.Start, records_);
    ops.SetParagraphAt(back.End, endParagraph_);
    // Records that could not come back (a deleted image) leave the saved
    // selection meaningless; the caret then stays after what did.
    if (back.Length() == range_.Length())
        Reselect();
    else
        ops.PutCaret(back.End);
}

void TComCut::Execute(bool first) {
    // The copy is taken from the restored selection before deleting. An invalid command copies
    // nothing, and the base Execute then returns at once.
    if (Valid()) {
        Reselect();
        Ctl().Copy();
    }
    TComDelete::Execute(first);
}

// ================= TComInput =================

TComInput::TComInput(TCommandList& list, int code) : TComBasic(list) {
    SetCode(code);
    if (Ctl().HasSelection()) {
        auto inner = std::make_unique<TComDelete>(list);
        inner->Inner = true;
        // The inner delete is kept only when it captured something to delete.
        if (inner->Valid()) replaced_ = std::move(inner);
    }
}

int32_t TComInput::Size() const { return fixedSize_ + (replaced_ != nullptr ? replaced_->Size() : 0); }

void TComInput::Execute(bool first) {
    TEditOps ops = Ops();
    // Without a replaced selection, the insertion starts at the offset captured at construction,
    // which a repeat run restores first. inserted_ spans the start plus the positions Insert
    // reports: 3 typed characters at offset 10 give 10..13.
    int start = caretOffset_;
    if (replaced_ != nullptr) {
        replaced_->Execute(first);
        start = ops.CaretOffset();
    } else if (!first) {
        RestoreCaret();
    }
    // (On the first run the caret is still where the command found it.)
    const document::TRow* row = Ctl().Current != nullptr ? Ctl().Current->EnclosingRow() : nullptr;
    if (row == nullptr) throw TCommandError("no caret");
    caretParagraph_ = row->Paragraph();
    inserted_ = {start, start + Insert()};
    ops.RelayoutAround(Ctl().Current);
}

void TComInput::Undo() {
    TEditOps ops = Ops();
    // Exactly what this command put in, wherever the caret went since.
    ops.DeleteRange(inserted_);
    // The paragraph attributes taken before the insertion go back at its start. Then either the
    // inner delete restores the selection, or the caret returns to its captured offset.
    ops.SetParagraphAt(inserted_.Start, caretParagraph_);
    if (replaced_ != nullptr)
        replaced_->Undo();
    else
        ops.PutCaret(caretOffset_);
}

TGlyph* TComInput::CreateGlyph() {
    // Builds a glyph from a fresh record of GlyphKind(); a missing record or glyph throws, and the
    // glyph is placed by InsertBeforeCaret.
    const auto record = CreateCbrd(GlyphKind());
    std::unique_ptr<TGlyph> glyph = record != nullptr ? document::CreateGlyphFor(*record, Ctl()) : nullptr;
    if (glyph == nullptr) throw TCommandError("can't insert!");
    return Ops().InsertBeforeCaret(std::move(glyph));
}

// ================= typing =================

void InsertTypedChar(view::THtmlControl& control, uint16_t code) {
    auto ch = std::make_unique<document::TChar>(control, code);
    TGlyph* caret = control.Current;
    const TGlyph* row = caret != nullptr ? caret->Parent() : nullptr;
    const int index = row != nullptr ? row->IndexOf(caret) : -1;
    // The neighbour is the glyph before the caret in its row, or the caret glyph itself when the
    // caret starts the row or has no parent.
    const TGlyph* before = index > 0 ? row->ChildAt(index - 1) : caret;
    // When the target mode is not 0, codes above kLastPlainCode are pictograms and take neither
    // decoration nor link.
    const bool pictogram = control.Settings.TargetMode != 0 && code > kLastPlainCode;
    if (before != nullptr && before->IsChar() && !pictogram) {
        const auto& neighbour = static_cast<const document::TChar&>(*before);
        ch->SetDecoration(neighbour.Decoration());
        ch->SetLink(neighbour.GetLink());
    }
    TGlyph* placed = TEditOps(control).InsertBeforeCaret(std::move(ch));
    static_cast<document::TChar*>(placed)->Measure();
}

TComInputAscii::TComInputAscii(TCommandList& list, uint16_t code) : TComInput(list, cmInputAscii), code_(code) {
    fixedSize_ = 10;
}

int TComInputAscii::Insert() {
    InsertTypedChar(Ctl(), code_);
    return 1;
}

TComInputWords::TComInputWords(TCommandList& list, std::vector<uint16_t> codes)
    : TComInput(list, cmInputWords), codes_(std::move(codes)) {
    fixedSize_ = 12;
}

int32_t TComInputWords::Size() const {
    // Two bytes for each code plus 8, on top of the base size.
    return TComInput::Size() + 2 * static_cast<int32_t>(codes_.size()) + 8;
}

int TComInputWords::Insert() {
    for (uint16_t code : codes_) InsertTypedChar(Ctl(), code);
    return static_cast<int>(codes_.size());
}

TComInputReturn::TComInputReturn(TCommandList& list, int kind) : TComInput(list, cmInputReturn), kind_(kind) {
    fixedSize_ = 9;
    // Kinds outside bkEndOfParagraph..bkClearAll fall back to bkBreak.
    if (kind_ < document::bkEndOfParagraph || kind_ > document::bkClearAll) kind_ = document::bkBreak;
}

// The caret must sit in a row inside a column. The row is split at the caret, and the layout is
// redone around both the old last glyph and the row's new last glyph.
int TComInputReturn::Insert() {
    TGlyph* caret = Ctl().Current;
    auto* row = dynamic_cast<document::TRow*>(caret->Parent());
    auto* column = row != nullptr ? dynamic_cast<document::TColumn*>(row->Parent()) : nullptr;
    if (column == nullptr) throw TCommandError("can't insert!");
    TGlyph* old = row->LastChild();
    column->SplitRow(column->IndexOf(row), row->IndexOf(caret), kind_);
    Ops().RelayoutAround(old);
    Ops().RelayoutAround(row->LastChild());
    return 1;
}

// ================= elements =================

TComInputElement::TComInputElement(TCommandList& list, int code, uint8_t kind, int32_t itemId, std::string text)
    : TComInput(list, code), kind_(kind), itemId_(itemId), text_(std::move(text)) {
    // Kinds 2 and 18, which carry an item id, take 12 fixed bytes; every other kind takes 8.
    fixedSize_ = (kind_ == 2 || kind_ == 18) ? 12 : 8;
}

int32_t TComInputElement::Size() const { return TComInput::Size() + static_cast<int32_t>(text_.size()); }

document::TGlyph* LastInsertedElement(const TCommandList& list) {
    if (list.Position() <= 0) return nullptr;
    // Looks only at the command just before the list position; any other class of command there
    // gives null.
    const auto* input = dynamic_cast<const TComInputElement*>(list.Items(list.Position() - 1));
    return input != nullptr ? input->Made() : nullptr;
}

void TComInputElement::Undo() {
    // Cleared before the glyph is removed, so Made answers null after an undo.
    made_ = nullptr;
    TComInput::Undo();
}

int TComInputElement::Insert() {
    TGlyph* glyph = CreateGlyph();
    made_ = glyph;
    // Kinds 2 and 18 take the item id, 3 takes alignment 0, and 5 takes text_ as tag text. Kind 4
    // reads a one-record list holding a mark named text_ as if it were pasted. Other kinds keep
    // their defaults.
    switch (kind_) {
        case 2:
        case 18:
            glyph->SetItemId(itemId_);
            break;
        case 3:
            glyph->SetAlign(0);
            break;
        case 4: {
            TCbrdList list(Ctl().PageItem);
            auto record = std::make_unique<TCbrdMark>(&list);
            record->Name = text_;
            list.Add(std::move(record));
            glyph->FromClipboard(list);
            break;
        }
        case 5:
            glyph->SetTagText(text_);
            break;
        default:
            break;
    }
    // Counts the glyph's own position plus the positions inside it.
    return 1 + glyph->PositionCount();
}

}  // namespace commands
