/*
 * Converts between a horizontal rule's stored settings and the values the rule dialog edits, and
 * maps alignment-box positions to stored alignment codes and back. THorzEditor reads the target's
 * rule when built, and Apply rebuilds a record from that same rule with the edited values laid
 * over it.
 */
#include "dialogs/rule_values.h"

#include <algorithm>
#include <array>

#include "commands/command_codes.h"

namespace dialogs {

namespace {
// "標準", "左", "中央", "右".
constexpr std::array<int, 4> kRuleAligns = {0, 1, 4, 2};
}  // namespace

// An index outside 0-3 falls back to code 0; for example, index 2 gives code 4.
int RuleAlignCode(int index) {
    return index >= 0 && index < static_cast<int>(kRuleAligns.size()) ? kRuleAligns[static_cast<size_t>(index)] : 0;
}

// An unknown stored code shows as the first item; for example, code 2 gives index 3.
int RuleAlignIndex(int code) {
    const auto it = std::find(kRuleAligns.begin(), kRuleAligns.end(), code);
    return it != kRuleAligns.end() ? static_cast<int>(it - kRuleAligns.begin()) : 0;
}

THorzValues THorzValues::Of(const commands::TCbrdHr& rule, int targetMode) {
    THorzValues v;
    // A stored size of 0 or less means none was given, and the number field keeps its default of
    // 2.
    v.SizeGiven = rule.Size > 0;
    if (v.SizeGiven) v.SetSize(rule.Size);
    v.Width = TSizeValue::FromLength(rule.Width);
    v.AlignIndex = RuleAlignIndex(rule.Align);
    v.Shade = rule.NoShade == 0;
    v.ShadeEnabled = targetMode == 0;
    return v;
}

void THorzValues::SetSize(int64_t n) { Size = static_cast<int>(std::clamp<int64_t>(n, 1, kMaxPixels)); }

std::unique_ptr<commands::TCbrdHr> THorzValues::Record(const commands::TCbrdHr& base) const {
    auto r = CopyOf(base);
    r->Size = SizeGiven ? Size : 0;
    r->Width = Width.Length();
    r->Align = static_cast<uint8_t>(RuleAlignCode(AlignIndex));
    r->NoShade = Shade ? 0 : 1;
    return r;
}

THorzEditor::THorzEditor(TElementTarget target) : target_(target) {
    if (auto rule = target_.SettingsAs<commands::TCbrdHr>()) Values = THorzValues::Of(*rule, target_.TargetMode());
}

bool THorzEditor::Apply() {
    const auto rule = target_.SettingsAs<commands::TCbrdHr>();
    if (rule == nullptr) return false;
    return target_.Change(commands::cmChangeHr, *Values.Record(*rule));
}

}  // namespace dialogs
