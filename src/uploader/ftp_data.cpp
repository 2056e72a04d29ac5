#include "uploader/ftp_data.h"

namespace uploader {

namespace {

bool IsIpv6(const std::string& address) { return address.find(':') != std::string::npos; }

}  // namespace

bool ParseEpsvReply(std::string_view text, int& port) {
    // The delimiter is the character after "(", repeated three times before
    // the port and once after it.
    const size_t open = text.find('(');
    if (open == std::string_view::npos || open + 5 > text.size()) return false;
    const char d = text[open + 1];
    if (text[open + 2] != d || text[open + 3] != d) return false;
    size_t pos = open + 4;
    long value = 0;
    size_t digits = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 6; ++pos, ++digits) {
        value = value * 10 + (text[pos] - '0');
    }
    if (digits == 0 || pos >= text.size() || text[pos] != d || value < 1 || value > 65535) return false;
    port = static_cast<int>(value);
    return true;
}

bool TFtpDataChannel::Open(bool passive, bool extended, std::string& error) {
    Close();
    passive_ = passive;
    return passive ? OpenPassive(extended || IsIpv6(control_.PeerAddress()), error) : OpenActive(error);
}

bool TFtpDataChannel::ConnectToServer(int port, std::string& error) {
    // Only the port of the reply is used. Following an address it names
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

bool TFtpDataChannel::OpenPassive(bool extended, std::string& error) {
    TFtpReply reply;
    if (extended) {
        if (!control_.Command("EPSV", {}, reply)) {
            error = "EPSV: " + control_.LastError();
            return false;
        }
        int port = 0;
        if (reply.code == 229 && ParseEpsvReply(reply.LastText(), port)) return ConnectToServer(port, error);
        extendedRefused_ = reply.Class() == 5;
        // PASV cannot name an IPv6 address: nothing else to try there.
        if (IsIpv6(control_.PeerAddress())) {
            error = "EPSV refused";
            return false;
        }
    }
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
    return ConnectToServer(port, error);
}

bool TFtpDataChannel::OpenActive(std::string& error) {
    const std::string local = control_.LocalAddress();
    if (!listener_.Listen(local, error)) return false;
    const int port = listener_.Port();
    const bool v6 = IsIpv6(local);
    std::string address;
    if (v6) {
        address = "|2|" + local + "|" + std::to_string(port) + "|";
    } else {
        address = local;
        for (char& c : address) {
            if (c == '.') c = ',';
        }
        address += "," + std::to_string(port / 256) + "," + std::to_string(port % 256);
    }
    TFtpReply reply;
    if (!control_.Command(v6 ? "EPRT" : "PORT", address, reply) || !reply.IsSuccess()) {
        error = v6 ? "EPRT refused" : "PORT refused";
        listener_.Close();
        return false;
    }
    return true;
}

bool TFtpDataChannel::Establish(std::string& error) {
    if (passive_) {
        if (!socket_.IsOpen()) return false;
    } else {
        TIoResult r = listener_.Accept(control_.PeerAddress(), socket_, control_.Waiter(), &refused_);
        listener_.Close();
        if (r != TIoResult::Ok) {
            error = std::string("no data connection from the server: ") + IoResultText(r);
            return false;
        }
    }
    return !control_.ProtectData || Protect(error);
}

bool TFtpDataChannel::Protect(std::string& error) {
    const TTlsStream* controlTls = control_.Tls();
    if (!controlTls) {
        error = "data protection without a TLS control connection";
        return false;
    }
    const TIoResult r =
        socket_.StartTls(control_.TlsContext(), control_.PeerAddress(), controlTls, control_.Waiter(), error);
    if (r != TIoResult::Ok) {
        error = "TLS on the data connection failed: " + error;
        return false;
    }
    // The data must come from the server whose certificate was accepted on
    // the control connection, not from whoever reached the port first.
    if (socket_.Tls()->Fingerprint() != controlTls->Fingerprint()) {
        error = "the data connection shows another certificate";
        socket_.Close();
        return false;
    }
    return true;
}

void TFtpDataChannel::Close() {
    socket_.Close();
    listener_.Close();
}

}  // namespace uploader
