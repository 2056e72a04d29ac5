#pragma once
// One FTP data connection, passive (EPSV or PASV) or active (PORT, or EPRT
// over IPv6).
#include <string>

#include "uploader/ftp_control.h"
#include "uploader/ftp_socket.h"

namespace uploader {

class TFtpDataChannel {
public:
    explicit TFtpDataChannel(TFtpControl& control) : control_(control) {}

    // Passive: EPSV when `extended` (the server offers it, and always over
    // IPv6), falling back to PASV when the server refuses it; then a
    // connection to the port the reply names on the control connection's
    // server (an address in the reply is ignored). Active: listens beside
    // the control connection and sends PORT (EPRT over IPv6).
    bool Open(bool passive, bool extended, std::string& error);
    // EPSV was refused with a permanent failure: no use asking again.
    bool ExtendedRefused() const { return extendedRefused_; }
    // After the transfer command got its preliminary reply: in active mode
    // accepts the server's connection, refusing any other address; under
    // "PROT P" makes it a TLS connection resuming the control session.
    bool Establish(std::string& error);
    TSocket& Socket() { return socket_; }
    void Close();
    // Connections refused in active mode because they came from elsewhere.
    int Refused() const { return refused_; }

private:
    bool OpenPassive(bool extended, std::string& error);
    bool OpenActive(std::string& error);
    bool ConnectToServer(int port, std::string& error);
    bool Protect(std::string& error);

    TFtpControl& control_;
    TSocket socket_;
    TListener listener_;
    bool passive_ = true;
    int refused_ = 0;
    bool extendedRefused_ = false;
};

// Reads the port of a 229 reply:
//   229 Entering Extended Passive Mode (|||6446|)
bool ParseEpsvReply(std::string_view text, int& port);

}  // namespace uploader
