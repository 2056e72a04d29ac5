#pragma once
// The editor's options: program-wide variables, read once from the registry
// when the main window is made and written once when it goes. Every value
// is stored as text (whole numbers in decimal, booleans "1"/"0"); a value
// that is missing, unreadable or out of its range reads as its default.
//
// The registry file is this program's own and holds UTF-8 text, as the
// history's paths do. In memory, face names and keywords are CP932 like the
// page text they go with; program paths stay UTF-8.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {
class TRegistry;
}

namespace shell {

inline constexpr std::string_view kRegistryRoot = "Software\\VORTANE\\PAGOREEN";
inline constexpr std::string_view kAsciiExtKey = "Software\\VORTANE\\PAGOREEN\\AsciiExt";
inline constexpr std::string_view kCusColorsKey = "Software\\VORTANE\\PAGOREEN\\CusColors";
inline constexpr std::string_view kDockKey = "Software\\VORTANE\\PAGOREEN\\TFormDock";

// A window rectangle; -1 everywhere means "place it as usual".
struct TRect {
    int left = -1, top = -1, right = -1, bottom = -1;
    bool operator==(const TRect&) const = default;
};

struct TSettings {
    TSettings();  // every default of the option table

    std::array<int, 16> toolCol{};  // "ToolCol1".."ToolCol16": colours of the font colour box (0x00BBGGRR)
    TRect fTag, fHtml;              // tag-insert and HTML windows
    int fSearchX = 0, fSearchY = 0, fRepX = 0, fRepY = 0;
    bool swapRet = false;           // Enter ends the paragraph, Ctrl+Enter breaks the line
    int ftpMin = 0;                 // minutes of difference that count as overwritten
    int ftpRemove = 0;              // unused upload files: 0 delete, 1 ask, 2 nothing
    bool noHalf = false;
    int fontSize = 0;               // 0 largest .. 4 smallest
    int treeMode = 0;               // 0 name, 1 comment, 2 name+comment, 3 comment+name
    int imgsWidth = 0, imgsHeight = 0, imgsTree = 0, imgsLeft = 0;
    std::array<std::string, 10> imgsKeys;  // CP932
    std::string imgsKey;                   // CP932
    bool imgsSub = false;
    int samSize = 0;                // thumbnail edge in pixels
    int samMax = 0;                 // thumbnails kept in the cache file
    bool autoOpen = false;
    int pageExt = 0;                // 0 none, 1 "html", 2 "htm"
    bool autoFtp = false, autoFtp2 = false;
    int retCode = 0;                // 0 CR+LF, 1 CR, 2 LF
    std::string ftpExeLogin, ftpParamLogin, ftpExeUpdate, ftpParamUpdate;
    bool packFolder = false;
    int extMemoBack = 0, extMemoFore = 0;
    std::string extMemoFont;        // CP932
    int extMemoHeight = 0;
    std::string extMemoEditor;      // program path
    bool extMemoWrap = false;
    bool syncTitle = false, noImgList = false, ftpHtmlOnly = false;
    int backup = 0;                 // generations kept; 0 none
    int recoverTime = 0;            // seconds between recovery copies; 0 none
    bool paletHide = false;
    int paletHideTime = 0;          // milliseconds
    bool tagLayout = false;
    std::string iePath, nnPath;     // program paths
    std::string defCharset;         // CP932
    int iModeSize = 0;              // columns << 16 | lines
    bool iModeNoView = false, useUNC = false, openUrlImage = false, openUrlImageProxy = false;
    int defComment = 0;             // 0 none, 1 file name, 2 without extension
    bool useSysCol = false;
    int palTarget = 0;              // bit 0 colour, 1 font, 2 link
    int listStyle = 0;              // 0 large icons .. 3 details
    std::array<int, 3> listWidth{};
    int treeWidth = 0;
    bool absUrl = false;
    bool fixedWin = false;          // "TFormDock" key
    // "CusColors": the colour dialog's custom colours as its own text, empty
    // where the dialog has none.
    std::array<std::string, 16> cusColors;

    bool operator==(const TSettings&) const = default;
};

// The options of the running program.
TSettings& Settings();

// Sjis: CP932 in memory, UTF-8 in the registry file; Utf8: the same text in
// both.
enum class TOptionKind { Int, Bool, Sjis, Utf8 };

using TOptionField = std::variant<int*, bool*, std::string*>;

// One stored value: where it lives, its kind, its default as stored text and
// the range a whole number must fall in.
struct TOptionDef {
    std::string key;  // full key path
    std::string name;
    TOptionKind kind = TOptionKind::Int;
    std::string defaultText;
    int64_t min = INT32_MIN, max = INT32_MAX;
    bool raiseToMin = false;  // below the range reads as the minimum, not the default
    bool (*valid)(int64_t) = nullptr;  // further test of a number in range
    std::function<TOptionField(TSettings&)> field;
};

// Every stored option, in the order it is written.
const std::vector<TOptionDef>& OptionTable();
const TOptionDef* FindOption(std::string_view name);

// The value a stored text gives the option; its default when the text is
// missing (nullptr), unreadable or out of range.
void ReadOption(const TOptionDef& def, const std::string* stored, TSettings& settings);
// The text an option is stored as.
std::string OptionText(const TOptionDef& def, const TSettings& settings);

// Reads every option of the table, and "CusColors".
void ReadSettings(const platform::TRegistry& registry, TSettings& settings);
// Writes every option of the table and the custom colours present; false
// when the registry file could not be written.
bool WriteSettings(platform::TRegistry& registry, const TSettings& settings);

// Extensions sent in ASCII mode: "Ext0", "Ext1" ... up to the first empty one.
std::vector<std::string> ReadAsciiExtensions(const platform::TRegistry& registry);
// Replaces the whole list.
bool WriteAsciiExtensions(platform::TRegistry& registry, const std::vector<std::string>& extensions);

// iModeSize: columns in the high half, lines in the low half.
inline constexpr int IModeColumns(int size) { return (size >> 16) & 0xFFFF; }
inline constexpr int IModeLines(int size) { return size & 0xFFFF; }
inline constexpr int IModeSize(int columns, int lines) { return (columns << 16) | lines; }
inline constexpr int kIModeMinChars = 6, kIModeMaxChars = 40;

}  // namespace shell
