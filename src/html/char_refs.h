#pragma once
// Character references and the characters CP932 cannot hold.
//
// Pages are read into CP932, but a page may name any Unicode character: by
// a reference ("&#233;", "&#x3042;", "&eacute;") or, in a UTF-8 or EUC-JP
// page, by its bytes. A character CP932 holds becomes its CP932 code; one
// it does not hold (é, «, a no-break space, ¥, 〜 as U+301C) is kept as a
// reference and written back as one, so that a browser still shows it.
#include <cstdint>
#include <string>
#include <string_view>

namespace html {

// The CP932 code (lead byte high) that reads back as `u`; 0 when CP932
// has none (U+0000 included).
uint16_t Cp932Of(char32_t u);

// The i-mode pictograms are named by their CP932 code, not by Unicode.
inline bool IsPictogramNumber(uint32_t n) { return n >= 0xF89F && n <= 0xF9FC; }

// A reference at text[at] (which is "&"): "&#NNN;", "&#xHHH;" or one of
// the HTML 4 named entities, with its ";".
struct TCharRef {
    size_t length = 0;   // 0: no reference starts here
    char32_t code = 0;   // the Unicode character, or a pictogram's CP932 code
    bool pictogram = false;
};
TCharRef ReadCharRef(std::string_view text, size_t at);

// The CP932 code a reference stands for, or 0 when the character is kept
// as the reference itself (CP932 lacks it, or it is a control character).
uint16_t Cp932OfRef(const TCharRef& ref);

// UTF-8 text as CP932, characters CP932 lacks as references; a broken
// sequence becomes "&#xFFFD;" and is counted in `broken`.
std::string Utf8ToCp932Refs(std::string_view utf8, int& broken);

// Whether a raw record's text is one character reference (so it stands
// for a character, not for markup).
bool IsCharRefText(std::string_view text);

}  // namespace html
