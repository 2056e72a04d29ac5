/*
 * Dialog that runs the automatic update of one profile, either as a preview that changes nothing
 * or as a real run. A single-shot timer started at the first show calls Preview or Execute as
 * start_ says. Each reads the common settings, dials up if an entry is set, builds a TItemManager
 * over the shared ftp_ and runs it. Event processing inside ftp_ keeps the window answering during
 * the run. The flags running_, closeWhenDone_, earlyAbort_ and closing_ let Abort and Close reach
 * a run still inside the engine, and a close during a run waits until the run has unwound.
 */
#include "uploader/ui/form_auto.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "common/convert.h"
#include "common/format.h"
#include "platform/services.h"
#include "uploader/item_manager.h"
#include "uploader/dialup_session.h"
#include "uploader/ui/form_progress.h"
#include "uploader/ui/trace_pane.h"
#include "uploader/ui/uploader_context.h"
#include "uploader/ui/window_position.h"
#include "uploader/version.h"

namespace uploader::ui {

namespace {

// Local time to the minute, for the start and end lines of the log.
std::string NowText() { return QDateTime::currentDateTime().toString("yyyy/MM/dd hh:mm").toStdString(); }

}  // namespace

TFormAuto::TFormAuto(TUploaderContext& context, QWidget* parent, TStart start)
    : QDialog(parent), context_(context), start_(start) {
    setObjectName("TFormAuto");
    setWindowTitle(QString::fromUtf8("自動更新 - Skyferry version3.05"));
    ftp_.IsJapan = true;
    ftp_.Timeout = 50;
    // Keeps the window answering (Abort, Close) while a call blocks.
    ftp_.OnPump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); };
    ftp_.OnDisplay = [this](TVtFtp&, const std::string& line) { OnTrace(line); };
    // Batch runs get no progress dialog, so the manager receives a null sink.
    if (!context_.batch) progress_ = std::make_unique<TFormProgress>(this);

    auto* layout = new QVBoxLayout(this);
    auto* panes = new QSplitter(Qt::Vertical, this);
    memoLog_ = new QPlainTextEdit(panes);
    memoLog_->setObjectName("MemoLog");
    memoLog_->setReadOnly(true);
    log_ = new QPlainTextEdit(panes);
    log_->setObjectName("Log");
    SetUpTracePane(log_);
    layout->addWidget(panes, 1);

    auto* bottom = new QHBoxLayout();
    status_ = new QLabel(this);
    status_->setObjectName("StatusBar");
    btnAbort_ = new QPushButton(QString::fromUtf8("中断"), this);
    btnAbort_->setObjectName("btnAbort");
    btnClose_ = new QPushButton(QString::fromUtf8("閉じる"), this);
    btnClose_->setObjectName("btnClose");
    // Run, Check and Close stay disabled until the timer's run ends; EnableButtons swaps them with
    // Abort.
    btnClose_->setEnabled(false);
    btnCheck_ = new QPushButton(QString::fromUtf8("確認"), this);
    btnCheck_->setObjectName("btnCheck");
    btnCheck_->setToolTip(QString::fromUtf8("送信・削除・作成・パーミッション設定の予定を一覧にします (サーバーは変更しません)"));
    btnCheck_->setEnabled(false);
    btnRun_ = new QPushButton(QString::fromUtf8("実行"), this);
    btnRun_->setObjectName("btnRun");
    btnRun_->setEnabled(false);
    bottom->addWidget(status_, 1);
    bottom->addWidget(btnCheck_);
    bottom->addWidget(btnRun_);
    bottom->addWidget(btnAbort_);
    bottom->addWidget(btnClose_);
    layout->addLayout(bottom);
    connect(btnAbort_, &QPushButton::clicked, this, [this] { btnAbortClick(); });
    connect(btnClose_, &QPushButton::clicked, this, [this] { close(); });
    connect(btnCheck_, &QPushButton::clicked, this, [this] { Preview(); });
    connect(btnRun_, &QPushButton::clicked, this, [this] { Execute(); });

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(100);
    // The 100 ms delay lets the window paint before the run starts blocking.
    connect(timer_, &QTimer::timeout, this, [this] { start_ == TStart::Preview ? Preview() : Execute(); });
    resize(560, 420);
    // Comes after resize so that a saved frame overrides the default size.
    RestoreWindowFrame(*this, context_, "TFormAuto");
}

TFormAuto::~TFormAuto() {
    // The callbacks capture this; they are cleared so ftp_, destroyed after this body, cannot call
    // back into the dialog.
    ftp_.OnDisplay = nullptr;
    ftp_.OnPump = nullptr;
}

void TFormAuto::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show starts a run; later shows do not start another.
    if (started_) return;
    started_ = true;
    timer_->start();
}

void TFormAuto::closeEvent(QCloseEvent* event) {
    // Outside a run, closing_ lets reject through, so only this path really closes the dialog.
    if (!running_) {
        SaveWindowFrame(*this, context_, "TFormAuto");
        closing_ = true;
        QDialog::closeEvent(event);  // which calls reject()
        closing_ = false;
        return;
    }
    // The engine is still working below this call: stop it and close once
    // the run has unwound, never under it.
    closeWhenDone_ = true;
    btnAbortClick();
    // Asked even when connected, unlike btnAbortClick, so a running transfer is also stopped.
    ftp_.RequestAbort();
    event->ignore();
}

// Escape lands here: it neither stops a run nor ends the program (the
// window is the program when started with "-a"). "閉じる" and the title
// bar close the window.
void TFormAuto::reject() {
    if (closing_) QDialog::reject();
}

void TFormAuto::btnAbortClick() {
    // Still looking up the name or connecting: that wait ends at once. A
    // transfer already running finishes first.
    if (running_ && !ftp_.Connected()) ftp_.RequestAbort();
    // With no manager yet, earlyAbort_ is kept; RunManager checks it right after it builds the
    // manager.
    if (manager_) {
        manager_->Aborted = true;
    } else {
        earlyAbort_ = true;
    }
}

void TFormAuto::OnTrace(const std::string& line) {
    // The line as shown also goes into the manager's trace while a run is active.
    const std::string shown = AppendTrace(log_, line);
    if (manager_) manager_->WriteTrace(shown);
}

void TFormAuto::LogStamp(const char* pattern) {
    // The pattern takes the profile name, then the time.
    AppendLine(log_, common::Format(pattern, {common::SjisToUtf8(context_.profile), NowText()}));
}

void TFormAuto::EnableButtons() {
    btnClose_->setEnabled(!running_);
    btnAbort_->setEnabled(running_);
    btnCheck_->setEnabled(!running_);
    btnRun_->setEnabled(!running_);
}

void TFormAuto::Preview() {
    // Guards against a second start, which event processing inside a run could otherwise deliver
    // through a click.
    if (running_) return;
    running_ = true;
    finished_ = false;
    EnableButtons();
    memoLog_->clear();
    AppendLine(memoLog_, kDryRunHeading);
    // Unlike Execute, the preview does not apply the sound setting and never hangs up afterwards.
    const TCommonSettings common = ReadCommonSettings(context_.Snapshot(), TProfileReader::Auto);
    rasCon_ = common.RasCon;
    rasDis_ = common.RasDis;
    status_->setText(QString::fromStdString(common::SjisToUtf8(context_.profile) + "の更新内容を確認しています"));
    bool ok = false;
    if (DialUp()) {
        earlyAbort_ = false;
        // Whether to close at the end does not matter for a preview.
        bool unused = false;
        ok = RunManager(unused, true);
    }
    running_ = false;
    finished_ = true;
    EnableButtons();
    status_->setText(QString::fromUtf8(ok ? "確認終了" : "確認できませんでした"));
    // A preview does not call Finish: RunFinished is not emitted and there is no automatic exit;
    // only a close asked for during the run is carried out.
    if (closeWhenDone_) close();
}

void TFormAuto::Execute() {
    if (running_) return;
    running_ = true;
    finished_ = false;
    EnableButtons();
    const TCommonSettings common = ReadCommonSettings(context_.Snapshot(), TProfileReader::Auto);
    context_.sounds = common.Sounds;
    rasCon_ = common.RasCon;
    rasDis_ = common.RasDis;
    bool closeAtEnd = false;
    if (!DialUp()) {
        // Nothing ran; the window still ends as after any run.
        Finish(common.AutoExit);
        return;
    }
    const std::string name = common::SjisToUtf8(context_.profile);
    LogStamp(">>>>>%s:開始(%s)");
    status_->setText(QString::fromStdString(name + "を更新しています"));
    earlyAbort_ = false;
    // succeeded_ is what Finish passes on through RunFinished.
    succeeded_ = RunManager(closeAtEnd, false);
    HangUpAfterRun();
    Finish(closeAtEnd || common.AutoExit);
}

bool TFormAuto::DialUp() {
    // An empty entry means no dial-up is configured, and the run goes ahead.
    if (rasCon_.empty()) return true;
    TDialupSession session(*platform::Services().dialup);
    const bool known = session.SetEntry(rasCon_);
    // An existing connection counts as success; an unknown entry fails without dialing.
    if (known && (session.Connected() || session.Dial())) return true;
    context_.Play(TSoundEvent::Error);
    platform::Services().questions->Show("ダイアルアップ接続に失敗しました", kProgramName, platform::TIcon::Error);
    AppendLine(log_, "ダイアルアップ接続に失敗しました");
    return false;
}

bool TFormAuto::RunManager(bool& closeAtEnd, bool dryRun) {
    common::TIniFile settings = context_.Settings();
    ListLayout() = ReadListLayout(settings, context_.profile);
    manager_ = std::make_unique<TItemManager>(context_.profile, context_.settingsPath, ftp_, context_.record,
                                              progress_.get(), dryRun);
    // closeAtEnd becomes true when the manager's UploadOnly() is non-empty.
    closeAtEnd = !manager_->UploadOnly().empty();
    bool ok = false;
    // Aborted before the manager existed: only the end line is logged, and nothing is run.
    if (earlyAbort_) {
        LogStamp(">>>>>%s:終了(%s)");
        AppendLine(log_, "");
        manager_.reset();
        return false;
    }
    if (manager_->Ready()) {
        manager_->LogLines = [this](const std::string& line) { AppendLine(memoLog_, line); };
        // The sink is set only for the run and cleared right after, so nothing writes to the
        // manager once it is reset below.
        context_.runLogSink = [this](const std::string& line) {
            if (manager_) manager_->WriteTrace(line);
        };
        ok = manager_->Run();
        context_.runLogSink = nullptr;
        // The measured offset is saved only after a real run that succeeded.
        if (ok && !dryRun) manager_->SaveMeasuredOffset();
        if (ftp_.Connected()) ftp_.Disconnect();
    } else {
        AppendLine(log_, "接続できません");
    }
    // A real run plays the completion sound even when the manager was not ready.
    if (!dryRun) context_.Play(TSoundEvent::AutoDone);
    LogStamp(">>>>>%s:終了(%s)");
    AppendLine(log_, "");
    manager_.reset();
    return ok;
}

void TFormAuto::HangUpAfterRun() {
    // rasDis_ 0 leaves the connection up, 1 hangs up without asking, and any other value asks,
    // with No as the default.
    if (rasCon_.empty() || rasDis_ == 0) return;
    TDialupSession session(*platform::Services().dialup);
    if (!session.SetEntry(rasCon_) || !session.Connected()) return;
    if (rasDis_ == 1) {
        session.HangUp();
        return;
    }
    context_.Play(TSoundEvent::Question);
    const platform::TAnswer answer = platform::Services().questions->Ask(
        "ダイアルアップ接続を切断しますか？", kProgramName, platform::TButtons::YesNo, platform::TIcon::Question,
        platform::TAnswer::No);
    if (answer == platform::TAnswer::Yes) session.HangUp();
}

void TFormAuto::Finish(bool closeAtEnd) {
    running_ = false;
    finished_ = true;
    status_->setText(QString::fromUtf8("終了"));
    EnableButtons();
    emit RunFinished(succeeded_);
    // A batch run always closes the window once it ends.
    if (closeAtEnd || closeWhenDone_ || context_.batch) close();
}

}  // namespace uploader::ui
