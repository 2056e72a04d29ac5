/*
 * Runs programs as child processes for tests and inspects the X screen they draw on. Spawn
 * prepares argv and the merged environment before forking, so the child only redirects descriptors
 * and execs. TChildProcess polls waitpid and caches the decoded status once the child is reaped.
 * RunAndCapture uses the same 100 ms polling loop over a non-blocking pipe and a deadline. TXvfb
 * learns its display from the server itself, and the window helpers parse `xwininfo -root -tree`
 * text.
 */
#include "program_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "common/fileutil.h"

extern char** environ;

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

// Overrides replace inherited values, and inherited entries without '=' are dropped. The result
// comes out sorted by name because it is built from a std::map; for example PATH=/bin plus
// override HOME=/r/home gives {"HOME=/r/home", "PATH=/bin"}.
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& overrides) {
    std::map<std::string, std::string> all;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        size_t eq = entry.find('=');
        if (eq != std::string::npos) all[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : overrides) all[name] = value;
    std::vector<std::string> flat;
    for (const auto& [name, value] : all) flat.push_back(name + "=" + value);
    return flat;
}

// The pointers point into `strings`, so that vector must outlive the result and must not change
// size. The trailing nullptr ends the list, as exec requires.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// fork + execvpe with everything prepared before the fork; `stdoutFd` (or
// -1) becomes the child's standard output, `keepFd` stays open in it.
pid_t Spawn(const std::vector<std::string>& args, const std::map<std::string, std::string>& environment,
            int stdoutFd = -1, int keepFd = -1) {
    // All allocation happens before fork, so the child of a possibly threaded test process only
    // calls dup2, open, close, execvpe and _exit.
    std::vector<std::string> argStrings = args;
    std::vector<std::string> envStrings = MergedEnvironment(environment);
    std::vector<char*> argv = Pointers(argStrings);
    std::vector<char*> envp = Pointers(envStrings);
    pid_t pid = fork();
    // The parent gets the child's pid, or -1 if fork failed; only the child continues past this
    // line.
    if (pid != 0) return pid;
    if (stdoutFd >= 0) dup2(stdoutFd, STDOUT_FILENO);
    // Standard input comes from /dev/null, so a child never reads the test runner's input.
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) dup2(devnull, STDIN_FILENO);
    // Inherited descriptors 3 to 255 are closed, including the originals of stdoutFd and /dev/null
    // after they were duplicated. Descriptor 256 and above stay open.
    for (int fd = 3; fd < 256; ++fd) {
        if (fd != keepFd) close(fd);
    }
    execvpe(argv[0], argv.data(), envp.data());
    // This is reached only when exec failed; _exit skips the parent's atexit handlers and stdio
    // buffers, and 127 becomes the reported status.
    _exit(127);
}

// A normal exit gives its code, and a signal gives the negated number, so SIGKILL gives -9. A
// stopped or continued child gives none.
std::optional<int> DecodeStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return std::nullopt;
}

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }

}  // namespace

// For root "/t", HOME becomes /t/home, TMPDIR becomes /t/tmp, and so on for all six variables.
// Only these six are returned; Spawn merges them over this process's environment.
std::map<std::string, std::string> HermeticEnvironment(const std::string& root) {
    std::map<std::string, std::string> env;
    const std::pair<const char*, const char*> folders[] = {
        {"HOME", "home"}, {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
        {"XDG_RUNTIME_DIR", "runtime"}, {"XDG_CACHE_HOME", "cache"}, {"TMPDIR", "tmp"},
    };
    for (const auto& [name, sub] : folders) {
        std::string folder = root + "/" + sub;
        std::filesystem::create_directories(folder);
        env[name] = folder;
    }
    // The runtime folder is set to exactly 0700, replacing whatever umask-derived mode it was
    // created with.
    std::filesystem::permissions(env["XDG_RUNTIME_DIR"], std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    return env;
}

TChildProcess::TChildProcess(const std::vector<std::string>& args,
                             const std::map<std::string, std::string>& environment)
    : pid_(Spawn(args, environment)) {}

TChildProcess::~TChildProcess() { Terminate(); }

// WaitForExit(0) checks once without sleeping, and reaps and caches the status if the child has
// already ended.
bool TChildProcess::Running() { return Started() && !status_ && !WaitForExit(0); }

// With `seconds` 0 the loop checks exactly once. A cached status is returned without calling
// waitpid again, because a reaped pid can't be waited for twice.
std::optional<int> TChildProcess::WaitForExit(double seconds) {
    if (status_ || !Started()) return status_;
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = DecodeStatus(status);
            return status_;
        }
        if (Clock::now() >= deadline) return std::nullopt;
        Pause();
    }
}

void TChildProcess::Terminate() {
    if (!Started() || status_) return;
    kill(pid_, SIGTERM);
    // The child gets up to 10 s to handle SIGTERM. Only after that is it sent SIGKILL, followed by
    // a second 10 s wait.
    if (!WaitForExit(10)) {
        kill(pid_, SIGKILL);
        WaitForExit(10);
    }
}

void TChildProcess::Kill() {
    if (!Started() || status_) return;
    kill(pid_, SIGKILL);
    WaitForExit(10);
}

TCaptured RunAndCapture(const std::vector<std::string>& args, const std::map<std::string, std::string>& environment,
                        double seconds) {
    TCaptured result;
    int pipeFds[2];
    // On pipe failure the result is status -1 with no output.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return result;
    pid_t pid = Spawn(args, environment, pipeFds[1]);
    // The parent must drop its copy of the write end; otherwise read would never see end of file
    // after the child exits.
    close(pipeFds[1]);
    // Non-blocking reads return at once while the child runs, so the loop can keep checking
    // waitpid and the deadline.
    fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    char buffer[4096];
    bool ended = false;
    while (!ended) {
        ssize_t n;
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<size_t>(n));
        int status = 0;
        // Output written between the last read and the exit is drained after reaping.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<size_t>(n));
            result.status = DecodeStatus(status).value_or(-1);
            ended = true;
        } else if (Clock::now() >= deadline) {
            // On timeout the status stays -1 and `output` holds whatever arrived before the kill.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ended = true;
        } else {
            Pause();
        }
    }
    close(pipeFds[0]);
    return result;
}

TXvfb::TXvfb(int width, int height) {
    int pipeFds[2];
    // This pipe has no close-on-exec flag, so its write end survives exec. It is also passed as
    // keepFd, so the child's close loop spares it.
    if (pipe(pipeFds) != 0) return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                  "-noreset"},
                 {}, -1, pipeFds[1]);
    close(pipeFds[1]);
    // Xvfb writes the display number once it accepts connections.
    std::string number;
    char c;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeFds[0]);
    // The read blocks until a newline or until Xvfb closes the pipe by exiting. "12\n" gives
    // ":12"; if nothing arrives, Started() is false.
    if (!number.empty()) display_ = ":" + number;
}

TXvfb::~TXvfb() {
    // pid_ stays -1 when the pipe could not be made.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
}

std::vector<std::string> WindowTitles(const std::map<std::string, std::string>& environment) {
    // Lines look like:    0x400007 "(無題) - Pagoreen": ("pagoreen" "Pagoreen")  800x47+0+0  +0+0
    std::vector<std::string> titles;
    TCaptured tree = RunAndCapture({"xwininfo", "-root", "-tree"}, environment);
    size_t pos = 0;
    // Each "0x" starts a candidate line, and the title is the text between ` "` and `": (`. For
    // example, `0x400007 "Skyferry": ("skyferry" "Skyferry")` gives Skyferry.
    while ((pos = tree.output.find("0x", pos)) != std::string::npos) {
        size_t lineEnd = tree.output.find('\n', pos);
        std::string line = tree.output.substr(pos, lineEnd - pos);
        // On a last line without a newline, lineEnd is npos, so the next find fails and the loop
        // ends.
        pos = lineEnd;
        size_t open = line.find(" \"");
        size_t close = line.find("\": (");
        if (open != std::string::npos && close != std::string::npos && close > open)
            titles.push_back(line.substr(open + 2, close - open - 2));
    }
    return titles;
}

std::optional<std::string> WaitForWindow(const std::map<std::string, std::string>& environment,
                                         const std::string& title, double seconds) {
    // Matching the closing `": (` as well makes the title match exactly, not by prefix. The id is
    // then the last "0x" before the match, for example "0x400007".
    const std::string quoted = " \"" + title + "\": (";
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        TCaptured tree = RunAndCapture({"xwininfo", "-root", "-tree"}, environment);
        size_t at = tree.output.find(quoted);
        if (at != std::string::npos) {
            size_t id = tree.output.rfind("0x", at);
            if (id != std::string::npos) return tree.output.substr(id, at - id);
        }
        if (Clock::now() >= deadline) return std::nullopt;
        Pause();
    }
}

bool WaitForWindowCount(const std::map<std::string, std::string>& environment, const std::string& title,
                        size_t count, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        std::vector<std::string> titles = WindowTitles(environment);
        if (static_cast<size_t>(std::count(titles.begin(), titles.end(), title)) >= count) return true;
        if (Clock::now() >= deadline) return false;
        Pause();
    }
}

bool ScreenshotPng(const std::map<std::string, std::string>& environment, const std::string& pngPath) {
    std::filesystem::create_directories(std::filesystem::path(pngPath).parent_path());
    const std::string dump = common::PrivateTempFolder() + "/screen.xwd";
    // The dump goes to a private temporary folder. It is removed only after the converter has run,
    // and is left in place if xwd itself failed.
    if (RunAndCapture({"xwd", "-root", "-silent", "-out", dump}, environment).status != 0) return false;
    const std::string converter = std::string(PAGOREEN_SOURCE_DIR) + "/tests/programs/xwd_to_png.py";
    bool ok = RunAndCapture({"/usr/bin/python3", converter, dump, pngPath}, environment, 120).status == 0;
    std::filesystem::remove(dump);
    return ok;
}

}  // namespace testing_support
