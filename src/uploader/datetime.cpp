/*
 * Converts between calendar dates and TDateTime, a count of days from 1899-12-30 whose fraction is
 * the time of day. It also formats such values to the minute. Clock readings and file times pass
 * through localtime_r, so every value holds local wall time.
 */
#include "uploader/datetime.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>

#include "platform/services.h"

namespace uploader {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Counting years from March puts the leap day at the end of the year, so January and February
    // count as part of the previous year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (month <= 2));
}

// 1899-12-30 counted from 1970-01-01.
constexpr int64_t kEpochShiftDays = -25569;

}  // namespace

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second) {
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                         kEpochShiftDays;
    // 1970-01-02 12:00 gives 1 + 25569 + 0.5 = 25570.5.
    return static_cast<double>(days) + (hour * 3600.0 + minute * 60.0 + second) / kSecondsPerDay;
}

TDateTime UnixToLocalDateTime(int64_t seconds) {
    const time_t t = static_cast<time_t>(seconds);
    struct tm local {};
    // A time that localtime_r cannot convert yields 0, which is 1899-12-30 00:00.
    if (!localtime_r(&t, &local)) return 0;
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec);
}

TDateTime NowLocal() { return UnixToLocalDateTime(platform::Services().clock->NowSeconds()); }

bool FileLocalTime(const std::string& path, TDateTime& time) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    time = UnixToLocalDateTime(st.st_mtime);
    return true;
}

std::string FormatDateTime(TDateTime time) {
    const double days = std::floor(time);
    // Rounding can reach a whole day: a fraction of 0.99999999 gives 86400 seconds, which carries
    // into the next date instead of printing 24:00.
    int64_t secondsOfDay = std::llround((time - days) * kSecondsPerDay);
    int64_t dayNumber = static_cast<int64_t>(days);
    if (secondsOfDay >= 86400) {
        secondsOfDay -= 86400;
        ++dayNumber;
    }
    int year = 0, month = 0, day = 0;
    // Adding the shift turns the 1899-based day number back into days from 1970.
    CivilFromDays(dayNumber + kEpochShiftDays, year, month, day);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d", year, month, day,
                  static_cast<int>(secondsOfDay / 3600), static_cast<int>(secondsOfDay / 60 % 60));
    return buffer;
}

}  // namespace uploader
