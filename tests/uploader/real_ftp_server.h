#pragma once
// Real FTP servers from Debian for interoperability tests, each started on
// 127.0.0.1 with a free port, a configuration and a served folder of its
// own, and stopped (its whole process group) when the object goes:
//
//   vsftpd   installed by scripts/setup; anonymous account with uploads,
//            folders and deletes allowed
//   proftpd  unpacked into the build by scripts/ftp-servers; one virtual
//            user "user"/"pass"
//
// Both run as the test's user, or as "nobody" when the tests run as root,
// and both speak UTF-8 (FEAT announces UTF8). Uploads go to site(), the
// folder "site" of the account's home; the profile's starting directory is
// RemoteSite().
//
// vsftpd also speaks FTPS (explicit AUTH TLS or implicit TLS) with a
// certificate the server object makes with openssl: signed by a CA of its
// own (CaFile()), for the names given (IP:127.0.0.1 by default). vsftpd
// keeps its default that data connections resume the control connection's
// TLS session.
//
//   RealFtpServer server(RealFtpServer::Kind::Proftpd, {.denied = "拒否"});
//   if (!server.Started()) GTEST_SKIP() << server.Problem();
#include <string>
#include <sys/types.h>

namespace testing_support {

class RealFtpServer {
public:
    enum class Kind { Vsftpd, Proftpd };
    enum class Tls { None, Explicit, Implicit };
    struct Options {
        std::string denied;    // uploads of names containing this (UTF-8) are refused
        int maxBytesPerSecond = 0;  // 0: no limit
        Tls tls = Tls::None;   // vsftpd only
        std::string certificateNames = "IP:127.0.0.1";  // subjectAltName of the server certificate
    };

    RealFtpServer(Kind kind, Options options);
    ~RealFtpServer();
    RealFtpServer(const RealFtpServer&) = delete;
    RealFtpServer& operator=(const RealFtpServer&) = delete;

    bool Started() const { return pid_ > 0; }
    // Why the server is not running (a clear message for a skipped test).
    const std::string& Problem() const { return problem_; }
    const char* Name() const;

    // Kills the server and every session process at once, as a crash would.
    void Kill();
    // Starts it again on the same folder (a new port), with other options.
    bool Restart(Options options);
    // The next Restart makes a new CA and server certificate.
    void ForgetCertificate();
    // The CA that signed the server certificate (PEM), for SSL_CERT_FILE.
    std::string CaFile() const { return folder_ + "/ca.pem"; }
    std::string CertificateFile() const { return folder_ + "/server.pem"; }

    int port() const { return port_; }
    std::string portText() const { return std::to_string(port_); }
    std::string user() const;
    std::string password() const;
    // The served folder on disk, and the same folder as the server names it.
    std::string site() const { return folder_ + "/home/site"; }
    std::string RemoteSite() const { return folder_ + "/home/site"; }

private:
    bool Start();
    bool WriteConfiguration();
    bool MakeCertificate();

    Kind kind_;
    Options options_;
    std::string folder_;
    std::string problem_;
    pid_t pid_ = -1;
    int port_ = 0;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

}  // namespace testing_support
