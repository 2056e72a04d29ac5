/*
 * Checks the option table and the settings store: each option's default, which stored texts are
 * refused and which are taken, and how values are normalized when read. It also covers how
 * settings, shortcut keys, encodings, ASCII extensions and window placements travel through the
 * ini-backed registry and the data folder. RangeCases is the shared table. The first test checks
 * it against OptionTable in both directions. ChangedSettings turns its taken values into a
 * settings object that differs from the defaults, for the round-trip tests.
 */
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <set>

#include "common/convert.h"
#include "common/fileutil.h"
#include "common/inifile.h"
#include "platform/registry.h"
#include "shell/key_file.h"
#include "shell/settings_store.h"
#include "support/temp_dir.h"

namespace shell {
namespace {

using testing_support::ReadAll;
using testing_support::TempDir;

// The registry key under which the common options are checked in the file.
const char* const kCommon = "Software\\VORTANE\\PAGOREEN\\Common";

// Unknown names give a marker text instead of dereferencing a null, so a missing option fails the
// comparison with its name shown.
std::string Text(const char* name, const TSettings& s) {
    const TOptionDef* def = FindOption(name);
    return def ? OptionText(*def, s) : "<no option " + std::string(name) + ">";
}

// name, default as stored, stored texts that read as the default, a stored
// text that is taken as it is.
struct TRangeCase {
    const char* name;
    const char* def;
    // Every text here must read back as the default, whether it is out of range, not a number or
    // empty.
    std::vector<const char*> refused;
    // Read back as this same text, and used by ChangedSettings to make every option differ from
    // its default.
    const char* taken;
};

// Built once on first call and shared by the tests below.
const std::vector<TRangeCase>& RangeCases() {
    static const std::vector<TRangeCase> cases = [] {
        // Worked bounds from the table: FTPmin refuses 0 and 60 but takes 59, and PaletHideTime
        // refuses 49 and 5001 but takes 50. For iModeSize, the default 524296 is 8 << 16 | 8 and
        // the taken 2621446 is 40 << 16 | 6. The refused 327688 is 5 << 16 | 8, below six columns.
        std::vector<TRangeCase> cases = {
            {"ToolCol1", "0", {"-1", "16777216", "red"}, "255"},
            {"ToolCol2", "128", {}, "1"},
            {"ToolCol3", "32768", {}, "1"},
            {"ToolCol4", "32896", {}, "1"},
            {"ToolCol5", "8388608", {}, "1"},
            {"ToolCol6", "8388736", {}, "1"},
            {"ToolCol7", "8421376", {}, "1"},
            {"ToolCol8", "12632256", {}, "1"},
            {"ToolCol9", "8421504", {}, "1"},
            {"ToolCol10", "255", {}, "1"},
            {"ToolCol11", "65280", {}, "1"},
            {"ToolCol12", "65535", {}, "1"},
            {"ToolCol13", "16711680", {}, "1"},
            {"ToolCol14", "16711935", {}, "1"},
            {"ToolCol15", "16776960", {}, "1"},
            {"ToolCol16", "16777215", {"0x1000000"}, "0"},
            {"FTagLeft", "-1", {"left"}, "-300"},
            {"FTagTop", "-1", {}, "20"},
            {"FTagRight", "-1", {}, "400"},
            {"FTagBottom", "-1", {"99999999999"}, "300"},
            {"FHtmlLeft", "-1", {}, "5"},
            {"FHtmlTop", "-1", {}, "5"},
            {"FHtmlRight", "-1", {}, "5"},
            {"FHtmlBottom", "-1", {}, "5"},
            {"FSearchX", "-1", {}, "10"},
            {"FSearchY", "-1", {}, "10"},
            {"FRepX", "-1", {}, "10"},
            {"FRepY", "-1", {}, "10"},
            {"SwapRet", "0", {"yes", ""}, "1"},
            {"FTPmin", "5", {"0", "60", "-5", "abc", ""}, "59"},
            {"FTPremove", "1", {"3", "-1", "256"}, "2"},
            {"NoHalf", "0", {}, "1"},
            {"FontSize", "2", {"5", "258"}, "0"},
            {"TreeMode", "0", {"4"}, "3"},
            {"ImgsWidth", "0", {"-1"}, "640"},
            {"ImgsHeight", "0", {}, "480"},
            {"ImgsTree", "0", {}, "120"},
            {"ImgsLeft", "0", {}, "200"},
            {"ImgsKeys0", "", {}, "キーワード"},
            {"ImgsKeys9", "", {}, "花"},
            {"ImgsKey", "", {}, "ﾛｺﾞ"},
            {"ImgsSub", "1", {"maybe"}, "0"},
            {"SamSize", "48", {"31", "0", "513"}, "32"},
            {"SamMax", "100", {"10001", "-1"}, "0"},
            {"AutoOpen", "1", {}, "0"},
            {"PageExt", "1", {"3"}, "2"},
            {"AutoFtp", "0", {}, "1"},
            {"AutoFtp2", "0", {}, "1"},
            {"RetCode", "0", {"3", "-1"}, "2"},
            {"FtpExeLogin", "", {}, "/usr/bin/gftp"},
            {"FtpParamLogin", "", {}, "-u \"%s\""},
            {"FtpExeUpdate", "", {}, "/opt/ftp/更新"},
            {"FtpParamUpdate", "", {}, "--auto"},
            {"PackFolder", "0", {}, "1"},
            {"ExtMemoBack", "16777215", {"16777216", "-1"}, "0"},
            {"ExtMemoFore", "0", {}, "8421504"},
            {"ExtMemoFont", "ＭＳ ゴシック", {}, "IPAGothic"},
            {"ExtMemoHeight", "12", {"3", "31"}, "30"},
            {"ExtMemoEditor", "", {}, "/usr/bin/gedit"},
            {"ExtMemoWrap", "1", {}, "0"},
            {"SyncTitle", "0", {}, "1"},
            {"NoImgList", "0", {}, "1"},
            {"FtpHtmlOnly", "0", {}, "1"},
            {"Backup", "1", {"51", "-1"}, "50"},
            {"RecoverTime", "60", {"3601", "-1"}, "0"},
            {"PaletHide", "0", {}, "1"},
            {"PaletHideTime", "500", {"49", "5001"}, "50"},
            {"TagLayout", "1", {}, "0"},
            {"IEPath", "", {}, "/usr/bin/firefox"},
            {"NNPath", "", {}, "/usr/bin/chromium"},
            {"DefCharset", "Shift_JIS", {}, "EUC-JP"},
            // columns << 16 | lines, each 6-40: 5x8, 41x8 and 8x41 are refused
            {"iModeSize", "524296", {"0", "327688", "2686984", "524329"}, "2621446"},
            {"iModeNoView", "0", {}, "1"},
            {"UseUNC", "0", {}, "1"},
            {"OpenUrlImage", "0", {}, "1"},
            {"OpenUrlImageProxy", "0", {}, "1"},
            {"DefComment", "1", {"3"}, "0"},
            {"UseSysCol", "0", {}, "1"},
            {"PalTarget", "7", {"8", "-1"}, "5"},
            {"ListStyle", "3", {"4"}, "0"},
            {"ListWidth0", "100", {"-5"}, "0"},
            {"ListWidth1", "80", {}, "200"},
            {"ListWidth2", "140", {}, "60"},
            {"TreeWidth", "192", {"wide"}, "30"},
            {"AbsUrl", "0", {}, "1"},
            {"FixedWin", "0", {}, "1"},
        };
        static const char* const kMiddleKeys[] = {"ImgsKeys1", "ImgsKeys2", "ImgsKeys3", "ImgsKeys4",
                                                  "ImgsKeys5", "ImgsKeys6", "ImgsKeys7", "ImgsKeys8"};
        // The eight middle keyword slots share one taken text, so ImgsKeys0 through ImgsKeys9 are
        // all covered.
        for (const char* name : kMiddleKeys) cases.push_back({name, "", {}, "ﾃｷｽﾄ"});
        return cases;
    }();
    return cases;
}

TEST(Settings, EveryOptionHasItsDefaultAndRange) {
    std::set<std::string> covered;
    for (const TRangeCase& c : RangeCases()) {
        SCOPED_TRACE(c.name);
        covered.insert(c.name);
        const TOptionDef* def = FindOption(c.name);
        ASSERT_NE(def, nullptr);
        // A default-constructed TSettings must already show the stored default.
        EXPECT_EQ(Text(c.name, TSettings{}), c.def);
        TSettings s;
        // A null stored value stands for a value missing from the registry.
        ReadOption(*def, nullptr, s);
        EXPECT_EQ(OptionText(*def, s), c.def) << "missing value";
        // The same settings object is reused, so each refused text must leave the option at its
        // default or return it there.
        for (const char* refused : c.refused) {
            std::string stored = refused;
            ReadOption(*def, &stored, s);
            EXPECT_EQ(OptionText(*def, s), c.def) << "stored \"" << refused << "\"";
        }
        std::string stored = c.taken;
        // Last, the taken text must be read and shown back unchanged.
        ReadOption(*def, &stored, s);
        EXPECT_EQ(OptionText(*def, s), c.taken);
    }
    // No option of the table is left out here.
    for (const TOptionDef& def : OptionTable()) EXPECT_TRUE(covered.contains(def.name)) << def.name;
}

TEST(Settings, ValuesReadAsTheProgramUsesThem) {
    struct Case {
        const char* name;
        const char* stored;
        const char* reads;
    };
    // SamSize "$40" reads as 64: the "$" prefix takes the digits as hexadecimal, and 0x40 is 64.
    // FTPmin " 12" is taken despite its leading space.
    const Case cases[] = {
        {"TreeWidth", "10", "30"},  // too narrow a tree is widened, not reset
        {"TreeWidth", "-40", "30"}, {"TreeWidth", "31", "31"},
        {"SwapRet", "7", "1"},  // any whole number counts as its truth value
        {"AutoOpen", "0", "0"},     {"FTPmin", " 12", "12"},
        {"SamSize", "$40", "64"},
    };
    for (const Case& c : cases) {
        // Fresh settings for each case, so no earlier value hides a result.
        TSettings s;
        std::string stored = c.stored;
        ReadOption(*FindOption(c.name), &stored, s);
        EXPECT_EQ(Text(c.name, s), c.reads) << c.name << " = " << c.stored;
    }
    // Face names and keywords are CP932 in memory, paths stay UTF-8.
    TSettings defaults;
    // The default face name is held converted to CP932, though the table writes it in UTF-8.
    EXPECT_EQ(defaults.extMemoFont, common::Utf8ToSjis("ＭＳ ゴシック"));
    // Index 9 is ToolCol10, whose stored default 255 is 0x0000FF.
    EXPECT_EQ(defaults.toolCol[9], 0x0000FF);
    // IModeSize(8, 8) gives the value the table stores as 524296.
    EXPECT_EQ(defaults.iModeSize, IModeSize(8, 8));
    EXPECT_EQ(defaults.listWidth, (std::array<int, 3>{100, 80, 140}));
}

// Sets every option to its taken text, then fills cusColors slots 0 and 15, leaving the other
// slots at their defaults.
TSettings ChangedSettings() {
    TSettings s;
    for (const TRangeCase& c : RangeCases()) {
        std::string stored = c.taken;
        ReadOption(*FindOption(c.name), &stored, s);
    }
    s.cusColors[0] = "ColorA=FF8000";
    s.cusColors[15] = "ColorP=123456";
    return s;
}

TEST(Settings, RoundTripThroughTheRegistryFile) {
    TempDir dir;
    platform::TRegistry registry(dir.file("registry.ini"));
    const TSettings changed = ChangedSettings();
    // A round trip of the defaults alone would pass without proving anything.
    ASSERT_NE(changed, TSettings{});
    ASSERT_TRUE(WriteSettings(registry, changed));

    TSettings read;
    // A fresh registry on the same path reads what reached the file, not what the first object
    // held in memory.
    ReadSettings(platform::TRegistry(registry.Path()), read);
    EXPECT_EQ(read, changed);

    // The file is text a person can read: UTF-8, the dock's value under its own key.
    common::TIniFile ini(registry.Path());
    // The CP932 face name held in memory is written out as UTF-8 text.
    EXPECT_EQ(ini.ReadString(kCommon, "ExtMemoFont", ""), "IPAGothic");
    EXPECT_EQ(ini.ReadString(kCommon, "ImgsKeys0", ""), "キーワード");
    EXPECT_EQ(ini.ReadString(kCommon, "FtpParamLogin", ""), "-u \"%s\"");
    // FixedWin is written under the TFormDock key and, as checked below, not under Common.
    EXPECT_EQ(ini.ReadString("Software\\VORTANE\\PAGOREEN\\TFormDock", "FixedWin", ""), "1");
    // cusColors slots are keyed by a two-digit index; slot 1, never set, leaves no key at all.
    EXPECT_EQ(ini.ReadString("Software\\VORTANE\\PAGOREEN\\CusColors", "00", ""), "ColorA=FF8000");
    EXPECT_FALSE(ini.Snapshot().HasKey("Software\\VORTANE\\PAGOREEN\\CusColors", "01"));
    EXPECT_FALSE(ini.Snapshot().HasKey(kCommon, "FixedWin"));
}

TEST(Settings, FirstStartGivesDefaultsAndWritesTheProgramFolder) {
    TempDir dir;
    platform::TRegistry registry(dir.file("registry.ini"));
    TSettings settings = ChangedSettings();
    TSysFontList encodings = DefaultEncodings();
    TShortcutSet keys{};
    // The settings start changed, so equality with TSettings{} shows that loading an empty
    // registry resets every option rather than keeping the old values.
    LoadSettings(registry, dir.path(), "/opt/pagoreen", settings, encodings, keys);
    EXPECT_EQ(settings, TSettings{});
    EXPECT_EQ(keys, DefaultShortcuts());
    EXPECT_EQ(encodings, DefaultEncodings());
    // The program folder is written with a trailing slash added.
    EXPECT_EQ(registry.ReadString(kCommon, "ExePath", ""), "/opt/pagoreen/");
}

TEST(Settings, SaveThenLoadKeepsOptionsAndKeys) {
    TempDir dir;
    const std::string data = dir.path() + "/data";
    platform::TRegistry registry(dir.file("registry.ini"));
    TShortcutSet keys = DefaultShortcuts();
    // Reassigns one key, clears one and binds another, so the saved key file differs from the
    // defaults.
    keys[2] = kCtrl | 'O';
    keys[1] = 0;
    keys[105] = kCtrl | 0x61;  // Ctrl+Num 1
    ASSERT_TRUE(common::ForceDirectories(data));
    ASSERT_TRUE(SaveSettings(registry, data, ChangedSettings(), keys));
    // Shortcuts go to key.ini in the data folder, in exactly the text KeyFileText makes.
    EXPECT_EQ(ReadAll(data + "/key.ini"), KeyFileText(keys));

    TSettings settings;
    TSysFontList encodings = DefaultEncodings();
    TShortcutSet loaded{};
    LoadSettings(registry, data, "/opt/pagoreen/", settings, encodings, loaded);
    EXPECT_EQ(settings, ChangedSettings());
    EXPECT_EQ(loaded, keys);
    // A folder that already ends in a slash gets no second one.
    EXPECT_EQ(registry.ReadString(kCommon, "ExePath", ""), "/opt/pagoreen/");
}

TEST(Settings, OldShiftJisFontsMoveIntoTheEncodingList) {
    TempDir dir;
    platform::TRegistry registry(dir.file("registry.ini"));
    registry.WriteString(kCommon, "PropFont", "IPAPゴシック");
    registry.WriteString(kCommon, "FixFont", "IPAゴシック");
    TSysFontList encodings = DefaultEncodings();
    // The old values land in the Shift_JIS entry, converted to CP932, and are then removed from
    // the registry.
    MoveOldFonts(registry, encodings);
    const TSysFont& sjis = encodings.ForName("Shift_JIS");
    EXPECT_EQ(sjis.propFont, common::Utf8ToSjis("IPAPゴシック"));
    EXPECT_EQ(sjis.fixedFont, common::Utf8ToSjis("IPAゴシック"));
    EXPECT_FALSE(registry.ValueExists(kCommon, "PropFont"));
    EXPECT_FALSE(registry.ValueExists(kCommon, "FixFont"));

    // Without a "Shift_JIS" entry the old values stay where they are.
    registry.WriteString(kCommon, "PropFont", "kept");
    TSysFontList other;
    other.Add({"euc-kr", "a", "b", "c", 949, 129});
    // With no Shift_JIS entry there is nowhere to move them, so the registry and the list stay as
    // they were.
    MoveOldFonts(registry, other);
    EXPECT_EQ(registry.ReadString(kCommon, "PropFont", ""), "kept");
    EXPECT_EQ(other.Item(0).propFont, "a");
}

TEST(Settings, AsciiExtensionsAreReplacedAsAWhole) {
    TempDir dir;
    platform::TRegistry registry(dir.file("registry.ini"));
    EXPECT_TRUE(ReadAsciiExtensions(registry).empty());
    ASSERT_TRUE(WriteAsciiExtensions(registry, {".cgi", ".pl", ".txt"}));
    EXPECT_EQ(ReadAsciiExtensions(registry), (std::vector<std::string>{".cgi", ".pl", ".txt"}));
    // Writing a shorter list removes the entries beyond it, as the missing Ext1 shows.
    ASSERT_TRUE(WriteAsciiExtensions(registry, {".htm"}));
    EXPECT_EQ(ReadAsciiExtensions(registry), (std::vector<std::string>{".htm"}));
    EXPECT_FALSE(registry.ValueExists(kAsciiExtKey, "Ext1"));

    // Reading stops at the first gap.
    registry.WriteString(kAsciiExtKey, "Ext2", ".css");
    // Ext1 is missing, so the Ext2 written by hand is never reached.
    EXPECT_EQ(ReadAsciiExtensions(registry), (std::vector<std::string>{".htm"}));
}

TEST(Settings, WindowPlacementKeepsWhatIsNotStored) {
    TempDir dir;
    platform::TRegistry registry(dir.file("registry.ini"));
    const TWindowPlacement current{kShowNormal, {10, 20, 300, 400}};
    // With nothing stored, the current placement comes back unchanged.
    EXPECT_EQ(ReadPlacement(registry, "TFormMain", current), current);

    const TWindowPlacement stored{kShowMaximized, {-5, 0, 1000, 80}};
    ASSERT_TRUE(WritePlacement(registry, "TFormMain", stored));
    EXPECT_EQ(ReadPlacement(registry, "TFormMain", current), stored);
    // The show command is stored as its number text under the form's own key.
    EXPECT_EQ(registry.ReadString("Software\\VORTANE\\PAGOREEN\\TFormMain", "PlaceShowCmd", ""), "3");
    // Another form's name reads none of TFormMain's values.
    EXPECT_EQ(ReadPlacement(registry, "TFormList", current), current);

    registry.WriteString("Software\\VORTANE\\PAGOREEN\\TFormMain", "PlaceNormalPos.Top", "high");
    // An unreadable stored top falls back to the current top, 20.
    EXPECT_EQ(ReadPlacement(registry, "TFormMain", current).normal.top, 20);
}

}  // namespace
}  // namespace shell
