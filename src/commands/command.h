#pragma once
// Undoable edits. Every change to a page's glyph tree is a command: it
// captures at creation what it needs to perform and to reverse the change,
// and the page's command list runs it, keeps it for undo and redo and marks
// the page changed. Undo data is kept as clipboard records and document
// offsets, never as glyph pointers, so that a command stays valid however
// the tree was rebuilt in between.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace view {
class THtmlControl;
}

namespace document {
class TGlyph;
}

namespace commands {

class TCbrd;
class TCbrdList;
class TCommandList;
struct TLinkStyle;

// A failed undo or redo, or a command that could not run. The text is
// "Error at " + the command's class name (and what went wrong).
class TCommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a caller hands to TCommandList::Execute. Each code reads the fields
// it needs (listed with the code in command_codes.h).
struct TCommandParams {
    int32_t Value = 0;     // character code, break kind, item id, ...
    int32_t Value2 = 0;    // second number (columns and rows, on/off)
    int32_t Value3 = 0;
    std::string Text;      // anchor name, raw HTML, file name
    std::vector<uint16_t> Codes;             // input-method result
    std::vector<std::string> Lines;          // image map lines
    std::shared_ptr<const TCbrd> Settings;   // new settings of an element, as its record
    const TCbrdList* Records = nullptr;      // records to paste (copied)
    const TLinkStyle* Link = nullptr;        // the new link (copied)
};

class TCommand {
public:
    TCommand() = default;
    virtual ~TCommand() = default;
    TCommand(const TCommand&) = delete;
    TCommand& operator=(const TCommand&) = delete;

    TCommandList* List = nullptr;

    // Estimated bytes held; only feeds the history bound.
    virtual int32_t Size() const { return 0; }
    // Display name for the Undo and Redo menu items (UTF-8).
    virtual std::string GetName() const { return {}; }
    // `first` is true for the initial run, false for a redo.
    virtual void Execute(bool first) = 0;
    virtual void Undo() = 0;
    virtual int Reserved() const { return 0; }
    virtual const char* ClassName() const = 0;

    // The editor control of the list; null for a list without one.
    view::THtmlControl* Control() const;
};

// Called around every execute, undo and redo of a list.
struct TCommandHooks {
    virtual ~TCommandHooks() = default;
    virtual void Focus() {}
    // Layout state, scroll range, caret and selection display.
    virtual void Refresh() {}
    // The page (and with it the project) is marked changed.
    virtual void Modified() {}
};

// Creates the command for a code; null for a code with no command.
using TCommandFactory =
    std::unique_ptr<TCommand> (*)(TCommandList& list, int code, const TCommandParams& params);

class TCommandList {
public:
    // The history bound: older commands go while the estimated total exceeds it.
    static constexpr int32_t kMaxTotalSize = 0x40000;

    explicit TCommandList(view::THtmlControl* control = nullptr);
    ~TCommandList();
    TCommandList(const TCommandList&) = delete;
    TCommandList& operator=(const TCommandList&) = delete;

    view::THtmlControl* Control() const { return control_; }
    void SetHooks(std::unique_ptr<TCommandHooks> hooks);
    // Replaces the code table (tests build lists of their own commands).
    void SetFactory(TCommandFactory factory) { factory_ = factory; }

    int32_t Count() const { return static_cast<int32_t>(commands_.size()); }
    int32_t Position() const { return position_; }
    int32_t TotalSize() const { return totalSize_; }
    TCommand* Items(int32_t i) const;

    // Creates and runs the command for `code`; an unknown code does
    // nothing. Answers whether a command ran. Failures propagate; the
    // failed command is not kept and the history is as before it.
    bool Execute(int code, const TCommandParams& params = {});
    // Runs a command made by the caller (same steps as Execute).
    bool Run(std::unique_ptr<TCommand> command);
    // A failure raises TCommandError; the history is cleared then, since
    // the page no longer matches what the commands captured.
    void Undo();
    void Redo();
    bool CanUndo() const { return position_ > 0; }
    bool CanRedo() const { return position_ < Count(); }
    // "  [name]" of the command to undo / redo, empty when there is none.
    std::string UndoCaption() const;
    std::string RedoCaption() const;
    void Clear();

private:
    void DropRedoTail();
    void Trim();
    void AfterChange();
    [[noreturn]] void Fail(const TCommand& command, const std::exception* cause);

    view::THtmlControl* control_;
    std::unique_ptr<TCommandHooks> hooks_;
    TCommandFactory factory_;
    std::vector<std::unique_ptr<TCommand>> commands_;
    int32_t position_ = 0;
    int32_t totalSize_ = 0;
};

}  // namespace commands
