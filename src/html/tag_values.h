#pragma once
// Reading attribute values and texts of tokens: character entities,
// colours, and the keyword readers the record builder uses.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace html {

class TTag;

// Character references replaced in one pass from left to right by the
// CP932 characters they name; a replacement is never read again, so
// "&amp;quot;" gives the text "&quot;". A reference to a character CP932
// lacks stays as written.
std::string DecodeEntities(std::string_view text);

// A colour value: one of the 140 colour names, or "#RRGGBB" / "RRGGBB" in
// hexadecimal, in the editor's form 0x00BBGGRR (24 bits). Empty or
// unreadable values give `fallback`.
int32_t ReadColor(std::string_view value, int32_t fallback);

// Alignment keywords: CENTER and MIDDLE 4, LEFT 1, RIGHT 2, TOP 3, BOTTOM 5,
// ABSMIDDLE 6; 0 for anything else.
int AlignCode(std::string_view value);
// Sets `target` from the attribute when its code is in `allowed` (a bit per
// code: 1 << code).
void ReadAlign(const TTag& tag, std::string_view attr, uint32_t allowed, uint8_t& target);
constexpr uint32_t AlignSet(std::initializer_list<int> codes) {
    uint32_t set = 0;
    for (int c : codes) set |= 1u << c;
    return set;
}
inline constexpr uint32_t kImageAligns = AlignSet({1, 2, 3, 4, 5, 6});
inline constexpr uint32_t kTableAligns = AlignSet({1, 2});
inline constexpr uint32_t kBlockAligns = AlignSet({1, 2, 4});

// VALIGN: CENTER and MIDDLE 4, TOP 3, BOTTOM 5; other values leave target.
void ReadVAlign(const TTag& tag, std::string_view attr, uint8_t& target);
// List TYPE: disc 12, circle 13, square 14, "1" 15, "A" 16, "a" 17, "I" 18,
// "i" 19; no match leaves target.
void ReadListType(const TTag& tag, uint8_t& target);
// INPUT TYPE: text/password 12, checkbox/radio 14, submit/reset/button 16,
// hidden 17, image 18, file 19; anything else 12.
int InputTypeCode(const TTag& tag);
// FONT SIZE: "+n" 13 + n, "-n" 7 + n, "n" itself; codes 0-19.
int FontSizeCode(std::string_view value);
// BR CLEAR: 2 none, 3 LEFT, 4 RIGHT, 5 any other value (first attribute only).
uint8_t BreakClearCode(const TTag& tag);

// A non-negative decimal number that fits 31 bits; false otherwise.
bool ParseCount(std::string_view text, int32_t& value);
std::string TrimSpaces(std::string_view text);

}  // namespace html
