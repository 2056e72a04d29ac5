/*
 * Turns one line of a LIST reply into a TVtFile. ParseListingLine resets the record, rejects "No
 * such file" lines, converts the line to Shift_JIS and passes it to one of three readers: the
 * profile's fixed columns when ParseDirMax is positive, the Windows reader when the line starts
 * with a digit, and the Unix reader otherwise. The readers share a tokenizer that steps over whole
 * Shift_JIS characters, and field helpers that throw TBadField. Each reader catches that to choose
 * between a partial record, a rejection, or a dropped line with a report. Dates become day counts
 * since 1899-12-30 through EncodeDateTime, which DecodeDateTime reverses.
 */
#include "uploader/listing_parser.h"

#include <array>
#include <ctime>
#include <optional>
#include <vector>

#include "common/codepage.h"
#include "common/convert.h"

namespace uploader {

namespace {

// Shift_JIS spellings of the characters that mark Japanese dates.
constexpr std::string_view kMonthKanji = "\x8C\x8E";  // 月
constexpr std::string_view kDayKanji = "\x93\xFA";    // 日
constexpr std::string_view kYearKanji = "\x94\x4E";   // 年

constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Appended after the quoted line when a fixed-layout field cannot be read.
const char* const kFixedLayoutError = "ディレクトリ指定が不正です";
// Starts the Unix reader's report; the quoted line and a closing double quote follow it.
const char* const kUnixLayoutError =
    "ﾃﾞｨﾚｸﾄﾘ情報を解析できません\r\n以下の文字列を作者に伝えてください\r\n\r\n\"";

// A field that cannot be read ends the reading of the line.
struct TBadField {};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Position of `needle` starting on a character boundary of the Shift_JIS
// text `s`; npos when absent (a trail byte never starts a match).
size_t FindSjis(std::string_view s, std::string_view needle) {
    // Stepping by character length rather than by byte keeps a trail byte from starting a false
    // match.
    for (size_t pos = 0; pos < s.size(); pos += common::CharLength(s, pos)) {
        if (s.substr(pos, needle.size()) == needle) return pos;
    }
    return std::string_view::npos;
}

bool ContainsSjis(std::string_view s, std::string_view needle) {
    return FindSjis(s, needle) != std::string_view::npos;
}

std::string_view CutAt(std::string_view s, std::string_view marker) {
    size_t pos = FindSjis(s, marker);
    return pos == std::string_view::npos ? s : s.substr(0, pos);
}

// At most 18 digits, which always fit in int64_t (the largest value needs 19), so the loop cannot
// overflow. A sign, a space or an empty text gives nullopt.
std::optional<int64_t> ParseNumber(std::string_view s) {
    if (s.empty() || s.size() > 18) return std::nullopt;
    int64_t value = 0;
    for (char c : s) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Turns a missing number into TBadField, so one catch in each reader handles every unreadable
// field.
int64_t NumberOrThrow(std::string_view s) {
    auto n = ParseNumber(s);
    if (!n) throw TBadField{};
    return *n;
}

// Tokens from the front of a line: a token ends at the next space, and the
// spaces after it are skipped.
class TTokens {
public:
    // Leading spaces are skipped at once, so AtEnd is already true for a line of only spaces.
    explicit TTokens(std::string_view line) : rest_(line) { SkipSpaces(); }
    bool AtEnd() const { return rest_.empty(); }
    std::string_view Rest() const { return rest_; }
    std::string_view Next() {
        size_t pos = 0;
        while (pos < rest_.size() && rest_[pos] != ' ') pos += common::CharLength(rest_, pos);
        // The last character's length can carry pos past the end of rest_; the min keeps the token
        // inside the view.
        std::string_view token = rest_.substr(0, std::min(pos, rest_.size()));
        rest_.remove_prefix(token.size());
        SkipSpaces();
        return token;
    }

private:
    void SkipSpaces() {
        while (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
    }
    std::string_view rest_;
};

// Month of a token: "Jan" or "JAN"; with `kanji`, "12月"; with `numeric`, "12".
// 0 when the token names no month.
int MonthOf(std::string_view token, bool numeric, bool kanji) {
    // Any number counts, even 13; EncodeDateTime rejects an impossible month later, and a numeric
    // 0 means no month like a token that matches nothing.
    if (numeric) {
        if (auto n = ParseNumber(token)) return static_cast<int>(*n);
    }
    if (kanji) {
        // Only the digits before the month mark are read: "12月" gives 12, while a mark with
        // nothing numeric before it gives 0.
        size_t pos = FindSjis(token, kMonthKanji);
        if (pos != std::string_view::npos) {
            auto n = ParseNumber(token.substr(0, pos));
            return n ? static_cast<int>(*n) : 0;
        }
    }
    for (size_t i = 0; i < kMonthNames.size(); ++i) {
        // Only the exact forms "Jan" and "JAN" match; "jan" or "January" give 0.
        if (token == kMonthNames[i] || token == common::UpperAscii(kMonthNames[i])) return static_cast<int>(i) + 1;
    }
    return 0;
}

// "3日" or "3" (anything from 日 on is dropped).
int DayOf(std::string_view token) { return static_cast<int>(NumberOrThrow(CutAt(token, kDayKanji))); }

// Fields from the token after the day; hour and minute stay 0 when that token is a year.
struct TClock {
    int year = 0, hour = 0, minute = 0;
};

// "10:00" (this year, or last year for a later month) or "2004" / "2004年".
TClock TimeOrYear(std::string_view token, int entryMonth, TListingNow now) {
    TClock c;
    size_t colon = token.find(':');
    if (colon == std::string_view::npos) {
        // CutAt drops the year mark, so "2004年" and "2004" both give 2004.
        c.year = static_cast<int>(NumberOrThrow(CutAt(token, kYearKanji)));
        return c;
    }
    c.hour = static_cast<int>(NumberOrThrow(token.substr(0, colon)));
    c.minute = static_cast<int>(NumberOrThrow(token.substr(colon + 1)));
    // Example: with now in March 2005, "Dec 5 10:00" gives 3 < 12 and so 2004, while an entry from
    // March or earlier stays in 2005.
    c.year = now.year - (now.month < entryMonth ? 1 : 0);
    return c;
}

double DateTimeOrThrow(int year, int month, int day, int hour, int minute) {
    double value = 0;
    // An impossible date such as February 30, or an hour of 24, becomes TBadField.
    if (!EncodeDateTime(year, month, day, hour, minute, value)) throw TBadField{};
    return value;
}

// "drwxr-xr-x": characters 2 to 10, three per value, anything but '-' sets
// the bit (4, 2, 1).
void ReadPermission(std::string_view mode, TVtFile& file) {
    // Example: "-rwxr-x---" gives 7, 5 and 0. The mode must have at least ten characters; both
    // callers check that before calling.
    for (int group = 0; group < 3; ++group) {
        int value = 0;
        for (int bit = 0; bit < 3; ++bit) {
            if (mode[1 + group * 3 + bit] != '-') value |= 4 >> bit;
        }
        file.Perm[group] = value;
    }
    file.HasPerm = true;
}

bool LooksLikeUnixMode(std::string_view line) {
    // The first character must be a file-type letter and the next nine must be permission letters;
    // lines shorter than ten never match.
    if (line.size() < 10 || std::string_view("-dlbcps").find(line[0]) == std::string_view::npos) return false;
    for (size_t i = 1; i < 10; ++i) {
        if (std::string_view("-rwxsStTlL").find(line[i]) == std::string_view::npos) return false;
    }
    return true;
}

void CutLinkTarget(TVtFile& file) {
    if (!file.IsLink) return;
    // Example: "site -> public" becomes "site"; entries that are not links keep any " ->" in their
    // names.
    size_t pos = FindSjis(file.Name, " ->");
    if (pos != std::string::npos) file.Name.resize(pos);
}

bool IsDotEntry(std::string_view name) { return name == "." || name == ".."; }

// Reports are UTF-8 while the lines are Shift_JIS at this point, so a quoted line is converted.
std::string Quote(std::string_view sjisLine) { return common::SjisToUtf8(sjisLine); }

// ---------------------------------------------------------------------------
// Fixed columns, as the profile says ("ParseDirMax" = 6, Name 5, Perm 0,
// Month 2, Day 3, Time 4, Size 1):
//   -rw-r--r--  2048  Jan  5  2004  a b.txt
//   <DIR>       0     12月 3日 10:00 photos
// The last column takes the rest of the line.
TLineResult ParseFixedColumns(std::string_view sjis, const TListLayout& layout, TListingNow now, TVtFile& file,
                              std::string& report) {
    std::vector<std::string_view> columns;
    TTokens tokens(sjis);
    while (!tokens.AtEnd() && static_cast<int>(columns.size()) < layout.ParseDirMax - 1) columns.push_back(tokens.Next());
    if (!tokens.AtEnd()) columns.push_back(tokens.Rest());

    // A negative column number means the layout has no such column.
    auto has = [](int index) { return index >= 0; };
    auto column = [&](int index) -> std::string_view {
        // A layout column beyond the ones the line has counts as an unreadable field.
        if (index >= static_cast<int>(columns.size())) throw TBadField{};
        return columns[static_cast<size_t>(index)];
    };
    try {
        if (has(layout.ParseDirName)) file.Name = std::string(column(layout.ParseDirName));
        if (has(layout.ParseDirPerm)) {
            std::string_view perm = column(layout.ParseDirPerm);
            // Both "<DIR>" and a Unix mode starting with 'd' mark a folder.
            file.IsDir = perm == "<DIR>" || (!perm.empty() && perm[0] == 'd');
            file.IsLink = !perm.empty() && perm[0] == 'l';
            // Bits are read only when the field is long enough for ReadPermission, which reads
            // positions 1 to 9.
            if (perm.size() > 9) ReadPermission(perm, file);
        }
        // The date is read only when the layout names all three columns; the month may be "12",
        // "12月" or "Dec".
        if (has(layout.ParseDirMonth) && has(layout.ParseDirDay) && has(layout.ParseDirTime)) {
            int month = MonthOf(column(layout.ParseDirMonth), true, true);
            int day = DayOf(column(layout.ParseDirDay));
            TClock c = TimeOrYear(column(layout.ParseDirTime), month, now);
            file.Time = DateTimeOrThrow(c.year, month, day, c.hour, c.minute);
        }
        // An unreadable size becomes 0 rather than an error.
        if (has(layout.ParseDirSize)) file.Size = ParseNumber(column(layout.ParseDirSize)).value_or(0);
    } catch (const TBadField&) {
        report = Quote(sjis) + "\r\n" + kFixedLayoutError;
    }
    CutLinkTarget(file);
    if (file.Name.empty() || IsDotEntry(file.Name)) return TLineResult::Rejected;
    return TLineResult::Accepted;
}

// ---------------------------------------------------------------------------
// Windows (IIS, DOS style):
//   12-31-99  11:59PM       <DIR>          old
//   01-02-05  12:05AM                 1234 readme.txt
//   01-02-2005  01:30PM               1234 four digit year.txt
// 12:05AM is five past midnight and 12:05PM five past noon.
TLineResult ParseWindowsLine(std::string_view sjis, TVtFile& file) {
    // Three space-separated tokens come first and the rest is the name, so names with spaces
    // survive.
    TTokens tokens(sjis);
    std::string_view date = tokens.Next();
    std::string_view time = tokens.Next();
    std::string_view kind = tokens.Next();
    std::string_view name = tokens.Rest();
    try {
        size_t d1 = date.find('-');
        // When d1 is npos, the second search starts at npos and also finds nothing.
        size_t d2 = date.find('-', d1 == std::string_view::npos ? d1 : d1 + 1);
        if (d1 == std::string_view::npos || d2 == std::string_view::npos) throw TBadField{};
        int month = static_cast<int>(NumberOrThrow(date.substr(0, d1)));
        int day = static_cast<int>(NumberOrThrow(date.substr(d1 + 1, d2 - d1 - 1)));
        int year = static_cast<int>(NumberOrThrow(date.substr(d2 + 1)));
        // Two-digit years below 70 mean 20xx and 70 to 99 mean 19xx: "05" gives 2005 and "99"
        // gives 1999. Four-digit years pass unchanged.
        if (year < 70) year += 2000;
        else if (year < 100) year += 1900;

        bool pm = time.ends_with("PM") || time.ends_with("pm");
        bool am = time.ends_with("AM") || time.ends_with("am");
        if (pm || am) time.remove_suffix(2);
        size_t colon = time.find(':');
        if (colon == std::string_view::npos) throw TBadField{};
        int hour = static_cast<int>(NumberOrThrow(time.substr(0, colon)));
        int minute = static_cast<int>(NumberOrThrow(time.substr(colon + 1)));
        // Twelve becomes 0 before the PM shift: 12:05AM gives 0:05, 12:05PM gives 12:05 and
        // 01:30PM gives 13:30. A time without AM or PM is taken as 24-hour.
        if ((am || pm) && hour == 12) hour = 0;
        if (pm) hour += 12;
        file.Time = DateTimeOrThrow(year, month, day, hour, minute);

        if (kind == "<DIR>") {
            file.IsDir = true;
        } else {
            // Anything other than "<DIR>" must be a plain number.
            file.Size = NumberOrThrow(kind);
        }
    } catch (const TBadField&) {
        return TLineResult::Rejected;  // a line that merely starts with a digit
    }
    file.Name = std::string(name);
    if (file.Name.empty() || IsDotEntry(file.Name)) return TLineResult::Rejected;
    return TLineResult::Accepted;
}

// ---------------------------------------------------------------------------
// Unix "ls -l":
//   -rw-r--r--   1 owner    group        2048 Jan  5  2004 a b.txt
//   drwxr-xr-x   2 owner    group        4096 Mar 14 10:00 photos
//   lrwxrwxrwx   1 owner    group          11 Jul  1 09:30 site -> public
//   -rw-r--r--   1 owner    group        2048 12月  3日 10:00 日記.txt
//   -rw-r--r--   1 owner    group        2048  1月 12日  2004年 old.txt
// The size is the token just before the month.
TLineResult ParseUnixLine(std::string_view raw, std::string_view sjis, TListingNow now, TVtFile& file,
                          std::string& report) {
    // Type and mode bits come from the raw bytes at the start of the line; date and name come from
    // the Shift_JIS form.
    file.IsDir = !raw.empty() && raw[0] == 'd';
    file.IsLink = !raw.empty() && raw[0] == 'l';
    if (LooksLikeUnixMode(raw)) ReadPermission(raw, file);
    // Kanji months are recognised only when both the month mark and the day mark occur somewhere
    // in the line.
    const bool japanese = ContainsSjis(sjis, kMonthKanji) && ContainsSjis(sjis, kDayKanji);
    try {
        TTokens tokens(sjis);
        std::string_view previous;
        int month = 0;
        // Tokens are read until one names a month, and the token just before it is the size. In
        // the first sample, "2048" precedes "Jan", then "5" is the day, "2004" the year and "a
        // b.txt" the name.
        while (month == 0) {
            if (tokens.AtEnd()) throw TBadField{};
            std::string_view token = tokens.Next();
            month = MonthOf(token, false, japanese);
            if (month == 0) previous = token;
        }
        // A month found in the very first token leaves previous empty and the size 0.
        file.Size = previous.empty() ? 0 : NumberOrThrow(previous);
        int day = DayOf(tokens.Next());
        TClock c = TimeOrYear(tokens.Next(), month, now);
        file.Time = DateTimeOrThrow(c.year, month, day, c.hour, c.minute);
        file.Name = std::string(tokens.Rest());
    } catch (const TBadField&) {
        report = std::string(kUnixLayoutError) + Quote(sjis) + "\"";
        // Unlike the fixed layout, a failure here keeps no record: the line is Dropped with a
        // report.
        return TLineResult::Dropped;
    }
    CutLinkTarget(file);
    if (file.Name.empty() || IsDotEntry(file.Name)) return TLineResult::Rejected;
    return TLineResult::Accepted;
}

// Counts from years that start in March, so the leap day is the last day of the year; 1970-01-01
// gives 0.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;  // days since 1970-01-01
}

// Days from 1899-12-30 to 1970-01-01, the shift between the two day counts.
constexpr int64_t kDaysFrom1899To1970 = 25569;

// month must be 1 to 12 because it indexes the table; EncodeDateTime checks it before calling.
int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

TListingNow ListingNowFrom(int64_t secondsSince1970) {
    time_t t = static_cast<time_t>(secondsSince1970);
    tm local{};
    // localtime_r gives years since 1900 and months from 0, hence the two corrections.
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1};
}

bool EncodeDateTime(int year, int month, int day, int hour, int minute, double& result) {
    // The month is tested before DaysInMonth is called, and the short-circuit keeps an
    // out-of-range month from reaching its table.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return false;
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysFrom1899To1970;
    // Example: 1970-01-01 12:00 gives 0 + 25569 days plus 720/1440, that is 25569.5.
    result = static_cast<double>(days) + (hour * 60 + minute) / 1440.0;
    return true;
}

void DecodeDateTime(double value, int& year, int& month, int& day, int& hour, int& minute) {
    // Rounds to the nearest minute, with halves rounded away from zero.
    int64_t totalMinutes = static_cast<int64_t>(value * 1440.0 + (value >= 0 ? 0.5 : -0.5));
    int64_t days = totalMinutes / 1440;
    int64_t rest = totalMinutes % 1440;
    // Floors the day for negative values: -0.25 gives -360 minutes, so day -1 at 18:00, which is
    // 1899-12-29 18:00.
    if (rest < 0) {
        rest += 1440;
        --days;
    }
    hour = static_cast<int>(rest / 60);
    minute = static_cast<int>(rest % 60);
    // Civil date from days since 1970 (Howard Hinnant's algorithm).
    int64_t z = days - kDaysFrom1899To1970 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the following calendar year in the March-based count.
    year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (month <= 2));
}

// The escape sequences decide at once. Otherwise each byte of 0x80 or above is judged together
// with the byte after it. A lead byte only one encoding uses decides, and a pair both could form
// sets undecided and skips its second byte. A line with no such byte is Ascii.
TLineEncoding DetectLineEncoding(std::string_view line) {
    if (line.find("\x1b$B") != std::string_view::npos || line.find("\x1b$@") != std::string_view::npos) {
        return TLineEncoding::Iso2022Jp;
    }
    bool undecided = false;
    for (size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c < 0x80) continue;
        unsigned char d = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : 0;
        if ((c >= 0x81 && c <= 0x8D) || (c >= 0x90 && c <= 0xA0)) return TLineEncoding::ShiftJis;
        if (c == 0xFD || c == 0xFE) return TLineEncoding::EucJp;
        if (c == 0x8E || c == 0x8F) {
            // EUC-JP half-width kana (SS2) or JIS X 0212 (SS3); in Shift_JIS
            // a lead byte with a trail below 0xA1.
            if (d < 0xA1 || d > 0xFE) return TLineEncoding::ShiftJis;
            undecided = true;
            ++i;
            continue;
        }
        if (c >= 0xA1 && c <= 0xDF) {
            // Shift_JIS half-width kana, or an EUC-JP lead byte.
            if (d >= 0xE0 && d <= 0xFE) return TLineEncoding::EucJp;
            if (d >= 0xA1 && d <= 0xDF) {
                undecided = true;
                ++i;
            }
            continue;
        }
        if (c >= 0xE0 && c <= 0xEF) {
            if ((d >= 0x40 && d <= 0x7E) || (d >= 0x80 && d <= 0xA0)) return TLineEncoding::ShiftJis;
            if (d >= 0xFD) return TLineEncoding::EucJp;
            undecided = true;
            ++i;
            continue;
        }
        if (c >= 0xF0) return TLineEncoding::EucJp;
    }
    return undecided ? TLineEncoding::EucOrShiftJis : TLineEncoding::Ascii;
}

std::string ListingLineToSjis(std::string_view line) {
    switch (DetectLineEncoding(line)) {
    case TLineEncoding::Iso2022Jp: return common::ToShiftJis(line, common::TEncoding::Iso2022Jp).bytes;
    case TLineEncoding::EucJp: return common::ToShiftJis(line, common::TEncoding::EucJp).bytes;
    // Shift_JIS, ASCII and undecided lines pass through unchanged, so an undecided line is read as
    // Shift_JIS.
    default: return std::string(line);
    }
}

// Bytes inside a double-byte character are not tested, so a backslash-valued trail byte is
// allowed.
bool IsSafeListedName(std::string_view name) {
    if (name.empty() || IsDotEntry(name)) return false;
    for (size_t pos = 0; pos < name.size();) {
        const size_t len = common::CharLength(name, pos);
        if (len == 1) {
            const auto c = static_cast<unsigned char>(name[pos]);
            if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
        }
        pos += len;
    }
    return true;
}

TLineResult ParseListingLine(std::string_view raw, const TListLayout& layout, TListingNow now, TVtFile& file,
                             std::string& report, bool isSjis) {
    // Both outputs are reset first, so nothing from an earlier line survives in a rejected one.
    file = TVtFile{};
    report.clear();
    // Checked on the raw line, ignoring case, before any conversion.
    if (common::UpperAscii(raw).find("NO SUCH FILE") != std::string::npos) return TLineResult::Rejected;
    const std::string sjis = isSjis ? std::string(raw) : ListingLineToSjis(raw);
    if (layout.ParseDirMax > 0) return ParseFixedColumns(sjis, layout, now, file, report);
    // A leading digit picks the Windows layout, whose reader rejects rather than drops lines it
    // cannot read.
    if (!raw.empty() && IsDigit(raw[0])) return ParseWindowsLine(sjis, file);
    return ParseUnixLine(raw, sjis, now, file, report);
}

}  // namespace uploader
