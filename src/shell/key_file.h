#pragma once
// Keyboard assignments as text and the file "key.ini" that keeps them.
//
// A shortcut's text is the Windows key name after its modifiers, each
// followed by "+", in the order Shift, Ctrl, Alt: "Ctrl+Alt+L", "Shift+F3",
// "F12". Some key names hold a blank or a ";" ("Num 1", ";"), which the
// reader takes whole.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/command_table.h"

namespace shell {

// Lines of a text file whose lines end in CR LF, LF or CR.
std::vector<std::string_view> SplitLines(std::string_view bytes);

inline constexpr std::string_view kKeyFileName = "key.ini";

// Empty for 0 and for a key without a name.
std::string ShortcutToText(TShortcut shortcut);
// 0 for an empty text; none for a text that names no key. Names and
// modifiers compare without regard to case; modifiers come in any order.
std::optional<TShortcut> TextToShortcut(std::string_view text);

// The file as written: one CRLF line per command in index order,
// "index=shortcut;category name" with the index padded to 3, the shortcut
// to 30 and the category to 10 bytes. CP932.
std::string KeyFileText(const TShortcutSet& shortcuts);
// Applies the lines of a key file to `shortcuts`; slots without a readable
// line keep their value. Answers how many lines were taken.
int ApplyKeyFileText(std::string_view bytes, TShortcutSet& shortcuts);

// The current assignments from the file in `folder` (defaults where it has
// no line, all defaults when it is missing).
TShortcutSet LoadKeyFile(const std::string& folder);
bool SaveKeyFile(const std::string& folder, const TShortcutSet& shortcuts);

}  // namespace shell
