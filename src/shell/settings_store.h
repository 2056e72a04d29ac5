#pragma once
// Loading and saving everything the editor keeps between runs: the options
// in the registry, the keyboard assignments in "key.ini", the encoding list
// in "encode.ini", and where its windows were.
#include <string>

#include "shell/command_table.h"
#include "shell/encoding_list.h"
#include "shell/settings.h"

namespace platform {
class TRegistry;
}

namespace project {
struct TProjectOptions;
}

namespace shell {

// Written at every start: the program's folder, ending in "/".
inline constexpr std::string_view kExePathValue = "ExePath";

// When the main window is made: writes "ExePath", reads every option,
// moves the old "PropFont"/"FixFont" values into the list's "Shift_JIS"
// entry, then reads "key.ini" from `dataFolder` (defaults where it has no
// line). The encoding list is expected to be built already.
void LoadSettings(platform::TRegistry& registry, const std::string& dataFolder, const std::string& programFolder,
                  TSettings& settings, TSysFontList& encodings, TShortcutSet& shortcuts);
// When it goes: every option, then "key.ini". False when something could
// not be written.
bool SaveSettings(platform::TRegistry& registry, const std::string& dataFolder, const TSettings& settings,
                  const TShortcutSet& shortcuts);

// The Shift_JIS fonts of old versions: when stored, they go into the list's
// "Shift_JIS" entry and are deleted from the registry.
void MoveOldFonts(platform::TRegistry& registry, TSysFontList& encodings);

// The options the project model reads ("Backup", "PageExt", "TreeMode",
// "DefComment"), for a project made before or kept across a change.
void CopyToProjectOptions(const TSettings& settings, project::TProjectOptions& options);

// A window's place as Windows kept it: the show state and the rectangle of
// the normal (not maximised) window.
struct TWindowPlacement {
    int showCmd = 1;  // 1 normal, 2 minimised, 3 maximised
    TRect normal;
    bool operator==(const TWindowPlacement&) const = default;
};
inline constexpr int kShowNormal = 1, kShowMinimized = 2, kShowMaximized = 3;

// Below the key named after the window ("TFormMain"); each value missing or
// unreadable keeps the one of `current`.
TWindowPlacement ReadPlacement(const platform::TRegistry& registry, std::string_view window,
                               const TWindowPlacement& current);
bool WritePlacement(platform::TRegistry& registry, std::string_view window, const TWindowPlacement& placement);

}  // namespace shell
