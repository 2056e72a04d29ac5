#pragma once
// The size and download-time texts of the item property dialog.
#include <cstdint>
#include <string>

namespace project {

// "512 ﾊﾞｲﾄ", "1.00KB (1,024 ﾊﾞｲﾄ)", "1.00MB (1,048,576 ﾊﾞｲﾄ)".
std::string SizeText(int64_t bytes);
// The size, and with a whole-page total a second line "ﾍﾟｰｼﾞ全体 ...".
std::string SizeLabelText(int64_t size, int64_t wholePage, bool hasWholePage);
// Seconds to send `bytes` at `bitsPerSecond`, rounded up.
int64_t DownloadSeconds(int64_t bytes, int64_t bitsPerSecond);
// "2秒", "1分", "1分5秒"; no time at all reads "0秒".
std::string DurationText(int64_t seconds);
// The four modem speeds in two lines.
std::string DownloadTimeText(int64_t bytes);
// 1234567 -> "1,234,567".
std::string GroupedNumber(int64_t value);

}  // namespace project
