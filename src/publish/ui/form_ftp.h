#pragma once
// "FTPｲﾒｰｼﾞ出力": the homes with their marks, the choice of pages to write,
// a gauge with a text and the message list. "出力(&S)" writes the upload
// image of each checked home in list order; "中断(&A)" stops it. Closing
// keeps the choice for the rest of the run and the homes' marks.
#include <QDialog>
#include <vector>

#include "publish/ftp_image_out.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace project {
class TItemFactory;
class TItemHome;
}

namespace publish::ui {

class TFormFtp : public QDialog {
    Q_OBJECT
public:
    // `settings` gives the removal setting, the editor's folder and the
    // page output options; the dialog sets the rest.
    TFormFtp(project::TItemFactory& factory, TImageSettings settings, QWidget* parent = nullptr);
    ~TFormFtp() override;

    // "出力(&S)": answers whether every checked home was written completely.
    bool btnOutputClick();
    void btnAbortClick() { abort_ = true; }
    bool Running() const { return running_; }
    const std::vector<project::TItemHome*>& Homes() const { return homes_; }

    QListWidget* ListHome = nullptr;
    QRadioButton* RadioChanged = nullptr;
    QRadioButton* RadioAll = nullptr;
    QProgressBar* Gauge = nullptr;
    QLabel* LabelStatus = nullptr;
    QListWidget* ListMessage = nullptr;
    QPushButton* btnOutput = nullptr;
    QPushButton* btnAbort = nullptr;
    QPushButton* btnClose = nullptr;

    // The choice "HTML文書の出力(&T)" kept until the editor ends: 0 changed
    // pages only, 1 all pages.
    static int& RememberedChoice();

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void SetRunning(bool running);
    void SetAllChecks(bool checked);
    void StoreChoices();

    project::TItemFactory& factory_;
    TImageSettings settings_;
    std::vector<project::TItemHome*> homes_;
    std::vector<QWidget*> others_;  // disabled while the output runs
    bool running_ = false;
    bool abort_ = false;
};

}  // namespace publish::ui
