// pagoreen: the page editor and site manager.
#include <QApplication>
#include <QClipboard>
#include <cstring>

#include "html/ui/page_preview.h"
#include "platform/browser_environment.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_questions.h"
#include "platform/qt/qt_shell.h"
#include "platform/services.h"
#include "platform/single_instance.h"
#include "shell/startup.h"
#include "shell/ui/editor_app.h"

int main(int argc, char** argv) {
    // Before anything can start the preview's browser; the copy that only
    // tries a browser (below) starts it the same way.
    platform::PrepareBrowserEnvironment();
    if (argc == 2 && std::strcmp(argv[1], html::ui::TPagePreview::kCheckArgument) == 0)
        return html::ui::TPagePreview::RunBrowserCheck(argc, argv);

    // A second copy ends before it opens any window, and does not disturb
    // the copy that runs.
    platform::TSingleInstance instance(shell::kSingleInstanceName);
    if (!instance.Acquired()) return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(shell::kProgramTitle.data(),
                                                       static_cast<qsizetype>(shell::kProgramTitle.size())));

    platform::qt::TQtQuestions questions;
    platform::qt::TQtClipboard clipboard(QApplication::clipboard());
    platform::qt::TQtShell shell;
    platform::InstallServices({.questions = &questions, .clipboard = &clipboard, .shell = &shell});

    // A browser that cannot start ends the process it runs in: it is tried
    // in a copy of this program first, so that the editor stays.
    html::ui::TPagePreview::SetBrowserCheck(
        html::ui::TPagePreview::CheckInChildProcess(QApplication::applicationFilePath().toStdString()));

    QStringList args = QApplication::arguments();
    args.removeFirst();
    return shell::ui::RunEditor(args);
}
