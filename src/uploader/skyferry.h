#pragma once
// The transfer engine for one file: upload under the profile's overwrite
// rule, or download, with the progress dialog of the window that owns it.
// The manual window calls it for each file it moves; the automatic run for
// every file of the tree.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "uploader/asciiexts.h"
#include "uploader/datetime.h"
#include "uploader/overwrite.h"
#include "uploader/transfer_progress.h"

namespace uploader {

class TVtFtp;
class TLogList;

class TSkyferry {
public:
    // `progress` (the window's dialog) may be null: no dialog is shown.
    TSkyferry(TVtFtp& ftp, TLogList& record, ITransferProgress* progress = nullptr);

    uint8_t OverMode = kOverwriteAsk;
    bool MeasureOffset = true;
    TDateTime TimeOffset = 0;
    TDateTime Tolerance = 0;
    TAsciiExts AsciiExts = TAsciiExts::Parse(kDefaultAsciiExts);
    // Set by a caller that has just listed every directory it uploads into
    // (the automatic run): the directory is then not forced again before
    // each file, which saves a round trip per file.
    bool DirsExist = false;

    void LoadAsciiExts(std::string_view stored) { AsciiExts = TAsciiExts::Parse(stored); }
    void SetToleranceMinutes(int64_t minutes) { Tolerance = static_cast<double>(minutes) / kMinutesPerDay; }

    // Each answers true when the file was sent or the rule decided not to
    // send it; `uploaded` tells which. `dir` is the remote directory (CP932),
    // `local` a native path whose file name becomes the remote name.
    bool UploadFile(const std::string& local, const std::string& dir, bool& uploaded, bool binary);
    // For a file the caller found in the remote listing: the rule uses the
    // given facts and never asks the server; an owner without write
    // permission gets it before the file is overwritten.
    bool UploadKnownFile(const std::string& local, const std::string& dir, bool& uploaded, bool binary,
                         const std::string& remotePerm, int64_t remoteSize, TDateTime remoteTime);
    // For a file the caller has just found missing in the listing of `dir`:
    // as UploadFile without asking the server again.
    bool UploadNewFile(const std::string& local, const std::string& dir, bool& uploaded, bool binary);
    bool DownloadFile(const std::string& dir, const std::string& name, bool& downloaded, bool binary,
                      const std::string& local);

    // What UploadKnownFile and UploadNewFile would decide, deciding the same
    // way and sending nothing; none when the local file cannot be read.
    std::optional<TOverwriteVerdict> PlanKnownFile(const std::string& local, const std::string& dir,
                                                   int64_t remoteSize, TDateTime remoteTime);
    std::optional<TOverwriteVerdict> PlanNewFile(const std::string& local, const std::string& dir);

    TVtFtp& Ftp() { return ftp_; }
    // The last upload was not sent because the overwrite question was
    // answered No.
    bool Declined() const { return declined_; }
    // The last transfer was stopped with the progress dialog's Abort.
    bool Cancelled() const { return cancelled_; }
    // Why the last upload failed: the server's reply, or what went wrong.
    const std::string& FailureReply() const { return failureReply_; }

private:
    enum class TRemoteKnowledge { Unknown, Missing, Known };
    struct TRemoteFacts {
        TRemoteKnowledge knowledge = TRemoteKnowledge::Unknown;
        std::string perm;
        int64_t size = 0;
        TDateTime time = 0;
    };
    struct TLocalFacts {
        std::string name;  // remote name, CP932
        int64_t size = 0;
        TDateTime time = 0;
    };
    enum class TSendResult { Ok, Cancelled, Failed };

    bool Upload(const std::string& local, const std::string& dir, bool& uploaded, bool binary,
                const TRemoteFacts& remote);
    std::optional<TOverwriteVerdict> Plan(const std::string& local, const std::string& dir, TRemoteFacts remote);
    std::optional<TLocalFacts> ReadLocalFacts(const std::string& local);
    TOverwriteVerdict Decide(const std::string& dir, const TLocalFacts& facts, TRemoteFacts& remote);
    void AskServer(const std::string& dir, const std::string& name, TRemoteFacts& remote);
    bool ConfirmOverwrite(const std::string& local, const std::string& dir, const TLocalFacts& facts,
                          const TRemoteFacts& remote);
    TSendResult Send(TTransferDirection direction, const std::string& local, const std::string& dir,
                     const std::string& name, bool binary);
    void MeasureClockOffset(const std::string& dir, const std::string& name);

    TVtFtp& ftp_;
    TLogList& record_;
    ITransferProgress* progress_;
    TNoProgress noProgress_;
    bool declined_ = false;
    bool cancelled_ = false;
    std::string failureReply_;
};

}  // namespace uploader
