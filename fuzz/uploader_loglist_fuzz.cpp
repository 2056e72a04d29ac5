// Transfer record files as found on disk: whatever the bytes, reading keeps
// the well-formed lines, and what it keeps writes and reads back unchanged.
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "uploader/loglist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto keepAll = [](const uploader::TLogData&) { return true; };
    const uploader::TLogFileContents first = uploader::ParseLogFile(bytes, keepAll);
    const uploader::TLogFileContents again =
        uploader::ParseLogFile(uploader::SerializeLogFile(first.entries), keepAll);
    if (again.damagedLines != 0 || again.entries.size() != first.entries.size()) std::abort();
    for (size_t i = 0; i < first.entries.size(); ++i) {
        const auto& a = first.entries[i];
        const auto& b = again.entries[i];
        if (a.Remote != b.Remote) std::abort();
        // Times are written with fifteen significant digits.
        if (std::fabs(a.Time - b.Time) > std::fabs(a.Time) * 1e-14) std::abort();
    }
    return 0;
}
