#include "common/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using common::CharLength;
using common::FindChar;
using common::FindLastChar;
using common::IsLeadByte;
using common::IsTrailByteAt;

// ソ (83 5C) and 表 (95 5C) end in the byte of a backslash; ア (83 41) and
// ヂ (83 61) differ only in the ASCII case of their trail byte.
const std::string kSo = "\x83\x5C";
const std::string kHyo = "\x95\x5C";
const std::string kA = "\x83\x41";
const std::string kDi = "\x83\x61";

TEST(CodePageTest, LeadBytesOfEachCodePage) {
    struct Case {
        int codePage;
        unsigned char byte;
        bool lead;
    } cases[] = {
        {932, 0x80, false}, {932, 0x81, true},  {932, 0x9F, true},  {932, 0xA0, false},
        {932, 0xB1, false},  // half-width ｱ is a single byte
        {932, 0xDF, false}, {932, 0xE0, true},  {932, 0xFC, true},  {932, 0xFD, false},
        {0, 0x83, true},     // 0 is the default, 932
        {0, 0xA1, false},   {936, 0x80, false}, {936, 0x81, true},  {936, 0xA1, true},
        {936, 0xFE, true},  {936, 0xFF, false}, {949, 0xB0, true},  {950, 0xA4, true},
        {950, 0x80, false}, {1252, 0x83, false}, {65001, 0xE3, false}, {932, 0x41, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsLeadByte(c.byte, c.codePage), c.lead) << "cp " << c.codePage << " byte " << int(c.byte);
    }
}

TEST(CodePageTest, TrailBytesAreNeverTakenForSingleCharacters) {
    const std::string s = "a" + kSo + "\\" + kHyo + "b";  // a ソ \ 表 b
    struct Case {
        size_t pos;
        bool trail;
        size_t length;
    } cases[] = {{0, false, 1}, {1, false, 2}, {2, true, 2}, {3, false, 1},
                 {4, false, 2}, {5, true, 2}, {6, false, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsTrailByteAt(s, c.pos), c.trail) << c.pos;
        if (!c.trail) {
            EXPECT_EQ(CharLength(s, c.pos), c.length) << c.pos;
        }
    }
    EXPECT_EQ(FindChar(s, '\\'), 3u);
    EXPECT_EQ(FindChar(s, '\\', 4), std::string::npos);
    EXPECT_EQ(FindLastChar(s, '\\'), 3u);
    EXPECT_EQ(FindLastChar(kSo + kHyo, '\\'), std::string::npos);
    EXPECT_EQ(FindChar(kSo + kHyo, '\\'), std::string::npos);
    // Starting the search in the middle of a character still skips its trail byte.
    EXPECT_EQ(FindChar(kSo + "\\", '\\', 1), 2u);
}

TEST(CodePageTest, RunsOfLeadCapableBytes) {
    // 0x81 is a lead byte and also a valid trail byte, so only the position
    // within a run of such bytes tells which it is.
    struct Case {
        std::string s;
        size_t from;
        size_t backslash;  // FindChar(s, '\\', from)
    } cases[] = {
        {"\x81\x81\x81\x5C", 0, std::string::npos},  // two characters: 81 81, 81 5C
        {"\x81\x81\x81\x5C", 2, std::string::npos},
        {"\x81\x81\x81\x5C", 3, std::string::npos},  // from a trail byte
        {"\x81\x40\x81\x81\x5C", 0, 4},              // 81 40, 81 81, then a real backslash
        {"\x81\x40\x81\x81\x5C", 4, 4},
        {"\x95\x5C\x95\x5C\\", 1, 4},
        {"\x95\x5C\x95\x5C\\", 5, std::string::npos},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindChar(c.s, '\\', c.from), c.backslash) << c.from;
        // Whatever the starting point, the answer agrees with a walk from the start.
        for (size_t pos = 0; pos < c.s.size(); ++pos) {
            bool trail = false;
            for (size_t i = 0; i < c.s.size() && i <= pos; i += CharLength(c.s, i)) trail = i < pos && i + CharLength(c.s, i) > pos;
            EXPECT_EQ(IsTrailByteAt(c.s, pos), trail) << pos;
        }
    }
}

TEST(CodePageTest, OtherCodePagesAndDanglingLeadBytes) {
    // In GBK 0x5C is a trail byte too (e.g. 81 5C).
    EXPECT_EQ(FindChar("\x81\x5C\\", '\\', 0, 936), 2u);
    // Code page 1252 has no lead bytes: 0x83 0x5C is two characters.
    EXPECT_EQ(FindChar("\x83\x5C", '\\', 0, 1252), 1u);
    // A lead byte at the end is one byte on its own.
    EXPECT_EQ(CharLength("a\x83", 1), 1u);
    EXPECT_EQ(CharLength("a", 5), 0u);
    EXPECT_FALSE(IsTrailByteAt("\x83", 0));
}

TEST(CodePageTest, CaseFoldingLeavesDoubleByteCharactersAlone) {
    struct Case {
        std::string in, lower, upper;
    } cases[] = {
        {"Index.HTM", "index.htm", "INDEX.HTM"},
        {kA + "A" + kDi + "a", kA + "a" + kDi + "a", kA + "A" + kDi + "A"},
        {"\x82\x60", "\x82\x60", "\x82\x60"},  // full-width Ａ stays as it is
        {"x\x83", "x\x83", "X\x83"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(common::LowerAscii(c.in), c.lower);
        EXPECT_EQ(common::UpperAscii(c.in), c.upper);
    }
}

TEST(CodePageTest, CompareTextFoldsOnlySingleBytes) {
    struct Case {
        std::string a, b;
        int sign;
    } cases[] = {
        {"Common", "COMMON", 0},
        {"Key" + kSo, "kEY" + kSo, 0},
        {kA, kDi, -1},                 // ア and ヂ are different characters
        {kDi, kA, 1},
        {"a" + kA, "A" + kDi, -1},
        {"abc", "abcd", -1},
        {"b", "A", 1},
        {kSo, "\\", 1},                // ソ is not a backslash
        {"", "", 0},
    };
    for (const auto& c : cases) {
        int r = common::CompareText(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    EXPECT_TRUE(common::SameText("Path" + kHyo, "PATH" + kHyo));
    EXPECT_FALSE(common::SameText(kA, kDi));
}

TEST(CodePageTest, CodesRoundTrip) {
    const std::string s = "A" + kSo + "\xB1" + kA;  // A ソ ｱ ア
    std::u16string codes = common::ToCodes(s);
    EXPECT_EQ(codes, (std::u16string{u'A', 0x835C, 0xB1, 0x8341}));
    EXPECT_EQ(common::FromCodes(codes), s);
    EXPECT_EQ(common::ToCodes("a\x83"), (std::u16string{u'a', 0x83}));
}

}  // namespace
