#pragma once
// Document offsets of the body's rows without walking the page: the number
// of positions in each row and the offset at which each row starts, kept
// through edits. A changed row forgets its count and the starts after it;
// inserted or removed rows are found by comparing the remembered rows with
// the column's at the next question, so that only what changed is counted
// again and a long page costs no more per keystroke than a short one.
#include <vector>

#include "document/glyph.h"

namespace view {

class TRowOffsets {
public:
    // The content of row `index` of `column` changed.
    void RowChanged(const document::TGlyph& column, int index);
    // Rows were inserted into the column or removed from it.
    void RowsChanged() { realign_ = true; }
    void Clear();
    // A row is freed: a new row at its address must not pass for it.
    void ForgetRow(const document::TGlyph* row);
    // Positions in row `index`, and the offset of its first position.
    int Count(const document::TGlyph& column, int index);
    int Start(const document::TGlyph& column, int index);
    // The row holding `offset` (the last row for an offset past the end);
    // `start` receives that row's start.
    int RowAt(const document::TGlyph& column, int offset, int& start);

private:
    void Sync(const document::TGlyph& column);
    void Extend(const document::TGlyph& column, int index);
    std::vector<const document::TGlyph*> rows_;
    std::vector<int> counts_;  // -1: not counted
    std::vector<int> starts_;  // valid for the first valid_ rows
    int valid_ = 0;
    bool realign_ = true;
};

}  // namespace view
