/*
 * Converts between CP932 and ISO-2022-JP by computing JIS X 0208 row/cell bytes from Shift_JIS
 * pairs and back. The encoder walks CP932 characters with CharLength and hands each one to a
 * writer. The writer emits an escape only when the character set changes and returns to ASCII at
 * the end. The decoder keeps the current designation, which the escape table or SO/SI switches,
 * and reads each byte or pair under it. Both functions only add to `substituted`, so the caller
 * must set it before the first call.
 */
#include "common/iso2022jp.h"

#include <cstring>

#include "common/codepage.h"

namespace common {

namespace {

constexpr char kEsc = 0x1B;

enum class TJisMode { Ascii, Kanji, Kana, Unsupported };

// Trail bytes are 0x40-0x7E and 0x80-0xFC; 0x7F is excluded.
bool IsSjisTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// Lead bytes whose rows exist in JIS X 0208 (with NEC row 13): rows 1-8,
// 13-62 and 63-84. Rows 9-12 are empty, EB-EF are beyond the standard and
// F0-FC are user-defined or IBM extensions.
bool HasJisRow(unsigned char lead) {
    return (lead >= 0x81 && lead <= 0x84) || (lead >= 0x87 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEA);
}

// Each lead byte covers two JIS rows: row2 is the even row, which takes trail bytes from 0x9F on,
// and lower trail bytes fall in the odd row before it. Trail bytes from 0x80 subtract one more
// (0x20 instead of 0x1F) to skip the 0x7F gap. Example: 88 9F gives row2 = (0x88-0x70)*2 = 0x30
// and j2 = 0x9F-0x7E = 0x21, so 30 21. Likewise 81 40 gives j1 = 0x22-1 = 0x21 and j2 = 0x40-0x1F
// = 0x21.
void SjisPairToJis(unsigned char s1, unsigned char s2, unsigned char& j1, unsigned char& j2) {
    unsigned row2 = static_cast<unsigned>(s1 - (s1 <= 0x9F ? 0x70 : 0xB0)) * 2;
    if (s2 >= 0x9F) {
        j1 = static_cast<unsigned char>(row2);
        j2 = static_cast<unsigned char>(s2 - 0x7E);
    } else {
        j1 = static_cast<unsigned char>(row2 - 1);
        j2 = static_cast<unsigned char>(s2 - (s2 >= 0x80 ? 0x20 : 0x1F));
    }
}

// The inverse: odd j1 rows use the low trail bytes and even rows start at 0x9F. Example: 30 21
// gives s1 = (0x31>>1)+0x70 = 0x88 and s2 = 0x21+0x7E = 0x9F.
void JisPairToSjis(unsigned char j1, unsigned char j2, std::string& out) {
    unsigned s1 = ((j1 + 1u) >> 1) + (j1 <= 0x5E ? 0x70u : 0xB0u);
    unsigned s2 = j2 + ((j1 & 1) ? (j2 >= 0x60 ? 0x20u : 0x1Fu) : 0x7Eu);
    out.push_back(static_cast<char>(s1));
    out.push_back(static_cast<char>(s2));
}

// Starts in ASCII, the same state the decoder assumes. Switch writes an escape only when the set
// changes, so a run of kanji costs a single ESC $ B.
class TJisWriter {
public:
    explicit TJisWriter(std::string& out) : out_(out) {}
    void Ascii(char c) {
        Switch(TJisMode::Ascii);
        out_.push_back(c);
    }
    void Kanji(unsigned char j1, unsigned char j2) {
        Switch(TJisMode::Kanji);
        out_.push_back(static_cast<char>(j1));
        out_.push_back(static_cast<char>(j2));
    }
    // Must be called once after the last character so that the output ends in ASCII.
    void Finish() { Switch(TJisMode::Ascii); }

private:
    void Switch(TJisMode mode) {
        if (mode == mode_) return;
        out_ += mode == TJisMode::Kanji ? "\x1b$B" : "\x1b(B";
        mode_ = mode;
    }
    std::string& out_;
    TJisMode mode_ = TJisMode::Ascii;
};

// Designations we understand, longest first so that ESC $ ( B is not taken
// for a shorter one.
struct TEscape {
    const char* bytes;
    TJisMode mode;
};
constexpr TEscape kEscapes[] = {
    {"\x1b&@\x1b$B", TJisMode::Kanji},       // JIS X 0208-1990 announcer
    {"\x1b$(B", TJisMode::Kanji},            // JIS X 0208 (long form)
    {"\x1b$(D", TJisMode::Unsupported},      // JIS X 0212
    {"\x1b$(O", TJisMode::Unsupported},      // JIS X 0213 plane 1
    {"\x1b$(Q", TJisMode::Unsupported},
    {"\x1b$(P", TJisMode::Unsupported},
    {"\x1b$(C", TJisMode::Unsupported},      // KS C 5601 (ISO-2022-JP-2)
    {"\x1b$B", TJisMode::Kanji},             // JIS X 0208-1983
    {"\x1b$@", TJisMode::Kanji},             // JIS C 6226-1978
    {"\x1b$A", TJisMode::Unsupported},       // GB 2312 (ISO-2022-JP-2)
    {"\x1b(B", TJisMode::Ascii},
    {"\x1b(J", TJisMode::Ascii},             // JIS X 0201 Roman, read as ASCII
    {"\x1b(H", TJisMode::Ascii},
    {"\x1b(I", TJisMode::Kana},              // JIS X 0201 katakana
};

bool IsJisByte(unsigned char c) { return c >= 0x21 && c <= 0x7E; }

}  // namespace

std::string SjisToIso2022Jp(std::string_view sjis, int& substituted) {
    std::string out;
    out.reserve(sjis.size() + sjis.size() / 2);
    TJisWriter writer(out);
    for (size_t i = 0; i < sjis.size();) {
        size_t len = CharLength(sjis, i, 932);
        auto c = static_cast<unsigned char>(sjis[i]);
        if (len == 2) {
            auto t = static_cast<unsigned char>(sjis[i + 1]);
            if (HasJisRow(c) && IsSjisTrail(t)) {
                unsigned char j1, j2;
                SjisPairToJis(c, t, j1, j2);
                writer.Kanji(j1, j2);
            } else {
                // A two-byte character outside the rows JIS X 0208 has yields one '?' for both
                // bytes.
                writer.Ascii('?');
                ++substituted;
            }
        } else if (c < 0x80) {
            writer.Ascii(static_cast<char>(c));
        } else {
            // Single bytes from 0x80, half-width kana included, have no JIS X 0208 form.
            writer.Ascii('?');
            ++substituted;
        }
        i += len;
    }
    writer.Finish();
    return out;
}

std::string Iso2022JpToSjis(std::string_view jis, int& substituted) {
    std::string out;
    out.reserve(jis.size());
    TJisMode mode = TJisMode::Ascii;
    TJisMode beforeShiftOut = TJisMode::Ascii;
    auto bad = [&] {
        out.push_back('?');
        ++substituted;
    };
    for (size_t i = 0; i < jis.size();) {
        auto c = static_cast<unsigned char>(jis[i]);
        if (c == static_cast<unsigned char>(kEsc)) {
            const TEscape* match = nullptr;
            for (const auto& e : kEscapes) {
                if (jis.substr(i).starts_with(e.bytes)) {
                    match = &e;
                    break;
                }
            }
            if (match) {
                mode = match->mode;
                i += std::strlen(match->bytes);
            } else {
                // An unknown escape costs only the ESC byte, and the bytes after it are read in
                // the current mode.
                bad();
                ++i;
            }
            continue;
        }
        if (c == 0x0E) {  // SO: half-width kana until SI
            // SI returns to the set that was active before SO, so ESC $ B, SO, kana, SI resumes
            // kanji.
            beforeShiftOut = mode;
            mode = TJisMode::Kana;
            ++i;
            continue;
        }
        if (c == 0x0F) {
            mode = beforeShiftOut;
            ++i;
            continue;
        }
        // Control characters (line ends, tabs) pass in every mode.
        if (c < 0x21 || c == 0x7F) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        if (c >= 0xA1 && c <= 0xDF) {  // 8-bit kana as some old mailers sent them
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        if (c >= 0x80) {
            bad();
            ++i;
            continue;
        }
        switch (mode) {
            case TJisMode::Ascii:
                out.push_back(static_cast<char>(c));
                ++i;
                break;
            case TJisMode::Kana:
                // Kana bytes 0x21-0x5F become CP932 0xA1-0xDF by adding 0x80.
                if (c <= 0x5F) {
                    out.push_back(static_cast<char>(c + 0x80));
                } else {
                    bad();
                }
                ++i;
                break;
            case TJisMode::Kanji:
            case TJisMode::Unsupported:
                if (i + 1 < jis.size() && IsJisByte(static_cast<unsigned char>(jis[i + 1]))) {
                    // Under an unsupported set a whole pair is consumed but gives a single '?'.
                    if (mode == TJisMode::Kanji) {
                        JisPairToSjis(c, static_cast<unsigned char>(jis[i + 1]), out);
                    } else {
                        bad();
                    }
                    i += 2;
                } else {
                    // A lone first byte, at the end of the input or before a control or 8-bit
                    // byte, gives '?', and the next byte is then read on its own.
                    bad();
                    ++i;
                }
                break;
        }
    }
    return out;
}

}  // namespace common
