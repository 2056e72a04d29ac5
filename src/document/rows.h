#pragma once
// Rows and columns: the page body is a TColumn of TRows, each row ending
// with exactly one TReturn. The structural operations here keep that shape:
// a row never loses its final return, a column never loses its last row,
// the last row of a column ends with kind 0 and no other row does, and the
// rows of one paragraph carry equal paragraph attributes.
#include <memory>
#include <string>
#include <vector>

#include "document/glyph.h"

namespace document {

class TReturn;

// Images and tables aligned left or right float at the column's margins.
bool IsFloating(const TGlyph& g);

// The attributes every row of a paragraph carries.
struct TParagraphAttributes {
    int Type = 1;       // paragraph type 0-20
    int Align = 0;      // 0 not set
    int ListLevel = 0;
    std::string Extra;  // other attributes of the paragraph's tag
    bool operator==(const TParagraphAttributes&) const = default;
};

class TRow : public TComposite {
public:
    explicit TRow(TGlyphControl& control);
    // A row holding one TReturn of `kind`.
    static std::unique_ptr<TRow> CreateEmpty(TGlyphControl& control, int kind);

    TGlyphClass Class() const override { return TGlyphClass::Row; }

    int Left() const override;
    int Top() const override { return top_; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetBounds(int l, int t, int w, int h) override;
    int LineLeft() const override { return lineLeft_; }
    void SetLineLeft(int v) override { lineLeft_ = v; }
    int LineRight() const override { return lineRight_; }
    void SetLineRight(int v) override { lineRight_ = v; }
    int ContentLeft = -1, ContentRight = -1;
    // Index of the first child of each line; the first entry is 0.
    std::vector<int> Lines{0};
    int LineCount() const override { return static_cast<int>(Lines.size()); }
    int LineFirst(int line) const override;
    int LineOf(const TGlyph* child) const override;
    int LineTop(int line) const override;
    TGlyph* HitTest(TPoint p, bool floats, bool caretMode, bool strict) override;
    void SetAvailableWidth(int w) override;
    void SetAvailableWidthQuiet(int w) override;
    void Layout() override;
    void RelayoutAll() override;
    void RefreshImages() override;
    int MinWidth() const override { return minWidth_; }
    void SetMinWidth(int w) override { minWidth_ = w; }
    int MaxWidth() const override { return maxWidth_; }
    void SetMaxWidth(int w) override { maxWidth_ = w; }

    // ---- structure ----
    TReturn* FinalReturn() const;
    void Delete(int i) override;
    void Clear() override;
    void TakeChildren(TGlyph& from, int start) override;
    void ResetContent() override;
    void ClearContent() override;
    int PositionCount() const override;
    int PositionOf(const TGlyph* child) const override;
    bool RepairDoubleByte() override;

    // ---- paragraph ----
    int BreakKind() const override;
    void SetBreakKind(int k) override;
    int ParagraphType() const override { return para_.Type; }
    void SetParagraphType(int t) override;
    TRow* ParagraphFirstRow() const override;
    TRow* ParagraphLastRow() const;
    int ListLevel() const override { return para_.ListLevel; }
    void SetListLevel(int n) override;
    int Align() const override;
    void SetAlign(int a) override;
    int StoredAlign() const override { return para_.Align; }
    std::string ExtraAttributes() const override { return para_.Extra; }
    void SetExtraAttributes(const std::string& s) override;
    const TParagraphAttributes& Paragraph() const { return para_; }
    // Sets all attributes of the paragraph this row belongs to.
    void SetParagraph(const TParagraphAttributes& a);
    // This row takes the attributes without passing them on (used by the
    // column while it re-forms paragraphs).
    void AssignParagraph(const TParagraphAttributes& a) { para_ = a; }

    // ---- measuring and painting ----
    // Measures every character of the row, selecting fonts only when the
    // decoration changes.
    void MeasureChars();
    void Paint() override;
    void Invalidate() override;
    void WriteHtml(std::string& out) const override;
    void WriteHtmlFlat(std::string& out) const override;

protected:
    bool Accepts(int i, const TGlyph& child) const override;
    bool AcceptsRun(int i, const std::vector<std::unique_ptr<TGlyph>>& run) const override;

private:
    void ChangeParagraph(const TParagraphAttributes& a);
    friend class TColumn;
    void EnsureFinalReturn(int kind);

    int top_ = -1, width_ = 0, height_ = 0;
    int lineLeft_ = 0, lineRight_ = 0;
    int minWidth_ = 0, maxWidth_ = 0;
    TParagraphAttributes para_;
};

class TColumn : public TComposite {
public:
    explicit TColumn(TGlyphControl& control);
    // The body of a new page: one row holding one TReturn of kind 0.
    static std::unique_ptr<TColumn> CreateBody(TGlyphControl& control);

    TGlyphClass Class() const override { return TGlyphClass::Column; }
    TRow* RowAt(int i) const;

    int Left() const override { return left_; }
    int Top() const override { return top_; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetBounds(int l, int t, int w, int h) override;
    int AvailableWidth() const override { return availableWidth_; }
    int StoredAvailableWidth() const override { return availableWidth_; }
    void SetAvailableWidth(int w) override;
    void SetAvailableWidthQuiet(int w) override;
    int InsetX() const override;
    int InsetY() const override;
    int MarginX() const override { return marginLeft_; }
    void SetMarginX(int n) override { marginLeft_ = n; }
    int MarginY() const override { return marginTop_; }
    void SetMarginY(int n) override { marginTop_ = n; }
    int Align() const override { return 1; }
    std::vector<TGlyph*>* FloatList() override { return &floats_; }
    bool LayoutLocked() const override { return layoutLocked_; }
    void SetLayoutLocked(bool b) override { layoutLocked_ = b; }
    bool NeedsLayout() const override { return needsLayout_; }
    void SetNeedsLayout(bool b) override { needsLayout_ = b; }
    int DirtyTop = -1, DirtyBottom = 0;  // pixels; DirtyTop -1 none
    // Rows from `row` down meet changed floats and are laid out again.
    void MarkDirtyFrom(const TRow& row);
    void Layout() override;
    void RelayoutAll() override;
    TGlyph* HitTest(TPoint p, bool floats, bool caretMode, bool strict) override;
    // The row at height y (client coordinates): the first above the first
    // row, the last below the last.
    int RowIndexAt(int y) const;

    // ---- structure ----
    int Add(std::unique_ptr<TGlyph> child) override;
    void Insert(int i, std::unique_ptr<TGlyph> child) override;
    void Delete(int i) override;
    void MergeChildren(int a, int b) override;
    void Clear() override;
    void TakeChildren(TGlyph& from, int start) override;
    void ResetContent() override;
    void ClearContent() override;
    int PositionCount() const override;
    // Splits row `row` before child `at`: a new row after it takes the
    // children from `at` on (with the final return), and `row` gets a new
    // return of `kind` (1-5). Answers the new row.
    TRow* SplitRow(int row, int at, int kind);
    // Re-forms the paragraph around row i after rows or breaks changed:
    // kind 0 only on the last row, equal attributes within the paragraph.
    void RepairParagraphsAround(int i);

    void Paint() override;
    void PaintFloats() override;
    // Drops the floats that are `leaving` or lie inside it.
    void ForgetFloatsIn(const TGlyph& leaving);
    // Lists the floats that `entered` is or holds (not those inside tables).
    void AdoptFloatsIn(TGlyph& entered);
    void AddFloat(TGlyph& glyph);
    void RemoveFloat(const TGlyph& glyph);
    void WriteHtml(std::string& out) const override;
    void WriteHtmlFlat(std::string& out) const override;

protected:
    bool Accepts(int i, const TGlyph& child) const override;

private:
    void SyncParagraphFrom(int first);
    int ParagraphStartIndex(int i) const;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    int availableWidth_ = 0;
    int marginLeft_ = -1, marginTop_ = -1;
    bool layoutLocked_ = false, needsLayout_ = false;
    std::vector<TGlyph*> floats_;
};

}  // namespace document
