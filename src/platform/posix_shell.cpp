#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/fileutil.h"
#include "platform/shell.h"

extern char** environ;

namespace platform {

namespace {

// argv for posix_spawnp: the program name first, then the arguments, as they
// are; nothing passes through a shell.
std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

int WaitForExit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// posix_spawnp reports a program that cannot be executed as an error, so
// the middle process can tell its parent whether the start worked.
constexpr int kStartFailed = 127;

// Double fork: the middle process starts the program in a new session and
// ends at once, so the program is adopted by init and never becomes a
// zombie of ours, and we wait only for the middle process.
bool StartDetached(const std::string& program, const std::vector<std::string>& args) {
    if (program.empty()) return false;
    std::vector<char*> argv = ArgumentVector(program, args);
    pid_t middle = fork();
    if (middle < 0) return false;
    if (middle == 0) {
        setsid();
        pid_t child = 0;
        int rc = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
        _exit(rc == 0 ? 0 : kStartFailed);
    }
    return WaitForExit(middle) == 0;
}

}  // namespace

bool TPosixShell::OpenDocument(const std::string& path) { return StartDetached("xdg-open", {path}); }

bool TPosixShell::OpenUrl(const std::string& url) { return StartDetached("xdg-open", {url}); }

// Without a file manager protocol to select a file, the folder is opened.
bool TPosixShell::ShowInFolder(const std::string& path) {
    const std::string folder = common::DirectoryExists(path) ? path : common::ExtractFilePath(path);
    return StartDetached("xdg-open", {folder.empty() ? std::string("./") : folder});
}

bool TPosixShell::StartProgram(const std::string& program, const std::vector<std::string>& args) {
    return StartDetached(program, args);
}

int TPosixShell::RunProgramAndWait(const std::string& program, const std::vector<std::string>& args) {
    if (program.empty()) return -1;
    std::vector<char*> argv = ArgumentVector(program, args);
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return WaitForExit(pid);
}

}  // namespace platform
