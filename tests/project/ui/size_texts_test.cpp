#include "project/size_texts.h"

#include <gtest/gtest.h>

namespace project {
namespace {

TEST(SizeTexts, BytesKilobytesAndMegabytesWithTheirByteCount) {
    const struct {
        int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 ﾊﾞｲﾄ"},
        {1023, "1023 ﾊﾞｲﾄ"},
        {1024, "1.00KB (1,024 ﾊﾞｲﾄ)"},
        {1536, "1.50KB (1,536 ﾊﾞｲﾄ)"},
        {1048575, "1,024.00KB (1,048,575 ﾊﾞｲﾄ)"},
        {1048576, "1.00MB (1,048,576 ﾊﾞｲﾄ)"},
        // Past 32 bits: a 5 GiB file keeps its size.
        {int64_t{5} << 30, "5,120.00MB (5,368,709,120 ﾊﾞｲﾄ)"},
    };
    for (const auto& c : cases) EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
}

TEST(SizeTexts, WholePageTotalIsASecondLine) {
    EXPECT_EQ(SizeLabelText(100, 2048, true), "100 ﾊﾞｲﾄ\r\nﾍﾟｰｼﾞ全体 2.00KB (2,048 ﾊﾞｲﾄ)");
    EXPECT_EQ(SizeLabelText(100, 2048, false), "100 ﾊﾞｲﾄ");
}

TEST(SizeTexts, DownloadTimesRoundUpToWholeSeconds) {
    const struct {
        int64_t bytes, rate;
        const char* text;
    } cases[] = {
        {7200, 28800, "2秒"},
        {7201, 28800, "3秒"},
        {216000, 28800, "1分"},
        {219600, 28800, "1分1秒"},
        {0, 28800, "0秒"},
        {1, 64000, "1秒"},
        // 2^40 bytes at 28.8k is about 9.7 years of seconds: no overflow.
        {int64_t{1} << 40, 28800, "5090331分37秒"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DurationText(DownloadSeconds(c.bytes, c.rate)), c.text) << c.bytes << " at " << c.rate;
    }
}

TEST(SizeTexts, DownloadTimeShowsTheFourSpeeds) {
    EXPECT_EQ(DownloadTimeText(7200), "2秒(28.8kbps)   2秒(33.6kbps)\r\n2秒(56kbps)   1秒(64kbps)");
    EXPECT_EQ(DownloadTimeText(0), "0秒(28.8kbps)   0秒(33.6kbps)\r\n0秒(56kbps)   0秒(64kbps)");
}

}  // namespace
}  // namespace project
