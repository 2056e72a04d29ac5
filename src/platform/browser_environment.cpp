/*
 * Adds the no-sandbox switch to the engine's flag variable when the effective user is root;
 * BrowserFlags does the string work and PrepareBrowserEnvironment reads and writes the variable.
 */
#include "platform/browser_environment.h"

#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

constexpr std::string_view kNoSandbox = "--no-sandbox";

// Matches whole space-separated tokens only, so "--no-sandboxx" does not count.
bool HasSwitch(std::string_view flags, std::string_view name) {
    for (size_t pos = 0; pos < flags.size();) {
        size_t end = flags.find(' ', pos);
        if (end == std::string_view::npos) end = flags.size();
        if (flags.substr(pos, end - pos) == name) return true;
        pos = end + 1;
    }
    return false;
}

}  // namespace

std::string BrowserFlags(std::string_view current, bool root) {
    std::string flags(current);
    if (!root || HasSwitch(flags, kNoSandbox)) return flags;
    // "--a" becomes "--a --no-sandbox"; an empty value becomes "--no-sandbox".
    if (!flags.empty() && flags.back() != ' ') flags += ' ';
    return flags + std::string(kNoSandbox);
}

void PrepareBrowserEnvironment() {
    const char* current = std::getenv(kBrowserFlagsVariable);
    const std::string flags = BrowserFlags(current ? current : "", geteuid() == 0);
    // An empty result leaves the variable unset.
    if (!flags.empty()) setenv(kBrowserFlagsVariable, flags.c_str(), 1);
}

}  // namespace platform
