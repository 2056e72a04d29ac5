#pragma once
// The current user's registry as the editor uses it: string values below key
// paths such as "Software\VORTANE\PAGOREEN\Common", names compared without
// regard to case. On Linux one INI file, "registry.ini", in the editor's
// config folder; a key path is a section name.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/inifile.h"

namespace platform {

class TRegistry {
public:
    // Default location: $XDG_CONFIG_HOME/Ostrivane/Pagoreen/registry.ini
    TRegistry();
    explicit TRegistry(std::string path);

    const std::string& Path() const { return ini_.Path(); }
    std::string ReadString(std::string_view key, std::string_view name, std::string_view fallback) const;
    int64_t ReadInteger(std::string_view key, std::string_view name, int64_t fallback) const;
    bool ReadBool(std::string_view key, std::string_view name, bool fallback) const;
    bool ValueExists(std::string_view key, std::string_view name) const;
    bool WriteString(std::string_view key, std::string_view name, std::string_view value);
    bool WriteInteger(std::string_view key, std::string_view name, int64_t value);
    bool WriteBool(std::string_view key, std::string_view name, bool value);
    // Several values of one key in one write of the file: a reader sees all
    // of them or none.
    bool WriteStrings(std::string_view key, const std::vector<std::pair<std::string, std::string>>& values);
    bool DeleteValue(std::string_view key, std::string_view name);
    std::vector<std::string> ValueNames(std::string_view key) const;
    // Every value of a key, names and texts, from one read of the file.
    std::vector<std::pair<std::string, std::string>> Values(std::string_view key) const;
    // The key with exactly these values (the old ones deleted), in one write.
    bool ReplaceKey(std::string_view key, const std::vector<std::pair<std::string, std::string>>& values);

private:
    common::TIniFile ini_;
};

}  // namespace platform
