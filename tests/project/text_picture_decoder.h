#pragma once
// Stands in for the toolkit's image readers in core tests: a "picture file"
// is the text "PIC <width> <height> <rrggbb>", one colour throughout.
#include <atomic>
#include <cstdio>
#include <string>

#include "platform/picture.h"

namespace project_test {

class TTextPictureDecoder : public platform::IPictureDecoder {
public:
    std::optional<platform::TPicture> Decode(std::string_view bytes, int64_t maxPixels) override {
        ++calls;
        int w = 0, h = 0;
        unsigned rgb = 0;
        if (std::sscanf(std::string(bytes).c_str(), "PIC %d %d %x", &w, &h, &rgb) != 3 || w <= 0 || h <= 0)
            return std::nullopt;
        if (int64_t{w} * h > maxPixels) return std::nullopt;
        platform::TPicture p;
        p.width = w;
        p.height = h;
        p.pixels.assign(static_cast<size_t>(w) * h, 0xFF000000u | rgb);
        return p;
    }
    std::atomic<int> calls = 0;
};

}  // namespace project_test
