#pragma once
// The progress dialog of one transfer: what goes where, in which mode, how
// far, how fast; its Abort button ends the transfer.
#include <QDialog>

#include "uploader/transfer_progress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace uploader::ui {

class TFormProgress : public QDialog, public ITransferProgress {
    Q_OBJECT
public:
    explicit TFormProgress(QWidget* parent = nullptr);

    void Begin(TTransferDirection direction, const TTransferLabels& labels) override;
    void Update(const TProgressTexts& texts) override;
    bool AbortRequested() const override { return aborted_; }
    void End() override;

    QPushButton* AbortButton() const { return btnAbort_; }

private:
    QLabel* labelName_ = nullptr;
    QLabel* labelMode_ = nullptr;
    QLabel* labelSize_ = nullptr;
    QLabel* labelSec_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* btnAbort_ = nullptr;
    bool aborted_ = false;
};

}  // namespace uploader::ui
