#pragma once
// Character-set conversion at the edges of the programs. Everything inside
// is CP932 bytes (Shift_JIS as Windows has it); widgets get UTF-16 and the
// file system UTF-8. Characters a target cannot hold are substituted and
// counted in text; never silently dropped or truncated. A byte sequence that
// is broken in the source is substituted and counted the same way, and
// conversion goes on with the next character.
#include <optional>
#include <string>
#include <string_view>

namespace common {

enum class TEncoding {
    ShiftJis,   // CP932
    EucJp,      // EUC-JP with the Microsoft extensions (iconv EUC-JP-MS)
    Iso2022Jp,  // JIS; half-width kana widened first when writing
    Utf8,       // without BOM
    Utf8Bom,    // with BOM when writing; reading accepts both
    Utf16Le,
};

struct TConverted {
    std::string bytes;
    int substituted = 0;  // characters replaced because the target lacks them
};

// Text in `from` to CP932. A BOM is dropped when reading UTF-8.
TConverted ToShiftJis(std::string_view bytes, TEncoding from);
// CP932 text to `to`. ISO-2022-JP gets half-width katakana widened first.
TConverted FromShiftJis(std::string_view sjis, TEncoding to);

// The plain iconv pass over the whole text, without the conversion tables
// and without BOM handling; the tables must give exactly what this gives.
TConverted TranscodeWithIconv(std::string_view bytes, TEncoding from, TEncoding to);

// Shorthands for the edges: CP932 <-> UTF-8 with substitution.
std::string SjisToUtf8(std::string_view sjis);
std::string Utf8ToSjis(std::string_view utf8, int* substituted = nullptr);
// For file names: the conversion only when every character maps, else none.
std::optional<std::string> Utf8ToSjisExact(std::string_view utf8);
std::optional<std::string> SjisToUtf8Exact(std::string_view sjis);
// CP932 <-> UTF-16 for widgets, with substitution.
std::u16string SjisToUtf16(std::string_view sjis);
std::string Utf16ToSjis(std::u16string_view text, int* substituted = nullptr);

// Half-width katakana (0xA1-0xDF, with voiced-sound marks combined) to
// full-width CP932 katakana; everything else unchanged.
std::string HalfToFullKana(std::string_view sjis);

// Guesses the encoding of raw page bytes (BOM, escape sequences, byte
// statistics); Shift_JIS when nothing else fits. Plain ASCII is Shift_JIS.
TEncoding DetectEncoding(std::string_view bytes);

}  // namespace common
