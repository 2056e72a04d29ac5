#pragma once
// One FTP data connection, passive (PASV) or active (PORT).
#include <string>

#include "uploader/ftp_control.h"
#include "uploader/ftp_socket.h"

namespace uploader {

class TFtpDataChannel {
public:
    explicit TFtpDataChannel(TFtpControl& control) : control_(control) {}

    // Passive: PASV, then a connection to the port the reply names on the
    // control connection's server (the address in the reply is ignored).
    // Active: listens beside the control connection and sends PORT.
    bool Open(bool passive, std::string& error);
    // After the transfer command got its preliminary reply: in active mode
    // accepts the server's connection, refusing any other address.
    bool Establish(std::string& error);
    TSocket& Socket() { return socket_; }
    void Close();
    // Connections refused in active mode because they came from elsewhere.
    int Refused() const { return refused_; }

private:
    bool OpenPassive(std::string& error);
    bool OpenActive(std::string& error);

    TFtpControl& control_;
    TSocket socket_;
    TListener listener_;
    bool passive_ = true;
    int refused_ = 0;
};

}  // namespace uploader
