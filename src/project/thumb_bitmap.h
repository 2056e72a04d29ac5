#pragma once
// The preview pictures of the thumbnail cache: their size, how a picture is
// drawn into one, the placeholder shown for a picture that cannot be had, and
// the Windows bitmap files they are kept in.
#include <optional>
#include <string>
#include <string_view>

#include "platform/picture.h"

namespace project {

struct TPreviewSize {
    int width = 0;
    int height = 0;
};

// A picture no larger than edge × edge keeps its size; otherwise the longer
// side becomes `edge` and the other follows in proportion (at least 1).
TPreviewSize PreviewSize(int pictureWidth, int pictureHeight, int edge);

// The picture stretched onto a white bitmap of the preview size.
platform::TPicture MakePreview(const platform::TPicture& picture, int edge);

// The placeholder ("NOPIC") shown where a picture could not be loaded.
platform::TPicture NoPicture();

// A 24-bit bottom-up Windows bitmap file of the picture (alpha dropped).
std::string EncodeBitmapFile(const platform::TPicture& picture);

// Reads 24- and 32-bit uncompressed Windows bitmap files, top-down or
// bottom-up; none for anything else, for sizes the bytes cannot hold, or
// for more than `maxPixels` pixels.
std::optional<platform::TPicture> DecodeBitmapFile(std::string_view bytes,
                                                   int64_t maxPixels = platform::kMaxPicturePixels);

}  // namespace project
