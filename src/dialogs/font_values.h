#pragma once
// TFormFont ("字体設定") and TFormGrad ("文字ｸﾞﾗﾃﾞｰｼｮﾝ"): every character
// setting of the selection at once (command 9), and a colour gradient over
// it (command 6). Also the font toolbar's colour list (command 5).
#include <array>
#include <string>
#include <vector>

#include "dialogs/shared_values.h"
#include "records/cbrd.h"

namespace view {
class THtmlControl;
}

namespace dialogs {

// The toggles under "字体", in the dialog's order, with their style bits
// ("改行禁止" is the no-break flag, bit −1).
struct TFontToggle {
    const char* caption;
    int bit;
};
const std::vector<TFontToggle>& FontToggles();

// "標準", "1"…"7", "-1"…"-6", "+1"…"+6": item i is size code i.
const std::vector<std::string>& FontSizeItems();

struct TFontValues {
    int SizeCode = 0;
    int32_t Color = -1;
    std::string Face;  // CP932
    std::string Ruby;  // CP932, annotation[\open[\close]]
    uint8_t Style = 0;
    bool NoBr = false;

    static TFontValues Of(const commands::TCharStyle& style);
    commands::TCharStyle Style_() const;
    bool Toggle(int bit) const { return bit < 0 ? NoBr : ((Style >> bit) & 1) != 0; }
    void SetToggle(int bit, bool on);
    void SetSizeCode(int64_t code);
    void SetColor(int64_t color) { Color = BoundColor(color); }
    bool operator==(const TFontValues&) const = default;
};

class TFontEditor {
public:
    // Filled from the common style of the control's selection.
    explicit TFontEditor(view::THtmlControl* control);
    TFontValues Values;
    // Command 9 when a value differs from what the dialog was filled with
    // (or last applied); answers whether it was issued.
    bool Apply();

private:
    view::THtmlControl* control_;
    TFontValues applied_;
};

// Gradient modes of the formatting command, 0-4.
const std::vector<std::string>& GradientModeItems();

struct TGradValues {
    int32_t Start = 0x000000;  // "色1"
    int32_t End = 0xFF0000;    // "色2"
    int Mode = 1;
    void SetStart(int64_t c) { Start = BoundColor(c) < 0 ? 0 : BoundColor(c); }
    void SetEnd(int64_t c) { End = BoundColor(c) < 0 ? 0 : BoundColor(c); }
    void SetMode(int64_t m);
};

class TGradEditor {
public:
    // Starts from the colours and mode last used while the program runs.
    explicit TGradEditor(view::THtmlControl* control);
    TGradValues Values;
    // Command 6 over the selection; the values are kept for the next time.
    bool Apply();

private:
    view::THtmlControl* control_;
};

// The font toolbar's colour list: command 5 with the entry's colour, unless
// the selection has that colour already. Answers whether it was issued.
bool ApplyFontColor(view::THtmlControl& control, int32_t color);

}  // namespace dialogs
