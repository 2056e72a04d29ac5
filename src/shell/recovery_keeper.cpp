/*
 * Keeps one recovery copy file in the data folder and turns its state into start-up messages.
 * Write forks a child that produces and writes the copy from its snapshot of memory; writer_ and
 * lastWritten_ carry that child's pid and the last outcome between calls. Wait, WriteNow, Remove
 * and the destructor reap the child first, so writers never overlap. At start-up OfferRecovery
 * calls Find, asks, restores through the caller, and renames any unused copy with SetAside.
 */
#include "shell/recovery_keeper.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "common/fileutil.h"
#include "common/format.h"
#include "platform/services.h"
#include "project/file_ops.h"
#include "shell/captions.h"

namespace shell {

namespace {

constexpr const char* kQuestion =
    "前回、Pagoreenが正しく終了しなかったため、保存されていない変更が残っています\r\n\r\n"
    "ﾌﾟﾛｼﾞｪｸﾄ: %s\r\n記録時刻: %s\r\n\r\n"
    "この変更を復元しますか？\r\n"
    "（[いいえ]を選ぶと、回復用ﾃﾞｰﾀは使わずに別名で残します）";
constexpr const char* kDamaged =
    "回復用ﾃﾞｰﾀが壊れているため、復元できません\r\n\r\nﾃﾞｰﾀは次の名前で残しました\r\n%s";
constexpr const char* kStale =
    "回復用ﾃﾞｰﾀを記録した後にﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙが変更されたか、見つからないため、復元できません\r\n\r\n%s\r\n\r\n"
    "ﾃﾞｰﾀは次の名前で残しました\r\n%s";
constexpr const char* kNotMoved = "(移動できませんでした)";

// Turns a count of seconds into local time with strftime, into a 64-byte buffer far longer than
// either format used here needs.
std::string TimeText(int64_t seconds, const char* format) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// A project never saved has an empty path and is shown with the untitled caption.
std::string ProjectName(const std::string& path) { return path.empty() ? std::string(kUntitled) : path; }

std::string KeptAs(const std::string& path) { return path.empty() ? kNotMoved : path; }

}  // namespace

TRecoveryKeeper::TRecoveryKeeper(std::string dataFolder, project::TFileOps* ops)
    : folder_(common::IncludeTrailingSlash(dataFolder)), path_(folder_ + kRecoveryFileName), ops_(ops) {}

TRecoveryKeeper::~TRecoveryKeeper() { Wait(); }

// Reaps any background child first, so this write cannot race one still running; a throwing
// producer or writer counts as a failed write.
bool TRecoveryKeeper::WriteNow(const std::function<std::string()>& produce) {
    Wait();
    try {
        lastWritten_ = project::WriteRecoveryFile(path_, produce(), ops_);
    } catch (const std::exception&) {
        lastWritten_ = false;
    }
    return lastWritten_;
}

bool TRecoveryKeeper::Write(const std::function<std::string()>& produce) {
    // Polls the earlier child without blocking: 0 means it still runs and this interval is
    // skipped. Otherwise only exit status 0 counts as success, and an error from waitpid (done is
    // -1) counts as failure.
    if (writer_ > 0) {
        int status = 0;
        const pid_t done = ::waitpid(writer_, &status, WNOHANG);
        if (done == 0) return false;
        lastWritten_ = done == writer_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        writer_ = -1;
    }
    // Taken before the fork so the child can tell whether its parent died before the death signal
    // was armed: an orphan's getppid no longer matches.
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) return WriteNow(produce);
    if (child > 0) {
        writer_ = child;
        return true;
    }
    // The child: one thread, a copy-on-write image of the program. It
    // touches no window and no lock of the program, leaves the program's
    // files (the X connection, the single-instance lock) alone, and ends
    // with its parent: a half-written copy never replaces the last one.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(2);
    ::close_range(3, ~0u, 0);
    // The child's exit code, 0 only on success, is what the parent's waitpid turns into
    // lastWritten_.
    bool ok = false;
    try {
        ok = project::WriteRecoveryFile(path_, produce(), ops_);
    } catch (...) {
    }
    ::_exit(ok ? 0 : 1);
}

bool TRecoveryKeeper::Wait() {
    // With no child, the last result stands; it starts true, so a keeper that never wrote reports
    // success.
    if (writer_ <= 0) return lastWritten_;
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(writer_, &status, 0);
    } while (done < 0 && errno == EINTR);
    lastWritten_ = done == writer_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    writer_ = -1;
    return lastWritten_;
}

// Waiting first stops a child still writing from putting a copy back after the unlink.
void TRecoveryKeeper::Remove() {
    Wait();
    ::unlink(path_.c_str());
}

std::optional<project::TRecoveryCopy> TRecoveryKeeper::Find() const { return project::ReadRecoveryFile(path_); }

std::string TRecoveryKeeper::SetAside(int64_t now) const {
    // The first name tried is "Recovery-YYYYMMDD-HHMMSS.pgr"; when it exists, "-2", "-3" and so on
    // up to "-99" go before ".pgr".
    const std::string stem = folder_ + "Recovery-" + TimeText(now, "%Y%m%d-%H%M%S");
    for (int n = 1; n < 100; ++n) {
        const std::string target = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".pgr";
        if (common::FileExists(target)) continue;
        // Only the first free name gets a rename; a failed rename, or 99 taken names, gives an
        // empty string.
        return ::rename(path_.c_str(), target.c_str()) == 0 ? target : std::string();
    }
    return {};
}

std::string LocalTimeText(int64_t seconds) { return TimeText(seconds, "%Y/%m/%d %H:%M:%S"); }

std::string RecoveryQuestionText(const std::string& projectPath, int64_t writtenAt) {
    return common::Format(kQuestion, {ProjectName(projectPath), LocalTimeText(writtenAt)});
}

std::string RecoveryDamagedText(const std::string& keptAs) { return common::Format(kDamaged, {KeptAs(keptAs)}); }

std::string RecoveryStaleText(const std::string& projectPath, const std::string& keptAs) {
    return common::Format(kStale, {ProjectName(projectPath), KeptAs(keptAs)});
}

bool OfferRecovery(TRecoveryKeeper& keeper, int64_t now,
                   const std::function<void(const project::TRecoveryCopy&)>& restore) {
    platform::IQuestions& questions = *platform::Services().questions;
    std::optional<project::TRecoveryCopy> copy;
    try {
        copy = keeper.Find();
    } catch (const project::TRecoveryDamaged&) {
        questions.Warn(RecoveryDamagedText(keeper.SetAside(now)));
        return false;
    }
    if (!copy) return false;
    const platform::TAnswer answer =
        questions.Ask(RecoveryQuestionText(copy->projectPath, copy->writtenAt), "", platform::TButtons::YesNo,
                      platform::TIcon::Question, platform::TAnswer::No, platform::TAnswer::Yes);
    // Any answer other than Yes sets the copy aside without a message.
    if (answer != platform::TAnswer::Yes) {
        keeper.SetAside(now);
        return false;
    }
    try {
        restore(*copy);
    } catch (const project::TRecoveryStale&) {
        // The copy is renamed before the warning is built, so the message shows its new name or
        // the not-moved text.
        questions.Warn(RecoveryStaleText(copy->projectPath, keeper.SetAside(now)));
        return false;
    } catch (const project::TRecoveryDamaged&) {
        questions.Warn(RecoveryDamagedText(keeper.SetAside(now)));
        return false;
    }
    // The copy stays until the changes are saved or dropped: another crash
    // before the next copy is written still finds it.
    return true;
}

}  // namespace shell
