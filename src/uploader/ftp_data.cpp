#include "uploader/ftp_data.h"

namespace uploader {

bool TFtpDataChannel::Open(bool passive, std::string& error) {
    Close();
    passive_ = passive;
    return passive ? OpenPassive(error) : OpenActive(error);
}

bool TFtpDataChannel::OpenPassive(std::string& error) {
    TFtpReply reply;
    if (!control_.Command("PASV", {}, reply)) {
        error = "PASV: " + control_.LastError();
        return false;
    }
    std::string named;
    int port = 0;
    if (reply.code != 227 || !ParsePasvReply(reply.LastText(), named, port)) {
        error = "PASV refused";
        return false;
    }
    // Only the port of the reply is used. Following the address it names
    // would let a server (or whoever forged the reply) aim our data
    // connection at any other host; the data always comes from the server
    // we are talking to.
    const std::string host = control_.PeerAddress();
    TIoResult r = socket_.Connect(host, port, control_.Waiter(), error);
    if (r != TIoResult::Ok) {
        error = "data connection to " + host + ":" + std::to_string(port) + " failed: " + error;
        return false;
    }
    return true;
}

bool TFtpDataChannel::OpenActive(std::string& error) {
    const std::string local = control_.LocalAddress();
    if (!listener_.Listen(local, error)) return false;
    std::string address = local;
    for (char& c : address) {
        if (c == '.') c = ',';
    }
    const int port = listener_.Port();
    address += "," + std::to_string(port / 256) + "," + std::to_string(port % 256);
    TFtpReply reply;
    if (!control_.Command("PORT", address, reply) || !reply.IsSuccess()) {
        error = "PORT refused";
        listener_.Close();
        return false;
    }
    return true;
}

bool TFtpDataChannel::Establish(std::string& error) {
    if (passive_) return socket_.IsOpen();
    TIoResult r = listener_.Accept(control_.PeerAddress(), socket_, control_.Waiter(), &refused_);
    listener_.Close();
    if (r != TIoResult::Ok) {
        error = std::string("no data connection from the server: ") + IoResultText(r);
        return false;
    }
    return true;
}

void TFtpDataChannel::Close() {
    socket_.Close();
    listener_.Close();
}

}  // namespace uploader
