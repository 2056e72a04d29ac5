/*
 * File-system steps of the upload image, each a free function over native paths. ClaimEntries
 * matches a folder listing against item names. RenameCaseOnly corrects a name's case and refuses
 * when the target name exists. SameFile and LiesInside compare paths by inode or by resolved
 * folder. PlanCopy decides whether a file item needs copying and fixes its output's case.
 * CopyKeepingTime writes a temporary file and renames it over the output, so the old output stays
 * until that rename.
 */
#include "publish/image_files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/convert.h"
#include "common/errors.h"
#include "common/fileutil.h"
#include "common/format.h"
#include "common/paths.h"
#include "project/items.h"
#include "publish/publish_texts.h"

namespace publish {

namespace {

// Folds A to Z only; bytes of double-byte characters and other non-ASCII bytes compare exactly.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldAscii(x) == FoldAscii(y);
           });
}

// A folder that cannot be opened gives an empty list. The byte-order sort is what the binary
// search in ClaimEntries needs.
std::vector<std::string> SortedEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// lstat, so a symbolic link counts as existing even when its target is missing.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string RealFolder(const std::string& path) {
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer)) return {};
    return buffer;
}

std::string Utf8Name(const project::TItem& item) { return common::SjisToUtf8(item.Name()); }

// Closes a descriptor when it goes.
class TFd {
public:
    explicit TFd(int fd) : fd_(fd) {}
    ~TFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int get() const { return fd_; }
    // fd_ is cleared before the close, so the destructor does not close it a second time; the
    // result is the close's own.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Reads and writes are retried after EINTR, and short writes are finished in the inner loop. A
// write of zero bytes counts as failure, so that loop cannot spin. True only at end of input.
bool CopyBytes(int from, int to) {
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(to, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
    }
}

}  // namespace

// Exact names claim first, so a name's own entry is never taken by another name's case match.
// Example: entries {A.gif, b.gif, x} and names {a.gif, b.gif}: b.gif claims its entry, a.gif takes
// A.gif as a case fix, and x is stale.
TFolderClaims ClaimEntries(const std::string& folder, const std::vector<std::string>& names) {
    TFolderClaims claims;
    claims.entries = SortedEntries(folder);
    std::vector<bool> claimed(claims.entries.size(), false);
    std::vector<const std::string*> unmatched;
    for (const std::string& name : names) {
        auto it = std::lower_bound(claims.entries.begin(), claims.entries.end(), name);
        if (it != claims.entries.end() && *it == name) {
            claimed[static_cast<size_t>(it - claims.entries.begin())] = true;
        } else {
            unmatched.push_back(&name);
        }
    }
    // A name without its exact entry takes a spelling no other name has.
    for (const std::string* name : unmatched) {
        // With entries {A} and names {A, a}, A claims its entry in the first pass, so a finds
        // nothing and gets no fix.
        for (size_t i = 0; i < claims.entries.size(); ++i) {
            if (claimed[i] || !SameIgnoringCase(claims.entries[i], *name)) continue;
            claimed[i] = true;
            claims.caseFixes.emplace_back(claims.entries[i], *name);
            break;
        }
    }
    for (size_t i = 0; i < claims.entries.size(); ++i) {
        if (!claimed[i]) claims.stale.push_back(claims.entries[i]);
    }
    return claims;
}

// RENAME_NOREPLACE fails rather than overwrite. Only when that call is unsupported (EINVAL,
// ENOSYS) does the code look for the target and then rename; any other error, such as an existing
// target, gives false.
bool RenameCaseOnly(const std::string& folder, const std::string& from, const std::string& to) {
    if (from == to || !SameIgnoringCase(from, to)) return false;
    const std::string base = common::IncludeTrailingSlash(folder);
    const std::string source = base + from, target = base + to;
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace flag: look first.
    if (Exists(target)) return false;
    return std::rename(source.c_str(), target.c_str()) == 0;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Only the entry's parent folder is resolved, not the entry itself. The prefix test adds a slash:
// with root /srv/out, /srv/out/img/a.gif passes but /srv/outer/a.gif does not. A name that is
// empty, . or .. gives false, as does a folder that cannot be resolved.
bool LiesInside(const std::string& path, const std::string& root) {
    const std::string name = common::ExtractFileName(common::ExcludeTrailingSlash(path));
    if (name.empty() || name == "." || name == "..") return false;
    const std::string folder = RealFolder(common::ExtractFilePath(common::ExcludeTrailingSlash(path)));
    const std::string top = RealFolder(root);
    if (folder.empty() || top.empty()) return false;
    return folder == top || folder.rfind(common::IncludeTrailingSlash(top), 0) == 0;
}

std::string PlanCopy(const project::TItem& item, const std::string& base, std::vector<TCopyPair>& plan) {
    if (item.Name().empty()) return texts::kNoName;
    const std::string stored = item.GetSourcePath();
    const std::string source = stored.empty() ? stored : common::FindFileIgnoringCase(stored);
    if (source.empty() || !common::FileExists(source)) return common::Format(texts::kSourceMissing, {Utf8Name(item)});
    std::string output;
    try {
        output = item.GetOutputPath(base);
    } catch (const common::TUserError& error) {
        return error.what();
    }
    // An output spelled in another case is the item's own file: give it
    // the item's spelling first (unless that name is taken).
    const std::string folder = common::ExtractFilePath(output);
    const std::string spelled = common::FindFileIgnoringCase(output);
    // The rename's result is not checked: when the item's spelling is taken, the next line uses
    // whichever entry exists.
    if (spelled != output) RenameCaseOnly(folder, common::ExtractFileName(spelled), common::ExtractFileName(output));
    const std::string existing = Exists(output) ? output : common::FindFileIgnoringCase(output);
    if (SameFile(source, existing) || SameFile(source, output)) {
        return common::Format(texts::kSameFile, {Utf8Name(item)});
    }
    struct stat src {}, out {};
    // Unchanged needs an existing regular output with the source's size and whole-second
    // modification time. A 1200-byte output stamped the same second as a 1200-byte source is
    // skipped, and 1199 bytes is planned.
    const bool unchanged = Exists(output) && ::stat(source.c_str(), &src) == 0 && ::stat(output.c_str(), &out) == 0 &&
                           S_ISREG(out.st_mode) && src.st_size == out.st_size && src.st_mtime == out.st_mtime;
    if (!unchanged) plan.push_back({source, output});
    return {};
}

bool CopyKeepingTime(const TCopyPair& pair, std::string* error) {
    // The caller names the output; other paths are named here.
    auto fail = [error, &pair](const std::string& what) {
        // A failing source or folder gives "path: reason", while the output gives only the reason,
        // since the caller's text names it.
        if (error) *error = (what == pair.to ? std::string() : what + ": ") + std::strerror(errno);
        return false;
    };
    TFd from(::open(pair.from.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (from.get() < 0 || ::fstat(from.get(), &st) != 0) return fail(pair.from);
    const std::string folder = common::ExtractFilePath(pair.to);
    if (!common::DirectoryExists(folder) && !common::ForceDirectories(folder)) return fail(folder);
    // mkstemp replaces the trailing Xs with a unique suffix and creates the file, failing rather
    // than reusing an existing name.
    std::string temp = folder + ".pagoreen-copy-XXXXXX";
    TFd to(::mkstemp(temp.data()));
    if (to.get() < 0) return fail(folder);
    // Only the permission bits are copied. Access and modification times are set on the open
    // descriptor after the data.
    const bool copied = CopyBytes(from.get(), to.get()) && ::fchmod(to.get(), st.st_mode & 0777) == 0;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    const bool timed = copied && ::futimens(to.get(), times) == 0;
    // The descriptor is closed before the rename so that a close error counts as failure. fail
    // runs before unlink so errno still comes from the failed step, and the temporary file goes
    // while the old output stays.
    if (!to.Close() || !timed || std::rename(temp.c_str(), pair.to.c_str()) != 0) {
        const bool ok = fail(pair.to);
        ::unlink(temp.c_str());
        return ok;
    }
    return true;
}

}  // namespace publish
