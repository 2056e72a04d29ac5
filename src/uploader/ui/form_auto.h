#pragma once
// The automatic-update window: runs one profile unattended from start to
// end (dial-up, connect, mirror, hang-up) and shows what happened.
#include <QDialog>
#include <memory>

#include "uploader/vtftp.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace uploader {
class TItemManager;
}

namespace uploader::ui {

struct TUploaderContext;
class TFormProgress;

class TFormAuto : public QDialog {
    Q_OBJECT
public:
    // What the window does when first shown: the run, or its dry run
    // ("確認"), after which "実行" starts the run.
    enum class TStart { Run, Preview };
    TFormAuto(TUploaderContext& context, QWidget* parent = nullptr, TStart start = TStart::Run);
    ~TFormAuto() override;

    // How the run ended: true only when it took place and completed.
    bool Succeeded() const { return succeeded_; }
    bool Finished() const { return finished_; }
    bool Running() const { return running_; }

    QPlainTextEdit* MemoLog() const { return memoLog_; }
    QPlainTextEdit* Log() const { return log_; }
    QLabel* Status() const { return status_; }
    QPushButton* AbortButton() const { return btnAbort_; }
    QPushButton* CloseButton() const { return btnClose_; }
    QPushButton* CheckButton() const { return btnCheck_; }
    QPushButton* RunButton() const { return btnRun_; }
    TVtFtp& Ftp() { return ftp_; }

signals:
    void RunFinished(bool succeeded);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Execute();
    // The dry run: connects, lists in MemoLog what the run would do, and
    // changes nothing.
    void Preview();
    void EnableButtons();
    bool DialUp();
    bool RunManager(bool& closeAtEnd, bool dryRun);
    void HangUpAfterRun();
    void Finish(bool closeAtEnd);
    void btnAbortClick();
    void OnTrace(const std::string& line);
    void LogStamp(const char* pattern);

    TUploaderContext& context_;
    TVtFtp ftp_;
    std::unique_ptr<TFormProgress> progress_;
    std::unique_ptr<TItemManager> manager_;
    QPlainTextEdit* memoLog_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* btnAbort_ = nullptr;
    QPushButton* btnClose_ = nullptr;
    QPushButton* btnCheck_ = nullptr;
    QPushButton* btnRun_ = nullptr;
    TStart start_ = TStart::Run;
    QTimer* timer_ = nullptr;
    std::string rasCon_;
    int rasDis_ = 0;
    bool earlyAbort_ = false;
    bool started_ = false;
    bool running_ = false;
    bool finished_ = false;
    bool succeeded_ = false;
    bool closeWhenDone_ = false;  // a close asked for during the run
    bool closing_ = false;        // inside closeEvent: reject() may hide
};

}  // namespace uploader::ui
