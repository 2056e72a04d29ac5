/*
 * Colour helpers for the palette and pen tools: the grid of web colours, HSL conversion, the hex
 * and step fields of the colour editors, de-duplicating and ordering a custom colour table, JASC
 * palette files, and named pen styles in an ini file. Colours are int32 values built with Rgb and
 * taken apart with Red, Green and Blue. Clamp255 keeps each channel in 0..255 wherever text or
 * arithmetic produces one. TDefaultPalette records in Load whether its file may be overwritten,
 * and Save writes only when that flag is set. A pen's Targets bits decide which groups of keys
 * ReadStyle reads and WriteStyle writes.
 */
#include "shell/palette.h"

#include <algorithm>
#include <cmath>

#include "common/fileutil.h"
#include "common/format.h"
#include "common/inifile.h"
#include "shell/key_file.h"

namespace shell {

namespace {

// Six channel steps, 0x33 apart.
constexpr int kLevels[6] = {0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF};

int Clamp255(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, 255)); }

// Maps 0..1 to 0..255 with rounding away from zero: 0.5 gives 127.5 and so 128.
int Scaled(double unit) { return static_cast<int>(std::lround(unit * 255.0)); }

// t is wrapped into 0..1 once. The channel rises from p to q over the first sixth, stays at q up
// to one half, falls back to p by two thirds, and stays at p after that.
double HueToChannel(double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 1.0 / 2) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

// Sort keys of one colour.
struct TSortKey {
    // Integer division: sums 0..381 give 0, 382..763 give 1, and only 764 or 765 give 2.
    int group;     // (R + G + B) / 382: 0 dark .. 2 bright
    int dominant;  // 0 red, 1 green, 2 blue
    int sum;
    int share;     // the dominant channel's value * 100 / sum; 0 for black
};

TSortKey KeyOf(int32_t c) {
    const int r = Red(c), g = Green(c), b = Blue(c);
    const int sum = r + g + b;
    // Red must beat both other channels strictly. Yellow (255,255,0) therefore counts as green,
    // and any grey counts as blue.
    const int dominant = r > g && r > b ? 0 : g > b ? 1 : 2;
    const int value = dominant == 0 ? r : dominant == 1 ? g : b;
    // Black has no share of anything (and no sum to divide by).
    return {sum / 382, dominant, sum, sum == 0 ? 0 : value * 100 / sum};
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The words of a line split at blanks.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A missing word or unparsable text gives 0, and an out-of-range value is clamped, so "300" gives
// 255.
int ChannelOf(const std::vector<std::string_view>& words, size_t index) {
    if (index >= words.size()) return 0;
    return Clamp255(common::StrToIntDef(words[index], 0));
}

// A key's position is its bit in TPen::Style; ReadStyle and WriteStyle both rely on this order.
const char* const kStyleKeys[8] = {"Bold", "Italic", "Under", "Strike", "Type", "Blink", "Sup", "Sub"};

}  // namespace

// Row 7, column 8 gives i=1, j=1, k=1, l=2, so red kLevels[4]=0xCC, green 0x33 and blue 0x66.
// Out-of-range cells give kNoColour.
int32_t WebColour(int row, int column) {
    if (row < 0 || row >= kWebRows || column < 0 || column >= kWebColumns) return kNoColour;
    const int i = row / 6, j = row % 6, k = column / 6, l = column % 6;
    return Rgb(kLevels[3 * i + k], kLevels[j], kLevels[l]);
}

// 0 marks an empty slot, so every 0 is kept. Each later copy of a non-zero colour is removed, the
// survivors move up in order, and the tail is refilled with 0: {5,0,5,7} becomes {5,0,7,0}.
void RemoveDuplicateColours(TCustomColours& table) {
    std::vector<int32_t> kept(table.begin(), table.end());
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i] == 0) continue;
        const int32_t c = kept[i];
        kept.erase(std::remove(kept.begin() + static_cast<std::ptrdiff_t>(i) + 1, kept.end(), c), kept.end());
    }
    table.fill(0);
    std::copy(kept.begin(), kept.end(), table.begin());
}

// Stable, so colours with equal keys keep their order. The brightest group comes first, then red
// before green before blue, then the larger sum, then the larger share.
void SortColours(TCustomColours& table) {
    std::stable_sort(table.begin(), table.end(), [](int32_t a, int32_t b) {
        const TSortKey x = KeyOf(a), y = KeyOf(b);
        if (x.group != y.group) return x.group > y.group;
        if (x.dominant != y.dominant) return x.dominant < y.dominant;
        if (x.sum != y.sum) return x.sum > y.sum;
        return x.share > y.share;
    });
}

// On whole channel values, so that exact halves round the same way on
// every machine.
THsl RgbToHsl(int32_t colour) {
    // All three results use a 0..255 scale, including hue. Pure red gives lightness
    // lround(127.5)=128, saturation 255*255/255=255 and hue 0; pure green gives hue 255*2/6, which
    // is 85.
    const int r = Red(colour), g = Green(colour), b = Blue(colour);
    const int high = std::max({r, g, b}), low = std::min({r, g, b});
    const int sum = high + low, d = high - low;
    const int lightness = static_cast<int>(std::lround(sum / 2.0));
    if (d == 0) return {0, 0, lightness};
    const int saturation = static_cast<int>(std::lround(255.0 * d / (sum > 255 ? 510 - sum : sum)));
    // Hue in sixths of the circle: the sector's start plus the offset in it.
    int sixths;
    int offset;
    if (high == r) {
        // With green below blue, red's sector counts from 6, so the negative offset lands near the
        // top. (255,0,51) gives 255*(1530-51)/1530 = 246.5, which rounds to 247.
        sixths = g < b ? 6 : 0;
        offset = g - b;
    } else if (high == g) {
        sixths = 2;
        offset = b - r;
    } else {
        sixths = 4;
        offset = r - g;
    }
    const int hue = static_cast<int>(std::lround(255.0 * (sixths * d + offset) / (6.0 * d)));
    return {hue, saturation, lightness};
}

// Inputs are clamped first, and zero saturation gives a grey. {0,255,128} gives q=1 and p of about
// 0.0039, so the result is (255,1,1): a round trip through RgbToHsl can move a channel by one.
int32_t HslToRgb(const THsl& hsl) {
    const double h = Clamp255(hsl.Hue) / 255.0, s = Clamp255(hsl.Saturation) / 255.0,
                 l = Clamp255(hsl.Lightness) / 255.0;
    if (s == 0) return Rgb(Scaled(l), Scaled(l), Scaled(l));
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    return Rgb(Scaled(HueToChannel(p, q, h + 1.0 / 3)), Scaled(HueToChannel(p, q, h)),
               Scaled(HueToChannel(p, q, h - 1.0 / 3)));
}

// Always two lower-case hex digits after clamping, e.g. 10 gives "0a".
std::string HexField(int value) { return common::Format("%02x", {Clamp255(value)}); }

// Empty text gives 0, more than eight characters give 255, and any non-hex character gives 0.
// Otherwise the value is clamped: "7f" gives 127 and "1ff" gives 255. Eight digits at most still
// fit in int64.
int ParseHexField(std::string_view text) {
    text = Trimmed(text);
    if (text.empty() || text.size() > 8) return text.empty() ? 0 : 255;
    int64_t v = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return 0;
        v = v * 16 + digit;
    }
    return Clamp255(v);
}

int StepField(int value, int step) { return Clamp255(static_cast<int64_t>(value) + step); }

// The header's colour count is fixed text; one line follows for each table entry.
std::string WriteJascPalette(const TCustomColours& table) {
    std::string out = "JASC-PAL\r\n0100\r\n256\r\n";
    for (int32_t c : table) out += common::Format("%d %d %d\r\n", {Red(c), Green(c), Blue(c)});
    return out;
}

// JASC-PAL          a line of its own, anywhere
// 0100              version
// 256               number of colours
// 255 0 0           red green blue, one colour a line
TPaletteRead ParseJascPalette(std::string_view text, TCustomColours& table) {
    // The marker may stand on any line, but the count is always read from the third line and the
    // colours from the fourth on. If 256 is declared and only 10 colour lines follow, 10 slots are
    // set; the other slots keep their old values.
    const std::vector<std::string_view> lines = SplitLines(text);
    if (std::none_of(lines.begin(), lines.end(), [](std::string_view l) { return Trimmed(l) == "JASC-PAL"; }))
        return TPaletteRead::Invalid;
    const int64_t declared = lines.size() > 2 ? common::StrToIntDef(Trimmed(lines[2]), 0) : 0;
    const int64_t present = static_cast<int64_t>(lines.size()) - 3;
    const int64_t count = std::clamp<int64_t>(std::min(declared, present), 0, kCustomColours);
    for (int64_t i = 0; i < count; ++i) {
        const std::vector<std::string_view> w = Words(lines[static_cast<size_t>(3 + i)]);
        table[static_cast<size_t>(i)] = Rgb(ChannelOf(w, 0), ChannelOf(w, 1), ChannelOf(w, 2));
    }
    return TPaletteRead::Loaded;
}

TPaletteRead ReadPaletteFile(const std::string& path, TCustomColours& table) {
    // A directory at the path counts as unreadable, not missing.
    if (!common::FileExists(path)) return common::DirectoryExists(path) ? TPaletteRead::Unreadable : TPaletteRead::Missing;
    const std::optional<std::string> bytes = common::ReadFileBytes(path);
    if (!bytes) return TPaletteRead::Unreadable;
    return ParseJascPalette(*bytes, table);
}

bool WritePaletteFile(const std::string& path, const TCustomColours& table) {
    return common::WriteFileAtomic(path, WriteJascPalette(table));
}

std::string InvalidPaletteMessage(const std::string& path) { return path + "\r\n無効なﾌｧｲﾙです"; }

TPaletteRead TDefaultPalette::Load(TCustomColours& table) {
    const TPaletteRead read = ReadPaletteFile(path_, table);
    // An invalid or unreadable file is never overwritten by Save; a missing one may be created.
    mayWrite_ = read == TPaletteRead::Loaded || read == TPaletteRead::Missing;
    return read;
}

bool TDefaultPalette::Save(const TCustomColours& table) const {
    return mayWrite_ && WritePaletteFile(path_, table);
}

// Drops the released bits. If none remain, another target is put down so that one always stays:
// colour passes to font, font to link, and anything else to colour.
int ReleaseTarget(int targets, int released) {
    targets &= ~released & 7;
    if (targets != 0) return targets;
    switch (released) {
        case ptColour: return ptFont;
        case ptFont: return ptLink;
        default: return ptColour;
    }
}

// A stored value outside 0..7, or 0 itself, enables all three targets.
int TargetsFromSetting(int64_t stored) {
    const int t = static_cast<int>(stored & 7);
    return stored < 0 || stored > 7 || t == 0 ? 7 : t;
}

// A name containing a bracket could not stand as a section header.
bool CanSaveStyleName(std::string_view name) {
    return !name.empty() && name.find('[') == std::string_view::npos && name.find(']') == std::string_view::npos;
}

std::vector<std::string> StyleNames(const common::TIniFile& ini) { return ini.ReadSections(); }

// Keys of a target that is not down are not read, and those fields keep their TPen defaults. A
// colour outside 0..0xFFFFFF gives kNoColour, and a height outside 0..19 gives 0.
TPen ReadStyle(const common::TIniFile& ini, std::string_view name) {
    TPen pen;
    pen.Targets = (ini.ReadBool(name, "ColorEnabled", true) ? ptColour : 0) |
                  (ini.ReadBool(name, "FontEnabled", true) ? ptFont : 0) |
                  (ini.ReadBool(name, "LinkEnabled", true) ? ptLink : 0);
    if (pen.Targets == 0) pen.Targets = ptColour;  // one target is always down
    if ((pen.Targets & ptColour) != 0) {
        const int64_t c = ini.ReadInteger(name, "Color", kNoColour);
        pen.Color = c >= 0 && c <= 0xFFFFFF ? static_cast<int32_t>(c) : kNoColour;
    }
    if ((pen.Targets & ptFont) != 0) {
        const int64_t h = ini.ReadInteger(name, "Height", 0);
        pen.Height = h >= 0 && h <= 19 ? static_cast<int>(h) : 0;
        pen.Name = ini.ReadString(name, "Name", "");
        for (int bit = 0; bit < 8; ++bit)
            if (ini.ReadBool(name, kStyleKeys[bit], false)) pen.Style |= static_cast<uint8_t>(1 << bit);
        pen.NoBr = ini.ReadBool(name, "NoBr", false);
        pen.Ruby = ini.ReadString(name, "Ruby", "");
    }
    if ((pen.Targets & ptLink) != 0) pen.Link = ini.ReadString(name, "Link", "");
    return pen;
}

// The three enable flags are always written, but the other keys only for targets that are down.
// The result is Update's.
bool WriteStyle(common::TIniFile& ini, std::string_view name, const TPen& pen) {
    if (!CanSaveStyleName(name)) return false;
    return ini.Update([&](common::TIniDocument& doc) {
        auto flag = [](bool on) { return on ? "1" : "0"; };
        doc.Set(name, "ColorEnabled", flag(pen.Targets & ptColour));
        doc.Set(name, "FontEnabled", flag(pen.Targets & ptFont));
        doc.Set(name, "LinkEnabled", flag(pen.Targets & ptLink));
        if ((pen.Targets & ptColour) != 0) doc.Set(name, "Color", common::IntToStr(pen.Color));
        if ((pen.Targets & ptFont) != 0) {
            doc.Set(name, "Height", common::IntToStr(pen.Height));
            doc.Set(name, "Name", pen.Name);
            for (int bit = 0; bit < 8; ++bit) doc.Set(name, kStyleKeys[bit], flag((pen.Style >> bit) & 1));
            doc.Set(name, "NoBr", flag(pen.NoBr));
            doc.Set(name, "Ruby", pen.Ruby);
        }
        if ((pen.Targets & ptLink) != 0) doc.Set(name, "Link", pen.Link);
    });
}

}  // namespace shell
