#pragma once
// Starting the built programs as a user would: child processes with their
// own environment, an Xvfb screen, and looking at windows with the X tools.
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// HOME and the XDG folders in fresh folders below `root`, plus the given
// variables; everything else comes from this process.
std::map<std::string, std::string> HermeticEnvironment(const std::string& root);

class TChildProcess {
public:
    TChildProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& environment);
    ~TChildProcess();  // terminates a child still running
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    bool Running();
    // The exit status once the child ended within `seconds`; none while it
    // still runs (or ended by a signal: -signal).
    std::optional<int> WaitForExit(double seconds);
    void Terminate();
    // Ends the child at once with SIGKILL, as a crash or the OOM killer
    // would: it gets no chance to clean up.
    void Kill();

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

struct TCaptured {
    int status = -1;
    std::string output;  // standard output
};
// Runs a program to its end (at most `seconds`) and captures its output.
TCaptured RunAndCapture(const std::vector<std::string>& args, const std::map<std::string, std::string>& environment,
                        double seconds = 30);

// An X server of its own on a free display number.
class TXvfb {
public:
    TXvfb(int width = 1024, int height = 768);
    ~TXvfb();
    bool Started() const { return !display_.empty(); }
    const std::string& Display() const { return display_; }  // ":12"

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Id of the top-level window whose title is exactly `title` (searched for
// at most `seconds`); none when no such window appeared.
std::optional<std::string> WaitForWindow(const std::map<std::string, std::string>& environment,
                                         const std::string& title, double seconds);
// Whether at least `count` windows titled `title` exist within `seconds`.
bool WaitForWindowCount(const std::map<std::string, std::string>& environment, const std::string& title,
                        size_t count, double seconds);
// Titles of every named window of the screen.
std::vector<std::string> WindowTitles(const std::map<std::string, std::string>& environment);
// Dumps the whole screen and writes it as PNG; false when a step failed.
bool ScreenshotPng(const std::map<std::string, std::string>& environment, const std::string& pngPath);

}  // namespace testing_support
