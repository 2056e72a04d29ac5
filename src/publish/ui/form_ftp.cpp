/*
 * Dialog that writes the upload image of each checked home, one TFtpImageOut per home. Callbacks
 * feed the status label, the gauge and the message list. keepAlive runs the event loop, so the
 * window stays responsive and the stop callback is read between items; running_ keeps the dialog
 * from closing meanwhile. On close, the page choice and each home's check state are kept.
 */
#include "publish/ui/form_ftp.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/convert.h"
#include "platform/help_topics.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/items.h"

namespace publish::ui {

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
QString FromSjis(const std::string& sjis) { return QString::fromStdString(common::SjisToUtf8(sjis)); }

// The help topic of the dialog.
constexpr int kHelpTopic = platform::help::kFtpImage;
constexpr const char* kOutputFinished = "FTPｲﾒｰｼﾞ出力が完了しました";
constexpr const char* kOutputFinishedWithMessages = "FTPｲﾒｰｼﾞ出力が終了しました (ﾒｯｾｰｼﾞを確認してください)";
constexpr const char* kOutputAborted = "FTPｲﾒｰｼﾞ出力を中断しました";

}  // namespace

// A function-local static shared by every dialog for the life of the process: 1 means all pages, 0
// changed pages only. Unlike the home checks, it is not stored in the project.
int& TFormFtp::RememberedChoice() {
    static int choice = 0;
    return choice;
}

TFormFtp::TFormFtp(project::TItemFactory& factory, TImageSettings settings, QWidget* parent)
    : QDialog(parent), factory_(factory), settings_(std::move(settings)) {
    setObjectName("TFormFtp");
    setWindowTitle(Q("FTPｲﾒｰｼﾞ出力"));
    // Homes keep factory order, and row i of ListHome is built from homes_[i]; btnOutputClick and
    // StoreChoices rely on that pairing.
    for (int i = 0; i < factory_.Count(); ++i) {
        if (auto* home = dynamic_cast<project::TItemHome*>(factory_.Items(i))) homes_.push_back(home);
    }
    BuildControls();
    SetRunning(false);
}

TFormFtp::~TFormFtp() = default;

void TFormFtp::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    ListHome = new QListWidget(this);
    ListHome->setObjectName("ListHome");
    for (project::TItemHome* home : homes_) {
        auto* row = new QListWidgetItem(
            QString("%1 (%2)").arg(FromSjis(home->Name()), QString::fromStdString(home->outputFolder)), ListHome);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        // A nonzero flagC starts the row checked.
        row->setCheckState(home->flagC ? Qt::Checked : Qt::Unchecked);
    }
    layout->addWidget(ListHome);

    auto* checks = new QHBoxLayout;
    auto* selectAll = new QPushButton(Q("すべて選択"), this);
    auto* clearAll = new QPushButton(Q("すべてｸﾘｱ"), this);
    connect(selectAll, &QPushButton::clicked, this, [this] { SetAllChecks(true); });
    connect(clearAll, &QPushButton::clicked, this, [this] { SetAllChecks(false); });
    checks->addWidget(selectAll);
    checks->addWidget(clearAll);
    checks->addStretch();
    layout->addLayout(checks);

    auto* choice = new QGroupBox(Q("HTML文書の出力(&T)"), this);
    auto* choiceLayout = new QHBoxLayout(choice);
    RadioChanged = new QRadioButton(Q("更新されたものだけ"), choice);
    RadioAll = new QRadioButton(Q("すべて"), choice);
    (RememberedChoice() == 1 ? RadioAll : RadioChanged)->setChecked(true);
    choiceLayout->addWidget(RadioChanged);
    choiceLayout->addWidget(RadioAll);
    layout->addWidget(choice);

    LabelStatus = new QLabel(this);
    Gauge = new QProgressBar(this);
    Gauge->setRange(0, 100);
    Gauge->setValue(0);
    layout->addWidget(LabelStatus);
    layout->addWidget(Gauge);
    layout->addWidget(new QLabel(Q("ﾒｯｾｰｼﾞ"), this));
    ListMessage = new QListWidget(this);
    ListMessage->setObjectName("ListMessage");
    layout->addWidget(ListMessage);

    auto* buttons = new QHBoxLayout;
    btnOutput = new QPushButton(Q("出力(&S)"), this);
    btnAbort = new QPushButton(Q("中断(&A)"), this);
    btnClose = new QPushButton(Q("閉じる(&C)"), this);
    auto* help = new QPushButton(Q("ﾍﾙﾌﾟ"), this);
    connect(btnOutput, &QPushButton::clicked, this, [this] { btnOutputClick(); });
    connect(btnAbort, &QPushButton::clicked, this, [this] { btnAbortClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { platform::Services().help->ShowTopic(kHelpTopic); });
    buttons->addStretch();
    for (QPushButton* b : {btnOutput, btnAbort, btnClose, help}) buttons->addWidget(b);
    layout->addLayout(buttons);
    // btnAbort is left out: during a run SetRunning disables these and enables only it.
    others_ = {ListHome, selectAll, clearAll, choice, btnOutput, btnClose, help};
    resize(480, 420);
}

void TFormFtp::SetAllChecks(bool checked) {
    for (int i = 0; i < ListHome->count(); ++i) ListHome->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TFormFtp::SetRunning(bool running) {
    running_ = running;
    for (QWidget* w : others_) w->setEnabled(!running);
    btnAbort->setEnabled(running);
    // The wait cursor is pushed once per run. The restore is guarded, so the first call from the
    // constructor does nothing.
    if (running) QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// Homes are written in list order until one is refused or abort_ is set, and the gauge restarts at
// 0 for each. Answers true only when every checked home completed and no stop was asked.
bool TFormFtp::btnOutputClick() {
    if (running_) return false;
    ListMessage->clear();
    abort_ = false;
    SetRunning(true);
    // A copy, so the choices made for this run leave settings_ unchanged.
    TImageSettings settings = settings_;
    settings.allPages = RadioAll->isChecked();
    // The dialog always lists double-byte names and never asks after an error, so errors go to the
    // message list and the run continues.
    settings.warnWideNames = true;
    settings.askOnItemError = false;
    TImageEvents events;
    events.status = [this](const std::string& text) { LabelStatus->setText(QString::fromStdString(text)); };
    events.progress = [this](int percent) { Gauge->setValue(percent); };
    events.message = [this](const std::string& text) { ListMessage->addItem(QString::fromStdString(text)); };
    events.stopRequested = [this] { return abort_; };
    // Called every ten items and after each page, it lets button clicks be handled while the run
    // goes on.
    events.keepAlive = [] { QApplication::processEvents(); };
    bool complete = true;
    for (size_t i = 0; i < homes_.size() && !abort_; ++i) {
        if (ListHome->item(static_cast<int>(i))->checkState() != Qt::Checked) continue;
        Gauge->setValue(0);
        // A fresh object for each home, so each report and stop state starts empty.
        TFtpImageOut out(factory_, *platform::Services().questions, settings, events);
        const TImageReport report = out.Run(*homes_[i]);
        complete = complete && report.complete;
        if (report.folderRefused) break;  // the remaining homes are not written either
    }
    // The output says how it ended: the status line would otherwise just
    // go blank, finished or not.
    const bool clean = complete && ListMessage->count() == 0;
    // Warnings count too: a complete run with one double-byte name warning still ends with
    // kOutputFinishedWithMessages.
    const char* ending = abort_ ? kOutputAborted : clean ? kOutputFinished : kOutputFinishedWithMessages;
    LabelStatus->setText(QString::fromUtf8(ending));
    Gauge->setValue(0);
    SetRunning(false);
    return complete && !abort_;
}

// flagC is written only where it differs, and MarkChanged is called once if any home changed, so
// an untouched list leaves the project unmarked.
void TFormFtp::StoreChoices() {
    RememberedChoice() = RadioAll->isChecked() ? 1 : 0;
    bool changed = false;
    for (size_t i = 0; i < homes_.size(); ++i) {
        const uint8_t mark = ListHome->item(static_cast<int>(i))->checkState() == Qt::Checked ? 1 : 0;
        if (homes_[i]->flagC == mark) continue;
        homes_[i]->flagC = mark;
        changed = true;
    }
    if (changed) factory_.MarkChanged();
}

// Close and Esc reach done through reject, so the choices are stored on those closes; during a run
// nothing closes this way.
void TFormFtp::done(int result) {
    if (running_) return;  // only "中断(&A)" works during the output
    StoreChoices();
    QDialog::done(result);
}

// Ignored during a run, so the window's close box cannot end the dialog mid-output.
void TFormFtp::closeEvent(QCloseEvent* event) {
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace publish::ui
