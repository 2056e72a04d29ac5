/*
 * Converts an image record to the dialog's values and back, and applies them. Record starts from a
 * copy of the element's current record and overwrites only the fields the dialog shows, so the
 * record's other fields are kept. Apply first inserts a new image through the target. It then
 * reads the image's record and issues the change command with the dialog's values, so one Apply
 * may issue two commands.
 */
#include "dialogs/image_values.h"

#include <algorithm>
#include <array>

namespace dialogs {

const char* const kChooseImageMessage = "画像を選択してください";

namespace {
// The alignment box's items: top, ABSMIDDLE, MIDDLE (on the baseline),
// bottom, left float, right float.
constexpr std::array<int, 6> kImageAligns = {3, 6, 4, 5, 1, 2};

// Clamps to 0..kMaxPixels; negative input becomes 0.
int Pixels(int64_t n) { return static_cast<int>(std::clamp<int64_t>(n, 0, kMaxPixels)); }
}  // namespace

int ImageAlignCode(int index) {
    // An unknown index gives code 5, the code at index 3.
    return index >= 0 && index < static_cast<int>(kImageAligns.size()) ? kImageAligns[static_cast<size_t>(index)]
                                                                         : 5;
}

int ImageAlignIndex(int code) {
    const auto it = std::find(kImageAligns.begin(), kImageAligns.end(), code);
    // An unknown code gives index 3; for example, code 0 shows as that item.
    return it != kImageAligns.end() ? static_cast<int>(it - kImageAligns.begin()) : 3;
}

TImgValues TImgValues::Of(const commands::TCbrdImg& image) {
    TImgValues v;
    v.ItemId = image.ItemId;
    v.Alt = image.Alt;
    v.AlignIndex = ImageAlignIndex(image.Align);
    // A width and height of zero both mean no size was given; a single nonzero length ticks the
    // box.
    v.SizeGiven = image.Width != 0 || image.Height != 0;
    v.Width = TSizeValue::FromLength(image.Width);
    v.Height = TSizeValue::FromLength(image.Height);
    // A negative border or spacing means absent. The value then shows as 0 with the box unticked,
    // and Record writes -1 back.
    v.BorderGiven = image.Border >= 0;
    v.SetBorder(std::max(0, image.Border));
    v.SpaceGiven = image.VSpace >= 0 || image.HSpace >= 0;
    v.SetVSpace(std::max(0, image.VSpace));
    v.SetHSpace(std::max(0, image.HSpace));
    v.Extra = image.Others;
    return v;
}

void TImgValues::SetBorder(int64_t n) { Border = Pixels(n); }
void TImgValues::SetVSpace(int64_t n) { VSpace = Pixels(n); }
void TImgValues::SetHSpace(int64_t n) { HSpace = Pixels(n); }

void TImgValues::GiveSize(bool on, int naturalWidth, int naturalHeight) {
    SizeGiven = on;
    // Ticking keeps any length already set. Only when both lengths are zero does it fill in the
    // natural size, at least 1 each, so 0x0 becomes 1x1.
    if (!on || Width.Length() != 0 || Height.Length() != 0) return;
    Width = TSizeValue::FromLength(std::max(1, naturalWidth));
    Height = TSizeValue::FromLength(std::max(1, naturalHeight));
}

std::unique_ptr<commands::TCbrdImg> TImgValues::Record(const commands::TCbrdImg& base) const {
    auto r = CopyOf(base);
    r->ItemId = ItemId;
    r->Alt = Alt;
    r->Align = static_cast<uint8_t>(ImageAlignCode(AlignIndex));
    r->Width = SizeGiven ? Width.Length() : 0;
    r->Height = SizeGiven ? Height.Length() : 0;
    r->Border = BorderGiven ? Border : -1;
    r->VSpace = SpaceGiven ? VSpace : -1;
    r->HSpace = SpaceGiven ? HSpace : -1;
    r->Others = Extra;
    return r;
}

TImgEditor::TImgEditor(TElementTarget target, TImageCodes codes) : target_(target), codes_(codes) {
    if (auto image = target_.SettingsAs<commands::TCbrdImg>()) Values = TImgValues::Of(*image);
}

// An ItemId of 0 or less fails the check.
std::string TImgEditor::Check() const { return Values.ItemId > 0 ? std::string() : kChooseImageMessage; }

bool TImgEditor::Apply() {
    if (target_.Control() == nullptr || !Check().empty()) return false;
    bool issued = false;
    if (!target_.HasElement()) {
        // A refused insert ends Apply with nothing issued.
        if (!target_.Insert(codes_.insert, Values.ItemId)) return false;
        issued = true;
    }
    const auto image = target_.SettingsAs<commands::TCbrdImg>();
    // When no image record can be read, the answer is whether the insert ran.
    if (image == nullptr) return issued;
    // Change issues nothing when the record equals the current one; after a fresh insert, issued
    // keeps the answer true.
    return target_.Change(codes_.change, *Values.Record(*image)) || issued;
}

}  // namespace dialogs
