// Palette file bytes from disk: a damaged file loads what it can and never
// more than the table holds; what was loaded is written and read back
// unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    shell::TCustomColours table;
    table.fill(0);
    if (shell::ParseJascPalette(bytes, table) != shell::TPaletteRead::Loaded) {
        for (int32_t c : table)
            if (c != 0) std::abort();  // an invalid file leaves the table alone
        return 0;
    }
    for (int32_t c : table)
        if (c < 0 || c > 0xFFFFFF) std::abort();
    shell::TCustomColours again;
    again.fill(-5);
    if (shell::ParseJascPalette(shell::WriteJascPalette(table), again) != shell::TPaletteRead::Loaded) std::abort();
    if (again != table) std::abort();
    return 0;
}
