#pragma once
// TComLink: gives every selected character and image one link value (the
// empty value removes links). Only links change, never the glyphs, so undo
// keeps the old value of each linkable glyph in selection order instead of
// a copy of the selected content.
#include <cstdint>
#include <vector>

#include "commands/command.h"
#include "commands/edit_ops.h"
#include "records/cbrd.h"

namespace commands {

class TComLink : public TCommand {
public:
    // Captures the selection (an ordinary one or a block of cells) and the
    // links of its characters and images. Valid() is false without a
    // selection or when nothing selected can hold a link.
    TComLink(TCommandList& list, const TLinkStyle& value);
    bool Valid() const { return !oldLinks_.empty(); }
    int32_t Size() const override;
    std::string GetName() const override;
    const char* ClassName() const override;
    void Execute(bool first) override;
    void Undo() override;

private:
    // Puts the link `valueOf(i)` on the i-th linkable glyph of the
    // selection, then lays out the rows that changed.
    template <class ValueOf>
    void Apply(ValueOf&& valueOf);
    TSavedSelection selection_;
    TLinkStyle value_;
    std::vector<TLinkStyle> oldLinks_;
};

}  // namespace commands
