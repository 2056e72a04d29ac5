#pragma once
// Pasting records at the caret (clipboard, HTML file, HTML text, a given
// list) and moving the selection by drag and drop.
#include <functional>
#include <memory>
#include <string>

#include "commands/com_basic.h"

namespace commands {

// Pastes a record list at the caret, replacing a selection. The records
// are taken when the command is made.
class TComPasteRecords : public TComInput {
public:
    TComPasteRecords(TCommandList& list, int code);
    int32_t Size() const override;
    TCbrdList& Records() { return records_; }

protected:
    int Insert() override;
    TCbrdList records_;
};

// The clipboard: the private record format, else its plain text, where a
// line feed (the line end of Linux programs) is a line break like CR LF.
// A caller that has read the clipboard already hands its records over.
class TComPaste : public TComPasteRecords {
public:
    explicit TComPaste(TCommandList& list, const TCbrdList* read = nullptr);
};

// Clipboard text to records: CR LF, CR and LF each end a line.
void PlainTextToRecords(const std::string& text, int codePage, bool noHalf, TCbrdList& out);

// Turns an HTML file (or text) into the records of a fragment for the page
// being edited; installed by the HTML layer. `isFile`: `source` is a path.
using TFragmentBuilder =
    std::function<void(view::THtmlControl& control, const std::string& source, bool isFile, TCbrdList& out)>;
void SetFragmentBuilder(TFragmentBuilder builder);
bool HasFragmentBuilder();

// An HTML file (code 36) or an HTML text (code 37) pasted at the caret.
class TComPasteHtml : public TComPasteRecords {
public:
    TComPasteHtml(TCommandList& list, int code, const std::string& source);
};

// Inserts a copy of the given records (replace).
class TComDirectPaste : public TComPasteRecords {
public:
    TComDirectPaste(TCommandList& list, const TCbrdList& records);
    int32_t Size() const override { return records_.TotalSize() + 16 + TComInput::Size() - fixedSize_; }
};

// Moves the selection before the glyph at a target offset: the selection
// is deleted, then its records are pasted at the target. Undo takes the
// pasted range out (measured when it went in) and puts the selection back.
class TComMove : public TComBasic {
public:
    // Valid() is false when there is no selection or the target lies in it.
    TComMove(TCommandList& list, int targetOffset);
    bool Valid() const { return delete_ != nullptr; }
    int32_t Size() const override;
    void Execute(bool first) override;
    void Undo() override;

private:
    std::unique_ptr<TComDelete> delete_;
    int target_ = 0;
    TOffsetRange moved_;
    document::TParagraphAttributes targetParagraph_;
};

}  // namespace commands
