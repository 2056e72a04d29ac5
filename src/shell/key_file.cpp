#include "shell/key_file.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/codepage.h"
#include "common/convert.h"
#include "common/fileutil.h"
#include "common/format.h"

namespace shell {

namespace {

// Virtual keys with a name of their own; letters, digits and F1..F24 are
// named by rule. The punctuation keys carry the characters of the Japanese
// keyboard; the key left of the right Shift ("ろ") is "_", so that it does
// not share "\" with the yen key.
constexpr std::array<std::pair<TShortcut, std::string_view>, 46> kKeyNames = {{
    {0x08, "BkSp"},      {0x09, "Tab"},         {0x0D, "Enter"},     {0x13, "Pause"},     {0x1B, "Esc"},
    {0x20, "Space"},     {0x21, "PgUp"},        {0x22, "PgDn"},      {0x23, "End"},       {0x24, "Home"},
    {0x25, "Left"},      {0x26, "Up"},          {0x27, "Right"},     {0x28, "Down"},      {0x2C, "Prnt Scrn"},
    {0x2D, "Ins"},       {0x2E, "Del"},         {0x5D, "Application"}, {0x60, "Num 0"},   {0x61, "Num 1"},
    {0x62, "Num 2"},     {0x63, "Num 3"},       {0x64, "Num 4"},     {0x65, "Num 5"},     {0x66, "Num 6"},
    {0x67, "Num 7"},     {0x68, "Num 8"},       {0x69, "Num 9"},     {0x6A, "Num *"},     {0x6B, "Num +"},
    {0x6D, "Num -"},     {0x6E, "Num Del"},     {0x6F, "Num /"},     {0x90, "Num Lock"},  {0xBA, ":"},
    {0xBB, ";"},         {0xBC, ","},           {0xBD, "-"},         {0xBE, "."},         {0xBF, "/"},
    {0xC0, "@"},         {0xDB, "["},           {0xDC, "\\"},        {0xDD, "]"},         {0xDE, "^"},
    {0xE2, "_"},
}};

constexpr TShortcut kVkF24 = 0x87;

constexpr std::array<std::pair<TShortcut, std::string_view>, 3> kModifiers = {{
    {kShift, "Shift+"}, {kCtrl, "Ctrl+"}, {kAlt, "Alt+"},
}};

std::string KeyName(TShortcut vk) {
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return std::string(1, static_cast<char>(vk));
    if (vk >= kVkF1 && vk <= kVkF24) return "F" + common::IntToStr(vk - kVkF1 + 1);
    for (const auto& [code, name] : kKeyNames) {
        if (code == vk) return std::string(name);
    }
    return {};
}

// Every key with a name, for matching texts.
const std::vector<std::pair<TShortcut, std::string>>& AllKeyNames() {
    static const std::vector<std::pair<TShortcut, std::string>> names = [] {
        std::vector<std::pair<TShortcut, std::string>> all;
        for (TShortcut vk = 1; vk <= 0xFF; ++vk) {
            std::string name = KeyName(vk);
            if (!name.empty()) all.emplace_back(vk, std::move(name));
        }
        return all;
    }();
    return names;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && common::SameText(text.substr(0, prefix.size()), prefix);
}

// Takes the modifiers off the front of `text`.
TShortcut TakeModifiers(std::string_view& text) {
    TShortcut modifiers = 0;
    for (bool found = true; found;) {
        found = false;
        for (const auto& [bit, prefix] : kModifiers) {
            if (StartsWithNoCase(text, prefix)) {
                modifiers |= bit;
                text.remove_prefix(prefix.size());
                found = true;
            }
        }
    }
    return modifiers;
}

bool IsFieldEnd(char c) { return c == ' ' || c == ';' || c == '\t'; }

// The shortcut whose text begins `field` and is followed by the end or by a
// blank, ";" or tab; the longest key name wins, so that "Num 1" is not
// taken for a cut-off "Num".
std::optional<TShortcut> LeadingShortcut(std::string_view field) {
    const TShortcut modifiers = TakeModifiers(field);
    std::optional<TShortcut> best;
    size_t bestLength = 0;
    for (const auto& [vk, name] : AllKeyNames()) {
        if (name.size() <= bestLength || !StartsWithNoCase(field, name)) continue;
        if (field.size() > name.size() && !IsFieldEnd(field[name.size()])) continue;
        best = static_cast<TShortcut>(modifiers | vk);
        bestLength = name.size();
    }
    return best;
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string PadRight(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// key.ini, one line per command:
//   1  =Ctrl+O                        ;ﾌｧｲﾙ      開く
//   145=F12                           ;ｳｨﾝﾄﾞｳ    閉じる
//   0  =                              ;ﾌｧｲﾙ      新規作成
// Blank lines and lines beginning with ";" are comments. The index is the
// text before the first "="; the shortcut follows it up to a blank, ";" or
// tab, unless a key name holding one of those stands there whole.
struct TKeyLine {
    int index = -1;
    TShortcut shortcut = 0;
};

std::optional<TKeyLine> ParseKeyLine(std::string_view line) {
    if (TrimBlanks(line).empty() || line.front() == ';') return std::nullopt;
    const size_t eq = common::FindChar(line, '=');
    if (eq == std::string_view::npos) return std::nullopt;
    const int64_t index = common::StrToIntDef(TrimBlanks(line.substr(0, eq)), -1);
    if (index < 0 || index >= kCommandCount || !FindCommand(static_cast<int>(index))) return std::nullopt;

    // The shortcut starts right after "=": a blank there means none.
    const std::string_view rest = line.substr(eq + 1);
    if (std::optional<TShortcut> whole = LeadingShortcut(rest)) return TKeyLine{static_cast<int>(index), *whole};
    const size_t end = std::find_if(rest.begin(), rest.end(), IsFieldEnd) - rest.begin();
    std::optional<TShortcut> shortcut = TextToShortcut(rest.substr(0, end));
    if (!shortcut) return std::nullopt;  // names no key: the line does not count
    return TKeyLine{static_cast<int>(index), *shortcut};
}

std::string KeyFilePath(const std::string& folder) {
    return common::IncludeTrailingSlash(folder) + std::string(kKeyFileName);
}

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        lines.push_back(bytes.substr(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

std::string ShortcutToText(TShortcut shortcut) {
    std::string name = KeyName(shortcut & kKeyMask);
    if (name.empty()) return {};
    std::string text;
    for (const auto& [bit, prefix] : kModifiers) {
        if (shortcut & bit) text += prefix;
    }
    return text + name;
}

std::optional<TShortcut> TextToShortcut(std::string_view text) {
    if (text.empty()) return TShortcut{0};
    const TShortcut modifiers = TakeModifiers(text);
    for (const auto& [vk, name] : AllKeyNames()) {
        if (common::SameText(text, name)) return static_cast<TShortcut>(modifiers | vk);
    }
    return std::nullopt;
}

std::string KeyFileText(const TShortcutSet& shortcuts) {
    std::string out;
    for (const TCommandDef& def : Commands()) {
        out += PadRight(common::IntToStr(def.index), 3) + "=";
        out += PadRight(ShortcutToText(shortcuts[def.index]), 30) + ";";
        // Padded in bytes, as the file's readers count them.
        out += PadRight(common::Utf8ToSjis(CategoryName(def.category)), 10);
        out += common::Utf8ToSjis(def.name) + "\r\n";
    }
    return out;
}

int ApplyKeyFileText(std::string_view bytes, TShortcutSet& shortcuts) {
    int taken = 0;
    for (std::string_view line : SplitLines(bytes)) {
        if (std::optional<TKeyLine> parsed = ParseKeyLine(line)) {
            shortcuts[parsed->index] = parsed->shortcut;
            ++taken;
        }
    }
    return taken;
}

TShortcutSet LoadKeyFile(const std::string& folder) {
    TShortcutSet shortcuts = DefaultShortcuts();
    if (std::optional<std::string> bytes = common::ReadFileBytes(KeyFilePath(folder))) {
        ApplyKeyFileText(*bytes, shortcuts);
    }
    return shortcuts;
}

bool SaveKeyFile(const std::string& folder, const TShortcutSet& shortcuts) {
    return common::WriteFileAtomic(KeyFilePath(folder), KeyFileText(shortcuts));
}

}  // namespace shell
