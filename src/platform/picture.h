#pragma once
// Decoded pictures and the decoder that makes them. Decoding pixels needs
// the window toolkit's image readers, so the core asks through this
// interface; sizes alone come from image_info.h without decoding.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// Pixels as 0xAARRGGBB, row after row from the top.
struct TPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    bool Empty() const { return width <= 0 || height <= 0; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Pictures larger than this many pixels are refused before decoding: a
// header of a few bytes could otherwise ask for gigabytes.
constexpr int64_t kMaxPicturePixels = 64LL * 1024 * 1024;

class IPictureDecoder {
public:
    virtual ~IPictureDecoder() = default;
    // The picture in `bytes`, its format told by the content; none when the
    // bytes are no picture or it has more than `maxPixels` pixels.
    virtual std::optional<TPicture> Decode(std::string_view bytes, int64_t maxPixels) = 0;
};

}  // namespace platform
