#pragma once
// The uploader's manual window: the local folder and files above, the
// server's directories and files below, the trace of the FTP dialogue at
// the bottom. This is its frame; the panes are filled by the transfer code.
#include <QMainWindow>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTreeWidget;

namespace uploader::ui {

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormMain(QWidget* parent = nullptr);

    QTreeWidget* LocalTree() const { return localTree_; }
    QTreeWidget* LocalList() const { return localList_; }
    QListWidget* FtpDir() const { return ftpDir_; }
    QLineEdit* EditUrl() const { return editUrl_; }
    QTreeWidget* RemoteList() const { return remoteList_; }
    QPlainTextEdit* Log() const { return log_; }
    // 0 hint, 1 progress, 2 remote directory.
    QLabel* StatusPanel(int panel) const { return panels_[panel]; }

private:
    QWidget* BuildLocalPane();
    QWidget* BuildRemotePane();
    void BuildStatusBar();

    QTreeWidget* localTree_ = nullptr;
    QComboBox* drives_ = nullptr;
    QTreeWidget* localList_ = nullptr;
    QListWidget* ftpDir_ = nullptr;
    QLineEdit* editUrl_ = nullptr;
    QTreeWidget* remoteList_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QLabel* panels_[3] = {};
};

}  // namespace uploader::ui
