#pragma once
// A real FTP server for tests: tests/uploader/ftpd.py (Debian's
// python3-pyftpdlib) started on 127.0.0.1 with a kernel-chosen port, serving
// a folder, stopped when the object goes.
//
//   testing_support::TempDir dir;
//   testing_support::FtpServer server(dir.path());
//   ftp.Connect(FtpServer::kHost, FtpServer::kUser, "", "", true,
//               server.portText(), "", FtpServer::kPassword);
//
// One account: user "user", password "pass", permissions "elradfmwMT",
// home = the served folder. Passive mode from any port, no masquerading.
//
// Faults (each a "--fault" argument of ftpd.py):
//   "drop-retr=N"     RETR and LIST send N bytes, then close the data connection
//   "drop-stor=N"     STOR closes the data connection after N bytes received
//                     (what arrived is kept on disk) and answers 426
//   "reply=CMD:CODE"  CMD is answered "CODE Injected." and not carried out
//                     (e.g. "reply=STOR:550", "reply=DELE:450", "reply=CWD:421")
//   "stall-retr"      RETR opens the data connection and sends nothing
//   "stall-stor"      STOR accepts the data connection but stops reading
//   "pasv-address=IP" the passive listener binds IP (e.g. 127.0.0.2) and the
//                     PASV reply names it
//   "delay-reply=CMD:MS" CMD is carried out only after MS milliseconds
//   "listing=FILE"    LIST sends the bytes of FILE unchanged (any layout or
//                     encoding); keep FILE outside the served folder
// Command lines and replies are CP932 on the wire; names on disk are UTF-8.
#include <string>
#include <vector>

namespace testing_support {

class FtpServer {
public:
    static constexpr const char* kHost = "127.0.0.1";
    static constexpr const char* kUser = "user";
    static constexpr const char* kPassword = "pass";

    explicit FtpServer(std::string root, std::vector<std::string> faults = {});
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    int port() const { return port_; }
    std::string portText() const { return std::to_string(port_); }
    const std::string& root() const { return root_; }
    // Every command line the server received so far, in order ("PASS" with
    // its argument as sent), from all sessions; UTF-8.
    std::vector<std::string> commands() const;

private:
    std::string root_;
    std::string commandLog_;
    int pid_ = -1;
    int port_ = 0;
};

}  // namespace testing_support
