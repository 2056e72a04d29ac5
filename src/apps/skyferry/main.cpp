// skyferry: the FTP uploader. This program holds no window code: a batch
// run ("SKYFERRY_BATCH=1 skyferry -a<profile>" from cron or ssh) starts
// without loading the window system at all, and needs no display; so does
// a dry run ("skyferry -a<profile> --dry-run"), which only lists.
// Everything else is the windows' program "skyferry-windows" beside it,
// started in its place with the same arguments.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/folders.h"
#include "uploader/batch_run.h"
#include "uploader/startup.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (uploader::BatchRequested() || uploader::DryRunRequested(args)) {
        if (std::optional<int> status = uploader::RunBatch(args, uploader::PrepareDataFolder())) return *status;
    }
    std::string windows = platform::ProgramFolder() + "skyferry-windows";
    argv[0] = windows.data();
    ::execv(windows.c_str(), argv);
    std::fprintf(stderr, "skyferry: cannot start %s: %s\n", windows.c_str(), std::strerror(errno));
    return 127;
}
