/*
 * Provides raw byte file reads, crash-safe whole-file writes, stat-based queries, "/"-path name
 * helpers and one private temporary folder per process. WriteFileAtomic resolves a symbolic link,
 * picks the final mode, writes a hidden temporary file beside the target with fchmod, write and
 * fsync, then renames it over the target and fsyncs the folder. The name helpers only split
 * strings and never touch the disk. PrivateTempFolder creates its folder once, on first call, and
 * registers a cleanup that runs at exit only in the process that created it.
 */
#include "common/fileutil.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits.h>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

namespace {

// Reads errno when called, so it must run before any other call that could change errno.
std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// The process umask, read without changing it (umask() would race with
// other threads creating files).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The text after the six-character "Umask:" prefix is read as octal; for "Umask:\t0027"
        // strtoul skips the tab and gives 027.
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    // With no status file or no Umask line, 022 is assumed.
    return 022;
}

// Writing through a symbolic link replaces the file it points to, so that
// a user's link (say, to a shared settings file) survives the rename.
std::string ResolveLinkTarget(const std::string& path) {
    struct stat st;
    // A path that is not a link comes back as given, and so does a link that realpath cannot
    // resolve, such as one whose target is missing.
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) return path;
    return resolved;
}

// A write may store fewer bytes than asked, so the loop advances past what was written; EINTR
// retries, and any other error returns false with errno left for the caller.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    // An empty folder means a bare file name was given, so the current directory is synced.
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    // This fsync makes the rename durable; its failure is ignored because the new file is already
    // in place.
    fsync(fd);
    close(fd);
}

}  // namespace

std::optional<std::string> ReadFileBytes(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    while (true) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            close(fd);
            return std::nullopt;
        }
        // An empty file gives an empty string, which differs from nullopt for an open or read
        // failure.
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return bytes;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, unsigned mode, std::string* error) {
    const std::string target = ResolveLinkTarget(path);
    struct stat existing;
    // An existing target keeps its permission bits; a new one gets mode minus umask, so 0666 with
    // umask 027 gives 0640.
    mode_t finalMode = stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777)
                                                            : (static_cast<mode_t>(mode) & ~CurrentUmask() & 07777);
    std::string folder = ExtractFilePath(target);
    // Same folder, so the rename stays on one filesystem; "/a/x.ini" gives "/a/.x.ini.XXXXXX".
    std::string temp = folder + "." + ExtractFileName(target) + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        SetError(error, ErrnoText(target));
        return false;
    }
    // mkstemp makes the file 0600; the final mode is set before any byte is
    // written so that a password file is never readable by others.
    bool ok = fchmod(fd, finalMode) == 0 || errno == EPERM;
    ok = ok && WriteAll(fd, bytes) && fsync(fd) == 0;
    // The error text is taken now because close below may change errno.
    std::string failure = ok ? std::string() : ErrnoText(target);
    if (close(fd) != 0 && ok) {
        ok = false;
        failure = ErrnoText(target);
    }
    // The rename runs only after the data is synced and closed, so readers see either the old file
    // or the whole new one.
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        failure = ErrnoText(target);
    }
    if (!ok) {
        // The temporary file is removed on every failure, and the target is left untouched.
        unlink(temp.c_str());
        SetError(error, failure);
        return false;
    }
    SyncFolder(folder);
    return true;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t FileSize(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

int64_t FileModTime(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_mtime);
}

bool SetFileModTime(const std::string& path, int64_t seconds) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;  // access time unchanged
    times[1].tv_sec = static_cast<time_t>(seconds);
    times[1].tv_nsec = 0;
    // Flags 0 follow a symbolic link, so the target's time changes.
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool ForceDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    // Errors are ignored; the result comes from DirectoryExists, so a folder that already exists
    // counts as success.
    std::filesystem::create_directories(path, ec);
    return DirectoryExists(path);
}

std::string ExtractFileName(std::string_view path) {
    size_t slash = path.rfind('/');
    // "/a/b.txt" gives "b.txt"; a path without "/" is returned whole.
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ExtractFilePath(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

namespace {
// Position of the dot that starts the extension of the last component.
size_t ExtensionDot(std::string_view path) {
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    if (dot == std::string_view::npos) return std::string_view::npos;
    // A dot in an earlier component is no extension: "a.d/readme" has none.
    if (slash != std::string_view::npos && dot < slash) return std::string_view::npos;
    return dot;
}
}  // namespace

std::string ExtractFileExt(std::string_view path) {
    size_t dot = ExtensionDot(path);
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    size_t dot = ExtensionDot(path);
    std::string out(dot == std::string_view::npos ? path : path.substr(0, dot));
    out += ext;
    return out;
}

std::string IncludeTrailingSlash(std::string_view path) {
    std::string out(path);
    if (out.empty() || out.back() != '/') out += '/';
    return out;
}

std::string ExcludeTrailingSlash(std::string_view path) {
    std::string out(path);
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

namespace {

struct TPrivateTemp {
    std::string path;
    // The creator's pid, compared at exit against the current process.
    pid_t owner = 0;
};

TPrivateTemp& PrivateTemp() {
    static TPrivateTemp temp;
    return temp;
}

void RemovePrivateTemp() {
    TPrivateTemp& temp = PrivateTemp();
    // A forked child that exits must not take its parent's folder with it.
    if (temp.path.empty() || temp.owner != getpid()) return;
    std::error_code ec;
    // Failures are swallowed through ec, since nothing can report them at exit.
    std::filesystem::remove_all(temp.path, ec);
}

std::string CreatePrivateTemp() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = (base && *base) ? ExcludeTrailingSlash(base) : std::string("/tmp");
    pattern += "/";
    pattern += program_invocation_short_name;
    pattern += "-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error(ErrnoText("cannot create temporary folder " + pattern));
    // mkdtemp already makes the folder with mode 0700.
    chmod(pattern.c_str(), 0700);
    return pattern;
}

}  // namespace

const std::string& PrivateTempFolder() {
    static std::once_flag once;
    // If CreatePrivateTemp throws, call_once leaves the flag unset, so the next call tries again.
    std::call_once(once, [] {
        TPrivateTemp& temp = PrivateTemp();
        temp.path = CreatePrivateTemp();
        temp.owner = getpid();
        std::atexit(RemovePrivateTemp);
    });
    return PrivateTemp().path;
}

}  // namespace common
