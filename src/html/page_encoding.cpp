#include "html/page_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "common/convert.h"
#include "html/char_refs.h"
#include "html/tag_text.h"
#include "html/tag_values.h"
#include "html/tags.h"

namespace html {

namespace {

bool SameAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

// Where a raw block that starts at `at` ends (just after its end marker),
// or npos when `at` starts none.
size_t SkipRawBlock(std::string_view page, size_t at) {
    struct TBlock {
        std::string_view open, close;
    };
    static constexpr TBlock kBlocks[] = {{"<!--", "-->"}, {"<SCRIPT", "</SCRIPT>"}, {"<STYLE", "</STYLE>"}};
    for (const TBlock& b : kBlocks) {
        if (!StartsWithNoCase(page.substr(at), b.open)) continue;
        for (size_t p = at + b.open.size(); p < page.size(); ++p) {
            if (StartsWithNoCase(page.substr(p), b.close)) return p + b.close.size();
        }
        return page.size();
    }
    return std::string_view::npos;
}

bool IsNameEnd(char c) { return c == ' ' || c == '>' || c == '\r' || c == '\n' || c == '\t' || c == '/'; }

}  // namespace

std::string CharsetOfContent(std::string_view content) {
    size_t start = 0;
    while (start <= content.size()) {
        size_t semi = content.find(';', start);
        if (semi == std::string_view::npos) semi = content.size();
        std::string_view part = content.substr(start, semi - start);
        size_t eq = part.find('=');
        if (eq != std::string_view::npos && SameAscii(TrimSpaces(part.substr(0, eq)), "charset")) {
            std::string value = TrimSpaces(part.substr(eq + 1));
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            return value;
        }
        start = semi + 1;
    }
    return {};
}

std::string DeclaredCharset(std::string_view page) {
    size_t pos = 0;
    while ((pos = page.find('<', pos)) != std::string_view::npos) {
        size_t skipped = SkipRawBlock(page, pos);
        if (skipped != std::string_view::npos) {
            pos = skipped;
            continue;
        }
        if (pos + 5 < page.size() && StartsWithNoCase(page.substr(pos), "<META") && IsNameEnd(page[pos + 5])) {
            size_t close = page.find('>', pos);
            if (close == std::string_view::npos) return {};
            std::string raw(page.substr(pos, close - pos + 1));
            for (char& c : raw) {
                if (c == '\r' || c == '\n' || c == '\t') c = ' ';
            }
            TTag tag;
            tag.Parse(raw);
            if (SameAscii(tag.AttrText("HTTP-EQUIV"), "Content-type")) return CharsetOfContent(tag.AttrText("CONTENT"));
            pos = close;
        }
        ++pos;
    }
    return {};
}

namespace {

// Every byte above 0x7F is part of a well-formed EUC-JP character:
//   A1-FE A1-FE (JIS X 0208), 8E A1-DF (half-width kana), 8F A1-FE A1-FE (JIS X 0212)
bool IsValidEucJp(std::string_view page) {
    auto eucByte = [](unsigned char c) { return c >= 0xA1 && c <= 0xFE; };
    for (size_t i = 0; i < page.size();) {
        const auto c = static_cast<unsigned char>(page[i]);
        auto at = [&](size_t k) { return i + k < page.size() ? static_cast<unsigned char>(page[i + k]) : 0; };
        if (c < 0x80) {
            ++i;
        } else if (c == 0x8E && at(1) >= 0xA1 && at(1) <= 0xDF) {
            i += 2;
        } else if (c == 0x8F && eucByte(at(1)) && eucByte(at(2))) {
            i += 3;
        } else if (eucByte(c) && eucByte(at(1))) {
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

// Well-formed UTF-8 with at least one character beyond ASCII.
bool IsMultiByteUtf8(std::string_view page) {
    bool multiByte = false;
    for (size_t i = 0; i < page.size();) {
        const auto c = static_cast<unsigned char>(page[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        const size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > page.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto t = static_cast<unsigned char>(page[i + k]);
            if (t < 0x80 || t > 0xBF) return false;
        }
        // Overlong forms and surrogates are not UTF-8.
        const auto second = static_cast<unsigned char>(page[i + 1]);
        if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) || (c == 0xF0 && second < 0x90) ||
            (c == 0xF4 && second > 0x8F))
            return false;
        multiByte = true;
        i += length;
    }
    return multiByte;
}

bool HasJisEscape(std::string_view page) {
    return page.find("$B") != std::string_view::npos || page.find("$@") != std::string_view::npos ||
           page.find("$(D") != std::string_view::npos;
}

// EUC-JP and JIS through Unicode, so that JIS X 0212 characters CP932
// lacks stay as references.
// A byte iconv cannot read becomes U+FFFD and is counted.
std::string ThroughUnicode(std::string_view page, const char* iconvName, int& broken) {
    iconv_t cd = iconv_open("UTF-8", iconvName);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(page);
    std::string utf8(page.size() * 3 + 16, '\0');
    char* src = const_cast<char*>(page.data());
    size_t left = page.size();
    char* dst = utf8.data();
    size_t room = utf8.size();
    while (left > 0) {
        if (iconv(cd, &src, &left, &dst, &room) != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) break;  // cannot happen: three bytes out per byte in
        ++broken;
        ++src;
        --left;
        if (room >= 3) {
            std::memcpy(dst, "\xEF\xBF\xBD", 3);
            dst += 3;
            room -= 3;
        }
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv(cd, nullptr, nullptr, &dst, &room);
    utf8.resize(utf8.size() - room);
    iconv_close(cd);
    return Utf8ToCp932Refs(utf8, broken);
}

}  // namespace

TPageText ReadPageText(std::string_view page) {
    TPageText out;
    auto fromUtf8 = [&](std::string_view bytes) { out.sjis = Utf8ToCp932Refs(bytes, out.substituted); };
    out.charset = DeclaredCharset(page);
    if (page.substr(0, 3) == "\xEF\xBB\xBF") {
        fromUtf8(page.substr(3));
        if (out.charset.empty()) out.detected = "UTF-8";
        return out;
    }
    if (SameAscii(out.charset, "utf-8")) {
        fromUtf8(page);
    } else if (SameAscii(out.charset, "iso-2022-jp") || SameAscii(out.charset, "euc-jp") ||
               SameAscii(out.charset, "x-euc-jp")) {
        if (page.find('\x1B') != std::string_view::npos) {
            ReadJis(page, out);
        } else if (IsValidEucJp(page) || common::DetectEncoding(page) == common::TEncoding::EucJp) {
            out.sjis = ThroughUnicode(page, "EUC-JP-MS", out.substituted);
        } else {
            out.asIs = true;
        }
    } else if (!out.charset.empty()) {
        out.asIs = true;
    } else if (IsMultiByteUtf8(page)) {
        fromUtf8(page);
        out.detected = "UTF-8";
    } else if (HasJisEscape(page)) {
        ReadJis(page, out);
        out.detected = "ISO-2022-JP";
    } else {
        out.asIs = true;
    }
    return out;
}

void ReadJis(std::string_view page, TPageText& out) {
    // JIS X 0212 is read through iconv's ISO-2022-JP-2; the rest by the
    // converter that also knows half-width kana.
    if (page.find("\x1B$(D") != std::string_view::npos) {
        out.sjis = ThroughUnicode(page, "ISO-2022-JP-2", out.substituted);
        return;
    }
    common::TConverted converted = common::ToShiftJis(page, common::TEncoding::Iso2022Jp);
    out.sjis = std::move(converted.bytes);
    out.substituted = converted.substituted;
}

int CodePageOfCharset(std::string_view charset) {
    struct TCharsetPage {
        const char* name;
        int codePage;
    };
    // The encoding list's defaults.
    static constexpr TCharsetPage kCharsets[] = {
        {"iso-8859-1", 1252}, {"iso-8859-2", 1250}, {"windows-1252", 1252}, {"Shift_JIS", 932},
        {"iso-2022-jp", 932}, {"euc-jp", 932},      {"UTF-8", 932},         {"euc-kr", 949},
        {"ks_c_5601-1987", 949}, {"gb2312", 936},   {"big5", 950},
    };
    for (const TCharsetPage& c : kCharsets) {
        if (SameAscii(charset, c.name)) return c.codePage;
    }
    return 932;
}

}  // namespace html
