// Writing the project file: the body goes to a scratch file, is deflated
// into a temporary file beside the project, read back and compared item by
// item, and only then replaces the project file, keeping backups.
//
//   offset 0  "PGJ2.40"        signature and version
//   offset 7  int32 NextId
//   offset 11 zlib stream      int32 count, then (int32 kind, record) per item
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <vector>

#include "common/errors.h"
#include "common/fileutil.h"
#include "project/byte_stream.h"
#include "project/file_ops.h"
#include "project/item_factory.h"
#include "project/messages.h"
#include "project/project_format.h"
#include "project/zlib_stream.h"

namespace project {

ssize_t TFileOps::Write(int fd, const std::string&, const char* data, size_t size) { return ::write(fd, data, size); }
int TFileOps::Fsync(int fd, const std::string&) { return ::fsync(fd); }
int TFileOps::Rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }
int TFileOps::Link(const std::string& from, const std::string& to) { return ::link(from.c_str(), to.c_str()); }

TFileOps& DefaultFileOps() {
    static TFileOps ops;
    return ops;
}

namespace {

// Any failure of a step; turned into the one save message at the end.
struct TSaveFailure {};

class TFd {
public:
    explicit TFd(int fd) : fd_(fd) {}
    ~TFd() { Close(); }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    int Close() {
        int rc = 0;
        if (fd_ >= 0) rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

void WriteAll(TFileOps& ops, int fd, const std::string& path, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ops.Write(fd, path, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw TSaveFailure{};
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

int CreatePrivate(const std::string& path) {
    // Project files hold FTP passwords: owner only.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string BackupName(const std::string& path, int generation) {
    return common::ChangeFileExt(path, ".pgj.bk" + std::to_string(generation));
}

// Copies a file when a hard link is not possible on this file system.
bool CopyFile(TFileOps& ops, const std::string& from, const std::string& to) {
    auto bytes = common::ReadFileBytes(from);
    if (!bytes) return false;
    TFd out(CreatePrivate(to));
    if (!out.ok()) return false;
    try {
        WriteAll(ops, out.get(), to, *bytes);
    } catch (const TSaveFailure&) {
        ::unlink(to.c_str());
        return false;
    }
    return out.Close() == 0;
}

// Steps done so far, undone in reverse when a later one fails, so that a
// failed save leaves the project file and every backup as they were.
class TUndoLog {
public:
    void Add(std::function<void()> undo) { steps_.push_back(std::move(undo)); }
    void Undo() {
        for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) (*it)();
        steps_.clear();
    }

private:
    std::vector<std::function<void()>> steps_;
};

// Puts the verified temporary file in place of the project file.
bool Commit(TFileOps& ops, const std::string& temp, const std::string& path, int generations) {
    if (!Exists(path) || generations <= 0) {
        // One atomic rename: the old file stays whole until the new one
        // has taken its name.
        return ops.Rename(temp, path) == 0;
    }
    TUndoLog log;
    auto rename = [&](const std::string& from, const std::string& to) {
        if (ops.Rename(from, to) != 0) return false;
        log.Add([&ops, from, to] { ops.Rename(to, from); });
        return true;
    };
    // The oldest generation is only put aside until the save has succeeded.
    std::string oldest = BackupName(path, generations);
    std::string held = common::ChangeFileExt(path, ".bk$$$");
    if (Exists(oldest) && !rename(oldest, held)) return false;
    for (int i = generations - 1; i >= 1; --i) {
        std::string from = BackupName(path, i);
        if (Exists(from) && !rename(from, BackupName(path, i + 1))) {
            log.Undo();
            return false;
        }
    }
    std::string newest = BackupName(path, 1);
    if (ops.Link(path, newest) != 0 && !CopyFile(ops, path, newest)) {
        log.Undo();
        return false;
    }
    log.Add([newest] { ::unlink(newest.c_str()); });
    if (ops.Rename(temp, path) != 0) {
        log.Undo();
        return false;
    }
    ::unlink(held.c_str());
    return true;
}

}  // namespace

std::string ScratchPath(const TProjectOptions& options) {
    std::string folder = options.scratchFolder.empty() ? common::PrivateTempFolder() : options.scratchFolder;
    return common::IncludeTrailingSlash(folder) + "~work.$$$";
}

void TItemFactory::SaveToFile(const std::string& pathIn, TFileOps* opsIn) {
    TFileOps& ops = opsIn ? *opsIn : DefaultFileOps();
    const std::string path = std::filesystem::absolute(pathIn).lexically_normal().string();
    TPathContext ctx{common::ExtractFilePath(path)};
    const std::string scratch = ScratchPath(options_);
    const std::string temp = common::ChangeFileExt(path, ".$$$");

    std::vector<TItem*> saved;
    for (const auto& p : items_) {
        TItemKind kind = p->Kind();
        if (kind != TItemKind::UrlFolder && kind != TItemKind::Mark) saved.push_back(p.get());
    }

    bool tempCreated = false;
    auto cleanUp = [&] {
        Status("");
        Progress(0);
        if (tempCreated) ::unlink(temp.c_str());
        ::unlink(scratch.c_str());
    };

    try {
        // 1. The body, uncompressed, to the scratch file.
        {
            TFd out(CreatePrivate(scratch));
            if (!out.ok()) throw TSaveFailure{};
            TByteWriter writer([&](std::string_view bytes) { WriteAll(ops, out.get(), scratch, bytes); });
            writer.Int32(static_cast<int32_t>(saved.size()));
            for (TItem* item : saved) {
                writer.Int32(static_cast<int32_t>(item->Kind()));
                item->WriteToStream(writer, ctx);
            }
            writer.Flush();
            if (out.Close() != 0) throw TSaveFailure{};
        }

        // 2-3. Compressed into the temporary file, forced to the disk.
        Status(msg::kCompressing);
        {
            TFd in(::open(scratch.c_str(), O_RDONLY | O_CLOEXEC));
            TFd out(CreatePrivate(temp));
            if (!in.ok() || !out.ok()) throw TSaveFailure{};
            tempCreated = true;
            TByteWriter header;
            header.Raw(kSignature240);
            header.Int32(nextId_);
            WriteAll(ops, out.get(), temp, header.Bytes());
            TDeflater deflater([&](std::string_view bytes) { WriteAll(ops, out.get(), temp, bytes); });
            std::string chunk(kChunkSize, '\0');
            TFdSource source(in.get());
            for (size_t n; (n = source.Pull(chunk.data(), chunk.size())) > 0;) {
                deflater.Put(std::string_view(chunk.data(), n));
            }
            deflater.Finish();
            if (ops.Fsync(out.get(), temp) != 0 || out.Close() != 0) throw TSaveFailure{};
        }

        // 4. Read back and compared with every item.
        if (!VerifySaved(temp, saved, ctx)) throw TSaveFailure{};

        // 5. Backups, then the new file takes the project's name.
        if (!Commit(ops, temp, path, options_.backup)) throw TSaveFailure{};
        tempCreated = false;
    } catch (const TSaveFailure&) {
        cleanUp();
        throw common::TUserError(msg::kSaveFailed);
    } catch (const TStreamError&) {
        cleanUp();
        throw common::TUserError(msg::kSaveFailed);
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
}

bool TItemFactory::VerifySaved(const std::string& temp, const std::vector<TItem*>& saved,
                               const TPathContext& ctx) const {
    TFd in(::open(temp.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.ok()) return false;
    try {
        TFdSource raw(in.get());
        std::string header = PullExact(raw, kHeaderSize);
        TByteWriter expected;
        expected.Raw(kSignature240);
        expected.Int32(nextId_);
        if (header != expected.Bytes()) return false;
        TInflateSource inflater(raw);
        TByteReader reader(inflater);
        if (reader.Int32() != static_cast<int32_t>(saved.size())) return false;
        for (TItem* item : saved) {
            if (reader.Int32() != static_cast<int32_t>(item->Kind())) return false;
            if (!item->SameAsStream(reader, ctx)) return false;
        }
        return reader.AtEnd() && inflater.Finished();
    } catch (const TStreamError&) {
        return false;
    }
}

}  // namespace project
