// Conversion between CP932 and the other encodings through iconv (JIS is
// done by hand, see iso2022jp.h). A bad byte in the source and a character
// the target lacks are each replaced by one substitute and counted, and
// conversion goes on with the next character.
#include "common/convert.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

#include <vector>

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

// Runs iconv over all of `in`. When it stops at a sequence it cannot take,
// `onBroken(rest, out)` appends a substitute and answers how many bytes to
// skip (at least one).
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
        out.resize(used);
        size_t skip = onBroken(std::string_view(src, left), out);
        if (skip == 0 || skip > left) skip = left;
        src += skip;
        left -= skip;
        used = out.size();
        out.resize(used + left * 4 + 16);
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

std::string_view WithoutBom(std::string_view bytes, TEncoding e) {
    if ((e == TEncoding::Utf8 || e == TEncoding::Utf8Bom) && bytes.starts_with(kUtf8Bom)) {
        return bytes.substr(kUtf8Bom.size());
    }
    if (e == TEncoding::Utf16Le && bytes.starts_with(kUtf16LeBom)) return bytes.substr(kUtf16LeBom.size());
    return bytes;
}

TConverted Transcode(std::string_view bytes, TEncoding from, TEncoding to) {
    TConverted result;
    iconv_t cd = CachedIconv(IconvName(to), IconvName(from));
    iconv_t decoder = CachedIconv("UTF-32LE", IconvName(from));
    if (cd == TIconvCache::kNone || decoder == TIconvCache::kNone) {
        result.bytes = std::string(bytes);
        return result;
    }
    // One pass straight from source to target; only where iconv stops is
    // the character looked at on its own, to tell a broken source sequence
    // from a character the target lacks.
    result.bytes = RunIconv(cd, bytes, [&](std::string_view rest, std::string& out) {
        size_t readable = ReadableCharLength(decoder, rest);
        out += Substitute(to, readable == 0);
        ++result.substituted;
        return readable != 0 ? readable : BrokenSequenceLength(rest, from);
    });
    return result;
}

}  // namespace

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
