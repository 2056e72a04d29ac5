/*
 * Checks ToolbarRowStarts, which lays toolbars of the given widths into rows of the available
 * width and returns the index of each toolbar that begins a new row; the first row's start is
 * never listed.
 */
#include "shell/toolbar_rows.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(ToolbarRows, ToolbarsWrapBeforeTheOneThatWouldRunPastTheEdge) {
    struct Case {
        const char* what;
        std::vector<int> widths;
        int available;
        std::vector<int> starts;
    } cases[] = {
        {"all fit", {100, 200, 300}, 600, {}},
        {"the third wraps", {100, 200, 301}, 600, {2}},
        {"several rows", {300, 300, 300, 300, 300}, 650, {2, 4}},
        {"wider than a row: alone", {100, 900, 100}, 600, {1, 2}},
        {"first one too wide", {900, 100}, 600, {1}},
        {"none", {}, 600, {}},
    };
    // For {100, 200, 301} in 600: 100+200=300 fits, 300+301=601 does not, so index 2 begins row
    // two; a toolbar wider than a row also begins its own row, and the next one begins another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ToolbarRowStarts(c.widths, c.available), c.starts);
    }
}

}  // namespace
}  // namespace shell
