/*
 * Declares the non-text leaves of a row. Images, rules, embeds and applets derive from the
 * rectangle glyph and size themselves from given, natural or default values. Anchors, raw tags and
 * the marquee ends derive from the icon glyph and draw only a mark. Each type overrides
 * ToClipboard and FromClipboard as a pair that writes and reads one record of its own type, and
 * most expose their fields through the base class's virtual getters and setters. An image holds
 * its link as a counted reference into the control's link pool.
 */
#pragma once
// The non-text leaves of a row: images, rules, named anchors, raw tags,
// embedded objects and applets, and the two ends of a marquee.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "document/glyph.h"

namespace document {

// An inline or floating picture taken from a project item, with optional border, margins, link and
// image map. Its setters keep its size, its float registration and its picture acquisition up to
// date.
class TImg : public TRectGlyph {
public:
    explicit TImg(TGlyphControl& control);
    // Releases the picture acquisition that a positive item id holds.
    ~TImg() override;

    TGlyphClass Class() const override { return TGlyphClass::Img; }

    int32_t ItemId() const override { return itemId_; }
    // Takes the item's picture and size; the ALT text becomes the item's comment.
    void SetItemId(int32_t id) override;
    // Rereads the natural size from the item's file, then recomputes the size and updates the
    // layout.
    void ReloadImage() override;
    // Refreshing images simply rereads this image's file.
    void RefreshImages() override { ReloadImage(); }
    // The pixel size read from the file; zero when there is no item or the file cannot be read.
    TSize NaturalSize() const override { return natural_; }
    TSize SpecifiedSize() const override { return given_; }
    // Takes effect only when width plus height is at least 1; otherwise the natural size is used.
    void SetSpecifiedSize(TSize s) override;
    std::string AltText() const override { return alt_; }
    void SetAltText(const std::string& s) override { alt_ = s; }
    int Border() const override { return border_; }
    void SetBorder(int n) override;
    int MarginX() const override { return hspace_; }
    void SetMarginX(int n) override;
    int MarginY() const override { return vspace_; }
    void SetMarginY(int n) override;
    int InsetX() const override;
    int InsetY() const override;
    void SetAlign(int a) override;
    // Gives direct, writable access to the lines. HasMap reads them afresh each time, so nothing
    // needs to be notified after an edit.
    std::vector<std::string>* MapAreas() override { return &mapAreas_; }
    const std::vector<std::string>& MapLines() const { return mapAreas_; }
    // Decides from the number of lines and their contents alone whether the lines describe a map.
    bool HasMap() const;
    std::string ExtraAttributes() const override { return extra_; }
    void SetExtraAttributes(const std::string& s) override { extra_ = s; }

    TLinkStyle GetLink() const override { return link_.Value(); }
    void SetLink(const TLinkStyle& l) override;
    // A map counts as linked even when the image has no link of its own.
    bool IsLinked() const override { return link_.IsLink() || HasMap(); }
    // The pooled record behind the link; the same record is shared by every glyph with an equal
    // link.
    const TLink* LinkRecord() const { return link_.Record(); }

    void RecomputeSize() override;
    TSize FitSize(int w, int h) const override;
    void Paint() override;
    void EditProperties() override;
    void CollectItems(std::vector<int32_t>& items) const override;
    void CheckMobile(TMobileReport& report) const override;
    void WriteHtml(std::string& out) const override;
    void WriteHtmlFlat(std::string& out) const override;
    // The common writer behind both HTML forms, chosen by the flat flag.
    void WriteHtmlAs(std::string& out, bool flat) const;

    void ToClipboard(commands::TCbrdList& list) const override;
    void FromClipboard(commands::TCbrdList& list) override;

protected:
    // The picture fields every image record carries (a form's image button adds its name).
    void FillImageRecord(commands::TCbrdImg& record) const;
    // The border drawn around the picture: the given one, or 2 for a link.
    int EffectiveBorder() const;
    // Recomputes the size, marks float rows dirty when a floating image changed size, then
    // invalidates the glyph and relays out its row.
    void SizeChanged();

    // Positive only when the image shows a project item; 0 or less means no picture.
    int32_t itemId_ = 0;
    // The size read from the item's file, or zero when there is none.
    TSize natural_;
    // The requested size, used in place of the natural size only when its two parts sum to at
    // least 1.
    TSize given_;
    std::string alt_;
    std::string extra_;
    // A negative value means the default: 2 pixels for a linked image, 0 otherwise.
    int border_ = -1;
    // Negative means none; drawing and sizing treat it as 0.
    int hspace_ = -1, vspace_ = -1;
    // The image map's lines, kept as read and copied whole to the clipboard.
    std::vector<std::string> mapAreas_;
    // Starts as the pool's empty link and is changed copy-on-write, so other glyphs sharing the
    // record are unaffected.
    TLinkRef link_;
};

// A horizontal rule whose height comes from its SIZE, or from rounding to whole preview lines in
// the mobile preview, and whose width comes from its given width.
class THorzLine : public TRectGlyph {
public:
    explicit THorzLine(TGlyphControl& control);
    TGlyphClass Class() const override { return TGlyphClass::HorzLine; }

    // Effective alignment: the stored one, else the row's, else the cell's, else center.
    int Align() const override;
    // The raw stored value, 0 when unset, as written to the clipboard. Align gives the inherited
    // one instead.
    int StoredAlign() const override { return align_; }
    void SetAlign(int a) override;
    // A rule can always be grabbed as an object.
    bool CanGrab() const override { return true; }
    bool NoShade() const override { return noShade_; }
    void SetNoShade(bool b) override;
    TSize SpecifiedSize() const override { return {givenWidth_, givenSize_}; }
    // Width (negative = percent) and SIZE.
    void SetSpecifiedSize(TSize s) override;
    // Blank space above and below the bar. It is 8 outside the preview; in the preview it centres
    // the bar in the rounded height.
    int InsetY() const override;
    // The given width when positive, else 1.
    int MinWidth() const override;
    // The same as the minimum, so layout can never stretch the rule beyond its given width.
    int MaxWidth() const override { return MinWidth(); }
    // Ignores the offered width and recomputes from the rule's own fields.
    void SetAvailableWidth(int w) override;
    void RecomputeSize() override;
    void Paint() override;
    void EditProperties() override;
    void WriteHtml(std::string& out) const override;

    void ToClipboard(commands::TCbrdList& list) const override;
    void FromClipboard(commands::TCbrdList& list) override;

private:
    // Drawn as a flat bar when set; the mobile preview is always flat.
    bool noShade_ = false;
    // Positive means pixels; zero or negative leaves the width to the column's rule pass.
    int givenWidth_ = 0;
    // The bar thickness; 0 or less means the default thickness.
    int givenSize_ = 0;
};

// A named anchor; its item is a mark item of the page named like the anchor.
class TMark : public TIconGlyph {
public:
    using TIconGlyph::TIconGlyph;
    // Deletes the page's mark item, if any, together with the glyph.
    ~TMark() override;
    TGlyphClass Class() const override { return TGlyphClass::Mark; }
    int32_t ItemId() const override { return itemId_; }
    // Only stores the id, creating or deleting no mark item. The destructor will still delete
    // whatever item is set here.
    void SetItemId(int32_t id) override { itemId_ = id; }
    // The mark item's name while that item exists, else the name as read.
    std::string Name() const;
    void EditProperties() override;
    void WriteHtml(std::string& out) const override;

    void ToClipboard(commands::TCbrdList& list) const override;
    void FromClipboard(commands::TCbrdList& list) override;

protected:
    void PaintMark(platform::ICanvas& canvas, const platform::TRect& r) const override;

private:
    int32_t itemId_ = 0;
    std::string name_;  // the anchor name as read, for a page without project
};

// A tag or comment kept exactly as read.
class TTagGlyph : public TIconGlyph {
public:
    using TIconGlyph::TIconGlyph;
    TGlyphClass Class() const override { return TGlyphClass::Tag; }
    std::string TagText() const override { return text_; }
    void SetTagText(const std::string& s) override { text_ = s; }
    void WriteHtml(std::string& out) const override { out += text_; }
    void EditProperties() override;

    void ToClipboard(commands::TCbrdList& list) const override;
    void FromClipboard(commands::TCbrdList& list) override;

protected:
    void PaintMark(platform::ICanvas& canvas, const platform::TRect& r) const override;

private:
    std::string text_;
};

// EMBED, OBJECT, or OBJECT holding an EMBED.
class TEmbed : public TRectGlyph {
public:
    explicit TEmbed(TGlyphControl& control);
    TGlyphClass Class() const override { return TGlyphClass::Embed; }

    int32_t ItemId() const override { return itemId_; }
    void SetItemId(int32_t id) override { itemId_ = id; }
    // Stored as a byte, so a value outside 0 to 255 does not survive SetObjectMode.
    int ObjectMode() const { return objectMode_; }
    void SetObjectMode(int m) { objectMode_ = static_cast<uint8_t>(m); }
    TSize SpecifiedSize() const override { return given_; }
    void SetSpecifiedSize(TSize s) override;
    // The parameter list and the raw text written inside the OBJECT.
    std::string FieldValue() const override { return params_; }
    void SetFieldValue(const std::string& s) override { params_ = s; }
    std::string ExtraAttributes() const override { return extra_; }
    void SetExtraAttributes(const std::string& s) override { extra_ = s; }
    // Relays out the row only when the recomputed height differs from before.
    void SetAvailableWidth(int w) override;
    // Derives the size from the given values: positive in pixels, negative in percent, zero as the
    // 16-pixel default, plus the spacing on both sides.
    void RecomputeSize() override;
    void Paint() override;
    void EditProperties() override;
    void CollectItems(std::vector<int32_t>& items) const override;
    void CheckMobile(TMobileReport& report) const override;
    void WriteHtml(std::string& out) const override;
    void WriteHtmlFlat(std::string& out) const override;
    // The common writer behind both HTML forms, chosen by the flat flag.
    void WriteHtmlAs(std::string& out, bool flat) const;

    void ToClipboard(commands::TCbrdList& list) const override;
    void FromClipboard(commands::TCbrdList& list) override;

protected:
    // Extra width and height on each side (an applet's spacing).
    virtual int SpaceX() const { return 0; }
    virtual int SpaceY() const { return 0; }
    // Carried to the clipboard and into CollectItems; the embed takes no picture acquisition for
    // it.
    int32_t itemId_ = 0;
    uint8_t objectMode_ = 0;
    TSize given_;
    std::string params_;
    std::string extra_;
    // The height after the last recompute.
    int lastHeight_ = 0;
};

class TApplet : public TEmbed {
public:
    // Shares the embed's sizing and drawing; only SpaceX and SpaceY differ, adding the applet's
    // margins.
    explicit TApplet(TGlyphControl& control) : TEmbed(control) {}
    TGlyphClass Class() const override { return TGlyphClass::Applet; }

    std::string FieldName() const override { return name_; }
    void SetFieldName(const std::string& s) override { name_ = s; }
    std::string AltText() const override { return alt_; }
    void SetAltText(const std::string& s) override { alt_ = s; }
    int MarginX() const override { return hspace_; }
    void SetMarginX(int n) override;
    int MarginY() const override { return vspace_; }
    void SetMarginY(int n) override;
    void EditProperties() override;
    void CheckMobile(TMobileReport& report) const override;
    void WriteHtml(std::string& out) const override;
    void WriteHtmlFlat(std::string& out) const override;
    void WriteHtmlAs(std::string& out, bool flat) const;

    void ToClipboard(commands::TCbrdList& list) const override;
    void FromClipboard(commands::TCbrdList& list) override;

protected:
    // The default of -1 adds no spacing, and a huge value is held at 2^24.
    int SpaceX() const override { return std::clamp(hspace_, 0, 1 << 24); }
    int SpaceY() const override { return std::clamp(vspace_, 0, 1 << 24); }

private:
    std::string name_;
    std::string alt_;
    int hspace_ = -1, vspace_ = -1;
};

class TMarqueeBegin : public TIconGlyph {
public:
    using TIconGlyph::TIconGlyph;
    TGlyphClass Class() const override { return TGlyphClass::MarqueeBegin; }

    TSize SpecifiedSize() const override { return given_; }
    // Only stores the size, with no layout, since the marquee's mark does not depend on it.
    void SetSpecifiedSize(TSize s) override { given_ = s; }
    int32_t BgColor() const override { return bgColor_; }
    void SetBgColor(int32_t c) override { bgColor_ = c; }
    std::string ExtraAttributes() const override { return extra_; }
    void SetExtraAttributes(const std::string& s) override { extra_ = s; }
    void EditProperties() override;
    void CheckMobile(TMobileReport& report) const override;
    void WriteHtml(std::string& out) const override;

    uint8_t AlignIndex = 0;   // 0 top, 1 middle, 2 bottom
    uint8_t Behavior = 0;     // 0 scroll, 1 slide, 2 alternate
    uint8_t Direction = 0;    // 0 left, 1 right, 2 up, 3 down
    // Kept and copied as given, with no range check here.
    int32_t ScrollDelay = 100;
    int32_t ScrollAmount = 6;
    int32_t Loop = 0;         // 0 infinite

    void ToClipboard(commands::TCbrdList& list) const override;
    void FromClipboard(commands::TCbrdList& list) override;

protected:
    void PaintMark(platform::ICanvas& canvas, const platform::TRect& r) const override;

private:
    TSize given_;
    // Copied to and from the clipboard unchanged; -1 is the default.
    int32_t bgColor_ = -1;
    std::string extra_;
};

class TMarqueeEnd : public TIconGlyph {
public:
    using TIconGlyph::TIconGlyph;
    TGlyphClass Class() const override { return TGlyphClass::MarqueeEnd; }
    // Writes the closing tag of the marquee opened by a TMarqueeBegin.
    void WriteHtml(std::string& out) const override;

    void ToClipboard(commands::TCbrdList& list) const override;
    // Consumes one record whatever its type, keeping the list position in step.
    void FromClipboard(commands::TCbrdList& list) override;

protected:
    void PaintMark(platform::ICanvas& canvas, const platform::TRect& r) const override;
};

// The i-mode check of one image file; an empty text when the file suits.
std::string CheckMobileImage(const std::string& path, int targetMode, int64_t* fileBytes);

}  // namespace document
