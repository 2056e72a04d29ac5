#pragma once
// Where the programs keep their files.
#include <string>

namespace platform {

// $XDG_CONFIG_HOME/Ostrivane/Pagoreen/ (registry.ini)
std::string EditorConfigFolder();
// $XDG_DATA_HOME/Ostrivane/Pagoreen/ ("key.ini", "encode.ini", "thumb.db" ...)
std::string EditorDataFolder();
// $XDG_CONFIG_HOME/Ostrivane/Skyferry/ ("Skyferry.ini")
std::string UploaderDataFolder();
// The folder of the running program (with a trailing "/").
std::string ProgramFolder();
// Each answers with a trailing "/" and creates the folder when missing; when
// it cannot be created the program's folder is used.

// The folder of a help book ("pagoreen", "skyferry"): below share/ beside
// the installed programs, else help/ beside the program in the build tree.
std::string HelpFolder(const std::string& book);

// For tests and the single-instance lock: $XDG_RUNTIME_DIR or the private
// temp folder.
std::string RuntimeFolder();

}  // namespace platform
