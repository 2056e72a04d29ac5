// Frame-set blocks as stored in project files: whatever loads must write
// back to the bytes it was read from.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "project/frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    html::TFrame root;
    if (!root.LoadFromBytes(bytes, [](int32_t id) { return id != 3; })) return 0;
    std::string saved = root.SaveToBytes();
    html::TFrame again;
    if (!again.LoadFromBytes(saved) || again.SaveToBytes() != saved) std::abort();
    std::vector<int32_t> pages;
    root.CollectPages(pages);
    std::vector<std::string> names;
    root.CollectNames(names);
    root.RemapPages({{1, 2}});
    root.ForEachPage([](int, int32_t) {});
    return 0;
}
