#pragma once
// Double-byte aware scanning of byte strings in a Windows code page.
// Page text and stored names are bytes in the page's code page (932 for
// Japanese pages). A trail byte may be 0x5C ('\\'), '<', '=' and the like
// (ソ is 83 5C, 表 is 95 5C), so every scan steps by whole characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace common {

// Code page 0 means the default, 932. Supported: 932, 936, 949, 950;
// any other code page has no lead bytes.
constexpr int kDefaultCodePage = 932;

bool IsLeadByte(unsigned char c, int codePage = kDefaultCodePage);

// Length in bytes (1 or 2) of the character starting at s[pos]. A lead byte
// at the end of the string counts as one byte.
size_t CharLength(std::string_view s, size_t pos, int codePage = kDefaultCodePage);

// True when s[pos] is the trail byte of a double-byte character.
bool IsTrailByteAt(std::string_view s, size_t pos, int codePage = kDefaultCodePage);

// Position of the first single-byte character ch at or after `from`, never
// matching a trail byte; npos when absent.
size_t FindChar(std::string_view s, char ch, size_t from = 0, int codePage = kDefaultCodePage);
// Position of the last single-byte character ch; npos when absent.
size_t FindLastChar(std::string_view s, char ch, int codePage = kDefaultCodePage);

// ASCII case folding that leaves double-byte characters (both bytes) alone.
std::string LowerAscii(std::string_view s, int codePage = kDefaultCodePage);
std::string UpperAscii(std::string_view s, int codePage = kDefaultCodePage);
// Case-insensitive comparison folding ASCII only outside double-byte
// characters; <0, 0, >0 like strcmp.
int CompareText(std::string_view a, std::string_view b, int codePage = kDefaultCodePage);
inline bool SameText(std::string_view a, std::string_view b, int codePage = kDefaultCodePage) {
    return CompareText(a, b, codePage) == 0;
}

// Splits a byte string into 16-bit character codes (lead * 256 + trail) and
// back. A dangling lead byte becomes a single-byte code.
std::u16string ToCodes(std::string_view s, int codePage = kDefaultCodePage);
std::string FromCodes(std::u16string_view codes);

}  // namespace common
