/*
 * Tests TPosixShell with real child processes. RunProgramAndWait must pass each argument exactly
 * as given, with no shell splitting or expansion, and answer the exit code. StartProgram must
 * leave the program detached in its own session. OpenDocument, OpenUrl and ShowInFolder must give
 * xdg-open exactly one argument; TFakeOpener puts a recording script of that name first on PATH. A
 * python3 one-liner writes the arguments it got to a file for comparison, and detached writes are
 * awaited by a bounded poll.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "common/fileutil.h"
#include "platform/shell.h"
#include "support/temp_dir.h"

using platform::TPosixShell;
using testing_support::ReadAll;
using testing_support::TempDir;

namespace {

// The tests depend on python3 at this absolute path.
const char kPython[] = "/usr/bin/python3";
// Writes its arguments after the first, one a line, to the file named first.
const char kWriteArgs[] = "import sys; open(sys.argv[1], 'w').write('\\n'.join(sys.argv[2:]))";

// Arguments a shell would split, expand or run.
const std::vector<std::string> kAwkwardArgs = {"a b", "$(touch injected)", "x;y", "'q'", "\"dq\"", "*", "",
                                               "ファイル名.htm"};

// Lines are joined by "\n" with no trailing newline, the same way kWriteArgs writes them.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

// Bounded wait for a file that a detached program writes.
bool WaitForFile(const std::string& path) {
    // 1000 tries of 10 ms wait at most about ten seconds. A non-empty size is required because the
    // file can exist before its text is written.
    for (int i = 0; i < 1000; ++i) {
        if (common::FileExists(path) && common::FileSize(path) > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// An "xdg-open" of our own on PATH that records its arguments.
class TFakeOpener {
public:
    TFakeOpener() : oldPath_(std::getenv("PATH")) {
        // The script writes the argument count, then each argument on its own line, so one
        // argument "u" gives "1\nu\n".
        std::string script = "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + dir_.file("opened") + "'\n";
        std::string opener = dir_.write("bin/xdg-open", script);
        // The written script must be executable to be found and run through PATH.
        chmod(opener.c_str(), 0755);
        // Putting the fake's folder first on PATH makes it shadow any system xdg-open.
        setenv("PATH", (dir_.file("bin") + ":" + oldPath_).c_str(), 1);
    }
    ~TFakeOpener() { setenv("PATH", oldPath_.c_str(), 1); }
    // An empty string means nothing was written within the wait.
    std::string Opened() { return WaitForFile(dir_.file("opened")) ? ReadAll(dir_.file("opened")) : ""; }

private:
    TempDir dir_;
    std::string oldPath_;
};

}  // namespace

TEST(PosixShell, PassesArgumentsUnchangedWithoutAShell) {
    TempDir dir;
    std::vector<std::string> args = {"-c", kWriteArgs, dir.file("args")};
    args.insert(args.end(), kAwkwardArgs.begin(), kAwkwardArgs.end());
    TPosixShell shell;
    EXPECT_EQ(shell.RunProgramAndWait(kPython, args), 0);
    EXPECT_EQ(ReadAll(dir.file("args")), Joined(kAwkwardArgs));
    // "$(touch injected)" would create the file in the working folder if a shell had run the
    // command, so both places are checked.
    EXPECT_FALSE(common::FileExists("injected"));
    EXPECT_FALSE(common::FileExists(dir.file("injected")));
}

TEST(PosixShell, RunAndWaitAnswersTheExitCodeOrMinusOne) {
    TPosixShell shell;
    EXPECT_EQ(shell.RunProgramAndWait(kPython, {"-c", "import sys; sys.exit(3)"}), 3);
    // A bare name is looked up on PATH; a missing program or an empty name answers -1.
    EXPECT_EQ(shell.RunProgramAndWait("true", {}), 0) << "found on PATH";
    EXPECT_EQ(shell.RunProgramAndWait("/nonexistent/editor", {}), -1);
    EXPECT_EQ(shell.RunProgramAndWait("", {}), -1);
}

TEST(PosixShell, StartProgramDetachesAndReportsAProgramThatCannotStart) {
    TempDir dir;
    TPosixShell shell;
    const std::string out = dir.file("started");
    ASSERT_TRUE(shell.StartProgram(
        kPython, {"-c", "import os,sys; open(sys.argv[1],'w').write('%d %d' % (os.getsid(0), os.getppid()))", out}));
    // Nothing of ours is left to reap: the program belongs to init.
    int status = 0;
    // With WNOHANG, ECHILD means this process has no children left, neither the program nor any
    // helper, so nothing waits to be reaped.
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    ASSERT_TRUE(WaitForFile(out));
    long sid = 0, ppid = 0;
    ASSERT_EQ(std::sscanf(ReadAll(out).c_str(), "%ld %ld", &sid, &ppid), 2);
    EXPECT_NE(sid, static_cast<long>(getsid(0))) << "runs in its own session";
    EXPECT_NE(ppid, static_cast<long>(getpid()));

    EXPECT_FALSE(shell.StartProgram("/nonexistent/skyferry", {"-a", "home"}));
    // An existing file without the execute bit must also be reported as not started.
    EXPECT_FALSE(shell.StartProgram(dir.write("not-executable", "x"), {}));
    EXPECT_FALSE(shell.StartProgram("", {}));
}

TEST(PosixShell, OpensDocumentsAndAddressesThroughXdgOpenWithOneArgument) {
    TempDir dir;
    // The name has a space, ';' and "$(...)", which a shell would split or run.
    const std::string document = dir.write("a b;$(x).htm", "<html>");
    struct TCase {
        const char* what;
        bool (TPosixShell::*open)(const std::string&);
        std::string target;
        std::string expected;
    };
    const TCase cases[] = {
        {"document", &TPosixShell::OpenDocument, document, document},
        {"address", &TPosixShell::OpenUrl, "http://example.com/a b?x=1&y=2", "http://example.com/a b?x=1&y=2"},
        {"folder of a file", &TPosixShell::ShowInFolder, document, dir.path() + "/"},
    };
    for (const TCase& c : cases) {
        // Each case gets a fresh fake with its own output file, so a stale recording can't satisfy
        // a later case.
        TFakeOpener opener;
        TPosixShell shell;
        EXPECT_TRUE((shell.*c.open)(c.target)) << c.what;
        EXPECT_EQ(opener.Opened(), "1\n" + c.expected + "\n") << c.what;
    }
}
