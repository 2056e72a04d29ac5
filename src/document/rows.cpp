/*
 * Implements the row and column glyphs that hold a page body as a column of rows, each row ending
 * in a TReturn whose break kind decides whether the next row continues the same paragraph. Every
 * structural operation here restores that shape: editing a row keeps its final return, and column
 * edits call RepairParagraphsAround so that only the last row ends the column and all rows of a
 * paragraph share one TParagraphAttributes. Line breaking and placement are delegated to the
 * control's LayoutRow and LayoutColumn. Both are skipped while the control is frozen or
 * off-screen, and the column's layout is also skipped while it is locked. Floating images and
 * tables are kept in a separate list on the column and painted after the rows.
 */
#include "document/rows.h"

#include <algorithm>

#include "common/codepage.h"
#include "document/chars.h"
#include "document/glyph_control.h"

namespace document {

namespace {

// Kinds at or above bkBreak end a line without ending the paragraph; the paragraph walks below
// continue across such rows and stop at any lower kind.
bool IsLineBreak(int kind) { return kind >= bkBreak; }

// True when outer is inner itself or one of its ancestors, found by walking inner's parent chain;
// a null inner gives false.
bool ContainsGlyph(const TGlyph& outer, const TGlyph* inner) {
    for (const TGlyph* g = inner; g != nullptr; g = g->Parent())
        if (g == &outer) return true;
    return false;
}

}  // namespace

// Only images, input images and tables float, and only when their Align is 1 or 2; any other class
// or alignment stays in the line flow.
bool IsFloating(const TGlyph& g) {
    const TGlyphClass c = g.Class();
    const bool canFloat = c == TGlyphClass::Img || c == TGlyphClass::InputImg || c == TGlyphClass::Table;
    return canFloat && (g.Align() == 1 || g.Align() == 2);
}

// ================= TRow =================

TRow::TRow(TGlyphControl& control) : TComposite(control) {}

std::unique_ptr<TRow> TRow::CreateEmpty(TGlyphControl& control, int kind) {
    auto row = std::make_unique<TRow>(control);
    row->EnsureFinalReturn(kind);
    return row;
}

int TRow::Left() const { return Parent() != nullptr ? Parent()->InsetX() : 0; }

// The left edge is ignored because Left() comes from the parent's inset. The old and the new area
// are both invalidated so that both get repainted, and unchanged bounds cause no repaint at all.
void TRow::SetBounds(int, int t, int w, int h) {
    if (t == top_ && w == width_ && h == height_) return;
    Invalidate();
    top_ = t, width_ = w, height_ = h;
    Invalidate();
}

int TRow::LineFirst(int line) const {
    if (line < 0 || line >= LineCount()) return -1;
    return Lines[static_cast<size_t>(line)];
}

int TRow::LineOf(const TGlyph* child) const {
    const int i = IndexOf(child);
    if (i < 0) return -1;
    int line = 0;
    while (line + 1 < LineCount() && Lines[static_cast<size_t>(line + 1)] <= i) ++line;
    return line;
}

int TRow::LineTop(int line) const {
    // The highest child of the line; children are placed relative to the row.
    const int from = LineFirst(line);
    if (from < 0) return 0;
    const int to = line + 1 < LineCount() ? LineFirst(line + 1) : ChildCount();
    int top = INT32_MAX;
    for (int i = from; i < to; ++i)
        if (const TGlyph* g = ChildAt(i); g != nullptr && !IsFloating(*g)) top = std::min(top, g->Top());
    return top == INT32_MAX ? 0 : top;
}

// When strict, a point outside the row hands the hit to the parent column, or to the row itself if
// there is none. Inside, the line is the last one whose top is at or above p.y, and the hit goes
// to the first non-floating child on it whose right edge lies past p.x.
TGlyph* TRow::HitTest(TPoint p, bool floats, bool caretMode, bool strict) {
    if (strict) {
        const TGlyph* column = Parent();
        const bool inCell = column != nullptr && column->IsCell();
        // In a cell with known content bounds, the test uses the content edges, measured from the
        // row's parent-relative origin (AbsoluteLeft minus Left).
        const int left = inCell && ContentLeft >= 0 ? AbsoluteLeft() - Left() + ContentLeft : AbsoluteLeft();
        const int right = inCell && ContentRight >= 0 ? AbsoluteLeft() - Left() + ContentRight : AbsoluteLeft() + Width();
        const int top = AbsoluteTop();
        if (p.x < left || p.x >= right || p.y < top || p.y >= top + Height())
            return column != nullptr ? const_cast<TGlyph*>(column) : this;
    }
    const int rowTop = AbsoluteTop();
    int line = 0;
    for (int i = 1; i < LineCount(); ++i)
        if (rowTop + LineTop(i) <= p.y) line = i;
    const int from = LineFirst(line);
    const int to = line + 1 < LineCount() ? LineFirst(line + 1) : ChildCount();
    for (int i = std::max(from, 0); i < to; ++i) {
        TGlyph* g = ChildAt(i);
        if (IsFloating(*g)) continue;
        // In caret mode a character only reaches its midpoint: a char at 100 with width 10 takes x
        // 104, and x 105 passes on to the next child, so a click on the right half falls after it.
        const int reach = caretMode && g->IsChar() ? g->Width() / 2 : g->Width();
        if (g->AbsoluteLeft() + reach > p.x) return g->HitTest(p, floats, caretMode, strict);
    }
    // A point past every child of the line goes to the first child of the next line, or to the
    // final return on the last line.
    TGlyph* fallback = line + 1 < LineCount() ? ChildAt(LineFirst(line + 1)) : FinalReturn();
    if (fallback == nullptr) return this;
    return fallback->HitTest(p, floats, caretMode, strict);
}

void TRow::SetAvailableWidth(int w) {
    for (auto& c : children_) c->SetAvailableWidth(w);
}

void TRow::SetAvailableWidthQuiet(int w) {
    for (auto& c : children_) c->SetAvailableWidthQuiet(w);
}

// Nothing is laid out while the control is frozen or off-screen; line breaking itself is done by
// the control.
void TRow::Layout() {
    const TGlyphControl& c = Control();
    if (c.Flags.Frozen || c.Flags.Offscreen) return;
    Control().LayoutRow(*this);
}

// Children relayout first and characters are measured before Layout so that the line breaking
// reads current widths.
void TRow::RelayoutAll() {
    for (auto& c : children_) c->RelayoutAll();
    MeasureChars();
    Layout();
}

// Refreshed images can change size, so the lines are broken again.
void TRow::RefreshImages() {
    TComposite::RefreshImages();
    Layout();
}

// ---- structure ----

TReturn* TRow::FinalReturn() const {
    // Only the last child counts; a TReturn anywhere else does not make the row complete.
    TGlyph* last = LastChild();
    return last != nullptr && last->IsReturn() ? static_cast<TReturn*>(last) : nullptr;
}

void TRow::EnsureFinalReturn(int kind) {
    // Appended with InsertUnchecked, which skips the Accepts check.
    if (FinalReturn() == nullptr) InsertUnchecked(ChildCount(), std::make_unique<TReturn>(Control(), kind));
}

// Rows and columns are never children. A return is accepted only at the end of a row that has none
// yet. Other glyphs go anywhere in an incomplete row, or before the final return in a complete
// one: with three children, the last a return, a char is accepted at 2 but not at 3.
bool TRow::Accepts(int i, const TGlyph& child) const {
    if (child.IsRow() || child.IsColumn()) return false;
    const bool complete = FinalReturn() != nullptr;
    if (child.IsReturn()) return !complete && i == ChildCount();
    return !complete || i < ChildCount();
}

// As Accepts for each, asking whether the row is complete once; a return
// never comes in a run (the row's end is one glyph of its own).
bool TRow::AcceptsRun(int i, const std::vector<std::unique_ptr<TGlyph>>& run) const {
    if (FinalReturn() != nullptr && i >= ChildCount()) return false;
    for (const auto& child : run) {
        const TGlyphClass c = child->Class();
        if (c == TGlyphClass::Row || c == TGlyphClass::Column || c == TGlyphClass::Cell || c == TGlyphClass::Return)
            return false;
    }
    return true;
}

// The final return cannot be deleted, nor can an index out of range; both throw TGlyphError.
void TRow::Delete(int i) {
    if (i < 0 || i >= ChildCount() || ChildAt(i) == FinalReturn()) throw TGlyphError("can't delete!");
    TComposite::Delete(i);
}

void TRow::Clear() {
    // The new return keeps the old one's break kind so that the row still ends the same way; a row
    // without one gets end-of-paragraph.
    const int kind = FinalReturn() != nullptr ? FinalReturn()->BreakKind() : bkEndOfParagraph;
    FreeAll();
    EnsureFinalReturn(kind);
}

// Source must be a different TRow. This row takes the source's paragraph attributes, and both rows
// are given a final return if they lack one. Because break kinds may have changed, the paragraphs
// are then repaired in the source's column and in this row's column.
void TRow::TakeChildren(TGlyph& from, int start) {
    auto* source = dynamic_cast<TRow*>(&from);
    if (source == nullptr || source == this) throw TGlyphError("can't assign!");
    TComposite::TakeChildren(from, start);
    para_ = source->para_;
    // Neither row may be left without its final return.
    source->EnsureFinalReturn(bkEndOfParagraph);
    EnsureFinalReturn(bkEndOfParagraph);
    if (auto* column = dynamic_cast<TColumn*>(source->Parent()))
        column->RepairParagraphsAround(column->IndexOf(source));
    if (auto* column = dynamic_cast<TColumn*>(Parent())) column->RepairParagraphsAround(column->IndexOf(this));
}

// Deletes from the front until one child is left. That child is normally the final return; if it
// is not, it stays and a return is appended.
void TRow::ClearContent() {
    while (ChildCount() > 1) TComposite::Delete(0);
    EnsureFinalReturn(bkEndOfParagraph);
}

// Beyond clearing, the whole paragraph goes back to default attributes with the cell-default type,
// through SetParagraph.
void TRow::ResetContent() {
    ClearContent();
    TParagraphAttributes plain;
    plain.Type = kParagraphCellDefault;
    SetParagraph(plain);
}

// Each child is one position plus its own inner positions: children with inner counts 0, 0 and 2
// give 3 + 2 = 5.
int TRow::PositionCount() const {
    int count = ChildCount();
    for (const auto& c : children_) count += c->PositionCount();
    return count;
}

// Counts the index plus the inner positions of the earlier children: at index 2, after children
// with inner counts 0 and 2, the offset is 4.
int TRow::PositionOf(const TGlyph* child) const {
    const int index = IndexOf(child);
    if (index < 0) return -1;
    int offset = index;
    for (int i = 0; i < index; ++i) offset += ChildAt(i)->PositionCount();
    return offset;
}

// Rebuilds double-byte characters under the control's code page. A single-byte lead byte H
// followed by a single-byte char L becomes one char H<<8|L, and the L glyph is deleted. A two-byte
// char whose high byte is not a lead byte splits into two chars that share the decoration and
// link. Non-char children repair themselves.
bool TRow::RepairDoubleByte() {
    const int codePage = Control().Settings.CodePage;
    bool changed = false;
    for (int i = 0; i < ChildCount(); ++i) {
        TGlyph* g = ChildAt(i);
        if (!g->IsChar()) {
            changed = g->RepairDoubleByte() || changed;
            continue;
        }
        auto* ch = static_cast<TChar*>(g);
        const uint16_t code = ch->CharCode();
        TGlyph* next = ChildAt(i + 1);
        if (code < 256 && common::IsLeadByte(static_cast<unsigned char>(code), codePage) && next != nullptr &&
            next->IsChar() && next->CharCode() < 256) {
            ch->SetCharCode(static_cast<uint16_t>(code << 8 | next->CharCode()));
            TComposite::Delete(i + 1);
            changed = true;
        } else if (code >= 256 && !common::IsLeadByte(static_cast<unsigned char>(code >> 8), codePage)) {
            auto second = std::make_unique<TChar>(Control(), static_cast<uint16_t>(code & 0xFF));
            second->SetDecoration(ch->Decoration());
            second->SetLink(ch->GetLink());
            ch->SetCharCode(static_cast<uint16_t>(code >> 8));
            InsertUnchecked(i + 1, std::move(second));
            // Skips the char just inserted so that it is not examined again.
            ++i;
            changed = true;
        }
    }
    return changed;
}

// ---- paragraph ----

int TRow::BreakKind() const {
    const TReturn* r = FinalReturn();
    // Without a final return the base glyph's kind is answered.
    return r != nullptr ? r->BreakKind() : TGlyph::BreakKind();
}

void TRow::SetBreakKind(int k) {
    // Does nothing when the row has no final return; the column's paragraphs are not repaired
    // here.
    if (TReturn* r = FinalReturn()) r->SetBreakKind(k);
}

// Walks back while the previous sibling is a row ending in a line break.
TRow* TRow::ParagraphFirstRow() const {
    const TRow* row = this;
    for (const TGlyph* prev = row->PrevSibling(); prev != nullptr && prev->IsRow() && IsLineBreak(prev->BreakKind());
         prev = row->PrevSibling())
        row = static_cast<const TRow*>(prev);
    return const_cast<TRow*>(row);
}

// Walks forward while the current row ends in a line break, so the row that ends the paragraph is
// included.
TRow* TRow::ParagraphLastRow() const {
    const TRow* row = this;
    for (const TGlyph* next = row->NextSibling(); next != nullptr && next->IsRow() && IsLineBreak(row->BreakKind());
         next = row->NextSibling())
        row = static_cast<const TRow*>(next);
    return const_cast<TRow*>(row);
}

int TRow::Align() const {
    // A stored Align of 0 means unset: the row inherits the alignment of the cell enclosing its
    // parent, or 1 when there is none.
    if (para_.Align != 0) return para_.Align;
    const TGlyph* cell = Parent() != nullptr ? Parent()->EnclosingCell() : nullptr;
    return cell != nullptr ? cell->Align() : 1;
}

void TRow::SetParagraph(const TParagraphAttributes& a) {
    // Applied from the paragraph's first row so that all its rows stay equal.
    TRow* first = ParagraphFirstRow();
    const TRow* last = ParagraphLastRow();
    bool changed = false;
    for (TRow* row = first;; row = static_cast<TRow*>(row->NextSibling())) {
        if (!(row->para_ == a)) {
            row->para_ = a;
            row->MeasureChars();
            row->Invalidate();
            changed = true;
        }
        if (row == last) break;
    }
    // Layout runs only once every row holds the new attributes, and not at all when no row
    // differed; the column is then flagged because row heights may change.
    if (!changed) return;
    for (TRow* row = first;; row = static_cast<TRow*>(row->NextSibling())) {
        row->Layout();
        if (row == last) break;
    }
    if (TGlyph* column = Parent()) column->SetNeedsLayout(true);
}

void TRow::ChangeParagraph(const TParagraphAttributes& a) { SetParagraph(a); }

void TRow::SetParagraphType(int t) {
    // Copies the current attributes and changes one field, so the rest of the paragraph's
    // attributes are kept as they are; the setters below work the same way.
    TParagraphAttributes a = para_;
    a.Type = t;
    ChangeParagraph(a);
}

void TRow::SetListLevel(int n) {
    TParagraphAttributes a = para_;
    a.ListLevel = n;
    ChangeParagraph(a);
}

void TRow::SetAlign(int align) {
    TParagraphAttributes a = para_;
    a.Align = align;
    ChangeParagraph(a);
}

void TRow::SetExtraAttributes(const std::string& s) {
    TParagraphAttributes a = para_;
    a.Extra = s;
    ChangeParagraph(a);
}

// ---- measuring and painting ----

void TRow::MeasureChars() {
    // A frozen off-screen control only writes its page: widths are never read.
    const TControlFlags& flags = Control().Flags;
    if (flags.Frozen && flags.Offscreen) return;
    // Only character children are measured; other glyphs measure themselves.
    for (auto& c : children_)
        if (c->IsChar()) static_cast<TChar*>(c.get())->Measure();
}

void TRow::Paint() {
    for (int i = 0; i < ChildCount(); ++i) {
        TGlyph* g = ChildAt(i);
        // Floats are painted by the column after all rows, so they are skipped here.
        if (IsFloating(*g) || !g->IsInView()) continue;
        if (g->IsChar()) {
            // PaintRun answers how many children it painted; the -1 offsets the loop's ++i. A run
            // of 4 at i = 2 resumes at i = 6.
            i += static_cast<TChar*>(g)->PaintRun() - 1;
        } else {
            g->Paint();
        }
    }
}

void TRow::Invalidate() { InvalidateArea(AbsoluteRect()); }

// ================= TColumn =================

TColumn::TColumn(TGlyphControl& control) : TComposite(control) {}

std::unique_ptr<TColumn> TColumn::CreateBody(TGlyphControl& control) {
    auto body = std::make_unique<TColumn>(control);
    body->InsertUnchecked(0, TRow::CreateEmpty(control, bkEndOfColumn));
    return body;
}

TRow* TColumn::RowAt(int i) const {
    TGlyph* g = ChildAt(i);
    // Null when ChildAt gives nothing or the child is not a row.
    return g != nullptr && g->IsRow() ? static_cast<TRow*>(g) : nullptr;
}

void TColumn::SetBounds(int l, int t, int w, int h) {
    // Unlike a row, a column does not invalidate on a bounds change.
    if (l == left_ && t == top_ && w == width_ && h == height_) return;
    left_ = l, top_ = t, width_ = w, height_ = h;
}

void TColumn::SetAvailableWidth(int w) {
    // A width change marks the whole column dirty (0 down to INT32_MAX) and due for layout; the
    // quiet variant below only stores and forwards the width.
    availableWidth_ = w;
    for (auto& c : children_) c->SetAvailableWidth(w);
    needsLayout_ = true;
    DirtyTop = 0;
    DirtyBottom = INT32_MAX;
}

void TColumn::SetAvailableWidthQuiet(int w) {
    availableWidth_ = w;
    for (auto& c : children_) c->SetAvailableWidthQuiet(w);
}

int TColumn::InsetX() const {
    // The mobile preview uses a fixed inset of 16. Otherwise a margin set to 0 or more wins over
    // the defaults of 10 and 15.
    if (Control().MobilePreview()) return 16;
    return marginLeft_ >= 0 ? marginLeft_ : 10;
}

int TColumn::InsetY() const {
    if (Control().MobilePreview()) return 16;
    return marginTop_ >= 0 ? marginTop_ : 15;
}

void TColumn::MarkDirtyFrom(const TRow& row) {
    // An unplaced row's top of -1 counts as 0. DirtyTop -1 means nothing is dirty, so the first
    // mark sets it and later marks can only raise the region: with DirtyTop 300, a row at 120
    // gives 120.
    const int top = std::max(row.Top(), 0);
    DirtyTop = DirtyTop < 0 ? top : std::min(DirtyTop, top);
    DirtyBottom = INT32_MAX;
    needsLayout_ = true;
}

void TColumn::Layout() {
    const TGlyphControl& c = Control();
    // Also skipped while layout is locked.
    if (c.Flags.Frozen || c.Flags.Offscreen || layoutLocked_) return;
    Control().LayoutColumn(*this);
}

void TColumn::RelayoutAll() {
    for (auto& c : children_) c->RelayoutAll();
    needsLayout_ = true;
    Layout();
}

TGlyph* TColumn::HitTest(TPoint p, bool floats, bool caretMode, bool strict) {
    // Floats lie over the rows, so when they take part they are tested first.
    if (floats)
        for (TGlyph* f : floats_)
            if (f->ContainsPoint(p)) return f->HitTest(p, floats, caretMode, strict);
    const int count = ChildCount();
    if (count == 0) return this;
    const int index = RowIndexAt(p.y);
    // In a strict test in a cell, a point below the last row hits the cell's column itself rather
    // than that row.
    if (strict && IsCell() && index == count - 1) {
        const TGlyph* last = ChildAt(index);
        if (p.y >= last->AbsoluteTop() + last->Height()) return this;
    }
    return ChildAt(index)->HitTest(p, floats, caretMode, strict);
}

int TColumn::RowIndexAt(int y) const {
    const int count = ChildCount();
    if (count <= 1 || y < ChildAt(0)->AbsoluteTop()) return 0;
    if (y >= ChildAt(count - 1)->AbsoluteTop()) return count - 1;
    // Halving search: move down while y is at or below the next row's top,
    // up while it is above the current row's top.
    int i = count / 2;
    // Trace with 10 rows, y between the tops of rows 7 and 8: i 5 and step 5 give step 2 and i 7,
    // then step 1, and neither test moves i, so 7 is answered.
    int step = std::max(1, count / 2);
    // Bounded: rows not yet placed need not have rising tops.
    for (int guard = 0; guard < 2 * count + 64; ++guard) {
        step = std::max(1, step / 2);
        if (i + 1 < count && y >= ChildAt(i + 1)->AbsoluteTop()) {
            i = std::min(count - 1, i + step);
        } else if (y < ChildAt(i)->AbsoluteTop()) {
            i = std::max(0, i - step);
        } else {
            return i;
        }
    }
    return i;
}

// ---- structure ----

bool TColumn::Accepts(int, const TGlyph& child) const {
    // Only complete rows, whose last child is a return, can be inserted.
    return child.IsRow() && child.LastChild() != nullptr && child.LastChild()->IsReturn();
}

// Goes through Insert so that the paragraphs are repaired; answers the new row's index.
int TColumn::Add(std::unique_ptr<TGlyph> child) {
    const int i = ChildCount();
    Insert(i, std::move(child));
    return i;
}

void TColumn::Insert(int i, std::unique_ptr<TGlyph> child) {
    TComposite::Insert(i, std::move(child));
    RepairParagraphsAround(i);
}

void TColumn::Delete(int i) {
    // A column keeps at least one row; the repair is done at the deleted index or at the new last
    // row.
    if (ChildCount() <= 1 || i < 0 || i >= ChildCount()) throw TGlyphError("can't delete!");
    TComposite::Delete(i);
    RepairParagraphsAround(std::min(i, ChildCount() - 1));
}

void TColumn::MergeChildren(int a, int b) {
    TRow* target = RowAt(a);
    TRow* source = RowAt(b);
    if (target == nullptr || source == nullptr || a == b) return;
    // The target's final return gives way to the source's children.
    TComposite* t = target;
    // The extracted return is dropped, so the merged row ends with the source's return and its
    // break kind.
    t->Extract(t->ChildCount() - 1);
    while (source->ChildCount() > 0) target->InsertUnchecked(target->ChildCount(), source->Extract(0));
    TComposite::Delete(IndexOf(source));
    RepairParagraphsAround(IndexOf(target));
}

void TColumn::Clear() {
    FreeAll();
    // floats_ holds plain pointers into the children that were just freed, so it is emptied too.
    floats_.clear();
    InsertUnchecked(0, TRow::CreateEmpty(Control(), bkEndOfColumn));
}

void TColumn::TakeChildren(TGlyph& from, int start) {
    auto* source = dynamic_cast<TColumn*>(&from);
    if (source == nullptr || source == this) throw TGlyphError("can't assign!");
    TComposite::TakeChildren(from, start);
    for (TColumn* c : {this, source}) {
        // Either column may have been left empty; each gets an empty row and has its last row's
        // kind repaired.
        if (c->ChildCount() == 0) c->InsertUnchecked(0, TRow::CreateEmpty(Control(), bkEndOfColumn));
        c->RepairParagraphsAround(c->ChildCount() - 1);
    }
}

void TColumn::ClearContent() {
    while (ChildCount() > 1) TComposite::Delete(ChildCount() - 1);
    // Rows are deleted from the end down to the first, which is cleared; the repair then gives its
    // return the end-of-column kind.
    RowAt(0)->ClearContent();
    RepairParagraphsAround(0);
}

void TColumn::ResetContent() {
    while (ChildCount() > 1) TComposite::Delete(ChildCount() - 1);
    RowAt(0)->ResetContent();
    RepairParagraphsAround(0);
}

int TColumn::PositionCount() const {
    int count = 0;
    // Unlike a row, the column adds no position for each child, only the rows' inner counts.
    for (const auto& c : children_) count += c->PositionCount();
    return count;
}

TRow* TColumn::SplitRow(int row, int at, int kind) {
    TRow* old = RowAt(row);
    if (old == nullptr || kind < bkEndOfParagraph || kind > bkClearAll) throw TGlyphError("can't insert!");
    // Clamping to the last index means the final return always moves to the new row. With four
    // chars and a return, at 2 moves children 2 to 4; at 10 becomes 4, and only the return moves.
    at = std::clamp(at, 0, old->ChildCount() - 1);
    auto fresh = std::make_unique<TRow>(Control());
    fresh->para_ = old->para_;
    TComposite* source = old;
    while (source->ChildCount() > at) fresh->InsertUnchecked(fresh->ChildCount(), source->Extract(at));
    old->EnsureFinalReturn(kind);
    TRow* result = fresh.get();
    InsertUnchecked(row + 1, std::move(fresh));
    RepairParagraphsAround(row + 1);
    return result;
}

int TColumn::ParagraphStartIndex(int i) const {
    while (i > 0 && IsLineBreak(ChildAt(i - 1)->BreakKind())) --i;
    return i;
}

void TColumn::SyncParagraphFrom(int first) {
    const TRow* head = RowAt(first);
    if (head == nullptr) return;
    const TParagraphAttributes a = head->para_;
    // Copies the head's attributes to each following row until one follows a row that ends its
    // paragraph; rows already equal are not re-measured.
    for (int i = first + 1; i < ChildCount() && IsLineBreak(ChildAt(i - 1)->BreakKind()); ++i) {
        TRow* row = RowAt(i);
        if (row->para_ == a) continue;
        row->para_ = a;
        row->MeasureChars();
        row->Invalidate();
    }
}

void TColumn::RepairParagraphsAround(int i) {
    const int last = ChildCount() - 1;
    if (last < 0) return;
    i = std::clamp(i, 0, last);
    // Kind 0 ends the column and nothing else.
    for (int r = std::max(0, i - 1); r <= std::min(last, i + 1); ++r) {
        TReturn* ret = RowAt(r)->FinalReturn();
        if (ret != nullptr && r != last && ret->BreakKind() == bkEndOfColumn) ret->AssignBreakKind(bkEndOfParagraph);
    }
    if (TReturn* ret = RowAt(last)->FinalReturn(); ret != nullptr && ret->BreakKind() != bkEndOfColumn)
        ret->AssignBreakKind(bkEndOfColumn);
    // One walk back finds the paragraph of the first row; each row after it
    // continues that paragraph or starts its own. A paragraph is synced once
    // (syncing it again would change nothing).
    const int first = std::max(0, i - 1);
    int start = ParagraphStartIndex(first);
    int synced = -1;
    for (int r = first; r <= std::min(last, i + 1); ++r) {
        if (r > first && !IsLineBreak(ChildAt(r - 1)->BreakKind())) start = r;
        if (start == synced) continue;
        SyncParagraphFrom(start);
        synced = start;
    }
}

// ---- floats ----

void TColumn::AddFloat(TGlyph& glyph) {
    // A glyph is listed once, however often it is added.
    if (std::find(floats_.begin(), floats_.end(), &glyph) == floats_.end()) floats_.push_back(&glyph);
}

void TColumn::RemoveFloat(const TGlyph& glyph) {
    // Removes every entry for the glyph.
    floats_.erase(std::remove(floats_.begin(), floats_.end(), &glyph), floats_.end());
}

// Drops every float for which ContainsGlyph finds leaving on its parent chain.
void TColumn::ForgetFloatsIn(const TGlyph& leaving) {
    floats_.erase(std::remove_if(floats_.begin(), floats_.end(),
                                 [&](const TGlyph* f) { return ContainsGlyph(leaving, f); }),
                  floats_.end());
}

void TColumn::AdoptFloatsIn(TGlyph& entered) {
    // A floating table is itself listed; only its contents are left out.
    if (IsFloating(entered)) AddFloat(entered);
    if (entered.IsTable()) return;  // cells keep their own floats
    for (int i = 0; i < entered.ChildCount(); ++i)
        if (TGlyph* c = entered.ChildAt(i)) AdoptFloatsIn(*c);
}

// ---- painting ----

void TColumn::Paint() {
    for (auto& c : children_)
        if (c->IsInView()) c->Paint();
    // Floats are painted after the rows so that they are drawn over them.
    PaintFloats();
}

void TColumn::PaintFloats() {
    for (TGlyph* f : floats_)
        if (f->IsInView()) f->Paint();
}

}  // namespace document
