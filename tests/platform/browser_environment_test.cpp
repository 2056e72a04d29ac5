/*
 * Checks BrowserFlags, which takes the engine's current switch string and whether the process runs
 * as root. In the table, root gets "--no-sandbox" added once, after a single space, unless that
 * switch is already present as a whole word. A trailing space is not doubled: "--disable-gpu "
 * becomes "--disable-gpu --no-sandbox". Every non-root row comes back unchanged.
 */
#include "platform/browser_environment.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(BrowserEnvironment, RootRunsTheEngineWithoutItsSandboxOnce) {
    struct Case {
        const char* current;
        bool root;
        const char* expected;
    } cases[] = {
        {"", true, "--no-sandbox"},
        {"", false, ""},
        {"--disable-gpu", true, "--disable-gpu --no-sandbox"},
        {"--disable-gpu ", true, "--disable-gpu --no-sandbox"},
        {"--disable-gpu", false, "--disable-gpu"},
        {"--no-sandbox", true, "--no-sandbox"},
        {"--disable-gpu --no-sandbox --x", true, "--disable-gpu --no-sandbox --x"},
        // A longer switch that only starts alike is another switch.
        {"--no-sandbox-and-more", true, "--no-sandbox-and-more --no-sandbox"},
    };
    for (const Case& c : cases) {
        // The table rows have no names, so the input string labels any failure.
        SCOPED_TRACE(c.current);
        EXPECT_EQ(BrowserFlags(c.current, c.root), c.expected);
    }
}

}  // namespace
}  // namespace platform
