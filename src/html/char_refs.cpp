/*
 * Converts Unicode characters to CP932 codes and reads HTML character references. A table of every
 * CP932 code, keyed by the character it decodes to, answers Cp932Of and Utf8ToCp932Refs. A map of
 * entity names, built once from kNamed and kLatin1, answers named references. ReadCharRef parses
 * one reference, and Cp932OfRef turns it into a CP932 code or keeps it as a reference.
 * Utf8ToCp932Refs walks UTF-8 text: it copies ASCII runs, writes CP932 bytes for characters the
 * table holds, and writes "&#x...;" references for the rest and for broken sequences.
 */
#include "html/char_refs.h"

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>

#include "common/convert.h"

namespace html {

namespace {

// One entity: its name without "&" and ";", and the code point it reads as.
struct TNamedChar {
    std::string_view name;
    char32_t code;
};

// The HTML 4 entities beyond the Latin-1 block (which follows in order
// below), and "apos".
constexpr TNamedChar kNamed[] = {
    {"quot", 34}, {"amp", 38}, {"apos", 39}, {"lt", 60}, {"gt", 62},
    {"OElig", 338}, {"oelig", 339}, {"Scaron", 352}, {"scaron", 353}, {"Yuml", 376}, {"fnof", 402},
    {"circ", 710}, {"tilde", 732},
    {"Alpha", 913}, {"Beta", 914}, {"Gamma", 915}, {"Delta", 916}, {"Epsilon", 917}, {"Zeta", 918},
    {"Eta", 919}, {"Theta", 920}, {"Iota", 921}, {"Kappa", 922}, {"Lambda", 923}, {"Mu", 924}, {"Nu", 925},
    {"Xi", 926}, {"Omicron", 927}, {"Pi", 928}, {"Rho", 929}, {"Sigma", 931}, {"Tau", 932}, {"Upsilon", 933},
    {"Phi", 934}, {"Chi", 935}, {"Psi", 936}, {"Omega", 937},
    {"alpha", 945}, {"beta", 946}, {"gamma", 947}, {"delta", 948}, {"epsilon", 949}, {"zeta", 950},
    {"eta", 951}, {"theta", 952}, {"iota", 953}, {"kappa", 954}, {"lambda", 955}, {"mu", 956}, {"nu", 957},
    {"xi", 958}, {"omicron", 959}, {"pi", 960}, {"rho", 961}, {"sigmaf", 962}, {"sigma", 963}, {"tau", 964},
    {"upsilon", 965}, {"phi", 966}, {"chi", 967}, {"psi", 968}, {"omega", 969}, {"thetasym", 977},
    {"upsih", 978}, {"piv", 982},
    {"ensp", 8194}, {"emsp", 8195}, {"thinsp", 8201}, {"zwnj", 8204}, {"zwj", 8205}, {"lrm", 8206},
    {"rlm", 8207}, {"ndash", 8211}, {"mdash", 8212}, {"lsquo", 8216}, {"rsquo", 8217}, {"sbquo", 8218},
    {"ldquo", 8220}, {"rdquo", 8221}, {"bdquo", 8222}, {"dagger", 8224}, {"Dagger", 8225}, {"bull", 8226},
    {"hellip", 8230}, {"permil", 8240}, {"prime", 8242}, {"Prime", 8243}, {"lsaquo", 8249},
    {"rsaquo", 8250}, {"oline", 8254}, {"frasl", 8260}, {"euro", 8364}, {"image", 8465}, {"weierp", 8472},
    {"real", 8476}, {"trade", 8482}, {"alefsym", 8501},
    {"larr", 8592}, {"uarr", 8593}, {"rarr", 8594}, {"darr", 8595}, {"harr", 8596}, {"crarr", 8629},
    {"lArr", 8656}, {"uArr", 8657}, {"rArr", 8658}, {"dArr", 8659}, {"hArr", 8660},
    {"forall", 8704}, {"part", 8706}, {"exist", 8707}, {"empty", 8709}, {"nabla", 8711}, {"isin", 8712},
    {"notin", 8713}, {"ni", 8715}, {"prod", 8719}, {"sum", 8721}, {"minus", 8722}, {"lowast", 8727},
    {"radic", 8730}, {"prop", 8733}, {"infin", 8734}, {"ang", 8736}, {"and", 8743}, {"or", 8744},
    {"cap", 8745}, {"cup", 8746}, {"int", 8747}, {"there4", 8756}, {"sim", 8764}, {"cong", 8773},
    {"asymp", 8776}, {"ne", 8800}, {"equiv", 8801}, {"le", 8804}, {"ge", 8805}, {"sub", 8834},
    {"sup", 8835}, {"nsub", 8836}, {"sube", 8838}, {"supe", 8839}, {"oplus", 8853}, {"otimes", 8855},
    {"perp", 8869}, {"sdot", 8901}, {"lceil", 8968}, {"rceil", 8969}, {"lfloor", 8970}, {"rfloor", 8971},
    {"lang", 9001}, {"rang", 9002}, {"loz", 9674}, {"spades", 9824}, {"clubs", 9827}, {"hearts", 9829},
    {"diams", 9830},
};

// U+00A0 to U+00FF in order.
constexpr std::string_view kLatin1[] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
    "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
    "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
    "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
    "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};
static_assert(std::size(kLatin1) == 96);

// Built on the first call and then shared. The map is allocated on the heap and never deleted, and
// its keys are views of constant literals, so they stay valid. Where a name repeats, emplace keeps
// the first code.
const std::unordered_map<std::string_view, char32_t>& NamedChars() {
    static const auto* table = [] {
        auto* map = new std::unordered_map<std::string_view, char32_t>();
        for (const TNamedChar& n : kNamed) map->emplace(n.name, n.code);
        // For example, index 9 ("copy") gives 0xA0 + 9 = U+00A9.
        for (size_t i = 0; i < std::size(kLatin1); ++i) map->emplace(kLatin1[i], static_cast<char32_t>(0xA0 + i));
        return map;
    }();
    return *table;
}

// The one character of a short UTF-8 text; nullopt when it holds more.
std::optional<char32_t> SingleChar(std::string_view utf8) {
    if (utf8.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    // The length is chosen from the lead byte alone: below 0x80 one byte, below 0xE0 two, below
    // 0xF0 three, otherwise four.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (utf8.size() != length) return std::nullopt;
    // The lead keeps its low bits (mask 0x7F >> length), and each later byte adds six. For "é", C3
    // A9 gives length 2, 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t u = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) u = (u << 6) | (static_cast<unsigned char>(utf8[k]) & 0x3F);
    return u;
}

// CP932 lead bytes of two-byte codes: 81-9F and E0-FC.
bool IsLead(unsigned c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// CP932 trail bytes: 40-FC without 7F.
bool IsTrail(unsigned c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// Every CP932 code by the character it reads as. Where two codes read as
// the same character (the NEC and IBM copies of a symbol), the one the
// reverse conversion gives wins, as it does for text converted whole.
class TCp932Table {
public:
    // The "()" zero-fills the array, so 0 in a slot means "no code". The lambda enter skips a code
    // that does not convert, that decodes to more than one character, or that decodes to a
    // character beyond the BMP or to U+0000. The first code seen for a character takes the slot.
    TCp932Table() : codes_(new uint16_t[0x10000]()) {
        auto enter = [&](uint16_t code, std::string_view bytes) {
            std::optional<std::string> utf8 = common::SjisToUtf8Exact(bytes);
            if (!utf8) return;
            std::optional<char32_t> u = SingleChar(*utf8);
            if (!u || *u >= 0x10000 || *u == 0) return;
            // codes_ has 0x10000 entries, which the *u < 0x10000 test above keeps this index
            // within.
            uint16_t& slot = codes_[*u];
            if (slot == 0) {
                slot = code;
                return;
            }
            // On a second code for the same character, the reverse conversion picks the slot's
            // code, but only when it gives two bytes; otherwise the earlier code stays.
            std::optional<std::string> back = common::Utf8ToSjisExact(*utf8);
            if (back && back->size() == 2) slot = static_cast<uint16_t>(static_cast<unsigned char>((*back)[0]) << 8 |
                                                                        static_cast<unsigned char>((*back)[1]));
        };
        // Single-byte codes: ASCII from 1 (0 would decode to U+0000 and be skipped) and the
        // half-width katakana A1-DF.
        for (unsigned c = 1; c < 0x100; ++c) {
            if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) {
                const char byte = static_cast<char>(c);
                enter(static_cast<uint16_t>(c), std::string_view(&byte, 1));
            }
        }
        // Each lead and trail pair forms code lead << 8 | trail, so bytes 82 A0 give 0x82A0.
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLead(lead)) continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (!IsTrail(trail)) continue;
                const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                enter(static_cast<uint16_t>(lead << 8 | trail), std::string_view(bytes, 2));
            }
        }
    }
    // Any character beyond the BMP gives 0, as if CP932 lacked it.
    uint16_t At(char32_t u) const { return u < 0x10000 ? codes_[u] : 0; }

private:
    std::unique_ptr<uint16_t[]> codes_;
};

// Built on first use, with every code converted once, then shared by all callers.
const TCp932Table& Table() {
    static const TCp932Table table;
    return table;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Uppercase hex with leading zeros dropped, but the digits at shifts 4 and 0 are always written,
// so at least two appear: 0xE9 gives "&#xE9;", 5 gives "&#x05;" and 0x1F600 gives "&#x1F600;". Six
// digits cover up to 0x10FFFF.
void AppendRef(std::string& out, char32_t u) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "&#x";
    bool started = false;
    for (int shift = 20; shift >= 0; shift -= 4) {
        const unsigned digit = (u >> shift) & 0xF;
        if (digit != 0 || started || shift < 8) {
            out += kHex[digit];
            started = true;
        }
    }
    out += ';';
}

// The CP932 bytes of `code`, or the reference to `u` when there is none.
void AppendCodeOrRef(std::string& out, uint16_t code, char32_t u) {
    if (code == 0) {
        AppendRef(out, u);
    } else if (code > 0xFF) {
        out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
    } else {
        out += static_cast<char>(code);
    }
}

}  // namespace

uint16_t Cp932Of(char32_t u) { return Table().At(u); }

// At least three characters must follow from at. A numeric reference takes an optional x or X and
// at most eight digits, which keeps n within uint32. It must end in ";", be nonzero, be at most
// 0x10FFFF and not be a surrogate. For example, "&#233;" gives length 6 and code 233. More than
// eight digits fail, because the ninth is not ";".
TCharRef ReadCharRef(std::string_view text, size_t at) {
    TCharRef ref;
    if (at + 2 >= text.size() || text[at] != '&') return ref;
    size_t p = at + 1;
    if (text[p] == '#') {
        ++p;
        const bool hex = p < text.size() && (text[p] == 'x' || text[p] == 'X');
        if (hex) ++p;
        const size_t digits = p;
        uint32_t n = 0;
        while (p < text.size() && p - digits < 8) {
            const int d = hex ? HexValue(text[p]) : (text[p] >= '0' && text[p] <= '9' ? text[p] - '0' : -1);
            if (d < 0) break;
            n = n * (hex ? 16 : 10) + static_cast<uint32_t>(d);
            ++p;
        }
        if (p == digits || p >= text.size() || text[p] != ';' || n == 0 || n > 0x10FFFF) return ref;
        if (n >= 0xD800 && n <= 0xDFFF) return ref;
        ref.length = p + 1 - at;
        ref.code = n;
        // A number in F89F-F9FC (63647 to 63996 in decimal) names a pictogram by its CP932 code,
        // so code then holds that code, not a Unicode character.
        ref.pictogram = IsPictogramNumber(n);
        return ref;
    }
    const size_t name = p;
    // A name may run to nine letters or digits; anything longer fails on the missing ";". The
    // lookup below is case-sensitive, so "Eacute" and "eacute" differ.
    while (p < text.size() && p - name <= 8 &&
           ((text[p] >= 'a' && text[p] <= 'z') || (text[p] >= 'A' && text[p] <= 'Z') || (text[p] >= '0' && text[p] <= '9')))
        ++p;
    if (p == name || p >= text.size() || text[p] != ';') return ref;
    const auto& named = NamedChars();
    auto found = named.find(text.substr(name, p - name));
    if (found == named.end()) return ref;
    ref.length = p + 1 - at;
    ref.code = found->second;
    return ref;
}

// A pictogram's number is already its CP932 code. Any other character goes through the table,
// which may give 0, and the reference is then kept.
uint16_t Cp932OfRef(const TCharRef& ref) {
    if (ref.length == 0) return 0;
    if (ref.pictogram) return static_cast<uint16_t>(ref.code);
    if (ref.code < 0x20) return 0;  // a control character stays a reference
    return Cp932Of(ref.code);
}

// Appends to a counter the caller already holds rather than resetting it, so ThroughUnicode can
// add these to its own count.
std::string Utf8ToCp932Refs(std::string_view in, int& broken) {
    const TCp932Table& table = Table();
    std::string out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        // Markup is mostly ASCII: runs of it go across whole.
        size_t run = i;
        while (run < in.size() && static_cast<unsigned char>(in[run]) < 0x80) ++run;
        if (run > i) {
            out.append(in, i, run - i);
            i = run;
            continue;
        }
        const auto lead = static_cast<unsigned char>(in[i]);
        // Leads C2-DF, E0-EF and F0-F4 start 2, 3 and 4 byte sequences. Any other byte (C0, C1, F5
        // and above, or a stray continuation byte) gets length 0 and counts as broken.
        size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        char32_t u = length == 0 ? 0 : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            // Past the end reads as 0, so a truncated sequence fails the continuation test.
            const auto c = i + k < in.size() ? static_cast<unsigned char>(in[i + k]) : 0;
            if (c < 0x80 || c > 0xBF) {
                length = 0;
                break;
            }
            u = (u << 6) | (c & 0x3F);
        }
        constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        // kShortest rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
        if (length == 0 || u < kShortest[length] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
            ++broken;
            AppendRef(out, 0xFFFD);
            ++i;
            while (i < in.size() && static_cast<unsigned char>(in[i]) >= 0x80 && static_cast<unsigned char>(in[i]) <= 0xBF) ++i;
            continue;
        }
        // A character the table lacks becomes a reference; é (U+00E9) is written "&#xE9;".
        AppendCodeOrRef(out, table.At(u), u);
        i += length;
    }
    return out;
}

// True only when the whole text is a single reference: "&amp;" is, "&amp;x" is not.
bool IsCharRefText(std::string_view text) {
    return !text.empty() && text.front() == '&' && ReadCharRef(text, 0).length == text.size();
}

}  // namespace html
