#pragma once
// The parts of the editor's start-up that need no window.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Name of the lock that keeps a second copy of the editor from starting.
inline constexpr const char* kSingleInstanceName = "PagoreenApp";
inline constexpr std::string_view kProgramTitle = "Pagoreen";
inline constexpr std::string_view kCommonKey = "Software\\VORTANE\\PAGOREEN\\Common";

// Files the data folder should hold; copies of the program's own are put
// there when missing.
const std::vector<std::string>& DataFileNames();

// Copies each data file that the data folder lacks from the program's
// folder (names matched without regard to case on both sides; an existing
// file is never overwritten). Answers the names copied. Nothing happens
// when both folders are the same.
std::vector<std::string> PrepareDataFolder(const std::string& programFolder, const std::string& dataFolder);

// The project to open at start: the first argument when it names an
// existing file (as the file system spells its real path), else the newest
// history entry when `autoOpen` is on and it exists.
std::optional<std::string> StartupProject(const std::vector<std::string>& args, bool autoOpen,
                                          const std::optional<std::string>& newestHistoryEntry);

// The real path of an existing file: links resolved, "." and ".." gone.
std::optional<std::string> RealFilePath(const std::string& path);

}  // namespace shell
