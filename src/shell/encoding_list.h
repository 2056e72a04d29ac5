#pragma once
// The list of character encodings a page can have: for each character set
// name the fonts to show it in, its display name, code page and Windows
// character set number. Kept in "encode.ini" in the data folder. Texts are
// CP932 bytes.
#include <string>
#include <string_view>
#include <vector>

namespace shell {

inline constexpr std::string_view kEncodeFileName = "encode.ini";

struct TSysFont {
    std::string name;         // character set name, "Shift_JIS"
    std::string propFont;     // proportional font
    std::string fixedFont;    // fixed-pitch font
    std::string displayName;  // "日本語(Shift-JIS)"
    int codePage = 932;
    int charset = 128;
    bool operator==(const TSysFont&) const = default;
};

class TSysFontList {
public:
    // Index of the entry with this name (ASCII case ignored), -1 when none.
    int Find(std::string_view name) const;
    // The entry at `index`; the built-in "Shift_JIS" entry outside the list.
    const TSysFont& Item(int index) const;
    // The entry for a name, the built-in one when the list has none.
    const TSysFont& ForName(std::string_view name) const { return Item(Find(name)); }
    // Appends unless an entry of the same name is there; answers whether it did.
    bool Add(TSysFont font);
    void Replace(int index, TSysFont font);
    void Delete(int index);
    void Assign(const TSysFontList& other) { items_ = other.items_; }
    int Count() const { return static_cast<int>(items_.size()); }
    const std::vector<TSysFont>& Items() const { return items_; }
    bool operator==(const TSysFontList&) const = default;

private:
    std::vector<TSysFont> items_;
};

// The entry answered for an index outside the list.
const TSysFont& BuiltInEncoding();
// The list a first start has.
TSysFontList DefaultEncodings();

// One line per entry:
//   "Shift_JIS","ＭＳ Ｐゴシック","ＭＳ ゴシック","日本語(Shift-JIS)","932","128"
// A quote inside a field is doubled.
std::string EncodeFileText(const TSysFontList& list);
// Entries of the lines that have six fields with whole numbers (code page
// 0-32767, character set 0-255) and a name not yet listed.
TSysFontList ParseEncodeFile(std::string_view bytes);
// Comma text: fields separated by "," (blanks around them skipped), quoted
// fields with "" for a quote; an unquoted field ends at a blank.
std::vector<std::string> SplitCommaText(std::string_view line);

// The list from "encode.ini" in `folder`; the defaults when the file is
// missing or has no usable line.
TSysFontList LoadEncodeFile(const std::string& folder);
bool SaveEncodeFile(const std::string& folder, const TSysFontList& list);

// The list of the running program.
TSysFontList& EncodingList();

}  // namespace shell
