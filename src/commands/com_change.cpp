/*
 * Commands that change the settings of one element, or the break kind of one return, and can be
 * replayed and undone. TComChangeElement finds the element, preferring a grabbed object over the
 * caret glyph. It stores the element's single clipboard record and its offset. On Execute or Undo
 * it finds the glyph again by that offset and has it read the new or the old record. An anchor
 * whose name changes gets its mark item renamed instead. TComChangeRetType stores the old break
 * kind and the paragraph attributes on both sides of the return, so undo can put them back after
 * it resets the kind.
 */
#include "commands/com_change.h"

#include "project/item_factory.h"
#include "project/items.h"
#include "view/html_control.h"

namespace commands {

using document::TGlyph;

// ================= TComChangeElement =================

TGlyph* TComChangeElement::Element() const {
    const view::THtmlControl& c = Ctl();
    return c.ObjectSelected != nullptr ? c.ObjectSelected : c.Current;
}

bool TComChangeElement::CaptureOld() {
    TGlyph* element = Element();
    // Returns and tables are refused here, and an element that writes other than exactly one
    // record is refused below; either way newSettings_ stays null and Valid() is false.
    if (element == nullptr || element->IsReturn() || element->IsTable()) return false;
    TCbrdList list;
    element->ToClipboard(list);
    if (list.Count() != 1) return false;
    oldSettings_ = list.Extract(0);
    // Only the offset is kept: Apply looks the glyph up again with ops.At after RestoreCaret,
    // instead of holding this pointer between commands.
    elementOffset_ = Ops().Offset(element);
    return true;
}

TComChangeElement::TComChangeElement(TCommandList& list, int code, const TCbrd& settings) : TComBasic(list) {
    SetCode(code);
    // A record of another kind leaves newSettings_ null, which is what makes Valid() false; the
    // old record is still captured.
    if (!CaptureOld() || oldSettings_->GetKind() != settings.GetKind()) return;
    newSettings_ = settings.Clone(nullptr);
    // The property dialog does not edit an image's link or map.
    if (auto* img = dynamic_cast<TCbrdImg*>(newSettings_.get())) {
        // The kinds were compared equal above, so the old record is read as an image record too.
        const auto& old = static_cast<const TCbrdImg&>(*oldSettings_);
        img->Link = old.Link;
        img->MapLines = old.MapLines;
    }
}

TComChangeElement::TComChangeElement(TCommandList& list, const std::vector<std::string>& mapLines)
    : TComBasic(list) {
    SetCode(cmSetMap);
    // Kind 2 is the only kind accepted, and the record is then handled as an image record: the new
    // one is a full copy of the old with only the map lines replaced.
    if (!CaptureOld() || oldSettings_->GetKind() != 2) return;
    newSettings_ = oldSettings_->Clone(nullptr);
    static_cast<TCbrdImg&>(*newSettings_).MapLines = mapLines;
}

int32_t TComChangeElement::Size() const {
    // Fixed 48 plus the size of each stored record, counting a missing record as zero.
    return 48 + (oldSettings_ != nullptr ? oldSettings_->GetSize() : 0) +
           (newSettings_ != nullptr ? newSettings_->GetSize() : 0);
}

namespace {

// An anchor's name is the name of its mark item: renaming the item keeps
// its number, which the file list shows and links may hold.
bool RenameMarkItem(view::THtmlControl& control, const TGlyph& element, const TCbrd& settings) {
    // Only kind-4 records on mark glyphs, with a factory present, take this path; otherwise it
    // returns false and Apply falls back to the clipboard read.
    if (settings.GetKind() != 4 || element.Class() != document::TGlyphClass::Mark || control.Factory == nullptr)
        return false;
    project::TItem* item = control.Factory->ItemById(element.ItemId());
    if (item == nullptr || item->Kind() != project::TItemKind::Mark) return false;
    const std::string& wanted = static_cast<const TCbrdMark&>(settings).Name;
    // An unchanged name still counts as handled, so Apply only invalidates the glyph and reads no
    // record.
    if (item->Name() == wanted) return true;
    // Anchor names stay unique within the page, as pasting keeps them.
    const project::TItemFactory& factory = *control.Factory;
    // When a sibling already has the wanted name, the factory's unique name under the same parent
    // is used instead.
    const std::string name = factory.SiblingExists(item, item->Parent(), wanted)
                                 ? factory.UniqueName(item->Parent(), wanted)
                                 : wanted;
    item->SetName(name);
    return true;
}

}  // namespace

void TComChangeElement::Apply(const TCbrd& settings) {
    TEditOps ops = Ops();
    RestoreCaret();
    TGlyph* element = ops.At(elementOffset_);
    if (RenameMarkItem(Ctl(), *element, settings)) {
        element->Invalidate();
        return;
    }
    // A fresh list bound to the page item receives a clone, so the stored record stays intact and
    // can be applied again on each redo or undo.
    TCbrdList list(Ctl().PageItem);
    list.Add(settings.Clone(&list));
    element->FromClipboard(list);
    ops.RelayoutAround(element);
}

void TComChangeElement::Execute(bool) {
    if (Valid()) Apply(*newSettings_);
}

void TComChangeElement::Undo() {
    // Undo goes through the same Apply, so a renamed anchor is renamed back with the old record's
    // name.
    if (Valid()) Apply(*oldSettings_);
}

// ================= TComChangeRetType =================

TComChangeRetType::TComChangeRetType(TCommandList& list, int kind) : TComBasic(list), kind_(kind) {
    SetCode(cmChangeRetType);
    const TGlyph* ret = Ctl().Current;
    // Off a return, or with a kind outside bkEndOfParagraph..bkClearAll, valid_ stays false and
    // Execute and Undo do nothing.
    if (ret == nullptr || !ret->IsReturn() || kind < document::bkEndOfParagraph || kind > document::bkClearAll)
        return;
    const auto* row = dynamic_cast<const document::TRow*>(ret->Parent());
    // The row must have a following sibling row, so the last return of a column is refused.
    if (row == nullptr || row->NextSibling() == nullptr) return;
    oldKind_ = ret->BreakKind();
    before_ = row->Paragraph();
    after_ = static_cast<const document::TRow*>(row->NextSibling())->Paragraph();
    // Choosing the kind already set gives an invalid command.
    valid_ = oldKind_ != kind_;
}

void TComChangeRetType::Apply(int kind) {
    RestoreCaret();
    // After RestoreCaret the current glyph is taken to be the return captured at construction.
    TGlyph* ret = Ctl().Current;
    ret->SetBreakKind(kind);
    Ops().RelayoutAround(ret);
}

void TComChangeRetType::Execute(bool) {
    if (valid_) Apply(kind_);
}

void TComChangeRetType::Undo() {
    if (!valid_) return;
    Apply(oldKind_);
    TEditOps ops = Ops();
    // Setting the kind can join or split paragraphs, so after the old kind is back the paragraph
    // at the caret and the one after it get their captured attributes again.
    ops.SetParagraphAt(caretOffset_, before_);
    ops.SetParagraphAt(caretOffset_ + 1, after_);
    RestoreCaret();
}

}  // namespace commands
