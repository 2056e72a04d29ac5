/*
 * Keeps the command history and the position within it: commands before position_ are done, and
 * those from position_ on are undone and can be redone. Execute builds a command through the
 * factory, and Run executes it, appends it, trims the oldest entries while the summed sizes pass
 * the limit, and tells the hooks. Undo and Redo step position_ and call the command at it. A throw
 * from either goes to Fail, which empties the whole history before rethrowing as TCommandError.
 * totalSize_ changes together with every push, pop and erase of commands_.
 */
#include "commands/command.h"

#include "commands/command_factory.h"

namespace commands {

// A command reaches the control only through the list that ran it, so this answers null until Run
// sets List.
view::THtmlControl* TCommand::Control() const { return List != nullptr ? List->Control() : nullptr; }

TCommandList::TCommandList(view::THtmlControl* control)
    : control_(control), hooks_(std::make_unique<TCommandHooks>()), factory_(&CreateCommand) {}

TCommandList::~TCommandList() = default;

void TCommandList::SetHooks(std::unique_ptr<TCommandHooks> hooks) {
    // A null argument is replaced by a default hooks object, so hooks_ is never null and no call
    // on it needs a check.
    hooks_ = hooks != nullptr ? std::move(hooks) : std::make_unique<TCommandHooks>();
}

TCommand* TCommandList::Items(int32_t i) const {
    if (i < 0 || i >= Count()) return nullptr;
    return commands_[static_cast<size_t>(i)].get();
}

bool TCommandList::Execute(int code, const TCommandParams& params) {
    hooks_->Focus();
    DropRedoTail();
    // A missing factory, or a factory that answers null, makes Run answer false and leaves the
    // list unchanged.
    return Run(factory_ != nullptr ? factory_(*this, code, params) : nullptr);
}

bool TCommandList::Run(std::unique_ptr<TCommand> command) {
    if (command == nullptr) return false;
    DropRedoTail();
    command->List = this;
    // If Execute throws, the exception leaves Run before the command is stored, and the list stays
    // as DropRedoTail left it.
    command->Execute(true);
    // Counted only once it ran: a command that failed never enters the
    // total it would otherwise leave behind.
    totalSize_ += command->Size();
    commands_.push_back(std::move(command));
    Trim();
    // Trim ran first, so this counts every remaining command as done. With 3 commands pushed to 4
    // and 1 trimmed, position_ becomes 3.
    position_ = Count();
    AfterChange();
    return true;
}

void TCommandList::DropRedoTail() {
    // Example: with 5 commands and position_ 3, commands 5 and 4 are popped and their sizes are
    // subtracted.
    while (Count() > position_) {
        totalSize_ -= commands_.back()->Size();
        commands_.pop_back();
    }
}

void TCommandList::Trim() {
    // The newest command stays however large it is.
    while (totalSize_ > kMaxTotalSize && Count() > 1) {
        totalSize_ -= commands_.front()->Size();
        commands_.erase(commands_.begin());
        // This keeps position_ on the same command after the front one goes.
        if (position_ > 0) --position_;
    }
}

void TCommandList::AfterChange() {
    hooks_->Refresh();
    hooks_->Modified();
}

void TCommandList::Fail(const TCommand& command, const std::exception* cause) {
    std::string text = std::string("Error at ") + command.ClassName();
    if (cause != nullptr && cause->what()[0] != '\0') text += std::string(": ") + cause->what();
    // The page no longer matches what the remaining commands captured;
    // running any of them could damage it further.
    Clear();
    AfterChange();
    hooks_->Focus();
    // Fail never returns, so the AfterChange and Focus calls after the catch blocks in Undo and
    // Redo run only on success.
    throw TCommandError(text);
}

void TCommandList::Undo() {
    if (!CanUndo()) return;
    // position_ moves before the undo runs. A failing undo clears the list anyway, so the step is
    // not taken back.
    --position_;
    TCommand& command = *commands_[static_cast<size_t>(position_)];
    try {
        command.Undo();
    } catch (const std::exception& e) {
        Fail(command, &e);
    } catch (...) {
        Fail(command, nullptr);
    }
    AfterChange();
    hooks_->Focus();
}

void TCommandList::Redo() {
    if (!CanRedo()) return;
    TCommand& command = *commands_[static_cast<size_t>(position_)];
    try {
        command.Execute(false);
    } catch (const std::exception& e) {
        Fail(command, &e);
    } catch (...) {
        Fail(command, nullptr);
    }
    // position_ moves only once the command has executed again without throwing.
    ++position_;
    AfterChange();
    hooks_->Focus();
}

std::string TCommandList::UndoCaption() const {
    if (!CanUndo()) return {};
    // A command named "Paste" gives "  [Paste]".
    return "  [" + commands_[static_cast<size_t>(position_ - 1)]->GetName() + "]";
}

std::string TCommandList::RedoCaption() const {
    if (!CanRedo()) return {};
    return "  [" + commands_[static_cast<size_t>(position_)]->GetName() + "]";
}

void TCommandList::Clear() {
    commands_.clear();
    totalSize_ = 0;
    position_ = 0;
}

}  // namespace commands
