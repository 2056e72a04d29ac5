#pragma once
// The values of the controls several element dialogs share: the size box,
// the colour list, the access-key box, the item tree's choice, and the
// stored parameter list of objects and applets. Each is one implementation
// that every dialog with such a control uses; the windows only show them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace project {
class TItemFactory;
}

namespace dialogs {

// ---- size box ----

enum class TSizeMode { None = 0, Pixels = 1, Percent = 2 };

inline constexpr int kMaxPixels = 9999;
inline constexpr int kMaxPercent = 100;

// "指定しない" (or "標準"), "ﾋﾟｸｾﾙ指定" with a number, "％指定" with a number.
class TSizeValue {
public:
    TSizeValue() = default;
    // A stored length: 0 not given, positive pixels, negative percent.
    static TSizeValue FromLength(int32_t length);
    // 0, the number, or minus the number.
    int32_t Length() const;

    TSizeMode Mode() const { return mode_; }
    int Number() const { return number_; }
    // Choosing a mode keeps the number within the mode's range (a larger
    // number is cut to 100 when the percentage is chosen).
    void SetMode(TSizeMode mode);
    // Typed numbers are held within the mode's range.
    void SetNumber(int64_t n);
    int Minimum() const { return 1; }
    int Maximum() const { return mode_ == TSizeMode::Percent ? kMaxPercent : kMaxPixels; }
    bool NumberShown() const { return mode_ != TSizeMode::None; }
    bool operator==(const TSizeValue&) const = default;

private:
    TSizeMode mode_ = TSizeMode::None;
    int number_ = 0;
};

// ---- colour list ----

// The 16 colours of the colour lists (0x00BBGGRR), as the options hold them.
using TBasicColors = std::array<int32_t, 16>;
const TBasicColors& StandardColors();

// "標準" (not set), the 16 colours, "ｶｽﾀﾑ".
inline constexpr int kColorListDefault = 0;
inline constexpr int kColorListCustom = 17;
// The entry that shows `color`: "標準" for −1, a basic colour's entry, or
// "ｶｽﾀﾑ" for any other colour.
int ColorListIndex(int32_t color, const TBasicColors& basic);
// The colour of an entry; "ｶｽﾀﾑ" keeps `custom`.
int32_t ColorOfListIndex(int index, const TBasicColors& basic, int32_t custom);
// A colour typed or read from outside: −1 (not set) or 0–0xFFFFFF.
int32_t BoundColor(int64_t color);

// ---- access-key box ----

// "なし", "0"–"9", "*", "#".
const std::vector<std::string>& AccessKeyItems();
// Entry of a stored key (0 "なし" for an empty or unknown key).
int AccessKeyIndex(const std::string& key);
// The stored key of an entry (empty for "なし").
std::string AccessKeyOf(int index);

// ---- texts stored in delimited fields ----

// Bytes that separate the stored parameter and option lists.
inline constexpr char kFieldSeparator = '\x01';
inline constexpr char kNameValueSeparator = '\x02';
inline constexpr char kRawTextSeparator = '\x03';
// Removes the separator bytes 0x01-0x03 from a text typed or pasted into a
// field that is stored inside such a list; answers whether any went.
bool RemoveSeparators(std::string& text);
// The message shown when RemoveSeparators took something out.
extern const char* const kSeparatorsRemovedNote;

// ---- parameter list ----

struct TParameter {
    std::string Name, Value;
    bool operator==(const TParameter&) const = default;
};

// The stored form: "name" 0x02 "value" entries joined by 0x01, then 0x03
// and the raw text written after the parameters.
struct TParameterList {
    std::vector<TParameter> Items;
    std::string Raw;  // the "直接入力" memo
    static TParameterList Parse(const std::string& stored);
    // Names, values and the raw text lose any separator byte first.
    std::string Stored() const;
    // Answers whether a separator byte had to go.
    bool Clean();
};

// ---- item tree ----

// The id the tree gives for a chosen item: 0 for nothing, a folder, a home
// or an item of a kind the dialog does not take.
int32_t ChosenItem(const project::TItemFactory& factory, int32_t id, uint32_t kinds);

}  // namespace dialogs
