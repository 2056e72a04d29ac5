// skyferry: the FTP uploader.
#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialup.h"
#include "platform/qt/qt_questions.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/qt_sound.h"
#include "platform/services.h"
#include "uploader/batch_run.h"
#include "uploader/startup.h"
#include "uploader/ui/uploader_app.h"
#include "uploader/version.h"

namespace {

bool BatchMode() {
    const char* value = std::getenv("SKYFERRY_BATCH");
    return value && std::strcmp(value, "1") == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (BatchMode()) {
        // From cron or ssh there may be no display at all: whatever needs
        // no window runs before (and without) the window system.
        const std::vector<std::string> args(argv + 1, argv + argc);
        if (std::optional<int> status = uploader::RunBatch(args, uploader::PrepareDataFolder())) return *status;
    }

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
