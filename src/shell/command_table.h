#pragma once
// The keyboard-assignable commands of the editor: a fixed index, the
// category under which the options dialog lists it, its name and its
// default shortcut. Key data stays in the Windows form the settings files
// use: the virtual key in the low byte, plus modifier bits.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace shell {

using TShortcut = uint16_t;  // 0: no shortcut

inline constexpr TShortcut kShift = 0x2000;
inline constexpr TShortcut kCtrl = 0x4000;
inline constexpr TShortcut kAlt = 0x8000;
inline constexpr TShortcut kKeyMask = 0x00FF;

// Windows virtual-key codes used by the default shortcuts and by the key
// names of the settings. Letters and digits are their ASCII codes.
inline constexpr TShortcut kVkF1 = 0x70;  // F1..F24 are 0x70..0x87
inline constexpr TShortcut VkF(int n) { return static_cast<TShortcut>(kVkF1 + n - 1); }
inline constexpr TShortcut VkLetter(char c) { return static_cast<TShortcut>(c); }

// The fourteen categories, in the order of the options dialog's list.
enum class TCommandCategory : uint8_t {
    File, Edit, View, FileList, Search, Insert, Format, Table, Form, Frame, Window, Help, Palette, IMode,
};
inline constexpr int kCategoryCount = 14;

// Index range of the table; every array of shortcuts has this many slots.
inline constexpr int kCommandCount = 182;

struct TCommandDef {
    int index = -1;
    TCommandCategory category = TCommandCategory::File;
    std::string_view name;  // UTF-8
    TShortcut defaultKey = 0;
};

// Category caption as the options dialog shows it ("ﾌｧｲﾙ", "編集" ...).
std::string_view CategoryName(TCommandCategory category);

// Every defined command, ordered by index. Slot 151 holds no command; the
// slot stays so that every other command keeps its number in stored key
// assignments.
std::span<const TCommandDef> Commands();
// The command with this index; none for a free slot or an index out of range.
const TCommandDef* FindCommand(int index);
// The commands of one category in the order the options dialog lists them.
std::vector<const TCommandDef*> CommandsOf(TCommandCategory category);

// The current assignment of every slot, indexed by command index.
using TShortcutSet = std::array<TShortcut, kCommandCount>;
TShortcutSet DefaultShortcuts();

}  // namespace shell
