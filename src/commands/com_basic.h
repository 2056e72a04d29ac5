#pragma once
// The bases of the edit commands: TComBasic (one element at the caret),
// TComDelete and TComCut (remove the selection, keep it as records),
// TComInput (insert before the caret, replacing a selection) and its
// typing, input-method and Return commands.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/command.h"
#include "commands/command_codes.h"
#include "commands/edit_ops.h"
#include "records/cbrd_list.h"

namespace commands {

// A command that works at the caret: it keeps the caret as an offset.
class TComBasic : public TCommand {
public:
    explicit TComBasic(TCommandList& list);
    std::string GetName() const override { return CommandName(code_); }
    const char* ClassName() const override { return CommandClassName(code_); }

protected:
    void SetCode(int code) { code_ = code; }
    view::THtmlControl& Ctl() const { return *control_; }
    TEditOps Ops() const { return TEditOps(*control_); }
    void RestoreCaret() { Ops().PutCaret(caretOffset_); }
    int caretOffset_ = 0;

private:
    view::THtmlControl* control_;
    int code_ = 0;
};

// Deletes the selection (or the glyph at the caret) and keeps it as records.
class TComDelete : public TComBasic {
public:
    // Captures the control's selection; Valid() is false when there is
    // nothing to delete (the caret on a column's final return).
    explicit TComDelete(TCommandList& list, int code = cmDelete);
    bool Valid() const { return valid_; }
    int32_t Size() const override;
    void Execute(bool first) override;
    void Undo() override;

    const TCbrdList& Records() const { return records_; }
    TOffsetRange Range() const { return range_; }
    // Set when the delete replaces a selection for an input command, which
    // lays the row out after its insertion.
    bool Inner = false;

protected:
    // Puts the selection back as it was captured.
    void Reselect();

private:
    void EmptyCells();
    TSavedSelection selection_;
    TOffsetRange range_;
    TCbrdList records_;
    document::TParagraphAttributes endParagraph_;
    int tableOffset_ = -1;  // a block of cells: the table's offset
    bool valid_ = false;
};

// Copies the selection to the clipboard, then deletes it.
class TComCut : public TComDelete {
public:
    explicit TComCut(TCommandList& list) : TComDelete(list, cmCut) {}
    void Execute(bool first) override;
};

// Inserts before the caret glyph, first deleting a selection. Undo removes
// exactly the range the insertion covered, measured when it ran.
class TComInput : public TComBasic {
public:
    TComInput(TCommandList& list, int code);
    int32_t Size() const override;
    void Execute(bool first) override;
    void Undo() override;

    // A new glyph of the family's class, inserted before the caret glyph.
    virtual document::TGlyph* CreateGlyph();

protected:
    // The insertion itself, before the caret glyph; answers how many
    // positions went in.
    virtual int Insert() = 0;
    // Kind of the record whose glyph CreateGlyph makes (255: none).
    virtual uint8_t GlyphKind() const { return 255; }
    int32_t fixedSize_ = 8;
    std::unique_ptr<TComDelete> replaced_;
    TOffsetRange inserted_;
    document::TParagraphAttributes caretParagraph_;
};

class TComInputAscii : public TComInput {
public:
    TComInputAscii(TCommandList& list, uint16_t code);

protected:
    int Insert() override;
    uint16_t code_;
};

class TComInputWords : public TComInput {
public:
    TComInputWords(TCommandList& list, std::vector<uint16_t> codes);
    int32_t Size() const override;

protected:
    int Insert() override;
    std::vector<uint16_t> codes_;
};

class TComInputReturn : public TComInput {
public:
    TComInputReturn(TCommandList& list, int kind);

protected:
    int Insert() override;
    int kind_;
};

// One element with default settings (rules, objects, applets, marquee and
// form marks), an image or image button with its item, an anchor with its
// name, or raw HTML.
class TComInputElement : public TComInput {
public:
    TComInputElement(TCommandList& list, int code, uint8_t kind, int32_t itemId = 0, std::string text = {});
    int32_t Size() const override;
    // The glyph the last Execute put in (a property dialog goes on editing
    // it); null before and after an undo.
    document::TGlyph* Made() const { return made_; }
    void Undo() override;

protected:
    int Insert() override;
    uint8_t GlyphKind() const override { return kind_; }
    uint8_t kind_;
    int32_t itemId_;
    std::string text_;
    document::TGlyph* made_ = nullptr;
};

// The glyph the last command of the list inserted when that command put in
// one element (TComInputElement); null otherwise.
document::TGlyph* LastInsertedElement(const TCommandList& list);

// Types one character the way typing does: decoration and link copied from
// the character before the caret (or the caret glyph at a row start).
void InsertTypedChar(view::THtmlControl& control, uint16_t code);

}  // namespace commands
