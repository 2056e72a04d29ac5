#pragma once
// Code 17: a new table of columns x rows empty cells inserted before the
// caret (replacing a selection like every input).
#include "commands/com_basic.h"

namespace commands {

class TComInputTable : public TComInput {
public:
    TComInputTable(TCommandList& list, int cols, int rows);
    // Sizes of at least 1 and within the span limits.
    static bool ValidSize(int cols, int rows);

protected:
    int Insert() override;
    uint8_t GlyphKind() const override { return 7; }

private:
    int cols_, rows_;
};

}  // namespace commands
