#pragma once
// The column-width distribution of a table: one entry per (first column,
// span) seen among the cells, with the given width and the content's
// narrowest and natural widths; Distribute turns them into one width per
// grid column within the width available.
#include <cstdint>
#include <vector>

namespace document {

struct TCellWidth {
    int Column = 0;
    int Span = 1;        // 1 after distribution
    int Specified = 0;   // > 0 pixels, < 0 percent, 0 auto
    int MinWidth = 0;
    int MaxWidth = 0;
};

class TCellWidthList {
public:
    int Available = 0;
    int Padding2 = 0;
    int Spacing2 = 0;
    int ColumnsUsed = 0;
    std::vector<TCellWidth> Entries;

    // Each creates the (col, span) entry when new and raises its value to
    // the largest seen; a positive width also raises the entry's maximum
    // to width + Padding2.
    void SetSpecified(int col, int span, int width);
    void SetMin(int col, int span, int width);
    void SetMax(int col, int span, int width);

    // Spreads spanning entries over single columns, merges the entries of
    // one column, and grows the columns into the room left.
    void Distribute();
    // The width of each of `columns` grid columns (a column without an
    // entry is 0).
    std::vector<int> Widths(int columns) const;

private:
    TCellWidth& Entry(int col, int span, bool* created = nullptr);
    TCellWidth& Single(int col);
    void SpreadSpanning(const TCellWidth& spanning);
    void MergeColumns();
    void GrowIntoRoom();
};

}  // namespace document
