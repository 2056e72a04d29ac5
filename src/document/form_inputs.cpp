// Form glyphs: sizes, look-alike painting, options, records.
#include "document/form_inputs.h"

#include <algorithm>

#include "common/codepage.h"
#include "document/glyph_control.h"
#include "document/rows.h"
#include "records/cbrd_list.h"

namespace document {

namespace {

// The pixel height of font size 2, which the look-alikes are sized from.
constexpr int kCharHeight = 13;
// Half the character height rounded up, 7 pixels, used as the width of one single-byte character:
// a 20-character field is 20 × 7 = 140 pixels wide.
constexpr int kHalfWidth = (kCharHeight + 1) / 2;

// Preview sizes come from the settings of the glyph's control, in pixels per character cell.
int PreviewSize(const TGlyph& g) { return g.Control().Settings.PreviewCharSize; }
// A preview line adds a sixth of the character size as leading, so a size of 12 gives 12 + 2 = 14
// pixels.
int PreviewLineHeight(const TGlyph& g) { return PreviewSize(g) + PreviewSize(g) / 6; }

// Characters of a CP932 string (a double-byte pair counts once).
int CharCount(const std::string& text) {
    int count = 0;
    // Count rises once per pass, and a lead byte also skips its trail byte so the pair counts
    // once; a lead byte in the last position has no trail and counts alone. "ab" followed by one
    // double-byte pair gives 3.
    for (size_t i = 0; i < text.size(); ++i, ++count)
        if (common::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ++i;
    return count;
}

// kFace fills raised parts and lights the lower right of sunken ones; kGrey shades the upper left
// of sunken ones.
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kBlack = 0x000000;
constexpr int32_t kGrey = 0x808080;
constexpr int32_t kFace = 0xC0C0C0;

// Draws in the proportional face at the look-alike character height, so text matches the metrics
// the sizes below assume; it leaves the font and colors selected on the canvas.
void TextIn(platform::ICanvas& canvas, const TGlyph& g, int x, int y, const std::string& text) {
    platform::TFontSpec font;
    font.face = g.Control().Settings.ProportionalFace;
    font.pixelSize = kCharHeight;
    font.codePage = g.Control().Settings.CodePage;
    canvas.SelectFont(font);
    canvas.SetTextColor(kBlack);
    canvas.SetBackColor(-1);
    // The canvas draws character codes of the page's code page, as the
    // characters of the page are drawn.
    canvas.TextOut(x, y, common::ToCodes(text, font.codePage));
}

// A white well with grey top and left edges and face-colored bottom and right edges; the right and
// bottom lines sit at right - 1 and bottom - 1, the last pixels inside r.
void Sunken(platform::ICanvas& canvas, const platform::TRect& r) {
    canvas.FillRect(r, kWhite);
    canvas.Line(r.left, r.top, r.right - 1, r.top, kGrey);
    canvas.Line(r.left, r.top, r.left, r.bottom - 1, kGrey);
    canvas.Line(r.right - 1, r.top, r.right - 1, r.bottom, kFace);
    canvas.Line(r.left, r.bottom - 1, r.right, r.bottom - 1, kFace);
}

// The same edges as Sunken with light and dark swapped over a face-colored fill, used for buttons
// and scroll bars.
void Raised(platform::ICanvas& canvas, const platform::TRect& r) {
    canvas.FillRect(r, kFace);
    canvas.Line(r.left, r.top, r.right - 1, r.top, kWhite);
    canvas.Line(r.left, r.top, r.left, r.bottom - 1, kWhite);
    canvas.Line(r.right - 1, r.top, r.right - 1, r.bottom, kBlack);
    canvas.Line(r.left, r.bottom - 1, r.right, r.bottom - 1, kBlack);
}

// Clipping to a part of a control never reaches beyond the area being painted.
platform::TRect Within(const TGlyph& g, const platform::TRect& r) {
    // The intersection with the control's ViewRect; when r lies outside it the result is empty,
    // with left ≥ right or top ≥ bottom. Callers set the clip back to ViewRect afterwards, which
    // is why the two agree.
    const platform::TRect& v = g.Control().ViewRect;
    return {std::max(r.left, v.left), std::max(r.top, v.top), std::min(r.right, v.right), std::min(r.bottom, v.bottom)};
}

// Returns the next record only when it has the expected type; otherwise null, and every caller
// then keeps its current fields.
template <typename Record>
Record* NextRecord(commands::TCbrdList& list) {
    return dynamic_cast<Record*>(list.Next());
}

}  // namespace

// ---- options ----

std::vector<TSelectOption> DecodeOptions(const std::string& options) {
    // Empty input gives no entries; any other input gives at least one, since the last entry is
    // finished after the loop. Example: "A" 02 "a" 02 "1" 01 "B" gives {A, a, selected} and {B,
    // empty, not selected}.
    std::vector<TSelectOption> result;
    if (options.empty()) return result;
    // Holds the text, value and flag of the entry being read; fields past the third are collected
    // but ignored.
    std::vector<std::string> fields{std::string()};
    auto finishEntry = [&] {
        TSelectOption o;
        o.Text = fields[0];
        if (fields.size() > 1) o.Value = fields[1];
        // Only a flag of exactly "1" selects; "0", empty or anything else leaves the entry
        // unselected.
        if (fields.size() > 2) o.Selected = fields[2] == "1";
        result.push_back(std::move(o));
        // Back to one empty field so the next entry starts at its text.
        fields.assign(1, std::string());
    };
    for (size_t i = 0; i < options.size(); ++i) {
        const auto b = static_cast<unsigned char>(options[i]);
        // A lead byte and the byte after it are copied as one unit, so a trail byte equal to 0x01
        // or 0x02 never acts as a separator.
        if (common::IsLeadByte(b) && i + 1 < options.size()) {
            fields.back() += options.substr(i, 2);
            ++i;
        } else if (b == 0x01) {
            finishEntry();
        } else if (b == 0x02) {
            fields.emplace_back();
        } else {
            fields.back() += static_cast<char>(b);
        }
    }
    // The last entry has no closing 0x01, so it is finished here; input ending in 0x01 thus yields
    // a final entry with empty text.
    finishEntry();
    return result;
}

// An empty vector gives an empty string, which decodes back to no entries.
std::string EncodeOptions(const std::vector<TSelectOption>& options) {
    std::string out;
    for (size_t i = 0; i < options.size(); ++i) {
        if (i > 0) out += '\x01';
        out += options[i].Text + '\x02' + options[i].Value + '\x02' + (options[i].Selected ? "1" : "0");
    }
    return out;
}

// ---- form marks ----

void TInputBegin::CollectItems(std::vector<int32_t>& items) const {
    // Item ids of 0 or below are left out.
    if (actionItem_ > 0) items.push_back(actionItem_);
}

void TInputBegin::EditProperties() { Control().EditProperties(*this); }

void TInputBegin::PaintMark(platform::ICanvas& canvas, const platform::TRect& r) const {
    // An open bracket: the form starts here.
    canvas.FrameRect({r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, 0x008000);
    // Lines down the left and along the top make an open corner at the top left; TInputEnd mirrors
    // it at the bottom right.
    canvas.Line(r.left + 5, r.top + 5, r.left + 5, r.bottom - 5, 0x008000);
    canvas.Line(r.left + 5, r.top + 5, r.right - 5, r.top + 5, 0x008000);
}

// FromClipboard reads back exactly these fields from the same record type, so the two must change
// together.
void TInputBegin::ToClipboard(commands::TCbrdList& list) const {
    auto record = std::make_unique<commands::TCbrdInputBegin>(&list);
    record->ItemId = actionItem_;
    record->Action = actionUrl_;
    record->Method = method_;
    record->Name = name_;
    record->Target = target_;
    record->EncType = encType_;
    record->Others = extra_;
    list.Add(std::move(record));
}

void TInputBegin::FromClipboard(commands::TCbrdList& list) {
    auto* record = NextRecord<commands::TCbrdInputBegin>(list);
    // On a record of another type every field stays as it was.
    if (record == nullptr) return;
    actionItem_ = record->ItemId;
    actionUrl_ = record->Action;
    method_ = record->Method;
    name_ = record->Name;
    target_ = record->Target;
    encType_ = record->EncType;
    extra_ = record->Others;
}

void TInputEnd::PaintMark(platform::ICanvas& canvas, const platform::TRect& r) const {
    canvas.FrameRect({r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, 0x008000);
    canvas.Line(r.right - 5, r.top + 5, r.right - 5, r.bottom - 5, 0x008000);
    canvas.Line(r.left + 5, r.bottom - 6, r.right - 5, r.bottom - 6, 0x008000);
}

void TInputEnd::ToClipboard(commands::TCbrdList& list) const {
    list.Add(std::make_unique<commands::TCbrdInputEnd>(&list));
}

// The record is taken and ignored so the list stays in step with the glyphs that follow.
void TInputEnd::FromClipboard(commands::TCbrdList& list) { list.Next(); }

// ---- controls ----

void TInputControl::Paint() {
    platform::ICanvas* canvas = Control().Canvas();
    // Nothing is painted without a canvas or with a zero or negative size.
    if (canvas == nullptr || Width() <= 0 || Height() <= 0) return;
    const platform::TRect r = AbsoluteRect();
    PaintControl(*canvas, r);
    // Selection inverts the whole rect after the control is drawn, so it lies over the
    // look-alike's own colors.
    if (Control().IsSelected(*this)) canvas->InvertRect(r);
}

int TInputControl::PreviewCharsLeft() const {
    const TGlyphControl& c = Control();
    const TRow* row = EnclosingRow();
    // A negative list level counts as 0.
    const int indent = row != nullptr ? std::max(row->ListLevel(), 0) : 0;
    // One column is held back and the result is at least 1: 16 columns at list level 2 leave 16 -
    // 2 - 1 = 13.
    return std::max(1, c.Settings.PreviewColumns - indent - 1);
}

void TInputControl::SizeChanged() {
    // Invalidates the old area before the row lays out again for the new Width and Height.
    Invalidate();
    RelayoutRow();
}

std::string TInputAccessKey::AccessKey() const {
    // With TargetMode 0 the key reads as empty, yet the ToClipboard methods write accessKey_
    // directly, so the stored key survives a copy in that mode.
    return Control().Settings.TargetMode == 0 ? std::string() : accessKey_;
}

void TInputAccessKey::SetAccessKey(const std::string& s) {
    // Exactly one byte among 0-9, * and #; "12", "a" or an empty string all store empty.
    const bool valid = s.size() == 1 && ((s[0] >= '0' && s[0] <= '9') || s[0] == '*' || s[0] == '#');
    accessKey_ = valid ? s : std::string();
}

std::string TInputAccessKey::AccessKeyAttribute() const {
    const std::string key = AccessKey();
    // The leading space lets the caller append it straight after other attributes.
    return key.empty() ? std::string() : " accesskey=\"" + key + "\"";
}

// text field

void TInputText::SetFieldSize(int n) {
    // An unchanged size skips the repaint and relayout.
    if (n == size_) return;
    size_ = n;
    SizeChanged();
}

TSize TInputText::ControlSize() const {
    if (Control().MobilePreview()) {
        const int left = PreviewCharsLeft();
        // A size of 0 takes the whole line left, and any size is capped by it; one cell is added
        // for the frame, so 10 characters at a size of 12 give 12 × 11 = 132 pixels.
        const int chars = std::min(size_ > 0 ? size_ : left, left);
        return {PreviewSize(*this) * (chars + 1), PreviewLineHeight(*this)};
    }
    // Outside the preview a size of 0 reads as 20 characters: 140 by 21 pixels.
    return {(size_ > 0 ? size_ : 20) * kHalfWidth, kCharHeight + 8};
}

void TInputText::PaintControl(platform::ICanvas& canvas, const platform::TRect& r) const {
    Sunken(canvas, r);
    std::string shown = value_;
    // A password shows one '*' per character, so a double-byte pair masks as a single star.
    if (password_) shown.assign(static_cast<size_t>(CharCount(value_)), '*');
    // The clip keeps long values inside the field and within the painted area.
    canvas.SetClip(Within(*this, r));
    TextIn(canvas, *this, r.left + 3, r.top + 3, shown);
    canvas.SetClip(Control().ViewRect);  // back to the area being painted
}

void TInputText::EditProperties() { Control().EditProperties(*this); }

void TInputText::ToClipboard(commands::TCbrdList& list) const {
    auto record = std::make_unique<commands::TCbrdInputText>(&list);
    record->Name = name_;
    record->Size = size_;
    record->MaxLength = maxLength_;
    record->Value = value_;
    record->Password = password_ ? 1 : 0;
    record->Others = extra_;
    record->AccessKey = accessKey_;
    list.Add(std::move(record));
}

void TInputText::FromClipboard(commands::TCbrdList& list) {
    auto* record = NextRecord<commands::TCbrdInputText>(list);
    if (record == nullptr) return;
    name_ = record->Name;
    size_ = record->Size;
    maxLength_ = record->MaxLength;
    value_ = record->Value;
    password_ = record->Password != 0;
    extra_ = record->Others;
    SetAccessKey(record->AccessKey);
}

// text area

void TInputTexts::SetColCount(int n) {
    if (n == cols_) return;
    cols_ = n;
    SizeChanged();
}

void TInputTexts::SetRowCount(int n) {
    if (n == rows_) return;
    rows_ = n;
    SizeChanged();
}

TSize TInputTexts::ControlSize() const {
    // At least two rows are sized even when rows_ is 0 or 1.
    const int rows = std::max(rows_, 2);
    if (Control().MobilePreview()) {
        const int left = PreviewCharsLeft();
        const int chars = std::min(cols_ > 0 ? cols_ : left, left);
        return {PreviewSize(*this) * (chars + 1), rows * PreviewLineHeight(*this)};
    }
    // The extra kCharHeight is the scroll bar's width: with cols_ and rows_ both 0 the box is 13 +
    // 140 + 5 = 158 by 2 × 13 + 8 = 34 pixels.
    return {kCharHeight + (cols_ > 0 ? cols_ : 20) * kHalfWidth + 5, rows * kCharHeight + 8};
}

void TInputTexts::PaintControl(platform::ICanvas& canvas, const platform::TRect& r) const {
    Sunken(canvas, r);
    // The scroll bar on the right.
    const platform::TRect bar{r.right - kCharHeight - 2, r.top + 2, r.right - 2, r.bottom - 2};
    Raised(canvas, bar);
    // Text is clipped to the part left of the scroll bar.
    canvas.SetClip(Within(*this, {r.left, r.top, bar.left, r.bottom}));
    size_t at = 0;
    int y = r.top + 3;
    // Each CR LF ends a line. The ≤ lets a text ending in CR LF draw a final empty line, while
    // after a last line without CR LF at passes the size and the loop ends; lines starting below
    // the box are skipped.
    while (at <= text_.size() && y < r.bottom) {
        size_t end = text_.find("\r\n", at);
        if (end == std::string::npos) end = text_.size();
        TextIn(canvas, *this, r.left + 3, y, text_.substr(at, end - at));
        y += kCharHeight;
        at = end + 2;
    }
    canvas.SetClip(Control().ViewRect);  // back to the area being painted
}

void TInputTexts::EditProperties() { Control().EditProperties(*this); }

void TInputTexts::ToClipboard(commands::TCbrdList& list) const {
    auto record = std::make_unique<commands::TCbrdInputTexts>(&list);
    record->Name = name_;
    record->Cols = cols_;
    record->Rows = rows_;
    record->Value = text_;
    record->Others = extra_;
    record->AccessKey = accessKey_;
    list.Add(std::move(record));
}

void TInputTexts::FromClipboard(commands::TCbrdList& list) {
    auto* record = NextRecord<commands::TCbrdInputTexts>(list);
    if (record == nullptr) return;
    name_ = record->Name;
    cols_ = record->Cols;
    rows_ = record->Rows;
    text_ = record->Value;
    extra_ = record->Others;
    SetAccessKey(record->AccessKey);
}

// check box and radio button

void TInputCheck::SetChecked(bool b) {
    if (b == checked_) return;
    // Check state only changes the drawing, not the size, so it invalidates without a relayout.
    checked_ = b;
    Invalidate();
}

void TInputCheck::SetIsRadio(bool b) {
    if (b == radio_) return;
    radio_ = b;
    Invalidate();
}

TSize TInputCheck::ControlSize() const {
    // One preview cell, or a fixed 16 × 16 look-alike.
    if (Control().MobilePreview()) return {PreviewSize(*this), PreviewLineHeight(*this)};
    return {16, 16};
}

void TInputCheck::PaintControl(platform::ICanvas& canvas, const platform::TRect& r) const {
    const platform::TRect box{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    Sunken(canvas, box);
    if (!checked_) return;
    if (radio_) {
        // A radio shows a filled square inset 4 pixels in the box; a check box shows a two-stroke
        // tick.
        canvas.FillRect({box.left + 4, box.top + 4, box.right - 4, box.bottom - 4}, kBlack);
    } else {
        canvas.Line(box.left + 3, box.top + 6, box.left + 5, box.bottom - 3, kBlack);
        canvas.Line(box.left + 5, box.bottom - 3, box.right - 3, box.top + 3, kBlack);
    }
}

void TInputCheck::EditProperties() { Control().EditProperties(*this); }

void TInputCheck::ToClipboard(commands::TCbrdList& list) const {
    auto record = std::make_unique<commands::TCbrdInputCheck>(&list);
    record->Name = name_;
    record->Value = value_;
    record->Checked = checked_ ? 1 : 0;
    record->Radio = radio_ ? 1 : 0;
    record->Others = extra_;
    record->AccessKey = accessKey_;
    list.Add(std::move(record));
}

void TInputCheck::FromClipboard(commands::TCbrdList& list) {
    auto* record = NextRecord<commands::TCbrdInputCheck>(list);
    if (record == nullptr) return;
    name_ = record->Name;
    value_ = record->Value;
    checked_ = record->Checked != 0;
    radio_ = record->Radio != 0;
    extra_ = record->Others;
    SetAccessKey(record->AccessKey);
}

// list box

void TInputSelect::SetRowCount(int n) {
    if (n == size_) return;
    size_ = n;
    SizeChanged();
}

void TInputSelect::SetMultiple(bool b) {
    if (b == multiple_) return;
    multiple_ = b;
    // Multiple changes VisibleRows, and with it the height, so it relayouts.
    SizeChanged();
}

void TInputSelect::SetFieldValue(const std::string& s) {
    // There is no early return for an equal value: every call recomputes the width and relayouts.
    options_ = s;
    // At least 5 characters, which reproduces the default boxWidth_ of 13 + 5 × 7 + 5 = 53.
    int longest = 5;
    for (const TSelectOption& o : DecodeOptions(options_)) longest = std::max(longest, CharCount(o.Text));
    // The drop button's kCharHeight plus one half width per character of the longest text plus 5;
    // a double-byte character counts as one half width here.
    boxWidth_ = kCharHeight + longest * kHalfWidth + 5;
    SizeChanged();
}

TSelectOption TInputSelect::Option(int i) const {
    const auto all = DecodeOptions(options_);
    // An index out of range gives a default option: empty text and value, not selected.
    return i >= 0 && i < static_cast<int>(all.size()) ? all[static_cast<size_t>(i)] : TSelectOption{};
}

// A size_ below 1 shows one row, or two when multiple.
int TInputSelect::VisibleRows() const { return std::max(size_, multiple_ ? 2 : 1); }

TSize TInputSelect::ControlSize() const {
    if (Control().MobilePreview()) {
        // Recovers the longest option's character count from boxWidth_, e.g. (53 - 13 - 5) / 7 =
        // 5, capped by the characters left on the line.
        const int chars = std::min((boxWidth_ - kCharHeight - 5) / kHalfWidth, PreviewCharsLeft());
        return {PreviewSize(*this) * (chars + 1), VisibleRows() * PreviewLineHeight(*this)};
    }
    // One character height per visible row plus 4 pixels for the frame.
    return {boxWidth_, VisibleRows() * kCharHeight + 4};
}

void TInputSelect::PaintControl(platform::ICanvas& canvas, const platform::TRect& r) const {
    Sunken(canvas, r);
    const platform::TRect button{r.right - kCharHeight - 2, r.top + 2, r.right - 2, r.bottom - 2};
    Raised(canvas, button);
    canvas.SetClip(Within(*this, {r.left, r.top, button.left, r.bottom}));
    int y = r.top + 2;
    // Options are listed from the top whether selected or not, until the box's bottom is reached.
    for (const TSelectOption& o : DecodeOptions(options_)) {
        if (y >= r.bottom) break;
        TextIn(canvas, *this, r.left + 3, y, o.Text);
        y += kCharHeight;
    }
    canvas.SetClip(Control().ViewRect);  // back to the area being painted
}

void TInputSelect::EditProperties() { Control().EditProperties(*this); }

void TInputSelect::ToClipboard(commands::TCbrdList& list) const {
    auto record = std::make_unique<commands::TCbrdInputSelect>(&list);
    record->Name = name_;
    record->Size = size_;
    record->Multiple = multiple_ ? 1 : 0;
    record->Options = options_;
    record->Others = extra_;
    list.Add(std::move(record));
}

void TInputSelect::FromClipboard(commands::TCbrdList& list) {
    auto* record = NextRecord<commands::TCbrdInputSelect>(list);
    if (record == nullptr) return;
    name_ = record->Name;
    size_ = record->Size;
    multiple_ = record->Multiple != 0;
    extra_ = record->Others;
    SetFieldValue(record->Options);
}

// button

void TInputButton::SetButtonKind(int k) {
    if (k == kind_) return;
    kind_ = static_cast<uint8_t>(k);
    SizeChanged();
}

void TInputButton::SetFieldValue(const std::string& s) {
    // An unchanged caption skips the repaint and relayout.
    if (s == caption_) return;
    caption_ = s;
    SizeChanged();
}

std::string TInputButton::ShownCaption() const {
    // Outside the preview an empty caption stays empty and the button shrinks to its padding.
    if (!caption_.empty() || !Control().MobilePreview()) return caption_;
    // "送信" for submit, "クリア" otherwise, as CP932 bytes.
    return kind_ == 0 ? std::string("\x91\x97\x90\x4D") : std::string("\x83\x4E\x83\x8A\x83\x41");
}

TSize TInputButton::ControlSize() const {
    const std::string shown = ShownCaption();
    if (Control().MobilePreview()) {
        const int length = static_cast<int>(shown.size());
        // Counts bytes: (bytes + 1) / 2 cells plus one, so a four-byte caption takes 3 cells,
        // capped by the preview columns.
        const int chars = std::min(Control().Settings.PreviewColumns, (length + 1) / 2 + 1);
        return {chars * PreviewSize(*this), PreviewLineHeight(*this)};
    }
    // One half width per byte plus 12 pixels of padding: a four-byte caption gives 4 × 7 + 12 = 40
    // by 25 pixels.
    return {static_cast<int>(shown.size()) * kHalfWidth + 12, kCharHeight + 12};
}

void TInputButton::PaintControl(platform::ICanvas& canvas, const platform::TRect& r) const {
    Raised(canvas, r);
    canvas.SetClip(Within(*this, r));
    // The text sits 6 pixels in, half of the 12-pixel padding added in ControlSize.
    TextIn(canvas, *this, r.left + 6, r.top + 6, ShownCaption());
    canvas.SetClip(Control().ViewRect);  // back to the area being painted
}

void TInputButton::EditProperties() { Control().EditProperties(*this); }

void TInputButton::ToClipboard(commands::TCbrdList& list) const {
    auto record = std::make_unique<commands::TCbrdInputButton>(&list);
    record->Name = name_;
    record->ButtonKind = kind_;
    record->Value = caption_;
    record->Others = extra_;
    record->AccessKey = accessKey_;
    list.Add(std::move(record));
}

void TInputButton::FromClipboard(commands::TCbrdList& list) {
    auto* record = NextRecord<commands::TCbrdInputButton>(list);
    if (record == nullptr) return;
    name_ = record->Name;
    kind_ = record->ButtonKind;
    // These fields are assigned directly, without SizeChanged.
    caption_ = record->Value;
    extra_ = record->Others;
    SetAccessKey(record->AccessKey);
}

// hidden field

void TInputHide::PaintMark(platform::ICanvas& canvas, const platform::TRect& r) const {
    // A grey frame stands for the field, which has no visible control of its own.
    canvas.FrameRect({r.left + 2, r.top + 4, r.right - 2, r.bottom - 4}, kGrey);
    canvas.Line(r.left + 4, r.top + 8, r.right - 4, r.top + 8, kGrey, true);
}

void TInputHide::EditProperties() { Control().EditProperties(*this); }

void TInputHide::ToClipboard(commands::TCbrdList& list) const {
    auto record = std::make_unique<commands::TCbrdInputHide>(&list);
    record->Name = name_;
    record->Value = value_;
    record->Others = extra_;
    list.Add(std::move(record));
}

void TInputHide::FromClipboard(commands::TCbrdList& list) {
    auto* record = NextRecord<commands::TCbrdInputHide>(list);
    if (record == nullptr) return;
    name_ = record->Name;
    value_ = record->Value;
    extra_ = record->Others;
}

// image button

void TInputImg::EditProperties() { Control().EditProperties(*this); }

void TInputImg::CheckMobile(TMobileReport& report) const {
    // Reported whatever the glyph's attributes are.
    report.Report(*this, "<INPUT TYPE=\"image\">は使えません");
}

void TInputImg::ToClipboard(commands::TCbrdList& list) const {
    auto record = std::make_unique<commands::TCbrdInputImg>(&list);
    // The base class fills the image part of the record before the name is added.
    FillImageRecord(*record);
    record->Name = name_;
    list.Add(std::move(record));
}

void TInputImg::FromClipboard(commands::TCbrdList& list) {
    // The cursor is read before the base class takes the record, so that record can be read again
    // by index for the name; if it is not a TCbrdInputImg, name_ is kept.
    const int at = list.Cursor;
    TImg::FromClipboard(list);
    if (auto* record = dynamic_cast<commands::TCbrdInputImg*>(list.Items(at))) name_ = record->Name;
}

// file box

TSize TInputFile::ControlSize() const {
    if (Control().MobilePreview()) return {PreviewSize(*this) * (PreviewCharsLeft() + 1), PreviewLineHeight(*this)};
    // Outside the preview a field plus a browse button, (13 / 2) × 6 + 136 = 172 by 25 pixels; the
    // preview takes the whole line left.
    return {(kCharHeight / 2) * 6 + 136, kCharHeight + 12};
}

void TInputFile::PaintControl(platform::ICanvas& canvas, const platform::TRect& r) const {
    // 6 × 6 + 12 = 48 pixels, leaving the sunken field 172 - 48 - 2 = 122 pixels wide outside the
    // preview.
    const int buttonWidth = (kCharHeight / 2) * 6 + 12;
    Sunken(canvas, {r.left, r.top + 2, r.right - buttonWidth - 2, r.bottom - 2});
    const platform::TRect button{r.right - buttonWidth, r.top, r.right, r.bottom};
    Raised(canvas, button);
    // "参照..."
    TextIn(canvas, *this, button.left + 6, button.top + 6, "\x8E\x51\x8F\xC6...");
}

void TInputFile::EditProperties() { Control().EditProperties(*this); }

void TInputFile::CheckMobile(TMobileReport& report) const {
    report.Report(*this, "<INPUT TYPE=\"file\">は使えません");
}

void TInputFile::ToClipboard(commands::TCbrdList& list) const {
    auto record = std::make_unique<commands::TCbrdInputFile>(&list);
    record->Name = name_;
    record->Others = extra_;
    list.Add(std::move(record));
}

void TInputFile::FromClipboard(commands::TCbrdList& list) {
    auto* record = NextRecord<commands::TCbrdInputFile>(list);
    // A file box keeps no value, so only the name and extra attributes come back.
    if (record == nullptr) return;
    name_ = record->Name;
    extra_ = record->Others;
}

}  // namespace document
