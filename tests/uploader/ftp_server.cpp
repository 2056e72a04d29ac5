/*
 * Starts the Python FTP server as a child process serving a folder on a port the kernel picks,
 * learns that port from the first line the child prints, and stops the server when the object
 * goes. Each command the server receives is logged to a file in the run's private folder, which
 * commands() reads and the destructor deletes.
 */
#include "uploader/ftp_server.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <sys/prctl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace testing_support {

namespace {

std::string MakeCommandLogPath() {
    std::string pattern = HermeticRoot() + "/ftpd-commands-XXXXXX";
    // mkstemp creates the file so the name is taken; only the path is kept, for the server to
    // write to.
    int fd = mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed for the FTP command log");
    close(fd);
    return pattern;
}

// Reads the first line the server prints (its port); gives up after 20 s so
// that a broken python install fails the test instead of hanging it.
std::string ReadFirstLine(int fd) {
    std::string line;
    while (line.find('\n') == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0) break;
        char buf[64];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<size_t>(n));
    }
    return line;
}

}  // namespace

FtpServer::FtpServer(std::string root, std::vector<std::string> faults)
    : root_(std::move(root)), commandLog_(MakeCommandLogPath()) {
    std::vector<std::string> args = {"/usr/bin/python3", std::string(PAGOREEN_SOURCE_DIR) + "/tests/uploader/ftpd.py",
                                     "--root", root_, "--port", "0", "--log", commandLog_};
    for (const auto& f : faults) {
        args.push_back("--fault");
        args.push_back(f);
    }
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // A test that crashes must not leave its server running.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // PR_SET_PDEATHSIG only covers a parent that dies after the call, so a parent already gone
        // by then is caught by comparing pids.
        if (getppid() != parent) _exit(0);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // With the write end closed here, read sees end of file if the child exits without printing.
    close(out[1]);
    pid_ = pid;
    std::string line = ReadFirstLine(out[0]);
    close(out[0]);
    // atoi of an empty or non-numeric line gives 0, which counts as a failed start: the child is
    // killed and reaped before the throw.
    port_ = std::atoi(line.c_str());
    if (port_ <= 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        throw std::runtime_error("the test FTP server did not start: " + line);
    }
}

FtpServer::~FtpServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    unlink(commandLog_.c_str());
}

std::vector<std::string> FtpServer::commands() const {
    std::vector<std::string> lines;
    std::ifstream in(commandLog_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace testing_support
