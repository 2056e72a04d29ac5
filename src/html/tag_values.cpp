/*
 * Turns attribute values and token text into the numbers the record builder stores. It decodes
 * character references into CP932 bytes, reads colours from a name table or from hex digits, and
 * maps keywords to codes for alignment, list type, input type, font size and BR CLEAR. The readers
 * that take a target leave it untouched when the attribute is missing or nothing matches.
 * ParseCount is also what TTag's integer and length readers go through.
 */
#include "html/tag_values.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "common/codepage.h"
#include "html/char_refs.h"
#include "html/tags.h"

namespace html {

namespace {

// One entry of the colour-name table; `rgb` is written in 0xRRGGBB order and is swapped only when
// ReadColor returns it.
struct TNamedColor {
    const char* name;
    int32_t rgb;
};

constexpr TNamedColor kColorNames[] = {
    {"aliceblue", 0xF0F8FF}, {"antiquewhite", 0xFAEBD7}, {"aqua", 0x00FFFF}, {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF}, {"beige", 0xF5F5DC}, {"bisque", 0xFFE4C4}, {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD}, {"blue", 0x0000FF}, {"blueviolet", 0x8A2BE2}, {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887}, {"cadetblue", 0x5F9EA0}, {"chartreuse", 0x7FFF00}, {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50}, {"cornflowerblue", 0x6495ED}, {"cornsilk", 0xFFF8DC}, {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF}, {"darkblue", 0x00008B}, {"darkcyan", 0x008B8B}, {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9}, {"darkgreen", 0x006400}, {"darkkhaki", 0xBDB76B}, {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F}, {"darkorange", 0xFF8C00}, {"darkorchid", 0x9932CC}, {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A}, {"darkseagreen", 0x8FBC8F}, {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F}, {"darkturquoise", 0x00CED1}, {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493}, {"deepskyblue", 0x00BFFF}, {"dimgray", 0x696969}, {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222}, {"floralwhite", 0xFFFAF0}, {"forestgreen", 0x228B22}, {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC}, {"ghostwhite", 0xF8F8FF}, {"gold", 0xFFD700}, {"goldenrod", 0xDAA520},
    {"gray", 0x808080}, {"green", 0x008000}, {"greenyellow", 0xADFF2F}, {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4}, {"indianred", 0xCD5C5C}, {"indigo", 0x4B0082}, {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C}, {"lavender", 0xE6E6FA}, {"lavenderblush", 0xFFF0F5}, {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD}, {"lightblue", 0xADD8E6}, {"lightcoral", 0xF08080}, {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2}, {"lightgreen", 0x90EE90}, {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1}, {"lightsalmon", 0xFFA07A}, {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA}, {"lightslategray", 0x778899}, {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0}, {"lime", 0x00FF00}, {"limegreen", 0x32CD32}, {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF}, {"maroon", 0x800000}, {"mediumaquamarine", 0x66CDAA}, {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3}, {"mediumpurple", 0x9370DB}, {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE}, {"mediumspringgreen", 0x00FA9A}, {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585}, {"midnightblue", 0x191970}, {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1}, {"moccasin", 0xFFE4B5}, {"navajowhite", 0xFFDEAD}, {"navy", 0x000080},
    {"oldlace", 0xFDF5E6}, {"olive", 0x808000}, {"olivedrab", 0x6B8E23}, {"orange", 0xFFA500},
    {"orangered", 0xFF4500}, {"orchid", 0xDA70D6}, {"palegoldenrod", 0xEEE8AA}, {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE}, {"palevioletred", 0xDB7093}, {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9}, {"peru", 0xCD853F}, {"pink", 0xFFC0CB}, {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6}, {"purple", 0x800080}, {"red", 0xFF0000}, {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1}, {"saddlebrown", 0x8B4513}, {"salmon", 0xFA8072}, {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57}, {"seashell", 0xFFF5EE}, {"sienna", 0xA0522D}, {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB}, {"slateblue", 0x6A5ACD}, {"slategray", 0x708090}, {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F}, {"steelblue", 0x4682B4}, {"tan", 0xD2B48C}, {"teal", 0x008080},
    {"thistle", 0xD8BFD8}, {"tomato", 0xFF6347}, {"turquoise", 0x40E0D0}, {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3}, {"white", 0xFFFFFF}, {"whitesmoke", 0xF5F5F5}, {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
};
// Pins the table to the 140 names the header promises, so an entry added or lost fails the build.
static_assert(std::size(kColorNames) == 140);

// Folds only ASCII A-Z to lower case, so bytes of double-byte characters compare exactly; strings
// of different lengths never match.
bool SameAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Gives -1 for anything that is not a hex digit, which ReadColor takes as an unreadable value.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// 0x00RRGGBB -> 0x00BBGGRR
int32_t SwapRedBlue(int32_t rgb) {
    // For example, 0xF0F8FF (aliceblue) becomes 0xFFF8F0: the low and high bytes trade places and
    // green stays in the middle.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

}  // namespace

// With no "&" at all the text is returned as a copy and no decoding loop runs.
std::string DecodeEntities(std::string_view text) {
    size_t amp = text.find('&');
    if (amp == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (amp != std::string_view::npos) {
        out.append(text.substr(pos, amp - pos));
        const TCharRef ref = ReadCharRef(text, amp);
        const uint16_t code = Cp932OfRef(ref);
        // Codes above 0xFF are double-byte CP932 characters, written lead byte first and then
        // trail byte.
        if (code > 0xFF) {
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        } else if (code != 0) {
            out += static_cast<char>(code);
        } else {
            // Not a reference, or one CP932 cannot hold: kept as written.
            out.append(text.substr(amp, std::max<size_t>(ref.length, 1)));
        }
        // The step is at least one byte even when ReadCharRef reports length 0, so a bare "&" is
        // copied and the scan always moves forward.
        pos = amp + std::max<size_t>(ref.length, 1);
        amp = text.find('&', pos);
    }
    out.append(text.substr(pos));
    return out;
}

// Names are tried before digits, case-insensitively, by a linear scan of the table. The "#" is
// optional, so "FF0000" and "#FF0000" read alike.
int32_t ReadColor(std::string_view value, int32_t fallback) {
    if (value.empty()) return fallback;
    for (const TNamedColor& named : kColorNames) {
        if (SameAscii(value, named.name)) return SwapRedBlue(named.rgb);
    }
    std::string_view digits = value.front() == '#' ? value.substr(1) : value;
    // More than eight digits do not fit 32 bits: not a number.
    if (digits.empty() || digits.size() > 8) return fallback;
    uint32_t number = 0;
    for (char c : digits) {
        int d = HexDigit(c);
        if (d < 0) return fallback;
        number = number * 16 + static_cast<uint32_t>(d);
    }
    // Up to eight digits are accepted, but only the low 24 bits are kept: "#80FF0000" keeps
    // 0xFF0000 and returns 0x0000FF.
    return SwapRedBlue(static_cast<int32_t>(number & 0xFFFFFF));
}

int AlignCode(std::string_view value) {
    struct TAlignWord {
        const char* word;
        int code;
    };
    // Case-insensitive, first match wins; CENTER and MIDDLE share code 4.
    static constexpr TAlignWord kWords[] = {{"CENTER", 4}, {"MIDDLE", 4}, {"LEFT", 1},     {"RIGHT", 2},
                                            {"TOP", 3},    {"BOTTOM", 5}, {"ABSMIDDLE", 6}};
    for (const TAlignWord& w : kWords) {
        if (SameAscii(value, w.word)) return w.code;
    }
    return 0;
}

void ReadAlign(const TTag& tag, std::string_view attr, uint32_t allowed, uint8_t& target) {
    int index = tag.IndexOfAttr(attr);
    if (index < 0) return;
    int code = AlignCode(tag.Attr(index).Value);
    // Code 0, an unknown word, never sets the target. With kTableAligns (bits 1 and 2),
    // ALIGN=CENTER gives code 4, whose bit is absent, so the target keeps its value.
    if (code > 0 && (allowed & (1u << code))) target = static_cast<uint8_t>(code);
}

void ReadVAlign(const TTag& tag, std::string_view attr, uint8_t& target) {
    std::string value = tag.AttrText(attr);
    // A missing attribute gives an empty string, which matches nothing and leaves the target as it
    // was.
    if (SameAscii(value, "CENTER") || SameAscii(value, "MIDDLE")) target = 4;
    else if (SameAscii(value, "TOP")) target = 3;
    else if (SameAscii(value, "BOTTOM")) target = 5;
}

void ReadListType(const TTag& tag, uint8_t& target) {
    struct TListWord {
        const char* word;
        uint8_t code;
    };
    // The exact-case pass must come first because "A"/"a" and "I"/"i" are distinct codes; only the
    // first three entries (disc, circle, square) are retried without regard to case.
    static constexpr TListWord kWords[] = {{"disc", 12}, {"circle", 13}, {"square", 14}, {"1", 15},
                                           {"A", 16},    {"a", 17},      {"I", 18},      {"i", 19}};
    std::string value = tag.AttrText("TYPE");
    for (const TListWord& w : kWords) {
        if (value == w.word) {
            target = w.code;
            return;
        }
    }
    // The words also in any case; "A" and "a" stay apart.
    for (size_t i = 0; i < 3; ++i) {
        if (SameAscii(value, kWords[i].word)) {
            target = kWords[i].code;
            return;
        }
    }
}

int InputTypeCode(const TTag& tag) {
    struct TInputWord {
        const char* word;
        int code;
    };
    static constexpr TInputWord kWords[] = {{"text", 12},   {"password", 12}, {"checkbox", 14}, {"radio", 14},
                                            {"submit", 16}, {"reset", 16},    {"button", 16},   {"hidden", 17},
                                            {"image", 18},  {"file", 19}};
    // A missing TYPE reads as empty, matches nothing and falls through to 12, the code for text.
    std::string value = tag.AttrText("TYPE");
    for (const TInputWord& w : kWords) {
        if (SameAscii(value, w.word)) return w.code;
    }
    return 12;
}

int FontSizeCode(std::string_view value) {
    if (value.empty()) return 0;
    int32_t n = 0;
    if (value.front() == '+' || value.front() == '-') {
        if (!ParseCount(value.substr(1), n) || n < 1) return 0;
        // Relative sizes are capped: "+2" gives 15, "+9" gives 19, "-3" gives 10, "-8" gives 13.
        // "+0" and "-0" fail the n < 1 test and give 0.
        if (value.front() == '+') return n >= 6 ? 19 : 13 + n;
        return n >= 6 ? 13 : 7 + n;
    }
    // An absolute size must be all digits, so "3" gives 3 and "20" or "x" give 0.
    if (!ParseCount(value, n)) return 0;
    // Codes above 19 do not exist; such a size is read as not given.
    return n <= 19 ? n : 0;
}

uint8_t BreakClearCode(const TTag& tag) {
    // Returns 2 when there are no attributes or the first one is not CLEAR; a bare CLEAR or
    // CLEAR=ALL gives 5.
    if (tag.AttrCount() == 0) return 2;
    const TTagAttr first = tag.Attr(0);
    if (!SameAscii(first.Name, "CLEAR")) return 2;
    if (SameAscii(first.Value, "LEFT")) return 3;
    if (SameAscii(first.Value, "RIGHT")) return 4;
    return 5;
}

bool ParseCount(std::string_view text, int32_t& value) {
    // Ten digits is the longest string that can still fit; the int64 sum cannot overflow for ten
    // digits, and "2147483648" is rejected by the range check. On failure `value` is left as it
    // was.
    if (text.empty() || text.size() > 10) return false;
    int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    // The check against int32_t max runs after the whole string is summed, so any ten-digit value
    // above it is refused as a unit.
    if (n > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(n);
    return true;
}

std::string TrimSpaces(std::string_view text) {
    // Every byte up to and including space counts as blank, so tabs, CR and LF are trimmed too.
    // The unsigned cast keeps bytes of 0x80 and above, which include double-byte characters, from
    // being taken as blanks.
    size_t a = 0, b = text.size();
    while (a < b && static_cast<unsigned char>(text[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(text[b - 1]) <= ' ') --b;
    return std::string(text.substr(a, b - a));
}

}  // namespace html
