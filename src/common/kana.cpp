// Half-width katakana to full-width, as Japanese Windows programs widen them
// before writing JIS text or when half-width input is turned off.
#include <cstdint>

#include "common/codepage.h"
#include "common/convert.h"

namespace common {

namespace {

constexpr unsigned char kFirstHalfKana = 0xA1;
constexpr unsigned char kLastHalfKana = 0xDF;
constexpr unsigned char kVoicedMark = 0xDE;      // ﾞ
constexpr unsigned char kSemiVoicedMark = 0xDF;  // ﾟ
constexpr unsigned char kHalfU = 0xB3;           // ｳ
constexpr uint16_t kFullVu = 0x8394;             // ヴ

// Full-width CP932 code of each half-width byte 0xA1 (｡) to 0xDF (ﾟ).
constexpr uint16_t kFullKana[] = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342,  // ｡｢｣､･ｦｧｨ
    0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362, 0x815B,  // ｩｪｫｬｭｮｯｰ
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E,  // ｱｲｳｴｵｶｷｸ
    0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E,  // ｹｺｻｼｽｾｿﾀ
    0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C,  // ﾁﾂﾃﾄﾅﾆﾇﾈ
    0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E,  // ﾉﾊﾋﾌﾍﾎﾏﾐ
    0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389, 0x838A,  // ﾑﾒﾓﾔﾕﾖﾗﾘ
    0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,          // ﾙﾚﾛﾜﾝﾞﾟ
};

bool IsHalfKana(unsigned char c) { return c >= kFirstHalfKana && c <= kLastHalfKana; }
// ｶ-ﾄ and ﾊ-ﾎ take the voiced mark; their voiced full-width form is the next code.
bool TakesVoicedMark(unsigned char c) { return (c >= 0xB6 && c <= 0xC4) || (c >= 0xCA && c <= 0xCE); }
// ﾊ-ﾎ take the semi-voiced mark; the full-width form is two codes on.
bool TakesSemiVoicedMark(unsigned char c) { return c >= 0xCA && c <= 0xCE; }

void AppendCode(std::string& out, uint16_t code) {
    out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
}

}  // namespace

std::string HalfToFullKana(std::string_view sjis) {
    std::string out;
    out.reserve(sjis.size() * 2);
    for (size_t i = 0; i < sjis.size();) {
        size_t len = CharLength(sjis, i, 932);
        auto c = static_cast<unsigned char>(sjis[i]);
        if (len != 1 || !IsHalfKana(c)) {
            out.append(sjis.substr(i, len));
            i += len;
            continue;
        }
        uint16_t code = kFullKana[c - kFirstHalfKana];
        auto next = i + 1 < sjis.size() ? static_cast<unsigned char>(sjis[i + 1]) : 0;
        size_t used = 1;
        if (next == kVoicedMark && c == kHalfU) {
            code = kFullVu;
            used = 2;
        } else if (next == kVoicedMark && TakesVoicedMark(c)) {
            code += 1;
            used = 2;
        } else if (next == kSemiVoicedMark && TakesSemiVoicedMark(c)) {
            code += 2;
            used = 2;
        }
        AppendCode(out, code);
        i += used;
    }
    return out;
}

}  // namespace common
