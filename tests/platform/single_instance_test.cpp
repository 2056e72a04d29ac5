#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "common/fileutil.h"
#include "platform/folders.h"
#include "platform/shell.h"
#include "platform/single_instance.h"
#include "support/temp_dir.h"

using platform::TSingleInstance;

namespace {

// Whether a fresh process could take the lock (exit code 0) or not (1).
bool OtherProcessAcquires(const std::string& name) {
    pid_t pid = fork();
    if (pid == 0) {
        TSingleInstance lock(name);
        _exit(lock.Acquired() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A process that takes the lock, tells us, and waits to be killed.
pid_t StartHolder(const std::string& name) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        TSingleInstance lock(name);
        char c = lock.Acquired() ? 'y' : 'n';
        if (write(ready[1], &c, 1) != 1) _exit(2);
        for (;;) pause();
    }
    close(ready[1]);
    char c = 0;
    ssize_t n = read(ready[0], &c, 1);
    close(ready[0]);
    return n == 1 && c == 'y' ? pid : -1;
}

void Kill(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace

TEST(SingleInstance, ASecondAcquirerFailsUntilTheFirstReleases) {
    std::optional<TSingleInstance> first;
    first.emplace("PagoreenApp");
    ASSERT_TRUE(first->Acquired());
    EXPECT_FALSE(TSingleInstance("PagoreenApp").Acquired()) << "same process, second open";
    EXPECT_FALSE(OtherProcessAcquires("PagoreenApp"));
    EXPECT_TRUE(OtherProcessAcquires("SkyferryApp")) << "other names are other locks";
    first.reset();
    EXPECT_TRUE(OtherProcessAcquires("PagoreenApp"));
}

TEST(SingleInstance, TheLockDiesWithItsHolder) {
    pid_t holder = StartHolder("PagoreenApp");
    ASSERT_GT(holder, 0);
    EXPECT_FALSE(TSingleInstance("PagoreenApp").Acquired());
    Kill(holder);
    // The lock file stays behind; it must not count as a running copy.
    EXPECT_TRUE(TSingleInstance("PagoreenApp").Acquired());
}

TEST(SingleInstance, WithoutXdgRuntimeDirProcessesStillSeeEachOther) {
    std::string old = std::getenv("XDG_RUNTIME_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    pid_t holder = StartHolder("PagoreenApp");
    EXPECT_GT(holder, 0);
    EXPECT_FALSE(OtherProcessAcquires("PagoreenApp"));
    if (holder > 0) Kill(holder);
    setenv("XDG_RUNTIME_DIR", old.c_str(), 1);
}

TEST(SingleInstance, ALockFileThatCannotBeMadeDoesNotStopTheProgram) {
    // A name longer than the file system allows: the lock file cannot exist,
    // and no other copy can be proven to run.
    EXPECT_TRUE(TSingleInstance(std::string(300, 'a')).Acquired());
}

TEST(SingleInstance, ProgramsStartedByTheHolderDoNotKeepTheLock) {
    testing_support::TempDir dir;
    const std::string pidFile = dir.file("pid");
    std::optional<TSingleInstance> editor;
    editor.emplace("PagoreenApp");
    ASSERT_TRUE(editor->Acquired());
    // The uploader started from the editor outlives it.
    ASSERT_TRUE(platform::TPosixShell().StartProgram(
        "/usr/bin/python3",
        {"-c", "import os,sys,time; open(sys.argv[1],'w').write(str(os.getpid())); time.sleep(60)", pidFile}));
    for (int i = 0; i < 1000 && common::FileSize(pidFile) <= 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const pid_t uploader = static_cast<pid_t>(std::atol(testing_support::ReadAll(pidFile).c_str()));
    ASSERT_GT(uploader, 0);
    editor.reset();
    EXPECT_TRUE(OtherProcessAcquires("PagoreenApp")) << "the next editor may start";
    kill(uploader, SIGKILL);
}
