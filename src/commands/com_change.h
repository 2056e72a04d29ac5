#pragma once
// Changing the settings of the one element at the caret (image, rule,
// anchor, raw tag, object, applet, marquee, form controls) and the break
// kind of the return at the caret. The settings travel as the element's
// clipboard record: the old ones are the record the element writes, and
// applying a record is the element reading it.
#include <memory>

#include "commands/com_basic.h"

namespace commands {

class TComChangeElement : public TComBasic {
public:
    // `settings` must be a record of the element's own kind; otherwise (or
    // without an element) Valid() is false. Images keep their link and map.
    TComChangeElement(TCommandList& list, int code, const TCbrd& settings);
    // The image map of the image at the caret (TComSetMap).
    TComChangeElement(TCommandList& list, const std::vector<std::string>& mapLines);
    bool Valid() const { return newSettings_ != nullptr; }
    int32_t Size() const override;
    void Execute(bool first) override;
    void Undo() override;

private:
    // The element at the caret (a grabbed object first); null when none.
    document::TGlyph* Element() const;
    // Reads the old settings; false without a suitable element.
    bool CaptureOld();
    void Apply(const TCbrd& settings);
    int elementOffset_ = -1;
    std::unique_ptr<TCbrd> oldSettings_;
    std::unique_ptr<TCbrd> newSettings_;
};

class TComChangeRetType : public TComBasic {
public:
    // Valid() is false unless the caret is on a return that is not its
    // column's final one, and `kind` is 1-5.
    TComChangeRetType(TCommandList& list, int kind);
    bool Valid() const { return valid_; }
    int32_t Size() const override { return 32 + static_cast<int32_t>(before_.Extra.size() + after_.Extra.size()); }
    void Execute(bool first) override;
    void Undo() override;

private:
    void Apply(int kind);
    int kind_ = 0, oldKind_ = 0;
    // Joining or splitting paragraphs changes attributes on both sides.
    document::TParagraphAttributes before_, after_;
    bool valid_ = false;
};

}  // namespace commands
