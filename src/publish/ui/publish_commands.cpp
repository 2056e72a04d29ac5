/*
 * Builds the uploader and upload image settings from the editor's options and runs the publishing
 * commands on top of them: the image dialog, the manual login, and the automatic update for one
 * home or for every home. RunAutoUpdateWithStatus is the shared path for both automatic commands.
 * It copies the start settings and fills their image events with callbacks that report to the
 * caller's sink and pump the Qt event loop. It also watches for Escape through an application-wide
 * event filter that lives only for that call.
 */
#include "publish/ui/publish_commands.h"

#include <QApplication>
#include <QKeyEvent>

#include "platform/folders.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/items.h"
#include "publish/publish_texts.h"
#include "publish/ui/form_ftp.h"
#include "shell/settings.h"

namespace publish::ui {

namespace {

using platform::TAnswer;

// Notes an Escape pressed anywhere in the program while it lives.
class TEscapeWatch : public QObject {
public:
    // Filtering on the application object sees key presses meant for every window, so Escape is
    // caught whichever widget has focus; without a qApp nothing is watched and pressed stays
    // false.
    TEscapeWatch() {
        if (qApp) qApp->installEventFilter(this);
    }
    // Removed on destruction so the filter never outlives this object, which lives on the caller's
    // stack.
    ~TEscapeWatch() override {
        if (qApp) qApp->removeEventFilter(this);
    }
    bool pressed = false;

protected:
    // Escape is swallowed once noted, by returning true, so no window also acts on it; every other
    // event goes on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            pressed = true;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Cancel is the default answer, and only Ok lets a command go on.
bool AskToStart() {
    return platform::Services().questions->Ask(texts::kUpdateQuestion, "", platform::TButtons::OkCancel,
                                               platform::TIcon::Question, TAnswer::Cancel) == TAnswer::Ok;
}

}  // namespace

// Only the removal setting, the program folder and the three page output options are filled; other
// TImageSettings fields keep their defaults.
TImageSettings ImageSettingsFromOptions() {
    const shell::TSettings& options = shell::Settings();
    TImageSettings image;
    image.ftpRemove = options.ftpRemove;
    image.programFolder = platform::ProgramFolder();
    image.output.retCode = options.retCode;
    image.output.tagLayout = options.tagLayout;
    image.output.absUrl = options.absUrl;
    return image;
}

// The ASCII extension list is read from the registry rather than from the settings object; the
// image part is the same as ImageSettingsFromOptions gives.
TUploaderStart UploaderStartFromOptions() {
    const shell::TSettings& options = shell::Settings();
    TUploaderStart start;
    start.program = UploaderProgram();
    start.settingsPath = UploaderSettingsPath();
    start.common.asciiExtensions = shell::ReadAsciiExtensions(platform::TRegistry());
    start.common.latitude = options.ftpMin;
    start.autoFtp = options.autoFtp;
    start.image = ImageSettingsFromOptions();
    return start;
}

void ShowFtpImageDialog(project::TItemFactory& factory, QWidget* parent) {
    TFormFtp dialog(factory, ImageSettingsFromOptions(), parent);
    dialog.exec();
}

// Manual mode: the profile is written and the uploader started with "-m"; no upload image is made.
bool FtpLogin(const TUploaderStart& start, const project::TItemHome& home) {
    platform::TServices& services = platform::Services();
    return StartUploader(start, TUploaderMode::Manual, home, *services.shell, *services.questions);
}

bool RunAutoUpdateWithStatus(const TUploaderStart& start, project::TItemFactory& factory, project::TItemHome& home,
                             const TStatusSink& sink) {
    TEscapeWatch escape;
    // A copy, so the caller's start keeps its own imageEvents; the callbacks below hold references
    // to sink and escape, both of which end when this function returns.
    TUploaderStart withStatus = start;
    TImageEvents& events = withStatus.imageEvents;
    // Escape is looked for at every progress report.
    events.progress = [&sink](int percent) {
        if (sink.progress) sink.progress(percent);
        // Pumping events here lets the window repaint and lets the Escape filter see key presses
        // while the image is written.
        QApplication::processEvents();
    };
    events.keepAlive = [] { QApplication::processEvents(); };
    // The stop test only reads the flag the filter sets; the flag is never reset within one call.
    events.stopRequested = [&escape] { return escape.pressed; };
    // The hint is shown only with autoFtp, because only then does RunAutoUpdate write an image
    // that consults stopRequested.
    if (sink.status && start.autoFtp) sink.status(texts::kEscToStop);
    platform::TServices& services = platform::Services();
    const bool started = RunAutoUpdate(withStatus, factory, home, *services.shell, *services.questions);
    // Status text and gauge are cleared whatever the outcome.
    if (sink.status) sink.status("");
    if (sink.progress) sink.progress(0);
    return started;
}

bool FtpUpdate(const TUploaderStart& start, project::TItemFactory& factory, project::TItemHome& home,
               const TStatusSink& sink) {
    if (!AskToStart()) return false;
    return RunAutoUpdateWithStatus(start, factory, home, sink);
}

int FtpUpdateAll(const TUploaderStart& start, project::TItemFactory& factory, const TStatusSink& sink) {
    if (!AskToStart()) return 0;
    // Homes are gathered first from the factory's items, so the update loop runs over a fixed
    // list.
    std::vector<project::TItemHome*> homes;
    for (int i = 0; i < factory.Count(); ++i) {
        if (auto* home = dynamic_cast<project::TItemHome*>(factory.Items(i))) homes.push_back(home);
    }
    int started = 0;
    for (project::TItemHome* home : homes) {
        // Example: with three homes where the second does not start, the loop stops and 1 is
        // answered; the third is never tried.
        if (!RunAutoUpdateWithStatus(start, factory, *home, sink)) break;
        ++started;
    }
    return started;
}

}  // namespace publish::ui
