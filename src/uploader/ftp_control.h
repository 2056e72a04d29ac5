#pragma once
// The FTP control connection: commands out, replies in, every line traced.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "uploader/ftp_socket.h"
#include "uploader/tls.h"

namespace uploader {

struct TFtpReply {
    int code = 0;                    // 0: no reply
    std::vector<std::string> lines;  // as received, without CR LF

    int Class() const { return code / 100; }  // 1 preliminary ... 5 permanent failure
    bool IsPreliminary() const { return Class() == 1; }
    bool IsSuccess() const { return Class() == 2; }
    // Text of the last line after the code ("Entering Passive Mode (...)").
    std::string LastText() const;
};

// Collects the lines of one reply:
//   220 ready                      a single line
//   230-Welcome                    a multi-line reply runs until the line that
//   any text, also "230-more"      starts with the same code and a space
//   230 Logged in
class TFtpReplyParser {
public:
    enum class TState { NeedMore, Complete, Error };
    static constexpr size_t kMaxLines = 2000;

    TState Feed(std::string_view line);
    const TFtpReply& Reply() const { return reply_; }
    void Reset() { reply_ = {}; }

private:
    TFtpReply reply_;
};

// Reads the address and port of a 227 reply:
//   227 Entering Passive Mode (192,168,0,10,195,80).
//   227 =192,168,0,10,195,80
bool ParsePasvReply(std::string_view text, std::string& host, int& port);

class TFtpControl {
public:
    using TTrace = std::function<void(const std::string& line)>;
    static constexpr size_t kMaxLineBytes = 8192;  // longer reply lines are cut

    TFtpControl(TWaiter& waiter, TTrace trace) : waiter_(waiter), trace_(std::move(trace)) {}

    TIoResult Open(const std::string& host, int port, std::string& error);
    void Close();
    bool IsOpen() const { return socket_.IsOpen(); }

    // The TLS handshake on the open connection, for `host` as the user
    // named it. Refused when the server has already sent more than the
    // reply to AUTH: those bytes came in the clear and could be anybody's.
    TIoResult StartTls(const std::string& host, std::string& error);
    // Null while the connection is plain.
    const TTlsStream* Tls() const { return socket_.Tls(); }
    TTlsContext& TlsContext() { return tlsContext_; }
    // After "PROT P": data connections are TLS too, resuming this session.
    bool ProtectData = false;
    // A failure found above the protocol (a refused certificate, a server
    // without TLS): what LastError and LastReplyText then tell (CP932).
    void NoteFailure(const std::string& text);

    // A command argument must not hold CR, LF or NUL: they would end the
    // command early and let a name smuggle in a second command.
    static bool IsSafeArgument(std::string_view argument);

    // Sends "COMMAND argument" (no argument: the command alone). False,
    // with nothing sent, for an unsafe argument or a closed connection.
    bool Send(std::string_view command, std::string_view argument = {});
    // Reads one whole reply; false when none could be read (the connection
    // is closed then, since the reply stream is out of step).
    bool ReadReply(TFtpReply& reply);
    // Send, then ReadReply.
    bool Command(std::string_view command, std::string_view argument, TFtpReply& reply);

    // A server that speaks UTF-8: arguments (CP932 here) go out in UTF-8
    // and replies come back as CP932; the trace shows the CP932 form.
    void SetUtf8(bool on) { utf8_ = on; }
    bool Utf8() const { return utf8_; }
    // The last refusal (a 4xx or 5xx reply line), or what went wrong when
    // no reply could be read ("connection closed"); for the messages of
    // failures. Cleared by ClearLastReply.
    const std::string& LastReplyText() const { return lastReplyText_; }
    void ClearLastReply() { lastReplyText_.clear(); }

    std::string PeerAddress() const { return socket_.PeerAddress(); }
    std::string LocalAddress() const { return socket_.LocalAddress(); }
    TWaiter& Waiter() { return waiter_; }
    const std::string& LastError() const { return lastError_; }

private:
    TIoResult ReadLine(std::string& line);
    void Trace(const std::string& line) {
        if (trace_) trace_(line);
    }

    TWaiter& waiter_;
    TTrace trace_;
    TSocket socket_;
    TTlsContext tlsContext_;
    std::string pending_;  // received bytes not yet returned as lines
    std::string lastError_;
    std::string lastReplyText_;
    bool utf8_ = false;
};

}  // namespace uploader
