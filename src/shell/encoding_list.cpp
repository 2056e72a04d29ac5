/*
 * Holds the list of encodings a page can use, filled either from a built-in table or from a
 * comma-text file, and writes it back in the same form. Default rows are UTF-8 in the source and
 * are converted to CP932 when they become entries. Each file line goes through SplitCommaText and
 * must give six fields with in-range numbers. Add keeps only the first entry of a name. Item falls
 * back to the built-in Shift_JIS row, so a lookup always yields an entry. EncodingList is one
 * process-wide list that starts from the defaults.
 */
#include "shell/encoding_list.h"

#include <optional>

#include "common/codepage.h"
#include "common/convert.h"
#include "common/fileutil.h"
#include "common/format.h"

namespace shell {

namespace {

// One default entry in source form; FromRow converts its four texts to CP932 and copies the two
// numbers.
struct TDefaultRow {
    const char* name;
    const char* propFont;
    const char* fixedFont;
    const char* displayName;  // UTF-8 here, CP932 in the list
    int codePage;
    int charset;
};

// Order matters: DefaultEncodings adds rows in this order, and BuiltInEncoding takes row 3 by
// position, so inserting a row above it changes the fallback entry.
constexpr TDefaultRow kDefaults[] = {
    {"iso-8859-1", "Times New Roman", "Curier New", "欧米(iso-8859-1)", 1252, 0},
    {"iso-8859-2", "Times New Roman", "Curier New", "中欧(iso-8859-2)", 1250, 0},
    {"windows-1252", "Times New Roman", "Curier New", "欧米(Windows)", 1252, 0},
    {"Shift_JIS", "ＭＳ Ｐゴシック", "ＭＳ ゴシック", "日本語(Shift-JIS)", 932, 128},
    {"iso-2022-jp", "ＭＳ Ｐゴシック", "ＭＳ ゴシック", "日本語(JIS)", 932, 128},
    {"euc-jp", "ＭＳ Ｐゴシック", "ＭＳ ゴシック", "日本語(EUC)", 932, 128},
    {"UTF-8", "ＭＳ Ｐゴシック", "ＭＳ ゴシック", "日本語(UTF-8)", 932, 128},
    {"euc-kr", "GulimChe", "GulimChe", "韓国(euc-kr)", 949, 129},
    {"ks_c_5601-1987", "GulimChe", "GulimChe", "韓国(ks_c_5601-1987)", 949, 129},
    {"gb2312", "MS Song", "MS Song", "簡体字(gb2312)", 936, 134},
    {"big5", "MingLiU", "MingLiU", "繁体字(big5)", 950, 136},
};

// Bounds a stored code page and character set must keep; a line with a number outside them is
// skipped. Lines with fewer than kFieldCount fields are skipped too, and extra fields are ignored.
constexpr int kMaxCodePage = 32767;
constexpr int kMaxCharset = 255;
constexpr size_t kFieldCount = 6;

TSysFont FromRow(const TDefaultRow& row) {
    return {common::Utf8ToSjis(row.name), common::Utf8ToSjis(row.propFont), common::Utf8ToSjis(row.fixedFont),
            common::Utf8ToSjis(row.displayName), row.codePage, row.charset};
}

// Wraps the field in quotes and doubles each quote inside, so a"b becomes "a""b"; SplitCommaText
// undoes this.
std::string Quoted(std::string_view field) {
    std::string out = "\"";
    for (char c : field) {
        out += c;
        if (c == '"') out += '"';  // a quote never is a trail byte in CP932
    }
    return out + "\"";
}

// Characters up to the blank end a field; none of them is ever a CP932
// trail byte (those start at 0x40), so a byte scan is safe here.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' ' && c != '\0'; }

// The default of -1 makes unparsable text fail the same test as a negative number. With max 32767,
// "932" gives 932 and "40000" gives none.
std::optional<int> NumberIn(const std::string& text, int max) {
    int64_t n = common::StrToIntDef(text, -1);
    if (n < 0 || n > max) return std::nullopt;
    return static_cast<int>(n);
}

std::string FilePath(const std::string& folder) {
    return common::IncludeTrailingSlash(folder) + std::string(kEncodeFileName);
}

// Splits at every CR or LF; the i > start test drops empty pieces, so CR LF yields no empty line.
// The loop runs one past the end to flush a last line that has no terminator.
std::vector<std::string_view> Lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') continue;
        if (i > start) lines.push_back(bytes.substr(start, i - start));
        start = i + 1;
    }
    return lines;
}

}  // namespace

// Linear scan; the first matching entry wins.
int TSysFontList::Find(std::string_view name) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (common::SameText(items_[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

const TSysFont& TSysFontList::Item(int index) const {
    if (index < 0 || index >= Count()) return BuiltInEncoding();
    return items_[static_cast<size_t>(index)];
}

// Because a duplicate name is refused, when a file lists a name twice the earlier line is the one
// kept.
bool TSysFontList::Add(TSysFont font) {
    if (Find(font.name) >= 0) return false;
    items_.push_back(std::move(font));
    return true;
}

// An index outside the list is ignored without notice, as in Delete.
void TSysFontList::Replace(int index, TSysFont font) {
    if (index >= 0 && index < Count()) items_[static_cast<size_t>(index)] = std::move(font);
}

void TSysFontList::Delete(int index) {
    if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

// Built once, on the first call, and kept for the life of the program.
const TSysFont& BuiltInEncoding() {
    static const TSysFont builtIn = FromRow(kDefaults[3]);
    return builtIn;
}

TSysFontList DefaultEncodings() {
    TSysFontList list;
    for (const TDefaultRow& row : kDefaults) list.Add(FromRow(row));
    return list;
}

// The two numbers are quoted like the texts, and each line ends in CR LF.
std::string EncodeFileText(const TSysFontList& list) {
    std::string out;
    for (const TSysFont& f : list.Items()) {
        out += Quoted(f.name) + "," + Quoted(f.propFont) + "," + Quoted(f.fixedFont) + "," + Quoted(f.displayName) +
               "," + Quoted(common::IntToStr(f.codePage)) + "," + Quoted(common::IntToStr(f.charset)) + "\r\n";
    }
    return out;
}

// A blank ends an unquoted field and also separates fields: `"a""b" , c,` gives a"b, c and an
// empty field, and `x y` gives x and y. A quoted field with no closing quote takes the rest of the
// line.
std::vector<std::string> SplitCommaText(std::string_view line) {
    std::vector<std::string> fields;
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && IsBlank(line[i])) ++i;
    };
    skipBlanks();
    while (i < line.size()) {
        std::string field;
        if (line[i] == '"') {
            for (++i; i < line.size(); ++i) {
                if (line[i] != '"') {
                    field += line[i];
                } else if (i + 1 < line.size() && line[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
            // Text after the closing quote up to the separator belongs to no field.
            while (i < line.size() && line[i] != ',' && !IsBlank(line[i])) ++i;
        } else {
            while (i < line.size() && line[i] != ',' && !IsBlank(line[i])) field += line[i++];
        }
        fields.push_back(std::move(field));
        skipBlanks();
        if (i < line.size() && line[i] == ',') {
            ++i;
            skipBlanks();
            if (i == line.size()) fields.emplace_back();  // a trailing comma ends in an empty field
        }
    }
    return fields;
}

// Lines with an empty name or a number out of range are dropped, not reported.
TSysFontList ParseEncodeFile(std::string_view bytes) {
    TSysFontList list;
    for (std::string_view line : Lines(bytes)) {
        std::vector<std::string> f = SplitCommaText(line);
        if (f.size() < kFieldCount) continue;
        std::optional<int> codePage = NumberIn(f[4], kMaxCodePage);
        std::optional<int> charset = NumberIn(f[5], kMaxCharset);
        if (f[0].empty() || !codePage || !charset) continue;
        list.Add({f[0], f[1], f[2], f[3], *codePage, *charset});
    }
    return list;
}

// Both a missing file and one without any usable line give the defaults.
TSysFontList LoadEncodeFile(const std::string& folder) {
    if (std::optional<std::string> bytes = common::ReadFileBytes(FilePath(folder))) {
        TSysFontList list = ParseEncodeFile(*bytes);
        // A file that gave nothing would leave pages without any encoding.
        if (list.Count() > 0) return list;
    }
    return DefaultEncodings();
}

bool SaveEncodeFile(const std::string& folder, const TSysFontList& list) {
    return common::WriteFileAtomic(FilePath(folder), EncodeFileText(list));
}

// A function-local static, so the defaults are built on the first call.
TSysFontList& EncodingList() {
    static TSysFontList list = DefaultEncodings();
    return list;
}

}  // namespace shell
