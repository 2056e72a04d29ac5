#pragma once
// The glyph interface. Every element of a page - character, line end,
// image, rule, table, cell, form control, marquee mark, paragraph row, the
// page body - is a TGlyph, and every glyph answers every operation: the
// defaults here are harmless (0, -1, empty, nothing), so callers need not
// test a glyph's class before asking it something. Classes override what
// applies to them.
//
// Strings are CP932 byte strings unless named wide. Points are client
// coordinates of the control.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/decorate.h"
#include "document/geometry.h"
#include "document/links.h"
#include "platform/canvas.h"

namespace commands {
class TCbrdList;
}

namespace document {

class TGlyphControl;
class TRow;
class TColumn;
class TChar;

enum class TGlyphClass {
    Glyph, Composite, Row, Column, Cell, Table,
    Char, Return, Img, HorzLine, Mark, Tag, Embed, Applet, MarqueeBegin, MarqueeEnd,
    InputBegin, InputEnd, InputText, InputTexts, InputCheck, InputSelect, InputButton,
    InputHide, InputImg, InputFile,
};


// Break kinds of a TReturn.
enum TBreakKind : uint8_t {
    bkEndOfColumn = 0, bkEndOfParagraph = 1, bkBreak = 2,
    bkClearLeft = 3, bkClearRight = 4, bkClearAll = 5,
};
// Paragraph types that matter to glyphs.
constexpr int kParagraphPre = 8;
constexpr int kParagraphCellDefault = 20;

// Page bytes (CP932) as UTF-16.
std::u16string WideFromPage(const std::string& bytes);

// Receives what an i-mode page cannot show (the i-mode check).
class TMobileReport {
public:
    virtual ~TMobileReport() = default;
    virtual void Report(const class TGlyph& glyph, const std::string& message) = 0;
    // Bytes of an image file the page shows.
    virtual void AddImageBytes(int64_t bytes) { (void)bytes; }
};

class TGlyph {
public:
    explicit TGlyph(TGlyphControl& control) : control_(&control) {}
    virtual ~TGlyph();
    TGlyph(const TGlyph&) = delete;
    TGlyph& operator=(const TGlyph&) = delete;

    virtual TGlyphClass Class() const { return TGlyphClass::Glyph; }
    bool IsRow() const { return Class() == TGlyphClass::Row; }
    bool IsColumn() const { return Class() == TGlyphClass::Column || Class() == TGlyphClass::Cell; }
    bool IsCell() const { return Class() == TGlyphClass::Cell; }
    bool IsTable() const { return Class() == TGlyphClass::Table; }
    bool IsReturn() const { return Class() == TGlyphClass::Return; }
    bool IsChar() const { return Class() == TGlyphClass::Char; }

    TGlyphControl& Control() const { return *control_; }
    platform::ICanvas* Canvas() const;
    TGlyph* Parent() const { return parent_; }
    // Only composites and tables set it, when they take a child.
    void SetParent(TGlyph* parent) { parent_ = parent; }

    // ---- geometry ----
    virtual int Left() const { return 0; }
    virtual int Top() const { return 0; }
    virtual int Width() const { return 0; }
    virtual int Height() const { return 0; }
    virtual int AbsoluteTop() const;
    int AbsoluteLeft() const;
    virtual void SetBounds(int l, int t, int w, int h) { (void)l; (void)t; (void)w; (void)h; }
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
    platform::TRect AbsoluteRect() const;

    virtual int AvailableWidth() const;
    virtual void SetAvailableWidth(int w) { (void)w; }
    virtual int StoredAvailableWidth() const { return AvailableWidth(); }
    virtual void SetAvailableWidthQuiet(int w) { (void)w; }
    virtual int InnerWidth() const { return Width() - 2 * InsetX(); }
    virtual void SetInnerWidth(int w) { SetWidth(w + 2 * InsetX()); }
    virtual int InnerHeight() const { return Height() - 2 * InsetY(); }
    virtual void SetInnerHeight(int h) { SetHeight(h + 2 * InsetY()); }
    virtual int InsetX() const { return MarginX(); }
    virtual int InsetY() const { return MarginY(); }
    virtual int MarginX() const { return 0; }
    virtual void SetMarginX(int n) { (void)n; }
    virtual int MarginY() const { return 0; }
    virtual void SetMarginY(int n) { (void)n; }
    virtual int MinWidth() const { return Width(); }
    virtual void SetMinWidth(int w) { (void)w; }
    virtual int MaxWidth() const { return 0; }
    virtual void SetMaxWidth(int w) { (void)w; }
    virtual int NaturalWidth(const TGlyph* except) const { (void)except; return 0; }
    virtual int TableWidthFor(const TGlyph* cell) const { (void)cell; return 0; }
    virtual int LineCount() const;
    virtual int LineHeight(int line) const;
    virtual int LineTop(int line) const;
    virtual int LineFirst(int line) const;
    virtual int LineLeft() const { return 0; }
    virtual void SetLineLeft(int v) { (void)v; }
    virtual int LineRight() const { return 0; }
    virtual void SetLineRight(int v) { (void)v; }
    virtual std::vector<TGlyph*>* FloatList() { return nullptr; }
    virtual bool LayoutLocked() const { return false; }
    virtual void SetLayoutLocked(bool b) { (void)b; }
    virtual bool NeedsLayout() const { return false; }
    virtual void SetNeedsLayout(bool b) { (void)b; }
    virtual void Layout() {}
    virtual void RelayoutAll() {}
    virtual void RefreshImages() {}
    virtual void ReloadImage() {}

    // ---- tree and navigation ----
    virtual TGlyph* ChildAt(int i) const { (void)i; return nullptr; }
    virtual int ChildCount() const { return 0; }
    virtual TGlyph* FirstChild() const { return ChildAt(0); }
    virtual TGlyph* LastChild() const { return ChildAt(ChildCount() - 1); }
    virtual TGlyph* PrevSibling() const;
    virtual TGlyph* NextSibling() const;
    virtual TGlyph* PrevLeaf() const;
    virtual TGlyph* NextLeaf() const;
    virtual TGlyph* LeafAbove() const;
    virtual TGlyph* LeafBelow() const;
    virtual int IndexOf(const TGlyph* child) const { (void)child; return -1; }
    virtual int Add(std::unique_ptr<TGlyph> child);
    virtual void Insert(int i, std::unique_ptr<TGlyph> child);
    virtual void Delete(int i);
    virtual void MergeChildren(int a, int b) { (void)a; (void)b; }
    virtual void Clear();
    virtual void TakeChildren(TGlyph& from, int start);
    virtual void ResetContent() {}
    virtual void ClearContent() {}

    // ---- positions ----
    virtual int PositionCount() const { return 0; }
    virtual int PositionOf(const TGlyph* child) const { (void)child; return -1; }
    virtual int LineOf(const TGlyph* child) const { (void)child; return -1; }
    virtual int ColumnOf(const TGlyph* cell) const { (void)cell; return -1; }
    virtual int RowOf(const TGlyph* cell) const { (void)cell; return -1; }

    // ---- drawing ----
    virtual bool IsInView() const;
    virtual void Paint() {}
    virtual void PaintFloats();
    virtual void Invalidate();

    // ---- hit testing and mouse ----
    virtual TGlyph* HitTest(TPoint p, bool floats, bool caretMode, bool strict);
    virtual bool ContainsPoint(TPoint p) const;
    virtual bool CanGrab() const;
    // Without handles: a press inside grabs the glyph, a move with the
    // button down shows where it would drop, the release leaves the move.
    virtual void MouseDown(TPoint p);
    virtual void MouseUp(TPoint p);
    virtual void MouseMove(TPoint p);
    virtual void EditProperties() {}

    // ---- character attributes and search ----
    virtual uint16_t CharCode() const { return 0; }
    virtual void SetCharCode(uint16_t c) { (void)c; }
    virtual std::string CharText() const { return {}; }
    virtual std::u16string CharTextWide() const;
    virtual int FontSize() const { return 0; }
    virtual void SetFontSize(int n) { (void)n; }
    int EffectiveFontSize() const;
    virtual uint8_t Style() const { return 0; }
    virtual void SetStyle(uint8_t s) { (void)s; }
    virtual int32_t Color() const { return -1; }
    virtual void SetColor(int32_t c) { (void)c; }
    virtual std::string Face() const { return {}; }
    virtual std::string FaceName() const { return Face(); }
    virtual void SetFace(const std::string& s) { (void)s; }
    virtual std::string Ruby() const { return {}; }
    virtual void SetRuby(const std::string& s) { (void)s; }
    virtual bool NoWrap() const;
    virtual void SetNoWrap(bool b) { (void)b; }
    virtual bool InNobr() const { return false; }
    virtual void ApplyCharStyle(const TCharStyle& s) { (void)s; }
    virtual bool SameChar(uint16_t code, bool loose) const { (void)code; (void)loose; return false; }
    virtual bool RepairDoubleByte();
    virtual TLinkStyle GetLink() const { return {}; }
    virtual void SetLink(const TLinkStyle& l) { (void)l; }
    virtual bool IsLinked() const { return false; }

    // ---- paragraph attributes ----
    virtual int BreakKind() const { return 1; }
    virtual void SetBreakKind(int k) { (void)k; }
    virtual int ParagraphType() const { return 0; }
    virtual void SetParagraphType(int t) { (void)t; }
    virtual TRow* ParagraphFirstRow() const { return nullptr; }
    virtual int ListLevel() const { return -1; }
    virtual void SetListLevel(int n) { (void)n; }
    virtual int ListOrdinal() const;
    virtual int Align() const { return 0; }
    virtual void SetAlign(int a) { (void)a; }
    virtual int StoredAlign() const { return Align(); }

    // ---- element attributes ----
    virtual int32_t ItemId() const { return 0; }
    virtual void SetItemId(int32_t n) { (void)n; }
    virtual TSize SpecifiedSize() const { return {}; }
    virtual void SetSpecifiedSize(TSize s) { (void)s; }
    virtual std::string AltText() const { return {}; }
    virtual void SetAltText(const std::string& s) { (void)s; }
    virtual int Border() const { return -1; }
    virtual void SetBorder(int n) { (void)n; }
    virtual std::vector<std::string>* MapAreas() { return nullptr; }
    virtual std::string ExtraAttributes() const { return {}; }
    virtual void SetExtraAttributes(const std::string& s) { (void)s; }
    virtual bool NoShade() const { return false; }
    virtual void SetNoShade(bool b) { (void)b; }
    virtual std::string TagText() const { return {}; }
    virtual void SetTagText(const std::string& s) { (void)s; }
    // form attributes
    virtual int32_t ActionItem() const { return 0; }
    virtual void SetActionItem(int32_t n) { (void)n; }
    virtual std::string ActionUrl() const { return {}; }
    virtual void SetActionUrl(const std::string& s) { (void)s; }
    virtual int FormMethod() const { return 0; }
    virtual void SetFormMethod(int m) { (void)m; }
    virtual std::string FieldName() const { return {}; }
    virtual void SetFieldName(const std::string& s) { (void)s; }
    virtual std::string FormTarget() const { return {}; }
    virtual void SetFormTarget(const std::string& s) { (void)s; }
    virtual std::string EncType() const { return {}; }
    virtual void SetEncType(const std::string& s) { (void)s; }
    virtual int FieldSize() const { return 0; }
    virtual void SetFieldSize(int n) { (void)n; }
    virtual int MaxLength() const { return 0; }
    virtual void SetMaxLength(int n) { (void)n; }
    virtual std::string FieldValue() const { return {}; }
    virtual void SetFieldValue(const std::string& s) { (void)s; }
    virtual bool IsPassword() const { return false; }
    virtual void SetIsPassword(bool b) { (void)b; }
    virtual bool Checked() const { return false; }
    virtual void SetChecked(bool b) { (void)b; }
    virtual bool IsRadio() const { return false; }
    virtual void SetIsRadio(bool b) { (void)b; }
    virtual bool Multiple() const { return false; }
    virtual void SetMultiple(bool b) { (void)b; }
    virtual int ButtonKind() const { return 0; }
    virtual void SetButtonKind(int k) { (void)k; }
    virtual std::string AccessKey() const { return {}; }
    virtual void SetAccessKey(const std::string& s) { (void)s; }

    // ---- tables ----
    virtual int SpecifiedWidth() const { return 0; }
    virtual void SetSpecifiedWidth(int n) { (void)n; }
    virtual int ColSpan() const { return 1; }
    virtual void SetColSpan(int n) { (void)n; }
    virtual int RowSpan() const { return 1; }
    virtual void SetRowSpan(int n) { (void)n; }
    virtual int VAlign() const { return 0; }
    virtual void SetVAlign(int n) { (void)n; }
    virtual TGlyph* CellAt(int col, int row) const { (void)col; (void)row; return nullptr; }
    virtual void SetCellAt(int col, int row, TGlyph* cell) { (void)col; (void)row; (void)cell; }
    virtual int ColCount() const { return 0; }
    virtual void SetColCount(int n) { (void)n; }
    virtual int RowCount() const { return 0; }
    virtual void SetRowCount(int n) { (void)n; }
    virtual int ColumnLeft(int i) const { (void)i; return 0; }
    virtual int ColumnWidth(int i) const { (void)i; return 0; }
    virtual int RowTop(int i) const { (void)i; return 0; }
    virtual int RowHeight(int i) const { (void)i; return 0; }
    virtual int CellPadding() const { return 0; }
    virtual void SetCellPadding(int n) { (void)n; }
    virtual int32_t BackgroundItem() const { return 0; }
    virtual void SetBackgroundItem(int32_t n) { (void)n; }
    virtual int32_t BgColor() const { return -1; }
    virtual void SetBgColor(int32_t c) { (void)c; }
    virtual void AppendColumn() {}
    virtual void AppendRow() {}
    virtual void InsertColumn(int i) { (void)i; }
    virtual void InsertRow(int i) { (void)i; }
    virtual void DeleteColumn(int i) { (void)i; }
    virtual void DeleteRow(int i) { (void)i; }
    virtual void FitColumns() {}
    virtual bool CanMerge(int col, int row, bool down) const;
    virtual bool RowIsPlain(int row) const;
    virtual bool ColumnIsPlain(int col) const;
    virtual bool RowIsComplete(int row) const;
    virtual bool ColumnIsComplete(int col) const;
    virtual void SetColumnWidth(TGlyph* cell, int col, int w) { (void)cell; (void)col; (void)w; }
    virtual void MergeCells(int col, int row, bool keepContent, bool down) { (void)col; (void)row; (void)keepContent; (void)down; }
    virtual void SplitCell(int col, int row, int at, bool down) { (void)col; (void)row; (void)at; (void)down; }

    // ---- HTML output and text ----
    virtual void WriteHtml(std::string& out) const { (void)out; }
    virtual void WriteHtmlFlat(std::string& out) const { WriteHtml(out); }
    virtual void WriteHtmlWide(std::u16string& out) const;
    virtual void WriteHtmlFlatWide(std::u16string& out) const;
    virtual void PlainText(std::string& out) const { (void)out; }
    virtual int SourceIndent() const;
    virtual int BaseFontState(bool first) const;

    // ---- clipboard records ----
    virtual void ToClipboard(commands::TCbrdList& list) const { (void)list; }
    virtual void FromClipboard(commands::TCbrdList& list) { (void)list; }

    // ---- project items and checks ----
    virtual void CollectItems(std::vector<int32_t>& items) const;
    virtual void CheckMobile(TMobileReport& report) const;

    // ---- non-virtual helpers ----
    TGlyph* EnclosingTable() const;
    TGlyph* EnclosingCell() const;    // from the glyph itself
    TColumn* EnclosingColumn() const;  // from the glyph itself
    TRow* EnclosingRow() const;
    bool StartsParagraph() const;
    bool IsHeadingRow() const;
    // Whether a line may break before this glyph (after its previous sibling).
    bool CanBreakBefore() const;
    std::string SourceIndentText(int depth) const;

protected:
    // Invalidates `r` unless nothing should be drawn now.
    void InvalidateArea(const platform::TRect& r) const;
    // Asks the row holding this glyph for layout.
    void RelayoutRow();

private:
    friend class TComposite;
    TGlyphControl* control_;
    TGlyph* parent_ = nullptr;
    // Where the parent last found this glyph; edits move it by little, so
    // the search starts there (sibling steps stay cheap in long rows).
    mutable int indexHint_ = 0;
};

// The error a programming mistake raises ("can't insert!").
class TGlyphError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A glyph with an ordered list of owned children.
class TComposite : public TGlyph {
public:
    using TGlyph::TGlyph;
    ~TComposite() override;

    TGlyphClass Class() const override { return TGlyphClass::Composite; }
    TGlyph* ChildAt(int i) const override;
    int ChildCount() const override { return static_cast<int>(children_.size()); }
    int IndexOf(const TGlyph* child) const override;
    int Add(std::unique_ptr<TGlyph> child) override;
    void Insert(int i, std::unique_ptr<TGlyph> child) override;
    // Inserts `run` in its order from index i on, as one Insert after the
    // other would, with one notice of the change. Each glyph must be one
    // this composite accepts before its child i (a row's final return is
    // not); nothing is inserted when one is not. `run` is left empty.
    void InsertRun(int i, std::vector<std::unique_ptr<TGlyph>>& run);
    // The same for a run of characters, without asking each what it is:
    // characters neither float nor hold glyphs, and a composite takes one
    // character where it takes another.
    void InsertChars(int i, std::vector<std::unique_ptr<TChar>>& run);
    void Delete(int i) override;
    void MergeChildren(int a, int b) override;
    void Clear() override;
    void TakeChildren(TGlyph& from, int start) override;
    void RelayoutAll() override;
    void RefreshImages() override;
    void PlainText(std::string& out) const override;
    void WriteHtml(std::string& out) const override;
    void WriteHtmlFlat(std::string& out) const override;

    // Takes child i out of the list without freeing it.
    std::unique_ptr<TGlyph> Extract(int i);

protected:
    // Whether `child` may stand at index i; the classes with invariants say no.
    virtual bool Accepts(int i, const TGlyph& child) const { (void)i; (void)child; return true; }
    // Whether every glyph of `run` may stand before child i.
    virtual bool AcceptsRun(int i, const std::vector<std::unique_ptr<TGlyph>>& run) const;
    void InsertUnchecked(int i, std::unique_ptr<TGlyph> child);
    // Tells the control that children came or went.
    void ReportChildrenChanged();
    // After `count` glyphs went in at index i: they know their parent and
    // place, and so does the glyph after them.
    void AdoptRun(int i, int count);
    // Frees every child (floats of the column forgotten first).
    void FreeAll();
    std::vector<std::unique_ptr<TGlyph>> children_;
};

// A glyph with a free rectangle: images, rules, embedded objects.
class TRectGlyph : public TGlyph {
public:
    using TGlyph::TGlyph;
    int Left() const override { return left_; }
    int Top() const override { return top_; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetBounds(int l, int t, int w, int h) override;
    int Align() const override { return align_; }
    void SetAlign(int a) override;
    bool CanGrab() const override { return true; }
    bool IsFloat() const { return Align() == 1 || Align() == 2; }
    // Resize handles of the grabbed object.
    void MouseDown(TPoint p) override;
    void MouseMove(TPoint p) override;
    void MouseUp(TPoint p) override;
    // Which handle a point is on (4 pixels along each edge).
    TCursorKind ZoneAt(TPoint p) const;

    // Width and height from the given size, the natural size and the insets.
    virtual void RecomputeSize() {}
    // Keeps the picture's proportions while a corner is dragged.
    virtual TSize FitSize(int w, int h) const;
    // The picture's own size; 0 x 0 without picture.
    virtual TSize NaturalSize() const { return {}; }

protected:
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    uint8_t align_ = 0;

private:
    platform::TRect BandFor(TPoint p) const;
    TCursorKind dragZone_ = TCursorKind::Arrow;
    platform::TRect band_;
    TPoint pressed_;
    bool pressedHere_ = false, resized_ = false, dragged_ = false;
    int zoneEdges_ = 0;
};

// A glyph shown as a small mark while editing: 16 x 16, the preview
// character size in the mobile preview, nothing when marks are hidden.
class TIconGlyph : public TGlyph {
public:
    using TGlyph::TGlyph;
    int Left() const override { return left_; }
    int Top() const override { return top_; }
    int Width() const override;
    int Height() const override;
    void SetBounds(int l, int t, int w, int h) override;
    void Paint() override;

protected:
    // Draws the mark's picture inside `r`.
    virtual void PaintMark(platform::ICanvas& canvas, const platform::TRect& r) const;
    int left_ = 0, top_ = 0;
};

}  // namespace document
