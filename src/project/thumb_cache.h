#pragma once
// The thumbnail cache: previews of image files kept across program runs.
//
// While the program runs each entry's preview is a bitmap file
// "ThumbData/NNNN.dat" below the data folder, named by the entry's serial.
// At the end the most recently used entries are packed into "Thumb.db" (the
// index) and "Thumb.dat" (the bitmaps, one zlib stream), and unpacked at the
// next start.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/picture.h"

namespace project {

struct TSamData {
    int32_t serial = 0;
    std::string sourcePath;   // native path, compared exactly
    int32_t sourceSize = 0;   // of the source file when the preview was made
    double sourceTime = 0;    // its modification time then (day count)
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
    int32_t previewSize = 0;  // bytes of the bitmap file
    // Size of the preview bitmap, read from its file (never from the index).
    int32_t previewWidth = 0;
    int32_t previewHeight = 0;
};

// One record of "Thumb.db" as stored (little-endian):
//   int32 path length, path bytes, int32 source size, double source time,
//   int32 picture width, int32 picture height, int32 preview size
// after an int32 entry count. Answers none when the index is damaged: a
// count or length the bytes cannot hold, negative sizes, bytes left over.
std::optional<std::vector<TSamData>> ReadThumbIndex(std::string_view bytes);
std::string WriteThumbIndex(const std::vector<TSamData>& entries);

// The modification time of a file as the cache stores it (day count since
// 1899-12-30, with the fraction of a second); none when it is missing.
std::optional<double> SourceTimeOf(const std::string& path);

// Decodes a picture whose header does not ask for more than `maxPixels`;
// none for anything the decoder cannot read.
std::optional<platform::TPicture> DecodePicture(platform::IPictureDecoder& decoder, std::string_view bytes,
                                                int64_t maxPixels = platform::kMaxPicturePixels);

class TSamManager {
public:
    TSamManager(std::string dataFolder, platform::IPictureDecoder& decoder);
    ~TSamManager();
    TSamManager(const TSamManager&) = delete;
    TSamManager& operator=(const TSamManager&) = delete;

    // "SamSize" (edge of previews, at least 32) and "SamMax" (entries kept
    // in the cache files). Changing the edge makes every preview stale.
    void SetSamSize(int edge);
    int SamSize() const { return samSize_; }
    void SetSamMax(int count) { samMax_ = count < 0 ? 0 : count; }
    // Receives a percentage while loading.
    void SetProgress(std::function<void(int)> progress) { progress_ = std::move(progress); }

    // Unpacks the cache files; missing or damaged files give an empty cache.
    void Load();
    // Packs the most recently used entries into the cache files and empties
    // the cache. False when the files could not be written (the previous
    // pair then stays).
    bool Save();

    int Count() const { return static_cast<int>(entries_.size()); }
    const TSamData& Entry(int index) const { return entries_[static_cast<size_t>(index)]; }
    int Find(const std::string& path) const;
    bool IsStale(const TSamData& entry) const;
    void Put(const std::string& path, const platform::TPicture& bitmap, int pictureWidth, int pictureHeight);

    // The preview of an image file: from the cache when current, otherwise
    // decoded, made and stored. The placeholder's preview when the file is
    // missing or no readable picture.
    platform::TPicture MakeThumbnail(const std::string& sourcePath);
    // The preview of a picture already at hand (pictures of addresses).
    platform::TPicture PreviewOf(const platform::TPicture& picture) const;

    std::string BitmapPath(int32_t serial) const;

private:
    void PutStamped(const std::string& path, const platform::TPicture& bitmap, int pictureWidth, int pictureHeight,
                    int32_t sourceSize, double sourceTime);
    void RemoveEntry(size_t index);
    void Clear();
    bool Unpack(const std::string& indexPath, const std::string& dataPath);
    void RemoveLeftoverBitmaps();
    void RemoveOldNames();

    std::string folder_;
    platform::IPictureDecoder& decoder_;
    std::vector<TSamData> entries_;  // most recently used first
    int32_t nextSerial_ = 0;
    int samSize_ = 48;
    int samMax_ = 100;
    std::function<void(int)> progress_;
};

}  // namespace project
