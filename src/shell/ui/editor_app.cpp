#include "shell/ui/editor_app.h"

#include <QApplication>
#include <QClipboard>
#include <QSessionManager>
#include <QTimer>
#include <ctime>

#include "commands/command_layer.h"
#include "html/html_fragments.h"
#include "html/ui/page_preview.h"
#include "platform/folders.h"
#include "platform/http_fetch.h"
#include "platform/qt/qt_picture.h"
#include "platform/qt/help_window.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_questions.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/qt_text.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "project/project.h"
#include "project/thumb_cache.h"
#include "project/thumbnails.h"
#include "project/url_images.h"
#include "project/ui/form_list.h"
#include "project/ui/item_models.h"
#include "records/cbrd_list.h"
#include "shell/project_file_session.h"
#include "shell/settings.h"
#include "shell/settings_store.h"
#include "shell/startup.h"
#include "shell/ui/form_dock.h"
#include "shell/ui/form_main.h"
#include "shell/ui/form_splash.h"
#include "shell/ui/page_storing_session.h"
#include "site/links.h"
#include "view/html_control.h"

namespace shell::ui {

TEditorApp::TEditorApp(IProjectSession& session, platform::TRegistry& registry)
    : session_(session), registry_(registry) {}

TEditorApp::~TEditorApp() {
    delete main_;
    recovery_.reset();  // waits for a write still running
    if (thumbCache_) thumbCache_->Save();
}

void TEditorApp::Start(const QStringList& args) {
    ShowSplash();
    PrepareDataFolder(platform::ProgramFolder(), platform::EditorDataFolder());
    CreateWindows();
    auto progress = [this](int position) { splash_->SetProgress(position); };
    if (loadThumbnails_) loadThumbnails_(progress);
    else {
        thumbCache_->SetProgress(progress);
        thumbCache_->Load();
        thumbCache_->SetProgress(nullptr);
    }
    splash_.reset();
    QApplication::processEvents();
    main_->show();
    PlaceWindowsByDefault();
    main_->ListWindow()->show();
    if (!OfferRecoveryCopy()) OpenStartupProject(args);
    ConnectSessionEnd();
    StartRecoveryTimer();
}

void TEditorApp::ShowSplash() {
    splash_ = std::make_unique<TFormSplash>();
    splash_->show();
    splash_->repaint();
    QApplication::processEvents();
}

void TEditorApp::CreateWindows() {
    main_ = new TFormMain(session_, registry_);
    main_->setAttribute(Qt::WA_DeleteOnClose, false);
    main_->SetUploaderPath(platform::ProgramFolder() + "skyferry");
    if (!project_) {
        ownProject_ = std::make_unique<project::TProject>();
        project_ = ownProject_.get();
    }
    // The main window has loaded the options; the project follows them, now
    // and after each change in the options dialog.
    CopyToProjectOptions(Settings(), project_->Factory().Options());
    QObject::connect(main_, &TFormMain::optionsChanged, main_,
                     [this] { CopyToProjectOptions(Settings(), project_->Factory().Options()); });
    auto* list = new TFormList(*project_);
    list->SetMainWindow(main_);
    CreateThumbnails();
    list->ListModel().SetThumbnails(thumbnails_.get());
    QObject::connect(main_, &TFormMain::optionsChanged, main_, [this] { FollowThumbnailOptions(); });
    auto* dock = new TFormDock();
    dock->SetProject(&project_->Factory(), openPages_);
    main_->AdoptWindows(list, dock);
}

project::IThumbnailProvider* TEditorApp::Thumbnails() const { return thumbnails_.get(); }

void TEditorApp::CreateThumbnails() {
    pictureDecoder_ = std::make_unique<platform::qt::TQtPictureDecoder>();
    urlFetcher_ = std::make_unique<platform::TSocketUrlFetcher>();
    thumbCache_ = std::make_unique<project::TSamManager>(platform::EditorDataFolder(), *pictureDecoder_);
    urlImages_ = std::make_unique<project::TUrlImageManager>(*urlFetcher_, *pictureDecoder_,
                                                             *platform::Services().clock);
    thumbnails_ = std::make_unique<project::TThumbnails>(*thumbCache_, *pictureDecoder_, nullptr);
    // Arrivals come on the fetching thread; the list repaints on its own.
    TFormMain* main = main_;
    urlImages_->SetFinishedHandler([main](const std::string&, bool ok) {
        if (!ok) return;
        QMetaObject::invokeMethod(main, [main] {
            if (TFormList* list = main->ListWindow()) list->ListModel().RefreshAllRows();
        }, Qt::QueuedConnection);
    });
    FollowThumbnailOptions();
}

// "SamSize", "SamMax", "OpenUrlImage" and "OpenUrlImageProxy"; a new edge
// makes every preview again.
void TEditorApp::FollowThumbnailOptions() {
    const TSettings& settings = Settings();
    const bool newEdge = thumbCache_->SamSize() != settings.samSize;
    thumbCache_->SetSamSize(settings.samSize);
    thumbCache_->SetSamMax(settings.samMax);
    urlImages_->SetUseProxy(settings.openUrlImageProxy);
    thumbnails_->SetAddresses(settings.openUrlImage ? urlImages_.get() : nullptr);
    if (TFormList* list = main_->ListWindow(); list && newEdge) list->ListModel().RefreshAllRows();
}

// Where the windows were last time; on a first start the strip along the
// top, the file list below its left end and the pages beside the file list.
void TEditorApp::PlaceWindowsByDefault() {
    const QRect strip = main_->frameGeometry();
    TFormList* list = main_->ListWindow();
    TFormDock* dock = main_->DockWindow();
    if (main_->HasStoredPlacement("TFormList")) {
        main_->RestorePlacement(list, "TFormList");
    } else {
        list->move(strip.left(), strip.bottom() + 1);
    }
    if (main_->HasStoredPlacement("TFormDock")) {
        main_->RestorePlacement(dock, "TFormDock");
    } else {
        dock->move(strip.left() + list->frameGeometry().width(), strip.bottom() + 1);
    }
}

void TEditorApp::OpenStartupProject(const QStringList& args) {
    std::vector<std::string> arguments;
    for (const QString& arg : args) arguments.push_back(platform::qt::ToUtf8(arg));
    // The main window has loaded the options by now.
    if (std::optional<std::string> path = StartupProject(arguments, Settings().autoOpen, main_->History().Newest())) {
        main_->OpenProject(*path);
    }
}

// A copy left by an unclean end is offered before anything else opens;
// the restored project's changed pages open again with their edits.
bool TEditorApp::OfferRecoveryCopy() {
    recovery_ = std::make_unique<TRecoveryKeeper>(platform::EditorDataFolder());
    return OfferRecovery(*recovery_, std::time(nullptr), [this](const project::TRecoveryCopy& copy) {
        main_->Commands().RestoreProject(copy);
        for (const project::TRecoveryPage& page : copy.pages) main_->OpenPage(page.id);
    });
}

void TEditorApp::StartRecoveryTimer() {
    recoveryTimer_ = new QTimer(main_);
    QObject::connect(recoveryTimer_, &QTimer::timeout, main_, [this] { WriteRecoveryCopy(); });
    auto follow = [this] {
        const int seconds = Settings().recoverTime;
        if (seconds <= 0) {
            recoveryTimer_->stop();
            // Turned off: no copy is kept.
            recovery_->Remove();
            return;
        }
        if (recoveryTimer_->isActive() && recoveryTimer_->interval() == seconds * 1000) return;
        recoveryTimer_->start(seconds * 1000);
    };
    follow();
    QObject::connect(main_, &TFormMain::optionsChanged, main_, follow);
    // Saved, dropped, or another project opened: the copy has no use left.
    QObject::connect(main_, &TFormMain::changesSettled, main_, [this] { recovery_->Remove(); });
    QObject::connect(main_, &TFormMain::closingCleanly, main_, [this] {
        closedCleanly_ = true;
        recovery_->Remove();
    });
}

std::vector<project::TOpenPageContent> TEditorApp::OpenPageContents() const {
    std::vector<project::TOpenPageContent> pages;
    TFormDock* dock = main_ ? main_->DockWindow() : nullptr;
    if (!dock) return pages;
    for (int i = 0; i < dock->PageCount(); ++i) {
        const view::THtmlControl* control = dock->EditorAt(i);
        // A frame panel is never written back to its page.
        if (!control || control->FrameContent || !control->PageChanged) continue;
        commands::TCbrdList records(control->PageItem);
        control->SaveToRecords(records);
        pages.push_back({control->PageItem, records.SaveToBytes()});
    }
    return pages;
}

// Everything runs in the writer's child process, on the memory as it was
// when the copy was asked for.
std::string TEditorApp::RecoveryBytes() const {
    return project::FinishRecoveryCopy(project_->RecoverySnapshot(OpenPageContents(), std::time(nullptr)));
}

void TEditorApp::WriteRecoveryCopy() {
    if (!recovery_ || !main_ || !project_ || !main_->Commands().Changed()) return;
    recovery_->Write([this] { return RecoveryBytes(); });
}

void TEditorApp::Finish() {
    if (!recovery_) return;
    if (closedCleanly_ || !main_ || !main_->Commands().Changed()) {
        recovery_->Remove();
        return;
    }
    if (Settings().recoverTime > 0 && project_) recovery_->WriteNow([this] { return RecoveryBytes(); });
}

// The Windows program dropped unsaved changes without a word when the user
// logged off. Here the session manager lets the program ask first, and a
// Cancel keeps the session (and the changes) alive.
void TEditorApp::ConnectSessionEnd() {
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, main_, [this](QSessionManager& manager) {
        if (!main_->Commands().Changed()) return;
        if (!manager.allowsInteraction()) return;
        if (!main_->QuerySave()) manager.cancel();
        manager.release();
    });
}

int RunEditor(const QStringList& args) {
    platform::TRegistry registry;
    // Page edits run as numbered commands; without them the control only
    // shows and moves.
    commands::InstallCommands();
    view::InstallHtmlFragments();  // pasted HTML files and text read as import reads them
    project::TProject project;
    // Renames, moves and deletions in the file list keep referring pages
    // right, open pages included.
    project::TOpenPages openPages;
    project::TLinkMaintenance links(project.Factory(), &openPages);
    TProjectFileSession fileSession(project);
    TEditorApp* running = nullptr;
    TPageStoringSession session(fileSession, [&running] {
        if (running && running->MainWindow() && running->MainWindow()->DockWindow())
            running->MainWindow()->DockWindow()->StoreAllPages();
    });
    TEditorApp app(session, registry);
    running = &app;
    app.SetProject(project);
    app.SetOpenPages(&openPages);
    // Item changes made anywhere (file list, pages) mark the project changed
    // in the main window's captions.
    project.SetChangedHandler([&app](bool changed) {
        if (changed && app.MainWindow()) app.MainWindow()->SetChanged(true);
    });
    app.Start(args);
    if (app.MainWindow()) app.MainWindow()->SetReferenceSource(&project.Factory(), &links);
    const int code = QApplication::exec();
    app.Finish();
    return code;
}

int RunEditorProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(
        QString::fromUtf8(kProgramTitle.data(), static_cast<qsizetype>(kProgramTitle.size())));

    platform::qt::TQtQuestions questions;
    platform::qt::TQtClipboard clipboard(QApplication::clipboard());
    platform::qt::TQtShell shell;
    platform::qt::THelpWindow help(platform::HelpFolder("pagoreen"), QString::fromUtf8("Pagoreen ﾍﾙﾌﾟ"));
    platform::InstallServices({.questions = &questions, .clipboard = &clipboard, .shell = &shell, .help = &help});

    // A browser that cannot start ends the process it runs in: it is tried
    // in a copy of this program first, so that the editor stays.
    html::ui::TPagePreview::SetBrowserCheck(
        html::ui::TPagePreview::CheckInChildProcess(QApplication::applicationFilePath().toStdString()));

    QStringList args = QApplication::arguments();
    args.removeFirst();
    return RunEditor(args);
}

}  // namespace shell::ui
