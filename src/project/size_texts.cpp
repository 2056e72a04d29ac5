/*
 * Formats byte counts, download times and durations as the dialog's texts: SizeText and
 * DownloadTimeText build on GroupedNumber, TwoDecimals, DownloadSeconds and DurationText.
 */
#include "project/size_texts.h"

#include <cstdio>

namespace project {

namespace {

constexpr int64_t kKiB = 1024;
constexpr int64_t kMiB = 1024 * 1024;
constexpr const char* kBytes = "ﾊﾞｲﾄ";

// A value with two decimals and thousands separators ("%.2n").
std::string TwoDecimals(double value) {
    // Adding 0.5 before truncation rounds half up: 1536 / 1024 = 1.5 gives 150 hundredths, so the
    // text is "1.50".
    auto hundredths = static_cast<int64_t>(value * 100.0 + 0.5);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%02d", static_cast<int>(hundredths % 100));
    return GroupedNumber(hundredths / 100) + fraction;
}

}  // namespace

std::string GroupedNumber(int64_t value) {
    bool negative = value < 0;
    // Negating in unsigned arithmetic also handles INT64_MIN, whose magnitude has no int64 form.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: for "1234567" it goes
        // before '2' and before '5', giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::string SizeText(int64_t bytes) {
    if (bytes < kKiB) return std::to_string(bytes) + " " + kBytes;
    std::string whole = " (" + GroupedNumber(bytes) + " " + kBytes + ")";
    // A value just below 1 MiB can round up: 1048575 bytes reads "1,024.00KB".
    if (bytes < kMiB) return TwoDecimals(static_cast<double>(bytes) / kKiB) + "KB" + whole;
    return TwoDecimals(static_cast<double>(bytes) / kMiB) + "MB" + whole;
}

std::string SizeLabelText(int64_t size, int64_t wholePage, bool hasWholePage) {
    if (!hasWholePage) return SizeText(size);
    return SizeText(size) + "\r\nﾍﾟｰｼﾞ全体 " + SizeText(wholePage);
}

int64_t DownloadSeconds(int64_t bytes, int64_t bitsPerSecond) {
    if (bytes <= 0 || bitsPerSecond <= 0) return 0;
    // bytes * 8 stays in range for any size a disk holds (< 2^60).
    int64_t bits = bytes * 8;
    // Division rounding up: 3600 bytes at 28800 bit/s take 1 second, while 3601 bytes (28808 bits)
    // take 2.
    return bits / bitsPerSecond + (bits % bitsPerSecond != 0 ? 1 : 0);
}

std::string DurationText(int64_t seconds) {
    std::string text;
    if (seconds >= 60) text = std::to_string(seconds / 60) + "分";
    // Seconds appear when nonzero or when there are none at all: 65 gives "1分5秒", 60 gives "1分"
    // and 0 gives "0秒".
    if (seconds % 60 != 0 || seconds == 0) text += std::to_string(seconds % 60) + "秒";
    return text;
}

std::string DownloadTimeText(int64_t bytes) {
    auto at = [bytes](int64_t rate) { return DurationText(DownloadSeconds(bytes, rate)); };
    return at(28800) + "(28.8kbps)   " + at(33600) + "(33.6kbps)\r\n" + at(56000) + "(56kbps)   " + at(64000) +
           "(64kbps)";
}

}  // namespace project
