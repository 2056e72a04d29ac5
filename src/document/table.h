#pragma once
// TTable: a leaf of a row that keeps its cells in a grid of its own, stored
// row by row in one list (slot = column + row x ColCount). A slot is empty
// where a cell's column or row span covers the position. The structural
// primitives here are what the table commands call; each marks the table
// for layout. Column widths come from a width list (TCellWidthList) built
// from the cells' content widths and given widths.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/cell.h"
#include "document/glyph.h"

namespace document {

class TCellWidthList;

// A rectangle of grid positions: columns Left..Right-1, rows Top..Bottom-1.
struct TGridBlock {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Cols() const { return Right - Left; }
    int Rows() const { return Bottom - Top; }
    bool operator==(const TGridBlock&) const = default;
};

// A sort key of SortCells: the table column (mode 2) or row (mode 3) whose
// cells decide, and the order.
struct TSortKey {
    int Line = 0;
    bool Descending = false;
};

class TTable : public TGlyph {
public:
    // A table of one cell.
    explicit TTable(TGlyphControl& control);
    // A table of cols x rows new cells.
    TTable(TGlyphControl& control, int cols, int rows);
    ~TTable() override;

    TGlyphClass Class() const override { return TGlyphClass::Table; }

    // ---- attributes ----
    int SpecifiedWidth() const override { return width_; }
    void SetSpecifiedWidth(int n) override;
    int Border() const override { return border_; }
    void SetBorder(int n) override;
    int MarginX() const override { return spacing_; }
    void SetMarginX(int n) override;
    int MarginY() const override { return spacing_; }
    void SetMarginY(int n) override { SetMarginX(n); }
    int CellSpacing() const { return spacing_; }
    int Align() const override { return align_; }
    void SetAlign(int a) override;
    int CellPadding() const override { return padding_; }
    void SetCellPadding(int n) override;
    int32_t BgColor() const override { return bgColor_; }
    void SetBgColor(int32_t c) override;
    int32_t BackgroundItem() const override { return background_; }
    void SetBackgroundItem(int32_t n) override;
    std::string ExtraAttributes() const override { return extra_; }
    void SetExtraAttributes(const std::string& s) override { extra_ = s; }
    bool LayoutLocked() const override { return locked_; }
    void SetLayoutLocked(bool b) override { locked_ = b; }
    bool NeedsLayout() const override { return needsLayout_; }
    void SetNeedsLayout(bool b) override;
    // A cell's spans were set: the search window for covering cells grows.
    void NoteSpans(const TCell& cell);

    // ---- grid ----
    // Slots (covered ones included) and the cell in slot i (null when covered).
    int ChildCount() const override { return static_cast<int>(cells_.size()); }
    TGlyph* ChildAt(int i) const override;
    TGlyph* FirstChild() const override;
    TGlyph* LastChild() const override;
    int IndexOf(const TGlyph* child) const override;
    TCell* Cell(int col, int row) const;
    TGlyph* CellAt(int col, int row) const override { return Cell(col, row); }
    // Puts `cell` (a TCell the caller gives up, or null) into the slot,
    // freeing what stood there. An out-of-range slot raises
    // "Cell[%d,%d] is NULL".
    void SetCellAt(int col, int row, TGlyph* cell) override;
    void PutCell(int col, int row, std::unique_ptr<TCell> cell);
    // Takes the cell out of its slot without freeing it (the slot stays empty).
    std::unique_ptr<TCell> TakeCell(int col, int row);
    // The cell whose span covers the position (searching origins up and left).
    TCell* CellCovering(int col, int row) const;
    bool IsFree(int col, int row) const { return CellCovering(col, row) == nullptr; }
    // A new cell in every position no cell covers.
    void FillHoles();
    std::unique_ptr<TCell> NewCell() const;
    int ColumnOf(const TGlyph* cell) const override;
    int RowOf(const TGlyph* cell) const override;
    int ColCount() const override { return colCount_; }
    // Growing inserts empty slots at the end of every grid row; shrinking
    // frees the last slots of every row.
    void SetColCount(int n) override;
    int RowCount() const override;
    void SetRowCount(int n) override;

    // ---- structure ----
    void AppendColumn() override;
    void AppendRow() override;
    void InsertColumn(int c) override;
    void InsertRow(int r) override;
    void DeleteColumn(int c) override;
    void DeleteRow(int r) override;
    bool CanMerge(int col, int row, bool down) const override;
    void MergeCells(int col, int row, bool keepContent, bool down) override;
    void SplitCell(int col, int row, int at, bool down) override;
    void SetColumnWidth(TGlyph* cell, int col, int w) override;
    // The absorbed cell's slot is emptied (used by merges that keep content).
    void MergeChildren(int a, int b) override;
    // Places the list's next record (a cell record) into the grid; answers
    // the new cell, or null when the list holds no cell record there.
    TCell* PasteCellRecord(commands::TCbrdList& list);
    int PasteRow = 0;
    // Sorts a block of plain cells (modes 0-3, see the table commands).
    void SortCells(const TGridBlock& block, int mode, const std::vector<TSortKey>& keys);
    // Exchanges the block with the strip of cells beside it (0 left, 1 right,
    // 2 up, 3 down).
    void MoveBlock(const TGridBlock& block, int direction);
    bool CanMoveBlock(const TGridBlock& block, int direction) const;
    // Every grid position of the block holds an origin of span 1 x 1.
    bool BlockIsPlain(const TGridBlock& block) const;

    // ---- widths and layout ----
    int Left() const override { return left_; }
    int Top() const override { return top_; }
    int Width() const override { return boxWidth_; }
    int Height() const override { return boxHeight_; }
    void SetBounds(int l, int t, int w, int h) override;
    int AvailableWidth() const override;
    void SetAvailableWidth(int w) override;
    void SetAvailableWidthQuiet(int w) override;
    int MinWidth() const override;
    int MaxWidth() const override;
    // Width for the table itself (`cell` this table or null) or for one of
    // its cells.
    int TableWidthFor(const TGlyph* cell) const override;
    void FitColumns() override;
    int ColumnWidth(int i) const override;
    int RowHeight(int i) const override;
    int ColumnLeft(int i) const override;
    int RowTop(int i) const override;
    void Layout() override;
    void RelayoutAll() override;
    void RefreshImages() override;
    int PositionCount() const override;

    // ---- drawing and hit testing ----
    void Paint() override;
    void Invalidate() override;
    TGlyph* HitTest(TPoint p, bool floats, bool caretMode, bool strict) override;
    // Grid column / row at a client x / y; -1 outside.
    int GridColumnAt(int x) const;
    int GridRowAt(int y) const;

    // ---- output ----
    void WriteHtml(std::string& out) const override;
    void WriteHtmlFlat(std::string& out) const override;
    void WriteTableHtml(std::string& out, bool flat) const;
    void PlainText(std::string& out) const override;
    void ToClipboard(commands::TCbrdList& list) const override;
    void FromClipboard(commands::TCbrdList& list) override;
    void CollectItems(std::vector<int32_t>& items) const override;
    void CheckMobile(TMobileReport& report) const override;

private:
    void Changed();
    void FloatingChanged(bool wasFloat);
    void AdoptCell(TCell& cell);
    // Every cell's entry: its reported width, content widths and padding.
    void FillWidthList(TCellWidthList& list) const;
    void ComputeRowHeights();
    int64_t SlotOf(int col, int row) const { return int64_t{row} * colCount_ + col; }
    bool InGrid(int col, int row) const;

    std::vector<std::unique_ptr<TCell>> cells_;
    int colCount_ = 1;
    int width_ = 0;
    int border_ = 1;
    int spacing_ = 2;
    uint8_t align_ = 0;
    int padding_ = 2;
    int32_t bgColor_ = -1;
    int32_t background_ = 0;
    std::string extra_;
    bool locked_ = false, needsLayout_ = true;
    int left_ = 0, top_ = 0, boxWidth_ = 0, boxHeight_ = 0;
    // What the last layout used: the width offered and the grid geometry.
    int laidOutFor_ = -1;
    // Column widths have been fitted since the last full relayout began;
    // before that a cell offers nested tables the whole outside width, so
    // that they are not squeezed and laid out again level by level.
    bool fitted_ = false;
    // The largest column and row spans of the cells; empty when unknown.
    TSize LargestSpans() const;
    mutable TSize largestSpans_;
    std::vector<int> colWidths_, rowHeights_;
};

// For callers holding a table as a glyph: the cell covering (col, row),
// and the block-move test; null / false when `table` is no table.
TGlyph* CellCoveringAt(const TGlyph& table, int col, int row);
bool CanMoveCellBlock(const TGlyph& table, const TGridBlock& block, int direction);

}  // namespace document
