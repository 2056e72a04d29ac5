#pragma once
// The overwrite rules: whether a local file goes to the server, from what is
// known about the local file, the remote file and the transfer record.
#include <cstdint>
#include <optional>
#include <string>

#include "uploader/datetime.h"

namespace uploader {

// "OverMode" of a profile.
enum TOverMode : uint8_t {
    kOverwriteAll = 0,      // "全て上書き"
    kOverwriteAsk = 1,      // "上書きする前に確認"
    kOverwriteNewer = 2,    // "新しいものだけ上書き"
    kOverwriteRecord = 3,   // "通信記録で判断"
    kOverwriteRecord2 = 4,  // "通信記録で判断２"
};

enum class TOverwriteVerdict { Send, Skip, Ask };

// The rule's caption as the profile dialog shows it ("新しいものだけ上書き").
const char* OverModeCaption(uint8_t mode);

// The server clock as the engine knows it.
struct TClockOffset {
    bool measure = true;  // "CheckDate": the offset is still to be measured
    TDateTime offset = 0; // server time minus local time, in days
    TDateTime tolerance = 0;
};

struct TOverwriteFacts {
    TDateTime localTime = 0;
    // None: the remote file does not exist (or the server could not say).
    std::optional<TDateTime> remoteTime;
    // None: the transfer record has no entry for the remote path.
    std::optional<TDateTime> recordTime;
};

// Rule 2 also sends a file that the record shows changed since its last
// upload, since a fix made within the tolerance of an upload would
// otherwise never be sent.
TOverwriteVerdict DecideOverwrite(uint8_t mode, const TOverwriteFacts& facts, const TClockOffset& clock);

// The overwrite question: remote dir and name (CP932), remote size and
// time, local path (native), local size and time.
std::string OverwriteQuestion(const std::string& remoteDir, const std::string& name, int64_t remoteSize,
                              TDateTime remoteTime, const std::string& localPath, int64_t localSize,
                              TDateTime localTime);

// The owner digit of a "644"-style text with the write bit added, when it
// lacks it: "444" gives "644"; none when nothing needs changing (also for an
// empty or malformed text).
std::optional<std::string> WritablePermission(const std::string& permText);

}  // namespace uploader
