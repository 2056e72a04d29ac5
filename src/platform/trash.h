#pragma once
// The user's trash as the freedesktop.org layout keeps it:
// $XDG_DATA_HOME/Trash/files/NAME holds the moved entry and
// $XDG_DATA_HOME/Trash/info/NAME.trashinfo where it came from and when, so
// that file managers can restore it.
#include <string>

namespace platform {

// $XDG_DATA_HOME/Trash/ (with a trailing "/"); created when missing.
std::string TrashFolder();

// Moves a file, folder or symbolic link (the link itself) into the trash
// under a name not used there yet. False, with a reason, when it could not
// be moved; the entry then stays where it was. An entry on another file
// system is copied into the trash first and removed only after the copy.
bool MoveToTrash(const std::string& path, std::string* error = nullptr);

}  // namespace platform
