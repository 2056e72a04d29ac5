/*
 * Describes every stored option once, in a table built on first use, and drives defaults, reading
 * and writing from it. Each row holds a registry key, value name, kind, default as text, allowed
 * range and an accessor returning a pointer into a TSettings, so Assign and OptionText choose int,
 * bool or string handling by which pointer comes back. The TSettings constructor applies every
 * row's default; ReadSettings reads each key once and applies the stored text through the same
 * path; WriteSettings groups rows by key. Custom colours and the ASCII extension list sit outside
 * the table.
 */
#include "shell/settings.h"

#include <map>
#include <optional>

#include "common/codepage.h"
#include "common/convert.h"
#include "common/format.h"
#include "platform/registry.h"

namespace shell {

namespace {

// Every row except FixedWin is stored under this subkey of the root.
const std::string kCommon = std::string(kRegistryRoot) + "\\Common";

constexpr int64_t kIntMax = INT32_MAX;
// Largest 24-bit colour; a colour option stored outside 0..0xFFFFFF reads as its default.
constexpr int64_t kColourMax = 0xFFFFFF;

// The 16 standard colours of the font colour box, black to white.
constexpr std::array<int, 16> kToolColours = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

// Accepts a packed size only when both halves lie in 6..40: the default IModeSize(8, 8) is
// 0x00080008, giving 8 columns and 8 lines; a stored 5 has 0 columns and is refused.
bool ValidIModeSize(int64_t size) {
    auto inRange = [](int n) { return n >= kIModeMinChars && n <= kIModeMaxChars; };
    return inRange(IModeColumns(static_cast<int>(size))) && inRange(IModeLines(static_cast<int>(size)));
}

// Builders for the rows of the table; `field` picks the variable.
template <class Field>
TOptionDef IntOption(std::string name, int64_t def, int64_t min, int64_t max, Field field) {
    // The default is kept as decimal text and parsed by Assign, so defaults and stored values pass
    // through the same conversion and range test.
    TOptionDef d;
    d.key = kCommon;
    d.name = std::move(name);
    d.kind = TOptionKind::Int;
    d.defaultText = common::IntToStr(def);
    d.min = min;
    d.max = max;
    // The accessor returns a reference; taking its address fills the variant, whose active type
    // (int*, bool* or string*) later selects the conversion.
    d.field = [field](TSettings& s) -> TOptionField { return &field(s); };
    return d;
}

template <class Field>
TOptionDef BoolOption(std::string name, bool def, Field field) {
    TOptionDef d;
    d.key = kCommon;
    d.name = std::move(name);
    d.kind = TOptionKind::Bool;
    d.defaultText = def ? "1" : "0";
    // This 0..1 range is never consulted: AcceptedNumber turns any number into 0 or 1 for booleans
    // before any range test.
    d.min = 0;
    d.max = 1;
    d.field = [field](TSettings& s) -> TOptionField { return &field(s); };
    return d;
}

template <class Field>
TOptionDef TextOption(std::string name, TOptionKind kind, std::string def, Field field) {
    TOptionDef d;
    d.key = kCommon;
    d.name = std::move(name);
    d.kind = kind;
    d.defaultText = std::move(def);
    d.field = [field](TSettings& s) -> TOptionField { return &field(s); };
    return d;
}

// Adds four int rows named prefix plus Left, Top, Right and Bottom, each defaulting to -1 so an
// unstored rectangle keeps TRect's "place as usual"; the member pointer picks fTag or fHtml.
void AddRect(std::vector<TOptionDef>& t, const std::string& prefix, TRect TSettings::*rect) {
    t.push_back(IntOption(prefix + "Left", -1, INT32_MIN, kIntMax, [rect](TSettings& s) -> int& { return (s.*rect).left; }));
    t.push_back(IntOption(prefix + "Top", -1, INT32_MIN, kIntMax, [rect](TSettings& s) -> int& { return (s.*rect).top; }));
    t.push_back(IntOption(prefix + "Right", -1, INT32_MIN, kIntMax, [rect](TSettings& s) -> int& { return (s.*rect).right; }));
    t.push_back(IntOption(prefix + "Bottom", -1, INT32_MIN, kIntMax, [rect](TSettings& s) -> int& { return (s.*rect).bottom; }));
}

#define INT_FIELD(member) [](TSettings& s) -> int& { return s.member; }
#define BOOL_FIELD(member) [](TSettings& s) -> bool& { return s.member; }
#define TEXT_FIELD(member) [](TSettings& s) -> std::string& { return s.member; }

// Row order is only the write order; reading and FindOption look rows up by name.
std::vector<TOptionDef> BuildTable() {
    using K = TOptionKind;
    std::vector<TOptionDef> t;
    for (int i = 0; i < 16; ++i) {
        // Names count from 1 while the array counts from 0: "ToolCol1" fills toolCol[0],
        // "ToolCol16" fills toolCol[15].
        t.push_back(IntOption(common::Format("ToolCol%d", {i + 1}), kToolColours[i], 0, kColourMax,
                              [i](TSettings& s) -> int& { return s.toolCol[i]; }));
    }
    AddRect(t, "FTag", &TSettings::fTag);
    AddRect(t, "FHtml", &TSettings::fHtml);
    t.push_back(IntOption("FSearchX", -1, INT32_MIN, kIntMax, INT_FIELD(fSearchX)));
    t.push_back(IntOption("FSearchY", -1, INT32_MIN, kIntMax, INT_FIELD(fSearchY)));
    t.push_back(IntOption("FRepX", -1, INT32_MIN, kIntMax, INT_FIELD(fRepX)));
    t.push_back(IntOption("FRepY", -1, INT32_MIN, kIntMax, INT_FIELD(fRepY)));
    t.push_back(BoolOption("SwapRet", false, BOOL_FIELD(swapRet)));
    t.push_back(IntOption("FTPmin", 5, 1, 59, INT_FIELD(ftpMin)));
    t.push_back(IntOption("FTPremove", 1, 0, 2, INT_FIELD(ftpRemove)));
    t.push_back(BoolOption("NoHalf", false, BOOL_FIELD(noHalf)));
    t.push_back(IntOption("FontSize", 2, 0, 4, INT_FIELD(fontSize)));
    t.push_back(IntOption("TreeMode", 0, 0, 3, INT_FIELD(treeMode)));
    t.push_back(IntOption("ImgsWidth", 0, 0, kIntMax, INT_FIELD(imgsWidth)));
    t.push_back(IntOption("ImgsHeight", 0, 0, kIntMax, INT_FIELD(imgsHeight)));
    t.push_back(IntOption("ImgsTree", 0, 0, kIntMax, INT_FIELD(imgsTree)));
    t.push_back(IntOption("ImgsLeft", 0, 0, kIntMax, INT_FIELD(imgsLeft)));
    for (int i = 0; i < 10; ++i) {
        // These names count from 0, "ImgsKeys0" to "ImgsKeys9", unlike the colour rows.
        t.push_back(TextOption(common::Format("ImgsKeys%d", {i}), K::Sjis, "",
                               [i](TSettings& s) -> std::string& { return s.imgsKeys[i]; }));
    }
    t.push_back(TextOption("ImgsKey", K::Sjis, "", TEXT_FIELD(imgsKey)));
    t.push_back(BoolOption("ImgsSub", true, BOOL_FIELD(imgsSub)));
    t.push_back(IntOption("SamSize", 48, 32, 512, INT_FIELD(samSize)));
    t.push_back(IntOption("SamMax", 100, 0, 10000, INT_FIELD(samMax)));
    t.push_back(BoolOption("AutoOpen", true, BOOL_FIELD(autoOpen)));
    t.push_back(IntOption("PageExt", 1, 0, 2, INT_FIELD(pageExt)));
    t.push_back(BoolOption("AutoFtp", false, BOOL_FIELD(autoFtp)));
    t.push_back(BoolOption("AutoFtp2", false, BOOL_FIELD(autoFtp2)));
    t.push_back(IntOption("RetCode", 0, 0, 2, INT_FIELD(retCode)));
    t.push_back(TextOption("FtpExeLogin", K::Utf8, "", TEXT_FIELD(ftpExeLogin)));
    t.push_back(TextOption("FtpParamLogin", K::Utf8, "", TEXT_FIELD(ftpParamLogin)));
    t.push_back(TextOption("FtpExeUpdate", K::Utf8, "", TEXT_FIELD(ftpExeUpdate)));
    t.push_back(TextOption("FtpParamUpdate", K::Utf8, "", TEXT_FIELD(ftpParamUpdate)));
    t.push_back(BoolOption("PackFolder", false, BOOL_FIELD(packFolder)));
    t.push_back(IntOption("ExtMemoBack", 0xFFFFFF, 0, kColourMax, INT_FIELD(extMemoBack)));
    t.push_back(IntOption("ExtMemoFore", 0, 0, kColourMax, INT_FIELD(extMemoFore)));
    t.push_back(TextOption("ExtMemoFont", K::Sjis, "ＭＳ ゴシック", TEXT_FIELD(extMemoFont)));
    t.push_back(IntOption("ExtMemoHeight", 12, 4, 30, INT_FIELD(extMemoHeight)));
    t.push_back(TextOption("ExtMemoEditor", K::Utf8, "", TEXT_FIELD(extMemoEditor)));
    t.push_back(BoolOption("ExtMemoWrap", true, BOOL_FIELD(extMemoWrap)));
    t.push_back(BoolOption("SyncTitle", false, BOOL_FIELD(syncTitle)));
    t.push_back(BoolOption("NoImgList", false, BOOL_FIELD(noImgList)));
    t.push_back(BoolOption("FtpHtmlOnly", false, BOOL_FIELD(ftpHtmlOnly)));
    t.push_back(IntOption("Backup", 1, 0, 50, INT_FIELD(backup)));
    t.push_back(IntOption("RecoverTime", 60, 0, 3600, INT_FIELD(recoverTime)));
    t.push_back(BoolOption("PaletHide", false, BOOL_FIELD(paletHide)));
    t.push_back(IntOption("PaletHideTime", 500, 50, 5000, INT_FIELD(paletHideTime)));
    t.push_back(BoolOption("TagLayout", true, BOOL_FIELD(tagLayout)));
    t.push_back(TextOption("IEPath", K::Utf8, "", TEXT_FIELD(iePath)));
    t.push_back(TextOption("NNPath", K::Utf8, "", TEXT_FIELD(nnPath)));
    t.push_back(TextOption("DefCharset", K::Sjis, "Shift_JIS", TEXT_FIELD(defCharset)));
    // Besides the 0..INT32_MAX range, the valid hook refuses packed sizes whose columns or lines
    // fall outside 6..40.
    TOptionDef imode = IntOption("iModeSize", IModeSize(8, 8), 0, kIntMax, INT_FIELD(iModeSize));
    imode.valid = ValidIModeSize;
    t.push_back(imode);
    t.push_back(BoolOption("iModeNoView", false, BOOL_FIELD(iModeNoView)));
    t.push_back(BoolOption("UseUNC", false, BOOL_FIELD(useUNC)));
    t.push_back(BoolOption("OpenUrlImage", false, BOOL_FIELD(openUrlImage)));
    t.push_back(BoolOption("OpenUrlImageProxy", false, BOOL_FIELD(openUrlImageProxy)));
    t.push_back(IntOption("DefComment", 1, 0, 2, INT_FIELD(defComment)));
    t.push_back(BoolOption("UseSysCol", false, BOOL_FIELD(useSysCol)));
    t.push_back(IntOption("PalTarget", 7, 0, 7, INT_FIELD(palTarget)));
    t.push_back(IntOption("ListStyle", 3, 0, 3, INT_FIELD(listStyle)));
    constexpr int kListWidths[3] = {100, 80, 140};
    for (int i = 0; i < 3; ++i) {
        // "ListWidth0" to "ListWidth2", defaulting to 100, 80 and 140.
        t.push_back(IntOption(common::Format("ListWidth%d", {i}), kListWidths[i], 0, kIntMax,
                              [i](TSettings& s) -> int& { return s.listWidth[i]; }));
    }
    // With raiseToMin a stored width below 30, say 10, reads as 30 instead of falling back to the
    // default 192.
    TOptionDef tree = IntOption("TreeWidth", 192, 30, kIntMax, INT_FIELD(treeWidth));
    tree.raiseToMin = true;
    t.push_back(tree);
    t.push_back(BoolOption("AbsUrl", false, BOOL_FIELD(absUrl)));

    TOptionDef fixed = BoolOption("FixedWin", false, BOOL_FIELD(fixedWin));
    // The only row under the dock key, so WriteSettings writes it in a group of its own.
    fixed.key = std::string(kDockKey);
    t.push_back(fixed);
    return t;
}

#undef INT_FIELD
#undef BOOL_FIELD
#undef TEXT_FIELD

// A stored whole number, or none when the text is not one (booleans too:
// any whole number counts as its truth value).
std::optional<int64_t> StoredNumber(const std::string& text) {
    // INT64_MIN marks text that StrToIntDef cannot read as a whole number.
    constexpr int64_t kNotANumber = INT64_MIN;
    int64_t n = common::StrToIntDef(text, kNotANumber);
    if (n == kNotANumber) return std::nullopt;
    return n;
}

// The number the option takes from a stored one, none when it is refused.
std::optional<int64_t> AcceptedNumber(const TOptionDef& def, int64_t n) {
    // Booleans accept any whole number: a stored "7" reads as true, "0" as false; range and valid
    // hook are skipped.
    if (def.kind == TOptionKind::Bool) return n != 0 ? 1 : 0;
    // Values below the range are raised only for rows that ask for it; values above it still fall
    // back to the default.
    if (n < def.min && def.raiseToMin) return def.min;
    if (n < def.min || n > def.max) return std::nullopt;
    // The valid hook runs only on numbers already inside the range.
    if (def.valid && !def.valid(n)) return std::nullopt;
    return n;
}

void Assign(const TOptionDef& def, const std::string& text, TSettings& settings) {
    TOptionField field = def.field(settings);
    if (auto* s = std::get_if<std::string*>(&field)) {
        **s = def.kind == TOptionKind::Sjis ? common::Utf8ToSjis(text) : text;
        return;
    }
    // A number that cannot be read, or that AcceptedNumber refuses, is replaced by the parsed
    // default text: FontSize stored as 9 is outside 0..4 and becomes 2.
    std::optional<int64_t> n = StoredNumber(text);
    if (n) n = AcceptedNumber(def, *n);
    if (!n) n = StoredNumber(def.defaultText);
    if (auto* i = std::get_if<int*>(&field)) **i = static_cast<int>(*n);
    if (auto* b = std::get_if<bool*>(&field)) **b = *n != 0;
}

// Two-digit value names, e.g. 3 gives "03" and 15 gives "15", shared by ReadSettings and
// WriteSettings.
std::string ColourValueName(int i) { return common::Format("%02d", {i}); }

}  // namespace

// Every member named in the table gets its default here; cusColors has no rows and stays empty.
TSettings::TSettings() {
    for (const TOptionDef& def : OptionTable()) Assign(def, def.defaultText, *this);
}

TSettings& Settings() {
    static TSettings settings;
    return settings;
}

// Built once on first call and shared; the first TSettings constructed also builds it, since its
// constructor walks the table.
const std::vector<TOptionDef>& OptionTable() {
    static const std::vector<TOptionDef> table = BuildTable();
    return table;
}

// Matches with common::SameText, the same comparison ReadSettings uses for stored names; nullptr
// when no row matches.
const TOptionDef* FindOption(std::string_view name) {
    for (const TOptionDef& def : OptionTable()) {
        if (common::SameText(def.name, name)) return &def;
    }
    return nullptr;
}

void ReadOption(const TOptionDef& def, const std::string* stored, TSettings& settings) {
    Assign(def, stored ? *stored : def.defaultText, settings);
}

std::string OptionText(const TOptionDef& def, const TSettings& settings) {
    // Sjis text is converted back to UTF-8 here, the reverse of Assign, so a read followed by a
    // write stores the same text.
    TSettings copy = settings;  // the table's accessors work on a mutable object
    TOptionField field = def.field(copy);
    if (auto* s = std::get_if<std::string*>(&field)) {
        return def.kind == TOptionKind::Sjis ? common::SjisToUtf8(**s) : **s;
    }
    if (auto* b = std::get_if<bool*>(&field)) return **b ? "1" : "0";
    return common::IntToStr(*std::get<int*>(field));
}

void ReadSettings(const platform::TRegistry& registry, TSettings& settings) {
    // One look at the file for all values, so that a write by another copy
    // in between cannot give a mixture.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> byKey;
    // The table uses two keys, the common one and the dock key, so the registry is read twice.
    for (const TOptionDef& def : OptionTable()) {
        if (!byKey.contains(def.key)) byKey[def.key] = registry.Values(def.key);
    }
    for (const TOptionDef& def : OptionTable()) {
        const std::string* stored = nullptr;
        // Stored names are matched with SameText; when none matches, stored stays nullptr and
        // ReadOption applies the default.
        for (const auto& [name, value] : byKey[def.key]) {
            if (common::SameText(name, def.name)) {
                stored = &value;
                break;
            }
        }
        ReadOption(def, stored, settings);
    }
    // Each colour is cleared first and matched by exact name, so a colour missing from the file
    // becomes empty instead of keeping its earlier value.
    const auto colours = registry.Values(kCusColorsKey);
    for (int i = 0; i < 16; ++i) {
        settings.cusColors[i].clear();
        for (const auto& [name, value] : colours) {
            if (name == ColourValueName(i)) {
                settings.cusColors[i] = value;
                break;
            }
        }
    }
}

bool WriteSettings(platform::TRegistry& registry, const TSettings& settings) {
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> byKey;
    // Groups rows by key, in table order within each key, each value already turned into its
    // stored text.
    for (const TOptionDef& def : OptionTable()) byKey[def.key].emplace_back(def.name, OptionText(def, settings));
    bool ok = true;
    // The write comes before the && so a failed key does not stop the others; ok ends false if any
    // key failed.
    for (const auto& [key, values] : byKey) ok = registry.WriteStrings(key, values) && ok;
    std::vector<std::pair<std::string, std::string>> colours;
    for (int i = 0; i < 16; ++i) {
        if (!settings.cusColors[i].empty()) colours.emplace_back(ColourValueName(i), settings.cusColors[i]);
    }
    // Only non-empty colours are written, and the key is written only when at least one exists.
    if (!colours.empty()) ok = registry.WriteStrings(kCusColorsKey, colours) && ok;
    return ok;
}

std::vector<std::string> ReadAsciiExtensions(const platform::TRegistry& registry) {
    std::vector<std::string> extensions;
    // Reads Ext0, Ext1 and so on, stopping at the first empty or missing value, so a gap hides
    // every later extension.
    for (int i = 0;; ++i) {
        std::string ext = registry.ReadString(kAsciiExtKey, common::Format("Ext%d", {i}), "");
        if (ext.empty()) break;
        extensions.push_back(std::move(ext));
    }
    return extensions;
}

bool WriteAsciiExtensions(platform::TRegistry& registry, const std::vector<std::string>& extensions) {
    std::vector<std::pair<std::string, std::string>> values;
    // Names run densely from Ext0 to match the reader, and ReplaceKey stores the list as the key's
    // whole content.
    for (size_t i = 0; i < extensions.size(); ++i) values.emplace_back(common::Format("Ext%d", {i}), extensions[i]);
    return registry.ReplaceKey(kAsciiExtKey, values);
}

}  // namespace shell
