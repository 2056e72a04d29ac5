#pragma once
// TCell: one cell of a table, a column of rows with the cell's attributes.
// Its parent is the table; the table places it (RowOffset, Left) and gives
// it a box that may be larger than its content.
#include <cstdint>
#include <memory>
#include <string>

#include "document/rows.h"

namespace document {

// Span limits: every read of a span is clamped to them, whatever is stored.
constexpr int kMaxColSpan = 1000;
constexpr int kMaxRowSpan = 65534;

class TCell : public TColumn {
public:
    explicit TCell(TGlyphControl& control);
    ~TCell() override;
    // A cell holding one row of the cell-default paragraph type with one
    // return of kind 0, width 0.
    static std::unique_ptr<TCell> NewCell(TGlyphControl& control);

    TGlyphClass Class() const override { return TGlyphClass::Cell; }

    // ---- attributes ----
    // Cells of one grid column report the stored width of the topmost cell
    // with the same column span.
    int SpecifiedWidth() const override;
    void SetSpecifiedWidth(int n) override;
    int StoredWidth() const { return width_; }
    int ColSpan() const override;
    void SetColSpan(int n) override;
    int RowSpan() const override;
    void SetRowSpan(int n) override;
    int StoredColSpan() const { return colSpan_; }
    int StoredRowSpan() const { return rowSpan_; }
    int Align() const override { return align_; }
    void SetAlign(int a) override;
    int VAlign() const override { return valign_; }
    void SetVAlign(int n) override;
    int32_t BgColor() const override { return bgColor_; }
    void SetBgColor(int32_t c) override;
    int32_t BackgroundItem() const override { return background_; }
    void SetBackgroundItem(int32_t n) override;
    std::string ExtraAttributes() const override { return extra_; }
    void SetExtraAttributes(const std::string& s) override { extra_ = s; }
    bool NoWrap() const override { return noWrap_; }
    void SetNoWrap(bool b) override;
    bool InNobr() const override { return noWrap_; }

    // ---- geometry ----
    int InsetX() const override;
    int InsetY() const override;
    int AbsoluteTop() const override;
    int MinWidth() const override { return minWidth_; }
    void SetMinWidth(int w) override { minWidth_ = w; }
    int MaxWidth() const override { return maxWidth_; }
    void SetMaxWidth(int w) override { maxWidth_ = w; }
    int BoxWidth = 0, BoxHeight = 0;
    // The table's slot where the cell was last found.
    mutable int SlotHint = 0;
    int RowOffset = 0;
    bool ContainsPoint(TPoint p) const override;
    int TableWidthFor(const TGlyph* table) const override;
    // Lays out the rows, then takes the content widths; a change of the
    // cell's size marks its table.
    void Layout() override;
    // Also true when a row changed since the cell was laid out (an edit
    // lays out only its row).
    bool NeedsLayout() const override;
    void SetAvailableWidth(int w) override;
    // Content widths from the rows as last laid out.
    void ComputeWidths();

    // ---- tree ----
    TGlyph* PrevSibling() const override;
    TGlyph* NextSibling() const override;
    int SourceIndent() const override;
    int BaseFontState(bool first) const override;

    // ---- drawing ----
    void Paint() override;
    void Invalidate() override;
    // The box in client coordinates.
    platform::TRect BoxRect() const;
    // Whether the cell holds nothing but its final return.
    bool IsEmptyCell() const;

    void WriteHtml(std::string& out) const override;
    void WriteHtmlFlat(std::string& out) const override;
    void WriteCellHtml(std::string& out, bool flat) const;
    void PlainText(std::string& out) const override;
    void ToClipboard(commands::TCbrdList& list) const override;
    void FromClipboard(commands::TCbrdList& list) override;
    void CollectItems(std::vector<int32_t>& items) const override;

private:
    // Tells the table, whose search for covering cells depends on spans.
    void SpansChanged();
    uint64_t RowsSignature() const;
    uint64_t laidOut_ = 0;
    int width_ = 0;
    int colSpan_ = 1, rowSpan_ = 1;
    uint8_t align_ = 1, valign_ = 4;
    int32_t bgColor_ = -1;
    int32_t background_ = 0;
    std::string extra_;
    bool noWrap_ = false;
    int minWidth_ = 0, maxWidth_ = 0;
};

}  // namespace document
