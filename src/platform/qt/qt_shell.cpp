/*
 * Opens documents, addresses and folders, and starts programs, through Qt. Each open call tries
 * QDesktopServices first and falls back to TPosixShell when Qt reports failure. StartProgram runs
 * a program detached. RunProgramAndWait polls the child every 50 ms and handles pending events
 * between polls, so the windows keep repainting.
 */
#include "platform/qt/qt_shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include "platform/qt/qt_text.h"

namespace platform::qt {

namespace {

QStringList Arguments(const std::vector<std::string>& args) {
    QStringList list;
    for (const std::string& a : args) list << FromUtf8(a);
    return list;
}

}  // namespace

bool TQtShell::OpenDocument(const std::string& path) {
    if (path.empty()) return false;
    // Because of the `||`, the fallback runs only when Qt reports failure.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(FromUtf8(path))) || TPosixShell().OpenDocument(path);
}

bool TQtShell::OpenUrl(const std::string& url) {
    QUrl address(FromUtf8(url), QUrl::TolerantMode);
    // An address that does not parse, even in tolerant mode, is refused without trying to open it.
    if (!address.isValid() || address.isEmpty()) return false;
    return QDesktopServices::openUrl(address) || TPosixShell().OpenUrl(url);
}

bool TQtShell::ShowInFolder(const std::string& path) {
    QFileInfo info(FromUtf8(path));
    // A file gives its containing folder, as an absolute path. A folder gives itself.
    QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder)) || TPosixShell().OpenDocument(ToUtf8(folder));
}

bool TQtShell::StartProgram(const std::string& program, const std::vector<std::string>& args) {
    if (program.empty()) return false;
    return QProcess::startDetached(FromUtf8(program), Arguments(args));
}

int TQtShell::RunProgramAndWait(const std::string& program, const std::vector<std::string>& args) {
    if (program.empty()) return -1;
    QProcess process;
    // The child's output goes straight to this process's standard output and error.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(FromUtf8(program), Arguments(args));
    // The wait has no time limit. A program that cannot start gives -1, as an empty program does.
    if (!process.waitForStarted(-1)) return -1;
    while (!process.waitForFinished(50)) {
        // This ends the loop when the child has already stopped, because then waitForFinished
        // keeps returning false.
        if (process.state() == QProcess::NotRunning) break;
        QCoreApplication::processEvents();
    }
    // A crash is reported as 128 plus the exit code, so the caller can tell it from the same
    // normal exit code.
    if (process.exitStatus() == QProcess::CrashExit) return 128 + process.exitCode();
    return process.exitCode();
}

}  // namespace platform::qt
