#pragma once
// The uploader's manual window: the local folder and files above, the
// server's directories and files below, the trace of the FTP dialogue at
// the bottom. Files move between the lists by drag and drop; the remote
// commands work on the selection of the remote list.
#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "uploader/permlist.h"
#include "uploader/profile.h"
#include "uploader/skyferry.h"
#include "uploader/vtftp.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace uploader::ui {

struct TUploaderContext;
class TFileListView;
class TFormProgress;

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormMain(TUploaderContext& context, QWidget* parent = nullptr);
    ~TFormMain() override;

    QTreeWidget* LocalTree() const { return localTree_; }
    QTreeWidget* LocalList() const;
    QListWidget* FtpDir() const { return ftpDir_; }
    QLineEdit* EditUrl() const { return editUrl_; }
    QTreeWidget* RemoteList() const;
    QPlainTextEdit* Log() const { return log_; }
    // 0 hint, 1 progress, 2 remote directory.
    QLabel* StatusPanel(int panel) const { return panels_[panel]; }
    TVtFtp& Ftp() { return ftp_; }
    const std::string& LocalFolder() const { return localFolder_; }
    const std::string& RemoteDir() const { return remoteDir_; }  // CP932
    bool Busy() const { return busy_ > 0; }

    // --- what the menus and the drops do --------------------------------
    bool ConnectToServer();
    bool ListRemote();
    void ListLocal();
    void SetLocalFolder(const std::string& folder);
    bool ChangeRemoteDir(const std::string& path);  // CP932
    // Selects the remote rows whose names (UTF-8) are given.
    void SelectRemote(const std::vector<std::string>& names);
    void SelectLocal(const std::vector<std::string>& names);
    void RemoteDeleteSelected();
    bool RemoteRename(const std::string& oldName, const std::string& newName);  // UTF-8 names
    // Sends "perm" (one to three octal digits) for every selected entry.
    bool RemoteChmodSelected(const std::string& perm);
    void RemoteMakeDir();
    // The selected local entries into the remote directory `target` (CP932;
    // empty: the current one).
    void UploadSelected(const std::string& target = {});
    // Files and folders from the desktop into the current remote directory.
    void UploadDropped(const std::vector<std::string>& paths);
    // The selected remote entries into the local folder `target` (empty:
    // the local pane's folder).
    void DownloadSelected(const std::string& target = {});
    void LocalDeleteSelected();
    bool LocalRename(const std::string& oldName, const std::string& newName);
    void LocalMakeDir();

    bool BinaryMode() const { return binary_; }
    void SetBinaryMode(bool binary);
    void SetAutoPermission(bool on) { autoPerm_ = on; }

signals:
    // The window has closed (its settings and record saved).
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class TBusy;

    QWidget* BuildLocalPane();
    QWidget* BuildRemotePane();
    void BuildMenus();
    void BuildStatusBar();
    void LoadSettings();
    void RestorePosition();
    void SavePosition();
    void FillRemoteList(const TVtFileList& list);
    void FillFtpDir();
    void FillLocalTree();
    void UpdateCommands();
    void OnTrace(const std::string& line);
    void Fail(const std::string& text);
    void RenewConnection();
    static constexpr int kLinkDepth = 4;
    bool IsDirLink(const std::string& dir, const std::string& name);
    bool DownloadDir(const std::string& name, const std::string& localTarget, int depth = 0);
    std::vector<QTreeWidgetItem*> Selected(QTreeWidget* list) const;
    std::string RemoteName(const QTreeWidgetItem* item) const;
    void RemoteDoubleClick(QTreeWidgetItem* item);
    void LocalDoubleClick(QTreeWidgetItem* item);
    void OnRemoteDrop(const QString& source, const QStringList& paths, QTreeWidgetItem* target);
    void OnLocalDrop(const QString& source, QTreeWidgetItem* target);
    void AskPermissions();
    void RenameRemoteItem(QTreeWidgetItem* item, int column);

    TUploaderContext& context_;
    TVtFtp ftp_;
    std::unique_ptr<TFormProgress> progress_;
    std::unique_ptr<TSkyferry> engine_;
    THostProfile profile_;
    TCommonSettings common_;
    TPermList permList_;
    std::string localFolder_;
    std::string remoteDir_;
    TVtFileList remoteFiles_;
    bool binary_ = true;
    bool autoPerm_ = false;
    int busy_ = 0;
    bool closeWhenIdle_ = false;
    bool fillingRemote_ = false;

    QTreeWidget* localTree_ = nullptr;
    QComboBox* drives_ = nullptr;
    TFileListView* localList_ = nullptr;
    QListWidget* ftpDir_ = nullptr;
    QLineEdit* editUrl_ = nullptr;
    TFileListView* remoteList_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QLabel* panels_[3] = {};
    QTimer* connectTimer_ = nullptr;
    QAction* actRefresh_ = nullptr;
    QAction* actDelete_ = nullptr;
    QAction* actRename_ = nullptr;
    QAction* actPerm_ = nullptr;
    QAction* actMkdir_ = nullptr;
    QAction* actAscii_ = nullptr;
    QAction* actBinary_ = nullptr;
    QAction* actAutoPerm_ = nullptr;
};

}  // namespace uploader::ui
