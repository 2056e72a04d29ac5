/*
 * Sends or fetches one file through TVtFtp. The Upload and Plan entry points differ only in what
 * they pass in about the remote file. Upload reads the local file's name, size and time, and
 * Decide applies OverMode to them, asking the server only when nothing is known and the rule needs
 * it. On an Ask verdict the user is asked before Send transfers the file. The transfer record
 * marks the file unfinished before sending and stamps it with the current time only after success.
 */
#include "uploader/skyferry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/convert.h"
#include "common/fileutil.h"
#include "common/format.h"
#include "platform/services.h"
#include "uploader/loglist.h"
#include "uploader/version.h"
#include "uploader/vtftp.h"

namespace uploader {

namespace {

// Clears the client's progress handler however the transfer ends.
class TProgressHandlerGuard {
public:
    explicit TProgressHandlerGuard(TVtFtp& ftp) : ftp_(ftp) {}
    // Send clears the handler itself, but the guard also covers Upload's early returns and any
    // exception thrown outside Send's try block.
    ~TProgressHandlerGuard() { ftp_.OnProgress = nullptr; }

private:
    TVtFtp& ftp_;
};

void Warn(const std::string& text) { platform::Services().questions->Show(text, kProgramName, platform::TIcon::Warning); }

}  // namespace

// A null progress falls back to the member noProgress_, so Send can always dereference progress_.
TSkyferry::TSkyferry(TVtFtp& ftp, TLogList& record, ITransferProgress* progress)
    : ftp_(ftp), record_(record), progress_(progress ? progress : &noProgress_) {}

bool TSkyferry::UploadFile(const std::string& local, const std::string& dir, bool& uploaded, bool binary) {
    return Upload(local, dir, uploaded, binary, TRemoteFacts{});
}

bool TSkyferry::UploadNewFile(const std::string& local, const std::string& dir, bool& uploaded, bool binary) {
    TRemoteFacts remote;
    remote.knowledge = TRemoteKnowledge::Missing;
    return Upload(local, dir, uploaded, binary, remote);
}

bool TSkyferry::UploadKnownFile(const std::string& local, const std::string& dir, bool& uploaded, bool binary,
                                const std::string& remotePerm, int64_t remoteSize, TDateTime remoteTime) {
    TRemoteFacts remote;
    remote.knowledge = TRemoteKnowledge::Known;
    remote.perm = remotePerm;
    remote.size = remoteSize;
    remote.time = remoteTime;
    return Upload(local, dir, uploaded, binary, remote);
}

std::optional<TOverwriteVerdict> TSkyferry::PlanKnownFile(const std::string& local, const std::string& dir,
                                                          int64_t remoteSize, TDateTime remoteTime) {
    TRemoteFacts remote;
    remote.knowledge = TRemoteKnowledge::Known;
    remote.size = remoteSize;
    remote.time = remoteTime;
    return Plan(local, dir, remote);
}

std::optional<TOverwriteVerdict> TSkyferry::PlanNewFile(const std::string& local, const std::string& dir) {
    TRemoteFacts remote;
    remote.knowledge = TRemoteKnowledge::Missing;
    return Plan(local, dir, remote);
}

std::optional<TOverwriteVerdict> TSkyferry::Plan(const std::string& local, const std::string& dir,
                                                 TRemoteFacts remote) {
    const auto facts = ReadLocalFacts(local);
    if (!facts) return std::nullopt;
    return Decide(dir, *facts, remote);
}

std::optional<TSkyferry::TLocalFacts> TSkyferry::ReadLocalFacts(const std::string& local) {
    TLocalFacts facts;
    // The remote name is the file name in CP932. A name with no exact CP932 form gets the same
    // warning as an unreadable file.
    const auto name = common::Utf8ToSjisExact(common::ExtractFileName(local));
    // O_NONBLOCK: a FIFO in the folder must not hang the run.
    const int fd = ::open(local.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    // Only a regular file passes; a directory, FIFO or device gets the warning. Size and time come
    // from the same descriptor that was checked.
    const bool readable = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (fd >= 0) ::close(fd);
    if (!readable || !name) {
        Warn(common::Format("ﾌｧｲﾙ\r\n%s\r\nは開けません", {local}));
        return std::nullopt;
    }
    facts.name = *name;
    facts.size = static_cast<int64_t>(st.st_size);
    facts.time = UnixToLocalDateTime(st.st_mtime);
    return facts;
}

void TSkyferry::AskServer(const std::string& dir, const std::string& name, TRemoteFacts& remote) {
    // When the server cannot tell, the file counts as missing and is sent.
    remote.knowledge = TRemoteKnowledge::Missing;
    // If the directory cannot be entered or the file's information cannot be read, the file stays
    // Missing.
    if (!ftp_.ChangeDir(dir)) return;
    double time = 0;
    int64_t size = 0;
    if (!ftp_.GetFileInfo(dir, name, time, size)) return;
    remote.knowledge = TRemoteKnowledge::Known;
    remote.time = time;
    remote.size = size;
}

TOverwriteVerdict TSkyferry::Decide(const std::string& dir, const TLocalFacts& facts,
                                    TRemoteFacts& remote) {
    // Rule "all" sends without consulting the server or the record.
    if (OverMode == kOverwriteAll) return TOverwriteVerdict::Send;
    // Only these rules query the server, and only when the caller passed no facts. The other rules
    // decide from what is already known.
    const bool serverDecides = OverMode == kOverwriteAsk || OverMode == kOverwriteNewer || OverMode == kOverwriteRecord;
    if (remote.knowledge == TRemoteKnowledge::Unknown && serverDecides) AskServer(dir, facts.name, remote);

    TOverwriteFacts f;
    f.localTime = facts.time;
    // remoteTime is filled only for a Known file.
    if (remote.knowledge == TRemoteKnowledge::Known) f.remoteTime = remote.time;
    // The record is keyed by dir joined with the CP932 name. A negative index means the file has
    // no entry.
    const int entry = record_.Find(JoinRemote(dir, facts.name));
    if (entry >= 0) f.recordTime = record_.Entry(entry)->Time;
    // A known file in rule 4 is judged as in rule 3.
    uint8_t mode = OverMode;
    if (mode == kOverwriteRecord2 && remote.knowledge == TRemoteKnowledge::Known) mode = kOverwriteRecord;
    // The clock offset carries whether it still has to be measured, the stored offset and the
    // tolerance, all in days.
    return DecideOverwrite(mode, f, TClockOffset{MeasureOffset, TimeOffset, Tolerance});
}

bool TSkyferry::ConfirmOverwrite(const std::string& local, const std::string& dir, const TLocalFacts& facts,
                                 const TRemoteFacts& remote) {
    const std::string text =
        OverwriteQuestion(dir, facts.name, remote.size, remote.time, local, facts.size, facts.time);
    // No is the default button, so confirming without a choice keeps the remote file.
    const platform::TAnswer answer = platform::Services().questions->Ask(
        text, kProgramName, platform::TButtons::YesNo, platform::TIcon::Question, platform::TAnswer::No);
    return answer == platform::TAnswer::Yes;
}

bool TSkyferry::Upload(const std::string& local, const std::string& dir, bool& uploaded, bool binary,
                       const TRemoteFacts& given) {
    // These fields are reset first, so Declined, Cancelled and FailureReply describe only this
    // call, whichever path returns.
    uploaded = false;
    declined_ = false;
    cancelled_ = false;
    failureReply_.clear();
    TProgressHandlerGuard guard(ftp_);
    // The mode comes from the ASCII extension list together with the caller's flag. The last
    // argument is true here and false in DownloadFile.
    const bool sendBinary = AsciiExts.BinaryFor(local, binary, true);
    const auto facts = ReadLocalFacts(local);
    if (!facts) {
        failureReply_ = "ﾛｰｶﾙﾌｧｲﾙを開けません";
        return false;
    }

    // Upload works on a copy, because Decide may fill the facts in by asking the server.
    TRemoteFacts remote = given;
    switch (Decide(dir, *facts, remote)) {
        case TOverwriteVerdict::Skip:
            // Both Skip and a declined question return success with uploaded still false.
            return true;
        case TOverwriteVerdict::Ask:
            if (!ConfirmOverwrite(local, dir, *facts, remote)) {
                declined_ = true;
                return true;
            }
            break;
        case TOverwriteVerdict::Send:
            break;
    }

    // known tests the caller's facts, not the copy Decide may have filled in. So the chmod and the
    // reconnect below apply only to files taken from a listing.
    const bool known = given.knowledge == TRemoteKnowledge::Known;
    if (known) {
        // A mode from WritablePermission means the file is first made writable. A refused chmod
        // fails the upload with the server's reply.
        if (auto writable = WritablePermission(given.perm)) {
            if (!ftp_.Chmod(dir, facts->name, *writable)) {
                failureReply_ = ftp_.LastReply();
                return false;
            }
        }
    }

    // Until the server confirms the whole file, the record says "never
    // finished": a transfer cut off (the connection lost, the program
    // ended) leaves a remote file that looks newer than the local one, and
    // this entry makes every rule send it again.
    const std::string remotePath = JoinRemote(dir, facts->name);
    record_.SetEntry(local, remotePath, kUnfinishedUpload);
    switch (Send(TTransferDirection::Upload, local, dir, facts->name, sendBinary)) {
        case TSendResult::Ok:
            break;
        case TSendResult::Cancelled:
            cancelled_ = true;
            failureReply_ = "中断";
            return false;
        case TSendResult::Failed:
            failureReply_ = ftp_.LastReply();
            if (failureReply_.empty()) failureReply_ = "転送に失敗しました";
            // For a file not taken from a listing, the transfer is aborted on the connection. For
            // a listed file, only a dropped connection is handled, by reconnecting and then
            // aborting.
            if (!known) {
                ftp_.Abort();
            } else if (!ftp_.Connected()) {
                // The connection dropped: log in again so the caller can go
                // on; the current directory is then the login directory.
                if (ftp_.Reconnect()) ftp_.Abort();
            }
            return false;
    }

    uploaded = true;
    record_.SetEntry(local, remotePath, NowLocal());
    // Under the "newer" rule, the first successful upload while MeasureOffset is still set
    // measures the offset from the file just sent.
    if (OverMode == kOverwriteNewer && MeasureOffset) MeasureClockOffset(dir, facts->name);
    return true;
}

void TSkyferry::MeasureClockOffset(const std::string& dir, const std::string& name) {
    double remoteTime = 0;
    int64_t size = 0;
    if (!ftp_.GetFileInfo(dir, name, remoteTime, size)) return;
    // The offset is the server's time for the fresh file minus local now, in days. For example,
    // 45000.5208 − 45000.5 gives 0.0208, about 30 minutes. A failed query leaves MeasureOffset
    // set, so the next upload tries again.
    TimeOffset = remoteTime - NowLocal();
    MeasureOffset = false;
}

TSkyferry::TSendResult TSkyferry::Send(TTransferDirection direction, const std::string& local,
                                       const std::string& dir, const std::string& name, bool binary) {
    ITransferProgress& dialog = *progress_;
    dialog.Begin(direction, TransferLabels(direction, local, dir, name, binary));
    // The handler captures the dialog by reference and is cleared before Send returns, so it never
    // outlives this call.
    ftp_.OnProgress = [&dialog](TVtFtp&, int64_t count, int64_t all, int64_t bytesSec, int64_t remain,
                                bool& abort) {
        // When ProgressTexts gives nothing, the dialog is not updated. abort is read on every
        // callback, so the Abort button reaches the transfer.
        if (auto texts = ProgressTexts(count, all, bytesSec, remain)) dialog.Update(*texts);
        abort = dialog.AbortRequested();
    };
    bool ok = false;
    try {
        if (direction == TTransferDirection::Upload) {
            // The directory is forced only when dir is non-empty and DirsExist is false. A failed
            // ForceDirs skips PutFile.
            ok = (dir.empty() || DirsExist || ftp_.ForceDirs(dir)) && ftp_.PutFile(local, dir, binary, name);
        } else {
            ok = ftp_.GetFile(dir, name, binary, local);
        }
    } catch (...) {
        // An exception from the client counts as a failure, so the handler is still cleared and
        // the dialog still ended.
        ok = false;
    }
    ftp_.OnProgress = nullptr;
    // The dialog is checked after the transfer, so a pressed Abort reports Cancelled whether the
    // transfer succeeded or failed.
    const bool cancelled = dialog.AbortRequested();
    dialog.End();
    if (cancelled) return TSendResult::Cancelled;
    return ok ? TSendResult::Ok : TSendResult::Failed;
}

bool TSkyferry::DownloadFile(const std::string& dir, const std::string& name, bool& downloaded, bool binary,
                             const std::string& local) {
    // Unlike Upload, this leaves declined_, cancelled_, failureReply_ and the transfer record
    // untouched and applies no overwrite rule.
    downloaded = false;
    TProgressHandlerGuard guard(ftp_);
    const bool receiveBinary = AsciiExts.BinaryFor(local, binary, false);
    if (Send(TTransferDirection::Download, local, dir, name, receiveBinary) != TSendResult::Ok) return false;
    downloaded = true;
    return true;
}

}  // namespace uploader
