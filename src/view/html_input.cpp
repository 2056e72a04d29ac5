// Keys, characters, input-method text and the mouse: each becomes a caret
// move, a selection change, a grabbed-object action or a numbered command.
#include <algorithm>
#include <string>

#include "common/codepage.h"
#include "document/chars.h"
#include "document/table.h"
#include "platform/services.h"
#include "records/cbrd_list.h"
#include "view/html_control.h"

namespace view {

using document::TGlyph;
using document::TRow;

namespace {

// The delay after a press, and after each step of a grabbed object, during which mouse moves are
// ignored; MouseDown sets it and MouseMove ends and re-arms it.
constexpr uint64_t kMouseDelayMs = 100;

// ccOther covers every glyph that is not a character, and SameWord never lets such a glyph join a
// word.
enum TCharClass { ccControl, ccSeparator, ccSingle, ccDouble, ccOther };

bool IsAsciiPunctuation(uint16_t c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

// Full-width space, brackets and punctuation of the CP932 symbol rows.
bool IsWideSeparator(uint16_t c) { return c >= 0x8140 && c <= 0x81AC; }

// The tests run in order: codes below 0x20, then space and punctuation, then a split on the code
// value. For example, 'a' (0x61) is ccSingle, 0x8140 is ccSeparator and 0x88A0 is ccDouble.
TCharClass ClassOf(const TGlyph& g) {
    if (!g.IsChar()) return ccOther;
    const uint16_t c = g.CharCode();
    if (c < 0x20) return ccControl;
    if (c == ' ' || IsAsciiPunctuation(c) || IsWideSeparator(c)) return ccSeparator;
    return c < 256 ? ccSingle : ccDouble;
}

// Two neighbours share a word only when both have the same class, that class is not ccOther,
// neither is a pictogram of its control, and both carry the same link, so a link boundary also
// ends a word.
bool SameWord(const TGlyph& a, const TGlyph& b) {
    const TCharClass ca = ClassOf(a);
    if (ca == ccOther || ca != ClassOf(b)) return false;
    if (a.Control().IsPictogram(a.CharCode()) || b.Control().IsPictogram(b.CharCode())) return false;
    return a.GetLink() == b.GetLink();
}

// Walks forward while each leaf joins the one before it. It answers the first leaf that breaks the
// run, or null when the run reaches the last leaf.
TGlyph* WordRight(TGlyph* from) {
    if (from == nullptr) return nullptr;
    TGlyph* prev = from;
    TGlyph* t = from->NextLeaf();
    while (t != nullptr && SameWord(*prev, *t)) {
        prev = t;
        t = t->NextLeaf();
    }
    return t;
}

// Starts at the leaf before `from` and extends left while the previous leaf joins the current
// start. It answers the first leaf of that word, or null when `from` is null or has no previous
// leaf.
TGlyph* WordLeft(TGlyph* from) {
    TGlyph* t = from != nullptr ? from->PrevLeaf() : nullptr;
    if (t == nullptr) return nullptr;
    for (TGlyph* p = t->PrevLeaf(); p != nullptr && SameWord(*p, *t); p = t->PrevLeaf()) t = p;
    return t;
}

bool LiesLeftOf(const TGlyph& a, const TGlyph& b) { return a.Left() < b.Left(); }

// Steps back through siblings while each lies left of the one after it; a sibling further right
// means the row wrapped there. For example, with lefts 200, 10, 60, 110 and g at 110, it walks to
// 60 and then 10, stops before 200, and answers the glyph at 10.
TGlyph* LineStart(TGlyph* g) {
    for (TGlyph* p = g->PrevSibling(); p != nullptr && LiesLeftOf(*p, *g); p = g->PrevSibling()) g = p;
    return g;
}

// The mirror of LineStart: it stops at the first following sibling that does not lie further
// right, which is where the line wraps.
TGlyph* LineEnd(TGlyph* g) {
    for (TGlyph* n = g->NextSibling(); n != nullptr && LiesLeftOf(*g, *n); n = g->NextSibling()) g = n;
    return g;
}

// Answers null for a column with no rows.
TGlyph* FirstLeafOf(const TGlyph& column) {
    const TGlyph* row = column.FirstChild();
    return row != nullptr ? row->FirstChild() : nullptr;
}

TGlyph* LastLeafOf(const TGlyph& column) {
    const TGlyph* row = column.LastChild();
    return row != nullptr ? row->LastChild() : nullptr;
}

// The cell next to the caret's cell in a direction (0 left, 1 right, 2 up,
// 3 down), its first leaf.
TGlyph* CellLeaf(const TGlyph* current, int direction) {
    // Left and up step one position. Right and down step past the cell's own span, at least 1. For
    // example, a cell at column 2 with ColSpan 3 moves right to column 5.
    const TGlyph* cell = current != nullptr ? current->EnclosingCell() : nullptr;
    const TGlyph* table = cell != nullptr ? cell->Parent() : nullptr;
    if (table == nullptr) return nullptr;
    const int col = table->ColumnOf(cell), row = table->RowOf(cell);
    int c = col, r = row;
    switch (direction) {
        case 0: c = col - 1; break;
        case 1: c = col + std::max(1, cell->ColSpan()); break;
        case 2: r = row - 1; break;
        default: r = row + std::max(1, cell->RowSpan()); break;
    }
    // A position outside the table answers null, which MoveBy treats as no move.
    if (c < 0 || r < 0 || c >= table->ColCount() || r >= table->RowCount()) return nullptr;
    // The cell covering that position, also where a span covers it.
    const TGlyph* target = document::CellCoveringAt(*table, c, r);
    return target != nullptr ? FirstLeafOf(*target) : nullptr;
}

// Plain text from another program: CR LF, CR and LF all end a line.
std::string LineEndsAsCr(const std::string& text) {
    // CR of a CR LF pair is skipped and every LF becomes CR, so "a\r\nb\nc\rd" becomes
    // "a\rb\rc\rd".
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i] == '\n' ? '\r' : text[i];
    }
    return out;
}

// Only codes below 256 are tested; a code that is already double-byte is never a lead byte.
bool IsLeadByte(uint16_t code, int codePage) {
    return code < 256 && common::IsLeadByte(static_cast<unsigned char>(code), codePage);
}

}  // namespace

// With a null target, the selection collapses without Shift and stays as it is with Shift. With
// Shift, a missing anchor is first set at Current, and if extending fails the caret stays where it
// was.
void THtmlControl::MoveBy(TGlyph* target, unsigned modifiers) {
    const bool shift = (modifiers & kmShift) != 0;
    if (target == nullptr) {
        if (!shift) {
            CollapseSelection();
            RepaintSelection();
        }
        return;
    }
    if (shift) {
        if (SelAnchor == nullptr) Select(Current, false);
        if (!Select(target, true)) return;
    } else {
        Select(target, false);
    }
    SetCurrent(target);
    RepaintSelection();
}

bool THtmlControl::KeyDown(TKey key, unsigned modifiers) {
    // Answering false leaves the key to the caller. Off-screen controls and controls without a
    // caret take no keys.
    if (Flags.Offscreen || Current == nullptr) return false;
    const bool ctrl = (modifiers & kmCtrl) != 0;
    const bool alt = (modifiers & kmAlt) != 0;
    TGlyph* column = Current->EnclosingColumn();
    switch (key) {
        // With nothing selected, the previous leaf is selected and made current, so cmDelete
        // removes just that glyph. At the very start the key still counts as handled but changes
        // nothing.
        case TKey::Backspace:
            if (!HasSelection()) {
                TGlyph* prev = Current->PrevLeaf();
                if (prev == nullptr) return true;
                Select(prev, false);
                SetCurrent(prev);
            }
            ExecuteCommand(cmDelete);
            break;
        case TKey::Delete:
            if (!HasSelection()) {
                // The return that ends a column is never deleted on its own.
                if (Current->IsReturn() && Current->BreakKind() == document::bkEndOfColumn) return true;
                Select(Current, false);
            }
            ExecuteCommand(cmDelete);
            break;
        case TKey::Return: {
            // Ctrl is compared against SwapRet. With SwapRet false, plain Return inserts a break
            // and Ctrl+Return ends the paragraph; SwapRet true swaps the two.
            const bool paragraph = ctrl != SwapRet;
            TCommandArgs args;
            args.Value = paragraph ? document::bkEndOfParagraph : document::bkBreak;
            ExecuteCommand(cmInputReturn, args);
            break;
        }
        case TKey::PageUp:
        case TKey::PageDown: {
            const TRow* row = Current->EnclosingRow();
            // The distance is the larger of half the client height and the row height plus 10; for
            // example, client 600 and row 20 give 300. In mobile preview it is PreviewLines lines
            // of the char size plus a sixth: size 12 and 10 lines give (12+2)*10 = 140.
            int distance = std::max(HostClientHeight() / 2, (row != nullptr ? row->Height() : 0) + 10);
            if (MobilePreview())
                distance = (Settings.PreviewCharSize + Settings.PreviewCharSize / 6) * Settings.PreviewLines;
            const int y = Caret.Position.y + (key == TKey::PageUp ? -distance : distance);
            TGlyph* target = column != nullptr ? column->HitTest({Caret.Position.x, y}, true, true, false) : nullptr;
            // A hit that lands back on the caret's own glyph counts as no move.
            if (target == Current) target = nullptr;
            MoveBy(target, modifiers);
            break;
        }
        case TKey::Home:
            MoveBy(ctrl ? (column != nullptr ? FirstLeafOf(*column) : nullptr) : LineStart(Current), modifiers);
            break;
        case TKey::End:
            MoveBy(ctrl ? (column != nullptr ? LastLeafOf(*column) : nullptr) : LineEnd(Current), modifiers);
            break;
        case TKey::Left:
            // Alt moves between cells, Ctrl moves by words, and otherwise the caret moves leaf by
            // leaf.
            MoveBy(alt ? CellLeaf(Current, 0) : ctrl ? WordLeft(Current) : Current->PrevLeaf(), modifiers);
            break;
        case TKey::Right:
            MoveBy(alt ? CellLeaf(Current, 1) : ctrl ? WordRight(Current) : Current->NextLeaf(), modifiers);
            break;
        case TKey::Up: MoveBy(alt ? CellLeaf(Current, 2) : Current->LeafAbove(), modifiers); break;
        case TKey::Down: MoveBy(alt ? CellLeaf(Current, 3) : Current->LeafBelow(), modifiers); break;
        // Unhandled keys return before PlaceCaret, so the caret is not touched.
        case TKey::Other: return false;
    }
    PlaceCaret();
    return true;
}

void THtmlControl::CharInput(uint16_t code) {
    if (Flags.Offscreen) return;
    if (pendingLead_ != 0) {
        // The held lead byte becomes the high byte; for example, lead 0x88 followed by 0xA0 gives
        // 0x88A0.
        code = static_cast<uint16_t>(pendingLead_ << 8 | (code & 0xFF));
        pendingLead_ = 0;
    } else if (IsLeadByte(code, Settings.CodePage)) {
        pendingLead_ = code;
        return;
    }
    // Applied after combining, so only single control codes are dropped.
    if (code < 32) return;
    // The CP932 half-width katakana bytes 0xA1 to 0xDF become full-width only when the flag is
    // set.
    if (Flags.HalfKanaToFull && Settings.CodePage == 932 && code >= 0xA1 && code <= 0xDF)
        code = document::HalfKanaToFull(code);
    TCommandArgs args;
    args.Value = code;
    ExecuteCommand(cmInputAscii, args);
    // Paints at once rather than waiting for the event loop, so typed text shows immediately.
    host_->RepaintNow();
}

void THtmlControl::InputMethodCommit(const std::string& bytes) {
    if (Flags.Offscreen || bytes.empty()) return;
    // Codes below 32 are left out; the rest of the commit goes in as one cmInputWords command.
    for (char16_t code : common::ToCodes(bytes, Settings.CodePage))
        if (code >= 32) Typing.Add(static_cast<uint16_t>(code));
    if (Typing.Count() > 0) {
        TCommandArgs args;
        args.Words = &Typing;
        ExecuteCommand(cmInputWords, args);
    }
    // Typing is cleared even when nothing was sent, so no text carries over to the next commit.
    Typing.Clear();
    PlaceCaret();
    host_->RepaintNow();
}

void THtmlControl::CompositionStart() { Caret.Hide(); }

void THtmlControl::CompositionEnd() { Caret.Show(); }

// ---- mouse ----

void THtmlControl::MouseDown(document::TPoint p, unsigned modifiers) {
    // After focus and the delay reset, the press goes to the first of these that applies: the
    // handle of the selected object, pick mode, a grabbed object, or text selection.
    if (Flags.Offscreen) return;
    host_->SetFocus();
    MouseDownFlag = MouseIsDown = true;
    MouseDelayStart = platform::Services().clock->TickMs();
    MouseDelay = kMouseDelayMs;
    MovedAfterDelay = false;
    // While a handle of the selected object is hovered, the press belongs to the object and the
    // selection is not changed.
    if (ObjectSelected != nullptr && HandleHover) {
        ObjectSelected->MouseDown(p);
        return;
    }
    // Pick mode only records the glyph; MouseUp reports it through OnPick.
    if (PickMode != pmNone) {
        PickGlyph = HitTest(p, true, false, true);
        return;
    }
    const bool shift = (modifiers & kmShift) != 0;
    if (!shift) {
        TGlyph* hit = HitTest(p, true, false, false);
        // Grabbing needs the point inside the glyph, not just nearest to it. A rect glyph not yet
        // selected is selected from itself to the next leaf before it is grabbed.
        if (hit != nullptr && hit->ContainsPoint(p) && hit->CanGrab()) {
            if (dynamic_cast<document::TRectGlyph*>(hit) != nullptr && !IsSelected(*hit)) {
                Select(hit, false);
                if (TGlyph* after = hit->NextLeaf()) Select(after, true);
                SetCurrent(hit);
                RepaintSelection();
            }
            ObjectSelected = hit;
            hit->MouseDown(p);
            return;
        }
    }
    TGlyph* target = HitTest(p, true, true, false);
    // Cleared so that later moves extend the text selection instead of driving an object.
    ObjectSelected = nullptr;
    if (target == nullptr) return;
    if (!Select(target, shift)) return;
    SetCurrent(target);
    RepaintSelection();
}

void THtmlControl::MouseMove(document::TPoint p, unsigned modifiers) {
    (void)modifiers;
    if (Flags.Offscreen) return;
    // While a handle of the selected object is hovered, the cursor is left as it is.
    if (ObjectSelected == nullptr || !HandleHover) {
        host_->SetCursor(PickMode == pmPaint  ? TControlCursor::Paint
                         : PickMode == pmPick ? TControlCursor::Pick
                                              : TControlCursor::Beam);
    }
    // OnPickMove gets a glyph only in pmPick; note that y is passed before x.
    if (OnPickMove) OnPickMove(*this, PickMode == pmPick ? HitTest(p, true, false, true) : nullptr, p.y, p.x);
    const uint64_t now = platform::Services().clock->TickMs();
    if (MouseDelay > 0) {
        // For example, after a press at 1000 ms, a move at 1050 is ignored, a move at 1120 only
        // ends the delay, and the next move acts.
        if (now - MouseDelayStart < static_cast<uint64_t>(MouseDelay)) return;
        // The first move after the delay only ends it.
        MouseDelay = 0;
        MovedAfterDelay = true;
        return;
    }
    MovedAfterDelay = true;
    if (ObjectSelected != nullptr) {
        ObjectSelected->MouseMove(p);
        // Re-arming the delay after each object step means the moves that follow within the delay
        // are ignored.
        MouseDelayStart = now;
        MouseDelay = kMouseDelayMs;
        // While a handle is hovered or a drag-move is running, the text selection does not follow
        // the pointer.
        if (HandleHover || DragMoving) return;
    }
    // The selection extends only while the button is held and no pick mode is active.
    if (!MouseDownFlag || PickMode != pmNone) return;
    TGlyph* target = HitTest(p, true, true, false);
    if (target == nullptr || !Select(target, true)) return;
    RepaintSelection();
    SetCurrent(target);
}

void THtmlControl::MouseUp(document::TPoint p, unsigned modifiers) {
    (void)modifiers;
    if (Flags.Offscreen) return;
    MouseDownFlag = MouseIsDown = false;
    if (PickMode == pmPaint || PickMode == pmPick) {
        // The last argument is true when no move got past the delay, that is, for a plain click;
        // the selection is collapsed afterwards.
        if (OnPick) OnPick(*this, PickGlyph, p.y, p.x, !MovedAfterDelay);
        CollapseSelection();
        RepaintSelection();
        return;
    }
    if (ObjectSelected == nullptr) return;
    ObjectSelected->MouseUp(p);
    // Only a drag-move ends in a command; any other object action ends with the object's own
    // MouseUp.
    if (!DragMoving) return;
    DragMoving = false;
    TGlyph* target = HitTest(p, true, true, false);
    if (target == nullptr) return;
    // Dropping onto the object itself or inside the selection moves nothing; it only places the
    // caret there.
    if (target == ObjectSelected || IsSelected(*target)) {
        Select(target, false);
        SetCurrent(target);
        RepaintSelection();
        return;
    }
    TCommandArgs args;
    args.Value = DocumentOffset(target);
    ExecuteCommand(cmMove, args);
}

void THtmlControl::DoubleClick(document::TPoint p) {
    if (Flags.Offscreen) return;
    TGlyph* g = HitTest(p, true, false, false);
    if (g != nullptr) DoubleClickOn(*g);
}

void THtmlControl::DoubleClickOn(TGlyph& glyph) {
    if (Flags.Offscreen) return;
    TGlyph* g = &glyph;
    // A glyph that is not a character opens its properties; a character selects the word around
    // it.
    if (!g->IsChar()) {
        g->EditProperties();
        return;
    }
    // End is the first leaf after the word, or the row's last child, and start is found back from
    // end. For "ab cd", a double-click on 'c' selects 'c' and 'd', with the caret at 'c'.
    TGlyph* end = WordRight(g);
    if (end == nullptr) end = g->EnclosingRow()->LastChild();
    TGlyph* start = WordLeft(end);
    if (start == nullptr) start = g;
    Select(end, false);
    Select(start, true);
    SetCurrent(start);
    RepaintSelection();
}

void THtmlControl::RightClick(document::TPoint p) { host_->ShowPopupMenu(p); }

void THtmlControl::EditProperties(TGlyph& glyph) {
    // Without an OnEditProperties callback, nothing happens and the mouse state is kept.
    if (Flags.Offscreen || !OnEditProperties) return;
    // The dialog takes the button's release: the press that opened it must
    // not go on selecting or dragging afterwards.
    MouseDownFlag = MouseIsDown = ObjectDragging = DragMoving = false;
    OnEditProperties(*this, glyph);
}

void THtmlControl::DrawRubberBand(const platform::TRect& r) {
    const bool same = rubberBand_.left == r.left && rubberBand_.top == r.top && rubberBand_.right == r.right &&
                      rubberBand_.bottom == r.bottom;
    // The same rectangle twice while shown hides the band; any other call shows it at `r`. For
    // example, shown at A and called with A it hides; called with B it shows at B.
    rubberBandShown_ = !(rubberBandShown_ && same);
    rubberBand_ = r;
    host_->RubberBandChanged(rubberBand_, rubberBandShown_);
}

void THtmlControl::ShowDropPosition(document::TPoint p) {
    const TGlyph* target = HitTest(p, true, true, false);
    if (target == nullptr) return;
    // The caret is at least 10 high and is placed so that its bottom meets the target's bottom.
    Caret.SetHeight(std::max(10, target->Height()));
    Caret.Place({target->AbsoluteLeft(), target->AbsoluteTop() + target->Height() - Caret.Height});
}

// ---- clipboard ----

bool THtmlControl::ReadClipboard(commands::TCbrdList& list) const {
    platform::IClipboard& clipboard = *platform::Services().clipboard;
    list.Clear();
    // The program's own format wins over plain text. Either way the answer is true only when at
    // least one record results.
    if (clipboard.HasFormat(commands::kCbrdFormat)) {
        list.PasteFromClipboard(clipboard, Settings.CodePage, Flags.HalfKanaToFull);
        return list.Count() > 0;
    }
    const std::optional<std::string> text = clipboard.GetText();
    if (!text) return false;
    list.AppendPlainText(LineEndsAsCr(*text), Settings.CodePage, Flags.HalfKanaToFull);
    return list.Count() > 0;
}

void THtmlControl::Paste() {
    if (Flags.Offscreen) return;
    commands::TCbrdList list(PageItem);
    if (!ReadClipboard(list)) return;
    TCommandArgs args;
    args.Records = &list;
    ExecuteCommand(cmPaste, args);
}

void THtmlControl::Cut() {
    // Copy runs before cmCut, so the clipboard holds the selection before it is removed.
    if (Flags.Offscreen || !HasSelection()) return;
    Copy();
    ExecuteCommand(cmCut);
}

void THtmlControl::ApplyElementSize(TGlyph& glyph, document::TSize content) {
    commands::TCbrdList list(PageItem);
    // The glyph's own record is taken from ToClipboard, the new size is written into it, and it is
    // passed to the matching change command.
    glyph.ToClipboard(list);
    commands::TCbrd* record = list.Count() > 0 ? list.Items(0) : nullptr;
    if (record == nullptr) return;
    int code = -1;
    // Both sides are overwritten; a record of another type leaves code at -1.
    const auto resize = [&](auto* settings, int changeCode) {
        if (settings == nullptr) return;
        settings->Width = content.Width;
        settings->Height = content.Height;
        code = changeCode;
    };
    switch (glyph.Class()) {
        case document::TGlyphClass::Img: resize(dynamic_cast<commands::TCbrdImg*>(record), cmChangeImg); break;
        case document::TGlyphClass::InputImg:
            resize(dynamic_cast<commands::TCbrdImg*>(record), cmChangeInputImg);
            break;
        case document::TGlyphClass::Embed:
            resize(dynamic_cast<commands::TCbrdEmbed*>(record), cmChangeEmbed);
            break;
        case document::TGlyphClass::Applet:
            resize(dynamic_cast<commands::TCbrdApplet*>(record), cmChangeApplet);
            break;
        case document::TGlyphClass::HorzLine:
            if (auto* rule = dynamic_cast<commands::TCbrdHr*>(record)) {
                // A side the drag left as it was keeps what is stored, so
                // that a percentage width or an unset thickness survives a
                // drag of the other side.
                if (content.Width != glyph.InnerWidth()) rule->Width = std::max(1, content.Width);
                if (content.Height != glyph.InnerHeight()) rule->Size = std::max(1, content.Height);
                code = cmChangeHr;
            }
            break;
        default: break;
    }
    // Glyph classes not listed, or a record that is not of the expected type, leave code at -1,
    // and nothing is changed.
    if (code < 0) return;
    // The change command works on the element at the caret.
    SetCurrent(&glyph);
    Select(&glyph, false);
    TCommandArgs args;
    args.Settings = record;
    ExecuteCommand(code, args);
}

}  // namespace view
