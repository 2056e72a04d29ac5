// key.ini bytes from disk: whatever assignments are read must be written
// and read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/key_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    shell::TShortcutSet keys = shell::DefaultShortcuts();
    shell::ApplyKeyFileText(bytes, keys);
    shell::TShortcutSet again = shell::DefaultShortcuts();
    shell::ApplyKeyFileText(shell::KeyFileText(keys), again);
    if (again != keys) std::abort();
    return 0;
}
