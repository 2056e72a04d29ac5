#pragma once
// The one place where stored paths meet native ones. Stored paths (project
// files, Skyferry.ini) are CP932 bytes with backslashes, relative ones in the
// ".\" form; native paths are UTF-8 with "/". Bytes are converted before
// separators are touched, so a 0x5C trail byte never becomes a "/".
#include <optional>
#include <string>
#include <string_view>

namespace common {

// Stored (CP932, "\", ".\" relative to baseFolder) to native UTF-8. A drive
// letter or UNC path stays as it is (with "/" separators) and so names a
// file that does not exist here.
std::string StoredToNative(std::string_view stored, std::string_view baseFolder);

// Native to stored form: relative (".\...") when `relative` and the path
// lies below baseFolder, else absolute. None when a character has no CP932
// form (such names are refused, never substituted).
std::optional<std::string> NativeToStored(std::string_view native, std::string_view baseFolder, bool relative);

// A single path component that stays in its folder: not empty, not "." or
// "..", no "/" or NUL (and no "\" in stored names).
bool IsSafeName(std::string_view name);
// folder + "/" + name after checking the name; throws TUserError otherwise.
std::string JoinSafe(std::string_view folder, std::string_view name);

// The exact path when it exists, else a case-insensitive match of the last
// component in the same folder, else the path unchanged.
std::string FindFileIgnoringCase(const std::string& path);

// Folders no output may go to: "/", the home folder itself, /bin, /boot,
// /dev, /etc, /lib, /lib64, /proc, /sbin, /sys, /usr, /var.
bool IsForbiddenOutputFolder(std::string_view folder);

// Removes "." and ".." components and doubled separators (no file-system
// access); keeps a leading "/".
std::string NormalizePath(std::string_view path);

}  // namespace common
