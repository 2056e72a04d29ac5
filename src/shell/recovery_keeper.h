#pragma once
// The recovery copy in the data folder: written in the background while the
// project has unsaved changes, removed when the changes are saved or
// dropped, and offered back at the next start after an unclean end.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

#include "project/recovery_changes.h"

namespace project {
class TFileOps;
}

namespace shell {

inline constexpr const char* kRecoveryFileName = "Recovery.pgr";

class TRecoveryKeeper {
public:
    // `ops` replaces the file calls of the write (tests).
    explicit TRecoveryKeeper(std::string dataFolder, project::TFileOps* ops = nullptr);
    // Waits for a write still running.
    ~TRecoveryKeeper();
    TRecoveryKeeper(const TRecoveryKeeper&) = delete;
    TRecoveryKeeper& operator=(const TRecoveryKeeper&) = delete;

    const std::string& Path() const { return path_; }

    // Makes the copy's bytes with `produce` and writes them in a child
    // process: the child sees the program's memory as it was at the fork,
    // so the pages and items need no copying first and typing goes on at
    // once. When no child can be made the copy is written here and now.
    // False (nothing written) while the previous write still runs: the
    // next interval takes a newer copy.
    bool Write(const std::function<std::string()>& produce);
    // The same in this process, waiting for it (the end of the program).
    bool WriteNow(const std::function<std::string()>& produce);
    // Waits for a write in progress; answers whether the last write put its
    // copy in place (true when there was none).
    bool Wait();
    // The changes were saved or dropped: waits for a write, deletes the copy.
    void Remove();

    // A copy found at start: none, or the copy; TRecoveryDamaged when a
    // file is there but cannot be used.
    std::optional<project::TRecoveryCopy> Find() const;
    // Renames the copy to "Recovery-YYYYMMDD-HHMMSS.pgr" beside it, so that
    // it is never offered again but is not lost; answers the new path, or
    // empty when it could not be moved.
    std::string SetAside(int64_t now) const;

private:
    std::string folder_;
    std::string path_;
    project::TFileOps* ops_;
    pid_t writer_ = -1;  // the child writing, -1 when none
    bool lastWritten_ = true;
};

// The messages of the start-up offer, with their values put in.
std::string RecoveryQuestionText(const std::string& projectPath, int64_t writtenAt);
std::string RecoveryDamagedText(const std::string& keptAs);
std::string RecoveryStaleText(const std::string& projectPath, const std::string& keptAs);
// "2026/12/13 08:15:30" in local time.
std::string LocalTimeText(int64_t seconds);

// Start-up after an unclean end: when the data folder holds a copy, asks
// whether to restore it and restores it through `restore` (which raises
// the copy errors). A declined, damaged or stale copy is set aside, the
// last two with a message. Answers whether a project was restored.
bool OfferRecovery(TRecoveryKeeper& keeper, int64_t now,
                   const std::function<void(const project::TRecoveryCopy&)>& restore);

}  // namespace shell
