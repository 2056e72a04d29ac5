// skyferry: the FTP uploader.
#include <QApplication>
#include <cstdlib>
#include <cstring>

#include "platform/dialup.h"
#include "platform/qt/qt_questions.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/qt_sound.h"
#include "platform/services.h"
#include "uploader/ui/uploader_app.h"
#include "uploader/version.h"

namespace {

bool BatchMode() {
    const char* value = std::getenv("SKYFERRY_BATCH");
    return value && std::strcmp(value, "1") == 0;
}

}  // namespace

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
    return uploader::ui::RunUploader(args, BatchMode());
}
