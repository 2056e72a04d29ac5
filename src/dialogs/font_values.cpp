/*
 * Converts between the selection's character style and the font dialog's values, and issues the
 * font, gradient and colour commands. TFontEditor keeps applied_ as the values last filled or
 * applied, so Apply issues cmFont only when something differs. The gradient editor starts from a
 * function-local static that Apply overwrites before issuing. Its values therefore carry from one
 * dialog to the next while the program runs.
 */
#include "dialogs/font_values.h"

#include <algorithm>

#include "commands/command.h"
#include "commands/command_codes.h"
#include "view/html_control.h"

namespace dialogs {

const std::vector<TFontToggle>& FontToggles() {
    // The two entries listed after the blink toggle map to bits 7 and 6, in that order, not in bit
    // order. Bit -1 routes to NoBr.
    static const std::vector<TFontToggle> toggles = {
        {"太字(&B)", 0}, {"斜体(&I)", 1}, {"下線(&U)", 2}, {"抹消線(&S)", 3}, {"等幅(&T)", 4},
        {"点滅(&L)", 5}, {"下付(&O)", 7}, {"上付(&P)", 6}, {"改行禁止(&R)", -1},
    };
    return toggles;
}

const std::vector<std::string>& FontSizeItems() {
    // The list position equals the size code, so SetSizeCode's range 0-19 covers exactly these 20
    // entries.
    static const std::vector<std::string> items = {"標準", "1",  "2",  "3",  "4",  "5",  "6",
                                                   "7",    "-1", "-2", "-3", "-4", "-5", "-6",
                                                   "+1",   "+2", "+3", "+4", "+5", "+6"};
    return items;
}

TFontValues TFontValues::Of(const commands::TCharStyle& style) {
    TFontValues v;
    // Size and colour pass through the bounding setters; the other fields are taken as stored. Any
    // nonzero NoBr counts as on.
    v.SetSizeCode(style.Size);
    v.SetColor(style.Color);
    v.Face = style.Face;
    v.Ruby = style.Ruby;
    v.Style = style.Style;
    v.NoBr = style.NoBr != 0;
    return v;
}

commands::TCharStyle TFontValues::Style_() const {
    commands::TCharStyle s;
    s.Style = Style;
    s.Size = SizeCode;
    s.Color = Color;
    s.Face = Face;
    s.NoBr = NoBr ? 1 : 0;
    s.Ruby = Ruby;
    return s;
}

void TFontValues::SetToggle(int bit, bool on) {
    if (bit < 0) {
        NoBr = on;
        return;
    }
    // For example, bit 3 gives mask 0x08. On sets that bit and off clears it, and the other bits
    // are kept.
    const auto mask = static_cast<uint8_t>(1u << bit);
    Style = static_cast<uint8_t>(on ? (Style | mask) : (Style & ~mask));
}

// Out-of-range codes are clamped: -3 becomes 0 and 25 becomes 19.
void TFontValues::SetSizeCode(int64_t code) { SizeCode = static_cast<int>(std::clamp<int64_t>(code, 0, 19)); }

TFontEditor::TFontEditor(view::THtmlControl* control) : control_(control) {
    if (control_ != nullptr) Values = applied_ = TFontValues::Of(control_->GetSelectionCharStyle());
}

bool TFontEditor::Apply() {
    // Equality with applied_ means nothing changed since the dialog was filled or last applied, so
    // no command is issued.
    if (control_ == nullptr || control_->Commands == nullptr || Values == applied_) return false;
    auto record = std::make_shared<commands::TCbrdChar>();
    const commands::TCharStyle style = Values.Style_();
    record->Style = style.Style;
    record->FontSize = style.Size;
    record->Color = style.Color;
    record->NoBreak = style.NoBr;
    record->SetFontName(style.Face);
    record->SetRuby(style.Ruby);
    commands::TCommandParams params;
    params.Settings = record;
    if (!control_->Commands->Execute(commands::cmFont, params)) return false;
    // applied_ advances only on success, so a refused command is issued again by the next Apply.
    applied_ = Values;
    return true;
}

const std::vector<std::string>& GradientModeItems() {
    static const std::vector<std::string> items = {"中央から", "左から右", "右から左", "上下中央から", "上から下"};
    return items;
}

void TGradValues::SetMode(int64_t m) { Mode = static_cast<int>(std::clamp<int64_t>(m, 0, 4)); }

namespace {
TGradValues& LastGradient() {
    static TGradValues last;
    return last;
}
}  // namespace

TGradEditor::TGradEditor(view::THtmlControl* control) : Values(LastGradient()), control_(control) {}

bool TGradEditor::Apply() {
    if (control_ == nullptr || control_->Commands == nullptr) return false;
    // The values are stored before issuing, so the next dialog starts from them even when the
    // command is refused.
    LastGradient() = Values;
    commands::TCommandParams params;
    params.Value = Values.Mode;
    params.Value2 = Values.Start;
    params.Value3 = Values.End;
    return control_->Commands->Execute(commands::cmFontGrad, params);
}

bool ApplyFontColor(view::THtmlControl& control, int32_t color) {
    if (control.Commands == nullptr || !control.HasSelection()) return false;
    color = BoundColor(color);
    // The comparison uses the bounded colour, so an entry that equals the selection's colour
    // issues nothing.
    if (control.GetSelectionCharStyle().Color == color) return false;
    commands::TCommandParams params;
    params.Value = color;
    return control.Commands->Execute(commands::cmFontColor, params);
}

}  // namespace dialogs
