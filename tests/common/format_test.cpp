#include "common/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using common::Format;

TEST(FormatTest, Placeholders) {
    struct Case {
        std::string result, expected;
    } cases[] = {
        {Format("%s", {"abc"}), "abc"},
        {Format("%d files", {int64_t{12}}), "12 files"},
        {Format("%d", {int64_t{-7}}), "-7"},
        {Format("#%x", {int64_t{0xFF00AB}}), "#FF00AB"},
        {Format("%x", {int64_t{-1}}), "FFFFFFFF"},  // a 32-bit value as the program held it
        {Format("%X", {int64_t{10}}), "A"},
        {Format("%.2x%.2x%.2x", {int64_t{1}, int64_t{0x20}, int64_t{0xAB}}), "0120AB"},
        {Format("%06x", {int64_t{0xABC}}), "000ABC"},
        {Format("%3d|%-3d|%03d", {int64_t{5}, int64_t{6}, int64_t{7}}), "  5|6  |007"},
        {Format("%05d", {int64_t{-42}}), "-0042"},
        {Format("%5s|%-5s|", {"ab", "cd"}), "   ab|cd   |"},
        {Format("%.2s", {"abcdef"}), "ab"},
        {Format("100%%", {}), "100%"},
        {Format("%s\r\n\r\n%s", {"a", "b"}), "a\r\n\r\nb"},
        {Format("%s=%d", {"Perm", int64_t{3}}), "Perm=3"},
        // Any integer type and any string type can be given.
        {Format("%d/%d/%d/%x", {size_t{3}, 7u, -2, uint8_t{255}}), "3/7/-2/FF"},
        {Format("%s%s", {std::string("ab"), std::string_view("cd")}), "abcd"},
        {Format(".pgj.bk%d", {int64_t{2}}), ".pgj.bk2"},
        // Arguments are used in order; a placeholder without one stays empty.
        {Format("%s and %s", {"one"}), "one and "},
        {Format("%d", {}), ""},
        // A number given to %s prints in decimal; text given to %d prints as is.
        {Format("%s", {int64_t{3}}), "3"},
        {Format("%d", {"x"}), "x"},
        // Not a placeholder: kept as written.
        {Format("50% off", {}), "50% off"},
        {Format("%", {}), "%"},
        {Format("%q%s", {"z"}), "%qz"},
        // CP932 text goes through untouched, 0x5C trail bytes included.
        {Format("\x83\x5C%s\x95\x5C", {"\x8E\x9A"}), "\x83\x5C\x8E\x9A\x95\x5C"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, c.expected);
}

TEST(FormatTest, IntegerText) {
    EXPECT_EQ(common::IntToStr(0), "0");
    EXPECT_EQ(common::IntToStr(-123), "-123");
    EXPECT_EQ(common::IntToStr(INT64_MIN), "-9223372036854775808");
    struct Case {
        const char* text;
        int64_t value;
    } cases[] = {
        {"0", 0}, {"42", 42}, {"-42", -42}, {"+7", 7}, {"  12", 12},
        {"$1F", 31}, {"0x1f", 31}, {"0XFF", 255},
        {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN},
        // Not a whole number: the default.
        {"", -1}, {" ", -1}, {"12 ", -1}, {"1.5", -1}, {"abc", -1}, {"12abc", -1}, {"-", -1},
        {"--5", -1}, {"0x", -1}, {"9223372036854775808", -1}, {"-9223372036854775809", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(common::StrToIntDef(c.text, -1), c.value) << c.text;
}

}  // namespace
