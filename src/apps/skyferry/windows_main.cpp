// skyferry-windows: the uploader's windows. "skyferry" starts it with its
// own arguments whenever a window is needed.
#include <QApplication>

#include "platform/dialup.h"
#include "platform/qt/qt_questions.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/qt_sound.h"
#include "platform/services.h"
#include "uploader/batch_run.h"
#include "uploader/ui/uploader_app.h"
#include "uploader/version.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(uploader::kProgramName));

    // In batch mode the start-up replaces these questions with safe answers.
    platform::qt::TQtQuestions questions;
    platform::qt::TQtShell shell;
    platform::qt::TQtSound sound;
    platform::TNullDialup dialup;
    platform::InstallServices({.questions = &questions, .shell = &shell, .sound = &sound, .dialup = &dialup});

    QStringList args = QApplication::arguments();
    args.removeFirst();
    return uploader::ui::RunUploader(args, uploader::BatchRequested());
}
