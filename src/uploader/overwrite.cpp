/*
 * Decides whether a local file is sent, skipped or asked about under each overwrite mode, and
 * builds the texts that go with that choice: the overwrite question and a permission text with the
 * owner's write bit added. DecideOverwrite takes the three known times (local, remote, recorded)
 * plus the server clock. Every time comparison goes through Milliseconds, and modes 2, 3 and 4
 * share LocalIsNewerThanRecord.
 */
#include "uploader/overwrite.h"

#include <cmath>
#include <iterator>

#include "common/convert.h"
#include "common/format.h"

namespace uploader {

namespace {

// Listing times are whole minutes and local times whole seconds; comparing
// in whole milliseconds keeps "exactly the tolerance" from flipping on
// rounding noise of the day fractions.
int64_t Milliseconds(TDateTime days) { return std::llround(days * kSecondsPerDay * 1000.0); }

// A path with no record entry counts as changed, so it is sent. An entry stored as
// kUnfinishedUpload (0) loses to any positive local time.
bool LocalIsNewerThanRecord(const TOverwriteFacts& f) {
    return !f.recordTime || Milliseconds(f.localTime) > Milliseconds(*f.recordTime);
}

}  // namespace

const char* OverModeCaption(uint8_t mode) {
    static constexpr const char* kCaptions[] = {"全て上書き", "上書きする前に確認", "新しいものだけ上書き",
                                                "通信記録で判断", "通信記録で判断２"};
    // An out-of-range mode shows the first caption, which matches DecideOverwrite: its default
    // branch sends, just like kOverwriteAll.
    return mode < std::size(kCaptions) ? kCaptions[mode] : kCaptions[0];
}

TOverwriteVerdict DecideOverwrite(uint8_t mode, const TOverwriteFacts& f, const TClockOffset& clock) {
    switch (mode) {
        case kOverwriteAsk:
            return f.remoteTime ? TOverwriteVerdict::Ask : TOverwriteVerdict::Send;
        case kOverwriteNewer:
            // While the offset is still to be measured, server and local times can't be compared,
            // so the file is sent.
            if (!f.remoteTime || clock.measure) return TOverwriteVerdict::Send;
            // Changed since its recorded upload (or its upload never
            // finished): the remote copy may well look newer, yet it is not
            // this version.
            if (f.recordTime && LocalIsNewerThanRecord(f)) return TOverwriteVerdict::Send;
            // The local time is moved to server time and lowered by the tolerance, and the file is
            // skipped only when the result is strictly older. Example with offset 0 and a 2-minute
            // tolerance, local 10:05: remote 10:06 gives 10:03 < 10:06, Skip; remote 10:03 gives
            // equal, Send.
            return Milliseconds(f.localTime + clock.offset - clock.tolerance) < Milliseconds(*f.remoteTime)
                       ? TOverwriteVerdict::Skip
                       : TOverwriteVerdict::Send;
        case kOverwriteRecord:
            // Rule 3 always resends a file missing on the server. Rule 4 below judges by the
            // record alone, so a remote file deleted after an upload that is still current stays
            // skipped.
            if (!f.remoteTime) return TOverwriteVerdict::Send;
            return LocalIsNewerThanRecord(f) ? TOverwriteVerdict::Send : TOverwriteVerdict::Skip;
        case kOverwriteRecord2:
            return LocalIsNewerThanRecord(f) ? TOverwriteVerdict::Send : TOverwriteVerdict::Skip;
        default:
            return TOverwriteVerdict::Send;
    }
}

std::string OverwriteQuestion(const std::string& remoteDir, const std::string& name, int64_t remoteSize,
                              TDateTime remoteTime, const std::string& localPath, int64_t localSize,
                              TDateTime localTime) {
    const std::string dir = common::SjisToUtf8(remoteDir);
    const std::string file = common::SjisToUtf8(name);
    const std::string remoteWhen = FormatDateTime(remoteTime);
    const std::string localWhen = FormatDateTime(localTime);
    return common::Format(
        "%s/%s\r\n  ｻｲｽﾞ：%d byte\r\n  更新日時：%s\r\nに\r\n\r\n%s\r\n  ｻｲｽﾞ：%d byte\r\n  更新日時：%s\r\nを上書きしますか？",
        {dir, file, remoteSize, remoteWhen, localPath, localSize, localWhen});
}

std::optional<std::string> WritablePermission(const std::string& permText) {
    if (permText.empty()) return std::nullopt;
    const char owner = permText.front();
    if (owner < '0' || owner > '7') return std::nullopt;
    // The owner digit already has write bit 2, so there is nothing to change.
    if ((owner - '0') & 2) return std::nullopt;
    std::string changed = permText;
    // Adding 2 only sets the missing bit: '4' becomes '6', '5' becomes '7', '0' becomes '2'. The
    // other characters are copied unchecked.
    changed.front() = static_cast<char>(owner + 2);
    return changed;
}

}  // namespace uploader
