// encode.ini bytes from disk: the entries read must be written and read
// back unchanged, quotes and blanks inside fields included.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/encoding_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    shell::TSysFontList list = shell::ParseEncodeFile(bytes);
    for (const shell::TSysFont& f : list.Items()) {
        if (f.name.empty() || f.codePage < 0 || f.codePage > 32767 || f.charset < 0 || f.charset > 255) std::abort();
    }
    if (shell::ParseEncodeFile(shell::EncodeFileText(list)) != list) std::abort();
    return 0;
}
