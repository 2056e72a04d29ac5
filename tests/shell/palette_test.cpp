// The palette's model: web colours, the custom table's "重複削除" and
// "ソート", the colour fields, JASC palette files read from hand-made
// fixtures and written byte for byte, "default.pal" never replacing a file
// it could not read, the styles of "PalStyle.ini" and the targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "common/fileutil.h"
#include "common/inifile.h"
#include "shell/palette.h"
#include "support/temp_dir.h"

namespace {

using namespace shell;

// The fixtures are in the palette folder under the directory that the PAGOREEN_FIXTURES macro
// names.
std::string Fixture(const std::string& name) { return std::string(PAGOREEN_FIXTURES) + "/shell/palette/" + name; }

TEST(PaletteColours, WebTableRowsAndColumns) {
    struct TCase {
        int row, column;
        int32_t colour;
    };
    // Reading these cases, six levels 0x00 to 0xFF step by 0x33. The column sets blue by its
    // remainder of six and the row sets green the same way. Red is three levels per six rows plus
    // one per six columns: row 7, column 8 gives red 1*3+1 = 0xCC, green 1 = 0x33 and blue 2 =
    // 0x66.
    const TCase cases[] = {
        {0, 0, Rgb(0x00, 0x00, 0x00)},  {0, 5, Rgb(0x00, 0x00, 0xFF)},   {5, 0, Rgb(0x00, 0xFF, 0x00)},
        {0, 6, Rgb(0x33, 0x00, 0x00)},  {0, 17, Rgb(0x66, 0x00, 0xFF)},  {6, 0, Rgb(0x99, 0x00, 0x00)},
        {11, 17, Rgb(0xFF, 0xFF, 0xFF)}, {7, 8, Rgb(0xCC, 0x33, 0x66)},
    };
    for (const TCase& c : cases) EXPECT_EQ(WebColour(c.row, c.column), c.colour) << c.row << "," << c.column;
    std::vector<int32_t> all;
    for (int r = 0; r < kWebRows; ++r)
        for (int col = 0; col < kWebColumns; ++col) all.push_back(WebColour(r, col));
    std::sort(all.begin(), all.end());
    // Sorting first lets std::unique find any repeat as adjacent equal values.
    EXPECT_EQ(std::unique(all.begin(), all.end()), all.end()) << "216 different colours";
}

TEST(PaletteColours, RemovingDuplicatesKeepsTheFirstAndFillsWithBlack) {
    TCustomColours same;
    same.fill(0x123456);
    // Every later copy of a colour is removed, the rest move up, and the freed slots at the end
    // are filled with zero.
    RemoveDuplicateColours(same);
    EXPECT_EQ(same[0], 0x123456);
    EXPECT_TRUE(std::all_of(same.begin() + 1, same.end(), [](int32_t c) { return c == 0; }));

    TCustomColours mixed{};
    const int32_t start[] = {0, 5, 0, 7, 5, 9, 7, 0, 5};
    std::copy(std::begin(start), std::end(start), mixed.begin());
    RemoveDuplicateColours(mixed);
    // Black is exempt, so the zeros at 0 and 2 stay in place. The later copies of 5 and 7 go, and
    // 9 moves up behind the first 7.
    const int32_t expected[] = {0, 5, 0, 7, 9, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), mixed.begin())) << "black entries are kept";
}

TEST(PaletteColours, SortGroupsByBrightnessThenDominantChannel) {
    TCustomColours t{};
    t.fill(0);  // black everywhere: sorts without dividing by zero
    const int32_t colours[] = {Rgb(0, 0, 200), Rgb(200, 0, 0), Rgb(255, 255, 255), Rgb(0, 100, 0),
                               Rgb(100, 10, 10), Rgb(120, 0, 0), Rgb(250, 250, 10), Rgb(90, 40, 40)};
    // The colours start at slot 100, so the sort must also move them ahead of the black entries.
    std::copy(std::begin(colours), std::end(colours), t.begin() + 100);
    // Colours fall into a bright and a dark group. Within a group the dominant channel orders red,
    // green, blue, with a red that does not exceed green counted as green. Larger sums come first
    // within a channel.
    SortColours(t);
    EXPECT_EQ(t[0], Rgb(255, 255, 255)) << "the bright group first";
    EXPECT_EQ(t[1], Rgb(250, 250, 10)) << "red not greater than green: green dominates";
    EXPECT_EQ(t[2], Rgb(200, 0, 0)) << "the dark group's reds by sum";
    EXPECT_EQ(t[3], Rgb(90, 40, 40));
    // Equal sums: the larger share of red first.
    EXPECT_EQ(t[4], Rgb(120, 0, 0));
    EXPECT_EQ(t[5], Rgb(100, 10, 10));
    EXPECT_EQ(t[6], Rgb(0, 100, 0)) << "green after red";
    EXPECT_EQ(t[7], Rgb(0, 0, 200)) << "blue last";
    EXPECT_TRUE(std::all_of(t.begin() + 8, t.end(), [](int32_t c) { return c == 0; })) << "black counts as blue, darkest";
}

TEST(PaletteFields, HexAndHsl) {
    // HexField writes two upper-case digits.
    EXPECT_EQ(HexField(0), "00");
    EXPECT_EQ(HexField(0xAB), "AB");
    struct TParse {
        const char* text;
        int value;
    };
    // Parsing ignores case and surrounding blanks, gives 0 for text that is not hex, and over-long
    // input such as 1FF still ends at 255.
    for (const TParse& p : {TParse{"ff", 255}, TParse{"0A", 10}, TParse{"zz", 0}, TParse{"", 0},
                            TParse{"1FF", 255}, TParse{" 7 ", 7}})
        EXPECT_EQ(ParseHexField(p.text), p.value) << p.text;
    // Stepping stops at 0 and at 255.
    EXPECT_EQ(StepField(255, 1), 255);
    EXPECT_EQ(StepField(0, -1), 0);
    EXPECT_EQ(StepField(9, 1), 10);

    struct THslCase {
        int32_t colour;
        THsl hsl;
    };
    // Hue, saturation and lightness each run 0 to 255, so a third of the circle is 85. Pure
    // colours get lightness 127.5 rounded to 128. For 51,102,153, lightness is (153+51)/2 = 102
    // and saturation is 102/204 of 255, about 128.
    const THslCase cases[] = {
        {Rgb(255, 0, 0), {0, 255, 128}},     {Rgb(0, 255, 0), {85, 255, 128}},
        {Rgb(0, 0, 255), {170, 255, 128}},   {Rgb(255, 255, 255), {0, 0, 255}},
        {Rgb(0, 0, 0), {0, 0, 0}},           {Rgb(128, 128, 128), {0, 0, 128}},
        {Rgb(51, 102, 153), {149, 128, 102}}, {Rgb(255, 255, 0), {43, 255, 128}},
        {Rgb(255, 0, 128), {234, 255, 128}},
    };
    for (const THslCase& c : cases) {
        EXPECT_EQ(RgbToHsl(c.colour), c.hsl) << std::hex << c.colour;
        // A hue step of 1/255 of the circle moves a channel by up to 3.
        const int32_t back = HslToRgb(c.hsl);
        EXPECT_LE(std::abs(Red(back) - Red(c.colour)), 3) << std::hex << c.colour;
        EXPECT_LE(std::abs(Green(back) - Green(c.colour)), 3) << std::hex << c.colour;
        EXPECT_LE(std::abs(Blue(back) - Blue(c.colour)), 3) << std::hex << c.colour;
    }
}

TEST(PaletteFiles, HandMadeFilesReadAsTheirLayoutSays) {
    struct TCase {
        const char* file;
        TPaletteRead result;
        std::vector<int32_t> first;  // the entries expected from the start
    };
    const TCase cases[] = {
        {"four.pal", TPaletteRead::Loaded, {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(18, 52, 86)}},
        {"short-lf.pal", TPaletteRead::Loaded, {Rgb(1, 2, 3), Rgb(4, 5, 6)}},
        {"damaged.pal", TPaletteRead::Loaded, {Rgb(0, 255, 0), Rgb(12, 0, 0), Rgb(0, 0, 0), Rgb(7, 8, 9)}},
        {"huge-count.pal", TPaletteRead::Loaded, {Rgb(10, 20, 30), Rgb(40, 50, 60)}},
        {"gimp.pal", TPaletteRead::Invalid, {}},
        {"missing.pal", TPaletteRead::Missing, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.file);
        TCustomColours t;
        // The table is pre-filled with 0x777777, so entries the file never sets stand apart from
        // entries it sets to black.
        t.fill(0x777777);
        EXPECT_EQ(ReadPaletteFile(Fixture(c.file), t), c.result);
        for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(t[i], c.first[i]) << i;
        // An Invalid or Missing result leaves the whole table as it was.
        EXPECT_TRUE(std::all_of(t.begin() + static_cast<std::ptrdiff_t>(c.first.size()), t.end(),
                                [](int32_t v) { return v == 0x777777; }))
            << "entries beyond those read stay";
    }
}

TEST(PaletteFiles, WrittenExactlyAsTheHandMadeFile) {
    TCustomColours t;
    // Every entry differs from its neighbours, so a dropped or shifted line in the writer or
    // reader shows up.
    for (int i = 0; i < kCustomColours; ++i) t[static_cast<size_t>(i)] = Rgb(i, 255 - i, i / 2);
    const std::optional<std::string> golden = common::ReadFileBytes(Fixture("ramp256.pal"));
    ASSERT_TRUE(golden);
    EXPECT_EQ(WriteJascPalette(t), *golden);
    TCustomColours read{};
    // Parsing the same bytes back must give the table again, so the writer and reader agree on the
    // layout.
    ASSERT_EQ(ParseJascPalette(*golden, read), TPaletteRead::Loaded);
    EXPECT_EQ(read, t);
}

TEST(PaletteFiles, DefaultPaletteIsNeverWrittenOverAFileItCouldNotRead) {
    testing_support::TempDir dir;
    TCustomColours t;
    t.fill(Rgb(1, 2, 3));
    struct TCase {
        const char* what;
        std::optional<std::string> content;  // none: no file
        bool mayWrite;
    };
    // No file or a JASC palette allows saving. An existing file of another format blocks it, so
    // Save returns false and the bytes stay as they were.
    const TCase cases[] = {
        {"missing", std::nullopt, true},
        {"a palette", std::string("JASC-PAL\r\n0100\r\n1\r\n9 9 9\r\n"), true},
        {"another program's file", std::string("GIMP Palette\n"), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.path() + "/default.pal";
        // The file is removed first so each case sees only its own content.
        std::remove(path.c_str());
        if (c.content) common::WriteFileAtomic(path, *c.content);
        TDefaultPalette palette(path);
        TCustomColours table = t;
        palette.Load(table);
        EXPECT_EQ(palette.MayWrite(), c.mayWrite);
        EXPECT_EQ(palette.Save(table), c.mayWrite);
        const std::optional<std::string> now = common::ReadFileBytes(path);
        if (c.mayWrite) EXPECT_EQ(now, WriteJascPalette(table));
        else EXPECT_EQ(now, c.content) << "left as it was";
    }
    // A folder in the file's place cannot be read either.
    const std::string folder = dir.path() + "/folder.pal";
    common::ForceDirectories(folder);
    TDefaultPalette palette(folder);
    // A folder gives Unreadable, a result apart from Missing, and like Invalid it blocks writing.
    EXPECT_EQ(palette.Load(t), TPaletteRead::Unreadable);
    EXPECT_FALSE(palette.MayWrite());
}

TEST(PaletteTargets, OneTargetIsAlwaysDown) {
    // Releasing the only target that is down presses the next in the order colour, font, link,
    // then colour again; with two down, releasing one leaves the other.
    EXPECT_EQ(ReleaseTarget(ptColour, ptColour), ptFont) << "色 released alone: 字";
    EXPECT_EQ(ReleaseTarget(ptFont, ptFont), ptLink);
    EXPECT_EQ(ReleaseTarget(ptLink, ptLink), ptColour);
    EXPECT_EQ(ReleaseTarget(ptColour | ptLink, ptColour), ptLink);
    // The setting 5 passes through, while 0 and 99 fall back to 7, all three targets down.
    EXPECT_EQ(TargetsFromSetting(5), 5);
    EXPECT_EQ(TargetsFromSetting(0), 7);
    EXPECT_EQ(TargetsFromSetting(99), 7);
}

TEST(PaletteStyles, SavedReadAndOutOfRangeValuesReadAsDefaults) {
    testing_support::TempDir dir;
    common::TIniFile ini(dir.path() + "/PalStyle.ini");
    // Empty names and names with '[' or ']' are refused, since brackets mark ini section headers.
    EXPECT_FALSE(CanSaveStyleName(""));
    EXPECT_FALSE(CanSaveStyleName("a[b"));
    EXPECT_FALSE(CanSaveStyleName("a]"));
    EXPECT_TRUE(CanSaveStyleName("\x8c\xa9\x8f\x6f\x82\xb5"));  // 見出し
    TPen pen;
    pen.Targets = ptColour | ptFont;
    pen.Color = 0x00FF00;
    pen.Height = 16;
    pen.Name = "\x82\x6c\x82\x72 \x96\xbe\x92\xa9";
    pen.Style = 0x81;
    pen.NoBr = true;
    pen.Ruby = "\x82\xe9\x82\xd1";
    pen.Link = "HREF=\"x.html\"";
    EXPECT_FALSE(WriteStyle(ini, "bad[", pen));
    ASSERT_TRUE(WriteStyle(ini, "head", pen));
    // A refused name writes nothing, not even an empty section.
    EXPECT_FALSE(ini.SectionExists("bad["));
    EXPECT_FALSE(ini.ReadSection("head").empty());
    EXPECT_EQ(ini.ReadString("head", "Link", "none"), "none") << "a target that is up is not written";
    TPen expected = pen;
    expected.Link.clear();
    // Apart from the link, which was never stored, every value comes back, including NoBr and
    // Ruby.
    EXPECT_EQ(ReadStyle(ini, "head"), expected);
    EXPECT_EQ(StyleNames(ini), std::vector<std::string>{"head"});

    struct TBad {
        const char* key;
        const char* value;
    };
    const TBad bad[] = {{"Color", "-2"}, {"Color", "16777216"}, {"Color", "red"}, {"Height", "20"},
                        {"Height", "-1"}, {"Bold", "maybe"}};
    for (const TBad& b : bad) {
        SCOPED_TRACE(std::string(b.key) + "=" + b.value);
        // The section is erased first so it holds only this case's key.
        ini.EraseSection("odd");
        ini.WriteString("odd", b.key, b.value);
        const TPen read = ReadStyle(ini, "odd");
        // -2 and 16777216 fall just outside the colour range, 20 and -1 are refused heights, and
        // 'maybe' is no boolean; each must read as its default rather than being kept.
        EXPECT_EQ(read, TPen{}) << "every value its default";
    }
    ini.WriteString("none", "ColorEnabled", "0");
    ini.WriteString("none", "FontEnabled", "0");
    ini.WriteString("none", "LinkEnabled", "0");
    // All three targets are stored as off, yet the reader turns the colour target on.
    EXPECT_EQ(ReadStyle(ini, "none").Targets, ptColour) << "one target stays down";
}

}  // namespace
