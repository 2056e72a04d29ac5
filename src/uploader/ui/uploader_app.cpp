/*
 * Starts the uploader. RunUploaderWindows creates the QApplication and installs the Qt platform
 * services, then RunUploader chooses the first window from the command line and the settings and
 * runs Qt's event loop under it. In batch mode, the questions service is swapped for one that
 * writes its answers to standard error and to the run log, for the rest of RunUploader. The exit
 * code comes from the event loop, except in three cases: an automatic run gives 0 on success and 1
 * otherwise, a start with no window gives 0, and a batch start that needs the profile dialog gives
 * 2.
 */
#include "uploader/ui/uploader_app.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "common/convert.h"
#include "common/fileutil.h"
#include "common/paths.h"
#include "platform/dialup.h"
#include "platform/folders.h"
#include "platform/qt/help_window.h"
#include "platform/qt/qt_questions.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/qt_sound.h"
#include "platform/services.h"
#include "uploader/batch_run.h"
#include "uploader/profile.h"
#include "uploader/ui/form_auto.h"
#include "uploader/ui/form_login.h"
#include "uploader/ui/form_main.h"
#include "uploader/ui/uploader_context.h"
#include "uploader/version.h"

namespace uploader::ui {

namespace {

// QString::toStdString yields UTF-8 bytes.
std::vector<std::string> Strings(const QStringList& args) {
    std::vector<std::string> out;
    for (const QString& a : args) out.push_back(a.toStdString());
    return out;
}

// The batch questions for as long as the program runs.
class BatchInstall {
public:
    // Keeps the services that InstallServices answers, so that the destructor can put the earlier
    // questions back.
    explicit BatchInstall(platform::IQuestions& questions)
        : previous_(platform::InstallServices({.questions = &questions})) {}
    ~BatchInstall() { platform::InstallServices({.questions = previous_.questions}); }

private:
    platform::TServices previous_;
};

int RunAutomatic(TUploaderContext& context) {
    TFormAuto window(context);
    window.show();
    QApplication::exec();
    // The exit code is the run's result, not the value exec returns.
    return window.Succeeded() ? 0 : 1;
}

int RunManual(TUploaderContext& context) {
    TFormMain window(context);
    window.show();
    return QApplication::exec();
}

int RunProfileDialog(TUploaderContext& context) {
    TFormLogin dialog(context);
    dialog.show();
    return QApplication::exec();
}

}  // namespace

int RunUploader(const QStringList& args, bool batch) {
    const std::string dataFolder = PrepareDataFolder();

    const TStartChoice choice = ChooseStart(Strings(args), dataFolder);
    // Done before anything reads the settings file through the context.
    RestrictSettingsFile(choice.settingsPath);
    TUploaderContext context(dataFolder, choice.settingsPath);
    context.batch = batch;
    context.profile = choice.profile;
    context.RefreshSounds();
    // Safe answers, each written to standard error and to the run log of a
    // run that writes one.
    platform::TBatchQuestions batchQuestions([&context](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
        // runLogSink is set only while an automatic run writes its log; lines reach it as CP932.
        if (context.runLogSink) context.runLogSink(common::Utf8ToSjis(line));
    });
    std::optional<BatchInstall> installed;
    if (batch) installed.emplace(batchQuestions);
    switch (choice.window) {
        case TStartChoice::Automatic: return RunAutomatic(context);
        case TStartChoice::Manual: return RunManual(context);
        case TStartChoice::None: return 0;
        // Falls through to the checks below the switch.
        case TStartChoice::ProfileDialog: break;
    }
    if (batch) {
        // Nobody is there to pick a profile.
        std::fprintf(stderr, "skyferry: no profile \"%s\" with a host in %s\n", choice.asked.c_str(),
                     choice.settingsPath.c_str());
        return 2;
    }
    return RunProfileDialog(context);
}

int RunUploaderWindows(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(kProgramName));

    // In batch mode the start-up replaces these questions with safe answers.
    platform::qt::TQtQuestions questions;
    platform::qt::TQtShell shell;
    platform::qt::TQtSound sound;
    platform::TNullDialup dialup;
    platform::qt::THelpWindow help(platform::HelpFolder("skyferry"), QString::fromUtf8("Skyferry ﾍﾙﾌﾟ"));
    platform::InstallServices(
        {.questions = &questions, .shell = &shell, .sound = &sound, .dialup = &dialup, .help = &help});

    QStringList args = QApplication::arguments();
    // Drops the program name, leaving only the arguments.
    args.removeFirst();
    return RunUploader(args, BatchRequested());
}

}  // namespace uploader::ui
