#pragma once
// Paragraph formatting of the selection: alignment, paragraph type and list
// level. Each keeps the old value of every paragraph it touches, one value
// per paragraph in the order the paragraphs are met, and undo reads them
// back in that same order.
#include <string>
#include <vector>

#include "commands/com_basic.h"

namespace document {
class TRow;
}

namespace commands {

class TComRowSelect : public TCommand {
public:
    TComRowSelect(TCommandList& list, int code);
    int32_t Size() const override { return static_cast<int32_t>(stream_.size()) + fixedSize_; }
    std::string GetName() const override { return CommandName(code_); }
    const char* ClassName() const override { return CommandClassName(code_); }
    void Execute(bool first) override;
    void Undo() override;

protected:
    // Must be called by the subclass's constructor: records the old values.
    void CaptureOld();
    // The old value of a paragraph's first row, appended to the stream.
    virtual void WriteOld(const document::TRow& first, std::string& stream) const = 0;
    // Reads one value at `pos` (advancing it) and sets it on the paragraph.
    virtual void RestoreOld(document::TRow& first, const std::string& stream, size_t& pos) const = 0;
    virtual void ApplyNew(document::TRow& first) const = 0;
    int32_t fixedSize_ = 17;

private:
    // The first row of every paragraph the selection touches, each once, in
    // the order they are met (a block of cells: its cells row by row).
    std::vector<document::TRow*> Paragraphs() const;
    void RelayoutAfter(const std::vector<document::TRow*>& paragraphs);
    view::THtmlControl* control_;
    int code_;
    TSavedSelection selection_;
    std::string stream_;
};

// Alignment: 0 none, 1 left, 2 right, 4 centre.
class TComRowAlign : public TComRowSelect {
public:
    TComRowAlign(TCommandList& list, int align);

protected:
    void WriteOld(const document::TRow& first, std::string& stream) const override;
    void RestoreOld(document::TRow& first, const std::string& stream, size_t& pos) const override;
    void ApplyNew(document::TRow& first) const override;

private:
    int align_;
};

// Paragraph type 0-20.
class TComRowType : public TComRowSelect {
public:
    TComRowType(TCommandList& list, int type);

protected:
    void WriteOld(const document::TRow& first, std::string& stream) const override;
    void RestoreOld(document::TRow& first, const std::string& stream, size_t& pos) const override;
    void ApplyNew(document::TRow& first) const override;

private:
    int type_;
};

// Adds a signed change to the list level; a level never goes below 0.
class TComRowIndent : public TComRowSelect {
public:
    TComRowIndent(TCommandList& list, int change);

protected:
    void WriteOld(const document::TRow& first, std::string& stream) const override;
    void RestoreOld(document::TRow& first, const std::string& stream, size_t& pos) const override;
    void ApplyNew(document::TRow& first) const override;

private:
    int change_;
};

}  // namespace commands
