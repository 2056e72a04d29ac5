/*
 * Implements the non-text leaves of a row: how each one sizes itself, paints itself, checks itself
 * against the mobile target and copies itself to and from clipboard records. A setter that changes
 * a size returns early when the value is unchanged; otherwise it recomputes the size, invalidates
 * the glyph and relays out its row, and a floating image also marks the column's rows dirty from
 * its own row onward. Each ToClipboard appends one record. Each FromClipboard takes the list's
 * next record and restores fields only when that record has the matching type; the rectangle
 * glyphs then recompute their size but do not relayout. An image holds one picture acquisition for
 * each positive item id, which it releases when the id changes and when the image is destroyed.
 */
#include "document/objects.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/format.h"
#include "document/glyph_control.h"
#include "document/rows.h"
#include "platform/image_info.h"
#include "records/cbrd_list.h"

namespace document {

namespace {

// Width and height used when nothing else gives a size: an embed without a given size, or a rule
// whose percent width has not been resolved yet.
constexpr int kDefaultObjectSize = 16;
// Blank space above and below a rule's bar outside the mobile preview. It is also part of the
// rule's height.
constexpr int kRuleInset = 8;
constexpr int32_t kMarkColor = 0x808080;
// GIF header: "GIF89a", then width, height, packed byte, background, aspect.
//   47 49 46 38 39 61  10 00  10 00  F7 00 00
constexpr size_t kGifHeaderSize = 13;

// Sizes come from stored pages; keep them and their sums far from overflow.
constexpr int64_t kMaxPixels = 1 << 24;
// Keeps a computed size within ±2^24. For example, a stored width of 3,000,000,000 comes back as
// 16,777,216, so later sums and the cast to int stay in range.
int ClampPixels(int64_t n) { return static_cast<int>(std::clamp<int64_t>(n, -kMaxPixels, kMaxPixels)); }
// A spacing or border as drawn: not negative, never huge.
int Positive(int n) { return static_cast<int>(std::clamp<int64_t>(n, 0, kMaxPixels)); }

// Used only to name the file in messages, so the directory part of a stored path never shows in a
// report.
std::string BaseName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Reads up to `count` bytes from the start of a file.
std::string ReadHead(const std::string& path, size_t count) {
    // A file that cannot be opened makes the read fail with a zero count, so the result is the
    // empty string rather than an error.
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    // Trims the buffer to what was actually read, so a short file gives a short string and never
    // trailing zero bytes.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

// Null for a glyph without a parent, so the float helpers do nothing for a glyph that is not
// placed in a column.
TColumn* ColumnOf(const TGlyph& g) { return g.Parent() != nullptr ? g.Parent()->EnclosingColumn() : nullptr; }

// Text beside a float flows around it: rows from the float's on need layout.
void MarkFloatRowsDirty(TGlyph& g) {
    // Either lookup can fail for a detached glyph, and then no row is marked.
    TColumn* column = ColumnOf(g);
    const TRow* row = g.EnclosingRow();
    if (column != nullptr && row != nullptr) column->MarkDirtyFrom(*row);
}

void NotifyFloatChange(TGlyph& g, bool wasFloat) {
    TColumn* column = ColumnOf(g);
    // Callers save IsFloating before they change the alignment and call this afterwards. It acts
    // only when the floating state actually flipped, so the column's float list never gets the
    // same glyph twice.
    if (column == nullptr || wasFloat == IsFloating(g)) return;
    if (IsFloating(g)) column->AddFloat(g);
    else column->RemoveFloat(g);
    // Runs for both directions, because text has to reflow both when a float appears and when one
    // goes away.
    MarkFloatRowsDirty(g);
}

// A 4-pixel inverted frame inset by 2 around a grabbed object.
void PaintGrabFrame(platform::ICanvas& canvas, const platform::TRect& r) {
    // The four bands meet without overlapping: the side bands leave out the top and bottom 4
    // pixels. A pixel inverted twice would get its colour back and leave holes at the corners.
    const platform::TRect in{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    canvas.InvertRect({in.left, in.top, in.right, in.top + 4});
    canvas.InvertRect({in.left, in.bottom - 4, in.right, in.bottom});
    canvas.InvertRect({in.left, in.top + 4, in.left + 4, in.bottom - 4});
    canvas.InvertRect({in.right - 4, in.top + 4, in.right, in.bottom - 4});
}

}  // namespace

// The checks run in order: presence, then GIF type, then colour depth for target mode 1. The first
// one that fails gives the message, which names only the file's base name.
std::string CheckMobileImage(const std::string& path, int targetMode, int64_t* fileBytes) {
    std::error_code ec;
    const std::string name = BaseName(path);
    // An empty path means the image has no item, and it is reported as a missing file. In that
    // case fileBytes is not written, so the caller's initial value stays.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return common::Format("画像ﾌｧｲﾙ\"%s\"がありません", {name});
    const auto size = std::filesystem::file_size(path, ec);
    // A size query that fails reports 0 bytes instead of failing the whole check.
    if (fileBytes != nullptr) *fileBytes = ec ? 0 : static_cast<int64_t>(size);
    // A file shorter than a GIF header (signature and screen descriptor) is
    // no GIF; nothing is read past its end.
    const std::string head = ReadHead(path, kGifHeaderSize);
    // Only the bytes read are given to the type test, so a short file is sized from what exists.
    const auto info = platform::ImageInfoFromBytes(head);
    if (!info || info->type != platform::TImageType::Gif || head.size() < kGifHeaderSize)
        return common::Format("画像ﾌｧｲﾙ\"%s\"はGIFではありません", {name});
    // Colour resolution bits of the screen descriptor's packed byte.
    if (targetMode == 1 && (static_cast<unsigned char>(head[10]) & 0x70) != 0)
        return common::Format("画像ﾌｧｲﾙ\"%s\"はﾓﾉｸﾛではありません", {name});
    // The empty string means the file suits the target.
    return {};
}

// ================= TImg =================

TImg::TImg(TGlyphControl& control) : TRectGlyph(control), link_(control.Links(), TLinkStyle{}) { align_ = 5; }

// Balances the AcquirePicture made in SetItemId, so an item's picture count matches the images
// that use it.
TImg::~TImg() {
    if (itemId_ > 0) Control().Items().ReleasePicture(itemId_);
}

void TImg::SetItemId(int32_t id) {
    // An unchanged id returns early, so the picture is not released and acquired again and the
    // current ALT text is kept.
    if (id == itemId_) return;
    TItemResolver& items = Control().Items();
    // The old picture is released before the new one is acquired. Each positive id therefore has
    // exactly one acquisition from this image.
    if (itemId_ > 0) items.ReleasePicture(itemId_);
    itemId_ = id;
    if (itemId_ > 0) items.AcquirePicture(itemId_);
    // Setting the item overwrites any ALT text typed before, and an id of 0 or less clears it.
    alt_ = itemId_ > 0 ? items.ItemComment(itemId_) : std::string();
    ReloadImage();
}

void TImg::ReloadImage() {
    // Reset first, so an item whose file is missing or unreadable gives a zero natural size
    // instead of the previous item's size.
    natural_ = {};
    if (itemId_ > 0) {
        const std::string path = Control().Items().ItemPath(itemId_);
        if (const auto info = platform::ImageInfoFromFile(path)) natural_ = {info->width, info->height};
    }
    SizeChanged();
}

void TImg::SizeChanged() {
    // The size before the change is kept so that only a floating image whose size really changed
    // makes the text flowing around it reflow.
    const TSize before{width_, height_};
    RecomputeSize();
    if (IsFloating(*this) && !(before == TSize{width_, height_})) MarkFloatRowsDirty(*this);
    Invalidate();
    RelayoutRow();
}

void TImg::SetSpecifiedSize(TSize s) {
    // Same early-return pattern as the other setters: an equal value triggers no layout work.
    if (s == given_) return;
    given_ = s;
    SizeChanged();
}

void TImg::SetBorder(int n) {
    if (n == border_) return;
    border_ = n;
    SizeChanged();
}

void TImg::SetMarginX(int n) {
    if (n == hspace_) return;
    hspace_ = n;
    SizeChanged();
}

void TImg::SetMarginY(int n) {
    if (n == vspace_) return;
    vspace_ = n;
    SizeChanged();
}

void TImg::SetAlign(int a) {
    if (a == align_) return;
    // Saved before align_ changes; NotifyFloatChange compares it with the new state.
    const bool wasFloat = IsFloating(*this);
    align_ = static_cast<uint8_t>(a);
    NotifyFloatChange(*this, wasFloat);
    SizeChanged();
}

void TImg::SetLink(const TLinkStyle& l) {
    TLinkStyle value = l;
    // A link to an item that no longer exists is kept as its other fields, with the item id
    // dropped to 0.
    if (value.ItemId > 0 && !Control().Items().ItemExists(value.ItemId)) value.ItemId = 0;
    // The incoming value is compared in normalised form because the pool holds normalised values.
    // Otherwise a value that differs only, for example, in a leading "#" of its anchor would count
    // as a change.
    if (NormaliseLink(value) == link_.Value()) return;
    link_.Change(value);
    // Also recomputes the size, because with the default border of -1 a link adds a 2-pixel border
    // that an unlinked image lacks.
    SizeChanged();
}

bool TImg::HasMap() const {
    // Six or more lines always count as a map, and fewer than five never do. For exactly five, a
    // non-zero integer in the first line or any non-empty line among the other four counts.
    const size_t n = mapAreas_.size();
    if (n >= 6) return true;
    if (n != 5) return false;
    if (common::StrToIntDef(mapAreas_[0], 0) != 0) return true;
    for (size_t i = 1; i < 5; ++i)
        if (!mapAreas_[i].empty()) return true;
    return false;
}

int TImg::EffectiveBorder() const {
    // A border of 0 or more is used as given; only a negative one picks the default.
    if (border_ >= 0) return border_;
    return link_.IsLink() ? 2 : 0;
}

// The default margins of -1 count as 0 here, so an image with nothing set has only its effective
// border around it.
int TImg::InsetX() const { return Positive(hspace_) + Positive(EffectiveBorder()); }
int TImg::InsetY() const { return Positive(vspace_) + Positive(EffectiveBorder()); }

void TImg::RecomputeSize() {
    // The given size is used only when width plus height is at least 1. Example: given {0,0} with
    // natural {100,50}, a linked image with default margins has inset 2 on each side, giving 104
    // by 54.
    const TSize s = int64_t(given_.Width) + given_.Height < 1 ? natural_ : given_;
    int w = ClampPixels(int64_t(s.Width) + 2 * int64_t(InsetX()));
    const int h = ClampPixels(int64_t(s.Height) + 2 * int64_t(InsetY()));
    const TGlyphControl& c = Control();
    // In the mobile preview the width is capped at the preview's column count times its character
    // size. The height is not capped.
    if (c.MobilePreview()) w = std::min(w, c.Settings.PreviewColumns * c.Settings.PreviewCharSize);
    width_ = w;
    height_ = h;
}

TSize TImg::FitSize(int w, int h) const { return TRectGlyph::FitSize(w, h); }

void TImg::Paint() {
    platform::ICanvas* canvas = Control().Canvas();
    if (canvas == nullptr) return;
    const TPageSettings& page = Control().Settings;
    const platform::TRect box = AbsoluteRect();
    // The box minus the margins. The border is drawn inside it and the picture inside the border.
    platform::TRect r{box.left + Positive(hspace_), box.top + Positive(vspace_), box.right - Positive(hspace_),
                      box.bottom - Positive(vspace_)};
    // The border as four bands, so that its width costs nothing to draw.
    const int border = std::min({Positive(EffectiveBorder()), r.Width() / 2, r.Height() / 2});
    // A linked image's border uses the page's link colour; any other image uses the text colour.
    const int32_t borderColor = link_.IsLink() ? page.LinkColor : page.TextColor;
    if (border > 0) {
        canvas->FillRect({r.left, r.top, r.right, r.top + border}, borderColor);
        canvas->FillRect({r.left, r.bottom - border, r.right, r.bottom}, borderColor);
        canvas->FillRect({r.left, r.top + border, r.left + border, r.bottom - border}, borderColor);
        canvas->FillRect({r.right - border, r.top + border, r.right, r.bottom - border}, borderColor);
        // Shrinks the rectangle by the border so that the picture never covers the bands.
        r = {r.left + border, r.top + border, r.right - border, r.bottom - border};
    }
    if (itemId_ > 0) canvas->DrawImage(Control().Items().ItemPath(itemId_), r);
    // Grabbing and selection are shown over the whole box, margins included. A grabbed object gets
    // only the frame, never the full inversion.
    if (Control().GrabbedObject() == this) PaintGrabFrame(*canvas, box);
    else if (Control().IsSelected(*this)) canvas->InvertRect(box);
}

void TImg::EditProperties() { Control().EditProperties(*this); }

void TImg::CollectItems(std::vector<int32_t>& items) const {
    if (itemId_ > 0) items.push_back(itemId_);
}

void TImg::CheckMobile(TMobileReport& report) const {
    int64_t bytes = 0;
    // An image without an item gets an empty path, which CheckMobileImage reports as a missing
    // file.
    const std::string path = itemId_ > 0 ? Control().Items().ItemPath(itemId_) : std::string();
    const std::string message = CheckMobileImage(path, Control().Settings.TargetMode, &bytes);
    // The byte count is added even when there is a message, so the page total covers every image
    // file that exists.
    report.AddImageBytes(bytes);
    if (!message.empty()) report.Report(*this, message);
}

void TImg::FillImageRecord(commands::TCbrdImg& record) const {
    record.ItemId = itemId_;
    record.Align = align_;
    record.Width = given_.Width;
    record.Height = given_.Height;
    record.Alt = alt_;
    record.Border = border_;
    record.HSpace = hspace_;
    record.VSpace = vspace_;
    // The clipboard gets the normalised pooled value, not a reference into the pool, so the record
    // stays valid after this image is gone.
    record.Link = link_.Value();
    record.MapLines = mapAreas_;
    record.Others = extra_;
}

void TImg::ToClipboard(commands::TCbrdList& list) const {
    auto record = std::make_unique<commands::TCbrdImg>(&list);
    FillImageRecord(*record);
    list.Add(std::move(record));
}

void TImg::FromClipboard(commands::TCbrdList& list) {
    // The next record is taken whatever its type. A record of another type leaves this image
    // unchanged.
    auto* record = dynamic_cast<commands::TCbrdImg*>(list.Next());
    if (record == nullptr) return;
    // The item first: taking it sets the ALT text from the item's comment,
    // which the record's own ALT text then replaces.
    SetItemId(record->ItemId);
    alt_ = record->Alt;
    // The float state is saved before align_ is assigned directly, for the same column bookkeeping
    // that SetAlign does.
    const bool wasFloat = IsFloating(*this);
    align_ = record->Align;
    NotifyFloatChange(*this, wasFloat);
    given_ = {record->Width, record->Height};
    border_ = record->Border;
    hspace_ = record->HSpace;
    vspace_ = record->VSpace;
    TLinkStyle link = record->Link;
    // An item id in the link that this control no longer knows is dropped, as in SetLink.
    if (link.ItemId > 0 && !Control().Items().ItemExists(link.ItemId)) link.ItemId = 0;
    link_.Change(link);
    mapAreas_ = record->MapLines;
    extra_ = record->Others;
    // Recomputes the size only, without the invalidation and row relayout that SizeChanged adds.
    RecomputeSize();
}

// ================= THorzLine =================

THorzLine::THorzLine(TGlyphControl& control) : TRectGlyph(control) { RecomputeSize(); }

int THorzLine::Align() const {
    // A stored alignment of 0 means none, and the lookup falls through to the row and then the
    // cell.
    if (align_ != 0) return align_;
    if (const TRow* row = EnclosingRow(); row != nullptr && row->StoredAlign() != 0) return row->StoredAlign();
    if (const TGlyph* cell = EnclosingCell()) return cell->Align();
    return 4;
}

void THorzLine::SetAlign(int a) {
    if (a == align_) return;
    align_ = static_cast<uint8_t>(a);
    // A change of alignment moves the rule but does not resize it, so there is no RecomputeSize
    // here.
    Invalidate();
    RelayoutRow();
}

void THorzLine::SetNoShade(bool b) {
    if (b == noShade_) return;
    noShade_ = b;
    // Shading affects only how the rule is drawn, so a repaint is enough.
    Invalidate();
}

void THorzLine::SetSpecifiedSize(TSize s) {
    // The width maps to givenWidth_ and the height to the rule's SIZE in givenSize_.
    if (s.Width == givenWidth_ && s.Height == givenSize_) return;
    givenWidth_ = s.Width;
    givenSize_ = s.Height;
    RecomputeSize();
    Invalidate();
    RelayoutRow();
}

int THorzLine::InsetY() const {
    const TGlyphControl& c = Control();
    if (!c.MobilePreview()) return kRuleInset;
    // In the mobile preview the bar is centred in the line-rounded height. Example: height 28,
    // default bar 3, gives an inset of (28-3)/2 = 12.
    const int bar = givenSize_ > 0 ? givenSize_ : 3;
    return std::max(0, (height_ - bar) / 2);
}

// With no positive width the rule asks for only 1 pixel. Since MaxWidth equals this value, a given
// width fixes the rule's width.
int THorzLine::MinWidth() const { return givenWidth_ > 0 ? givenWidth_ : 1; }

// The offered width is ignored; the size is computed from the rule's own fields.
void THorzLine::SetAvailableWidth(int) { RecomputeSize(); }

void THorzLine::RecomputeSize() {
    // A width in percent waits for the column's rule pass; 16 until then.
    if (givenWidth_ > 0) width_ = givenWidth_;
    else if (width_ <= 0) width_ = kDefaultObjectSize;
    const TGlyphControl& c = Control();
    if (c.MobilePreview()) {
        // The preview line height is the character size plus a sixth of it, at least 1. For
        // example, a size of 12 gives 14.
        const int64_t line = std::max(1, c.Settings.PreviewCharSize + c.Settings.PreviewCharSize / 6);
        const int64_t need = std::max(givenSize_, 1);
        // The SIZE is rounded up to whole preview lines. With a line of 14, SIZE 0 gives 14 and
        // SIZE 30 gives 3 lines, or 42.
        height_ = ClampPixels(std::max<int64_t>(1, (need + line - 1) / line) * line);
    } else {
        // Outside the preview the bar is the SIZE, or 2 by default, plus 8 above and 8 below. The
        // default rule is therefore 18 high.
        height_ = ClampPixels(2 * kRuleInset + int64_t(givenSize_ > 0 ? givenSize_ : 2));
    }
}

void THorzLine::Paint() {
    platform::ICanvas* canvas = Control().Canvas();
    if (canvas == nullptr) return;
    const platform::TRect box = AbsoluteRect();
    const int inset = InsetY();
    const platform::TRect band{box.left, box.top + inset, box.right, box.bottom - inset};
    // The preview always draws a flat bar. Otherwise it is flat only with NOSHADE, else a sunken
    // look: one colour on the top and left edges, another on the bottom and right.
    if (Control().MobilePreview() || noShade_) {
        canvas->FillRect(band, 0x808080);
    } else {
        canvas->Line(band.left, band.top, band.right - 1, band.top, 0x808080);
        canvas->Line(band.left, band.top, band.left, band.bottom - 1, 0x808080);
        canvas->Line(band.left, band.bottom - 1, band.right - 1, band.bottom - 1, 0xFFFFFF);
        canvas->Line(band.right - 1, band.top, band.right - 1, band.bottom - 1, 0xFFFFFF);
    }
    if (Control().GrabbedObject() == this) PaintGrabFrame(*canvas, box);
    else if (Control().IsSelected(*this)) canvas->InvertRect(box);
}

void THorzLine::EditProperties() { Control().EditProperties(*this); }

void THorzLine::ToClipboard(commands::TCbrdList& list) const {
    auto record = std::make_unique<commands::TCbrdHr>(&list);
    record->Align = align_;
    // NOSHADE is stored as 1 or 0 in the record.
    record->NoShade = noShade_ ? 1 : 0;
    record->Width = givenWidth_;
    record->Size = givenSize_;
    list.Add(std::move(record));
}

void THorzLine::FromClipboard(commands::TCbrdList& list) {
    auto* record = dynamic_cast<commands::TCbrdHr*>(list.Next());
    if (record == nullptr) return;
    align_ = record->Align;
    noShade_ = record->NoShade != 0;
    givenWidth_ = record->Width;
    givenSize_ = record->Size;
    // Recomputes the size without a repaint or relayout, as the image restore does.
    RecomputeSize();
}

// ================= TMark =================

TMark::~TMark() {
    // Mark items live only while their page is open in an editor.
    if (itemId_ > 0) Control().Items().DeleteMark(itemId_);
}

std::string TMark::Name() const {
    // The item's name takes precedence while the item exists. Without it, the name as read is
    // used.
    if (itemId_ > 0 && Control().Items().ItemExists(itemId_)) return Control().Items().ItemName(itemId_);
    return name_;
}

void TMark::EditProperties() { Control().EditProperties(*this); }

void TMark::PaintMark(platform::ICanvas& canvas, const platform::TRect& r) const {
    // An anchor: a ring above a stem.
    const int mid = (r.left + r.right) / 2;
    // The ring is a 5-pixel square centred on the mark's middle column.
    canvas.FrameRect({mid - 2, r.top + 2, mid + 3, r.top + 7}, 0x0000C0);
    canvas.Line(mid, r.top + 7, mid, r.bottom - 2, 0x0000C0);
    canvas.Line(r.left + 3, r.bottom - 4, r.right - 3, r.bottom - 4, 0x0000C0);
}

void TMark::ToClipboard(commands::TCbrdList& list) const {
    auto record = std::make_unique<commands::TCbrdMark>(&list);
    // Uses Name(), so the copy carries the item's current name rather than a possibly stale stored
    // one.
    record->Name = Name();
    list.Add(std::move(record));
}

void TMark::FromClipboard(commands::TCbrdList& list) {
    auto* record = dynamic_cast<commands::TCbrdMark*>(list.Next());
    if (record == nullptr) return;
    name_ = record->Name;
    // Drops any mark item this glyph already had before creating a new one, so each TMark owns at
    // most one mark item.
    if (itemId_ > 0) Control().Items().DeleteMark(itemId_);
    // The new mark item is created from the record's name. The glyph keeps that name in name_ as
    // well for when the item is gone.
    itemId_ = Control().Items().CreateMark(record->Name);
}

// ================= TTagGlyph =================

void TTagGlyph::EditProperties() { Control().EditProperties(*this); }

void TTagGlyph::PaintMark(platform::ICanvas& canvas, const platform::TRect& r) const {
    // Draws two angle brackets, one at each side, pointing outward from the mark's vertical
    // middle.
    const int mid = (r.top + r.bottom) / 2;
    canvas.Line(r.left + 6, r.top + 4, r.left + 2, mid, kMarkColor);
    canvas.Line(r.left + 2, mid, r.left + 6, r.bottom - 4, kMarkColor);
    canvas.Line(r.right - 6, r.top + 4, r.right - 2, mid, kMarkColor);
    canvas.Line(r.right - 2, mid, r.right - 6, r.bottom - 4, kMarkColor);
}

void TTagGlyph::ToClipboard(commands::TCbrdList& list) const {
    auto record = std::make_unique<commands::TCbrdTag>(&list);
    record->Text = text_;
    list.Add(std::move(record));
}

void TTagGlyph::FromClipboard(commands::TCbrdList& list) {
    // A record of another type leaves the text unchanged.
    if (auto* record = dynamic_cast<commands::TCbrdTag*>(list.Next())) text_ = record->Text;
}

// ================= TEmbed =================

TEmbed::TEmbed(TGlyphControl& control) : TRectGlyph(control) { RecomputeSize(); }

void TEmbed::SetSpecifiedSize(TSize s) {
    if (s == given_) return;
    given_ = s;
    RecomputeSize();
    Invalidate();
    RelayoutRow();
}

void TEmbed::SetAvailableWidth(int) {
    // A relayout is needed only when the height changes. A percent height depends on the host
    // height and not on this width, so a new width alone never changes it.
    const int oldHeight = height_;
    RecomputeSize();
    if (height_ != oldHeight) RelayoutRow();
}

void TEmbed::RecomputeSize() {
    int64_t w = kDefaultObjectSize, h = kDefaultObjectSize;
    // A positive value is used as pixels and a negative one as percent, while zero keeps the
    // 16-pixel default. Example: width -50 with available width 600 and Left 100 gives 50 × 500 /
    // 100 = 250.
    if (given_.Width > 0) w = given_.Width;
    else if (given_.Width < 0) w = -int64_t(given_.Width) * std::max(0, AvailableWidth() - Left()) / 100;
    if (given_.Height > 0) h = given_.Height;
    else if (given_.Height < 0) h = -int64_t(given_.Height) * Control().HostClientHeight() / 100;
    // The spacing is added on both sides. It is always 0 for a plain embed; an applet uses its
    // clamped margins.
    width_ = ClampPixels(w + 2 * int64_t(SpaceX()));
    height_ = ClampPixels(h + 2 * int64_t(SpaceY()));
    lastHeight_ = height_;
}

void TEmbed::Paint() {
    platform::ICanvas* canvas = Control().Canvas();
    if (canvas == nullptr) return;
    const platform::TRect box = AbsoluteRect();
    // The frame is drawn inside the spacing, so an applet's margins stay blank.
    const platform::TRect inner{box.left + SpaceX(), box.top + SpaceY(), box.right - SpaceX(), box.bottom - SpaceY()};
    canvas->FrameRect(inner, kMarkColor);
    // The object icon, centred.
    const int cx = (inner.left + inner.right) / 2, cy = (inner.top + inner.bottom) / 2;
    // The icon colour tells an applet from a plain embed by the runtime class.
    const int32_t iconColor = Class() == TGlyphClass::Applet ? 0x008000 : 0x800000;
    // The icon is a fixed 12-pixel square at the centre, whatever the object's size.
    canvas->FillRect({cx - 6, cy - 6, cx + 6, cy + 6}, iconColor);
    if (Control().GrabbedObject() == this) PaintGrabFrame(*canvas, box);
    else if (Control().IsSelected(*this)) canvas->InvertRect(box);
}

void TEmbed::EditProperties() { Control().EditProperties(*this); }

void TEmbed::CollectItems(std::vector<int32_t>& items) const {
    if (itemId_ > 0) items.push_back(itemId_);
}

// Every embed is reported for the mobile target, whatever its settings.
void TEmbed::CheckMobile(TMobileReport& report) const { report.Report(*this, "<EMBED>は使えません"); }

void TEmbed::ToClipboard(commands::TCbrdList& list) const {
    auto record = std::make_unique<commands::TCbrdEmbed>(&list);
    record->Kind = objectMode_;
    record->ItemId = itemId_;
    record->Width = given_.Width;
    record->Height = given_.Height;
    record->Params = params_;
    record->Others = extra_;
    list.Add(std::move(record));
}

void TEmbed::FromClipboard(commands::TCbrdList& list) {
    auto* record = dynamic_cast<commands::TCbrdEmbed*>(list.Next());
    if (record == nullptr) return;
    objectMode_ = record->Kind;
    // The item id is taken over as is. An embed holds no picture acquisition for it, unlike an
    // image.
    itemId_ = record->ItemId;
    given_ = {record->Width, record->Height};
    params_ = record->Params;
    extra_ = record->Others;
    RecomputeSize();
}

// ================= TApplet =================

void TApplet::SetMarginX(int n) {
    if (n == hspace_) return;
    hspace_ = n;
    // Recomputes the size and relays out the row but does not invalidate, unlike the image's
    // margin setters.
    RecomputeSize();
    RelayoutRow();
}

void TApplet::SetMarginY(int n) {
    if (n == vspace_) return;
    vspace_ = n;
    RecomputeSize();
    RelayoutRow();
}

void TApplet::EditProperties() { Control().EditProperties(*this); }

// Every applet is reported for the mobile target, whatever its settings.
void TApplet::CheckMobile(TMobileReport& report) const { report.Report(*this, "<APPLET><OBJECT>は使えません"); }

void TApplet::ToClipboard(commands::TCbrdList& list) const {
    auto record = std::make_unique<commands::TCbrdApplet>(&list);
    record->ItemId = itemId_;
    record->Alt = alt_;
    record->Name = name_;
    record->Width = given_.Width;
    record->Height = given_.Height;
    record->HSpace = hspace_;
    record->VSpace = vspace_;
    record->Params = params_;
    record->Others = extra_;
    list.Add(std::move(record));
}

void TApplet::FromClipboard(commands::TCbrdList& list) {
    auto* record = dynamic_cast<commands::TCbrdApplet*>(list.Next());
    if (record == nullptr) return;
    itemId_ = record->ItemId;
    alt_ = record->Alt;
    name_ = record->Name;
    given_ = {record->Width, record->Height};
    hspace_ = record->HSpace;
    vspace_ = record->VSpace;
    params_ = record->Params;
    extra_ = record->Others;
    RecomputeSize();
}

// ================= marquee =================

void TMarqueeBegin::EditProperties() { Control().EditProperties(*this); }

void TMarqueeBegin::CheckMobile(TMobileReport& report) const {
    // A marquee is reported only for target mode 1.
    if (Control().Settings.TargetMode == 1) report.Report(*this, "<MARQUEE>はver.1.0では使えません");
}

void TMarqueeBegin::PaintMark(platform::ICanvas& canvas, const platform::TRect& r) const {
    const int mid = (r.top + r.bottom) / 2;
    // Draws a horizontal arrow pointing right at the mark's vertical middle.
    canvas.Line(r.left + 2, mid, r.right - 3, mid, 0x800080);
    canvas.Line(r.right - 3, mid, r.right - 6, mid - 3, 0x800080);
    canvas.Line(r.right - 3, mid, r.right - 6, mid + 3, 0x800080);
}

void TMarqueeBegin::ToClipboard(commands::TCbrdList& list) const {
    auto record = std::make_unique<commands::TCbrdMarqueeBegin>(&list);
    record->Align = AlignIndex;
    record->Behavior = Behavior;
    record->Direction = Direction;
    record->ScrollDelay = ScrollDelay;
    record->ScrollAmount = ScrollAmount;
    record->Loop = Loop;
    record->Width = given_.Width;
    record->Height = given_.Height;
    record->BgColor = bgColor_;
    record->Others = extra_;
    list.Add(std::move(record));
}

void TMarqueeBegin::FromClipboard(commands::TCbrdList& list) {
    auto* record = dynamic_cast<commands::TCbrdMarqueeBegin*>(list.Next());
    // Restores the fields only, with no size recompute. A marquee's given size does not affect
    // this mark.
    if (record == nullptr) return;
    AlignIndex = record->Align;
    Behavior = record->Behavior;
    Direction = record->Direction;
    ScrollDelay = record->ScrollDelay;
    ScrollAmount = record->ScrollAmount;
    Loop = record->Loop;
    given_ = {record->Width, record->Height};
    bgColor_ = record->BgColor;
    extra_ = record->Others;
}

void TMarqueeEnd::PaintMark(platform::ICanvas& canvas, const platform::TRect& r) const {
    const int mid = (r.top + r.bottom) / 2;
    // A vertical stroke at the left edge with a horizontal line running right from its middle.
    canvas.Line(r.left + 3, mid - 4, r.left + 3, mid + 4, 0x800080);
    canvas.Line(r.left + 3, mid, r.right - 2, mid, 0x800080);
}

void TMarqueeEnd::ToClipboard(commands::TCbrdList& list) const {
    // The end record has no fields; it keeps the begin and end records in pairs in the list.
    list.Add(std::make_unique<commands::TCbrdMarqueeEnd>(&list));
}

// Consumes the next record without looking at its type, so the list position stays in step with
// the glyph sequence.
void TMarqueeEnd::FromClipboard(commands::TCbrdList& list) { list.Next(); }

}  // namespace document
