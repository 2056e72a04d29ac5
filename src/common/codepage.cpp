#include "common/codepage.h"

namespace common {

namespace {

int EffectiveCodePage(int codePage) { return codePage == 0 ? kDefaultCodePage : codePage; }

unsigned char FoldLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }
unsigned char FoldUpper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

template <class Fold>
std::string FoldAscii(std::string_view s, int codePage, Fold fold) {
    std::string out(s);
    for (size_t i = 0; i < out.size();) {
        size_t len = CharLength(s, i, codePage);
        if (len == 1) out[i] = static_cast<char>(fold(static_cast<unsigned char>(out[i])));
        i += len;
    }
    return out;
}

}  // namespace

// Lead-byte ranges as the Windows ANSI code pages define them.
bool IsLeadByte(unsigned char c, int codePage) {
    switch (EffectiveCodePage(codePage)) {
        case 932:  // Shift_JIS (Microsoft)
            return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        case 936:  // GBK
        case 949:  // Unified Hangul
        case 950:  // Big5
            return c >= 0x81 && c <= 0xFE;
        default:
            return false;
    }
}

size_t CharLength(std::string_view s, size_t pos, int codePage) {
    if (pos >= s.size()) return 0;
    if (pos + 1 < s.size() && IsLeadByte(static_cast<unsigned char>(s[pos]), codePage)) return 2;
    return 1;
}

bool IsTrailByteAt(std::string_view s, size_t pos, int codePage) {
    if (pos >= s.size()) return false;
    // A byte that cannot be a lead byte always ends a character, so only the
    // run of lead-capable bytes just before `pos` matters: they pair up as
    // lead and trail from the start of the run, and `pos` is a trail byte
    // when the run is odd in length.
    size_t run = 0;
    while (run < pos && IsLeadByte(static_cast<unsigned char>(s[pos - run - 1]), codePage)) ++run;
    return run % 2 == 1;
}

size_t FindChar(std::string_view s, char ch, size_t from, int codePage) {
    size_t i = from;
    if (IsTrailByteAt(s, i, codePage)) ++i;
    for (; i < s.size(); i += CharLength(s, i, codePage)) {
        if (s[i] == ch && CharLength(s, i, codePage) == 1) return i;
    }
    return std::string_view::npos;
}

size_t FindLastChar(std::string_view s, char ch, int codePage) {
    size_t found = std::string_view::npos;
    for (size_t i = 0; i < s.size(); i += CharLength(s, i, codePage)) {
        if (CharLength(s, i, codePage) == 1 && s[i] == ch) found = i;
    }
    return found;
}

std::string LowerAscii(std::string_view s, int codePage) { return FoldAscii(s, codePage, FoldLower); }
std::string UpperAscii(std::string_view s, int codePage) { return FoldAscii(s, codePage, FoldUpper); }

int CompareText(std::string_view a, std::string_view b, int codePage) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        size_t lenA = CharLength(a, i, codePage);
        size_t lenB = CharLength(b, j, codePage);
        // A single byte is folded; a double-byte character compares as is,
        // both bytes, so that ア (83 41) and ヂ (83 61) stay different.
        for (size_t k = 0; k < lenA || k < lenB; ++k) {
            int ca = k < lenA ? static_cast<unsigned char>(a[i + k]) : -1;
            int cb = k < lenB ? static_cast<unsigned char>(b[j + k]) : -1;
            if (lenA == 1 && ca >= 0) ca = FoldLower(static_cast<unsigned char>(ca));
            if (lenB == 1 && cb >= 0) cb = FoldLower(static_cast<unsigned char>(cb));
            if (ca != cb) return ca < cb ? -1 : 1;
        }
        i += lenA;
        j += lenB;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

std::u16string ToCodes(std::string_view s, int codePage) {
    std::u16string codes;
    codes.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t len = CharLength(s, i, codePage);
        unsigned code = static_cast<unsigned char>(s[i]);
        if (len == 2) code = code * 256 + static_cast<unsigned char>(s[i + 1]);
        codes.push_back(static_cast<char16_t>(code));
        i += len;
    }
    return codes;
}

std::string FromCodes(std::u16string_view codes) {
    std::string s;
    s.reserve(codes.size() * 2);
    for (char16_t code : codes) {
        if (code > 0xFF) s.push_back(static_cast<char>(code >> 8));
        s.push_back(static_cast<char>(code & 0xFF));
    }
    return s;
}

}  // namespace common
