// Gradient colours of the character-gradient command, line by line.
#include <gtest/gtest.h>

#include <vector>

#include "commands/gradient.h"

namespace {

using commands::GradientColors;
using commands::TGradientLine;

struct TGradientCase {
    const char* name;
    int mode;
    int32_t start, end;
    std::vector<TGradientLine> lines;
    std::vector<std::vector<int32_t>> expected;
};

constexpr int32_t kBlack = 0x000000;
constexpr int32_t kWhite = 0xFFFFFF;

int32_t Grey(int v) { return v | v << 8 | v << 16; }

TEST(GradientTest, ColoursOfEveryModeOnSmallSelections) {
    const TGradientCase cases[] = {
        {"left to right over five characters", 1, kBlack, kWhite, {{5, false, 6}},
         {{Grey(0), Grey(63), Grey(127), Grey(191), Grey(255)}}},
        // Counted from the line's end, from the end colour back.
        {"right to left over five characters", 2, kBlack, kWhite, {{5, false, 6}},
         {{Grey(0), Grey(64), Grey(128), Grey(192), Grey(255)}}},
        {"centre outwards on one row", 0, kBlack, kWhite, {{5, false, 6}},
         {{Grey(255), Grey(127), Grey(0), Grey(127), Grey(255)}}},
        // Four glyphs: the divisor halves to 1 while the ends lie 2 away;
        // they keep the end colour instead of going past it.
        {"centre outwards never passes the end colour", 0, kBlack, Grey(100), {{4, false, 5}},
         {{Grey(100), Grey(100), Grey(0), Grey(100)}}},
        {"a single character uses the divisor 1", 1, 0x123456, kWhite, {{1, false, 2}}, {{0x123456}}},
        {"a single character centred", 0, 0x123456, kWhite, {{1, false, 2}}, {{0x123456}}},
        // Rows 0-2: the middle row has the start colour.
        {"middle row outwards", 3, kBlack, kWhite, {{1, true, 2}, {2, true, 3}, {1, false, 2}},
         {{Grey(255)}, {Grey(0), Grey(0)}, {Grey(255)}}},
        {"middle row outwards over four rows stays within the colours", 3, kBlack, Grey(90),
         {{1, true, 2}, {1, true, 2}, {1, true, 2}, {1, false, 2}},
         {{Grey(90)}, {Grey(90)}, {Grey(0)}, {Grey(90)}}},
        {"top to bottom", 4, kBlack, kWhite, {{2, true, 3}, {1, true, 2}, {1, false, 4}},
         {{Grey(0), Grey(0)}, {Grey(127)}, {Grey(255)}}},
        // Several rows: each glyph is placed on its whole row; a return
        // restarts the count and takes no colour.
        {"centre outwards per row", 0, kBlack, kWhite, {{3, true, 4}, {2, false, 5}},
         {{Grey(255), Grey(0), Grey(255)}, {Grey(255), Grey(255)}}},
        {"left to right restarts on every line", 1, kBlack, kWhite, {{3, true, 4}, {2, false, 3}},
         {{Grey(0), Grey(85), Grey(170)}, {Grey(0), Grey(85)}}},
        // Channels move on their own: red falls while blue rises.
        {"channels separately", 1, 0x0000FF, 0xFF0000, {{3, false, 4}}, {{0x0000FF, 0x7F0080, 0xFF0000}}},
    };
    for (const TGradientCase& c : cases) {
        EXPECT_EQ(GradientColors(c.mode, c.start, c.end, c.lines), c.expected) << c.name;
    }
}

TEST(GradientTest, AnEmptySelectionGivesNoColours) {
    EXPECT_TRUE(GradientColors(1, kBlack, kWhite, {}).empty());
    EXPECT_EQ(GradientColors(0, kBlack, kWhite, {{0, true, 1}}), (std::vector<std::vector<int32_t>>{{}}));
}

}  // namespace
