// The overwrite rules as decisions over known facts, and the texts the
// progress dialog and the overwrite question show.
#include <gtest/gtest.h>

#include "uploader/datetime.h"
#include "uploader/overwrite.h"
#include "uploader/transfer_progress.h"

namespace uploader {
namespace {

// Date-times are day counts, so one minute is a fraction of a day; the tolerances and offsets
// below are built from it.
constexpr double kMinute = 1.0 / kMinutesPerDay;
using V = TOverwriteVerdict;

// Mode 0 always sends, 1 asks only when the server has the file, 2 compares modification times, 3
// and 4 compare against the recorded time, and any other mode sends.
TEST(OverwriteRules, DecisionsForEachRule) {
    const double local = EncodeDateTime(2024, 5, 1, 12, 0, 0);
    const std::optional<double> none;
    // The fields are: offset still unmeasured, clock offset in days, tolerance. Mode 2 sends
    // whenever the first is true.
    const TClockOffset measured{false, 0, 5 * kMinute};
    const TClockOffset unmeasured{true, 0, 5 * kMinute};
    // The cases show mode 2 sending when local plus offset is at least the remote time plus the
    // tolerance: 3 minutes newer gives Skip, exactly 5 gives Send.
    const struct {
        const char* what;
        uint8_t mode;
        std::optional<double> remote;
        std::optional<double> record;
        TClockOffset clock;
        // Mode 3 skips when the record is equal to or newer than the local time. Mode 4 applies
        // the same record test without looking at the server, so a recorded file missing there is
        // still skipped.
        V verdict;
    } cases[] = {
        {"all: always", 0, local + 1, local + 1, measured, V::Send},
        {"ask: missing file is sent", 1, none, none, measured, V::Send},
        {"ask: existing file is asked about", 1, local, none, measured, V::Ask},
        {"newer: missing file", 2, none, none, measured, V::Send},
        {"newer: offset still to measure", 2, local + 1, none, unmeasured, V::Send},
        {"newer: 3 minutes after remote is within tolerance", 2, local - 3 * kMinute, none, measured, V::Skip},
        {"newer: exactly the tolerance after remote", 2, local - 5 * kMinute, none, measured, V::Send},
        {"newer: older than remote", 2, local + 1 * kMinute, none, measured, V::Skip},
        {"newer: offset moves the local time", 2, local + 9.0 / 24, none, TClockOffset{false, 9.0 / 24, 0}, V::Send},
        {"newer: offset makes it older", 2, local + 9.0 / 24, none, TClockOffset{false, 8.0 / 24, 0}, V::Skip},
        {"record: missing on server is sent despite the record", 3, none, local + 1, measured, V::Send},
        {"record: no entry", 3, local, none, measured, V::Send},
        {"record: entry newer than local", 3, local, local + kMinute, measured, V::Skip},
        {"record: entry equal to local", 3, local, local, measured, V::Skip},
        {"record: local newer than entry", 3, local, local - kMinute, measured, V::Send},
        {"record2: missing on server but recorded", 4, none, local + 1, measured, V::Skip},
        {"record2: no entry", 4, none, none, measured, V::Send},
        {"record2: local newer than entry", 4, none, local - kMinute, measured, V::Send},
        {"unknown rule sends", 9, local, local, measured, V::Send},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecideOverwrite(c.mode, TOverwriteFacts{local, c.remote, c.record}, c.clock), c.verdict) << c.what;
    }
}

// The owner digit gains the write bit, so 4 becomes 6 and 0 becomes 2. Nothing is returned when
// the bit is already set or the first character is not a digit.
TEST(OverwriteRules, OwnerWithoutWriteBitGetsIt) {
    const struct {
        const char* perm;
        std::optional<std::string> changed;
    } cases[] = {
        {"444", "644"}, {"555", "755"}, {"044", "244"}, {"644", std::nullopt}, {"755", std::nullopt},
        {"", std::nullopt},  // no permissions listed: nothing is sent
        {"x44", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(WritablePermission(c.perm), c.changed) << c.perm;
}

// The server path is the folder and name joined by "/". A size above 32 bits must print in full,
// and both times are shown only to the minute.
TEST(OverwriteQuestion, NamesBothFilesWith64BitSizes) {
    const double t = EncodeDateTime(2005, 1, 2, 12, 5, 0);
    // The remote name is passed as raw bytes, and the expected text shows it converted.
    EXPECT_EQ(OverwriteQuestion("/pub", "\x93\xfa.html", 6000000000LL, t, "/home/me/日.html", 12, t + 1),
              "/pub/日.html\r\n  ｻｲｽﾞ：6000000000 byte\r\n  更新日時：2005/01/02 12:05\r\nに\r\n\r\n"
              "/home/me/日.html\r\n  ｻｲｽﾞ：12 byte\r\n  更新日時：2005/01/03 12:05\r\nを上書きしますか？");
}

// Zero seconds are omitted ("1分", not "1分0秒"), and from an hour upward only hours and nonzero
// minutes remain.
TEST(ProgressTexts, RemainingTime) {
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {
        {0, "完了"},        {59, "あと59秒"},         {60, "あと1分"},          {150, "あと2分30秒"},
        {3600, "あと1時間"}, {3725, "あと1時間2分"},  // seconds only while under an hour
        {7201, "あと2時間"},
    };
    for (const auto& c : cases) EXPECT_EQ(RemainingTimeText(c.seconds), c.text) << c.seconds;
}

TEST(ProgressTexts, BarSizeAndRate) {
    // A zero total yields no texts rather than a division by zero.
    EXPECT_EQ(ProgressTexts(10, 0, 0, 0), std::nullopt);
    const auto start = ProgressTexts(1024, 3000000, 0, 0);
    ASSERT_TRUE(start);
    // The percentage is integer division: 1024 out of 3,000,000 gives 0.
    EXPECT_EQ(start->percent, 0);
    EXPECT_EQ(start->sizeText, "1,024/3,000,000");
    // With a zero rate, no rate or time text is shown.
    EXPECT_EQ(start->secText, "");
    const auto later = ProgressTexts(1500000, 3000000, 12800, 117);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->percent, 50);
    // 12800 bytes per second divided by 1024 is 12.50KB, and 117 seconds is 1分57秒. The text ends
    // with a trailing space.
    EXPECT_EQ(later->secText, "12.50KB/秒 (あと1分57秒) ");
    EXPECT_EQ(WithThousands(6000000000LL), "6,000,000,000");
    EXPECT_EQ(WithThousands(-1234), "-1,234");
    EXPECT_EQ(WithThousands(999), "999");
}

TEST(ProgressTexts, DialogLabels) {
    // The last argument chooses binary mode over ASCII. An upload names the local file and the
    // remote folder.
    const TTransferLabels up = TransferLabels(TTransferDirection::Upload, "/s/a.html", "/pub/\x93\xfa", "a.html", false);
    EXPECT_EQ(up.caption, "ｱｯﾌﾟﾛｰﾄﾞ");
    EXPECT_EQ(up.name, "a.html --> /pub/日");
    EXPECT_EQ(up.mode, "ｱｽｷｰﾓｰﾄﾞ");
    const TTransferLabels down = TransferLabels(TTransferDirection::Download, "/home/me/b.gif", "/pub", "b.gif", true);
    EXPECT_EQ(down.caption, "ﾀﾞｳﾝﾛｰﾄﾞ");
    // A download shows the local folder, cut from the local path after its last "/".
    EXPECT_EQ(down.name, "b.gif --> /home/me/");
    EXPECT_EQ(down.mode, "ﾊﾞｲﾅﾘﾓｰﾄﾞ");
}

TEST(DateTimes, DaysSince1899AndTheProgramsFormat) {
    // The epoch day encodes to 0.
    EXPECT_EQ(EncodeDateTime(1899, 12, 30, 0, 0, 0), 0);
    EXPECT_EQ(EncodeDateTime(2005, 1, 2, 0, 0, 0), 38354);
    EXPECT_EQ(FormatDateTime(EncodeDateTime(2005, 1, 2, 12, 5, 0)), "2005/01/02 12:05");
    // Formatting truncates seconds instead of rounding, so 23:59:59 stays 23:59.
    EXPECT_EQ(FormatDateTime(EncodeDateTime(1999, 12, 31, 23, 59, 59)), "1999/12/31 23:59");
}

}  // namespace
}  // namespace uploader
