#include "common/paths.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

#include "common/codepage.h"
#include "common/convert.h"
#include "common/errors.h"
#include "common/fileutil.h"

namespace common {

namespace {

// "C:\..." or "C:/..." (after the separators were turned round).
bool HasDriveLetter(std::string_view p) {
    return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

bool IsUnc(std::string_view p) { return p.starts_with("//") || p.starts_with("\\\\"); }

// Windows paths that cannot name anything here; they are kept as they are
// so that the file shows as missing rather than as some other file.
bool IsWindowsAbsolute(std::string_view p) { return HasDriveLetter(p) || IsUnc(p); }

std::string Replace(std::string_view s, char from, char to) {
    std::string out(s);
    std::replace(out.begin(), out.end(), from, to);
    return out;
}

bool ContainsByte(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

bool IsCommonlyUnsafe(std::string_view name) {
    return name.empty() || name == "." || name == ".." || ContainsByte(name, '/') || ContainsByte(name, '\0');
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// UTF-8 names: bytes of multibyte characters are all 0x80 and above, so
// folding ASCII byte by byte touches nothing else.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

bool PathExists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The part of `path` below `folder` (both normalised), or none when the
// path lies elsewhere. The folder itself gives "".
std::optional<std::string> PathBelow(const std::string& path, const std::string& folder) {
    std::string base = WithoutTrailingSlash(folder);
    if (WithoutTrailingSlash(path) == base) return std::string();
    std::string prefix = base == "/" ? base : base + "/";
    if (!path.starts_with(prefix)) return std::nullopt;
    return path.substr(prefix.size());
}

}  // namespace

std::string StoredToNative(std::string_view stored, std::string_view baseFolder) {
    if (stored.empty()) return {};
    // Characters first: in CP932 a 0x5C may be the second byte of ソ or 表.
    std::string path = Replace(SjisToUtf8(stored), '\\', '/');
    if (IsWindowsAbsolute(path)) return path;
    if (path.front() == '/' || baseFolder.empty()) return NormalizePath(path);
    return NormalizePath(IncludeTrailingSlash(baseFolder) + path);
}

std::optional<std::string> NativeToStored(std::string_view native, std::string_view baseFolder, bool relative) {
    if (native.empty()) return std::string();
    // A backslash inside a native name would read back as a separator.
    if (ContainsByte(native, '\\') && !IsUnc(native)) return std::nullopt;
    std::string path(native);
    if (!IsWindowsAbsolute(path)) {
        bool absolute = path.front() == '/';
        path = NormalizePath(path);
        if (relative) {
            if (!absolute) {
                path = path == "." ? "./" : "./" + path;
            } else if (auto below = PathBelow(path, NormalizePath(baseFolder))) {
                path = "./" + *below;
            }
        }
    }
    std::string withBackslashes = Replace(path, '/', '\\');
    return Utf8ToSjisExact(withBackslashes);
}

bool IsSafeName(std::string_view name) { return !IsCommonlyUnsafe(name) && !ContainsByte(name, '\\'); }

bool IsSafeStoredName(std::string_view name, int codePage) {
    return !IsCommonlyUnsafe(name) && FindChar(name, '\\', 0, codePage) == std::string_view::npos;
}

std::string JoinSafe(std::string_view folder, std::string_view name) {
    if (!IsSafeName(name)) {
        std::string shown(name);
        std::replace(shown.begin(), shown.end(), '\0', '?');
        throw TUserError("使用できないﾌｧｲﾙ名です：\"" + shown + "\"");
    }
    return IncludeTrailingSlash(folder) + std::string(name);
}

std::string FindFileIgnoringCase(const std::string& path) {
    if (path.empty() || PathExists(path)) return path;
    std::string folder = ExtractFilePath(path);
    std::string name = ExtractFileName(path);
    if (name.empty()) return path;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return path;
    std::vector<std::string> matches;
    while (dirent* entry = readdir(dir)) {
        if (SameNameIgnoringCase(entry->d_name, name)) matches.emplace_back(entry->d_name);
    }
    closedir(dir);
    if (matches.empty()) return path;
    // Several spellings of one name: take the same one every time.
    std::sort(matches.begin(), matches.end());
    return folder + matches.front();
}

bool IsForbiddenOutputFolder(std::string_view folder) {
    if (folder.empty()) return false;
    // The temporary folders are shared with every other program: publishing
    // mirrors the output folder and would delete and upload their files.
    static constexpr std::string_view kSystemFolders[] = {"/",    "/bin",   "/boot", "/dev", "/etc",
                                                          "/lib", "/lib64", "/proc", "/sbin", "/sys",
                                                          "/usr", "/var",   "/tmp",  "/var/tmp"};
    std::string normal = WithoutTrailingSlash(NormalizePath(folder));
    for (auto system : kSystemFolders) {
        if (normal == system) return true;
    }
    for (const char* variable : {"HOME", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        if (value && *value && normal == WithoutTrailingSlash(NormalizePath(value))) return true;
    }
    return false;
}

std::string NormalizePath(std::string_view path) {
    if (path.empty()) return {};
    bool absolute = path.front() == '/';
    bool trailingSlash = path.back() == '/';
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!absolute) {
                parts.push_back(part);  // a relative path may climb above its start
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '/';
        out += parts[i];
    }
    if (out.empty()) return ".";
    if (trailingSlash && out != "/") out += '/';
    return out;
}

}  // namespace common
