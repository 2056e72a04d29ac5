// Guessing the encoding of page bytes that declare none.
#include <array>

#include "common/convert.h"

namespace common {

namespace {

// Escape sequences that only ISO-2022-JP text contains.
constexpr std::array<std::string_view, 6> kJisEscapes = {"\x1b$B", "\x1b$@", "\x1b(J", "\x1b(I", "\x1b$(B", "\x1b$(D"};

// A broken sequence weighs more than any number of good characters can
// make up for in a short text.
constexpr int kErrorWeight = 10;

// Both ends are inclusive, so InRange(c, 0x80, 0xBF) holds for 0x80 and 0xBF alike.
bool InRange(unsigned char c, unsigned char first, unsigned char last) { return c >= first && c <= last; }

bool HasHighBytes(std::string_view b) {
    for (char c : b) {
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    return false;
}

bool HasJisEscape(std::string_view b) {
    for (auto esc : kJisEscapes) {
        if (b.find(esc) != std::string_view::npos) return true;
    }
    return false;
}

bool IsValidUtf8(std::string_view b) {
    for (size_t i = 0; i < b.size();) {
        auto c = static_cast<unsigned char>(b[i]);
        // Length 0 marks a byte that cannot start a sequence: a stray continuation byte, the leads
        // 0xC0 and 0xC1, or 0xF5 and above.
        size_t len = c < 0x80 ? 1 : InRange(c, 0xC2, 0xDF) ? 2 : InRange(c, 0xE0, 0xEF) ? 3 : InRange(c, 0xF0, 0xF4) ? 4 : 0;
        // A sequence cut off by the end makes the whole text invalid; for example, a lone E3 as
        // the last byte does.
        if (len == 0 || i + len > b.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            if (!InRange(static_cast<unsigned char>(b[i + k]), 0x80, 0xBF)) return false;
        }
        i += len;
    }
    return true;
}

// Double-byte characters count two, kana (the commonest letters of
// Japanese text) one more; broken sequences count against.
int ShiftJisScore(std::string_view b) {
    int score = 0;
    for (size_t i = 0; i < b.size();) {
        auto c = static_cast<unsigned char>(b[i]);
        // ASCII and half-width katakana (0xA1-0xDF) are single bytes and add nothing to the score.
        if (c < 0x80 || InRange(c, 0xA1, 0xDF)) {
            ++i;
            continue;
        }
        bool lead = InRange(c, 0x81, 0x9F) || InRange(c, 0xE0, 0xFC);
        // A 0 past the end fails both trail ranges, so a lead byte at the very end counts as
        // broken.
        auto t = i + 1 < b.size() ? static_cast<unsigned char>(b[i + 1]) : 0;
        if (lead && (InRange(t, 0x40, 0x7E) || InRange(t, 0x80, 0xFC))) {
            // Here 0x82 and 0x83 are the kana leads, so 82 A0 scores 3 where a kanji scores 2.
            score += (c == 0x82 || c == 0x83) ? 3 : 2;
            i += 2;
        } else {
            score -= kErrorWeight;
            ++i;
        }
    }
    return score;
}

int EucJpScore(std::string_view b) {
    int score = 0;
    for (size_t i = 0; i < b.size();) {
        auto c = static_cast<unsigned char>(b[i]);
        auto at = [&](size_t k) { return i + k < b.size() ? static_cast<unsigned char>(b[i + k]) : 0; };
        if (c < 0x80) {
            ++i;
        } else if (c == 0x8E && InRange(at(1), 0xA1, 0xDF)) {
            score += 1;
            i += 2;
        } else if (c == 0x8F && InRange(at(1), 0xA1, 0xFE) && InRange(at(2), 0xA1, 0xFE)) {
            score += 2;
            i += 3;
        } else if (InRange(c, 0xA1, 0xFE) && InRange(at(1), 0xA1, 0xFE)) {
            // 0xA4 and 0xA5 are the EUC-JP kana rows, matching the Shift_JIS kana bonus.
            score += (c == 0xA4 || c == 0xA5) ? 3 : 2;
            i += 2;
        } else {
            score -= kErrorWeight;
            ++i;
        }
    }
    return score;
}

}  // namespace

// The order matters: JIS escapes must be found before the high-byte test, because ISO-2022-JP text
// is all 7-bit and would otherwise pass as plain ASCII.
TEncoding DetectEncoding(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return TEncoding::Utf8Bom;
    if (bytes.starts_with("\xFF\xFE")) return TEncoding::Utf16Le;
    if (HasJisEscape(bytes)) return TEncoding::Iso2022Jp;
    if (!HasHighBytes(bytes)) return TEncoding::ShiftJis;
    if (IsValidUtf8(bytes)) return TEncoding::Utf8;
    // A tie goes to Shift_JIS; for example, one broken byte in each scores -10 both ways.
    return EucJpScore(bytes) > ShiftJisScore(bytes) ? TEncoding::EucJp : TEncoding::ShiftJis;
}

}  // namespace common
