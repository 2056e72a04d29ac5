// INI bytes from disk: parsing, writing back and parsing again must give the
// same lines and values, and a key set in any section must read back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/inifile.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

std::string OneLine(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    common::TIniDocument doc = common::TIniDocument::Parse(bytes);
    common::TIniDocument again = common::TIniDocument::Parse(doc.Serialize());
    Check(again == doc);
    auto sections = doc.Sections();
    Check(again.Sections() == sections);
    for (const auto& section : sections) Check(again.Values(section) == doc.Values(section));

    // Any value, blanks, quotes and line breaks included, reads back as set
    // (line breaks as spaces).
    std::string value(bytes.substr(0, 40));
    size_t changed = 0;
    for (const auto& section : sections) {
        if (++changed > 8) break;
        doc.Set(section, "FuzzKey", value);
        Check(doc.Get(section, "FuzzKey", "<none>") == OneLine(value));
    }
    doc.Set("Fuzz Section", "k", value);
    common::TIniDocument reread = common::TIniDocument::Parse(doc.Serialize());
    Check(reread.Get("Fuzz Section", "k", "<none>") == OneLine(value));
    doc.EraseSection("Fuzz Section");
    Check(!doc.HasSection("Fuzz Section"));
    return 0;
}
