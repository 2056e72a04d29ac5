#pragma once
// What the embedded browser needs from the process environment before the
// program starts it. Its engine refuses to start as root inside its
// sandbox and then ends the whole process; run as root (as on many test and
// container machines) it is started without the sandbox instead.
#include <string>
#include <string_view>

namespace platform {

inline constexpr const char* kBrowserFlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";

// The engine's switches given `current` (the variable's value): for root
// "--no-sandbox" is added unless it is there; everything else is kept.
std::string BrowserFlags(std::string_view current, bool root);

// Sets the variable for this process and the programs it starts.
void PrepareBrowserEnvironment();

}  // namespace platform
