/*
 * Looks a format up by name; a missing name gives none, unlike an empty entry.
 */
#include "platform/clipboard.h"

namespace platform {

std::optional<std::string> TMemoryClipboard::GetFormat(const std::string& name) const {
    auto it = formats_.find(name);
    if (it == formats_.end()) return std::nullopt;
    return it->second;
}

}  // namespace platform
