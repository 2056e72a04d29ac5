/*
 * Holds the thumbnail cache in memory as a list of entries, most recently used first, each backed
 * by one bitmap file named by its serial. Between runs the list is packed into an index file and
 * one deflated data file. Load deletes stray bitmap files, then Unpack splits the data stream back
 * into per-entry files using the sizes listed in the index. Save does the reverse for up to
 * samMax_ current entries, then empties the cache and deletes every bitmap file. MakeThumbnail and
 * PutStamped form the lookup-and-store path: a current entry moves to the front and is reused,
 * while a stale one is removed and rebuilt.
 */
#include "project/thumb_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/fileutil.h"
#include "platform/image_info.h"
#include "platform/trash.h"
#include "project/byte_stream.h"
#include "project/thumb_bitmap.h"
#include "project/zlib_stream.h"

namespace project {

namespace {

constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 in days since 1899-12-30
constexpr int kLargestEdge = 512;           // the options dialog's limit for "SamSize"
// The largest bitmap file a preview of the largest edge can need.
constexpr int32_t kMaxPreviewBytes = 54 + ((kLargestEdge * 3 + 3) & ~3) * kLargestEdge;
// int32 path length, source size, double time, width, height, preview size.
constexpr size_t kSmallestRecord = 4 + 4 + 8 + 4 + 4 + 4;
// An index larger than this is no index this program wrote.
constexpr int64_t kMaxIndexBytes = 64 * 1024 * 1024;

// Save writes the first two names through the work file. The old names are only read by Load, and
// are deleted after a successful Save.
constexpr const char* kIndexName = "Thumb.db";
constexpr const char* kDataName = "Thumb.dat";
constexpr const char* kWorkName = "~Thumb.dat";
constexpr const char* kOldIndexName = "Samnail.db";
constexpr const char* kOldDataName = "Samnail.dat";
constexpr const char* kOldFolderName = "SamData";
constexpr const char* kBitmapFolder = "ThumbData/";

// Keeps the low 32 bits, so sources of 4 GiB or more compare by their size modulo 2^32. Put,
// MakeThumbnail and IsStale all apply the same reduction.
int32_t StoredSize(int64_t size) { return static_cast<int32_t>(static_cast<uint32_t>(size)); }

bool IsBitmapFileName(const char* name) {
    // "NNNN.dat" with at least four digits: only files this cache names.
    size_t digits = 0;
    while (name[digits] >= '0' && name[digits] <= '9') ++digits;
    // For example, 0012.dat and 12345.dat match, while 12.dat and 0012.tmp do not.
    return digits >= 4 && std::strcmp(name + digits, ".dat") == 0;
}

// Reads exactly `size` bytes; false when the source ends first.
bool PullExact(TByteSource& source, std::string& out, size_t size) {
    // On failure, out keeps the requested length with only a prefix filled, and Unpack discards
    // it.
    out.resize(size);
    size_t have = 0;
    while (have < size) {
        size_t n = source.Pull(out.data() + have, size - have);
        if (n == 0) return false;
        have += n;
    }
    return true;
}

// Loops because write may take fewer bytes than asked. Zero or any error, including an interrupted
// call, gives false.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

std::optional<std::vector<TSamData>> ReadThumbIndex(std::string_view bytes) {
    try {
        TMemorySource source(bytes);
        TByteReader in(source);
        const int32_t count = in.Int32();
        // Every record needs at least kSmallestRecord bytes, so a count the bytes cannot hold is
        // refused before reserve allocates. For example, 100 bytes allow at most 96/28 = 3
        // records.
        if (count < 0 || static_cast<uint64_t>(count) > (bytes.size() - 4) / kSmallestRecord) return std::nullopt;
        std::vector<TSamData> entries;
        entries.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            TSamData e;
            e.sourcePath = in.String();
            e.sourceSize = in.Int32();
            e.sourceTime = in.Double();
            e.pictureWidth = in.Int32();
            e.pictureHeight = in.Int32();
            e.previewSize = in.Int32();
            // A NUL inside the path would cut it short once it reaches the C calls that take
            // c_str().
            if (e.sourcePath.empty() || e.sourcePath.find('\0') != std::string::npos) return std::nullopt;
            if (e.pictureWidth <= 0 || e.pictureHeight <= 0) return std::nullopt;
            // The preview size is how much Unpack pulls per entry, so it is capped at the largest
            // bitmap a 512 edge can need.
            if (e.previewSize <= 0 || e.previewSize > kMaxPreviewBytes) return std::nullopt;
            entries.push_back(std::move(e));
        }
        if (!in.AtEnd()) return std::nullopt;
        return entries;
    } catch (const TStreamError&) {
        return std::nullopt;
    }
}

// Writes fields in the order ReadThumbIndex reads them. The serial and preview dimensions are not
// stored: Unpack assigns new serials and reads the dimensions from each bitmap.
std::string WriteThumbIndex(const std::vector<TSamData>& entries) {
    TByteWriter out;
    out.Int32(static_cast<int32_t>(entries.size()));
    for (const TSamData& e : entries) {
        out.String(e.sourcePath);
        out.Int32(e.sourceSize);
        out.Double(e.sourceTime);
        out.Int32(e.pictureWidth);
        out.Int32(e.pictureHeight);
        out.Int32(e.previewSize);
    }
    return out.Take();
}

// Only regular files get a time, so a directory at the path counts as missing. Seconds become
// days, so 43200 s after the Unix epoch gives 0.5 + kUnixEpochDays.
std::optional<double> SourceTimeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const double seconds = static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9;
    return seconds / 86400.0 + kUnixEpochDays;
}

// The folder always ends in a slash, so file names are appended directly.
TSamManager::TSamManager(std::string dataFolder, platform::IPictureDecoder& decoder)
    : folder_(common::IncludeTrailingSlash(dataFolder)), decoder_(decoder) {}

// Deletes the bitmap files of any entries still held; after Save the list is already empty.
TSamManager::~TSamManager() { Clear(); }

// Clamping to 32..kLargestEdge keeps every preview this manager makes within the 512-pixel decode
// limit that Unpack and MakeThumbnail use.
void TSamManager::SetSamSize(int edge) { samSize_ = std::clamp(edge, 32, kLargestEdge); }

// At least four digits with zero padding: serial 7 gives ThumbData/0007.dat, and 12345 gives
// ThumbData/12345.dat, which IsBitmapFileName also matches.
std::string TSamManager::BitmapPath(int32_t serial) const {
    char name[32];
    std::snprintf(name, sizeof name, "%.4d.dat", serial);
    return folder_ + kBitmapFolder + name;
}

void TSamManager::RemoveEntry(size_t index) {
    ::unlink(BitmapPath(entries_[index].serial).c_str());
    entries_.erase(entries_.begin() + static_cast<ptrdiff_t>(index));
}

void TSamManager::Clear() {
    for (const TSamData& e : entries_) ::unlink(BitmapPath(e.serial).c_str());
    entries_.clear();
}

// Bitmaps of a run that ended without saving would otherwise stay forever.
void TSamManager::RemoveLeftoverBitmaps() {
    const std::string dir = folder_ + kBitmapFolder;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* ent = ::readdir(d)) {
        if (!IsBitmapFileName(ent->d_name)) continue;
        struct stat st {};
        const std::string path = dir + ent->d_name;
        // lstat, so a link is removed itself rather than followed; directories and special files
        // are left alone.
        if (::lstat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            ::unlink(path.c_str());
    }
    ::closedir(d);
}

// Serials restart at zero, so stray files are deleted first; otherwise their names could collide
// with the new serials.
void TSamManager::Load() {
    Clear();
    nextSerial_ = 0;
    RemoveLeftoverBitmaps();
    std::string base;
    // A pair counts only when both of its files exist, and the current names win over the old
    // ones.
    if (common::FileExists(folder_ + kIndexName) && common::FileExists(folder_ + kDataName)) base = "Thumb";
    else if (common::FileExists(folder_ + kOldIndexName) && common::FileExists(folder_ + kOldDataName))
        base = "Samnail";
    else
        return;
    if (!Unpack(folder_ + base + ".db", folder_ + base + ".dat")) {
        // An index that does not describe its data is not trusted at all.
        Clear();
        nextSerial_ = 0;
    }
}

bool TSamManager::Unpack(const std::string& indexPath, const std::string& dataPath) {
    const int64_t indexSize = common::FileSize(indexPath);
    // A valid index holds at least its 4-byte count, and the upper bound keeps a foreign file from
    // being read into memory.
    if (indexSize < 4 || indexSize > kMaxIndexBytes) return false;
    auto indexBytes = common::ReadFileBytes(indexPath);
    if (!indexBytes) return false;
    auto records = ReadThumbIndex(*indexBytes);
    if (!records) return false;
    const int fd = ::open(dataPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = true;
    try {
        common::ForceDirectories(folder_ + kBitmapFolder);
        TFdSource file(fd);
        TInflateSource inflated(file);
        std::string bitmap;
        const size_t count = records->size();
        // Bitmaps follow one another in the inflated stream in index order, each exactly
        // previewSize bytes long. Entries are appended as they are extracted, and on failure Load
        // clears them along with their files.
        for (size_t i = 0; i < count && ok; ++i) {
            TSamData e = std::move((*records)[i]);
            // Decoding both proves the bytes are a bitmap and supplies the preview dimensions,
            // which the index does not hold.
            const auto picture = PullExact(inflated, bitmap, static_cast<size_t>(e.previewSize))
                                     ? DecodeBitmapFile(bitmap, int64_t{kLargestEdge} * kLargestEdge)
                                     : std::nullopt;
            if (!picture || picture->width > kLargestEdge || picture->height > kLargestEdge) {
                ok = false;
                break;
            }
            e.serial = nextSerial_++;
            e.previewWidth = picture->width;
            e.previewHeight = picture->height;
            if (!common::WriteFileAtomic(BitmapPath(e.serial), bitmap)) {
                ok = false;
                break;
            }
            entries_.push_back(std::move(e));
            // Entries done out of the total, so 3 of 4 gives 75. count is nonzero whenever the
            // loop body runs.
            if (progress_) progress_(static_cast<int>((i + 1) * 100 / count));
        }
        // The data must end where the index says it does.
        char extra;
        // No further byte may come out, and the inflater must report its stream finished;
        // otherwise the data disagrees with the index.
        if (ok && (inflated.Pull(&extra, 1) != 0 || !inflated.Finished())) ok = false;
    } catch (const TStreamError&) {
        ok = false;
    }
    ::close(fd);
    return ok;
}

// Everything is written to the work file first. It replaces the data file only when all bytes were
// written, synced and closed without error.
bool TSamManager::Save() {
    std::vector<TSamData> written;
    const std::string workPath = folder_ + kWorkName;
    const int fd = ::open(workPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    if (ok) {
        try {
            TDeflater deflater([&](std::string_view bytes) {
                // A write failure is remembered in ok, and later output is dropped instead of
                // written.
                if (ok && !WriteAll(fd, bytes)) ok = false;
            });
            for (const TSamData& e : entries_) {
                // samMax_ limits the records written, not the entries scanned, so skipped entries
                // do not count toward it.
                if (static_cast<int>(written.size()) >= samMax_) break;
                if (IsStale(e)) continue;
                auto bitmap = common::ReadFileBytes(BitmapPath(e.serial));
                // A missing, empty or oversized bitmap is left out, so that the next Load can read
                // every record written.
                if (!bitmap || bitmap->empty() || bitmap->size() > static_cast<size_t>(kMaxPreviewBytes)) continue;
                deflater.Put(*bitmap);
                TSamData record = e;
                // The size recorded is that of the file actually packed, which keeps index and
                // data in step.
                record.previewSize = static_cast<int32_t>(bitmap->size());
                written.push_back(std::move(record));
            }
            deflater.Finish();
        } catch (const TStreamError&) {
            ok = false;
        }
        // Synced before rename, so the data is on disk before an index describes it.
        if (ok && ::fsync(fd) != 0) ok = false;
        if (::close(fd) != 0) ok = false;
    }
    if (ok) {
        // The index goes first and comes back last: a crash in between leaves
        // data without an index, which loads as an empty cache, never an old
        // index over new data.
        const std::string indexPath = folder_ + kIndexName;
        ::unlink(indexPath.c_str());
        // The index is written only after the rename succeeds.
        ok = ::rename(workPath.c_str(), (folder_ + kDataName).c_str()) == 0 &&
             common::WriteFileAtomic(indexPath, WriteThumbIndex(written));
    }
    ::unlink(workPath.c_str());
    // Old-named files go only when the new pair was written.
    if (ok) RemoveOldNames();
    // Empties the cache and deletes every entry's bitmap, whether saving succeeded or not.
    Clear();
    return ok;
}

void TSamManager::RemoveOldNames() {
    ::unlink((folder_ + kOldIndexName).c_str());
    ::unlink((folder_ + kOldDataName).c_str());
    // Only a real folder goes to the trash; a link is never followed.
    const std::string oldFolder = folder_ + kOldFolderName;
    struct stat st {};
    if (::lstat(oldFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) platform::MoveToTrash(oldFolder);
}

// Linear search by exact path; -1 when absent.
int TSamManager::Find(const std::string& path) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].sourcePath == path) return static_cast<int>(i);
    return -1;
}

// Stale when the bitmap file is gone, the source is missing, its time (compared exactly) or stored
// size changed, or the preview dimensions differ from what the current edge yields.
bool TSamManager::IsStale(const TSamData& entry) const {
    if (!common::FileExists(BitmapPath(entry.serial))) return true;
    const auto time = SourceTimeOf(entry.sourcePath);
    if (!time || *time != entry.sourceTime) return true;
    if (StoredSize(common::FileSize(entry.sourcePath)) != entry.sourceSize) return true;
    const TPreviewSize expected = PreviewSize(entry.pictureWidth, entry.pictureHeight, samSize_);
    return expected.width != entry.previewWidth || expected.height != entry.previewHeight;
}

void TSamManager::Put(const std::string& path, const platform::TPicture& bitmap, int pictureWidth,
                      int pictureHeight) {
    const auto time = SourceTimeOf(path);
    // Nothing is stored for a source that is missing or not a regular file.
    if (!time) return;
    PutStamped(path, bitmap, pictureWidth, pictureHeight, StoredSize(common::FileSize(path)), *time);
}

void TSamManager::PutStamped(const std::string& path, const platform::TPicture& bitmap, int pictureWidth,
                             int pictureHeight, int32_t sourceSize, double sourceTime) {
    if (bitmap.Empty() || pictureWidth <= 0 || pictureHeight <= 0) return;
    const int found = Find(path);
    if (found >= 0) {
        // A current entry is only moved to the front, and the bitmap passed in is discarded.
        if (!IsStale(entries_[static_cast<size_t>(found)])) {
            // Moves the element at found to index 0 and shifts those before it back by one,
            // keeping the rest of the order.
            std::rotate(entries_.begin(), entries_.begin() + found, entries_.begin() + found + 1);
            return;
        }
        RemoveEntry(static_cast<size_t>(found));
    }
    TSamData e;
    // The serial is used up even if the write below fails, so serials only grow within a run.
    e.serial = nextSerial_++;
    e.sourcePath = path;
    e.sourceSize = sourceSize;
    e.sourceTime = sourceTime;
    e.pictureWidth = pictureWidth;
    e.pictureHeight = pictureHeight;
    e.previewWidth = bitmap.width;
    e.previewHeight = bitmap.height;
    const std::string file = EncodeBitmapFile(bitmap);
    e.previewSize = static_cast<int32_t>(file.size());
    common::ForceDirectories(folder_ + kBitmapFolder);
    // An entry is added only once its file is written.
    if (!common::WriteFileAtomic(BitmapPath(e.serial), file)) return;
    entries_.insert(entries_.begin(), std::move(e));
}

platform::TPicture TSamManager::PreviewOf(const platform::TPicture& picture) const {
    // An empty picture becomes the placeholder; the result is not stored in the cache.
    return MakePreview(picture.Empty() ? NoPicture() : picture, samSize_);
}

platform::TPicture TSamManager::MakeThumbnail(const std::string& sourcePath) {
    // The stamp is taken before reading: a file changed while it is read
    // gets a stamp that no longer matches, and is made again next time.
    const auto time = SourceTimeOf(sourcePath);
    if (!time) return PreviewOf(NoPicture());
    const int found = Find(sourcePath);
    if (found >= 0) {
        const TSamData& e = entries_[static_cast<size_t>(found)];
        if (!IsStale(e)) {
            auto bytes = common::ReadFileBytes(BitmapPath(e.serial));
            // The cached file is decoded and its size compared with the entry's, so a damaged or
            // replaced file is rebuilt rather than returned.
            auto cached = bytes ? DecodeBitmapFile(*bytes, int64_t{kLargestEdge} * kLargestEdge) : std::nullopt;
            if (cached && cached->width == e.previewWidth && cached->height == e.previewHeight) {
                std::rotate(entries_.begin(), entries_.begin() + found, entries_.begin() + found + 1);
                return *cached;
            }
        }
        // Reached for stale and unreadable entries alike.
        RemoveEntry(static_cast<size_t>(found));
    }
    // Like the time, the size is read before the bytes.
    const int32_t size = StoredSize(common::FileSize(sourcePath));
    auto bytes = common::ReadFileBytes(sourcePath);
    auto picture = bytes ? DecodePicture(decoder_, *bytes) : std::nullopt;
    if (!picture) return PreviewOf(NoPicture());
    platform::TPicture preview = MakePreview(*picture, samSize_);
    // Any earlier entry for this path was removed above, so this always adds the new preview at
    // the front when its file can be written.
    PutStamped(sourcePath, preview, picture->width, picture->height, size, *time);
    return preview;
}

std::optional<platform::TPicture> DecodePicture(platform::IPictureDecoder& decoder, std::string_view bytes,
                                                int64_t maxPixels) {
    // The header's size is checked before the decoder sees the bytes.
    if (auto info = platform::ImageInfoFromBytes(bytes))
        if (static_cast<int64_t>(info->width) * info->height > maxPixels) return std::nullopt;
    // The decoder also gets the limit, which covers formats the header probe does not recognise.
    auto picture = decoder.Decode(bytes, maxPixels);
    // A pixel count that disagrees with the dimensions is refused, so width × height indexing
    // matches the pixel vector.
    if (!picture || picture->Empty() ||
        picture->pixels.size() != static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height))
        return std::nullopt;
    return picture;
}

}  // namespace project
