/*
 * Implements the character and line-break glyphs and the buffer of typed codes. A TChar holds its
 * code and two counted references, one to a pooled decoration and one to a pooled link, both pools
 * owned by the glyph control. Each setter builds a new value and hands it to ChangeDecoration or
 * the link ref, then remeasures, lays the row out again and invalidates as the change needs.
 * Getters and setters consult the control's target mode, so i-mode targets hide or refuse parts of
 * the decoration while the stored value keeps them. TReturn reads its paragraph attributes from
 * the enclosing row, and both glyph types write and read clipboard records in list order.
 */
#include "document/chars.h"

#include <array>
#include <new>
#include <vector>

#include "common/block_pool.h"
#include "common/codepage.h"
#include "common/format.h"
#include "document/glyph_control.h"
#include "document/rows.h"
#include "records/cbrd_list.h"

namespace document {

namespace {

// Values of Settings.TargetMode; Style() treats any value other than these two as the later
// i-mode, which keeps only the blink bit.
constexpr int kTargetOrdinary = 0;
constexpr int kTargetImode1 = 1;

// JIS X 0201 katakana 0xA1-0xDF to their full-width CP932 codes, one to
// one (the voiced marks stay separate marks).
constexpr std::array<uint16_t, 63> kHalfKana = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348,
    0x8383, 0x8385, 0x8387, 0x8362, 0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A,
    0x834C, 0x834E, 0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360,
    0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C, 0x836D, 0x836E, 0x8371, 0x8374,
    0x8377, 0x837A, 0x837D, 0x837E, 0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389,
    0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,
};

}  // namespace

// Characters come in bulk: see common/block_pool.h.
using TCharBlocks = common::TBlockPool<sizeof(TChar), alignof(TChar)>;

// Only allocations of exactly one TChar go to the block pool; any other size, or pools switched
// off, falls back to the global heap.
void* TChar::operator new(size_t size) {
    if (common::kBlockPools && size == sizeof(TChar)) return TCharBlocks::Allocate();
    return ::operator new(size);
}

// Routes by the same size test as operator new, so a block goes back to the store it came from; a
// null pointer does nothing.
void TChar::operator delete(void* block, size_t size) {
    if (block == nullptr) return;
    if (common::kBlockPools && size == sizeof(TChar)) {
        TCharBlocks::Free(block);
        return;
    }
    ::operator delete(block);
}

// Codes outside 0xA1-0xDF, including every two-byte code, pass through unchanged; 0xA1 reads entry
// 0 of the table.
uint16_t HalfKanaToFull(uint16_t code) {
    if (code >= 0xA1 && code <= 0xDF) return kHalfKana[code - 0xA1];
    return code;
}

// Each branch shifts one range onto a full-width base by its offset; e.g. '7' gives 0x824F + 7 =
// 0x8256, and 'b' and 'B' both give 0x8260 + 1 = 0x8261, so case no longer matters.
uint16_t FoldForSearch(uint16_t code) {
    if (code >= '0' && code <= '9') return static_cast<uint16_t>(0x824F + (code - '0'));
    if (code >= 'A' && code <= 'Z') return static_cast<uint16_t>(0x8260 + (code - 'A'));
    if (code >= 'a' && code <= 'z') return static_cast<uint16_t>(0x8260 + (code - 'a'));
    // Full-width lower-case letters fold to the same full-width upper-case codes that ASCII
    // letters reach.
    if (code >= 0x8281 && code <= 0x829A) return static_cast<uint16_t>(code - 0x8281 + 0x8260);
    if (code >= 0xA1 && code <= 0xDF) return HalfKanaToFull(code);
    // Hiragana to katakana; katakana skips 0x837F.
    if (code >= 0x829F && code <= 0x82DD) return static_cast<uint16_t>(code - 0x829F + 0x8340);
    // The first span ends at 0x837E, and this span restarts at 0x8380 rather than running on; e.g.
    // 0x82DE maps to 0x8380.
    if (code >= 0x82DE && code <= 0x82F1) return static_cast<uint16_t>(code - 0x82DE + 0x8380);
    return code;
}

// ================= TChar =================

TChar::TChar(TGlyphControl& control, uint16_t code)
    : TGlyph(control), code_(code), decoration_(control.Decorates(), TDecorateValue{}),
      link_(control.Links(), TLinkStyle{}) {}

// Acquiring the value directly leaves the pools as a default character
// changed to it would: the same records, in the same order.
TChar::TChar(TGlyphControl& control, uint16_t code, const commands::TCharAttrs& attrs)
    : TGlyph(control), code_(code), decoration_(control.Decorates(), StoredDecoration(attrs)),
      link_(control.Links(), StoredLink(attrs, control)) {}

// Copying the decoration ref raises the shared record's count instead of searching the pool again.
TChar::TChar(const TChar& like, uint16_t code)
    : TGlyph(like.Control()), code_(code), decoration_(like.decoration_), link_(like.link_) {}

// Left and top keep the full int range; width and height are stored in 16 bits.
void TChar::SetBounds(int l, int t, int w, int h) {
    left_ = l;
    top_ = t;
    width_ = static_cast<int16_t>(w);
    height_ = static_cast<int16_t>(h);
}

// Within a row the next leaf is the next sibling; only the last glyph asks the base class to climb
// out.
TGlyph* TChar::NextLeaf() const {
    if (TGlyph* next = NextSibling()) return next;
    return TGlyph::NextLeaf();
}

// An unchanged code returns before any remeasure or repaint. Measure comes before Invalidate
// because Invalidate sizes its area from the new Width().
void TChar::SetCharCode(uint16_t c) {
    if (c == code_) return;
    code_ = c;
    Measure();
    Invalidate();
}

// A single-byte code gives one char; a two-byte code gives the lead byte and then the trail byte,
// e.g. 0x8140 gives 0x81, 0x40.
std::string TChar::CharText() const {
    if (code_ < 256) return std::string(1, static_cast<char>(code_));
    return {static_cast<char>(code_ >> 8), static_cast<char>(code_ & 0xFF)};
}

// ---- decoration, read through the target mode ----

bool TChar::Gated() const { return Control().Settings.TargetMode != kTargetOrdinary; }

// In any non-ordinary target mode these getters report defaults (size 0, empty face and ruby,
// wrapping allowed), while the stored decoration is left as it is.
int TChar::FontSize() const { return Gated() ? 0 : Decoration().Size; }
std::string TChar::Face() const { return Gated() ? std::string() : Decoration().Face; }
std::string TChar::Ruby() const { return Gated() ? std::string() : Decoration().Ruby; }
bool TChar::NoWrap() const { return !Gated() && Decoration().NoBr != 0; }

// i-mode 1 shows no style bits, and the later mode shows only blink; e.g. stored bold plus blink
// (0x21) reads as 0x20 there.
uint8_t TChar::Style() const {
    switch (Control().Settings.TargetMode) {
        case kTargetOrdinary: return Decoration().Style;
        case kTargetImode1: return 0;
        default: return Decoration().Style & stBlink;
    }
}

// Only i-mode 1 hides the colour, reporting -1 (none); the later mode keeps it.
int32_t TChar::Color() const {
    return Control().Settings.TargetMode == kTargetImode1 ? -1 : Decoration().Color;
}

// An equal value returns before the pool is touched, so nothing is swapped or repainted. Measure
// runs before RelayoutRow so the row is laid out with the new size, and Invalidate runs last to
// use the new bounds.
void TChar::ChangeDecoration(const TDecorateValue& v, bool remeasure) {
    if (v == Decoration()) return;
    decoration_.Change(v);
    if (remeasure) {
        Measure();
        RelayoutRow();
    }
    Invalidate();
}

void TChar::SetDecoration(const TDecorateValue& v) { ChangeDecoration(v, true); }

// Size and face are refused in every non-ordinary mode, which matches the getters that hide them.
void TChar::SetFontSize(int n) {
    if (Gated()) return;
    TDecorateValue v = Decoration();
    v.Size = n;
    ChangeDecoration(v, true);
}

void TChar::SetFace(const std::string& s) {
    if (Gated()) return;
    TDecorateValue v = Decoration();
    v.Face = s;
    ChangeDecoration(v, true);
}

// In the later mode, stored 0x21 with s = 0x02 gives (0x21 & ~0x20) | 0 = 0x01, so bold survives
// and blink is cleared.
void TChar::SetStyle(uint8_t s) {
    const int target = Control().Settings.TargetMode;
    if (target == kTargetImode1) return;
    TDecorateValue v = Decoration();
    // The later i-mode knows only BLINK; the other stored bits stay as they are.
    v.Style = target == kTargetOrdinary ? s : static_cast<uint8_t>((v.Style & ~stBlink) | (s & stBlink));
    ChangeDecoration(v, true);
}

// Colour does not alter glyph size, so there is no remeasure and no row layout.
void TChar::SetColor(int32_t c) {
    if (Control().Settings.TargetMode == kTargetImode1) return;
    TDecorateValue v = Decoration();
    v.Color = c;
    ChangeDecoration(v, false);
}

// Ruby is stored whatever the target mode; Ruby() still hides it outside ordinary mode.
void TChar::SetRuby(const std::string& s) {
    TDecorateValue v = Decoration();
    v.Ruby = s;
    ChangeDecoration(v, true);
}

// NoBr alters line breaking but not this glyph's size, so the row is laid out again without
// remeasuring the character.
void TChar::SetNoWrap(bool b) {
    TDecorateValue v = Decoration();
    v.NoBr = b ? 1 : 0;
    ChangeDecoration(v, false);
    RelayoutRow();
}

// Style, face, nobr and ruby come from s as given. Size is kept when s.Size is negative or the
// mode is not ordinary, and colour is kept when s.Color is -2; e.g. Size -1 with Color -2 changes
// only the other four.
void TChar::ApplyCharStyle(const TCharStyle& s) {
    const int target = Control().Settings.TargetMode;
    if (target == kTargetImode1) return;
    const TDecorateValue& current = Decoration();
    TDecorateValue v;
    v.Size = s.Size < 0 || target != kTargetOrdinary ? current.Size : s.Size;
    v.Color = s.Color == -2 ? current.Color : s.Color;
    v.Style = s.Style;
    v.Face = s.Face;
    v.NoBr = s.NoBr;
    v.Ruby = s.Ruby;
    ChangeDecoration(v, true);
}

// ---- link ----

void TChar::SetLink(const TLinkStyle& l) {
    TLinkStyle value = l;
    // An item id that the control's items no longer have is cleared to 0 before the comparison.
    if (value.ItemId > 0 && !Control().Items().ItemExists(value.ItemId)) value.ItemId = 0;
    if (NormaliseLink(value) == link_.Value()) return;
    // Only a change between linked and unlinked alters the underline and so the size; other link
    // changes only repaint.
    const bool underlineChanged = NormaliseLink(value).IsLinked() != link_.IsLink();
    link_.Change(value);
    if (underlineChanged) Measure();
    Invalidate();
}

// ---- search and text ----

bool TChar::SameChar(uint16_t code, bool loose) const {
    // Strict search compares raw codes. Loose search compares both codes folded, so 'a' matches
    // the full-width 'A' and hiragana matches katakana.
    if (!loose) return code == code_;
    return FoldForSearch(code) == FoldForSearch(code_);
}

// Reads the gated size, so non-ordinary modes report 1; sizes 1-7 report 0, and size 0 or codes 8
// and above report 1.
int TChar::BaseFontState(bool) const {
    const int size = FontSize();
    return size == 0 || size >= 8 ? 1 : 0;
}

// The repaint area is twice the glyph's width and starts half a width before its left edge; e.g.
// left 100 and width 10 give 95 to 115. An italic glyph also repaints its previous sibling.
void TChar::Invalidate() {
    platform::TRect r = AbsoluteRect();
    const int w = Width();
    r.left -= w / 2;
    r.right = r.left + 2 * w;
    InvalidateArea(r);
    if ((Style() & stItalic) != 0)
        if (TGlyph* prev = PrevSibling()) InvalidateArea(prev->AbsoluteRect());
}

// ---- clipboard records ----

void TChar::ToClipboard(commands::TCbrdList& list) const {
    // The stored decoration, whatever the target mode lets the getters show.
    auto record = std::make_unique<commands::TCbrdChar>(&list);
    const TDecorateValue& d = Decoration();
    record->Code = code_;
    record->Style = d.Style;
    record->FontSize = d.Size;
    record->Color = d.Color;
    record->NoBreak = d.NoBr;
    // Face, link and ruby are written only when they are non-empty, so plain characters carry no
    // string data.
    if (!d.Face.empty()) record->SetFontName(d.Face);
    if (!commands::TCharStrings::IsEmptyLink(link_.Value())) record->SetLink(link_.Value());
    if (!d.Ruby.empty()) record->SetRuby(d.Ruby);
    // Neighbours with the same face and link keep one copy of the strings.
    if (auto* previous = dynamic_cast<const commands::TCbrdChar*>(list.Items(list.Count() - 1)))
        record->ShareStringsWith(*previous);
    // Added after sharing, so the next character's record finds this one as its neighbour.
    list.Add(std::move(record));
}

namespace {

// Attributes without strings read as one static empty set, so callers never test for null.
const commands::TCharStrings& StringsOf(const commands::TCharAttrs& attrs) {
    static const commands::TCharStrings none;
    return attrs.Strings != nullptr ? *attrs.Strings : none;
}

}  // namespace

// A plain field-by-field copy; the caller's ref does the pooling.
TDecorateValue TChar::StoredDecoration(const commands::TCharAttrs& attrs) {
    const commands::TCharStrings& strings = StringsOf(attrs);
    TDecorateValue v;
    v.Size = attrs.FontSize;
    v.Color = attrs.Color;
    v.Style = attrs.Style;
    v.Face = strings.FontName;
    v.NoBr = attrs.NoBreak;
    v.Ruby = strings.Ruby;
    return v;
}

// The same vanished-item rule that SetLink applies.
TLinkStyle TChar::StoredLink(const commands::TCharAttrs& attrs, TGlyphControl& control) {
    TLinkStyle link = StringsOf(attrs).Link;
    if (link.ItemId > 0 && !control.Items().ItemExists(link.ItemId)) link.ItemId = 0;
    return link;
}

// Takes the next record in list order; if it is not a character record, nothing is changed.
void TChar::FromClipboard(commands::TCbrdList& list) {
    auto* record = dynamic_cast<commands::TCbrdChar*>(list.Next());
    if (record == nullptr) return;
    code_ = record->Code;
    const commands::TCharAttrs attrs = record->Attrs();
    decoration_.Change(StoredDecoration(attrs));
    link_.Change(StoredLink(attrs, Control()));
    // Measuring is skipped while the control is frozen.
    if (!Control().Flags.Frozen) Measure();
}

// ================= TReturn =================

TReturn::TReturn(TGlyphControl& control, int kind) : TIconGlyph(control), kind_(static_cast<uint8_t>(kind)) {}

// Zero width unless marks are shown; the mobile preview uses its character size, otherwise the
// width is 16 pixels.
int TReturn::Width() const {
    const TGlyphControl& c = Control();
    if (!c.ShowMarks()) return 0;
    return c.MobilePreview() ? c.Settings.PreviewCharSize : 16;
}

int TReturn::Height() const {
    const TGlyphControl& c = Control();
    // Preview height adds a sixth, e.g. a preview size of 12 gives 12 + 2 = 14.
    if (c.MobilePreview()) return c.Settings.PreviewCharSize + c.Settings.PreviewCharSize / 6;
    if (c.ShowMarks()) return 16;
    if (kind_ <= bkEndOfParagraph) return 0;
    // A line break that makes a line of its own keeps the line's height.
    const TGlyph* prev = PrevSibling();
    const bool alone = prev == nullptr;
    const bool afterBlock = prev != nullptr && (IsFloating(*prev) || prev->IsTable() ||
                                                prev->Class() == TGlyphClass::HorzLine);
    // Here the break is the first glyph of its row or follows a floating glyph, table or
    // horizontal rule; e.g. BaseFontSize 3 gives 16 pixels from the size table.
    return alone || afterBlock ? SizeIndexPixels(c.Settings.BaseFontSize) : 0;
}

// Clearing kinds read as bkBreak only when the enclosing row is a PRE paragraph; StoredBreakKind
// and the clipboard still see the stored kind.
int TReturn::BreakKind() const {
    if (kind_ >= bkClearLeft) {
        const TRow* row = EnclosingRow();
        if (row != nullptr && row->ParagraphType() == kParagraphPre) return bkBreak;
    }
    return kind_;
}

void TReturn::SetBreakKind(int k) {
    // Ignores an unchanged kind and any kind outside bkEndOfColumn to bkClearAll.
    if (k == kind_ || k < bkEndOfColumn || k > bkClearAll) return;
    // The grandparent counts as a column only when the cast succeeds; in any other position the
    // kind is simply stored.
    auto* column = Parent() != nullptr ? dynamic_cast<TColumn*>(Parent()->Parent()) : nullptr;
    if (column != nullptr) {
        // Kind 0 belongs to the column's last row, and only there.
        const int row = column->IndexOf(Parent());
        const bool lastRow = row == column->ChildCount() - 1;
        // Refuses end-of-column on any row but the last, and any other kind on the last row; e.g.
        // a three-row column takes bkEndOfColumn only at row 2.
        if (lastRow != (k == bkEndOfColumn)) return;
        kind_ = static_cast<uint8_t>(k);
        // A new kind can join or split paragraphs, so the column re-forms those around this row
        // after the kind is stored.
        column->RepairParagraphsAround(row);
    } else {
        kind_ = static_cast<uint8_t>(k);
    }
    Invalidate();
}

std::string TReturn::ExtraAttributes() const {
    const TRow* row = EnclosingRow();
    // Only kinds up to bkEndOfParagraph carry extra attributes, read from the paragraph's first
    // row; other kinds, no row or a default cell paragraph give empty.
    if (kind_ > bkEndOfParagraph || row == nullptr || row->ParagraphType() == kParagraphCellDefault) return {};
    return row->ParagraphFirstRow()->ExtraAttributes();
}

void TReturn::SetExtraAttributes(const std::string& s) {
    TRow* row = EnclosingRow();
    // Same gate as the getter, but the write goes to this row while the read comes from the
    // paragraph's first row.
    if (kind_ > bkEndOfParagraph || row == nullptr || row->ParagraphType() == kParagraphCellDefault) return;
    row->SetExtraAttributes(s);
}

void TReturn::EditProperties() {
    // Line breaks have their dialog outside PRE; paragraph ends the extension
    // dialog where the paragraph writes a tag.
    const TRow* row = EnclosingRow();
    // A return outside any row counts as type 0.
    const int type = row != nullptr ? row->ParagraphType() : 0;
    const bool lineBreak = kind_ >= bkBreak;
    // Kinds from bkBreak on are refused in PRE; paragraph ends are refused in default cell
    // paragraphs.
    if (lineBreak ? type == kParagraphPre : type == kParagraphCellDefault) return;
    Control().EditProperties(*this);
}

std::string ParagraphExtensionCaption(int type) {
    static const char* const names[] = {"", "P", "H1", "H2", "H3", "H4", "H5", "H6",
                                        "PRE", "BLOCKQUOTE", "DT", "DD"};
    // Types 0-11 take their tag names, 12-19 take LI and anything else is empty; e.g. type 8 gives
    // "<PRE>の拡張".
    const char* name = type >= 0 && type <= 11 ? names[type] : type >= 12 && type <= 19 ? "LI" : "";
    return common::Format("<%s>の拡張", {std::string_view(name)});
}

void TReturn::PaintMark(platform::ICanvas& canvas, const platform::TRect& r) const {
    // A bent arrow for paragraph ends, a straight one for line breaks.
    const int32_t color = ExtraAttributes().empty() ? 0x808080 : 0x008000;
    const int midY = (r.top + r.bottom) / 2;
    canvas.Line(r.left + 3, midY, r.right - 4, midY, color);
    // Paragraph ends add a vertical stroke at the right, rising from the shaft to the top.
    if (kind_ <= bkEndOfParagraph) canvas.Line(r.right - 4, r.top + 3, r.right - 4, midY, color);
    canvas.Line(r.left + 3, midY, r.left + 6, midY - 3, color);
    canvas.Line(r.left + 3, midY, r.left + 6, midY + 3, color);
}

void TReturn::ToClipboard(commands::TCbrdList& list) const {
    auto record = std::make_unique<commands::TCbrdReturn>(&list);
    record->BreakKind = kind_;  // as stored, also inside PRE
    // Paragraph fields come from the enclosing row; without a row only the kind is recorded.
    if (const TRow* row = EnclosingRow()) {
        const TParagraphAttributes& p = row->Paragraph();
        record->ParagraphType = static_cast<uint8_t>(p.Type);
        record->Align = static_cast<uint8_t>(p.Align);
        record->ListLevel = p.ListLevel;
        record->ExtraAttributes = p.Extra;
    }
    list.Add(std::move(record));
}

void TReturn::FromClipboard(commands::TCbrdList& list) {
    auto* record = dynamic_cast<commands::TCbrdReturn*>(list.Next());
    if (record == nullptr) return;
    // Passes through SetBreakKind, so a kind this position refuses is not applied; paragraph
    // fields follow only for paragraph-ending kinds, set on the paragraph's first row.
    SetBreakKind(record->BreakKind);
    if (record->BreakKind > bkEndOfParagraph) return;
    TRow* row = EnclosingRow();
    if (row == nullptr) return;
    TParagraphAttributes a;
    a.Type = record->ParagraphType;
    a.Align = record->Align;
    a.ListLevel = record->ListLevel;
    a.Extra = record->ExtraAttributes;
    row->ParagraphFirstRow()->SetParagraph(a);
}

// ================= TWordList =================

uint16_t TWordList::Item(int i) const {
    // An index out of range reads as 0 rather than failing.
    if (i < 0 || i >= Count()) return 0;
    return codes_[static_cast<size_t>(i)];
}

void TWordList::Add(uint16_t code) {
    // With the control's flag on and code page 932 or 0, half-width katakana bytes are widened
    // before storage; a null control stores codes as given.
    if (control_ != nullptr && control_->Flags.HalfKanaToFull) {
        const int codePage = control_->Settings.CodePage;
        if (codePage == 932 || codePage == 0) code = HalfKanaToFull(code);
    }
    codes_.push_back(code);
}

}  // namespace document
