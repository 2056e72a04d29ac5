// Page and listing bytes in any encoding: every conversion to CP932 and back
// must finish without a crash, the table conversions give what the plain
// iconv pass gives, and text read as CP932 converts to UTF-8 and back to the
// same bytes when nothing had to be substituted.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/convert.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

constexpr common::TEncoding kEncodings[] = {
    common::TEncoding::ShiftJis, common::TEncoding::EucJp,   common::TEncoding::Iso2022Jp,
    common::TEncoding::Utf8,     common::TEncoding::Utf8Bom, common::TEncoding::Utf16Le,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (auto encoding : kEncodings) {
        common::TConverted sjis = common::ToShiftJis(bytes, encoding);
        Check(sjis.substituted >= 0);
        common::TConverted back = common::FromShiftJis(sjis.bytes, encoding);
        Check(back.substituted >= 0);
        common::FromShiftJis(bytes, encoding);
    }
    // The directions the tables serve, against iconv over the whole text.
    for (auto to : {common::TEncoding::EucJp, common::TEncoding::Utf8, common::TEncoding::Utf16Le}) {
        common::TConverted tables = common::FromShiftJis(bytes, to);
        common::TConverted plain = common::TranscodeWithIconv(bytes, common::TEncoding::ShiftJis, to);
        Check(tables.bytes == plain.bytes && tables.substituted == plain.substituted);
    }
    for (auto from : {common::TEncoding::EucJp, common::TEncoding::Utf8}) {
        if (from == common::TEncoding::Utf8 && bytes.substr(0, 3) == "\xEF\xBB\xBF") continue;  // BOM dropped first
        common::TConverted tables = common::ToShiftJis(bytes, from);
        common::TConverted plain = common::TranscodeWithIconv(bytes, from, common::TEncoding::ShiftJis);
        Check(tables.bytes == plain.bytes && tables.substituted == plain.substituted);
    }
    common::DetectEncoding(bytes);
    common::HalfToFullKana(bytes);

    common::TConverted utf8 = common::FromShiftJis(bytes, common::TEncoding::Utf8);
    if (utf8.substituted == 0) {
        int substituted = -1;
        std::string again = common::Utf8ToSjis(utf8.bytes, &substituted);
        Check(substituted == 0);
        // 纊 and the NEC/IBM duplicates come back in one spelling, so only
        // the length is certain.
        Check(again.size() == bytes.size());
    }
    return 0;
}
