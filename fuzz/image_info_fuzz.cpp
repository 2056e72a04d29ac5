// Picture headers come from any file a user adds to a project.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/image_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto info = platform::ImageInfoFromBytes(bytes)) {
        // Sizes are never negative, whatever the header says.
        if (info->width < 0 || info->height < 0) __builtin_trap();
    }
    return 0;
}
