/*
 * Breaks each row of a column into lines and stacks the rows down the column. LayoutColumn walks
 * the rows top to bottom, adding paragraph gaps and stepping past floats at CLEAR breaks. It lays
 * out again only rows that the dirty range or an earlier float touches. Each such row goes through
 * a TRowBreaker, which places children left to right, breaks at the last allowed point when the
 * width runs out, then aligns each finished line and sets its tops. Floats placed earlier in the
 * column narrow every line through FloatBounds, and a final pass sizes rules against the column's
 * settled width.
 */
#include "view/layout.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "document/chars.h"
#include "document/glyph_control.h"

namespace view {

using document::TColumn;
using document::TGlyph;
using document::TGlyphClass;
using document::TRow;

namespace {

constexpr int kAlignLeft = 1, kAlignRight = 2, kAlignTop = 3, kAlignMiddle = 4, kAlignBottom = 5,
              kAlignAbsMiddle = 6;
// Center shares its value with middle: row and rule alignment read it as horizontal centering,
// image alignment in PlaceLine as vertical middle.
constexpr int kAlignCenter = 4;
constexpr uint8_t kStyleSup = 0x40, kStyleSub = 0x80;

bool IsRule(const TGlyph& g) { return g.Class() == TGlyphClass::HorzLine; }
bool IsUnalignedTable(const TGlyph& g) { return g.IsTable() && g.Align() == 0; }
bool IsImageLike(const TGlyph& g) { return g.Class() == TGlyphClass::Img || g.Class() == TGlyphClass::InputImg; }
// Images and aligned tables sit on the line by their own alignment.
bool PlacedByAlignment(const TGlyph& g) { return IsImageLike(g) || (g.IsTable() && g.Align() != 0); }
// Only returns whose break kind is at or below end-of-paragraph count; a return with a higher kind
// does not end the paragraph here.
bool EndsParagraphOrColumn(const TGlyph& g) { return g.IsReturn() && g.BreakKind() <= document::bkEndOfParagraph; }
bool IsListItem(int type) { return type >= 12 && type <= 19; }
bool IsDefinition(int type) { return type == 10 || type == 11; }
int RightEdge(const TGlyph& g) { return g.Left() + g.Width(); }

bool IsSingleByteSpace(uint16_t code) { return code == ' '; }

// A negative rangeTop never meets anything, so the -1 that LayoutColumn leaves in DirtyTop marks a
// column with no dirty range.
bool Meets(int top, int bottom, int rangeTop, int rangeBottom) {
    return rangeTop >= 0 && top <= rangeBottom && bottom >= rangeTop;
}

int IndexInColumn(const TColumn& column, const TGlyph* row) { return column.IndexOf(row); }

// Whether a float of a row above row `index` reaches into [top, bottom]: a
// row that moves past such a float breaks its lines differently.
bool FloatsAbove(TColumn& column, int index, int top, int bottom) {
    const auto* floats = column.FloatList();
    if (floats == nullptr) return false;
    for (const TGlyph* f : *floats) {
        const TGlyph* fr = f->Parent();
        if (fr == nullptr || IndexInColumn(column, fr) >= index) continue;
        // A float's top is relative to its row, so the row's top is added to compare it with top
        // and bottom in column coordinates.
        const int fTop = fr->Top() + f->Top();
        if (fTop <= bottom && fTop + f->Height() >= top) return true;
    }
    return false;
}

// One row being broken into lines.
class TRowBreaker {
public:
    TRowBreaker(TColumn& column, TRow& row, int index)
        : column_(column), row_(row), index_(index), control_(row.Control()),
          preview_(control_.MobilePreview()), charSize_(control_.Settings.PreviewCharSize) {}

    void Run();

private:
    TLimits LimitsAt(int child, int lineTop) const;
    void PlaceFloat(TGlyph& g, int i);
    void AlignLine(int s, int e);
    int PlaceLine(int s, int e, int top);
    void BreakBefore(int candidate);
    int XLimit(const TGlyph& g) const;

    TColumn& column_;
    TRow& row_;
    int index_;
    document::TGlyphControl& control_;
    bool preview_;
    int charSize_;

    // Run sets these before breaking: limits_ are the current line's bounds in row coordinates,
    // lineStart_ its first child index, lineTop_ its top, x_ the next inline left, and candidate_
    // the last allowed break index (-1 for none).
    bool startsParagraph_ = true;
    int firstLineLeft_ = 0;   // LineLeft of the paragraph's first row
    int indent_ = 0;
    int rightIndent_ = 0;
    TLimits limits_;
    int lineStart_ = 0;
    int lineTop_ = 0;
    int x_ = 0;
    int candidate_ = -1;
    bool lineHasInline_ = false;
    int contentLeft_ = INT32_MAX, contentRight_ = -1;
};

// Reads FloatBounds at the line's column height and shifts it into row coordinates. The paragraph
// indent applies on a paragraph's first row, or on a later row whose free left edge lies short of
// the first row's LineLeft. With row left 20, bounds [8, 592] and indent 40 on a first row, the
// result is [28, 572].
TLimits TRowBreaker::LimitsAt(int child, int lineTop) const {
    TLimits b = FloatBounds(column_, index_, child, row_.Top() + lineTop);
    b.Left -= row_.Left();
    b.Right -= row_.Left();
    if (startsParagraph_ || b.Left < firstLineLeft_) b.Left += indent_;
    b.Right -= rightIndent_;
    return b;
}

// Outside a return, and when marks show, the reachable edge is one char size (preview) or
// kReturnMarkWidth short of the right limit.
int TRowBreaker::XLimit(const TGlyph& g) const {
    if (g.IsReturn() || !control_.ShowMarks()) return limits_.Right;
    return limits_.Right - (preview_ ? charSize_ : kReturnMarkWidth);
}

// Left-aligned floats go to the left limit, others against the right limit but not left of 0.
// Limits are then read from child i + 1 so that the float itself now narrows the line.
void TRowBreaker::PlaceFloat(TGlyph& g, int i) {
    const int left = g.Align() == kAlignLeft ? limits_.Left : std::max(0, limits_.Right - g.Width());
    g.SetBounds(left, lineTop_, g.Width(), g.Height());
    limits_ = LimitsAt(i + 1, lineTop_);
    // In preview, a line left narrower than one char cannot hold text, so the line drops below the
    // float and its limits are read again there.
    if (preview_ && limits_.Right - limits_.Left < charSize_) {
        lineTop_ += g.Height();
        limits_ = LimitsAt(i + 1, lineTop_);
    }
    x_ = limits_.Left;
}

// With limits 0..400 and the last inline child ending at 300, a right-aligned row shifts its
// children by 100 and a centered one by 50.
void TRowBreaker::AlignLine(int s, int e) {
    int right = limits_.Right;
    TGlyph* last = row_.ChildAt(e);
    // In preview, a line that does not end in a return keeps one char width free on the right.
    if (preview_ && last != nullptr && !last->IsReturn()) right -= charSize_;
    TGlyph* first = row_.ChildAt(s);
    // A rule that starts the line is placed by its own alignment; the row's alignment and the
    // content extent are skipped.
    if (first != nullptr && IsRule(*first)) {
        const int w = first->Width();
        if (first->Align() == kAlignRight) first->SetLeft(right - w);
        else if (first->Align() == kAlignCenter) first->SetLeft(limits_.Left + (right - limits_.Left - w) / 2);
        return;
    }
    // The last inline child decides how far the line moves.
    int lastInline = e;
    while (lastInline >= s && document::IsFloating(*row_.ChildAt(lastInline))) --lastInline;
    if (lastInline < s) return;
    const int align = row_.Align();
    int shift = 0;
    const int gap = right - RightEdge(*row_.ChildAt(lastInline));
    if (align == kAlignRight) shift = gap;
    else if (align == kAlignCenter) shift = gap / 2;
    for (int k = s; k <= e; ++k) {
        TGlyph* g = row_.ChildAt(k);
        if (document::IsFloating(*g)) continue;
        if (shift != 0) {
            // Shifting stops at the first child that would cross the left limit, leaving it and
            // those after it in place.
            if (g->Left() + shift < limits_.Left) break;
            g->SetLeft(g->Left() + shift);
        }
    }
    for (int k = s; k <= lastInline; ++k) {
        const TGlyph* g = row_.ChildAt(k);
        if (document::IsFloating(*g)) continue;
        contentLeft_ = std::min(contentLeft_, g->Left());
        contentRight_ = std::max(contentRight_, RightEdge(*g));
    }
}

// Returns the line's bottom, which the caller uses as the next line's top. c is the tallest child
// not placed by alignment. By default each child ends at base + c, and d lowers the whole line
// when an image reaches above it.
int TRowBreaker::PlaceLine(int s, int e, int top) {
    int c = 0;
    for (int k = s; k <= e; ++k) {
        const TGlyph* g = row_.ChildAt(k);
        if (!PlacedByAlignment(*g)) c = std::max(c, g->Height());
    }
    int d = 0;
    for (int k = s; k <= e; ++k) {
        const TGlyph* g = row_.ChildAt(k);
        if (!IsImageLike(*g)) continue;
        const int h = g->Height();
        switch (g->Align()) {
            // With c = 20 and a middle image of height 60, d = 30 - 16 = 14: text tops land at top
            // + 14, and the image, at base + 16 - 30, at top.
            case kAlignMiddle: d = std::max(d, h / 2 - c * 80 / 100); break;
            case kAlignBottom: d = std::max(d, h - c); break;
            case kAlignAbsMiddle: d = std::max(d, (h - c) / 2); break;
            default: break;
        }
    }
    const int base = top + d;
    int bottom = top;
    for (int k = s; k <= e; ++k) {
        TGlyph* g = row_.ChildAt(k);
        const int h = g->Height();
        int y = base + c - h;
        if (PlacedByAlignment(*g)) {
            switch (g->Align()) {
                case kAlignLeft:
                case kAlignRight: y = g->Top(); break;
                case kAlignTop: y = base; break;
                case kAlignMiddle: y = base + c * 80 / 100 - h / 2; break;
                case kAlignAbsMiddle: y = base - (h - c) / 2; break;
                default: break;
            }
        } else if (g->Style() & kStyleSub) {
            y = base + c + h / 2 - h;
        } else if (g->Style() & kStyleSup) {
            y = base;
        }
        g->SetTop(y);
        // Floats do not extend the line's bottom; they reach down beside later lines.
        if (!document::IsFloating(*g)) bottom = std::max(bottom, y + h);
    }
    return bottom;
}

// Closes the line before candidate and starts a new one at the closed line's bottom; Run then
// places the children from candidate on again.
void TRowBreaker::BreakBefore(int candidate) {
    row_.Lines.push_back(candidate);
    AlignLine(lineStart_, candidate - 1);
    lineTop_ = PlaceLine(lineStart_, candidate - 1, lineTop_);
    limits_ = LimitsAt(candidate, lineTop_);
    lineStart_ = candidate;
    x_ = limits_.Left;
    candidate_ = -1;
    lineHasInline_ = false;
}

void TRowBreaker::Run() {
    // Lines holds the first child index of each line, so the first entry is always 0.
    row_.Lines.assign(1, 0);
    const TRow* first = row_.ParagraphFirstRow();
    startsParagraph_ = first == &row_;
    firstLineLeft_ = first != nullptr ? first->LineLeft() : 0;
    indent_ = ParagraphIndent(row_);
    rightIndent_ = RightIndent(row_);
    {
        // Step 2 stores the first line's limits before the right indent.
        TLimits b = FloatBounds(column_, index_, 0, row_.Top());
        b.Left -= row_.Left();
        b.Right -= row_.Left();
        if (startsParagraph_ || b.Left < firstLineLeft_) b.Left += indent_;
        row_.SetLineLeft(b.Left);
        row_.SetLineRight(b.Right);
        limits_ = {b.Left, b.Right - rightIndent_};
    }
    // Outside preview, pre paragraphs mark no break points, yet forced breaks still split them.
    const bool wraps = preview_ || row_.ParagraphType() != document::kParagraphPre;
    const bool columnHasWidth = column_.AvailableWidth() > 0;
    x_ = limits_.Left;
    const int n = row_.ChildCount();
    // After a break, i returns to the new line start, so the children past the break are placed
    // again from the new line's left.
    for (int i = 0; i < n;) {
        TGlyph& g = *row_.ChildAt(i);
        const TGlyph* prev = i > 0 ? row_.ChildAt(i - 1) : nullptr;
        bool forced = false;
        // A rule is as wide as the page makes it, whatever width it had
        // before: what follows it must not depend on earlier layouts.
        if (IsRule(g)) g.SetBounds(g.Left(), g.Top(), RuleBox(column_, row_, g, false).Width, g.Height());
        if (!document::IsFloating(g)) {
            const bool notFirst = i != lineStart_;
            const bool afterRule = prev != nullptr && IsRule(*prev) && !EndsParagraphOrColumn(g);
            const bool afterTable = prev != nullptr && IsUnalignedTable(*prev);
            // Rules and unaligned tables get lines of their own: a break is forced before them and
            // before whatever follows them. A return ending a paragraph or column may still stay
            // beside a rule. Since i is not the line start here, a forced break always moves on.
            if (notFirst && (IsRule(g) || IsUnalignedTable(g) || afterRule || afterTable)) {
                forced = true;
                candidate_ = i;
            } else {
                g.SetLeft(x_);
                if (wraps && CanBreakBefore(g, prev)) candidate_ = i;
                if (!(IsRule(g) && g.SpecifiedSize().Width < 0)) x_ += g.Width();
                lineHasInline_ = true;
            }
        } else if (lineHasInline_) {
            forced = true;
            candidate_ = i;
        } else {
            PlaceFloat(g, i);
        }
        // An overflow breaks only at a candidate past the line's first child, so a child wider
        // than the line stays on it instead of breaking forever. A column with no available width
        // never breaks on overflow.
        const bool overflow = !forced && x_ > XLimit(g) && candidate_ > lineStart_ && columnHasWidth;
        if (forced || overflow) {
            BreakBefore(candidate_);
            i = lineStart_;
            continue;
        }
        ++i;
    }
    // The last line has no break after it, so it is closed here, and its bottom becomes the row's
    // height.
    AlignLine(lineStart_, n - 1);
    const int bottom = PlaceLine(lineStart_, n - 1, lineTop_);
    const int width = RowContentWidth(row_);
    if (column_.IsCell()) {
        row_.ContentLeft = contentLeft_ == INT32_MAX ? -1 : contentLeft_;
        row_.ContentRight = contentRight_;
    }
    const bool moved = row_.Height() != bottom || row_.Width() != width;
    row_.SetBounds(row_.Left(), row_.Top(), width, bottom);
    // When the row keeps its size, alignment may still have moved children inside it, so a row
    // aligned other than left is invalidated.
    if (!moved && row_.Align() != kAlignLeft) row_.Invalidate();
    row_.SetMinWidth(RowMinWidth(row_));
    row_.SetMaxWidth(RowMaxWidth(row_));
}

// Where a row's content ends on the right, for the column's width. Rules
// without a width of their own take the width the column offers and so
// never widen it; a rule with its own width asks for the place it gets on
// the page as offered, not for where an earlier, wider page put it (that
// would let the page widen itself a little more on every layout).
int ContentRightOf(const TColumn& column, const TRow& row) {
    int right = 0;
    for (int i = 0; i < row.ChildCount(); ++i) {
        const TGlyph* g = row.ChildAt(i);
        const TGlyph* prev = i > 0 ? row.ChildAt(i - 1) : nullptr;
        // A return with a break kind above end-of-paragraph right after a rule is counted at the
        // rule's offered box plus its own width, not at its stored left.
        if (g->IsReturn() && prev != nullptr && IsRule(*prev) && g->BreakKind() > document::bkEndOfParagraph) {
            // The rules pass puts this return right after its rule.
            const TRuleBox box = RuleBox(column, row, *prev, false);
            right = std::max(right, box.Left + box.Width + g->Width());
            continue;
        }
        if (IsRule(*g)) {
            if (g->SpecifiedSize().Width <= 0) continue;
            const TRuleBox box = RuleBox(column, row, *g, false);
            right = std::max(right, box.Left + box.Width);
            continue;
        }
        right = std::max(right, RightEdge(*g));
    }
    return right;
}

}  // namespace

// Only a previous row whose break kind is exactly end-of-paragraph starts a new paragraph; row 0
// always starts one.
bool RowStartsParagraph(const TColumn& column, int index) {
    return index == 0 || column.ChildAt(index - 1)->BreakKind() == document::bkEndOfParagraph;
}

int GapBefore(const TColumn& column, int index) {
    if (index == 0 || column.Control().MobilePreview() || !RowStartsParagraph(column, index)) return 0;
    const TRow* prev = column.RowAt(index - 1);
    const TRow* row = column.RowAt(index);
    return ParagraphGap(prev->ParagraphType(), prev->ListLevel(), row->ParagraphType(), row->ListLevel())
               ? kParagraphGap
               : 0;
}

int RowContentWidth(const TRow& row) {
    int width = 0;
    for (int i = 0; i < row.ChildCount(); ++i) {
        const TGlyph* g = row.ChildAt(i);
        if (!document::IsFloating(*g)) width = std::max(width, RightEdge(*g));
    }
    return width;
}

// Narrows the inset bounds by every float whose span [top, top + height) holds y and that comes
// before (row, child): left floats raise Left to their right edge, all others lower Right to their
// left. With inset 8, available width 600 and a left float at 8 that is 100 wide, the result is
// [108, 592].
TLimits FloatBounds(const TColumn& column, int row, int child, int y) {
    TLimits b{column.InsetX(), column.AvailableWidth() - column.InsetX()};
    const auto* floats = const_cast<TColumn&>(column).FloatList();
    if (floats == nullptr) return b;
    for (const TGlyph* f : *floats) {
        const TGlyph* fr = f->Parent();
        if (fr == nullptr) continue;
        const int top = fr->Top() + f->Top();
        if (y < top || y >= top + f->Height()) continue;
        const int fRow = IndexInColumn(column, fr);
        if (fRow < 0) continue;
        // Floats of later rows, or of this row at or after child, are not placed yet.
        if (fRow > row || (fRow == row && fr->IndexOf(f) >= child)) continue;
        const int left = fr->Left() + f->Left();
        if (f->Align() == kAlignLeft) b.Left = std::max(b.Left, left + f->Width());
        else b.Right = std::min(b.Right, left);
    }
    return b;
}

// One step per list level, with negative levels counting as 0, plus a step for type 9 and types 11
// to 19. In preview the step is the char size, and types 15 to 19 add two. Outside preview, type
// 12 at level 2 gives 80 + 40 = 120.
int ParagraphIndent(const TRow& row) {
    const int type = row.ParagraphType();
    const int level = std::max(0, row.ListLevel());
    const document::TGlyphControl& c = row.Control();
    if (c.MobilePreview()) {
        const int cs = c.Settings.PreviewCharSize;
        int indent = level * cs;
        if (type == 9 || (type >= 11 && type <= 14)) indent += cs;
        else if (type >= 15 && type <= 19) indent += 2 * cs;
        return indent;
    }
    int indent = level * 40;
    if (type == 9 || (type >= 11 && type <= 19)) indent += 40;
    return indent;
}

int RightIndent(const TRow& row) {
    if (row.ParagraphType() != 9) return 0;
    const document::TGlyphControl& c = row.Control();
    return c.MobilePreview() ? c.Settings.PreviewCharSize : 40;
}

// The first test that applies decides. Rules, tables and every child in preview allow a break.
// After a rule, every child except a return allows one. In a no-wrap cell or before a return, only
// a preceding unaligned table allows one. InNobr and ruby runs break only where they begin or
// change, never after a mark, and after a char only if it is a space or its code is 256 or more.
bool CanBreakBefore(const TGlyph& child, const TGlyph* prev) {
    if (IsRule(child) || child.IsTable() || child.Control().MobilePreview()) return true;
    if (prev != nullptr && IsRule(*prev)) return !child.IsReturn();
    const TGlyph* cell = child.EnclosingCell();
    if ((cell != nullptr && cell->NoWrap()) || child.IsReturn())
        return prev != nullptr && IsUnalignedTable(*prev);
    if (prev == nullptr) return false;
    if (IsUnalignedTable(*prev)) return true;
    const bool prevFloats = document::IsFloating(*prev);
    if (child.InNobr()) return prevFloats || !prev->InNobr();
    if (!child.Ruby().empty()) return prevFloats || prev->Ruby() != child.Ruby();
    if (prev->Class() == TGlyphClass::Mark) return false;
    if (prev->IsChar()) {
        const uint16_t code = prev->CharCode();
        return code >= 256 || IsSingleByteSpace(code);
    }
    return true;
}

// Default cell paragraphs get a gap only when their levels differ. A definition gets one unless it
// follows a definition at the same level. Two list items get one only when their types differ and
// either is at level 0; any other pair always does.
bool ParagraphGap(int p, int lp, int t, int lt) {
    if (p == document::kParagraphCellDefault && t == document::kParagraphCellDefault) return lp != lt;
    if (IsDefinition(t)) return !(IsDefinition(p) && lp == lt);
    if (!IsListItem(t) || !IsListItem(p)) return true;
    return t != p && (lp == 0 || lt == 0);
}

void LayoutRowAt(TColumn& column, int index) {
    TRow* row = column.RowAt(index);
    if (row == nullptr) return;
    TRowBreaker(column, *row, index).Run();
}

void LayoutRow(TRow& row) {
    auto* column = dynamic_cast<TColumn*>(row.Parent());
    if (column == nullptr) return;
    LayoutRowAt(*column, column->IndexOf(&row));
}

void LayoutColumn(TColumn& column) {
    // The rules pass runs after unlocking, once SetBounds has fixed the column width that RuleBox
    // reads for cells.
    column.SetLayoutLocked(true);
    const int insetX = column.InsetX();
    int y = column.InsetY();
    int width = 0;
    int lowest = y;
    std::vector<int> lefts, rights;
    const int dirtyTop = column.DirtyTop, dirtyBottom = column.DirtyBottom;
    for (int i = 0; i < column.ChildCount(); ++i) {
        TRow& row = *column.RowAt(i);
        y += GapBefore(column, i);
        const int oldTop = row.Top();
        // A row is laid out again if it was never placed, if its old or new span meets the dirty
        // range, or if it moved and an earlier row's float reaches either span. The new span uses
        // the height from the row's last layout.
        const bool relayout = oldTop < 0 || Meets(oldTop, oldTop + row.Height(), dirtyTop, dirtyBottom) ||
                              Meets(y, y + row.Height(), dirtyTop, dirtyBottom) ||
                              (oldTop != y && (FloatsAbove(column, i, oldTop, oldTop + row.Height()) ||
                                               FloatsAbove(column, i, y, y + row.Height())));
        // The top is set before layout because FloatBounds reads line heights through the row's
        // top.
        row.SetBounds(row.Left(), y, row.Width(), row.Height());
        if (relayout) LayoutRowAt(column, i);
        width = std::max(width, ContentRightOf(column, row) + 2 * insetX);
        for (int k = 0; k < row.ChildCount(); ++k) {
            const TGlyph* f = row.ChildAt(k);
            if (!document::IsFloating(*f)) continue;
            // Float bottoms are kept per side in column coordinates, most recent last, for CLEAR
            // breaks.
            const int bottom = y + f->Top() + f->Height();
            (f->Align() == kAlignLeft ? lefts : rights).push_back(bottom);
            width = std::max(width, RightEdge(*f) + 2 * insetX);
            lowest = std::max(lowest, bottom);
        }
        y += row.Height();
        const int kind = row.BreakKind();
        int clearTo = y;
        // A clear moves y past only the most recent float on each side it clears and drops it;
        // earlier floats on that side wait for a later clear.
        if ((kind == document::bkClearLeft || kind == document::bkClearAll) && !lefts.empty()) {
            clearTo = std::max(clearTo, lefts.back());
            lefts.pop_back();
        }
        if ((kind == document::bkClearRight || kind == document::bkClearAll) && !rights.empty()) {
            clearTo = std::max(clearTo, rights.back());
            rights.pop_back();
        }
        y = clearTo;
    }
    lowest = std::max(lowest, y);
    column.SetBounds(column.Left(), column.Top(), width, lowest + column.InsetY());
    column.SetLayoutLocked(false);
    SizeRules(column);
    column.SetNeedsLayout(false);
    column.DirtyTop = -1;
    column.DirtyBottom = 0;
}

int WidthCandidate(const TColumn& column, const TRow& row) { return ContentRightOf(column, row) + 2 * column.InsetX(); }

// Base width w is what the row offers. In a cell it is the column width less insets, and outside
// preview also less the indent and return mark. In preview elsewhere it is preview columns times
// char size less indent; otherwise available width less insets and indent, but at least 1.
TRuleBox RuleBox(const TColumn& column, const TRow& row, const TGlyph& rule, bool stretchToColumn) {
    const document::TGlyphControl& c = column.Control();
    const bool preview = c.MobilePreview();
    const int insetX = column.InsetX();
    const int indent = ParagraphIndent(row);
    int w;
    if (column.IsCell()) {
        w = preview ? column.Width() - 2 * insetX : column.Width() - 2 * insetX - indent - kReturnMarkWidth;
    } else if (preview) {
        w = c.Settings.PreviewColumns * c.Settings.PreviewCharSize - indent;
    } else {
        int available = column.AvailableWidth();
        if (stretchToColumn && column.Width() > available && rule.SpecifiedSize().Height > 0)
            available = column.Width();
        w = available - 2 * insetX - indent;
    }
    w = std::max(w, 1);
    const int given = rule.SpecifiedSize().Width;
    // A given width of 0 takes all of w, a negative one is a percent of w in 64-bit math, and a
    // positive one stands. For example, w = 500 with -50 gives 250, centered at 125 plus indent.
    int width = given;
    if (given == 0) width = w;
    else if (given < 0) width = static_cast<int>(int64_t{w} * -given / 100);
    int left = (w - width) / 2 + indent;
    if (rule.Align() == kAlignLeft) left = indent;
    else if (rule.Align() == kAlignRight) left = w - width + indent;
    return {left, width};
}

// A return with a break kind above end-of-paragraph right after a rule moves to the rule's new
// right edge, and the row width is measured again.
void SizeRulesOfRow(TColumn& column, TRow& row) {
    bool sized = false;
    for (int k = 0; k < row.ChildCount(); ++k) {
        TGlyph& rule = *row.ChildAt(k);
        if (!IsRule(rule)) continue;
        const TRuleBox box = RuleBox(column, row, rule, true);
        rule.SetBounds(box.Left, rule.Top(), box.Width, rule.Height());
        TGlyph* next = row.ChildAt(k + 1);
        if (next != nullptr && next->IsReturn() && next->BreakKind() > document::bkEndOfParagraph)
            next->SetLeft(box.Left + box.Width);
        sized = true;
    }
    // The row's box holds its rules as they now stand, whatever their width
    // was when the row was broken into lines.
    if (sized) row.SetBounds(row.Left(), row.Top(), RowContentWidth(row), row.Height());
}

void SizeRules(TColumn& column) {
    for (int i = 0; i < column.ChildCount(); ++i) SizeRulesOfRow(column, *column.RowAt(i));
}

// Measures the longest run with no allowed break inside, plus both indents; unsized tables and
// rules count their minimum width. Widths 30 and 20 with no break between, then a break and 40,
// give 50.
int RowMinWidth(const TRow& row) {
    int widest = 0, run = 0;
    for (int i = 0; i < row.ChildCount(); ++i) {
        const TGlyph& g = *row.ChildAt(i);
        const TGlyph* prev = i > 0 ? row.ChildAt(i - 1) : nullptr;
        if (CanBreakBefore(g, prev)) run = 0;
        if (g.IsTable() && g.SpecifiedWidth() <= 0) run += g.MinWidth();
        else if (IsRule(g)) run += g.MinWidth();
        else run += g.Width();
        widest = std::max(widest, run);
    }
    return widest + ParagraphIndent(row) + RightIndent(row);
}

// Widths add up across the row, tables by max width. Rules and unaligned tables end the running
// sum and count alone by their max width.
int RowMaxWidth(const TRow& row) {
    int widest = 0, stretch = 0;
    for (int i = 0; i < row.ChildCount(); ++i) {
        const TGlyph& g = *row.ChildAt(i);
        if (IsRule(g) || IsUnalignedTable(g)) {
            widest = std::max(widest, stretch);
            widest = std::max(widest, g.MaxWidth());
            stretch = 0;
            continue;
        }
        stretch += g.IsTable() ? g.MaxWidth() : g.Width();
    }
    return std::max(widest, stretch) + ParagraphIndent(row) + RightIndent(row);
}

}  // namespace view
