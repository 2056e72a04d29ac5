#pragma once
// One automatic run of a profile: reads the profile, builds the local tree,
// connects, and mirrors the local folder into the starting directory under
// the profile's overwrite and delete rules.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "uploader/event_sounds.h"
#include "uploader/permlist.h"
#include "uploader/run_log.h"
#include "uploader/run_profile.h"
#include "uploader/skyferry.h"

namespace uploader {

class TVtFtp;
struct TVtFile;
class TVtFileList;
class TLogList;
class TFolderItem;
class TItem;

// "Delete" of a profile.
enum TDeleteMode { kDeleteAll = 0, kDeleteAsk = 1, kDeleteKeep = 2 };

// One change a run makes on the server (or, in a dry run, would make).
struct TRunAction {
    enum TKind { Create, Send, Delete, Chmod };
    TKind Kind = Send;
    std::string Path;    // remote path, CP932
    std::string Detail;  // Send: the rule that decided; Chmod: the digits; Delete: "ﾃﾞｨﾚｸﾄﾘ" or "ﾌｧｲﾙ"
    bool Asks = false;   // a dry run's action that the real run asks about first

    bool operator==(const TRunAction& other) const {
        return Kind == other.Kind && Path == other.Path && (Kind != Chmod || Detail == other.Detail);
    }
};

// For test failures and traces: "Send /a.html (新規)".
void PrintTo(const TRunAction& action, std::ostream* out);

// The first line of a dry run's list.
inline constexpr const char* kDryRunHeading = "確認のみ: 以下は実行されず、サーバーは変更されません";

// The action line of the run's log pane (UTF-8).
std::string ActionLine(const TRunAction& action, bool dryRun);

class TItemManager {
public:
    // Reads the profile from the settings file; "upload..." keys are taken
    // and removed from the file at once. `record` is the program's transfer
    // record; `progress` the dialog for each transfer (null: none).
    // A dry run decides everything as the real run would, changes nothing
    // (not the server, the transfer record, the run log or the "upload..."
    // keys) and lists the actions it would take.
    TItemManager(std::string profileName, std::string settingsPath, TVtFtp& ftp, TLogList& record,
                 ITransferProgress* progress = nullptr, bool dryRun = false);
    ~TItemManager();
    TItemManager(const TItemManager&) = delete;
    TItemManager& operator=(const TItemManager&) = delete;

    // The whole run; true when every pass completed without a failure.
    bool Run();
    // Writes the measured clock offset to the profile when a rule-2 run
    // measured it; answers whether anything was written.
    bool SaveMeasuredOffset();

    bool Ready() const { return ready_; }
    // Set by the window's Abort button; the run stops between entries.
    bool Aborted = false;
    // One line per action (the window's log pane).
    std::function<void(const std::string&)> LogLines;
    // The window hands every trace line of the client here (password
    // already masked); it goes to the run log when "LogSave" is on.
    void WriteTrace(const std::string& line) { runLog_.WriteTrace(line); }

    const TRunProfile& Profile() const { return profile_; }
    TSkyferry& Engine() { return engine_; }
    TVtFtp& Ftp() { return ftp_; }
    TLogList& Record() { return record_; }
    const std::string& RemoteRoot() const { return remoteRoot_; }
    int DeleteMode() const { return deleteMode_; }
    const TExcludeList& ExcludeList() const { return excludeList_; }
    const std::vector<std::string>& UploadOnly() const { return profile_.UploadOnly; }
    bool DryRun() const { return dryRun_; }
    // What the run changed on the server, in order (a dry run: what it would).
    const std::vector<TRunAction>& Actions() const { return actions_; }

    // What the run left undone, as "path: server's reply" lines (UTF-8):
    // every failure (refused STOR, MKD or DELE, a refused listed name, a
    // lost connection, a server that could not be reached) ...
    const std::vector<std::string>& Failures() const { return failures_; }
    // ... files not sent because the overwrite question was answered No ...
    const std::vector<std::string>& Unsent() const { return unsent_; }
    // ... and stale remote entries kept because the deletion question was
    // answered No.
    const std::vector<std::string>& Undeleted() const { return undeleted_; }

    // --- used by the folder items ---------------------------------------
    bool IsExcluded(const std::string& dir, const std::string& name, bool isDir) const;
    // Changes into a remote directory; in a dry run, a directory the run
    // would have created is entered without the server.
    bool EnterDir(const std::string& path);
    // Lists the current directory: `dir` is its path (PWD). A directory a
    // dry run would have created is empty.
    bool ListDir(std::string& dir, TVtFileList& listing);
    // Offers a remote entry without local counterpart for deletion; false
    // when a deletion failed (already reported).
    bool OfferDeletion(const std::string& dir, const TVtFile& entry);
    // MKD for a local folder missing on the server; false when it failed
    // (already reported).
    bool CreateRemoteDir(const std::string& dir, const TItem& folder);
    // Uploads a file child; a refused file is reported and the run goes on.
    // False ends the run: the user cancelled, or the connection was lost
    // and could not be made again.
    bool UploadChild(const std::string& dir, const TItem& file, const TVtFile* remote, std::string& currentPerm);
    void ApplyPermission(const std::string& dir, const TItem& item, const std::string& currentPerm);
    void ReportUnreadableFolder(const std::string& dir, const TItem& folder);
    // A failure that ends only the current folder's pass; the run's answer
    // becomes false.
    void ReportFailure(const std::string& text);
    void RefuseName(const std::string& localPath);
    // A failure of `path` (CP932 remote path) with the server's last reply.
    void NoteFailure(const std::string& path);
    void Log(const std::string& line);
    void Play(TSoundEvent event) const { PlayEvent(profile_.Sounds, event); }

private:
    std::unique_ptr<TFolderItem> BuildTree(const TPermList& perms, bool ignorePerm);
    bool Connect();
    // After a failure: logs in again when the connection was lost.
    bool KeepConnected();
    void WriteSummary();
    void Note(TRunAction action);
    bool PlanUpload(const std::string& dir, const TItem& file, const TVtFile* remote);

    std::string profileName_;
    std::string settingsPath_;
    TVtFtp& ftp_;
    TLogList& record_;
    TSkyferry engine_;
    TRunProfile profile_;
    TExcludeList excludeList_;
    int deleteMode_ = kDeleteKeep;
    std::string remoteRoot_;
    bool ready_ = false;
    bool dryRun_ = false;
    std::vector<TRunAction> actions_;
    std::vector<std::string> plannedDirs_;  // dry run: directories it would create
    std::string enteredPlannedDir_;         // dry run: the current one of them, if any
    bool failed_ = false;
    std::vector<std::string> failures_;
    std::vector<std::string> unsent_;
    std::vector<std::string> undeleted_;
    TRunLog runLog_;
};

}  // namespace uploader
