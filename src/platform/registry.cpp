/*
 * Maps registry reads and writes onto one INI file. Every method forwards to the held TIniFile,
 * integers and booleans travel as decimal text, and the multi-value writes go through Update so
 * all their changes land in one write of the file.
 */
#include "platform/registry.h"

#include "common/format.h"
#include "platform/folders.h"

namespace platform {

// The file name is appended to EditorConfigFolder() without adding a separator.
TRegistry::TRegistry() : TRegistry(EditorConfigFolder() + "registry.ini") {}

TRegistry::TRegistry(std::string path) : ini_(std::move(path)) {}

std::string TRegistry::ReadString(std::string_view key, std::string_view name, std::string_view fallback) const {
    return ini_.ReadString(key, name, fallback);
}

int64_t TRegistry::ReadInteger(std::string_view key, std::string_view name, int64_t fallback) const {
    // A missing value is passed on as an empty string, which leaves its handling, like that of
    // text that is not a number, to StrToIntDef with the fallback.
    return common::StrToIntDef(ini_.ReadString(key, name, ""), fallback);
}

// Booleans are stored as "1"/"0"; any other whole number counts as its truth
// value, anything else as missing.
bool TRegistry::ReadBool(std::string_view key, std::string_view name, bool fallback) const {
    // The fallback travels through ReadInteger as 1 or 0. For example, a stored "2" reads as true
    // and a stored "0" as false.
    return ReadInteger(key, name, fallback ? 1 : 0) != 0;
}

bool TRegistry::ValueExists(std::string_view key, std::string_view name) const {
    // Looks the name up in a snapshot of the parsed document instead of reading a value, so no
    // fallback is involved.
    return ini_.Snapshot().HasKey(key, name);
}

bool TRegistry::WriteString(std::string_view key, std::string_view name, std::string_view value) {
    return ini_.WriteString(key, name, value);
}

bool TRegistry::WriteInteger(std::string_view key, std::string_view name, int64_t value) {
    return ini_.WriteString(key, name, common::IntToStr(value));
}

bool TRegistry::WriteBool(std::string_view key, std::string_view name, bool value) {
    // Writes the same "1"/"0" form that ReadBool reads back.
    return ini_.WriteString(key, name, value ? "1" : "0");
}

bool TRegistry::WriteStrings(std::string_view key,
                             const std::vector<std::pair<std::string, std::string>>& values) {
    // All Set calls run inside one Update, which gives the single write the header describes.
    return ini_.Update([&](common::TIniDocument& doc) {
        for (const auto& [name, value] : values) doc.Set(key, name, value);
    });
}

bool TRegistry::DeleteValue(std::string_view key, std::string_view name) { return ini_.DeleteKey(key, name); }

std::vector<std::string> TRegistry::ValueNames(std::string_view key) const { return ini_.ReadSection(key); }

std::vector<std::pair<std::string, std::string>> TRegistry::Values(std::string_view key) const {
    return ini_.ReadSectionValues(key);
}

bool TRegistry::ReplaceKey(std::string_view key, const std::vector<std::pair<std::string, std::string>>& values) {
    return ini_.Update([&](common::TIniDocument& doc) {
        // Erasing the section first drops every name absent from `values`; an empty `values`
        // leaves the key with no values.
        doc.EraseSection(key);
        for (const auto& [name, value] : values) doc.Set(key, name, value);
    });
}

}  // namespace platform
