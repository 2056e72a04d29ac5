/*
 * Turns pictures into the small previews the thumbnail cache keeps, and writes and reads them as
 * uncompressed Windows bitmap files. PreviewSize fixes a preview's dimensions, MakePreview samples
 * the source into that size with OnWhite flattening any transparency, and NoPicture builds the
 * placeholder that callers pass through MakePreview like any other picture. EncodeBitmapFile
 * always writes 24 bits bottom-up. DecodeBitmapFile also accepts 32-bit and top-down files, and
 * checks every size against the byte count before it reads any pixel.
 */
#include "project/thumb_bitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace project {

namespace {

// Opaque white in the ARGB packing that OnWhite reads (alpha in the top byte); previews and the
// placeholder start filled with it.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Low byte first, because every bitmap header field is little-endian.
void PutLe16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void PutLe32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Reads bytes at..at+3 unchecked; DecodeBitmapFile calls it only after requiring 54 bytes, which
// covers every header field it reads.
uint32_t Le32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

uint16_t Le16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// Source pixels composited onto white, as the preview's background.
uint32_t OnWhite(uint32_t argb) {
    // Each channel becomes c·a/255 plus white weighted by 255−a. For example, black with a = 0x80
    // gives (0 + 255·127)/255 = 127 per channel. Opaque pixels return unchanged, and every result
    // has alpha 0xFF.
    const uint32_t a = argb >> 24;
    if (a == 0xFF) return argb;
    auto mix = [a](uint32_t c) { return (c * a + 0xFF * (0xFF - a)) / 0xFF; };
    return 0xFF000000u | mix((argb >> 16) & 0xFF) << 16 | mix((argb >> 8) & 0xFF) << 8 | mix(argb & 0xFF);
}

}  // namespace

// Only the longer side decides, and a square takes the else branch. With edge 48, 1000 × 500 gives
// 48 × (500·48/1000 = 24), and 10 × 2000 gives height 48 and width 10·48/2000 = 0, raised to 1.
// The products are taken in 64 bits so large pictures cannot overflow int.
TPreviewSize PreviewSize(int pictureWidth, int pictureHeight, int edge) {
    // A zero or negative side still becomes 1 here, so the result is never empty.
    if (pictureWidth <= edge && pictureHeight <= edge) return {std::max(pictureWidth, 1), std::max(pictureHeight, 1)};
    TPreviewSize size;
    if (pictureHeight > pictureWidth) {
        size.height = edge;
        size.width = static_cast<int>(static_cast<int64_t>(pictureWidth) * edge / pictureHeight);
    } else {
        size.width = edge;
        size.height = static_cast<int>(static_cast<int64_t>(pictureHeight) * edge / pictureWidth);
    }
    size.width = std::max(size.width, 1);
    size.height = std::max(size.height, 1);
    return size;
}

platform::TPicture MakePreview(const platform::TPicture& picture, int edge) {
    platform::TPicture preview;
    // An empty source yields an empty preview with no pixels; callers substitute the placeholder
    // themselves.
    if (picture.Empty()) return preview;
    const TPreviewSize size = PreviewSize(picture.width, picture.height, edge);
    preview.width = size.width;
    preview.height = size.height;
    preview.pixels.assign(static_cast<size_t>(size.width) * size.height, kWhite);
    // Nearest pixel at each preview pixel's centre: enough for a preview.
    for (int y = 0; y < size.height; ++y) {
        // Maps the centre of preview row y back to a source row with (2y+1)·H/(2h). Shrinking 100
        // rows to 48 sends row 0 to 100/96 = 1 and row 47 to 9500/96 = 98, so the index always
        // stays below H.
        const int sy = static_cast<int>((2LL * y + 1) * picture.height / (2LL * size.height));
        for (int x = 0; x < size.width; ++x) {
            const int sx = static_cast<int>((2LL * x + 1) * picture.width / (2LL * size.width));
            preview.pixels[static_cast<size_t>(y) * size.width + x] = OnWhite(picture.At(sx, sy));
        }
    }
    return preview;
}

// Built afresh on each call. The outer rows and columns form the frame, and the diagonals run from
// 8 to 23 so the cross stays clear of it.
platform::TPicture NoPicture() {
    // A grey frame with a red cross on white, 32 × 32.
    constexpr int kEdge = 32;
    platform::TPicture p;
    p.width = p.height = kEdge;
    p.pixels.assign(kEdge * kEdge, kWhite);
    for (int i = 0; i < kEdge; ++i) {
        p.pixels[i] = p.pixels[(kEdge - 1) * kEdge + i] = 0xFF808080u;
        p.pixels[i * kEdge] = p.pixels[i * kEdge + kEdge - 1] = 0xFF808080u;
    }
    for (int i = 8; i < kEdge - 8; ++i) {
        p.pixels[i * kEdge + i] = 0xFFD00000u;
        p.pixels[i * kEdge + (kEdge - 1 - i)] = 0xFFD00000u;
    }
    return p;
}

// Layout written and read here (little-endian):
//   0  "BM"            14 header size (40)     28 bits per pixel (24)
//   2  file size       18 width                30 compression (0)
//   6  reserved (0)    22 height (>0 bottom-up, <0 top-down)
//  10  pixel offset    26 planes (1)
// Rows padded to 4 bytes, pixels stored blue, green, red[, x].
std::string EncodeBitmapFile(const platform::TPicture& picture) {
    // Three bytes per pixel, rounded up to a multiple of four: a width of 5 needs 15 bytes, padded
    // to 16.
    const uint32_t rowBytes = (static_cast<uint32_t>(picture.width) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(picture.height);
    std::string out;
    // 54 is the 14-byte file header plus the 40-byte info header, which is also the pixel offset
    // written below.
    out.reserve(54 + pixelBytes);
    out += "BM";
    PutLe32(out, 54 + pixelBytes);
    PutLe32(out, 0);
    PutLe32(out, 54);
    PutLe32(out, 40);
    PutLe32(out, static_cast<uint32_t>(picture.width));
    PutLe32(out, static_cast<uint32_t>(picture.height));
    PutLe16(out, 1);
    PutLe16(out, 24);
    PutLe32(out, 0);
    PutLe32(out, pixelBytes);
    // The horizontal and vertical resolutions and the two colour counts, all zero.
    for (int i = 0; i < 4; ++i) PutLe32(out, 0);
    // Rows go out from the bottom, matching the positive height written above.
    for (int y = picture.height - 1; y >= 0; --y) {
        const size_t start = out.size();
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t c = OnWhite(picture.At(x, y));
            out.push_back(static_cast<char>(c & 0xFF));
            out.push_back(static_cast<char>((c >> 8) & 0xFF));
            out.push_back(static_cast<char>((c >> 16) & 0xFF));
        }
        // Pads with zeros from where this row began up to rowBytes.
        out.append(rowBytes - (out.size() - start), '\0');
    }
    return out;
}

std::optional<platform::TPicture> DecodeBitmapFile(std::string_view bytes, int64_t maxPixels) {
    if (bytes.size() < 54 || bytes.substr(0, 2) != "BM") return std::nullopt;
    const uint32_t offset = Le32(bytes, 10);
    const uint32_t headerSize = Le32(bytes, 14);
    const int32_t width = static_cast<int32_t>(Le32(bytes, 18));
    const int32_t rawHeight = static_cast<int32_t>(Le32(bytes, 22));
    const uint16_t bits = Le16(bytes, 28);
    const uint32_t compression = Le32(bytes, 30);
    // Only the plain uncompressed 24- and 32-bit forms are read. A larger info header is allowed,
    // because pixels are located through the offset field.
    if (headerSize < 40 || (bits != 24 && bits != 32) || compression != 0) return std::nullopt;
    // INT32_MIN is refused because negating it would overflow.
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) return std::nullopt;
    const bool topDown = rawHeight < 0;
    const int32_t height = topDown ? -rawHeight : rawHeight;
    // The pixel limit is checked in 64 bits before rowBytes is used or anything is allocated.
    if (static_cast<int64_t>(width) * height > maxPixels) return std::nullopt;
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * (bits / 8) + 3) & ~uint64_t{3};
    // The offset must lie past both headers and inside the bytes. Checking offset ≤ size first
    // keeps the unsigned subtraction from wrapping, and then all rows must fit after the offset.
    if (offset < 14 + headerSize || offset > bytes.size() ||
        rowBytes * static_cast<uint64_t>(height) > bytes.size() - offset)
        return std::nullopt;
    platform::TPicture p;
    p.width = width;
    p.height = height;
    p.pixels.resize(static_cast<size_t>(width) * height);
    for (int32_t row = 0; row < height; ++row) {
        // File row 0 is the top for a top-down file and the bottom otherwise.
        const int32_t y = topDown ? row : height - 1 - row;
        const size_t at = offset + static_cast<size_t>(row) * rowBytes;
        for (int32_t x = 0; x < width; ++x) {
            const size_t px = at + static_cast<size_t>(x) * (bits / 8);
            // Bytes are blue, green, red. In 32-bit files the fourth byte is ignored and the pixel
            // is made opaque.
            p.pixels[static_cast<size_t>(y) * width + x] =
                0xFF000000u | static_cast<uint32_t>(static_cast<uint8_t>(bytes[px + 2])) << 16 |
                static_cast<uint32_t>(static_cast<uint8_t>(bytes[px + 1])) << 8 |
                static_cast<uint8_t>(bytes[px]);
        }
    }
    return p;
}

}  // namespace project
