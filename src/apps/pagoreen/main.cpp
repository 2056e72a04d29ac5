// pagoreen: the page editor and site manager.
#include <QApplication>
#include <QClipboard>

#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_questions.h"
#include "platform/qt/qt_shell.h"
#include "platform/services.h"
#include "platform/single_instance.h"
#include "shell/startup.h"
#include "shell/ui/editor_app.h"

int main(int argc, char** argv) {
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

    QStringList args = QApplication::arguments();
    args.removeFirst();
    return shell::ui::RunEditor(args);
}
