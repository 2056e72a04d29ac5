#pragma once
// Date-times as the uploader stores and compares them: days since
// 1899-12-30 as a double, the fraction being the time of day, in local time
// (the transfer record, the listing times and the clock offset all use it).
#include <cstdint>
#include <string>

namespace uploader {

using TDateTime = double;

inline constexpr double kSecondsPerDay = 86400.0;
inline constexpr double kMinutesPerDay = 1440.0;

// Calendar fields to a date-time (no range checks beyond what the
// arithmetic needs).
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second);
// Seconds since 1970 (UTC) as a local date-time.
TDateTime UnixToLocalDateTime(int64_t seconds);
// The platform clock's "now" as a local date-time.
TDateTime NowLocal();
// A file's last modification as a local date-time; false when it has none.
bool FileLocalTime(const std::string& path, TDateTime& time);
// "yyyy/mm/dd hh:mm", the program's short date and time.
std::string FormatDateTime(TDateTime time);

}  // namespace uploader
