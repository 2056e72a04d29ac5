/*
 * Implements the element target. Settings writes the element into a one-entry clipboard list to
 * obtain its record. Change, ChangeText and Insert issue commands through the control's command
 * list. The change paths first put the caret and selection on the element, because the commands
 * act there. Insert adopts the glyph that the command list reports as last inserted, so later
 * changes on the same target reach the new element.
 */
#include "dialogs/element_target.h"

#include "commands/com_basic.h"
#include "commands/command.h"
#include "document/glyph.h"
#include "records/cbrd_list.h"
#include "view/html_control.h"

namespace dialogs {

// Answers 0 without a control.
int TElementTarget::TargetMode() const { return control_ != nullptr ? control_->Settings.TargetMode : 0; }

int32_t TElementTarget::PageItem() const { return control_ != nullptr ? control_->PageItem : 0; }

std::unique_ptr<commands::TCbrd> TElementTarget::Settings() const {
    if (!HasElement()) return nullptr;
    commands::TCbrdList list(control_->PageItem);
    element_->ToClipboard(list);
    // Answers a record only when the element wrote exactly one entry. Zero or several entries give
    // null, which SettingsAs and the editors treat as no settings.
    if (list.Count() != 1) return nullptr;
    return list.Extract(0);
}

void TElementTarget::PutCaretOnElement() const {
    control_->SetCurrent(element_);
    control_->Select(element_, false);
}

bool TElementTarget::Change(int code, const commands::TCbrd& settings) {
    if (!HasElement() || control_->Commands == nullptr) return false;
    const auto current = Settings();
    // When the current record cannot be read it counts as different, and the command is issued.
    if (current != nullptr && current->SameAs(settings)) return false;
    PutCaretOnElement();
    commands::TCommandParams params;
    params.Settings = settings.Clone(nullptr);
    return control_->Commands->Execute(code, params);
}

bool TElementTarget::ChangeText(int code, const std::string& text) {
    if (!HasElement() || control_->Commands == nullptr) return false;
    PutCaretOnElement();
    commands::TCommandParams params;
    params.Text = text;
    return control_->Commands->Execute(code, params);
}

bool TElementTarget::Insert(int code, int32_t itemId, const std::string& text) {
    if (control_ == nullptr || control_->Commands == nullptr) return false;
    commands::TCommandParams params;
    params.Value = itemId;
    params.Text = text;
    if (!control_->Commands->Execute(code, params)) return false;
    document::TGlyph* made = commands::LastInsertedElement(*control_->Commands);
    // If the insert ran but no element is reported, element_ keeps its old value and the answer is
    // false even though a command ran.
    if (made == nullptr) return false;
    element_ = made;
    return true;
}

void TElementTarget::SelectObject() const {
    if (!HasElement()) return;
    PutCaretOnElement();
    // The object becomes selected after the caret move, and the selection is then repainted.
    control_->ObjectSelected = element_;
    control_->RepaintSelection();
}

}  // namespace dialogs
