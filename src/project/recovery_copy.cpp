/*
 * Turns a TRecoveryCopy into the bytes of a recovery file and back, and writes and reads that file
 * on disk. EncodeRecoveryCopy reserves the 20-byte header, lets WritePayload append every field
 * through TWriter, then fills in the magic, the payload length and its CRC-32. DecodeRecoveryCopy
 * checks those three before ReadPayload walks the payload with TReader, whose every read is
 * bounds-checked and raises TRecoveryDamaged. StampOfBytes and StampOfFile give the size-and-CRC
 * stamp that a copy records for the project file it builds on.
 */
#include "project/recovery_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "common/fileutil.h"
#include "project/file_ops.h"

namespace project {

namespace {

uint32_t Crc32(std::string_view bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB a call; a copy is smaller, but stay safe.
    while (!bytes.empty()) {
        // Chunks of 1 GiB fit in uInt, and each call continues from the running crc, so the
        // chunked result equals one call over all the bytes.
        const size_t n = std::min<size_t>(bytes.size(), 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(n));
        bytes.remove_prefix(n);
    }
    return static_cast<uint32_t>(crc);
}

class TWriter {
public:
    void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void U32(uint32_t v) {
        // Least significant byte first: 0x01020304 is written as 04 03 02 01.
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
    void Bytes(std::string_view b) {
        // Texts and blocks share this form: a 32-bit length, then the bytes.
        U32(static_cast<uint32_t>(b.size()));
        out_.append(b);
    }
    void Reserve(size_t n) { out_.reserve(n); }
    std::string& Out() { return out_; }

private:
    std::string out_;
};

// Every read checks the bytes left first; a length or count that the rest
// of the copy cannot hold is damage, not an allocation.
class TReader {
public:
    explicit TReader(std::string_view bytes) : in_(bytes) {}
    uint8_t U8() { return static_cast<uint8_t>(Take(1)[0]); }
    uint32_t U32() {
        std::string_view b = Take(4);
        uint32_t v = 0;
        // Starts at the last byte so the first one ends lowest: bytes 04 03 02 01 give 0x01020304.
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[static_cast<size_t>(i)]);
        return v;
    }
    uint64_t U64() {
        // The low half is read in its own statement because the operands of | have no fixed
        // evaluation order; two reads inside one expression could swap the halves.
        const uint64_t low = U32();
        return low | (static_cast<uint64_t>(U32()) << 32);
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    int64_t I64() { return static_cast<int64_t>(U64()); }
    // Take checks the length just read against the bytes left, so a length past the end raises
    // instead of allocating.
    std::string Bytes() { return std::string(Take(U32())); }
    // A count of entries each at least `minSize` bytes long.
    uint32_t Count(size_t minSize) {
        const uint32_t n = U32();
        // Dividing avoids overflowing n * minSize; for example, 100 bytes left with minSize 9
        // allow at most 11 entries.
        if (n > in_.size() / minSize) throw TRecoveryDamaged("count larger than the copy");
        return n;
    }
    bool AtEnd() const { return in_.empty(); }

private:
    std::string_view Take(size_t n) {
        if (n > in_.size()) throw TRecoveryDamaged("cut short");
        std::string_view part = in_.substr(0, n);
        in_.remove_prefix(n);
        return part;
    }
    std::string_view in_;
};

constexpr int32_t kLastStoredKind = 5;  // kinds 0-5 are stored; the URL folder and marks never
// An item holds at least an id, a kind and the record flag.
constexpr size_t kMinItemSize = 4 + 4 + 1;
// A page holds at least an id and the length of its body.
constexpr size_t kMinPageSize = 4 + 4;

void WritePayload(TWriter& w, const TRecoveryCopy& copy) {
    w.Bytes(copy.projectPath);
    w.I64(copy.base.size);
    w.U32(copy.base.crc);
    w.I64(copy.writtenAt);
    w.I32(copy.nextId);
    w.U32(static_cast<uint32_t>(copy.items.size()));
    for (const TRecoveryItem& item : copy.items) {
        w.I32(item.id);
        w.I32(item.kind);
        w.U8(item.record ? 1 : 0);
        if (item.record) w.Bytes(*item.record);
    }
    w.U32(static_cast<uint32_t>(copy.pages.size()));
    for (const TRecoveryPage& page : copy.pages) {
        w.I32(page.id);
        w.Bytes(page.body);
    }
}

TRecoveryCopy ReadPayload(TReader& r) {
    TRecoveryCopy copy;
    copy.projectPath = r.Bytes();
    copy.base.size = r.I64();
    copy.base.crc = r.U32();
    copy.writtenAt = r.I64();
    copy.nextId = r.I32();
    // -1 stands for no project file, so any smaller size cannot be a stamp.
    if (copy.base.size < -1) throw TRecoveryDamaged("bad project file size");
    const uint32_t items = r.Count(kMinItemSize);
    copy.items.reserve(items);
    for (uint32_t i = 0; i < items; ++i) {
        TRecoveryItem item;
        item.id = r.I32();
        item.kind = r.I32();
        // Ids must be positive and kinds must lie from 0 to kLastStoredKind; anything else is
        // damage before the flag is read.
        if (item.id <= 0 || item.kind < 0 || item.kind > kLastStoredKind) throw TRecoveryDamaged("bad item");
        const uint8_t hasRecord = r.U8();
        if (hasRecord > 1) throw TRecoveryDamaged("bad item flag");
        if (hasRecord) item.record = r.Bytes();
        copy.items.push_back(std::move(item));
    }
    const uint32_t pages = r.Count(kMinPageSize);
    copy.pages.reserve(pages);
    for (uint32_t i = 0; i < pages; ++i) {
        TRecoveryPage page;
        page.id = r.I32();
        if (page.id <= 0) throw TRecoveryDamaged("bad page");
        page.body = r.Bytes();
        copy.pages.push_back(std::move(page));
    }
    // The payload must be used up exactly; any trailing bytes count as damage.
    if (!r.AtEnd()) throw TRecoveryDamaged("bytes after the pages");
    return copy;
}

void PutU32(char* at, uint32_t v) {
    // The same little-endian order as TWriter, used to patch header fields in place.
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>(v >> (8 * i));
}
void PutU64(char* at, uint64_t v) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<char>(v >> (8 * i));
}

bool WriteAll(TFileOps& ops, int fd, const std::string& path, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ops.Write(fd, path, bytes.data(), bytes.size());
        // An interrupted write is retried; a write of 0 bytes counts as failure, so the loop
        // cannot spin.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

TFileStamp StampOfBytes(std::string_view bytes) {
    return {static_cast<int64_t>(bytes.size()), Crc32(bytes)};
}

TFileStamp StampOfFile(const std::string& path) {
    std::optional<std::string> bytes = common::ReadFileBytes(path);
    // A file that cannot be read gets the default stamp, size -1 and crc 0, the same as no file.
    if (!bytes) return {};
    return StampOfBytes(*bytes);
}

std::string EncodeRecoveryCopy(const TRecoveryCopy& copy) {
    TWriter w;
    size_t estimate = kRecoveryHeaderSize + 64 + copy.projectPath.size();
    // Per item: the fixed fields, 4 bytes of record length and the record; this only sizes the
    // buffer.
    for (const TRecoveryItem& item : copy.items) estimate += kMinItemSize + 4 + (item.record ? item.record->size() : 0);
    for (const TRecoveryPage& page : copy.pages) estimate += kMinPageSize + page.body.size();
    w.Reserve(estimate);
    // The header is filled in once the payload is known.
    w.Out().append(kRecoveryHeaderSize, '\0');
    WritePayload(w, copy);
    std::string& out = w.Out();
    // The view is taken after the last append; only in-place writes follow, so it stays valid.
    const std::string_view payload = std::string_view(out).substr(kRecoveryHeaderSize);
    std::memcpy(out.data(), kRecoveryMagic.data(), kRecoveryMagic.size());
    // Length at offset 8 and CRC at offset 16, matching the layout.
    PutU64(out.data() + 8, payload.size());
    PutU32(out.data() + 16, Crc32(payload));
    return std::move(out);
}

TRecoveryCopy DecodeRecoveryCopy(std::string_view bytes) {
    if (bytes.size() < kRecoveryHeaderSize) throw TRecoveryDamaged("shorter than its header");
    TReader header(bytes.substr(0, kRecoveryHeaderSize));
    if (bytes.substr(0, kRecoveryMagic.size()) != kRecoveryMagic) throw TRecoveryDamaged("not a recovery copy");
    // Two U32 reads step the header reader past the 8 magic bytes.
    header.U32();
    header.U32();  // past the magic
    const uint64_t length = header.U64();
    const uint32_t crc = header.U32();
    // For example, a 120-byte file must state a payload of exactly 100 bytes.
    if (length != bytes.size() - kRecoveryHeaderSize) throw TRecoveryDamaged("length differs from the file");
    const std::string_view payload = bytes.substr(kRecoveryHeaderSize);
    if (Crc32(payload) != crc) throw TRecoveryDamaged("checksum differs");
    TReader r(payload);
    return ReadPayload(r);
}

bool WriteRecoveryFile(const std::string& path, std::string_view bytes, TFileOps* opsIn) {
    TFileOps& ops = opsIn ? *opsIn : DefaultFileOps();
    const std::string temp = path + ".$$$";
    // The copy holds the project's passwords like the project file: owner only.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    // O_CREAT keeps the mode of a file left behind by an earlier run.
    bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(ops, fd, temp, bytes) && ops.Fsync(fd, temp) == 0;
    // close stands left of &&, so it runs even after an earlier failure, and its own failure also
    // fails the write.
    ok = ::close(fd) == 0 && ok;
    // The rename happens only when every earlier step succeeded, so an older copy is replaced only
    // by a complete one.
    ok = ok && ops.Rename(temp, path) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

std::optional<TRecoveryCopy> ReadRecoveryFile(const std::string& path) {
    struct stat st;
    // Any failure of stat is reported as no copy, not as damage.
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    // The type and size are checked before reading, so an oversized file is never loaded.
    if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kRecoveryMaxSize)
        throw TRecoveryDamaged("not a readable copy");
    std::optional<std::string> bytes = common::ReadFileBytes(path);
    if (!bytes) throw TRecoveryDamaged("cannot be read");
    return DecodeRecoveryCopy(*bytes);
}

}  // namespace project
