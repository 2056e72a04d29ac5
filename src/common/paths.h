#pragma once
// The one place where stored paths meet native ones. Stored paths (project
// files, Skyferry.ini) are CP932 bytes with backslashes, relative ones in the
// ".\" form; native paths are UTF-8 with "/". Bytes are converted before
// separators are touched, so a 0x5C trail byte never becomes a "/".
#include <optional>
#include <string>
#include <string_view>

namespace common {

// Stored (CP932, "\", ".\" relative to baseFolder) to native UTF-8,
// normalised; a trailing separator (a folder) is kept. A drive letter or UNC
// path stays as it is (with "/" separators: "C:/...", "//server/...") and so
// names a file that does not exist here. Bytes CP932 cannot read become U+FFFD.
std::string StoredToNative(std::string_view stored, std::string_view baseFolder);

// Native to stored form: relative (".\...") when `relative` and the path
// lies below baseFolder (or is relative already), else absolute. None when a
// character has no CP932 form or a name holds a "\" (such names are
// refused, never substituted).
std::optional<std::string> NativeToStored(std::string_view native, std::string_view baseFolder, bool relative);

// A single native (UTF-8) path component that stays in its folder: not
// empty, not "." or "..", no "/", "\" or NUL.
bool IsSafeName(std::string_view name);
// The same for a stored CP932 name, where 0x5C may be the trail byte of a
// character (ソ) and only a single-byte "\" is a separator.
bool IsSafeStoredName(std::string_view name, int codePage = 932);
// folder + "/" + name after checking the name; throws TUserError otherwise.
std::string JoinSafe(std::string_view folder, std::string_view name);

// The exact path when it exists, else a case-insensitive match of the last
// component in the same folder, else the path unchanged.
std::string FindFileIgnoringCase(const std::string& path);

// Folders no output may go to: "/", the home folder itself, /bin, /boot,
// /dev, /etc, /lib, /lib64, /proc, /sbin, /sys, /usr, /var, and the
// temporary folders /tmp, /var/tmp and $TMPDIR.
bool IsForbiddenOutputFolder(std::string_view folder);

// Removes "." and ".." components and doubled separators (no file-system
// access); keeps a leading "/" and a trailing one. ".." above "/" stays at
// "/"; an empty relative result is ".".
std::string NormalizePath(std::string_view path);

}  // namespace common
