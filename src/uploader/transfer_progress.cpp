/*
 * Turns one transfer's state into the texts the progress dialog shows: labels once per transfer,
 * and percent, sizes and rate on each report. Remote names arrive in CP932 and are converted to
 * UTF-8 here, so the dialog only ever gets UTF-8. WithThousands and RemainingTimeText are the
 * formatting pieces that ProgressTexts puts together.
 */
#include "uploader/transfer_progress.h"

#include <cmath>
#include <cstdio>

#include "common/convert.h"
#include "common/fileutil.h"
#include "common/format.h"

namespace uploader {

TTransferLabels TransferLabels(TTransferDirection direction, const std::string& localPath,
                               const std::string& remoteDir, const std::string& remoteName, bool binary) {
    TTransferLabels labels;
    const std::string dir = common::SjisToUtf8(remoteDir);
    if (direction == TTransferDirection::Upload) {
        labels.caption = "ｱｯﾌﾟﾛｰﾄﾞ";
        // An upload shows only the local file's name, with the remote folder as the destination.
        labels.name = common::Format("%s --> %s", {common::ExtractFileName(localPath), dir});
    } else {
        labels.caption = "ﾀﾞｳﾝﾛｰﾄﾞ";
        // A download shows the remote name, with the local file's folder as the destination.
        labels.name = common::Format("%s --> %s", {common::SjisToUtf8(remoteName), common::ExtractFilePath(localPath)});
    }
    labels.mode = binary ? "ﾊﾞｲﾅﾘﾓｰﾄﾞ" : "ｱｽｷｰﾓｰﾄﾞ";
    return labels;
}

std::string WithThousands(int64_t value) {
    const bool negative = value < 0;
    // Negating in unsigned arithmetic keeps INT64_MIN exact: its magnitude 9223372036854775808
    // does not fit in int64_t.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out = negative ? "-" : "";
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // A comma goes before each digit that has a multiple of three digits left. For "1234567"
        // (n=7) that is at i=1 (six left) and i=4 (three left), giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string RemainingTimeText(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    std::string text;
    // Seconds are shown only below an hour: 3725 gives hours 1 and rest 125, so minutes 2 and
    // "あと1時間2分". 59 gives "あと59秒"; 0 gives "完了".
    const int64_t hours = seconds / 3600;
    if (hours > 0) text += std::to_string(hours) + "時間";
    const int64_t rest = seconds % 3600;
    const int64_t minutes = rest / 60;
    if (minutes > 0) text += std::to_string(minutes) + "分";
    if (hours == 0 && rest % 60 > 0) text += std::to_string(rest % 60) + "秒";
    return text.empty() ? "完了" : "あと" + text;
}

std::optional<TProgressTexts> ProgressTexts(int64_t count, int64_t all, int64_t bytesSec, int64_t remainSeconds) {
    if (all <= 0) return std::nullopt;
    TProgressTexts texts;
    // Rounded to the nearest whole number and not clamped: 512 of 2048 gives 25, and a count above
    // the total gives more than 100.
    texts.percent = static_cast<int>(std::lround(static_cast<double>(count) / static_cast<double>(all) * 100.0));
    if (bytesSec != 0) {
        char rate[64];
        // Bytes per second over 1024 with two decimals: 12800 gives "12.50".
        std::snprintf(rate, sizeof rate, "%.2f", static_cast<double>(bytesSec) / 1024.0);
        texts.secText = std::string(rate) + "KB/秒 (" + RemainingTimeText(remainSeconds) + ") ";
    }
    texts.sizeText = WithThousands(count) + "/" + WithThousands(all);
    return texts;
}

}  // namespace uploader
