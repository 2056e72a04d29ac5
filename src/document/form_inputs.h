/*
 * Each form glyph keeps its attributes in private fields reached through overridden virtual
 * accessors. Setters that change a control's size call SizeChanged so the row lays out again,
 * while setters that only change looks invalidate or just assign. Controls hold no stored size:
 * Width and Height ask ControlSize on each call, which answers in look-alike pixels or, in the
 * mobile preview, in character cells. ToClipboard writes one typed record per glyph and
 * FromClipboard takes the next record back, so a copied run of glyphs reads back in the same
 * order. List box options stay encoded in one string and are decoded on demand.
 */
#pragma once
// Form glyphs: the FORM begin and end marks (no pairing is kept between
// them; each writes its own tag) and one leaf per control, drawn as a
// look-alike of the browser's control and sized from its attributes.
// Text fields, text areas, check boxes and buttons carry the i-mode
// ACCESSKEY.
#include <cstdint>
#include <string>
#include <vector>

#include "document/objects.h"

namespace document {

// The FORM start mark, drawn as an icon; its action item id is reported through CollectItems, and
// WriteHtml and WriteHtmlFlat share WriteAs with only the flat flag differing.
class TInputBegin : public TIconGlyph {
public:
    using TIconGlyph::TIconGlyph;
    TGlyphClass Class() const override { return TGlyphClass::InputBegin; }
    int32_t ActionItem() const override { return actionItem_; }
    void SetActionItem(int32_t n) override { actionItem_ = n; }
    std::string ActionUrl() const override { return actionUrl_; }
    void SetActionUrl(const std::string& s) override { actionUrl_ = s; }
    int FormMethod() const override { return method_; }
    // The method is kept in a byte, so only the low eight bits of m are stored.
    void SetFormMethod(int m) override { method_ = static_cast<uint8_t>(m); }
    std::string FieldName() const override { return name_; }
    void SetFieldName(const std::string& s) override { name_ = s; }
    std::string FormTarget() const override { return target_; }
    void SetFormTarget(const std::string& s) override { target_ = s; }
    std::string EncType() const override { return encType_; }
    void SetEncType(const std::string& s) override { encType_ = s; }
    std::string ExtraAttributes() const override { return extra_; }
    void SetExtraAttributes(const std::string& s) override { extra_ = s; }
    void CollectItems(std::vector<int32_t>& items) const override;
    void EditProperties() override;
    void WriteHtml(std::string& out) const override { WriteAs(out, false); }
    void WriteHtmlFlat(std::string& out) const override { WriteAs(out, true); }
    void ToClipboard(commands::TCbrdList& list) const override;
    void FromClipboard(commands::TCbrdList& list) override;

protected:
    void PaintMark(platform::ICanvas& canvas, const platform::TRect& r) const override;

private:
    void WriteAs(std::string& out, bool flat) const;
    int32_t actionItem_ = 0;
    std::string actionUrl_;
    uint8_t method_ = 0;
    std::string name_, target_, encType_, extra_;
};

// The FORM end mark has no fields of its own, and its clipboard record carries nothing.
class TInputEnd : public TIconGlyph {
public:
    using TIconGlyph::TIconGlyph;
    TGlyphClass Class() const override { return TGlyphClass::InputEnd; }
    void WriteHtml(std::string& out) const override;
    void ToClipboard(commands::TCbrdList& list) const override;
    void FromClipboard(commands::TCbrdList& list) override;

protected:
    void PaintMark(platform::ICanvas& canvas, const platform::TRect& r) const override;
};

// Base of the controls: a look-alike box sized from its attributes (its
// own size, not the 16 x 16 of a mark), with the name and extra attributes.
class TInputControl : public TIconGlyph {
public:
    using TIconGlyph::TIconGlyph;
    // Width and Height recompute ControlSize on every call, so they follow attribute and
    // preview-mode changes without a cached size.
    int Width() const override { return ControlSize().Width; }
    int Height() const override { return ControlSize().Height; }
    std::string FieldName() const override { return name_; }
    void SetFieldName(const std::string& s) override { name_ = s; }
    std::string ExtraAttributes() const override { return extra_; }
    void SetExtraAttributes(const std::string& s) override { extra_ = s; }
    void Paint() override;
    // The pixel size: the look-alike's, or character cells in the preview.
    virtual TSize ControlSize() const = 0;

protected:
    // Paint hands each control its absolute rect; a control that narrows the clip must set it back
    // to the control's ViewRect before returning.
    virtual void PaintControl(platform::ICanvas& canvas, const platform::TRect& r) const = 0;
    // Characters left on a preview line for a control in this glyph's row.
    int PreviewCharsLeft() const;
    // Asks the row for layout after a size-relevant change.
    void SizeChanged();
    std::string name_, extra_;
};

// Adds the i-mode ACCESSKEY: one of "0"-"9", "*", "#", or empty.
class TInputAccessKey : public TInputControl {
public:
    using TInputControl::TInputControl;
    // Reads as empty on an ordinary page.
    std::string AccessKey() const override;
    // Anything but the twelve keys clears the key.
    void SetAccessKey(const std::string& s) override;
    // Returns the key as stored, bypassing the target-mode check in AccessKey; the clipboard
    // records write this stored value.
    std::string StoredAccessKey() const { return accessKey_; }

protected:
    // " accesskey=\"5\"" in the i-mode targets.
    std::string AccessKeyAttribute() const;
    // Within this class pair it is assigned only through SetAccessKey, so it holds a valid key or
    // is empty.
    std::string accessKey_;
};

// A one-line text field, optionally a password field; size_ is in characters.
class TInputText : public TInputAccessKey {
public:
    using TInputAccessKey::TInputAccessKey;
    TGlyphClass Class() const override { return TGlyphClass::InputText; }
    int FieldSize() const override { return size_; }
    void SetFieldSize(int n) override;
    int MaxLength() const override { return maxLength_; }
    void SetMaxLength(int n) override { maxLength_ = n; }
    std::string FieldValue() const override { return value_; }
    void SetFieldValue(const std::string& s) override { value_ = s; }
    bool IsPassword() const override { return password_; }
    void SetIsPassword(bool b) override { password_ = b; }
    TSize ControlSize() const override;
    void EditProperties() override;
    void WriteHtml(std::string& out) const override;
    void ToClipboard(commands::TCbrdList& list) const override;
    void FromClipboard(commands::TCbrdList& list) override;

protected:
    void PaintControl(platform::ICanvas& canvas, const platform::TRect& r) const override;

private:
    // A size_ of 0 means the default width: 20 characters outside the preview, the rest of the
    // line inside it. maxLength_ is kept and copied but plays no part in sizing.
    int size_ = 0, maxLength_ = 0;
    std::string value_;
    bool password_ = false;
};

// A multi-line text area with a scroll bar look-alike on the right.
class TInputTexts : public TInputAccessKey {
public:
    using TInputAccessKey::TInputAccessKey;
    TGlyphClass Class() const override { return TGlyphClass::InputTexts; }
    int ColCount() const override { return cols_; }
    void SetColCount(int n) override;
    int RowCount() const override { return rows_; }
    void SetRowCount(int n) override;
    // The text between the tags, lines joined by CR LF.
    std::string FieldValue() const override { return text_; }
    void SetFieldValue(const std::string& s) override { text_ = s; }
    TSize ControlSize() const override;
    void EditProperties() override;
    void WriteHtml(std::string& out) const override;
    void ToClipboard(commands::TCbrdList& list) const override;
    void FromClipboard(commands::TCbrdList& list) override;

protected:
    void PaintControl(platform::ICanvas& canvas, const platform::TRect& r) const override;

private:
    // A cols_ of 0 reads as 20 columns, and fewer than 2 rows still draw 2.
    int cols_ = 0, rows_ = 0;
    std::string text_;
};

// Check box and radio button share one class; radio_ picks the mark that is drawn when checked_ is
// set.
class TInputCheck : public TInputAccessKey {
public:
    using TInputAccessKey::TInputAccessKey;
    TGlyphClass Class() const override { return TGlyphClass::InputCheck; }
    std::string FieldValue() const override { return value_; }
    void SetFieldValue(const std::string& s) override { value_ = s; }
    bool Checked() const override { return checked_; }
    void SetChecked(bool b) override;
    bool IsRadio() const override { return radio_; }
    void SetIsRadio(bool b) override;
    TSize ControlSize() const override;
    void EditProperties() override;
    void WriteHtml(std::string& out) const override;
    void ToClipboard(commands::TCbrdList& list) const override;
    void FromClipboard(commands::TCbrdList& list) override;

protected:
    void PaintControl(platform::ICanvas& canvas, const platform::TRect& r) const override;

private:
    std::string value_;
    bool checked_ = false, radio_ = false;
};

// One decoded entry of a list box's options.
struct TSelectOption {
    // Text is what the list shows; Value and Selected ride along in the encoding.
    std::string Text, Value;
    bool Selected = false;
    bool operator==(const TSelectOption&) const = default;
};

// Options are stored as entries "text 02 value 02 flag" joined by 01; a
// 01 or 02 that is the trail byte of a double-byte character separates
// nothing.
std::vector<TSelectOption> DecodeOptions(const std::string& options);
// Joins entries with 01 and always writes all three fields, so DecodeOptions of the result gives
// back the same entries.
std::string EncodeOptions(const std::vector<TSelectOption>& options);

// A list box whose options live encoded in options_; the box width is derived from the longest
// option text when the options are set.
class TInputSelect : public TInputControl {
public:
    using TInputControl::TInputControl;
    TGlyphClass Class() const override { return TGlyphClass::InputSelect; }
    int RowCount() const override { return size_; }
    void SetRowCount(int n) override;
    bool Multiple() const override { return multiple_; }
    void SetMultiple(bool b) override;
    std::string FieldValue() const override { return options_; }
    // Sets the options and widens the box for the longest text.
    void SetFieldValue(const std::string& s) override;
    // Decodes the whole string on each call, as Option does, so looping over Option is quadratic
    // in the option count.
    int OptionCount() const { return static_cast<int>(DecodeOptions(options_).size()); }
    TSelectOption Option(int i) const;
    TSize ControlSize() const override;
    void EditProperties() override;
    void WriteHtml(std::string& out) const override;
    void ToClipboard(commands::TCbrdList& list) const override;
    void FromClipboard(commands::TCbrdList& list) override;

protected:
    void PaintControl(platform::ICanvas& canvas, const platform::TRect& r) const override;

private:
    int VisibleRows() const;
    int size_ = 0;
    bool multiple_ = false;
    std::string options_;
    // 13 + 35 + 5 = 53 pixels, the width SetFieldValue computes when every option is five
    // characters or shorter.
    int boxWidth_ = 13 + 5 * 7 + 5;
};

// A button whose kind_ picks the preview's default caption: 0 gives one text, any other value the
// other.
class TInputButton : public TInputAccessKey {
public:
    using TInputAccessKey::TInputAccessKey;
    TGlyphClass Class() const override { return TGlyphClass::InputButton; }
    int ButtonKind() const override { return kind_; }
    void SetButtonKind(int k) override;
    std::string FieldValue() const override { return caption_; }
    void SetFieldValue(const std::string& s) override;
    // The caption shown: in the preview an empty one reads as the browser's.
    std::string ShownCaption() const;
    TSize ControlSize() const override;
    void EditProperties() override;
    void WriteHtml(std::string& out) const override;
    void ToClipboard(commands::TCbrdList& list) const override;
    void FromClipboard(commands::TCbrdList& list) override;

protected:
    void PaintControl(platform::ICanvas& canvas, const platform::TRect& r) const override;

private:
    uint8_t kind_ = 0;
    std::string caption_;
};

// A hidden field, drawn as a small grey mark rather than a look-alike, with no access key.
class TInputHide : public TIconGlyph {
public:
    using TIconGlyph::TIconGlyph;
    TGlyphClass Class() const override { return TGlyphClass::InputHide; }
    std::string FieldName() const override { return name_; }
    void SetFieldName(const std::string& s) override { name_ = s; }
    std::string FieldValue() const override { return value_; }
    void SetFieldValue(const std::string& s) override { value_ = s; }
    std::string ExtraAttributes() const override { return extra_; }
    void SetExtraAttributes(const std::string& s) override { extra_ = s; }
    void EditProperties() override;
    void WriteHtml(std::string& out) const override;
    void ToClipboard(commands::TCbrdList& list) const override;
    void FromClipboard(commands::TCbrdList& list) override;

protected:
    void PaintMark(platform::ICanvas& canvas, const platform::TRect& r) const override;

private:
    std::string name_, value_, extra_;
};

// An image button built on TImg: the image attributes and the bulk of the clipboard record come
// from TImg, and this class adds only the field name.
class TInputImg : public TImg {
public:
    using TImg::TImg;
    TGlyphClass Class() const override { return TGlyphClass::InputImg; }
    std::string FieldName() const override { return name_; }
    void SetFieldName(const std::string& s) override { name_ = s; }
    void EditProperties() override;
    void CheckMobile(TMobileReport& report) const override;
    void WriteHtml(std::string& out) const override { WriteInputAs(out, false); }
    void WriteHtmlFlat(std::string& out) const override { WriteInputAs(out, true); }
    void ToClipboard(commands::TCbrdList& list) const override;
    void FromClipboard(commands::TCbrdList& list) override;

private:
    void WriteInputAs(std::string& out, bool flat) const;
    std::string name_;
};

// A file box with only the name and extra attributes; it holds no value and no access key.
class TInputFile : public TInputControl {
public:
    using TInputControl::TInputControl;
    TGlyphClass Class() const override { return TGlyphClass::InputFile; }
    TSize ControlSize() const override;
    void EditProperties() override;
    void CheckMobile(TMobileReport& report) const override;
    void WriteHtml(std::string& out) const override;
    void ToClipboard(commands::TCbrdList& list) const override;
    void FromClipboard(commands::TCbrdList& list) override;

protected:
    void PaintControl(platform::ICanvas& canvas, const platform::TRect& r) const override;
};

}  // namespace document
