/*
 * Moves files and folders into the user's trash, with "files" and "info" folders below the data
 * home's Trash. MoveToTrash first reserves a free name by creating its .trashinfo record
 * exclusively. It then renames the item into files/, or copies and removes it when the trash is on
 * another file system. When nothing lands in the trash, the reserved record is deleted again.
 */
#include "platform/trash.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "common/fileutil.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

std::string DataHome() {
    const char* value = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored; without HOME the folder is ".local/share" below the
    // root.
    if (value && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/") + "/.local/share";
}

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// The "Path=" value: the absolute path with every byte outside the
// unreserved set and "/" written as %XX.
std::string EscapedPath(std::string_view path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        // The byte is passed to isalnum as unsigned char. A space, for example, becomes %20, while
        // "/" stays as it is.
        if (std::isalnum(c) || std::strchr("/-._~", c) != nullptr) {
            out += ch;
        } else {
            out += '%';
            // High nibble first, then low nibble, so byte 0xE3 becomes %E3.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string DeletionDate() {
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    // Local time to the second, with no zone suffix.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Reserves a name in the trash by creating its info file exclusively;
// answers the name, or empty when none could be made.
std::string ReserveName(const std::string& trash, const std::string& name, const std::string& info) {
    // Tries name, then name.2, name.3 and so on up to name.9999. A candidate is skipped if files/
    // already holds it (even as a dangling link) or if its info file exists.
    for (int n = 1; n < 10000; ++n) {
        const std::string candidate = n == 1 ? name : name + "." + std::to_string(n);
        if (fs::exists(fs::symlink_status(trash + "files/" + candidate))) continue;
        const std::string infoPath = trash + "info/" + candidate + ".trashinfo";
        // O_EXCL makes creation fail if the file exists, so two processes cannot reserve the same
        // name.
        int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            // Any open error other than EEXIST stops the search, for example a missing info
            // folder.
            return {};
        }
        const bool written = ::write(fd, info.data(), info.size()) == static_cast<ssize_t>(info.size());
        ::close(fd);
        if (!written) {
            ::unlink(infoPath.c_str());
            return {};
        }
        return candidate;
    }
    return {};
}

// Another file system: copy first, remove the original only after the
// whole copy is in the trash. Answers whether the copy is complete; the
// removal's failure goes to `error` (the copy then stays in the trash).
bool CopyIntoTrash(const std::string& from, const std::string& to, std::string* error) {
    std::error_code ec;
    // copy_symlinks copies links as links instead of following them.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
        // A partial copy is removed; the reserved info file is left for the caller to remove.
        fs::remove_all(to, ec);
        SetError(error, "copy into the trash failed");
        return false;
    }
    return true;
}

}  // namespace

std::string TrashFolder() {
    const std::string trash = DataHome() + "/Trash/";
    // Both subfolders are requested on every call, and the results are not checked here.
    common::ForceDirectories(trash + "files");
    common::ForceDirectories(trash + "info");
    return trash;
}

bool MoveToTrash(const std::string& path, std::string* error) {
    // Strips a trailing slash first so that "dir/" still has "dir" as its file name, then makes
    // the path absolute and normalised.
    const fs::path absolute = fs::absolute(fs::path(common::ExcludeTrailingSlash(path))).lexically_normal();
    struct stat st {};
    // lstat looks at the item itself, so a symbolic link is trashed as the link and not as its
    // target.
    if (::lstat(absolute.c_str(), &st) != 0) {
        SetError(error, std::strerror(errno));
        return false;
    }
    const std::string trash = TrashFolder();
    const std::string name = absolute.filename().string();
    if (name.empty() || name == "." || name == "..") {
        SetError(error, "not a file name");
        return false;
    }
    const std::string info =
        "[Trash Info]\nPath=" + EscapedPath(absolute.string()) + "\nDeletionDate=" + DeletionDate() + "\n";
    // The info record exists before the item moves, so no two trashed items share a name.
    const std::string reserved = ReserveName(trash, name, info);
    if (reserved.empty()) {
        SetError(error, "no name free in the trash");
        return false;
    }
    const std::string target = trash + "files/" + reserved;
    // rename fails with EXDEV when the trash lies on another file system.
    if (std::rename(absolute.c_str(), target.c_str()) == 0) return true;
    const int reason = errno;
    if (reason == EXDEV && CopyIntoTrash(absolute.string(), target, error)) {
        std::error_code ec;
        fs::remove_all(absolute, ec);
        // When the original cannot be removed, the copy and its info stay in the trash and false
        // is returned with the reason.
        if (!ec) return true;
        SetError(error, ec.message());
        return false;
    }
    if (reason != EXDEV) SetError(error, std::strerror(reason));
    ::unlink((trash + "info/" + reserved + ".trashinfo").c_str());
    return false;
}

}  // namespace platform
