#pragma once
// "SKYFERRY_BATCH=1 skyferry -a<profile>" from cron or ssh: the automatic
// run without any window system. Questions take their safe answers and are
// written to standard error; the action lines go to standard output; every
// failure, every file left unsent and every stale file left undeleted is
// listed on standard error; the exit status is 0 only when the site is
// exactly up to date.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace uploader {

// SKYFERRY_BATCH=1 in the environment: no question waits for an answer.
bool BatchRequested();

// "skyferry -a<profile> --dry-run": lists on standard output what the
// automatic run would create, send (with the rule that decided), delete and
// chmod, deciding exactly as the run does, and changes nothing. It always
// runs without windows.
inline constexpr const char* kDryRunOption = "--dry-run";
bool DryRunRequested(const std::vector<std::string>& args);

struct TBatchStreams {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

// Runs what the command line asks for when it needs no window: the
// automatic run, an unknown profile (exit 2), a letter that opens nothing
// (exit 0). None when a window is asked for (the manual window).
std::optional<int> RunBatch(const std::vector<std::string>& args, const std::string& dataFolder,
                            TBatchStreams streams = {});

// The automatic run of one profile (CP932 section) of `settingsPath`, or
// its dry run.
int RunBatchUpdate(const std::string& settingsPath, const std::string& dataFolder, const std::string& profile,
                   TBatchStreams streams = {}, bool dryRun = false);

}  // namespace uploader
