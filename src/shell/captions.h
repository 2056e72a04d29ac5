#pragma once
// Window captions and the question texts of the project commands.
#include <string>
#include <string_view>

namespace shell {

inline constexpr std::string_view kUntitled = "(無題)";
inline constexpr std::string_view kChangedMark = " (更新)";
inline constexpr std::string_view kCaptionTail = " - Pagoreen";

// "/home/u/site.pgj (更新) - Pagoreen", or "(無題) - Pagoreen".
std::string MainWindowCaption(std::string_view projectPath, bool changed);
// The same with only the file name, for the task bar.
std::string TaskbarCaption(std::string_view projectPath, bool changed);

// The question before a change would be lost.
std::string QuerySaveText(std::string_view projectPath);
// Warnings of OpenProject, with the path put in.
std::string MissingFileText(std::string_view path);
std::string LoadFailedText(std::string_view path);

// Filter of the open and save dialogs of project files.
inline constexpr std::string_view kProjectFilter = "Pagoreen ﾌﾟﾛｼﾞｪｸﾄ (*.pgj)|*.pgj";
inline constexpr std::string_view kProjectExtension = ".pgj";

}  // namespace shell
