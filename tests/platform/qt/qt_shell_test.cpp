/*
 * Runs real programs through TQtShell, using python3 to record the arguments it receives, both
 * when waiting and when detached. The arguments must arrive unchanged with no shell involved, exit
 * codes must come back, and -1 or false is returned when a program cannot start. Opening a
 * document, an address or a folder is checked by placing a recording xdg-open script first on
 * PATH. THelpBrowser turns help requests into file URLs of one local page that differ only in
 * their fragment.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

#include "common/fileutil.h"
#include "platform/qt/help_browser.h"
#include "platform/qt/qt_shell.h"
#include "support/temp_dir.h"

using platform::qt::THelpBrowser;
using platform::qt::TQtShell;
using testing_support::ReadAll;
using testing_support::TempDir;

namespace {

const char kPython[] = "/usr/bin/python3";

// Polls up to 1000 times at 10 ms, about ten seconds, until the file exists with a nonzero size. A
// detached program writes only after the call has already returned.
bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 1000; ++i) {
        if (common::FileSize(path) > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

TEST(QtShell, ProgramsGetTheirArgumentsUnchanged) {
    TempDir dir;
    TQtShell shell;
    // A shell would split or interpret each of these: a space, command substitution, a separator,
    // quotes, and a non-ASCII name.
    const std::vector<std::string> awkward = {"a b", "$(touch injected)", "x;y", "\"q\"", "ファイル.htm"};
    // The script writes argv[2:], joined by newlines, to the file in argv[1], so the file shows
    // each argument exactly as received.
    std::vector<std::string> args = {"-c", "import sys; open(sys.argv[1], 'w').write('\\n'.join(sys.argv[2:]))",
                                     dir.file("waited")};
    args.insert(args.end(), awkward.begin(), awkward.end());
    EXPECT_EQ(shell.RunProgramAndWait(kPython, args), 0);
    EXPECT_EQ(ReadAll(dir.file("waited")), "a b\n$(touch injected)\nx;y\n\"q\"\nファイル.htm");

    // Same arguments, but a new output file for the detached run so the two results can be
    // compared.
    args[2] = dir.file("detached");
    EXPECT_TRUE(shell.StartProgram(kPython, args));
    ASSERT_TRUE(WaitForFile(dir.file("detached")));
    EXPECT_EQ(ReadAll(dir.file("detached")), ReadAll(dir.file("waited")));
    // "injected" is a relative path. It would exist only if $(touch injected) had run in a shell.
    EXPECT_FALSE(common::FileExists("injected"));
}

TEST(QtShell, ExitCodesAndProgramsThatCannotStart) {
    TQtShell shell;
    EXPECT_EQ(shell.RunProgramAndWait(kPython, {"-c", "import sys; sys.exit(4)"}), 4);
    // A program that cannot be started gives -1 in place of an exit code.
    EXPECT_EQ(shell.RunProgramAndWait("/nonexistent/editor", {}), -1);
    EXPECT_FALSE(shell.StartProgram("/nonexistent/skyferry", {"-m", "home"}));
    EXPECT_FALSE(shell.StartProgram("", {}));
}

TEST(QtShell, OpensDocumentsFoldersAndAddressesWithTheDesktopOpener) {
    TempDir dir;
    // An "xdg-open" of our own on PATH that records its arguments.
    const std::string record = dir.file("opened");
    // The script appends the argument count and then each argument on its own line, so
    // "1\n<target>\n" proves exactly one argument was passed.
    const std::string opener =
        dir.write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '" + record + "'\n");
    // The script must be executable for the PATH lookup to run it.
    chmod(opener.c_str(), 0755);
    const std::string oldPath = std::getenv("PATH");
    // The bin folder is put first so this script is found before any system opener. The old PATH
    // is restored at the end.
    setenv("PATH", (dir.file("bin") + ":" + oldPath).c_str(), 1);

    // The name's space, semicolon and $() would break if it passed through a shell.
    const std::string document = dir.write("a b;$(x).htm", "<html>");
    struct TCase {
        const char* what;
        bool (TQtShell::*open)(const std::string&);
        std::string target;
        std::string expected;
    };
    const TCase cases[] = {
        {"document", &TQtShell::OpenDocument, document, document},
        {"address", &TQtShell::OpenUrl, "http://example.com/a?x=1&y=2", "http://example.com/a?x=1&y=2"},
        {"folder of a file", &TQtShell::ShowInFolder, document, dir.path()},
    };
    TQtShell shell;
    for (const TCase& c : cases) {
        // The record is removed before each case, so WaitForFile sees only what this case writes.
        std::remove(record.c_str());
        EXPECT_TRUE((shell.*c.open)(c.target)) << c.what;
        ASSERT_TRUE(WaitForFile(record)) << c.what;
        EXPECT_EQ(ReadAll(record), "1\n" + c.expected + "\n") << c.what;
    }
    EXPECT_FALSE(shell.OpenDocument(""));
    setenv("PATH", oldPath.c_str(), 1);
}

TEST(HelpBrowser, TopicsAreAnchorsOfTheLocalHelpPage) {
    std::vector<QUrl> opened;
    // The callback stands in for the real opener: it keeps each URL and reports success.
    THelpBrowser help("/opt/pagoreen/help/ヘルプ.html", [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    help.ShowContents();
    help.ShowKeywordSearch();
    help.ShowTopic(1200);
    ASSERT_EQ(opened.size(), 3u);
    for (const QUrl& url : opened) {
        EXPECT_TRUE(url.isLocalFile());
        EXPECT_EQ(url.toLocalFile(), QString::fromUtf8("/opt/pagoreen/help/ヘルプ.html"));
    }
    // The contents page has no fragment, keyword search adds "keywords", and topic 1200 becomes
    // "topic1200".
    EXPECT_FALSE(opened[0].hasFragment());
    EXPECT_EQ(opened[1].fragment(), "keywords");
    EXPECT_EQ(opened[2].fragment(), "topic1200");
}
