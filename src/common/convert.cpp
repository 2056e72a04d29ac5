// Conversion between CP932 and the other encodings through iconv (JIS is
// done by hand, see iso2022jp.h). A bad byte in the source and a character
// the target lacks are each replaced by one substitute and counted, and
// conversion goes on with the next character. The common stateless
// conversions run over tables learnt from iconv (charset_table.h), which
// hand back to iconv whatever they cannot answer.
#include "common/convert.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>

#include <memory>
#include <mutex>
#include <vector>

#include "common/charset_table.h"
#include "common/codepage.h"
#include "common/iso2022jp.h"

namespace common {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

const char* IconvName(TEncoding e) {
    switch (e) {
        case TEncoding::ShiftJis: return "CP932";
        case TEncoding::EucJp: return "EUC-JP-MS";
        case TEncoding::Iso2022Jp: return "ISO-2022-JP";  // not used: done by hand
        case TEncoding::Utf8:
        case TEncoding::Utf8Bom: return "UTF-8";
        case TEncoding::Utf16Le: return "UTF-16LE";
    }
    return "CP932";
}

// Conversion descriptors, opened once per thread and direction: opening one
// loads iconv's converter module, which costs more than converting a page.
// Each use starts from the initial shift state.
class TIconvCache {
public:
    ~TIconvCache() {
        for (const TEntry& e : entries_)
            if (e.cd != kNone) iconv_close(e.cd);
    }
    // The descriptor, or kNone when iconv cannot convert between the two.
    iconv_t Get(const char* to, const char* from) {
        for (const TEntry& e : entries_)
            if (std::strcmp(e.to, to) == 0 && std::strcmp(e.from, from) == 0) return Reset(e.cd);
        entries_.push_back({to, from, iconv_open(to, from)});
        return entries_.back().cd;
    }

    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

private:
    struct TEntry {
        const char* to;  // IconvName's literals
        const char* from;
        iconv_t cd;
    };
    static iconv_t Reset(iconv_t cd) {
        if (cd != kNone) iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return cd;
    }
    std::vector<TEntry> entries_;
};

iconv_t CachedIconv(const char* to, const char* from) {
    thread_local TIconvCache cache;
    return cache.Get(to, from);
}

bool IsUtf8Continuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

bool IsEucByte(unsigned char c) { return c >= 0xA1 && c <= 0xFE; }

// How many bytes of `rest` (which starts with a sequence iconv refused) make
// up the one broken character, so that the next character is read intact.
size_t BrokenSequenceLength(std::string_view rest, TEncoding from) {
    auto byte = [&](size_t i) { return i < rest.size() ? static_cast<unsigned char>(rest[i]) : 0; };
    switch (from) {
        case TEncoding::ShiftJis:
            return CharLength(rest, 0, 932);
        case TEncoding::EucJp:
            if (byte(0) == 0x8F) return IsEucByte(byte(1)) && IsEucByte(byte(2)) ? 3 : 1;
            if (byte(0) == 0x8E) return byte(1) >= 0xA1 && byte(1) <= 0xDF ? 2 : 1;
            if (IsEucByte(byte(0))) return IsEucByte(byte(1)) ? 2 : 1;
            return 1;
        case TEncoding::Utf8:
        case TEncoding::Utf8Bom: {
            size_t want = Utf8SequenceLength(byte(0));
            size_t n = 1;
            while (n < want && n < rest.size() && IsUtf8Continuation(byte(n))) ++n;
            return n;
        }
        case TEncoding::Utf16Le:
            return rest.size() >= 2 ? 2 : rest.size();
        case TEncoding::Iso2022Jp:
            return 1;
    }
    return 1;
}

struct TSubstitution {
    std::string_view text;
    size_t skip;  // source bytes it stands for, at least one
};

// Runs iconv over all of `in`. When it stops at a sequence it cannot take,
// `onBroken(rest)` gives the substitute and the bytes to skip. The buffer
// only ever grows, by doubling, so that text with many substitutes still
// converts in linear time.
template <class OnBroken>
std::string RunIconv(iconv_t cd, std::string_view in, OnBroken onBroken) {
    std::string out(in.size() * 2 + 16, '\0');
    size_t used = 0;
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    while (left > 0) {
        char* dst = out.data() + used;
        size_t room = out.size() - used;
        size_t r = iconv(cd, &src, &left, &dst, &room);
        used = static_cast<size_t>(dst - out.data());
        if (r != static_cast<size_t>(-1)) continue;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ (broken or unmappable) or EINVAL (cut off at the end).
        TSubstitution substitution = onBroken(std::string_view(src, left));
        if (out.size() - used < substitution.text.size()) out.resize(out.size() * 2 + substitution.text.size());
        std::memcpy(out.data() + used, substitution.text.data(), substitution.text.size());
        used += substitution.text.size();
        size_t skip = substitution.skip;
        if (skip == 0 || skip > left) skip = left;
        src += skip;
        left -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    }
    out.resize(used);
    return out;
}

bool IsUnicode(TEncoding e) { return e == TEncoding::Utf8 || e == TEncoding::Utf8Bom || e == TEncoding::Utf16Le; }

// What stands in for a character that could not be converted.
std::string_view Substitute(TEncoding to, bool brokenSource) {
    // A broken source byte becomes U+FFFD in a Unicode target; anything
    // else, and every character a target lacks, becomes "?".
    if (brokenSource && IsUnicode(to)) return to == TEncoding::Utf16Le ? std::string_view("\xFD\xFF", 2) : "\xEF\xBF\xBD";
    return "?";
}

// Bytes of the one character at the start of `rest` when the source
// encoding can read it (the target then lacks it), or 0 when it is broken.
size_t ReadableCharLength(iconv_t decoder, std::string_view rest) {
    iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    char unit[4];
    char* src = const_cast<char*>(rest.data());
    size_t left = rest.size();
    char* dst = unit;
    size_t room = sizeof unit;  // room for exactly one character
    iconv(decoder, &src, &left, &dst, &room);
    return room == 0 ? rest.size() - left : 0;
}

// The substitute for the character at the start of `rest`, where iconv
// stopped: a broken source sequence and a character the target lacks get
// different substitutes and skip different lengths.
TSubstitution SubstituteAt(std::string_view rest, TEncoding from, TEncoding to) {
    // A few bytes more than the longest character: iconv may convert all it
    // is given into a buffer of its own before it finds the one character
    // fits, which over the whole rest would cost the length of the text for
    // every substitute.
    constexpr size_t kBeyondLongestChar = 8;
    iconv_t decoder = CachedIconv("UTF-32LE", IconvName(from));
    size_t readable = ReadableCharLength(decoder, rest.substr(0, kBeyondLongestChar));
    size_t skip = readable != 0 ? readable : BrokenSequenceLength(rest, from);
    if (skip == 0 || skip > rest.size()) skip = rest.size();
    return {Substitute(to, readable == 0), skip};
}

std::string_view WithoutBom(std::string_view bytes, TEncoding e) {
    if ((e == TEncoding::Utf8 || e == TEncoding::Utf8Bom) && bytes.starts_with(kUtf8Bom)) {
        return bytes.substr(kUtf8Bom.size());
    }
    if (e == TEncoding::Utf16Le && bytes.starts_with(kUtf16LeBom)) return bytes.substr(kUtf16LeBom.size());
    return bytes;
}

// The result's bytes, made big enough up front for the table loops to write
// through a plain pointer: no character, substitute included, takes more
// than three bytes per source byte. The loops keep that pointer in a local
// variable so that it can live in a register.
class TTableOutput {
public:
    TTableOutput(TConverted& result, size_t sourceSize) : result_(result) {
        result_.bytes.resize(sourceSize * kMaxPerByte + sizeof(TCharEntry::bytes));
    }
    char* Begin() { return result_.bytes.data(); }
    void Close(const char* end) { result_.bytes.resize(static_cast<size_t>(end - result_.bytes.data())); }
    // Hands the rest of the source to iconv, for what the table cannot answer.
    void FinishWithIconv(const char* end, std::string_view rest, TEncoding from, TEncoding to) {
        Close(end);
        TConverted tail = TranscodeWithIconv(rest, from, to);
        result_.bytes += tail.bytes;
        result_.substituted += tail.substituted;
    }

private:
    static constexpr size_t kMaxPerByte = 3;
    TConverted& result_;
};

char* Put(char* out, const TCharEntry& entry) {
    std::memcpy(out, entry.bytes, sizeof entry.bytes);  // a fixed size copies fastest
    return out + entry.length;
}

// Where iconv stops on a character the substitute goes out as it would on
// the iconv path; `skip` gets the source bytes it stands for.
char* PutSubstitute(char* out, TConverted& result, std::string_view rest, TEncoding from, TEncoding to,
                    size_t& skip) {
    TSubstitution substitution = SubstituteAt(rest, from, to);
    std::memcpy(out, substitution.text.data(), substitution.text.size());
    ++result.substituted;
    skip = substitution.skip;
    return out + substitution.text.size();
}

// Length of the run of ASCII bytes at `i`, looked at eight at a time.
size_t AsciiRunLength(std::string_view in, size_t i) {
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    size_t start = i;
    // The first byte with its high bit set is the lowest in the word only
    // when the word was read little-endian.
    while (std::endian::native == std::endian::little && i + 8 <= in.size()) {
        uint64_t word;
        std::memcpy(&word, in.data() + i, 8);
        if (uint64_t high = word & kHighBits) return i - start + std::countr_zero(high) / 8;
        i += 8;
    }
    while (i < in.size() && static_cast<unsigned char>(in[i]) < 0x80) ++i;
    return i - start;
}

// Page text is mostly ASCII markup; where the table leaves ASCII as it is,
// runs of it are copied whole.
char* CopyAsciiRun(char* out, std::string_view in, size_t& i) {
    size_t run = AsciiRunLength(in, i);
    std::memcpy(out, in.data() + i, run);
    i += run;
    return out + run;
}

// One- and two-byte characters looked up by their bytes.
TConverted ConvertByPairs(TPairTable& table, std::string_view in, TEncoding from, TEncoding to) {
    TConverted result;
    TTableOutput output(result, in.size());
    char* out = output.Begin();
    const bool copyAscii = table.KeepsAscii();
    size_t i = 0;
    while (i < in.size()) {
        auto lead = static_cast<unsigned char>(in[i]);
        if (lead < 0x80 && copyAscii) {
            out = CopyAsciiRun(out, in, i);
            continue;
        }
        const TCharEntry* entry = &table.First(lead);
        size_t length = 1;
        bool cutOff = false;
        if (entry->length == TCharEntry::kNeedsMore) {
            if (i + 1 < in.size()) {
                entry = &table.Second(lead, static_cast<unsigned char>(in[i + 1]));
                length = 2;
            } else {
                cutOff = true;  // iconv stops on a lead byte at the end as well
            }
        }
        if (entry->Converted()) {
            out = Put(out, *entry);
        } else if (entry->length == TCharEntry::kStops || cutOff) {
            out = PutSubstitute(out, result, in.substr(i), from, to, length);
        } else {
            output.FinishWithIconv(out, in.substr(i), from, to);
            return result;
        }
        i += length;
    }
    output.Close(out);
    return result;
}

bool IsContinuation(std::string_view in, size_t i) {
    return i < in.size() && IsUtf8Continuation(static_cast<unsigned char>(in[i]));
}

// The code point and length of the well-formed, shortest-form UTF-8
// sequence at `i`; length 0 for anything else.
struct TUtf8Char {
    char32_t codePoint = 0;
    size_t length = 0;
};

TUtf8Char DecodeUtf8(std::string_view in, size_t i) {
    auto byte = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(in[i + k])); };
    char32_t lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    if (lead < 0xC2 || lead > 0xF4) return {};
    size_t length = Utf8SequenceLength(static_cast<unsigned char>(lead));
    for (size_t k = 1; k < length; ++k)
        if (!IsContinuation(in, i + k)) return {};
    char32_t codePoint = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) codePoint = (codePoint << 6) | (byte(k) & 0x3F);
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kShortest[length] || codePoint > 0x10FFFF) return {};
    return {codePoint, length};
}

// UTF-8 looked up by code point; four-byte characters, which no table row
// holds, are converted alone through iconv.
TConverted ConvertUtf8(TUtf8Table& table, std::string_view in, TEncoding to) {
    constexpr TEncoding from = TEncoding::Utf8;
    TConverted result;
    TTableOutput output(result, in.size());
    char* out = output.Begin();
    const bool copyAscii = table.KeepsAscii();
    size_t i = 0;
    while (i < in.size()) {
        if (static_cast<unsigned char>(in[i]) < 0x80 && copyAscii) {
            out = CopyAsciiRun(out, in, i);
            continue;
        }
        TUtf8Char c = DecodeUtf8(in, i);
        TCharEntry entry;
        if (c.length == 4)
            entry = ProbeChar(CachedIconv(IconvName(to), IconvName(from)), in.substr(i, 4));
        else if (c.length != 0)
            entry = table.At(c.codePoint);
        size_t length = c.length;
        if (entry.Converted()) {
            out = Put(out, entry);
        } else if (entry.length == TCharEntry::kStops) {
            out = PutSubstitute(out, result, in.substr(i), from, to, length);
        } else {
            output.FinishWithIconv(out, in.substr(i), from, to);
            return result;
        }
        i += length;
    }
    output.Close(out);
    return result;
}

// Tables for the stateless conversions text goes through most, each made
// on first use.
enum TTableSlot { kSjisToEuc, kSjisToUtf8, kSjisToUtf16, kEucToSjis, kTableSlots };

// Substitution reads single characters through a UTF-32LE decoder; where
// there is none the iconv path hands the text back unchanged, and so no
// table is made.
bool CanSubstitute(const char* from) { return TIconvHandle("UTF-32LE", from).IsOpen(); }

TPairTable* LearntPairTable(TTableSlot slot, const char* to, const char* from) {
    static std::once_flag once[kTableSlots];
    static std::unique_ptr<TPairTable> tables[kTableSlots];
    std::call_once(once[slot], [&] {
        if (CanSubstitute(from)) tables[slot] = TPairTable::Open(to, from);
    });
    return tables[slot].get();
}

TPairTable* PairTableFor(TEncoding from, TEncoding to) {
    if (from == TEncoding::EucJp && to == TEncoding::ShiftJis) return LearntPairTable(kEucToSjis, "CP932", "EUC-JP-MS");
    if (from != TEncoding::ShiftJis) return nullptr;
    switch (to) {
        case TEncoding::EucJp: return LearntPairTable(kSjisToEuc, "EUC-JP-MS", "CP932");
        case TEncoding::Utf8:
        case TEncoding::Utf8Bom: return LearntPairTable(kSjisToUtf8, "UTF-8", "CP932");
        case TEncoding::Utf16Le: return LearntPairTable(kSjisToUtf16, "UTF-16LE", "CP932");
        default: return nullptr;
    }
}

TUtf8Table* Utf8TableFor(TEncoding from, TEncoding to) {
    bool utf8 = from == TEncoding::Utf8 || from == TEncoding::Utf8Bom;
    if (!utf8 || to != TEncoding::ShiftJis) return nullptr;
    static const std::unique_ptr<TUtf8Table> table = CanSubstitute("UTF-8") ? TUtf8Table::Open("CP932") : nullptr;
    return table.get();
}

TConverted Transcode(std::string_view bytes, TEncoding from, TEncoding to) {
    if (TPairTable* table = PairTableFor(from, to)) return ConvertByPairs(*table, bytes, from, to);
    if (TUtf8Table* table = Utf8TableFor(from, to)) return ConvertUtf8(*table, bytes, to);
    return TranscodeWithIconv(bytes, from, to);
}

}  // namespace

TConverted TranscodeWithIconv(std::string_view bytes, TEncoding from, TEncoding to) {
    TConverted result;
    iconv_t cd = CachedIconv(IconvName(to), IconvName(from));
    if (cd == TIconvCache::kNone || CachedIconv("UTF-32LE", IconvName(from)) == TIconvCache::kNone) {
        result.bytes = std::string(bytes);
        return result;
    }
    // One pass straight from source to target; only where iconv stops is
    // the character looked at on its own, to tell a broken source sequence
    // from a character the target lacks.
    result.bytes = RunIconv(cd, bytes, [&](std::string_view rest) {
        ++result.substituted;
        return SubstituteAt(rest, from, to);
    });
    return result;
}

TConverted ToShiftJis(std::string_view bytes, TEncoding from) {
    if (from == TEncoding::ShiftJis) return {std::string(bytes), 0};
    if (from == TEncoding::Iso2022Jp) {
        TConverted result;
        result.bytes = Iso2022JpToSjis(bytes, result.substituted);
        return result;
    }
    return Transcode(WithoutBom(bytes, from), from, TEncoding::ShiftJis);
}

TConverted FromShiftJis(std::string_view sjis, TEncoding to) {
    switch (to) {
        case TEncoding::ShiftJis:
            return {std::string(sjis), 0};
        case TEncoding::Iso2022Jp: {
            TConverted result;
            result.bytes = SjisToIso2022Jp(HalfToFullKana(sjis), result.substituted);
            return result;
        }
        case TEncoding::Utf8Bom: {
            TConverted result = Transcode(sjis, TEncoding::ShiftJis, to);
            result.bytes.insert(0, kUtf8Bom);
            return result;
        }
        default:
            return Transcode(sjis, TEncoding::ShiftJis, to);
    }
}

std::string SjisToUtf8(std::string_view sjis) { return FromShiftJis(sjis, TEncoding::Utf8).bytes; }

std::string Utf8ToSjis(std::string_view utf8, int* substituted) {
    TConverted result = ToShiftJis(utf8, TEncoding::Utf8);
    if (substituted) *substituted = result.substituted;
    return std::move(result.bytes);
}

std::optional<std::string> Utf8ToSjisExact(std::string_view utf8) {
    TConverted result = Transcode(utf8, TEncoding::Utf8, TEncoding::ShiftJis);
    if (result.substituted != 0) return std::nullopt;
    return std::move(result.bytes);
}

std::optional<std::string> SjisToUtf8Exact(std::string_view sjis) {
    TConverted result = Transcode(sjis, TEncoding::ShiftJis, TEncoding::Utf8);
    if (result.substituted != 0) return std::nullopt;
    return std::move(result.bytes);
}

std::u16string SjisToUtf16(std::string_view sjis) {
    std::string bytes = FromShiftJis(sjis, TEncoding::Utf16Le).bytes;
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return text;
}

std::string Utf16ToSjis(std::u16string_view text, int* substituted) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    // No BOM stripping here: a widget's text is taken as it is.
    TConverted result = Transcode(bytes, TEncoding::Utf16Le, TEncoding::ShiftJis);
    if (substituted) *substituted = result.substituted;
    return std::move(result.bytes);
}

}  // namespace common
