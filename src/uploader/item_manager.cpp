/*
 * Carries out one run of a profile. The constructor reads the profile, takes its upload keys, sets
 * up the transfer engine and opens the run log. Run re-reads the permission values, builds the
 * local folder tree, connects, takes the remote starting directory from PWD and lets the tree
 * update itself. The folder items call back into the manager for each remote step, and the manager
 * collects actions, failures, declined uploads and kept entries, which WriteSummary prints at the
 * end. In a dry run the same callbacks make the same decisions without touching the server:
 * directories that would be created are kept in plannedDirs_, and EnterDir and ListDir treat them
 * as empty so the tree can go down into them.
 */
#include "uploader/item_manager.h"

#include <algorithm>
#include <optional>
#include <ostream>

#include "common/codepage.h"
#include "common/convert.h"
#include "common/fileutil.h"
#include "common/format.h"
#include "common/inifile.h"
#include "platform/services.h"
#include "uploader/items.h"
#include "uploader/listing_parser.h"
#include "uploader/loglist.h"
#include "uploader/version.h"
#include "uploader/vtftp.h"

namespace uploader {

namespace {

// Remote paths are CP932 on the wire; the log and message boxes take UTF-8.
std::string Shown(const std::string& remote) { return common::SjisToUtf8(remote); }

void ShowMessage(const std::string& text, platform::TIcon icon) {
    platform::Services().questions->Show(text, kProgramName, icon);
}

// Saves the transfer record however the run ends.
class TRecordSaver {
public:
    // Holds a reference only, so the record must outlive the saver.
    explicit TRecordSaver(TLogList& record) : record_(record) {}
    // Saving here covers every way out of Run, including the early returns after a failed connect
    // or PWD.
    ~TRecordSaver() { record_.Save(); }

private:
    TLogList& record_;
};

// Sends every raw listing of the run to the run log, for the run only.
class TListingHook {
public:
    // The lambda captures the run log by reference; the hook is a local of Run and runLog_ is a
    // member, so the log outlives it. With the log closed the handler is left as it was.
    TListingHook(TVtFtp& ftp, TRunLog& log) : ftp_(ftp), previous_(ftp.OnListing) {
        if (!log.IsOpen()) return;
        ftp_.OnListing = [&log](TVtFtp&, const std::vector<std::string>& lines) { log.WriteListing(lines); };
    }
    // Restores the earlier handler even when it was never replaced, which is harmless.
    ~TListingHook() { ftp_.OnListing = previous_; }

private:
    TVtFtp& ftp_;
    TFtpListingEvent previous_;
};

// "新規" for a file the server lacks, otherwise the rule that sent it.
std::string SendReason(const TSkyferry& engine, bool known) {
    if (!known) return "新規";
    std::string reason = OverModeCaption(engine.OverMode);
    // MeasureOffset still being set means the clock offset has not been measured yet, so the
    // reason says so, e.g. "<caption>, 時間誤差の計測前".
    if (engine.OverMode == kOverwriteNewer && engine.MeasureOffset) reason += ", 時間誤差の計測前";
    return reason;
}

// Keeps at least one character, so "/" stays "/" and "/a//" becomes "/a".
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

TItemManager::TItemManager(std::string profileName, std::string settingsPath, TVtFtp& ftp, TLogList& record,
                           ITransferProgress* progress, bool dryRun)
    : profileName_(std::move(profileName)),
      settingsPath_(std::move(settingsPath)),
      ftp_(ftp),
      record_(record),
      engine_(ftp, record, progress),
      dryRun_(dryRun) {
    common::TIniFile ini(settingsPath_, 0600);
    profile_ = ReadRunProfile(ini.Snapshot(), profileName_);
    // On this early return ready_ stays false, so Run refuses at once, and the upload keys are
    // left untouched.
    if (!common::DirectoryExists(profile_.Local)) {
        Play(TSoundEvent::Error);
        ShowMessage(profile_.Local + "\r\n\r\n" + "転送元のﾊﾟｽが存在しません", platform::TIcon::Error);
        return;
    }
    // The restriction holds for this run only (a dry run leaves it for
    // the run it previews).
    if (!dryRun_) ConsumeUploadKeys(ini, profileName_, profile_.UploadKeys);
    excludeList_ = TExcludeList::ForRun(profile_.Ignore);
    deleteMode_ = profile_.Delete;
    engine_.OverMode = profile_.Over;
    engine_.MeasureOffset = profile_.CheckDate;
    engine_.TimeOffset = profile_.Time;
    engine_.SetToleranceMinutes(profile_.Latitude);
    engine_.LoadAsciiExts(profile_.Ascii);
    engine_.DirsExist = true;  // every folder is listed before its files go up
    // A dry run never opens the log, so WriteTrace and the listing hook have nothing to write to.
    if (profile_.LogSave && !dryRun_) {
        runLog_.Open(record_.Folder() + "log.txt", profileName_, profile_.Local, profile_.Host, profile_.User,
                     profile_.Dir);
    }
    // Set only after every step above has succeeded; Run checks it first.
    ready_ = true;
}

TItemManager::~TItemManager() = default;

void PrintTo(const TRunAction& action, std::ostream* out) {
    // Indexed by Kind, so the order must match TKind: Create, Send, Delete, Chmod.
    static constexpr const char* kKinds[] = {"Create", "Send", "Delete", "Chmod"};
    *out << kKinds[action.Kind] << ' ' << Shown(action.Path) << " (" << action.Detail << ')';
}

std::string ActionLine(const TRunAction& action, bool dryRun) {
    const std::string path = Shown(action.Path);
    std::string line;
    switch (action.Kind) {
    case TRunAction::Create: line = common::Format("ﾃﾞｨﾚｸﾄﾘ \"%s\" を作成", {path}); break;
    case TRunAction::Send:
        line = common::Format("\"%s\" をｱｯﾌﾟﾛｰﾄﾞ", {path});
        // Only the dry run's list shows the reason a file would be sent, e.g. "\"/a.html\"
        // をｱｯﾌﾟﾛｰﾄﾞ (新規)".
        if (dryRun) line += " (" + action.Detail + ")";
        break;
    case TRunAction::Delete: line = common::Format("%s \"%s\" を削除", {action.Detail, path}); break;
    case TRunAction::Chmod: line = common::Format("\"%s\" のﾊﾟｰﾐｯｼｮﾝを %s に設定", {path, action.Detail}); break;
    }
    if (action.Asks) line += " [確認あり]";
    return line;
}

bool TItemManager::Run() {
    // The lists below are cleared only when the run actually starts, so the results of a previous
    // run stay readable until then.
    if (!ready_) return false;
    failed_ = false;
    failures_.clear();
    unsent_.clear();
    undeleted_.clear();
    actions_.clear();
    plannedDirs_.clear();
    enteredPlannedDir_.clear();
    // The settings are re-read so that permission values edited after construction apply. Only
    // PermValues and IgnorePerm are used from here; everything else still comes from profile_.
    const TRunProfile current = ReadRunProfile(common::TIniFile(settingsPath_).Snapshot(), profileName_);
    const TPermList perms = TPermList::FromValues(current.PermValues);
    // Installed before connecting so that every listing of the run reaches the log; it is undone
    // when Run returns.
    TListingHook hook(ftp_, runLog_);
    if (runLog_.IsOpen()) runLog_.WritePermissions(perms, current.IgnorePerm);

    std::optional<TRecordSaver> saver;
    // Being an optional, the saver does not exist in a dry run, so the record is never saved
    // there. It is declared after the hook, so the record is saved before the hook is removed.
    if (!dryRun_) saver.emplace(record_);
    record_.SelectHost(profile_.Host);
    std::unique_ptr<TFolderItem> root = BuildTree(perms, current.IgnorePerm);
    if (!Connect()) {
        // Recorded as "host:port: reply". failed_ is not set here, but Run returns false directly.
        failures_.push_back(profile_.Host + ":" + profile_.Port + ": " + Shown(ftp_.LastReply()));
        WriteSummary();
        return false;
    }
    if (!ftp_.CurrentDir(remoteRoot_)) {
        NoteFailure("PWD");
        WriteSummary();
        return false;
    }
    // Ensures a trailing slash: "/home/u" becomes "/home/u/", and an empty reply becomes "/".
    if (remoteRoot_.empty() || remoteRoot_.back() != '/') remoteRoot_ += '/';
    const bool completed = root->Update();
    // Covers a pass that stopped without listing any failure, so the summary still explains the
    // false result. An abort adds nothing.
    if (!completed && !Aborted && failures_.empty()) NoteFailure(remoteRoot_);
    WriteSummary();
    // A completed pass still returns false when a single file or folder failed along the way.
    return completed && !failed_;
}

void TItemManager::NoteFailure(const std::string& path) {
    const std::string reply = ftp_.LastReply();
    // An empty server reply is written as "失敗", e.g. "/a.html: 失敗".
    failures_.push_back(Shown(path) + ": " + (reply.empty() ? "失敗" : Shown(reply)));
    failed_ = true;
}

// Adds a failure line only when reconnecting fails; failed_ is left to the caller.
bool TItemManager::KeepConnected() {
    if (ftp_.Connected()) return true;
    if (ftp_.Reconnect()) return true;
    failures_.push_back(profile_.Host + ":" + profile_.Port + ": " + Shown(ftp_.LastReply()));
    return false;
}

// The list at the end of the action lines and of the run log.
void TItemManager::WriteSummary() {
    // Each line goes to the pane in UTF-8 and to the run log converted to Shift_JIS. Empty
    // sections are left out entirely.
    const auto section = [this](const char* title, const std::vector<std::string>& items) {
        if (items.empty()) return;
        Log(title);
        runLog_.WriteTrace(common::Utf8ToSjis(title));
        for (const std::string& item : items) {
            Log("  " + item);
            runLog_.WriteTrace(common::Utf8ToSjis("  " + item));
        }
    };
    section("失敗:", failures_);
    section("上書きしなかったﾌｧｲﾙ:", unsent_);
    section("削除しなかったﾌｧｲﾙ:", undeleted_);
}

std::unique_ptr<TFolderItem> TItemManager::BuildTree(const TPermList& perms, bool ignorePerm) {
    TTreeContext context{*this, perms, ignorePerm, profile_.UploadOnly, {}};
    return std::make_unique<TFolderItem>(context, WithoutTrailingSlash(profile_.Local), "");
}

bool TItemManager::Connect() {
    // The encoding, encryption and trusted certificate must be set before Connect, which uses them
    // during the login.
    ftp_.NameEncoding = NameEncodingOf(profile_.NameCode);
    ftp_.Encryption = EncryptionOf(profile_.Encryption);
    ftp_.TrustedCertificate = profile_.TrustCert;
    const bool connected = ftp_.Connect(profile_.Host, profile_.User, profile_.ProxyPort, profile_.Proxy,
                                        profile_.Pasv, profile_.Port, profile_.Dir, profile_.Pass);
    // The user trusted the certificate when asked: the profile keeps it.
    if (ftp_.TrustedCertificate != profile_.TrustCert) {
        common::TIniFile ini(settingsPath_, 0600);
        WriteTrustedCertificate(ini, profileName_, profile_.Host, ftp_.TrustedCertificate);
        profile_.TrustCert = ftp_.TrustedCertificate;
    }
    return connected;
}

bool TItemManager::SaveMeasuredOffset() {
    // Writes only for the overwrite-newer rule with CheckDate on, and only after the engine has
    // cleared MeasureOffset, i.e. measured the offset during this run. If it is still set, nothing
    // was measured and nothing is written.
    if (engine_.OverMode != kOverwriteNewer || !profile_.CheckDate || engine_.MeasureOffset) return false;
    common::TIniFile ini(settingsPath_, 0600);
    return WriteMeasuredOffset(ini, profileName_, engine_.TimeOffset);
}

void TItemManager::Note(TRunAction action) {
    Log(ActionLine(action, dryRun_));
    actions_.push_back(std::move(action));
}

bool TItemManager::EnterDir(const std::string& path) {
    // Cleared on every entry so that a real directory entered later is not listed as a planned,
    // empty one.
    enteredPlannedDir_.clear();
    // Matches only the exact string CreateRemoteDir stored, which is JoinRemote(dir, name).
    if (dryRun_ && std::find(plannedDirs_.begin(), plannedDirs_.end(), path) != plannedDirs_.end()) {
        enteredPlannedDir_ = path;
        return true;
    }
    return ftp_.ChangeDir(path);
}

bool TItemManager::ListDir(std::string& dir, TVtFileList& listing) {
    // A planned directory does not exist on the server, so it lists as empty and nothing below it
    // can be offered for deletion.
    if (!enteredPlannedDir_.empty()) {
        dir = enteredPlannedDir_;
        listing.Clear();
        return true;
    }
    return ftp_.List(dir, listing);
}

bool TItemManager::IsExcluded(const std::string& dir, const std::string& name, bool isDir) const {
    // With no patterns, the path is not even built.
    if (excludeList_.Entries().empty()) return false;
    std::string path = JoinRemote(dir, name);
    // Directory paths get a trailing slash so that patterns can tell a folder from a file with the
    // same name.
    if (isDir) path += '/';
    return excludeList_.Matches(path, remoteRoot_);
}

bool TItemManager::OfferDeletion(const std::string& dir, const TVtFile& entry) {
    // A run limited to upload-only entries never deletes anything, and returning true lets it
    // continue.
    if (!profile_.UploadOnly.empty()) return true;
    if (deleteMode_ != kDeleteAll && deleteMode_ != kDeleteAsk) return true;
    const std::string path = JoinRemote(dir, entry.Name);
    if (!IsSafeListedName(entry.Name)) {
        // "../x" or "a/b" in a listing is no name of this directory: sending
        // it would delete something else. Nothing is sent.
        failures_.push_back(Shown(path) + ": 不正なﾌｧｲﾙ名のため削除しません");
        failed_ = true;
        Play(TSoundEvent::Error);
        return true;
    }
    // Names starting with a dot are always asked about, even under kDeleteAll.
    const bool dotName = !entry.Name.empty() && entry.Name.front() == '.';
    const std::string kind = entry.IsDir ? "ﾃﾞｨﾚｸﾄﾘ" : "ﾌｧｲﾙ";
    if (dryRun_) {
        // The dry run records the deletion, marked as asked when the real run would put up the
        // question.
        Note({TRunAction::Delete, path, kind, deleteMode_ == kDeleteAsk || dotName});
        return true;
    }
    if (deleteMode_ == kDeleteAsk || dotName) {
        Play(TSoundEvent::Question);
        const std::string text =
            dotName ? common::Format("%s\r\n%s\r\nを削除しますか？\r\n(ﾋﾟﾘｵﾄﾞで始まるﾌｧｲﾙは重要なﾌｧｲﾙである場合があります)",
                                     {kind, Shown(path)})
                    : common::Format("%s\r\n%s\r\nを削除しますか？", {kind, Shown(path)});
        // Only an explicit Yes deletes; a closed box keeps the entry.
        const platform::TAnswer answer = platform::Services().questions->Ask(
            text, kProgramName, platform::TButtons::YesNo, platform::TIcon::Question, platform::TAnswer::No);
        if (answer != platform::TAnswer::Yes) {
            undeleted_.push_back(Shown(path));
            return true;
        }
    }
    const bool removed = entry.IsDir ? ftp_.RemoveTree(dir, entry.Name) : ftp_.DeleteFile(dir, entry.Name);
    if (!removed) {
        NoteFailure(path);
        ReportFailure(common::Format("%s\r\nの削除に失敗しました", {Shown(path)}));
        // Both outcomes return false. When reconnecting fails, the directory is not entered again.
        if (!KeepConnected()) return false;
        // A removal that failed half-way may have left us below `dir`.
        ftp_.ChangeDir(dir);
        return false;
    }
    // Directory paths are forgotten with a trailing slash, files without one.
    record_.Forget(entry.IsDir ? path + "/" : path);
    Note({TRunAction::Delete, path, kind, false});
    return true;
}

bool TItemManager::CreateRemoteDir(const std::string& dir, const TItem& folder) {
    const std::string path = JoinRemote(dir, folder.RemoteName);
    if (dryRun_) {
        // Remembered so that EnterDir and ListDir can later step into this directory without the
        // server.
        plannedDirs_.push_back(path);
        Note({TRunAction::Create, path, "", false});
        return true;
    }
    if (!ftp_.MakeDir(dir, folder.RemoteName)) {
        NoteFailure(path);
        // Its result is not used because the MKD failure is reported and false is returned either
        // way.
        KeepConnected();
        ReportFailure(common::Format("%s\r\nの作成に失敗しました", {Shown(path)}));
        return false;
    }
    Note({TRunAction::Create, path, "", false});
    return true;
}

bool TItemManager::UploadChild(const std::string& dir, const TItem& file, const TVtFile* remote,
                               std::string& currentPerm) {
    const std::string path = JoinRemote(dir, file.RemoteName);
    if (dryRun_) {
        // Mirrors the real run: the remote permission is kept unless the file would be sent, and
        // then it is cleared so that ApplyPermission plans a chmod.
        currentPerm = remote && !common::SameText(file.Permission, "Ignore") ? remote->PermText() : "";
        if (PlanUpload(dir, file, remote)) currentPerm.clear();
        return true;
    }
    bool uploaded = false;
    bool ok = false;
    if (remote) {
        // A listing without permissions gives no text: nothing to restore.
        currentPerm = common::SameText(file.Permission, "Ignore") ? "" : remote->PermText();
        ok = engine_.UploadKnownFile(file.LocalPath, dir, uploaded, true, currentPerm, remote->Size, remote->Time);
    } else {
        ok = engine_.UploadNewFile(file.LocalPath, dir, uploaded, true);
    }
    if (!ok) {
        Play(TSoundEvent::Error);
        Log(common::Format("\"%s\" のｱｯﾌﾟﾛｰﾄﾞに失敗", {Shown(path)}));
        failures_.push_back(Shown(path) + ": " + Shown(engine_.FailureReply()));
        failed_ = true;
        // One refused file does not stop the run; a cancelled transfer or
        // a server that cannot be reached again does.
        if (Aborted || engine_.Cancelled()) return false;
        return KeepConnected();
    }
    // Listed only when the engine sent nothing because the overwrite question was declined.
    if (!uploaded && engine_.Declined()) unsent_.push_back(Shown(path));
    if (uploaded) {
        Note({TRunAction::Send, path, SendReason(engine_, remote != nullptr), false});
        // Once a file has been uploaded its old permission no longer counts, so ApplyPermission
        // will set the item's value.
        currentPerm.clear();
    }
    return true;
}

// The same decision as the upload, sent nowhere: true when the file would go.
bool TItemManager::PlanUpload(const std::string& dir, const TItem& file, const TVtFile* remote) {
    const std::string path = JoinRemote(dir, file.RemoteName);
    const std::optional<TOverwriteVerdict> verdict =
        remote ? engine_.PlanKnownFile(file.LocalPath, dir, remote->Size, remote->Time)
               : engine_.PlanNewFile(file.LocalPath, dir);
    // An empty result means the local file could not be opened; the file is then neither planned
    // nor counted as sent.
    if (!verdict) {
        failures_.push_back(file.LocalPath + ": ﾛｰｶﾙﾌｧｲﾙを開けません");
        failed_ = true;
        return false;
    }
    // Skip plans nothing; Ask is planned and marked as a question of the real run.
    if (*verdict == TOverwriteVerdict::Skip) return false;
    Note({TRunAction::Send, path, SendReason(engine_, remote != nullptr), *verdict == TOverwriteVerdict::Ask});
    return true;
}

void TItemManager::ApplyPermission(const std::string& dir, const TItem& item, const std::string& currentPerm) {
    if (item.Permission.empty() || common::SameText(item.Permission, "Ignore")) return;
    // Equal text skips the chmod, e.g. "644" against the "644" read from the listing.
    if (item.Permission == currentPerm) return;
    const std::string path = JoinRemote(dir, item.RemoteName);
    // A dry run counts the chmod as done and only records it.
    if (dryRun_ || ftp_.Chmod(dir, item.RemoteName, item.Permission)) {
        Note({TRunAction::Chmod, path, item.Permission, false});
    } else {
        Play(TSoundEvent::Error);
        Log(common::Format("\"%s\" のﾊﾟｰﾐｯｼｮﾝ設定に失敗", {Shown(path)}));
        // A failed chmod is logged and sounded, but it adds no failure line and leaves the run's
        // result unchanged.
        KeepConnected();
    }
}

void TItemManager::ReportUnreadableFolder(const std::string& dir, const TItem& folder) {
    // A folder we cannot list is not an empty folder: nothing below it may
    // be deleted, and the run must not claim success.
    Play(TSoundEvent::Error);
    ShowMessage(common::Format("ﾌｫﾙﾀﾞ\r\n%s\r\nは開けません", {folder.LocalPath}), platform::TIcon::Error);
    // The local path goes into the failure list, while the log line shows the remote directory.
    failures_.push_back(folder.LocalPath + ": ﾌｫﾙﾀﾞを開けません");
    Log(common::Format("\"%s\" のｱｯﾌﾟﾛｰﾄﾞに失敗", {Shown(dir)}));
    failed_ = true;
}

void TItemManager::ReportFailure(const std::string& text) {
    Play(TSoundEvent::Error);
    ShowMessage(text, platform::TIcon::Error);
    // No failure line is added here; callers add one through NoteFailure or the failures list.
    failed_ = true;
}

void TItemManager::RefuseName(const std::string& localPath) {
    Play(TSoundEvent::Error);
    ShowMessage(common::Format("ﾌｧｲﾙ名\r\n%s\r\nはShift_JISで表せない文字を含むため転送できません", {localPath}),
                platform::TIcon::Error);
    // The file is not transferred, and the run's answer becomes false.
    failures_.push_back(localPath + ": Shift_JISで表せないﾌｧｲﾙ名");
    failed_ = true;
}

void TItemManager::Log(const std::string& line) {
    // With no handler set, action lines are simply dropped.
    if (LogLines) LogLines(line);
}

}  // namespace uploader
