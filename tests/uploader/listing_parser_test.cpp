// Listing lines of the three layouts, read with a fixed "now" (June 2005
// unless a case says otherwise).
#include "uploader/listing_parser.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/convert.h"

namespace uploader {
namespace {

// Turns a readable UTF-8 literal into the Shift_JIS bytes the parser is given, so every case is
// written in UTF-8 but parsed as a server would send it.
std::string Sjis(const std::string& utf8) { return common::Utf8ToSjis(utf8); }

// Calendar fields down to the minute, compared with the defaulted ==, so parsed times are checked
// as dates rather than as raw day counts.
struct TWhen {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    bool operator==(const TWhen&) const = default;
};

// Lets gtest print a TWhen in failure messages, e.g. "2004-1-5 0:0".
std::ostream& operator<<(std::ostream& os, const TWhen& w) {
    return os << w.year << "-" << w.month << "-" << w.day << " " << w.hour << ":" << w.minute;
}

// Splits a parsed day count back into fields with DecodeDateTime. The ListingDates test below
// shows the scale: day 0 is 1899-12-30.
TWhen When(double time) {
    TWhen w;
    DecodeDateTime(time, w.year, w.month, w.day, w.hour, w.minute);
    return w;
}

// What a line should give. An empty perm means "no permissions listed".
struct TExpected {
    // The only field checked for Rejected and Dropped lines; the rest are compared just when this
    // is Accepted.
    TLineResult result;
    std::string name;  // UTF-8
    int64_t size = 0;
    TWhen when{};
    // Octal digits as PermText renders them, e.g. "644" for rw-r--r--.
    std::string perm;
    bool isDir = false;
    bool isLink = false;
};

struct TLineCase {
    const char* what;
    std::string line;  // UTF-8; converted to Shift_JIS before parsing
    TExpected expected;
    // Reference month that decides the year of a line showing only a time; cases that leave it out
    // use June 2005.
    TListingNow now{2005, 6};
};

// Parses one raw line and compares every field of the entry with the case. SCOPED_TRACE tags each
// failure with the case text, because all cases of a suite run in one loop. The parser's report is
// printed only when the result itself differs.
void CheckLine(const TLineCase& c, const TListLayout& layout, const std::string& rawLine) {
    SCOPED_TRACE(c.what);
    TVtFile file;
    std::string report;
    TLineResult result = ParseListingLine(rawLine, layout, c.now, file, report);
    ASSERT_EQ(result, c.expected.result) << report;
    // Rejected and Dropped lines give no entry worth inspecting.
    if (result != TLineResult::Accepted) return;
    // The parsed name is held in Shift_JIS, so it is turned back into UTF-8 to compare with the
    // literal.
    EXPECT_EQ(common::SjisToUtf8(file.Name), c.expected.name);
    EXPECT_EQ(file.Size, c.expected.size);
    EXPECT_EQ(When(file.Time), c.expected.when);
    EXPECT_EQ(file.PermText(), c.expected.perm);
    // HasPerm must match whether permissions were expected: an empty expected perm stands for a
    // line without a mode string.
    EXPECT_EQ(file.HasPerm, !c.expected.perm.empty());
    if (!file.HasPerm) {
        // Without a mode string all three digits must be 0. The mirror tests rely on this, reading
        // all-zero permissions as unknown.
        EXPECT_EQ(file.Perm[0] + file.Perm[1] + file.Perm[2], 0);
    }
    EXPECT_EQ(file.IsDir, c.expected.isDir);
    EXPECT_EQ(file.IsLink, c.expected.isLink);
}

using R = TLineResult;
// Rejected is a line that is no entry at all: ".", "..", a missing name or a server message.
// Dropped is an entry line whose month, size, day or hour cannot be read. The test after next
// shows that a Dropped line fills the report.
const TExpected kRejected{R::Rejected, "", 0, {}, ""};
const TExpected kDropped{R::Dropped, "", 0, {}, ""};

// Default-layout lines as ls prints them. Lines showing a time instead of a year take their year
// from `now`. With June 2005, "Mar 14 10:00" stays in 2005, but "Dec 3 10:00" names a later month
// and falls back to 2004. Lines that show a year get midnight as their time. Worked mode case:
// "-rwsr-S--T" gives owner rws=7, group r-S=5 (the S counts as x), other --T=1, hence "751".
TEST(UnixListing, LinesOfLsGiveTheirEntries) {
    const TLineCase cases[] = {
        {"year in the time column, inner space of the name kept",
         "-rw-r--r--   1 owner    group        2048 Jan  5  2004 a b.txt",
         {R::Accepted, "a b.txt", 2048, {2004, 1, 5, 0, 0}, "644"}},
        {"directory with a time of this year",
         "drwxr-xr-x   2 owner    group        4096 Mar 14 10:00 photos",
         {R::Accepted, "photos", 4096, {2005, 3, 14, 10, 0}, "755", true}},
        {"a month after the current one is last year's",
         "-rw-r--r--   1 owner    group          10 Dec  3 10:00 late.txt",
         {R::Accepted, "late.txt", 10, {2004, 12, 3, 10, 0}, "644"}},
        {"upper-case month name", "-rw-------   1 owner    group          10 JAN 31 23:59 upper.txt",
         {R::Accepted, "upper.txt", 10, {2005, 1, 31, 23, 59}, "600"}},
        {"link loses its target", "lrwxrwxrwx   1 owner    group          11 Jul  1  2003 site -> public",
         {R::Accepted, "site", 11, {2003, 7, 1, 0, 0}, "777", false, true}},
        {"size beyond 32 bits", "-rw-r--r--   1 owner    group  5000000000 Feb 28  2004 big.iso",
         {R::Accepted, "big.iso", 5000000000LL, {2004, 2, 28, 0, 0}, "644"}},
        {"any letter but - sets the bit", "-rwsr-S--T   1 owner    group           1 Feb  1  2004 setid",
         {R::Accepted, "setid", 1, {2004, 2, 1, 0, 0}, "751"}},
        {"no mode string: no permissions", "file.txt   1 owner    group         100 Feb  1  2004 file.txt",
         {R::Accepted, "file.txt", 100, {2004, 2, 1, 0, 0}, ""}},
        {"the . entry", "drwxr-xr-x   2 owner    group        4096 Mar 14 10:00 .", kRejected},
        {"the .. entry", "drwxr-xr-x   9 owner    group        4096 Mar 14 10:00 ..", kRejected},
        {"no name after the time", "drwxr-xr-x   9 owner    group        4096 Mar 14 10:00", kRejected},
        {"no such file", "ls: /nothing: No such file or directory in this folder at all", kRejected},
        {"no month", "-rw-r--r--   1 owner    group        2048 Foo  5  2004 nomonth.txt", kDropped},
        {"letters in the size", "-rw-r--r--   1 owner    group        2x48 Jan  5  2004 badsize.txt", kDropped},
        {"a day that does not exist", "-rw-r--r--   1 owner    group        2048 Feb 30  2004 feb30.txt", kDropped},
        {"an hour that does not exist", "-rw-r--r--   1 owner    group        2048 Feb  3 25:00 late.txt", kDropped},
    };
    // A default TListLayout is used here and in the next two suites, unlike the fixed-column
    // suites further down.
    for (const auto& c : cases) CheckLine(c, TListLayout{}, Sjis(c.line));
}

// Japanese month and day columns such as "12月 3日" and "2004年". The same December line is 2004 with
// now June 2005, but 2005 with now December 2005, so the current month counts as this year. A bare
// 月 with no number is Dropped.
TEST(UnixListing, JapaneseMonthAndDayColumns) {
    const TLineCase cases[] = {
        {"December before June is last year", "-rw-r--r--   1 owner    group        2048 12月  3日 10:00 日記.txt",
         {R::Accepted, "日記.txt", 2048, {2004, 12, 3, 10, 0}, "644"}},
        {"December in December is this year", "-rw-r--r--   1 owner    group        2048 12月  3日 10:00 日記.txt",
         {R::Accepted, "日記.txt", 2048, {2005, 12, 3, 10, 0}, "644"},
         {2005, 12}},
        {"year with 年", "-rw-r--r--   1 owner    group         512  1月 12日  2004年 古い.htm",
         {R::Accepted, "古い.htm", 512, {2004, 1, 12, 0, 0}, "644"}},
        {"a name whose second byte is a backslash", "-rw-r--r--   1 owner    group         512  1月 12日  2004年 ソフト表.txt",
         {R::Accepted, "ソフト表.txt", 512, {2004, 1, 12, 0, 0}, "644"}},
        {"月 alone is no month", "-rw-r--r--   1 owner    group         512 月 12日  2004年 what.txt", kDropped},
    };
    for (const auto& c : cases) CheckLine(c, TListLayout{}, Sjis(c.line));
}

// The report for a Dropped line has two fixed lines, a blank line, and then the line in quotes.
// The line comes back in UTF-8 although it was parsed from Shift_JIS, so the user can pass the
// text on as it was seen.
TEST(UnixListing, UnreadableLineIsReportedWithItsText) {
    TVtFile file;
    std::string report;
    std::string line = "-rw-r--r--   1 owner    group        2048 Foo  5  2004 日本.txt";
    ASSERT_EQ(ParseListingLine(Sjis(line), TListLayout{}, {2005, 6}, file, report), R::Dropped);
    EXPECT_EQ(report, "ﾃﾞｨﾚｸﾄﾘ情報を解析できません\r\n以下の文字列を作者に伝えてください\r\n\r\n\"" + line + "\"");
}

// DOS-style lines carry no permissions, and <DIR> marks a directory with size 0. Two-digit years
// of 70 and up are 19xx and below 70 are 20xx (70→1970, 69→2069). For the clock, 12AM is hour 0,
// 12PM is hour 12 and other PM hours add 12 (01:30PM→13:30). A time without a suffix is read as
// 24-hour.
TEST(WindowsListing, DosStyleLines) {
    const TLineCase cases[] = {
        {"directory late at night", "12-31-99  11:59PM       <DIR>          old",
         {R::Accepted, "old", 0, {1999, 12, 31, 23, 59}, "", true}},
        // Twelve o'clock AM is midnight.
        {"12:05AM is five past midnight", "01-02-05  12:05AM                 1234 readme.txt",
         {R::Accepted, "readme.txt", 1234, {2005, 1, 2, 0, 5}, ""}},
        {"12:05PM is five past noon", "01-02-05  12:05PM                 1234 noon.txt",
         {R::Accepted, "noon.txt", 1234, {2005, 1, 2, 12, 5}, ""}},
        {"afternoon", "01-02-05  01:30PM                 1234 after noon.txt",
         {R::Accepted, "after noon.txt", 1234, {2005, 1, 2, 13, 30}, ""}},
        {"24-hour clock without suffix", "07-04-03  18:45                    77 plain.txt",
         {R::Accepted, "plain.txt", 77, {2003, 7, 4, 18, 45}, ""}},
        {"70 is 1970", "01-02-70  09:00AM                    1 seventy.txt",
         {R::Accepted, "seventy.txt", 1, {1970, 1, 2, 9, 0}, ""}},
        {"69 is 2069", "01-02-69  09:00AM                    1 sixtynine.txt",
         {R::Accepted, "sixtynine.txt", 1, {2069, 1, 2, 9, 0}, ""}},
        {"four-digit year", "06-15-2004  09:00AM                777 four.txt",
         {R::Accepted, "four.txt", 777, {2004, 6, 15, 9, 0}, ""}},
        {"Japanese name", "06-15-04  09:00AM                  777 ページ.htm",
         {R::Accepted, "ページ.htm", 777, {2004, 6, 15, 9, 0}, ""}},
        {"a line that merely starts with a digit", "226 Transfer complete, 12 files in this listing", kRejected},
        {"no name", "06-15-04  09:00AM                  777", kRejected},
    };
    for (const auto& c : cases) CheckLine(c, TListLayout{}, Sjis(c.line));
}

// ParseDirMax is the number of columns; the other fields are zero-based column indexes. The name
// column, last here, takes the rest of the line, so the inner space of "a b.txt" survives. <DIR>
// in the permission column marks a directory without permissions. Month and day may be numbers,
// and the year column may carry 年. A size that is no number becomes 0 instead of dropping the
// line.
TEST(FixedColumnListing, ColumnsTheProfileNames) {
    TListLayout layout;
    layout.ParseDirMax = 6;
    layout.ParseDirPerm = 0;
    layout.ParseDirSize = 1;
    layout.ParseDirMonth = 2;
    layout.ParseDirDay = 3;
    layout.ParseDirTime = 4;
    layout.ParseDirName = 5;
    const TLineCase cases[] = {
        {"the last column takes the rest", "-rw-r--r--  2048  Jan  5  2004  a b.txt",
         {R::Accepted, "a b.txt", 2048, {2004, 1, 5, 0, 0}, "644"}},
        {"<DIR> and Japanese month and day", "<DIR>  0  12月  3日  10:00  写真",
         {R::Accepted, "写真", 0, {2004, 12, 3, 10, 0}, "", true}},
        {"numeric month", "drwxr-x---  0  7  4  2001年  nums",
         {R::Accepted, "nums", 0, {2001, 7, 4, 0, 0}, "750", true}},
        {"size that is no number is 0", "-rw-r--r--  1,024  Jan  5  2004  comma.txt",
         {R::Accepted, "comma.txt", 0, {2004, 1, 5, 0, 0}, "644"}},
        {"link", "lrwxrwxrwx  4  Jan  5  2004  site -> public",
         {R::Accepted, "site", 4, {2004, 1, 5, 0, 0}, "777", false, true}},
        {"dot entry", "drwxr-xr-x  0  Jan  5  2004  ..", kRejected},
        // Nothing to call it by: no entry.
        {"name column missing", "-rw-r--r--  2048  Jan  5  2004", kRejected},
    };
    for (const auto& c : cases) CheckLine(c, layout, Sjis(c.line));
}

TEST(FixedColumnListing, BadFieldIsReportedAndTheFieldsBeforeItKept) {
    // In aggregate order the fields are {Max, Name, Perm, Month, Day, Time, Size}, matching the
    // named assignments of the previous test.
    TListLayout layout{6, 5, 0, 2, 3, 4, 1};
    TVtFile file;
    std::string report;
    std::string line = "-rw-r--r--  2048  Jan  5  xx:yy  kept.txt";
    // The unreadable time column "xx:yy" does not drop the line. The report is the raw line, a
    // CRLF and a message, and the entry is still Accepted.
    ASSERT_EQ(ParseListingLine(line, layout, {2005, 6}, file, report), R::Accepted);
    EXPECT_EQ(report, line + "\r\nディレクトリ指定が不正です");
    EXPECT_EQ(file.Name, "kept.txt");
    EXPECT_EQ(file.PermText(), "644");
    // The time is left at 0 while the name and permissions are set.
    EXPECT_EQ(file.Time, 0);
}

TEST(FixedColumnListing, ColumnsSetToMinusOneAreSimplyAbsent) {
    // No permission and no size column: nothing to report, permissions unknown.
    TListLayout layout{4, 3, -1, 0, 1, 2, -1};
    TVtFile file;
    std::string report;
    // By the aggregate order, the four columns are month 0, day 1, year/time 2 and name 3. With
    // Perm and Size at -1, nothing is read for them and nothing is reported.
    ASSERT_EQ(ParseListingLine("Jan  5  2004  only name.txt", layout, {2005, 6}, file, report), R::Accepted);
    EXPECT_EQ(report, "");
    EXPECT_EQ(file.Name, "only name.txt");
    EXPECT_FALSE(file.HasPerm);
    EXPECT_EQ(When(file.Time), (TWhen{2004, 1, 5, 0, 0}));
}

// Re-encodes one Shift_JIS line as EUC-JP and ISO-2022-JP, checks that DetectLineEncoding names
// each, and checks that both parse to the same entry. The ASSERT_NEs make sure the conversions
// really changed the bytes; otherwise the loop would only test Shift_JIS again. The name comes
// back in Shift_JIS, as SjisToUtf8 on file.Name shows.
TEST(ListingEncoding, EucJpAndIso2022JpLinesReadLikeShiftJis) {
    const std::string utf8 = "-rw-r--r--   1 owner    group        2048 12月  3日 10:00 日本語ﾃｷｽﾄ.txt";
    const std::string sjis = Sjis(utf8);
    const std::string euc = common::FromShiftJis(sjis, common::TEncoding::EucJp).bytes;
    const std::string jis = common::FromShiftJis(sjis, common::TEncoding::Iso2022Jp).bytes;
    ASSERT_NE(euc, sjis);
    ASSERT_NE(jis, sjis);
    EXPECT_EQ(DetectLineEncoding(euc), TLineEncoding::EucJp);
    EXPECT_EQ(DetectLineEncoding(jis), TLineEncoding::Iso2022Jp);
    EXPECT_EQ(DetectLineEncoding(sjis), TLineEncoding::ShiftJis);

    for (const std::string& raw : {euc, jis}) {
        TVtFile file;
        std::string report;
        ASSERT_EQ(ParseListingLine(raw, TListLayout{}, {2005, 6}, file, report), R::Accepted) << report;
        // ISO-2022-JP has no half-width kana: they come back full width.
        std::string name = common::SjisToUtf8(file.Name);
        EXPECT_TRUE(name == "日本語ﾃｷｽﾄ.txt" || name == "日本語テキスト.txt") << name;
        // December after a June "now" gives 2004.
        EXPECT_EQ(When(file.Time), (TWhen{2004, 12, 3, 10, 0}));
    }
}

// Raw byte strings, one per detected class. The last class is for bytes that read validly as
// either EUC-JP or Shift_JIS, which detection does not decide.
TEST(ListingEncoding, DetectionOverLineBytes) {
    const struct {
        std::string bytes;
        TLineEncoding expected;
    } cases[] = {
        {"plain ascii line", TLineEncoding::Ascii},
        {"\x93\xfa\x8b\x4c", TLineEncoding::ShiftJis},         // 日記
        {"\xc6\xfc\xb5\xad", TLineEncoding::EucJp},            // 日記 in EUC-JP
        {"\x1b$BF|K\\\x1b(B", TLineEncoding::Iso2022Jp},  // 日本
        {"\xb1\xb2\xb3\xb4", TLineEncoding::EucOrShiftJis},    // kana pairs or EUC kanji
    };
    // Streams the raw bytes into the failure message.
    for (const auto& c : cases) EXPECT_EQ(DetectLineEncoding(c.bytes), c.expected) << c.bytes;
}

// IsSafeListedName accepts ordinary names and names that only start with dots, such as "..hidden".
// A Shift_JIS name with a 0x5C trail byte passes, so that byte is not taken as a separator. It
// refuses the empty name, ".", "..", any name with "/" and a name with an embedded NUL.
TEST(ListedNames, NamesThatWouldLeaveTheirFolderAreUnsafe) {
    EXPECT_TRUE(IsSafeListedName("index.html"));
    EXPECT_TRUE(IsSafeListedName("..hidden"));
    EXPECT_TRUE(IsSafeListedName(Sjis("ソフト")));  // trail byte 0x5C
    // The explicit length 3 keeps the NUL byte, which a plain literal would end the string at.
    for (const std::string& bad : std::vector<std::string>{"", ".", "..", "a/b", "../x", std::string("a\0b", 3)}) {
        EXPECT_FALSE(IsSafeListedName(bad)) << bad;
    }
}

// EncodeDateTime counts days from 1899-12-30 as 0, with the time of day as the fraction:
// 2000-01-01 12:00 is 36526 days plus half a day, 36526.5. It answers false for dates that do not
// exist: 29 February of non-leap 2005, month 13 and hour 24.
TEST(ListingDates, DaysSince1899) {
    double value = 0;
    ASSERT_TRUE(EncodeDateTime(1899, 12, 30, 0, 0, value));
    EXPECT_EQ(value, 0);
    ASSERT_TRUE(EncodeDateTime(2000, 1, 1, 12, 0, value));
    EXPECT_DOUBLE_EQ(value, 36526.5);
    EXPECT_TRUE(EncodeDateTime(2004, 2, 29, 0, 0, value));
    EXPECT_FALSE(EncodeDateTime(2005, 2, 29, 0, 0, value));
    EXPECT_FALSE(EncodeDateTime(2005, 13, 1, 0, 0, value));
    EXPECT_FALSE(EncodeDateTime(2005, 1, 1, 24, 0, value));
}

}  // namespace
}  // namespace uploader
