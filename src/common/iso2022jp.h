#pragma once
// ISO-2022-JP ("JIS") to and from CP932, done by arithmetic on JIS X 0208
// row/cell numbers. Going through iconv would lose the NEC special
// characters of row 13 (①, ㈱), which Japanese Windows writes and reads in
// JIS text, and would reject half-width kana sent as ESC ( I.
#include <string>
#include <string_view>

namespace common {

// CP932 to ISO-2022-JP. Half-width katakana must be widened before (they
// have no JIS X 0208 form and are substituted here). Characters outside
// JIS X 0208 and row 13 become "?" and are counted in `substituted`.
std::string SjisToIso2022Jp(std::string_view sjis, int& substituted);

// ISO-2022-JP (also ESC ( J, ESC ( I, ESC $ @, SO/SI kana and raw 8-bit
// kana) to CP932. Bytes of unknown or broken sequences become "?" and are
// counted; the rest is kept.
std::string Iso2022JpToSjis(std::string_view jis, int& substituted);

}  // namespace common
