#pragma once
// The recovery copy: what a project held beyond its file when the editor
// last wrote the copy, so that a crash or a killed editor loses at most the
// last interval of work. It holds the items that differ from the project
// file (every item of an untitled project), the order of all items, and
// the content of every page whose window had unsaved edits.
//
// File layout (integers little-endian):
//
//   offset 0   8   "PGRECOV1"      magic; the last character is the format version
//   offset 8   8   uint64 n        payload length
//   offset 16  4   uint32          CRC-32 (zlib) of the payload
//   offset 20  n   payload         the file is exactly 20 + n bytes long
//
//   payload:
//     text    project path (UTF-8; empty for an untitled project)
//     int64   size of the project file the copy builds on (-1: none)
//     uint32  CRC-32 of that file
//     int64   when the copy was written (seconds since 1970)
//     int32   NextId
//     uint32  item count, then per item in project order:
//               int32 id, int32 kind (0-5), byte 1 + block record | byte 0
//               (0: the item is as the project file holds it)
//     uint32  page count, then per page: int32 id, block body
//   text and block: uint32 length, then the bytes
//
// A record is the item's project-file record after its kind; a body is a
// page's stored record stream (zlib).
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace project {

class TFileOps;

inline constexpr std::string_view kRecoveryMagic = "PGRECOV1";
inline constexpr size_t kRecoveryHeaderSize = 20;
// A copy larger than this is not read (a damaged length cannot make the
// reader allocate more).
inline constexpr uint64_t kRecoveryMaxSize = uint64_t{1} << 31;

// Which project file a copy builds on: its size and CRC-32.
struct TFileStamp {
    int64_t size = -1;  // -1: no file (untitled project)
    uint32_t crc = 0;
    bool operator==(const TFileStamp&) const = default;
};

// The stamp of the file at `path` now; size -1 when it cannot be read.
TFileStamp StampOfFile(const std::string& path);
TFileStamp StampOfBytes(std::string_view bytes);

struct TRecoveryItem {
    int32_t id = 0;
    int32_t kind = 0;
    std::optional<std::string> record;  // none: unchanged since the project file
    bool operator==(const TRecoveryItem&) const = default;
};

struct TRecoveryPage {
    int32_t id = 0;
    std::string body;
    bool operator==(const TRecoveryPage&) const = default;
};

struct TRecoveryCopy {
    std::string projectPath;
    TFileStamp base;
    int64_t writtenAt = 0;
    int32_t nextId = 1;
    std::vector<TRecoveryItem> items;
    std::vector<TRecoveryPage> pages;
    bool operator==(const TRecoveryCopy&) const = default;
};

// A copy that is cut short, fails its checksum or holds impossible values.
class TRecoveryDamaged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string EncodeRecoveryCopy(const TRecoveryCopy& copy);
// Raises TRecoveryDamaged; never reads outside `bytes`.
TRecoveryCopy DecodeRecoveryCopy(std::string_view bytes);

// Writes the copy's bytes to `path` atomically (a temporary file in the
// same folder, mode 0600, forced to the disk, renamed into place). False
// when any step failed; the temporary file is gone then and an older copy
// at `path` is left as it was.
bool WriteRecoveryFile(const std::string& path, std::string_view bytes, TFileOps* ops = nullptr);
// Reads and decodes the copy at `path`: none when there is no file;
// TRecoveryDamaged when it cannot be read whole or is damaged.
std::optional<TRecoveryCopy> ReadRecoveryFile(const std::string& path);

}  // namespace project
