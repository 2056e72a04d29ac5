// Column-width distribution: how the room of a table is shared among its
// columns from the cells' given, narrowest and natural widths.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "document/table_widths.h"

namespace {

using document::TCellWidthList;

// One cell's contribution: the starting column, the number of columns spanned, and the specified
// width (negative for a percentage, 0 for none). Also its narrowest and natural widths.
struct TCellEntry {
    int col, span, specified, min, max;
};

struct TCase {
    const char* name;
    int available;
    std::vector<TCellEntry> cells;
    int columns;
    std::vector<int> widths;
};

// Padding2 and Spacing2 are both 4 here. In the pixel case, the width of 100 grows to 104 (width
// plus padding), and the other column takes the remaining 196.
std::vector<int> Distribute(const TCase& c) {
    TCellWidthList list;
    list.Available = c.available;
    list.Padding2 = 4;
    list.Spacing2 = 4;
    for (const TCellEntry& e : c.cells) {
        list.SetSpecified(e.col, e.span, e.specified);
        list.SetMin(e.col, e.span, e.min);
        list.SetMax(e.col, e.span, e.max);
    }
    list.Distribute();
    // Widths returns one value per column asked for, with 0 for columns that have no entry, as the
    // empty case shows.
    return list.Widths(c.columns);
}

TEST(TableWidthsTest, DistributionTable) {
    // Traced example, "room beyond the natural widths": the natural widths 60 + 20 = 80 fit in
    // 140. The spare 60 is shared 3:1 by natural width, giving 105 and 35. In the percentage case,
    // 50% of 200 is 100. The remaining 100 first lifts the auto columns to 30 and 10, then splits
    // the last 60 as 45 and 15.
    const TCase cases[] = {
        {"no room: every column keeps its minimum", 0, {{0, 1, 0, 30, 100}, {1, 1, 0, 20, 40}}, 2, {30, 20}},
        {"auto columns grow by what they lack of their natural width", 60,
         {{0, 1, 0, 10, 40}, {1, 1, 0, 10, 20}}, 2, {40, 20}},
        {"room beyond the natural widths is shared by natural width", 140,
         {{0, 1, 0, 10, 60}, {1, 1, 0, 10, 20}}, 2, {105, 35}},
        {"a percentage column first takes its share, auto columns the rest", 200,
         {{0, 1, -50, 10, 10}, {1, 1, 0, 10, 30}, {2, 1, 0, 10, 10}}, 3, {100, 75, 25}},
        {"a pixel column grows toward its width and padding", 300,
         {{0, 1, 100, 10, 10}, {1, 1, 0, 10, 10}}, 2, {104, 196}},
        {"no natural widths: the room is shared equally", 90, {{0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {2, 1, 0, 0, 0}}, 3,
         {30, 30, 30}},
        {"a spanning cell's extra minimum is spread over its columns (less the spacing)", 0,
         {{0, 1, 0, 10, 10}, {1, 1, 0, 10, 10}, {0, 2, 0, 42, 42}}, 2, {20, 20}},
        {"a spanning cell creates entries for the columns it covers", 0, {{0, 3, 0, 64, 64}}, 3, {20, 20, 20}},
        {"a spanning width with every covered column sized shares nothing", 0,
         {{0, 1, 30, 30, 30}, {1, 1, 40, 40, 40}, {0, 2, 200, 10, 10}}, 2, {30, 40}},
        {"an empty list distributes nothing", 500, {}, 2, {0, 0}},
    };
    // The case name is streamed so a failing row can be identified.
    for (const TCase& c : cases) EXPECT_EQ(Distribute(c), c.widths) << c.name;
}

// The spanning width of 120 less the sized column's 50 becomes the specified width of column 1:
// 120 − 50 = 70.
TEST(TableWidthsTest, SpanningPixelWidthGoesToColumnsWithoutWidth) {
    // The span's 120 less the sized column's 50 goes to the one without width.
    TCellWidthList list;
    list.Available = 400;
    list.SetSpecified(0, 1, 50);
    list.SetSpecified(1, 1, 0);
    list.SetSpecified(0, 2, 120);
    list.Distribute();
    // Setting a spanning cell creates no extra entry: there is still one entry per column.
    ASSERT_EQ(list.Entries.size(), 2u);
    EXPECT_EQ(list.Entries[0].Specified, 50);
    EXPECT_EQ(list.Entries[1].Specified, 70);
}

// The two minimums add up to more than INT_MAX. Sums over them must not wrap, and each column
// keeps its minimum.
TEST(TableWidthsTest, HugeWidthsDoNotOverflow) {
    TCellWidthList list;
    list.Available = INT_MAX;
    list.SetMin(0, 1, INT_MAX / 2 + 10);
    list.SetMin(1, 1, INT_MAX / 2 + 10);
    list.SetMax(0, 1, INT_MAX);
    list.SetMax(1, 1, INT_MAX);
    list.Distribute();
    const auto widths = list.Widths(2);
    // The minimums already exceed the room: nothing grows, nothing wraps.
    EXPECT_EQ(widths[0], INT_MAX / 2 + 10);
    EXPECT_EQ(widths[1], INT_MAX / 2 + 10);
}

}  // namespace
