/*
 * Shows the progress of one transfer in a reusable dialog that implements ITransferProgress. Begin
 * resets the dialog and shows it, Update moves the bar and sets the size and seconds texts, and
 * End hides the dialog without destroying it. The Abort button only sets a flag, which the
 * transfer code has to poll through AbortRequested in order to stop.
 */
#include "uploader/ui/form_progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>


namespace uploader::ui {

namespace {
// The labels are UTF-8 texts (remote names already converted).
QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }
}  // namespace

TFormProgress::TFormProgress(QWidget* parent) : QDialog(parent) {
    setObjectName("TFormProgress");
    auto* layout = new QVBoxLayout(this);
    labelName_ = new QLabel(this);
    labelMode_ = new QLabel(this);
    bar_ = new QProgressBar(this);
    // Update passes its percent straight to the bar, so the values are expected to lie in 0..100.
    bar_->setRange(0, 100);
    labelSize_ = new QLabel(this);
    labelSec_ = new QLabel(this);
    btnAbort_ = new QPushButton(QString::fromUtf8("中断"), this);
    btnAbort_->setObjectName("btnAbort");
    for (QWidget* w : {static_cast<QWidget*>(labelName_), static_cast<QWidget*>(labelMode_),
                       static_cast<QWidget*>(bar_), static_cast<QWidget*>(labelSize_),
                       static_cast<QWidget*>(labelSec_), static_cast<QWidget*>(btnAbort_)}) {
        layout->addWidget(w);
    }
    // The flag stays set until the next Begin clears it.
    connect(btnAbort_, &QPushButton::clicked, this, [this] { aborted_ = true; });
}

void TFormProgress::Begin(TTransferDirection, const TTransferLabels& labels) {
    // Cleared first so that an abort pressed during the previous transfer does not stop this one;
    // the direction argument is not used.
    aborted_ = false;
    setWindowTitle(Text(labels.caption));
    labelName_->setText(Text(labels.name));
    labelMode_->setText(Text(labels.mode));
    bar_->setValue(0);
    labelSize_->clear();
    labelSec_->clear();
    show();
}

void TFormProgress::Update(const TProgressTexts& texts) {
    bar_->setValue(texts.percent);
    labelSize_->setText(QString::fromStdString(texts.sizeText));
    labelSec_->setText(QString::fromStdString(texts.secText));
}

void TFormProgress::End() { hide(); }

}  // namespace uploader::ui
