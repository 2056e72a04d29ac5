/*
 * Converts a marquee start record to the dialog's values and back. Of and Record both clamp
 * indexes and numbers, so out-of-range values are shown and written back inside the lists' bounds
 * and kMaxMarqueeNumber. Apply reads the current record, lays the values over a copy of it and
 * hands the result to TElementTarget::Change. Change issues nothing when the result equals what is
 * stored.
 */
#include "dialogs/marquee_values.h"

#include <algorithm>

#include "commands/command_codes.h"

namespace dialogs {

const std::vector<std::string>& MarqueeAlignItems() {
    static const std::vector<std::string> items = {"上", "中央", "下"};
    return items;
}

const std::vector<std::string>& MarqueeDirectionItems() {
    static const std::vector<std::string> items = {"左", "右", "上", "下"};
    return items;
}

const std::vector<std::string>& MarqueeBehaviorItems() {
    static const std::vector<std::string> items = {"スクロール", "スライド", "往復"};
    return items;
}

namespace {
int Bounded(int64_t n) { return static_cast<int>(std::clamp<int64_t>(n, 0, kMaxMarqueeNumber)); }
// Clamps to 0..count-1; for example, direction 7 among 4 items becomes 3.
int Index(int value, int count) { return std::clamp(value, 0, count - 1); }
}  // namespace

TMarqueeValues TMarqueeValues::Of(const commands::TCbrdMarqueeBegin& marquee) {
    TMarqueeValues v;
    v.AlignIndex = Index(marquee.Align, 3);
    v.Width = TSizeValue::FromLength(marquee.Width);
    v.Height = TSizeValue::FromLength(marquee.Height);
    v.Direction = Index(marquee.Direction, 4);
    // Numbers are clamped to 0..99999; for example, a delay of 120000 shows as 99999.
    v.SetScrollDelay(marquee.ScrollDelay);
    v.SetScrollAmount(marquee.ScrollAmount);
    v.Behavior = Index(marquee.Behavior, 3);
    v.SetLoop(marquee.Loop);
    // The background colour is bounded when read and again when written.
    v.BgColor = BoundColor(marquee.BgColor);
    v.Extra = marquee.Others;
    return v;
}

void TMarqueeValues::SetScrollDelay(int64_t n) { ScrollDelay = Bounded(n); }
void TMarqueeValues::SetScrollAmount(int64_t n) { ScrollAmount = Bounded(n); }
void TMarqueeValues::SetLoop(int64_t n) { Loop = Bounded(n); }

std::unique_ptr<commands::TCbrdMarqueeBegin> TMarqueeValues::Record(const commands::TCbrdMarqueeBegin& base) const {
    auto r = CopyOf(base);
    // Indexes are clamped again on the way out, because the public fields may have been set
    // directly.
    r->Align = static_cast<uint8_t>(Index(AlignIndex, 3));
    r->Width = Width.Length();
    r->Height = Height.Length();
    r->Direction = static_cast<uint8_t>(Index(Direction, 4));
    r->ScrollDelay = ScrollDelay;
    r->ScrollAmount = ScrollAmount;
    r->Behavior = static_cast<uint8_t>(Index(Behavior, 3));
    r->Loop = Loop;
    r->BgColor = BoundColor(BgColor);
    r->Others = Extra;
    return r;
}

TMarqueeEditor::TMarqueeEditor(TElementTarget target) : target_(target) {
    if (auto marquee = target_.SettingsAs<commands::TCbrdMarqueeBegin>()) Values = TMarqueeValues::Of(*marquee);
}

bool TMarqueeEditor::Apply() {
    const auto marquee = target_.SettingsAs<commands::TCbrdMarqueeBegin>();
    // Without a marquee record, which includes having no element, nothing is issued.
    if (marquee == nullptr) return false;
    return target_.Change(commands::cmChangeMarqueeBegin, *Values.Record(*marquee));
}

}  // namespace dialogs
