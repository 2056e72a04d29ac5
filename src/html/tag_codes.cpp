/*
 * Maps the text of a token to a tag code. A fixed table of names is built once, on first use, into
 * a hash map. Whatever stands between "<" and ">" is upper-cased (ASCII only) and looked up there.
 * Several names share a code, so the builder sees TH as TD and EM or STRONG as B.
 */
#include "html/tag_codes.h"

#include <array>
#include <string>
#include <unordered_map>

namespace html {

namespace {

// One row of the name table: a tag name (end tags written with their "/") and the code it maps to.
struct TNamedCode {
    const char* name;
    int code;
};

// NOFRAME (not NOFRAMES) is the name the pages of the time used with this
// editor; NOFRAMES is an unknown tag.
constexpr TNamedCode kTagNames[] = {
    {"HEAD", 2}, {"/HEAD", 3}, {"BASEFONT", 4}, {"BGSOUND", 5}, {"BODY", 6}, {"/BODY", 7},
    {"TITLE", 8}, {"/TITLE", 9}, {"META", 10}, {"BASE", 11}, {"P", 12}, {"/P", 13},
    {"H1", 14}, {"H2", 15}, {"H3", 16}, {"H4", 17}, {"H5", 18}, {"H6", 19},
    {"/H1", 20}, {"/H2", 20}, {"/H3", 20}, {"/H4", 20}, {"/H5", 20}, {"/H6", 20},
    {"PRE", 21}, {"/PRE", 22}, {"BLOCKQUOTE", 23}, {"/BLOCKQUOTE", 24},
    {"DL", 25}, {"/DL", 26}, {"DT", 27}, {"/DT", 28}, {"DD", 29}, {"/DD", 30},
    {"UL", 31}, {"/UL", 32}, {"OL", 33}, {"/OL", 34}, {"LI", 35}, {"/LI", 36},
    {"BR", 37}, {"HR", 38}, {"IMG", 39}, {"MAP", 40}, {"/MAP", 41}, {"AREA", 42}, {"EMBED", 43},
    {"OBJECT", 46}, {"/OBJECT", 47}, {"PARAM", 48}, {"APPLET", 44}, {"/APPLET", 45},
    {"MARQUEE", 49}, {"/MARQUEE", 50}, {"TABLE", 51}, {"/TABLE", 56}, {"TR", 52}, {"/TR", 53},
    {"TD", 54}, {"/TD", 55}, {"TH", 54}, {"/TH", 55}, {"THEAD", 57}, {"/THEAD", 58},
    {"TBODY", 59}, {"/TBODY", 60}, {"TFOOT", 57}, {"/TFOOT", 58},
    {"A", 63}, {"/A", 64}, {"B", 65}, {"/B", 66}, {"BLINK", 67}, {"/BLINK", 68},
    {"FONT", 69}, {"/FONT", 70}, {"I", 71}, {"/I", 72}, {"S", 73}, {"/S", 74},
    {"SUP", 75}, {"/SUP", 76}, {"SUB", 77}, {"/SUB", 78}, {"TT", 79}, {"/TT", 80},
    {"U", 81}, {"/U", 82}, {"EM", 65}, {"/EM", 66}, {"STRONG", 65}, {"/STRONG", 66},
    {"NOBR", 83}, {"/NOBR", 84}, {"RUBY", 85}, {"/RUBY", 86}, {"RB", 87}, {"/RB", 88},
    {"RT", 89}, {"/RT", 90}, {"RP", 91}, {"/RP", 92}, {"CENTER", 93}, {"/CENTER", 94},
    {"DIV", 95}, {"/DIV", 96}, {"FRAMESET", 97}, {"/FRAMESET", 98}, {"FRAME", 99},
    {"NOFRAME", 100}, {"/NOFRAME", 101}, {"FORM", 102}, {"/FORM", 103}, {"INPUT", 104},
    {"TEXTAREA", 105}, {"/TEXTAREA", 106}, {"SELECT", 107}, {"/SELECT", 108}, {"OPTION", 109},
};
// Pins the row count, so adding or dropping a row without updating this number fails to compile.
static_assert(std::size(kTagNames) == 119);

const std::unordered_map<std::string, int>& NameTable() {
    // A function-local static, built on the first call only; C++ runs this initialization once,
    // even with concurrent callers.
    static const auto table = [] {
        std::unordered_map<std::string, int> map;
        // First entry wins, as in a search in table order.
        for (const TNamedCode& entry : kTagNames) map.emplace(entry.name, entry.code);
        return map;
    }();
    return table;
}

// No name in the table is longer, so longer text is answered as unknown without building the
// upper-case copy.
constexpr size_t kLongestName = 11;  // "/BLOCKQUOTE"

}  // namespace

int TagCodeOf(std::string_view text) {
    // Fewer than three characters cannot hold "<", a name and ">"; such text, or text not in angle
    // brackets, counts as text.
    if (text.size() < 3 || text.front() != '<' || text.back() != '>') return tcText;
    std::string_view name = text.substr(1, text.size() - 2);
    if (name.size() > kLongestName) return tcUnknown;
    // Example: "<li>" gives the name "li", upper-cased to "LI" and found as 35 (tcLi); "<Th>"
    // gives 54, the TD code. The whole text between the brackets must equal a name, so "<IMG
    // src=x>" matches none and returns tcUnknown.
    std::string upper(name);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    auto found = NameTable().find(upper);
    return found == NameTable().end() ? tcUnknown : found->second;
}

}  // namespace html
