#pragma once
// The editor's start-up after the single-instance check: splash, data
// folder, the three windows in order, the start project; and what the
// program does when the session ends.
#include <QStringList>
#include <functional>
#include <vector>
#include <memory>

#include "shell/project_session.h"
#include "shell/recovery_keeper.h"

class QTimer;

namespace platform {
class IPictureDecoder;
class IUrlFetcher;
class TRegistry;
}

namespace project {
class IThumbnailProvider;
class TProject;
class TOpenPages;
class TSamManager;
class TThumbnails;
class TUrlImageManager;
}

namespace shell::ui {

class TFormMain;
class TFormSplash;

class TEditorApp {
public:
    // Loads the thumbnail cache, reporting 0-100 through the callback.
    using TThumbnailLoader = std::function<void(const std::function<void(int)>& progress)>;

    TEditorApp(IProjectSession& session, platform::TRegistry& registry);
    ~TEditorApp();

    void SetThumbnailLoader(TThumbnailLoader loader) { loadThumbnails_ = std::move(loader); }
    // The project the file-list window shows (an empty one of its own when
    // none is given).
    void SetProject(project::TProject& project) { project_ = &project; }
    // Where the page windows register their editors for link maintenance.
    void SetOpenPages(project::TOpenPages* openPages) { openPages_ = openPages; }

    // Runs the start-up; `args` are the command-line arguments after the
    // program name. The windows are shown when this returns.
    void Start(const QStringList& args);
    TFormMain* MainWindow() const { return main_; }

    // The recovery copy: written every "RecoverTime" seconds while the
    // project has unsaved changes.
    TRecoveryKeeper* Recovery() const { return recovery_.get(); }
    // Takes a copy of the unsaved changes now (nothing when there are none).
    void WriteRecoveryCopy();
    // After the message loop: a clean end removes the copy; an end with
    // changes still unsaved (the session went without asking) leaves a
    // fresh one.
    void Finish();

    // What the file list and the element dialogs draw image previews with.
    project::IThumbnailProvider* Thumbnails() const;

private:
    void ShowSplash();
    void CreateThumbnails();
    void FollowThumbnailOptions();
    void CreateWindows();
    void PlaceWindowsByDefault();
    void OpenStartupProject(const QStringList& args);
    void ConnectSessionEnd();
    // The unsaved content of every open page that has edits.
    std::vector<project::TOpenPageContent> OpenPageContents() const;
    // The encoded copy of the unsaved changes.
    std::string RecoveryBytes() const;
    bool OfferRecoveryCopy();
    void StartRecoveryTimer();

    IProjectSession& session_;
    platform::TRegistry& registry_;
    TThumbnailLoader loadThumbnails_;
    std::unique_ptr<TFormSplash> splash_;
    TFormMain* main_ = nullptr;  // deletes itself when closed
    project::TProject* project_ = nullptr;
    project::TOpenPages* openPages_ = nullptr;
    std::unique_ptr<project::TProject> ownProject_;
    std::unique_ptr<TRecoveryKeeper> recovery_;
    QTimer* recoveryTimer_ = nullptr;  // owned by the main window
    bool closedCleanly_ = false;
    // Previews of images: the cache kept across runs and pictures of
    // addresses, declared in the order they depend on each other.
    std::unique_ptr<platform::IPictureDecoder> pictureDecoder_;
    std::unique_ptr<platform::IUrlFetcher> urlFetcher_;
    std::unique_ptr<project::TSamManager> thumbCache_;
    std::unique_ptr<project::TUrlImageManager> urlImages_;
    std::unique_ptr<project::TThumbnails> thumbnails_;
};

// Everything main() does once QApplication exists; answers the exit code.
int RunEditor(const QStringList& args);

// The whole program after the single-instance check: makes the
// application and the services of the platform, then runs the editor.
int RunEditorProgram(int argc, char** argv);

}  // namespace shell::ui
