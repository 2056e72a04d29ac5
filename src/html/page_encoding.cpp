#include "html/page_encoding.h"

#include "common/convert.h"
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

TPageText ReadPageText(std::string_view page) {
    TPageText out;
    auto convert = [&](common::TEncoding from) {
        common::TConverted converted = common::ToShiftJis(page, from);
        out.sjis = std::move(converted.bytes);
        out.substituted = converted.substituted;
    };
    if (page.substr(0, 3) == "\xEF\xBB\xBF") {
        out.charset = DeclaredCharset(page);
        convert(common::TEncoding::Utf8);
        return out;
    }
    out.charset = DeclaredCharset(page);
    if (SameAscii(out.charset, "utf-8")) {
        convert(common::TEncoding::Utf8);
    } else if (SameAscii(out.charset, "iso-2022-jp") || SameAscii(out.charset, "euc-jp") ||
               SameAscii(out.charset, "x-euc-jp")) {
        if (page.find('\x1B') != std::string_view::npos) {
            convert(common::TEncoding::Iso2022Jp);
        } else if (common::DetectEncoding(page) == common::TEncoding::EucJp) {
            convert(common::TEncoding::EucJp);
        } else {
            out.asIs = true;
        }
    } else {
        out.asIs = true;
    }
    return out;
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
