#pragma once
// The colour palette's model: the web colour table, the custom table of
// 256 colours with its "重複削除" and "ソート", the six colour fields (RGB
// and HSL as two hexadecimal digits), the JASC palette text files
// ("default.pal" and those saved and loaded by the user), the pen styles
// of "PalStyle.ini" and the three targets.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace common {
class TIniFile;
}

namespace shell {

// Colours are 0x00BBGGRR; -1 is "none".
inline constexpr int32_t kNoColour = -1;

inline int Red(int32_t c) { return c & 0xFF; }
inline int Green(int32_t c) { return (c >> 8) & 0xFF; }
inline int Blue(int32_t c) { return (c >> 16) & 0xFF; }
inline int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// ---- web colours: 12 rows of 18 cells ----
inline constexpr int kWebRows = 12, kWebColumns = 18;
int32_t WebColour(int row, int column);

// ---- the custom table ----
inline constexpr int kCustomColours = 256;
using TCustomColours = std::array<int32_t, kCustomColours>;

// "重複削除": a later entry equal to an earlier one that is not black is
// removed; the rest move up and black fills the end.
void RemoveDuplicateColours(TCustomColours& table);
// "ソート": brightness group (R + G + B) / 382 bright first, then the
// dominant channel (red, green, blue), then R + G + B high first, then the
// dominant channel's share high first. Stable.
void SortColours(TCustomColours& table);

// ---- the colour fields ----
struct THsl {
    int Hue = 0, Saturation = 0, Lightness = 0;  // 0-255 each
    bool operator==(const THsl&) const = default;
};
THsl RgbToHsl(int32_t colour);
int32_t HslToRgb(const THsl& hsl);
// Two upper-case hexadecimal digits.
std::string HexField(int value);
// A field's text as a value 0-255: anything not hexadecimal is 0, larger
// values are 255.
int ParseHexField(std::string_view text);
// Up and Down arrows in a field: plus or minus one within 0-255.
int StepField(int value, int step);

// ---- JASC palette files ----
// "JASC-PAL", "0100", "256", then "%d %d %d" per colour, CR LF line ends.
std::string WriteJascPalette(const TCustomColours& table);
enum class TPaletteRead { Loaded, Missing, Invalid, Unreadable };
// Without a line "JASC-PAL" the text is invalid and the table unchanged.
// Otherwise the third line gives the number of colours, bounded by the
// lines that follow and by the table; each line gives red, green and blue
// (a missing or bad number is 0, a number out of range its nearest
// bound), filling the table from its start.
TPaletteRead ParseJascPalette(std::string_view text, TCustomColours& table);
TPaletteRead ReadPaletteFile(const std::string& path, TCustomColours& table);
bool WritePaletteFile(const std::string& path, const TCustomColours& table);
// "%s\r\n無効なﾌｧｲﾙです" for a file that is not a palette (UTF-8 name).
std::string InvalidPaletteMessage(const std::string& path);

// "default.pal" as the palette window keeps it: read at the start; written
// at the end only when what was there could be read (a missing file
// counts as readable), so that a file the user can still mend is never
// replaced by a table that does not hold its colours.
class TDefaultPalette {
public:
    explicit TDefaultPalette(std::string path) : path_(std::move(path)) {}
    TPaletteRead Load(TCustomColours& table);
    bool MayWrite() const { return mayWrite_; }
    // Writes when allowed; answers whether the file now holds the table.
    bool Save(const TCustomColours& table) const;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    bool mayWrite_ = true;
};

// ---- targets: bit 0 colour "色", bit 1 character style "字", bit 2 link "リ" ----
enum TPaletteTarget : int { ptColour = 1, ptFont = 2, ptLink = 4 };
// The targets after a button was released: when none is left down, the
// next in the cycle 色 → 字 → リ → 色 is pressed.
int ReleaseTarget(int targets, int released);
int TargetsFromSetting(int64_t stored);

// ---- pens and the styles of "PalStyle.ini" ----
struct TPen {
    int Targets = ptColour | ptFont | ptLink;
    int32_t Color = kNoColour;
    int Height = 0;         // font size code 0-19 (the index in the size list)
    std::string Name;       // font name (CP932)
    uint8_t Style = 0;      // 0x01 bold .. 0x80 subscript
    bool NoBr = false;
    std::string Ruby;       // CP932
    std::string Link;       // A tag attributes without "<A " and ">" (CP932)
    bool operator==(const TPen&) const = default;
};

// "保存" is allowed for a name that is not empty and holds no "[" or "]".
bool CanSaveStyleName(std::string_view name);
std::vector<std::string> StyleNames(const common::TIniFile& ini);
// Missing or out-of-range values read as their defaults (size 0, colour -1,
// toggles off, texts empty, targets on).
TPen ReadStyle(const common::TIniFile& ini, std::string_view name);
// The three target flags, and the values of the targets that are down.
bool WriteStyle(common::TIniFile& ini, std::string_view name, const TPen& pen);

}  // namespace shell
