/*
 * Supplies the default behaviour every glyph inherits, and the child list, rectangle and mark
 * glyphs built on it. Positions are relative to the parent, so absolute geometry sums the chain of
 * ancestors. Leaf navigation walks siblings and ancestors but never climbs out of a table or cell,
 * and the vertical caret moves are built on it. TComposite keeps four things in step on every
 * insert and removal: its owned child vector, each child's parent pointer and index hint, the
 * enclosing column's float records, and one change notice to the control. Mouse handling runs
 * MouseDown, then MouseMove, then MouseUp, and the state each step records is read by the next.
 */
#include "document/glyph.h"

#include <algorithm>

#include "common/codepage.h"
#include "common/convert.h"
#include "document/chars.h"
#include "document/glyph_control.h"
#include "document/rows.h"

namespace document {

// While the control is dismantling, the glyph does not ask it to forget this glyph.
TGlyph::~TGlyph() {
    // A glyph waiting for layout must not be laid out after it is gone.
    if (!control_->Dismantling) control_->ForgetGlyph(*this);
}

// ---- geometry ----

int TGlyph::AbsoluteTop() const {
    // Each Top is relative to the parent, so the sum runs up to the root: top 5 in a row at 20
    // inside a column at 100 gives 125.
    int top = Top();
    for (const TGlyph* g = parent_; g != nullptr; g = g->parent_) top += g->Top();
    return top;
}

int TGlyph::AbsoluteLeft() const {
    int left = Left();
    for (const TGlyph* g = parent_; g != nullptr; g = g->parent_) left += g->Left();
    return left;
}

platform::TRect TGlyph::AbsoluteRect() const {
    const int l = AbsoluteLeft(), t = AbsoluteTop();
    return {l, t, l + Width(), t + Height()};
}

// A glyph with no parent has 0. Otherwise it gets what the parent offers, less the parent's inset
// on both sides: a parent offering 600 with InsetX 10 leaves 580.
int TGlyph::AvailableWidth() const {
    if (parent_ == nullptr) return 0;
    return parent_->AvailableWidth() - 2 * parent_->InsetX();
}

// By default a glyph has one line, and that line starts at child 0. LineFirst gives -1 for any
// other line.
int TGlyph::LineCount() const { return 1; }

int TGlyph::LineFirst(int line) const { return line == 0 ? 0 : -1; }

int TGlyph::LineTop(int line) const {
    // A line without a first child (ChildAt(-1) is null) has top 0.
    const TGlyph* first = ChildAt(LineFirst(line));
    return first != nullptr ? first->Top() : 0;
}

// Spans from the highest top to the lowest bottom among the children of the line, that is children
// [LineFirst(line), LineFirst(line + 1)), or up to ChildCount on the last line. Children at top 2
// with height 10 and at top 0 with height 8 give 12. A line with no children gives 0, because
// bottom stays below top.
int TGlyph::LineHeight(int line) const {
    const int from = LineFirst(line);
    const int to = line + 1 < LineCount() ? LineFirst(line + 1) : ChildCount();
    int top = INT32_MAX, bottom = INT32_MIN;
    for (int i = std::max(from, 0); i < to; ++i) {
        const TGlyph* g = ChildAt(i);
        if (g == nullptr) continue;
        top = std::min(top, g->Top());
        bottom = std::max(bottom, g->Top() + g->Height());
    }
    return bottom >= top ? bottom - top : 0;
}

// ---- navigation ----

TGlyph* TGlyph::PrevSibling() const {
    if (parent_ == nullptr) return nullptr;
    // A glyph its parent does not list gets index -1 and so has no siblings.
    const int i = parent_->IndexOf(this);
    return i > 0 ? parent_->ChildAt(i - 1) : nullptr;
}

TGlyph* TGlyph::NextSibling() const {
    if (parent_ == nullptr) return nullptr;
    const int i = parent_->IndexOf(this);
    // ChildAt gives null past the last child, so the last child has no next sibling.
    return i >= 0 ? parent_->ChildAt(i + 1) : nullptr;
}

namespace {

// Tables and cells bound leaf walks. A walk does not descend into one, so it stands as a single
// leaf. A walk also does not climb out through one, so it stays inside its innermost cell or
// table.
bool StopsDescent(const TGlyph* g) { return g->IsTable() || g->IsCell(); }

// Follows last children down to a glyph with no children, or to a table or cell, and returns that
// glyph.
TGlyph* DescendLast(TGlyph* g) {
    while (!StopsDescent(g) && g->ChildCount() > 0) {
        TGlyph* last = g->LastChild();
        if (last == nullptr) break;
        g = last;
    }
    return g;
}

TGlyph* DescendFirst(TGlyph* g) {
    while (!StopsDescent(g) && g->ChildCount() > 0) {
        TGlyph* first = g->FirstChild();
        if (first == nullptr) break;
        g = first;
    }
    return g;
}

}  // namespace

TGlyph* TGlyph::PrevLeaf() const {
    for (const TGlyph* g = this; g != nullptr; g = g->parent_) {
        // An ancestor that is a table or cell ends the walk, so a leaf never leaves its enclosing
        // cell.
        if (g != this && StopsDescent(g)) return nullptr;
        if (TGlyph* prev = g->PrevSibling()) return DescendLast(prev);
        if (StopsDescent(g)) return nullptr;
    }
    return nullptr;
}

TGlyph* TGlyph::NextLeaf() const {
    for (const TGlyph* g = this; g != nullptr; g = g->parent_) {
        if (g != this && StopsDescent(g)) return nullptr;
        if (TGlyph* next = g->NextSibling()) return DescendFirst(next);
        if (StopsDescent(g)) return nullptr;
    }
    return nullptr;
}

namespace {

// The row and line of a leaf, for the vertical caret moves.
struct TLinePlace {
    const TGlyph* row = nullptr;
    int line = -1;
};

// A glyph with no parent gets {null, -1}, which matches only other glyphs without a parent.
TLinePlace PlaceOf(const TGlyph* g) {
    if (g == nullptr || g->Parent() == nullptr) return {};
    return {g->Parent(), g->Parent()->LineOf(g)};
}

bool SameLine(const TLinePlace& a, const TLinePlace& b) { return a.row == b.row && a.line == b.line; }

}  // namespace

TGlyph* TGlyph::LeafAbove() const {
    const TLinePlace here = PlaceOf(this);
    const int x = AbsoluteLeft();
    // A table steps to its sibling without entering its own cells.
    TGlyph* c = IsTable() ? PrevSibling() : PrevLeaf();
    while (c != nullptr && (SameLine(PlaceOf(c), here) || c->AbsoluteLeft() > x)) c = c->PrevLeaf();
    if (c == nullptr) return nullptr;
    const TLinePlace line = PlaceOf(c);
    for (TGlyph* p = c->PrevLeaf(); p != nullptr && !p->IsCell() && SameLine(PlaceOf(p), line) &&
                                    c->AbsoluteLeft() > x;
         p = p->PrevLeaf())
        c = p;
    return c;
}

TGlyph* TGlyph::LeafBelow() const {
    const TLinePlace here = PlaceOf(this);
    const int x = AbsoluteLeft();
    // A table steps to its sibling without entering its own cells.
    TGlyph* c = IsTable() ? NextSibling() : NextLeaf();
    while (c != nullptr && SameLine(PlaceOf(c), here)) c = c->NextLeaf();
    if (c == nullptr) return nullptr;
    // Reaching a cell moves into it, to its first leaf.
    if (c->IsCell()) return c->NextLeaf();
    // On the line reached, the last glyph whose left edge is not right of x.
    const TLinePlace line = PlaceOf(c);
    // With x 50 and glyphs on the reached line at lefts 0, 30 and 60, the walk stops at the one at
    // 30. If every glyph is right of x, the first glyph of the line is kept. A cell or the end of
    // the line also stops the walk.
    for (TGlyph* n = c->NextLeaf(); n != nullptr && !n->IsCell() && SameLine(PlaceOf(n), line) &&
                                    n->AbsoluteLeft() <= x;
         n = n->NextLeaf())
        c = n;
    return c;
}

// ---- structure on a leaf: programming errors ----

int TGlyph::Add(std::unique_ptr<TGlyph>) { throw TGlyphError("can't insert!"); }
// A leaf that silently dropped the glyph would lose it; refuse as Add does.
void TGlyph::Insert(int, std::unique_ptr<TGlyph>) { throw TGlyphError("can't insert!"); }
// A leaf has no children, so Delete, Clear and TakeChildren also throw TGlyphError rather than do
// nothing.
void TGlyph::Delete(int) { throw TGlyphError("can't delete!"); }
void TGlyph::Clear() { throw TGlyphError("can't clear!"); }
void TGlyph::TakeChildren(TGlyph&, int) { throw TGlyphError("can't assign!"); }

// ---- drawing ----

platform::ICanvas* TGlyph::Canvas() const { return control_->Canvas(); }

bool TGlyph::IsInView() const {
    // The root is always in view. Other glyphs count as in view when they overlap the control's
    // ViewRect, and the test includes the edges, so a glyph that only touches the view counts.
    if (parent_ == nullptr) return true;
    const platform::TRect r = AbsoluteRect();
    const platform::TRect& v = control_->ViewRect;
    return r.left <= v.right && r.right >= v.left && r.top <= v.bottom && r.bottom >= v.top;
}

void TGlyph::PaintFloats() {
    // The default only passes the call on to the children, so a glyph with no children paints
    // nothing here.
    for (int i = 0; i < ChildCount(); ++i)
        if (TGlyph* c = ChildAt(i)) c->PaintFloats();
}

void TGlyph::InvalidateArea(const platform::TRect& r) const {
    const TGlyphControl& c = *control_;
    // Nothing is invalidated without a window or while the control is frozen.
    if (!c.Flags.HasWindow || c.Flags.Frozen) return;
    // Only the nearest enclosing table is asked whether its layout is locked.
    if (const TGlyph* table = EnclosingTable(); table != nullptr && table->LayoutLocked()) return;
    control_->InvalidateRect(r);
}

void TGlyph::Invalidate() { InvalidateArea(AbsoluteRect()); }

void TGlyph::RelayoutRow() {
    // EnclosingRow starts at this glyph, so a row relays itself.
    if (TRow* row = EnclosingRow()) row->Layout();
}

// ---- hit testing ----

TGlyph* TGlyph::HitTest(TPoint p, bool, bool, bool strict) {
    // A non-strict hit always lands on this glyph. A strict miss goes to the nearest enclosing
    // column, which may be a cell because IsColumn includes cells. With no column it stays on this
    // glyph.
    if (!strict || ContainsPoint(p)) return this;
    TColumn* column = EnclosingColumn();
    return column != nullptr ? static_cast<TGlyph*>(column) : this;
}

bool TGlyph::ContainsPoint(TPoint p) const {
    const platform::TRect r = AbsoluteRect();
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void TGlyph::MouseDown(TPoint p) {
    // A press outside the glyph is ignored. A press inside grabs the glyph and clears the dragging
    // flag left over from an earlier drag.
    if (!ContainsPoint(p)) return;
    control_->GrabObject(*this);
    control_->SetMouseCursor(TCursorKind::Arrow);
    control_->ObjectDragging = false;
}

void TGlyph::MouseMove(TPoint p) {
    // Reacts only while the button is down and this glyph is the grabbed object. Each such move
    // sets dragging and shows the drop position again.
    if (!control_->MouseIsDown || control_->GrabbedObject() != this) return;
    control_->ObjectDragging = true;
    control_->SetMouseCursor(TCursorKind::Drag);
    control_->ShowDropPosition(p);
}

void TGlyph::MouseUp(TPoint) {
    // A release without a drag does nothing. A release after a drag clears the flag and leaves the
    // move pending for the control.
    if (!control_->ObjectDragging) return;
    control_->ObjectDragging = false;
    control_->SetPendingMove();
}

// A cell can never be grabbed. Other glyphs can be grabbed only while selected; TRectGlyph
// overrides this and always allows it.
bool TGlyph::CanGrab() const { return !IsCell() && control_->IsSelected(*this); }

// ---- characters ----

std::u16string WideFromPage(const std::string& bytes) {
    // The converter returns UTF-16LE as bytes. Each pair is joined low byte first, so the pair
    // 0x34, 0x12 becomes 0x1234. A trailing odd byte is dropped.
    const std::string le = common::FromShiftJis(bytes, common::TEncoding::Utf16Le).bytes;
    std::u16string out;
    for (size_t i = 0; i + 1 < le.size(); i += 2)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(le[i]) | static_cast<unsigned char>(le[i + 1]) << 8));
    return out;
}

std::u16string TGlyph::CharTextWide() const {
    const uint16_t code = CharCode();
    // Code 0 is no character and gives an empty string. A code below 256 is one byte; any other
    // code is written as two bytes, high byte first.
    if (code == 0) return {};
    if (code < 256) return WideFromPage(std::string(1, static_cast<char>(code)));
    return WideFromPage({static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)});
}

int TGlyph::EffectiveFontSize() const {
    const int size = FontSize();
    // A font size below 1 means none is set, and the control's base font size is used instead.
    return size < 1 ? control_->Settings.BaseFontSize : size;
}

// No-wrap is inherited from the ancestors; the root answers false.
bool TGlyph::NoWrap() const { return parent_ != nullptr && parent_->NoWrap(); }

bool TGlyph::RepairDoubleByte() {
    bool changed = false;
    for (int i = 0; i < ChildCount(); ++i)
        if (TGlyph* c = ChildAt(i)) changed = c->RepairDoubleByte() || changed;
    return changed;
}

// ---- paragraphs ----

int TGlyph::ListOrdinal() const {
    // Paragraphs of the same type and level directly before this one.
    const TRow* first = ParagraphFirstRow();
    // A glyph outside any paragraph has ordinal 0.
    if (first == nullptr) return 0;
    int count = 0;
    // Each match jumps to that paragraph's first row (g = para), so a paragraph of several rows
    // counts once. Three items of the same type and level just before this paragraph give 3. The
    // walk stops at the first sibling that is not in a paragraph or differs in type or level.
    for (const TGlyph* g = first->PrevSibling(); g != nullptr; g = g->PrevSibling()) {
        const TRow* para = g->ParagraphFirstRow();
        if (para == nullptr || para->ParagraphType() != first->ParagraphType() ||
            para->ListLevel() != first->ListLevel())
            break;
        ++count;
        g = para;
    }
    return count;
}

// ---- tables: span tests computed from the grid ----

bool TGlyph::CanMerge(int col, int row, bool down) const {
    // Merging down needs a cell just below this cell's row span, with the same column span.
    // Merging across needs a cell just right of its column span, with the same row span. For a
    // cell at (0,0) with RowSpan 2, the test looks at (0,2). A neighbour outside the grid or a
    // missing cell gives false.
    const TGlyph* cell = CellAt(col, row);
    if (cell == nullptr) return false;
    if (down) {
        const int next = row + cell->RowSpan();
        if (next >= RowCount()) return false;
        const TGlyph* other = CellAt(col, next);
        return other != nullptr && other->ColSpan() == cell->ColSpan();
    }
    const int next = col + cell->ColSpan();
    if (next >= ColCount()) return false;
    const TGlyph* other = CellAt(next, row);
    return other != nullptr && other->RowSpan() == cell->RowSpan();
}

bool TGlyph::RowIsPlain(int row) const {
    // A table with no columns is never plain.
    if (ColCount() == 0) return false;
    for (int c = 0; c < ColCount(); ++c) {
        const TGlyph* cell = CellAt(c, row);
        if (cell == nullptr || cell->RowSpan() != 1) return false;
    }
    return true;
}

bool TGlyph::ColumnIsPlain(int col) const {
    if (RowCount() == 0) return false;
    for (int r = 0; r < RowCount(); ++r) {
        const TGlyph* cell = CellAt(col, r);
        if (cell == nullptr || cell->ColSpan() != 1) return false;
    }
    return true;
}

// Steps across the row by column span. A span below 1 counts as 1, so the loop always advances.
// The row is complete only if the steps land exactly on ColCount: in 4 columns, spans 1, 2, 1
// reach 4 and pass, while 1, 2, 2 reach 5 and fail. A gap without a cell fails, and so does an
// empty table.
bool TGlyph::RowIsComplete(int row) const {
    int c = 0;
    while (c < ColCount()) {
        const TGlyph* cell = CellAt(c, row);
        if (cell == nullptr) return false;
        c += std::max(1, cell->ColSpan());
    }
    return ColCount() > 0 && c == ColCount();
}

// The same test down a column, stepping by row span.
bool TGlyph::ColumnIsComplete(int col) const {
    int r = 0;
    while (r < RowCount()) {
        const TGlyph* cell = CellAt(col, r);
        if (cell == nullptr) return false;
        r += std::max(1, cell->RowSpan());
    }
    return RowCount() > 0 && r == RowCount();
}

// ---- text ----

void TGlyph::WriteHtmlWide(std::u16string& out) const {
    std::string bytes;
    // The HTML is written as CP932 bytes first and converted to UTF-16 once at the end.
    WriteHtml(bytes);
    out += WideFromPage(bytes);
}

void TGlyph::WriteHtmlFlatWide(std::u16string& out) const {
    std::string bytes;
    WriteHtmlFlat(bytes);
    out += WideFromPage(bytes);
}

// The indent is inherited from the ancestors; the root has 0.
int TGlyph::SourceIndent() const { return parent_ != nullptr ? parent_->SourceIndent() : 0; }

int TGlyph::BaseFontState(bool first) const {
    // Asks the following siblings in order. The first answer other than 2 is returned, and 2 is
    // returned when no sibling gives another answer.
    for (const TGlyph* g = NextSibling(); g != nullptr; g = g->NextSibling()) {
        const int state = g->BaseFontState(first);
        if (state != 2) return state;
    }
    return 2;
}

std::string TGlyph::SourceIndentText(int depth) const {
    const TGlyphControl& c = *control_;
    // The text is empty unless the TagLayout flag is set and TargetMode is 0.
    if (!c.Flags.TagLayout || c.Settings.TargetMode != 0) return {};
    // Deeper nesting is written at the deepest indentation: thousands of
    // unclosed tables would otherwise write indentation growing with the
    // square of the page.
    constexpr int kDeepestIndent = 16;
    // Three spaces per level: depth 2 gives 6 spaces, depth 40 gives 48, and a negative depth
    // gives none.
    return std::string(3 * static_cast<size_t>(std::clamp(depth, 0, kDeepestIndent)), ' ');
}

// ---- items and checks ----

void TGlyph::CollectItems(std::vector<int32_t>& items) const {
    // The default gathers items from the children only; a glyph with no children adds none.
    for (int i = 0; i < ChildCount(); ++i)
        if (const TGlyph* c = ChildAt(i)) c->CollectItems(items);
}

void TGlyph::CheckMobile(TMobileReport& report) const {
    for (int i = 0; i < ChildCount(); ++i)
        if (const TGlyph* c = ChildAt(i)) c->CheckMobile(report);
}

// ---- enclosing glyphs ----

TGlyph* TGlyph::EnclosingTable() const {
    // Unlike the three helpers below, this one starts at the parent, so a table is not its own
    // enclosing table.
    for (TGlyph* g = parent_; g != nullptr; g = g->parent_)
        if (g->IsTable()) return g;
    return nullptr;
}

TGlyph* TGlyph::EnclosingCell() const {
    for (const TGlyph* g = this; g != nullptr; g = g->parent_)
        if (g->IsCell()) return const_cast<TGlyph*>(g);
    return nullptr;
}

TColumn* TGlyph::EnclosingColumn() const {
    for (const TGlyph* g = this; g != nullptr; g = g->parent_)
        if (g->IsColumn()) return static_cast<TColumn*>(const_cast<TGlyph*>(g));
    return nullptr;
}

TRow* TGlyph::EnclosingRow() const {
    for (const TGlyph* g = this; g != nullptr; g = g->parent_)
        if (g->IsRow()) return static_cast<TRow*>(const_cast<TGlyph*>(g));
    return nullptr;
}

bool TGlyph::StartsParagraph() const {
    // A glyph outside any row starts no paragraph.
    const TRow* row = EnclosingRow();
    if (row == nullptr) return false;
    const TGlyph* prev = row->PrevSibling();
    // The first row starts a paragraph, and so does a row whose previous sibling ends with
    // bkEndOfParagraph.
    return prev == nullptr || prev->BreakKind() == bkEndOfParagraph;
}

bool TGlyph::CanBreakBefore() const {
    // The rules are tried in order. Tables, horizontal rules and anything in the mobile preview
    // always allow a break. After a rule, anything but a return may break.
    if (IsTable() || Class() == TGlyphClass::HorzLine || control_->MobilePreview()) return true;
    const TGlyph* prev = PrevSibling();
    if (prev != nullptr && prev->Class() == TGlyphClass::HorzLine) return !IsReturn();
    const bool afterBlockTable = prev != nullptr && prev->IsTable() && !IsFloating(*prev);
    const TGlyph* cell = EnclosingCell();
    // Inside a no-wrap cell, and for any return, a break is allowed only right after a table that
    // is not floating.
    if ((cell != nullptr && cell->NoWrap()) || IsReturn()) return afterBlockTable;
    if (prev == nullptr) return false;
    if (afterBlockTable) return true;
    // Inside nobr, a break is allowed only where the nobr run begins or after a float. The ruby
    // rule that follows works the same way, breaking only where the ruby text changes or after a
    // float.
    if (InNobr()) return IsFloating(*prev) || !prev->InNobr();
    if (!Ruby().empty()) return IsFloating(*prev) || prev->Ruby() != Ruby();
    if (prev->Class() == TGlyphClass::Mark) return false;
    // After a character, a break is allowed only if that character is double-byte (code 256 or
    // more) or a space.
    if (prev->IsChar()) return prev->CharCode() >= 256 || prev->CharCode() == ' ';
    return true;
}

bool TGlyph::IsHeadingRow() const {
    const TRow* row = EnclosingRow();
    // A glyph outside any row gets type 0, so it is not a heading row. Types 2 to 7 inclusive
    // count.
    const int type = row != nullptr ? row->ParagraphType() : 0;
    return type >= 2 && type <= 7;
}

// ---- TComposite ----

TComposite::~TComposite() {
    // A child no longer reaches this composite while it is freed (one pass:
    // a page's characters are visited once on the way out).
    while (!children_.empty()) {
        // The parent pointer is cleared before the child is freed. Popping from the back means no
        // element shifts.
        children_.back()->SetParent(nullptr);
        children_.pop_back();
    }
}

void TComposite::FreeAll() {
    // The column forgets each child's floats while the children still exist, and then the children
    // are freed.
    if (TColumn* column = EnclosingColumn())
        for (auto& c : children_) column->ForgetFloatsIn(*c);
    while (!children_.empty()) children_.pop_back();
    ReportChildrenChanged();
}

TGlyph* TComposite::ChildAt(int i) const {
    // An index out of range gives null instead of failing, so LastChild on an empty composite
    // gives null.
    if (i < 0 || i >= ChildCount()) return nullptr;
    return children_[static_cast<size_t>(i)].get();
}

int TComposite::IndexOf(const TGlyph* child) const {
    // A glyph that is not a child of this composite gets -1.
    if (child == nullptr || child->Parent() != this) return -1;
    const int n = ChildCount();
    // The hint is clamped because the list may have shrunk since it was stored.
    const int hint = std::clamp(child->indexHint_, 0, std::max(n - 1, 0));
    for (int d = 0; d < n; ++d) {
        // Searches outward from the hint, checking hint+d and then hint-d. With hint 5 and the
        // child at 7, the checks run 5, 5, 6, 4, 7. The cost grows with how far the child has
        // moved, and the hint is updated to where the child was found.
        for (int i : {hint + d, hint - d}) {
            if (i >= 0 && i < n && children_[static_cast<size_t>(i)].get() == child) {
                child->indexHint_ = i;
                return i;
            }
        }
    }
    return -1;
}

void TComposite::ReportChildrenChanged() {
    // Change notices are held back while a page is being read.
    if (!Control().ReadingPage) Control().ChildrenChanged(*this);
}

// Does not check Accepts or the control. Callers must already have done so, as Insert and
// TakeChildren do.
void TComposite::InsertUnchecked(int i, std::unique_ptr<TGlyph> child) {
    child->SetParent(this);
    // The reference is taken before the move empties `child`.
    TGlyph& entered = *child;
    // The index is clamped to [0, ChildCount].
    i = std::clamp(i, 0, ChildCount());
    entered.indexHint_ = i;
    children_.insert(children_.begin() + i, std::move(child));
    if (TColumn* column = EnclosingColumn()) column->AdoptFloatsIn(entered);
    ReportChildrenChanged();
}

int TComposite::Add(std::unique_ptr<TGlyph> child) {
    // Goes through Insert, so the same checks apply. The result is the old child count, which is
    // where the child now stands.
    const int i = ChildCount();
    Insert(i, std::move(child));
    return i;
}

void TComposite::Insert(int i, std::unique_ptr<TGlyph> child) {
    // A glyph of another control would hold records of that control's pools.
    if (child == nullptr || i < 0 || i > ChildCount() || &child->Control() != &Control() || !Accepts(i, *child))
        throw TGlyphError("can't insert!");
    InsertUnchecked(i, std::move(child));
}

bool TComposite::AcceptsRun(int i, const std::vector<std::unique_ptr<TGlyph>>& run) const {
    // Every glyph of the run is tested against the same index i, not against the place it will
    // finally take.
    for (const auto& child : run)
        if (!Accepts(i, *child)) return false;
    return true;
}

void TComposite::AdoptRun(int i, int count) {
    // Glyphs further after the run keep stale hints. IndexOf corrects each one when it is next
    // looked up.
    for (int k = i; k < i + count; ++k) {
        children_[static_cast<size_t>(k)]->SetParent(this);
        children_[static_cast<size_t>(k)]->indexHint_ = k;
    }
    // The glyph the run went before is looked for again next (the insertion
    // point of a reader): it finds itself at once.
    if (i + count < ChildCount()) children_[static_cast<size_t>(i + count)]->indexHint_ = i + count;
}

void TComposite::InsertRun(int i, std::vector<std::unique_ptr<TGlyph>>& run) {
    // Every check runs before anything is inserted, so a throw leaves both the list and `run`
    // unchanged.
    if (i < 0 || i > ChildCount()) throw TGlyphError("can't insert!");
    for (const auto& child : run)
        if (child == nullptr || &child->Control() != &Control()) throw TGlyphError("can't insert!");
    if (!AcceptsRun(i, run)) throw TGlyphError("can't insert!");
    // An empty run that passes the checks changes nothing and sends no notice.
    if (run.empty()) return;
    const int count = static_cast<int>(run.size());
    children_.insert(children_.begin() + i, std::make_move_iterator(run.begin()), std::make_move_iterator(run.end()));
    // The run holds only moved-from null pointers at this point, so it is cleared.
    run.clear();
    AdoptRun(i, count);
    // Characters neither float nor hold glyphs that might.
    if (TColumn* column = EnclosingColumn())
        for (int k = i; k < i + count; ++k)
            if (!children_[static_cast<size_t>(k)]->IsChar()) column->AdoptFloatsIn(*children_[static_cast<size_t>(k)]);
    // Only one change notice is sent for the whole run.
    ReportChildrenChanged();
}

void TComposite::InsertChars(int i, std::vector<std::unique_ptr<TChar>>& run) {
    if (i < 0 || i > ChildCount()) throw TGlyphError("can't insert!");
    for (const auto& ch : run)
        if (ch == nullptr || &ch->Control() != &Control()) throw TGlyphError("can't insert!");
    if (run.empty()) return;
    // Only the first character is asked whether it is accepted, and no floats are adopted for
    // characters.
    if (!Accepts(i, *run.front())) throw TGlyphError("can't insert!");
    const int count = static_cast<int>(run.size());
    children_.insert(children_.begin() + i, std::make_move_iterator(run.begin()), std::make_move_iterator(run.end()));
    run.clear();
    AdoptRun(i, count);
    ReportChildrenChanged();
}

std::unique_ptr<TGlyph> TComposite::Extract(int i) {
    // An index out of range gives null and sends no notice.
    if (i < 0 || i >= ChildCount()) return nullptr;
    // The floats are forgotten while the child is still inside this composite's column.
    if (TColumn* column = EnclosingColumn()) column->ForgetFloatsIn(*children_[static_cast<size_t>(i)]);
    auto child = std::move(children_[static_cast<size_t>(i)]);
    children_.erase(children_.begin() + i);
    child->SetParent(nullptr);
    ReportChildrenChanged();
    return child;
}

void TComposite::Delete(int i) {
    if (i < 0 || i >= ChildCount()) throw TGlyphError("can't delete!");
    // The extracted child is not kept, so it is freed here.
    Extract(i);
}

void TComposite::MergeChildren(int a, int b) {
    TGlyph* target = ChildAt(a);
    TGlyph* source = ChildAt(b);
    // Nothing happens if either child is missing or the two indices are the same.
    if (target == nullptr || source == nullptr || a == b) return;
    auto* from = dynamic_cast<TComposite*>(source);
    if (from != nullptr) {
        while (from->ChildCount() > 0) target->Add(from->Extract(0));
    }
    Delete(IndexOf(source));
}

void TComposite::Clear() { FreeAll(); }

void TComposite::TakeChildren(TGlyph& from, int start) {
    auto* source = dynamic_cast<TComposite*>(&from);
    // Throws unless the source is another composite.
    if (source == nullptr || source == this) throw TGlyphError("can't assign!");
    FreeAll();
    while (source->ChildCount() > std::max(start, 0)) InsertUnchecked(ChildCount(), source->Extract(std::max(start, 0)));
}

void TComposite::RelayoutAll() {
    // Children are laid out before their parent, from the bottom of the tree up.
    for (auto& c : children_) c->RelayoutAll();
    Layout();
}

void TComposite::RefreshImages() {
    for (auto& c : children_) c->RefreshImages();
}

void TComposite::PlainText(std::string& out) const {
    for (const auto& c : children_) c->PlainText(out);
}

void TComposite::WriteHtml(std::string& out) const {
    for (const auto& c : children_) c->WriteHtml(out);
}

void TComposite::WriteHtmlFlat(std::string& out) const {
    for (const auto& c : children_) c->WriteHtmlFlat(out);
}

// ---- TRectGlyph ----

void TRectGlyph::SetBounds(int l, int t, int w, int h) {
    // An unchanged rectangle does nothing. A changed one invalidates both the old area and the new
    // one.
    if (l == left_ && t == top_ && w == width_ && h == height_) return;
    Invalidate();
    left_ = l, top_ = t, width_ = w, height_ = h;
    Invalidate();
}

void TRectGlyph::SetAlign(int a) {
    if (a == align_) return;
    // The alignment is stored in one byte.
    align_ = static_cast<uint8_t>(a);
    Invalidate();
    RelayoutRow();
}

TSize TRectGlyph::FitSize(int w, int h) const {
    const TSize natural = NaturalSize();
    // Without a natural size, the size is returned as asked.
    if (natural.Width <= 0 || natural.Height <= 0) return {w, h};
    // Ratios in thousandths; the smaller one decides the other side.
    const int64_t rw = int64_t(w) * 1000 / natural.Width;
    const int64_t rh = int64_t(h) * 1000 / natural.Height;
    // Natural 200 x 100 asked to fit 100 x 100 gives rw 500 and rh 1000. The smaller ratio, rw,
    // wins, so the result is 100 x 50.
    if (rw <= rh) return {w, static_cast<int>(natural.Height * rw / 1000)};
    return {static_cast<int>(natural.Width * rh / 1000), h};
}

// ---- resize handles ----

namespace {

// Width in pixels of the handle band along each edge.
constexpr int kHandle = 4;
enum TEdge { edLeft = 1, edTop = 2, edRight = 4, edBottom = 8 };

int EdgesAt(const platform::TRect& r, TPoint p) {
    int edges = 0;
    // Left is tested before right and top before bottom, so a rectangle narrower than two bands
    // favours left and top. A point outside the rectangle still gets edges: a point left of it
    // counts as on the left edge.
    if (p.x < r.left + kHandle) edges |= edLeft;
    else if (p.x >= r.right - kHandle) edges |= edRight;
    if (p.y < r.top + kHandle) edges |= edTop;
    else if (p.y >= r.bottom - kHandle) edges |= edBottom;
    return edges;
}

TCursorKind CursorFor(int edges) {
    switch (edges) {
        case edLeft | edTop:
        case edRight | edBottom: return TCursorKind::SizeNWSE;
        case edRight | edTop:
        case edLeft | edBottom: return TCursorKind::SizeNESW;
        case edLeft:
        case edRight: return TCursorKind::SizeWE;
        case edTop:
        case edBottom: return TCursorKind::SizeNS;
        default: return TCursorKind::Arrow;
    }
}

// True when the edges include one side from each axis.
bool IsCorner(int edges) { return (edges & (edLeft | edRight)) != 0 && (edges & (edTop | edBottom)) != 0; }

}  // namespace

TCursorKind TRectGlyph::ZoneAt(TPoint p) const { return CursorFor(EdgesAt(AbsoluteRect(), p)); }

// Unlike the base class, a press does not grab the glyph. It only records the press point, the
// starting band and the handle zone, and that zone holds for the whole drag.
void TRectGlyph::MouseDown(TPoint p) {
    const platform::TRect r = AbsoluteRect();
    pressedHere_ = ContainsPoint(p);
    zoneEdges_ = EdgesAt(r, p);
    dragZone_ = CursorFor(zoneEdges_);
    band_ = r;
    pressed_ = p;
    resized_ = dragged_ = false;
}

// Only the grabbed edges move, by the offset from the press point, and each stays at least 1 pixel
// from its opposite edge.
platform::TRect TRectGlyph::BandFor(TPoint p) const {
    platform::TRect r = AbsoluteRect();
    const int dx = p.x - pressed_.x, dy = p.y - pressed_.y;
    if (zoneEdges_ & edLeft) r.left = std::min(r.left + dx, r.right - 1);
    if (zoneEdges_ & edRight) r.right = std::max(r.right + dx, r.left + 1);
    if (zoneEdges_ & edTop) r.top = std::min(r.top + dy, r.bottom - 1);
    if (zoneEdges_ & edBottom) r.bottom = std::max(r.bottom + dy, r.top + 1);
    if (!IsCorner(zoneEdges_)) return r;
    // Corners keep the picture's proportions; the opposite corner stays.
    const int insetW = 2 * InsetX(), insetH = 2 * InsetY();
    // Proportions are fitted on the inner size, and the opposite corner stays put. Dragging the
    // bottom-right corner of 0,0,100,50 (natural 200 x 100, no insets) by +50,+10 asks 150 x 60.
    // FitSize gives rw 750 and rh 600, so the result is 120 x 60, with the right edge at 120 and
    // the bottom at 60.
    const TSize fit = FitSize(std::max(1, r.Width() - insetW), std::max(1, r.Height() - insetH));
    const int w = fit.Width + insetW, h = fit.Height + insetH;
    if (zoneEdges_ & edLeft) r.left = r.right - w;
    else r.right = r.left + w;
    if (zoneEdges_ & edTop) r.top = r.bottom - h;
    else r.bottom = r.top + h;
    return r;
}

void TRectGlyph::MouseMove(TPoint p) {
    TGlyphControl& c = Control();
    // With the button up, only hover is handled: the handle cursor shows over the grabbed glyph
    // while the pointer is inside it.
    if (!c.MouseIsDown) {
        c.HandleHover = c.GrabbedObject() == this && ContainsPoint(p);
        if (c.HandleHover) c.SetMouseCursor(ZoneAt(p));
        return;
    }
    // A drag counts only if the press was inside the glyph. The interior zone (Arrow) moves the
    // glyph rather than resizing it.
    if (!pressedHere_) return;
    if (dragZone_ == TCursorKind::Arrow) {
        dragged_ = true;
        c.SetMouseCursor(TCursorKind::Drag);
        c.ShowDropPosition(p);
        return;
    }
    const platform::TRect band = BandFor(p);
    // The band is redrawn only when it changes.
    if (band.left == band_.left && band.top == band_.top && band.right == band_.right && band.bottom == band_.bottom)
        return;
    // On each change after the first, the previous band is drawn once more before the new one is
    // drawn.
    if (resized_) c.DrawRubberBand(band_);
    band_ = band;
    c.DrawRubberBand(band_);
    resized_ = true;
    // The status shows the inner size as "W * H".
    c.ShowStatus(std::to_string(band_.Width() - 2 * InsetX()) + " * " + std::to_string(band_.Height() - 2 * InsetY()));
}

void TRectGlyph::MouseUp(TPoint) {
    TGlyphControl& c = Control();
    // The last band is drawn once more. The new inner size is applied only if the width or height
    // changed, so a band that only moved applies nothing.
    if (resized_) {
        c.DrawRubberBand(band_);
        const platform::TRect r = AbsoluteRect();
        if (band_.Width() != r.Width() || band_.Height() != r.Height())
            c.ApplyElementSize(*this, {band_.Width() - 2 * InsetX(), band_.Height() - 2 * InsetY()});
    } else if (dragged_) {
        c.SetPendingMove();
    }
    pressedHere_ = resized_ = dragged_ = false;
}

// ---- TIconGlyph ----

namespace {

int MarkSize(const TGlyphControl& c) {
    // Marks have size 0 while hidden, so Paint then draws nothing.
    if (!c.ShowMarks()) return 0;
    return c.MobilePreview() ? c.Settings.PreviewCharSize : 16;
}

}  // namespace

int TIconGlyph::Width() const { return MarkSize(Control()); }
int TIconGlyph::Height() const { return MarkSize(Control()); }

// Width and height are ignored, because the mark size fixes them.
void TIconGlyph::SetBounds(int l, int t, int, int) {
    if (l == left_ && t == top_) return;
    Invalidate();
    left_ = l, top_ = t;
    Invalidate();
}

void TIconGlyph::Paint() {
    platform::ICanvas* canvas = Control().Canvas();
    if (canvas == nullptr || Width() == 0 || Height() == 0) return;
    const platform::TRect r = AbsoluteRect();
    PaintMark(*canvas, r);
    // A selected mark is shown inverted.
    if (Control().IsSelected(*this)) canvas->InvertRect(r);
}

void TIconGlyph::PaintMark(platform::ICanvas& canvas, const platform::TRect& r) const {
    // The default mark is a gray frame inset 2 pixels.
    canvas.FrameRect({r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, 0x808080);
}

}  // namespace document
