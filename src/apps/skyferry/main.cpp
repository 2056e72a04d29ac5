// skyferry: the FTP uploader.
#include <QApplication>

#include "platform/qt/qt_questions.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/qt_sound.h"
#include "platform/services.h"
#include "uploader/ui/uploader_app.h"
#include "uploader/version.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(uploader::kProgramName));

    platform::qt::TQtQuestions questions;
    platform::qt::TQtShell shell;
    platform::qt::TQtSound sound;
    platform::InstallServices({.questions = &questions, .shell = &shell, .sound = &sound});

    QStringList args = QApplication::arguments();
    args.removeFirst();
    return uploader::ui::RunUploader(args);
}
