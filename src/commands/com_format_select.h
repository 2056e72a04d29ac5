#pragma once
// TComSelect: the base of the commands that change the selected content in
// place (character settings, gradients) and of the table commands that
// rearrange a whole table. It keeps the selection and a copy of what it
// covered as records; undo puts that copy back over the changed content and
// selects it again, so undo is exact whatever the change did.
#include <memory>

#include "commands/com_basic.h"

namespace commands {

class TComSelect : public TCommand {
public:
    // Captures the control's current selection. Valid() is false with the
    // caret alone (nothing to change).
    TComSelect(TCommandList& list, int code);
    bool Valid() const { return saved_ != nullptr; }
    int32_t Size() const override;
    std::string GetName() const override { return CommandName(code_); }
    const char* ClassName() const override { return CommandClassName(code_); }
    // On a redo the selection is put back first; then Apply runs.
    void Execute(bool first) override;
    void Undo() override;

protected:
    // Changes the selected content; the selection is in place.
    virtual void Apply() = 0;
    view::THtmlControl& Ctl() const { return *control_; }
    TEditOps Ops() const { return TEditOps(*control_); }
    void RestoreSelection() { Ops().RestoreSelection(selection_); }
    const TSavedSelection& Selection() const { return selection_; }

private:
    view::THtmlControl* control_;
    int code_;
    TSavedSelection selection_;
    // The selection as a delete would take it: its range (or table) and records.
    std::unique_ptr<TComDelete> saved_;
};

}  // namespace commands
