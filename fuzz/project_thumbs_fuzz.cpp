// The thumbnail cache files are read back at every start; a damaged or
// foreign pair must give an empty or sound cache. The input is the index's
// length (4 bytes, little-endian), the index, then the compressed data.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/fileutil.h"
#include "project/thumb_cache.h"

namespace {

class TNoDecoder : public platform::IPictureDecoder {
public:
    std::optional<platform::TPicture> Decode(std::string_view, int64_t) override { return std::nullopt; }
};

const std::string& Folder() {
    static std::string folder = [] {
        std::string pattern = "/tmp/thumbs-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) abort();
        static std::string made = pattern;
        atexit([] { std::filesystem::remove_all(made); });
        return pattern + "/";
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.size() < 4) return 0;
    uint32_t indexSize = 0;
    std::memcpy(&indexSize, bytes.data(), 4);
    bytes.remove_prefix(4);
    if (indexSize > bytes.size()) indexSize = static_cast<uint32_t>(bytes.size());
    common::WriteFileAtomic(Folder() + "Thumb.db", bytes.substr(0, indexSize));
    common::WriteFileAtomic(Folder() + "Thumb.dat", bytes.substr(indexSize));
    TNoDecoder decoder;
    project::TSamManager cache(Folder(), decoder);
    cache.Load();
    for (int i = 0; i < cache.Count(); ++i) {
        const project::TSamData& e = cache.Entry(i);
        // Preview sizes come from bitmaps that were checked against their bytes.
        if (e.previewWidth <= 0 || e.previewWidth > 512 || e.previewHeight <= 0 || e.previewHeight > 512)
            __builtin_trap();
        if (!common::FileExists(cache.BitmapPath(e.serial))) __builtin_trap();
    }
    project::ReadThumbIndex(bytes.substr(0, indexSize));
    return 0;
}
