/*
 * Moves the editor's state between the registry, the data folder and memory. LoadSettings and
 * SaveSettings each do a full round: options through ReadSettings/WriteSettings, keyboard
 * assignments through LoadKeyFile/SaveKeyFile. MoveOldFonts runs on every load, after the options
 * are read. Window placements live in a key named after each window below kRegistryRoot, beside
 * the Common key that holds the options.
 */
#include "shell/settings_store.h"

#include "common/convert.h"
#include "common/fileutil.h"
#include "common/format.h"
#include "platform/registry.h"
#include "project/project_options.h"
#include "shell/key_file.h"

namespace shell {

namespace {

const std::string kCommon = std::string(kRegistryRoot) + "\\Common";

// A window's key sits beside Common under the same root; for example "TFormMain" gives
// kRegistryRoot followed by "\TFormMain".
std::string WindowKey(std::string_view window) { return std::string(kRegistryRoot) + "\\" + std::string(window); }

// The fields of the Windows placement, in its order. The minimised and
// maximised positions have no meaning here and are written as "not set".
constexpr const char* kPlacementNames[] = {
    "PlaceFlags",          "PlaceShowCmd",       "PlaceMinPos.X",         "PlaceMinPos.Y",
    "PlaceMaxPos.X",       "PlaceMaxPos.Y",      "PlaceNormalPos.Left",   "PlaceNormalPos.Top",
    "PlaceNormalPos.Right", "PlaceNormalPos.Bottom",
};

}  // namespace

void LoadSettings(platform::TRegistry& registry, const std::string& dataFolder, const std::string& programFolder,
                  TSettings& settings, TSysFontList& encodings, TShortcutSet& shortcuts) {
    registry.WriteString(kCommon, kExePathValue, common::IncludeTrailingSlash(programFolder));
    ReadSettings(registry, settings);
    MoveOldFonts(registry, encodings);
    shortcuts = LoadKeyFile(dataFolder);
}

bool SaveSettings(platform::TRegistry& registry, const std::string& dataFolder, const TSettings& settings,
                  const TShortcutSet& shortcuts) {
    // The options are written first, and their result is only held here.
    bool ok = WriteSettings(registry, settings);
    // SaveKeyFile comes before the && test, so "key.ini" is written even when the registry write
    // failed; the result is true only when both succeeded.
    return SaveKeyFile(dataFolder, shortcuts) && ok;
}

void MoveOldFonts(platform::TRegistry& registry, TSysFontList& encodings) {
    const bool prop = registry.ValueExists(kCommon, "PropFont");
    const bool fixed = registry.ValueExists(kCommon, "FixFont");
    // When neither old value is stored, the list is left untouched.
    if (!prop && !fixed) return;
    const int index = encodings.Find("Shift_JIS");
    if (index < 0) return;  // nowhere to keep them: leave them stored
    // The entry is copied, changed and written back through Replace; only the font whose old value
    // exists is overwritten, converted from the registry's UTF-8 text to the Shift_JIS bytes the
    // list keeps.
    TSysFont entry = encodings.Item(index);
    if (prop) entry.propFont = common::Utf8ToSjis(registry.ReadString(kCommon, "PropFont", ""));
    if (fixed) entry.fixedFont = common::Utf8ToSjis(registry.ReadString(kCommon, "FixFont", ""));
    encodings.Replace(index, entry);
    // The deletes are reached only after Replace, so the old values are moved, never dropped.
    registry.DeleteValue(kCommon, "PropFont");
    registry.DeleteValue(kCommon, "FixFont");
}

void CopyToProjectOptions(const TSettings& settings, project::TProjectOptions& options) {
    options.backup = settings.backup;
    options.pageExt = settings.pageExt;
    options.treeMode = settings.treeMode;
    options.defComment = settings.defComment;
}

TWindowPlacement ReadPlacement(const platform::TRegistry& registry, std::string_view window,
                               const TWindowPlacement& current) {
    const std::string key = WindowKey(window);
    // Each value falls back to the matching field of `current`, and the read is narrowed to int.
    auto read = [&](const char* name, int fallback) {
        return static_cast<int>(registry.ReadInteger(key, name, fallback));
    };
    // Only the show state and the normal rectangle are read back; "PlaceFlags" and the minimised
    // and maximised positions are written but never read.
    TWindowPlacement p;
    p.showCmd = read("PlaceShowCmd", current.showCmd);
    p.normal.left = read("PlaceNormalPos.Left", current.normal.left);
    p.normal.top = read("PlaceNormalPos.Top", current.normal.top);
    p.normal.right = read("PlaceNormalPos.Right", current.normal.right);
    p.normal.bottom = read("PlaceNormalPos.Bottom", current.normal.bottom);
    return p;
}

bool WritePlacement(platform::TRegistry& registry, std::string_view window, const TWindowPlacement& placement) {
    // Position i pairs with kPlacementNames[i]: the flags are 0, the four minimised and maximised
    // coordinates are -1, then the normal rectangle. Both arrays have ten entries.
    const int values[] = {0,  placement.showCmd,   -1, -1, -1, -1, placement.normal.left, placement.normal.top,
                          placement.normal.right, placement.normal.bottom};
    std::vector<std::pair<std::string, std::string>> named;
    // Each number is written as decimal text, and the whole set goes in one WriteStrings call.
    for (size_t i = 0; i < std::size(values); ++i) named.emplace_back(kPlacementNames[i], common::IntToStr(values[i]));
    return registry.WriteStrings(WindowKey(window), named);
}

}  // namespace shell
