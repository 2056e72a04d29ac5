#pragma once
// The editor's version as the project file and the about window show it.
namespace shell {
inline constexpr const char* kProgramName = "Pagoreen";
inline constexpr const char* kVersionText = "2.40";
// The newest project file version this program writes and reads.
inline constexpr int kProjectFileVersion = 240;
}  // namespace shell
