#pragma once
// Picture sizes from file headers, without decoding pixels: GIF and PNG by
// their headers, JPEG through libjpeg.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class TImageType { Unknown, Gif, Png, Jpeg, Bmp };

struct TImageInfo {
    TImageType type = TImageType::Unknown;
    int width = 0;
    int height = 0;
};

// None when the bytes are not a complete header of a known type.
std::optional<TImageInfo> ImageInfoFromBytes(std::string_view bytes);
std::optional<TImageInfo> ImageInfoFromFile(const std::string& path);

}  // namespace platform
