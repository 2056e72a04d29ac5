#include "commands/com_format_select.h"

#include "view/html_control.h"

namespace commands {

TComSelect::TComSelect(TCommandList& list, int code) : control_(list.Control()), code_(code) {
    List = &list;
    if (control_ == nullptr) throw TCommandError("command list without control");
    if (!control_->HasSelection()) return;
    selection_ = Ops().SaveSelection();
    auto saved = std::make_unique<TComDelete>(list);
    if (saved->Valid()) saved_ = std::move(saved);
}

int32_t TComSelect::Size() const { return (saved_ != nullptr ? saved_->Records().TotalSize() : 0) + 18; }

void TComSelect::Execute(bool first) {
    if (saved_ == nullptr) return;
    if (!first) RestoreSelection();
    Apply();
}

void TComSelect::Undo() {
    if (saved_ == nullptr) return;
    // The changed range goes and the saved copy comes back in its place; a
    // block of cells brings back its whole table.
    if (selection_.Mode != 2) Ops().DeleteRange(saved_->Range(), false);
    saved_->Undo();
}

}  // namespace commands
