#include "platform/image_info.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace platform {

namespace {

uint32_t Le16(std::string_view b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
}
uint32_t Le32(std::string_view b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }
uint32_t Be32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24 | static_cast<uint8_t>(b[at + 1]) << 16 |
           static_cast<uint8_t>(b[at + 2]) << 8 | static_cast<uint8_t>(b[at + 3]);
}

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && bytes.substr(0, prefix.size()) == prefix;
}

// GIF, 10 bytes: signature, then the logical screen width and height.
//   47 49 46 38 39 61  40 01  F0 00   "GIF89a", 320 x 240
std::optional<TImageInfo> ReadGif(std::string_view b) {
    if (!StartsWith(b, "GIF87a") && !StartsWith(b, "GIF89a")) return std::nullopt;
    if (b.size() < 10) return std::nullopt;
    return TImageInfo{TImageType::Gif, static_cast<int>(Le16(b, 6)), static_cast<int>(Le16(b, 8))};
}

// PNG, 24 bytes: signature, the length and type of the first chunk, which
// must be IHDR, then its width and height (big-endian, 1 .. 2^31-1).
//   89 50 4E 47 0D 0A 1A 0A  00 00 00 0D  49 48 44 52  00 00 01 40  00 00 00 F0
std::optional<TImageInfo> ReadPng(std::string_view b) {
    if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
    uint32_t w = Be32(b, 16), h = Be32(b, 20);
    constexpr uint32_t kMax = std::numeric_limits<int32_t>::max();
    if (w == 0 || h == 0 || w > kMax || h > kMax) return std::nullopt;
    return TImageInfo{TImageType::Png, static_cast<int>(w), static_cast<int>(h)};
}

// BMP: a 14-byte file header "BM" ..., then the info header whose size says
// its layout. The old 12-byte core header has 16-bit sizes:
//   42 4D .. (14)  0C 00 00 00  40 01  F0 00
// every later header (40, 64, 108, 124 bytes) has 32-bit signed sizes, a
// negative height meaning rows stored top-down:
//   42 4D .. (14)  28 00 00 00  40 01 00 00  10 FF FF FF   320 x -240
std::optional<TImageInfo> ReadBmp(std::string_view b) {
    if (b.size() < 18) return std::nullopt;
    uint32_t headerSize = Le32(b, 14);
    if (headerSize == 12) {
        if (b.size() < 22) return std::nullopt;
        return TImageInfo{TImageType::Bmp, static_cast<int>(Le16(b, 18)), static_cast<int>(Le16(b, 20))};
    }
    if (headerSize < 16 || b.size() < 26) return std::nullopt;
    int32_t w = static_cast<int32_t>(Le32(b, 18));
    int32_t h = static_cast<int32_t>(Le32(b, 22));
    if (w < 0 || h == std::numeric_limits<int32_t>::min()) return std::nullopt;
    return TImageInfo{TImageType::Bmp, w, h < 0 ? -h : h};
}

// libjpeg reports fatal errors through error_exit, which must not return;
// the default one ends the process. Ours jumps back to the caller.
struct TJpegError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<TJpegError*>(cinfo->err)->jump, 1); }
void JpegQuiet(j_common_ptr, int) {}
void JpegNoOutput(j_common_ptr) {}

// JPEG: SOI FF D8 FF, then markers up to the frame header; libjpeg reads
// them (jpeg_read_header stops at the first scan).
//   FF D8 FF E0 00 10 'J' 'F' 'I' 'F' ... FF C0 00 11 08 00 F0 01 40 ...
// `attach` sets the data source on the prepared decompressor.
template <class Attach>
std::optional<TImageInfo> ReadJpegWith(Attach attach) {
    jpeg_decompress_struct cinfo;
    TJpegError error;
    cinfo.err = jpeg_std_error(&error.base);
    error.base.error_exit = JpegErrorExit;
    error.base.emit_message = JpegQuiet;
    error.base.output_message = JpegNoOutput;
    // Nothing with a destructor lives between here and the jump target.
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        return std::nullopt;
    }
    jpeg_create_decompress(&cinfo);
    attach(cinfo);
    int rc = jpeg_read_header(&cinfo, TRUE);
    TImageInfo info{TImageType::Jpeg, static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height)};
    jpeg_destroy_decompress(&cinfo);
    if (rc != JPEG_HEADER_OK || info.width <= 0 || info.height <= 0) return std::nullopt;
    return info;
}

std::optional<TImageInfo> ReadJpeg(std::string_view b) {
    return ReadJpegWith([&](jpeg_decompress_struct& cinfo) {
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(b.data()), static_cast<unsigned long>(b.size()));
    });
}

struct TLayout {
    std::string_view magic;
    std::optional<TImageInfo> (*read)(std::string_view bytes);
};

const TLayout kLayouts[] = {
    {"GIF8", ReadGif},
    {"\x89PNG\r\n\x1a\n", ReadPng},
    {"\xFF\xD8\xFF", ReadJpeg},
    {"BM", ReadBmp},
};

// Enough of a file to recognise every layout above and read the sizes of
// all but JPEG.
constexpr size_t kPrefixSize = 32;

struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::optional<TImageInfo> ImageInfoFromBytes(std::string_view bytes) {
    for (const TLayout& layout : kLayouts) {
        if (StartsWith(bytes, layout.magic)) return layout.read(bytes);
    }
    return std::nullopt;
}

// JPEG headers may carry large metadata before the frame header, so libjpeg
// reads those from the file as far as it needs; the others need a prefix.
std::optional<TImageInfo> ImageInfoFromFile(const std::string& path) {
    std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    std::string prefix(kPrefixSize, '\0');
    prefix.resize(std::fread(prefix.data(), 1, prefix.size(), file.get()));
    if (!StartsWith(prefix, "\xFF\xD8\xFF")) return ImageInfoFromBytes(prefix);
    std::rewind(file.get());
    std::FILE* f = file.get();
    return ReadJpegWith([f](jpeg_decompress_struct& cinfo) { jpeg_stdio_src(&cinfo, f); });
}

}  // namespace platform
