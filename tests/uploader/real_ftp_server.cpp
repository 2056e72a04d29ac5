/*
 * Runs a real vsftpd or proftpd on the loopback address for tests, inside its own temporary folder
 * holding the generated configuration, the logs and, when TLS is wanted, a certificate signed by a
 * CA made for it. The constructor makes the folder and calls Start, which checks the program,
 * makes the certificate, picks a free port, writes the configuration, forks the server into its
 * own process group and polls until the port accepts connections. Each failure leaves a message in
 * problem_ instead of throwing. Kill ends the whole group; Restart kills, swaps the options and
 * starts again on a new port. When the tests run as root, the folder is handed to uid and gid
 * 65534 and the server drops to them.
 */
#include "uploader/real_ftp_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/temp_dir.h"

namespace testing_support {

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
// crypt(3) SHA-512 of "pass".
constexpr const char* kPassHash =
    "$6$skyferrytest$1D0kT3Bs/uQLU5EreAQ/deuaimHbA/dWFMhhRa23XDKULGC0lgNEKxi4BVsISHYKUqVq7mkxJtLf3JOc12Sit0";

// Binds a loopback socket to port 0 so the kernel picks an unused port, reads that port back and
// closes the socket; 0 comes back when binding or reading fails.
int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
}

// Start's readiness probe: true once a TCP connect to the loopback port succeeds.
bool Accepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// Does nothing unless running as root; lchown changes links themselves rather than their targets,
// and every entry under root is changed as well as root itself.
void ChownTree(const std::string& root, uid_t uid, gid_t gid) {
    if (::getuid() != 0) return;
    ::lchown(root.c_str(), uid, gid);
    for (const auto& e : fs::recursive_directory_iterator(root)) ::lchown(e.path().c_str(), uid, gid);
}

// Falls back to "nobody" when the uid has no passwd entry, since both configurations need a user
// name.
std::string UserName(uid_t uid) {
    const passwd* pw = ::getpwuid(uid);
    return pw ? pw->pw_name : "nobody";
}

}  // namespace

// Under root the server runs as the fixed ids; otherwise it keeps the test user's own ids, so it
// can write the files it is given.
RealFtpServer::RealFtpServer(Kind kind, Options options) : kind_(kind), options_(std::move(options)) {
    uid_ = ::getuid() == 0 ? kNobody : ::getuid();
    gid_ = ::getuid() == 0 ? kNobody : ::getgid();
    std::string pattern = "/tmp/skyferry-ftpd-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        problem_ = "cannot make a folder for the server";
        return;
    }
    folder_ = pattern;
    ::chmod(folder_.c_str(), 0755);
    fs::create_directories(site());
    // Start's result is not returned, so a failure shows only through problem_.
    Start();
}

RealFtpServer::~RealFtpServer() {
    // Kill runs first so the server is gone before its folder is removed; the error code keeps
    // remove_all from throwing in the destructor.
    Kill();
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

const char* RealFtpServer::Name() const { return kind_ == Kind::Vsftpd ? "vsftpd" : "proftpd"; }

// Matches the logins each configuration allows: anonymous for vsftpd, and for proftpd the single
// entry named "user" in its own passwd file.
std::string RealFtpServer::user() const { return kind_ == Kind::Vsftpd ? "anonymous" : "user"; }

std::string RealFtpServer::password() const { return "pass"; }

// Writes server.conf from options_: an optional byte rate limit and denied-name pattern for both
// servers, plus explicit or implicit TLS for vsftpd only; the result is whether the stream is
// still good after writing.
bool RealFtpServer::WriteConfiguration() {
    std::ofstream conf(folder_ + "/server.conf");
    const std::string home = folder_ + "/home";
    if (kind_ == Kind::Vsftpd) {
        conf << "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" << port_
             << "\nbackground=NO\nrun_as_launching_user=YES\nanonymous_enable=YES\nno_anon_password=YES\n"
             << "anon_root=" << home << "\nftp_username=" << UserName(uid_)
             << "\nlocal_enable=NO\nwrite_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
             << "anon_other_write_enable=YES\nanon_world_readable_only=NO\nanon_umask=022\n"
             << "seccomp_sandbox=NO\npasv_enable=YES\nutf8_filesystem=YES\nascii_upload_enable=YES\n"
             << "ascii_download_enable=YES\nxferlog_enable=NO\nuse_localtime=YES\n";
        // A rate of 0 or less writes no limit line at all.
        if (options_.maxBytesPerSecond > 0) conf << "anon_max_rate=" << options_.maxBytesPerSecond << "\n";
        // The pattern is wrapped as {*...*}, so any name containing it is refused.
        if (!options_.denied.empty()) conf << "deny_file={*" << options_.denied << "*}\n";
        if (options_.tls != Tls::None) {
            conf << "ssl_enable=YES\nallow_anon_ssl=YES\nforce_anon_logins_ssl=YES\nforce_anon_data_ssl=YES\n"
                 << "rsa_cert_file=" << folder_ << "/server.pem\nrsa_private_key_file=" << folder_
                 << "/server.key\n";
            if (options_.tls == Tls::Implicit) conf << "implicit_ssl=YES\n";
        }
    } else {
        // proftpd checks logins against this file: name "user", the hash above, the server's uid
        // and gid, and the home folder; it is made 0600 after writing.
        std::ofstream(folder_ + "/passwd") << "user:" << kPassHash << ":" << uid_ << ":" << gid_ << "::" << home
                                           << ":/bin/sh\n";
        ::chmod((folder_ + "/passwd").c_str(), 0600);
        conf << "ServerType standalone\nDefaultServer on\nPort " << port_
             << "\nDefaultAddress 127.0.0.1\nSocketBindTight on\nUser " << UserName(uid_) << "\nGroup "
             << (::getgrgid(gid_) ? ::getgrgid(gid_)->gr_name : "nogroup") << "\nUseIPv6 off\n"
             << "PidFile " << folder_ << "/pid\nScoreboardFile " << folder_ << "/scoreboard\nWtmpLog off\n"
             << "AuthOrder mod_auth_file.c\nAuthUserFile " << folder_ << "/passwd\nRequireValidShell off\n"
             << "DelayEngine off\nUseReverseDNS off\nTransferLog none\nSystemLog " << folder_ << "/system.log\n"
             << "Umask 022\nAllowOverwrite on\nDeleteAbortedStores off\n"
             << "<Limit SITE_CHMOD>\n  AllowAll\n</Limit>\n";
        if (options_.maxBytesPerSecond > 0) {
            // proftpd takes the rate in kilobytes per second, so 51200 bytes per second is written
            // as 50.
            conf << "TransferRate STOR,RETR " << (options_.maxBytesPerSecond / 1024.0) << "\n";
        }
        if (!options_.denied.empty()) conf << "PathDenyFilter \"" << options_.denied << "\"\n";
    }
    return conf.good();
}

// A CA and a server certificate it signs, as a hosting service's would be
// (but not in the system's store).
bool RealFtpServer::MakeCertificate() {
    // An existing certificate is reused, so a restart keeps the same one unless ForgetCertificate
    // ran first.
    if (fs::exists(folder_ + "/server.pem")) return true;
    const std::string f = folder_;
    // ext.cnf carries the subjectAltName names from options_, and the signing step below reads it.
    std::ofstream(f + "/ext.cnf") << "subjectAltName=" << options_.certificateNames << "\n";
    const std::string quiet = " >/dev/null 2>&1";
    const std::string commands[] = {
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -keyout " + f + "/ca.key -out " + f +
            "/ca.pem -subj '/CN=Skyferry Test CA' -addext basicConstraints=critical,CA:TRUE -addext "
            "keyUsage=critical,keyCertSign" + quiet,
        "openssl req -newkey rsa:2048 -nodes -keyout " + f + "/server.key -out " + f +
            "/server.csr -subj '/CN=skyferry test server'" + quiet,
        "openssl x509 -req -in " + f + "/server.csr -CA " + f + "/ca.pem -CAkey " + f +
            "/ca.key -CAcreateserial -days 2 -out " + f + "/server.pem -extfile " + f + "/ext.cnf" + quiet,
    };
    // The CA, the server key with its request, and the signing run in this order, and the first
    // nonzero exit stops with false.
    for (const std::string& command : commands) {
        if (std::system(command.c_str()) != 0) return false;
    }
    return true;
}

void RealFtpServer::ForgetCertificate() {
    std::error_code ec;
    // Removing these files makes the next TLS start create a fresh CA and server certificate;
    // missing files are ignored through the error code.
    for (const char* name : {"/server.pem", "/server.key", "/ca.pem", "/ca.key"}) fs::remove(folder_ + name, ec);
}

bool RealFtpServer::Start() {
    std::string program = kind_ == Kind::Vsftpd ? "/usr/sbin/vsftpd"
                                                : std::string(PAGOREEN_BINARY_DIR) + "/ftp-servers/usr/sbin/proftpd";
    // Checked before anything else so a missing server gives a setup hint rather than a failed
    // exec.
    if (::access(program.c_str(), X_OK) != 0) {
        problem_ = std::string(Name()) + " is missing (" + program + "): run scripts/setup";
        return false;
    }
    if (options_.tls != Tls::None && !MakeCertificate()) {
        problem_ = "cannot make a certificate with openssl";
        return false;
    }
    // A new port each time, so a restart does not wait for the old one to be released.
    port_ = FreePort();
    if (port_ <= 0 || !WriteConfiguration()) {
        problem_ = "cannot configure " + std::string(Name());
        return false;
    }
    // Runs after the configuration and certificate exist, so under root those files also belong to
    // the server's user.
    ChownTree(folder_, uid_, gid_);
    std::vector<std::string> args = {program};
    if (kind_ == Kind::Vsftpd) {
        args.push_back(folder_ + "/server.conf");
    } else {
        args.insert(args.end(), {"-n", "-q", "-c", folder_ + "/server.conf"});
    }
    const std::string log = folder_ + "/server.log";
    // Taken before fork so the child can tell whether its parent died before it set up the death
    // signal.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        problem_ = "fork failed";
        return false;
    }
    // The child leads its own process group so Kill can signal everything the server spawns;
    // PR_SET_PDEATHSIG kills it if the test process dies, and the getppid check covers a parent
    // that died before prctl ran.
    if (pid == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) _exit(0);
        // Server output goes to server.log, which Start reads back if the server exits early.
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        // Under root, supplementary groups are dropped and the gid is set before the uid, because
        // after setuid the process may no longer change its gid; exit code 126 marks this failure.
        if (::getuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid_) != 0 || ::setuid(uid_) != 0)) {
            _exit(126);
        }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        // Reached only when execv failed, with 127 as the exit code.
        _exit(127);
    }
    ::setpgid(pid, pid);
    pid_ = pid;
    // Polls every 20 ms for up to 10 seconds; a server that exits in that time has failed, and its
    // output plus proftpd's system.log become the message.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            std::string why = ReadAll(log);
            if (fs::exists(folder_ + "/system.log")) why += ReadAll(folder_ + "/system.log");
            problem_ = std::string(Name()) + " did not start: " + why;
            return false;
        }
        if (Accepts(port_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // On timeout the still-running server is killed, so no stray process is left behind.
    Kill();
    problem_ = std::string(Name()) + " did not answer on port " + std::to_string(port_);
    return false;
}

// A negative pid sends SIGKILL to the whole process group and waitpid reaps the leader; setting
// pid_ to -1 makes any later call do nothing.
void RealFtpServer::Kill() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

// The old server is killed before the options change, and problem_ is cleared so a message from
// the previous start does not linger.
bool RealFtpServer::Restart(Options options) {
    Kill();
    options_ = std::move(options);
    problem_.clear();
    return Start();
}

}  // namespace testing_support
