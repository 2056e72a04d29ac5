/*
 * Speaks the FTP control connection over a TSocket: Send builds a command line, refusing CR, LF or
 * NUL in arguments, and writes it; ReadReply takes CR LF lines from ReadLine's buffer and feeds
 * them to TFtpReplyParser until one whole reply is gathered; Command pairs the two. A failed
 * write, a reply that cannot be read or parsed, or a 421 closes the connection, since later
 * replies would no longer match their commands. With UTF-8 on, non-ASCII arguments are converted
 * on the way out and reply lines on the way in, while the trace shows the CP932 form.
 * ParsePasvReply finds the six numbers of a 227 reply.
 */
#include "uploader/ftp_control.h"

#include <cctype>

#include "common/convert.h"

namespace uploader {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsAscii(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// Login names and passwords go out as stored; only names are converted.
bool CarriesName(std::string_view command) { return command != "USER" && command != "PASS"; }

// "123" at the front of a line, first digit 1..5.
int LeadingCode(std::string_view line) {
    // Example: "230-Welcome" gives 230; "23 x" or "abc" give 0, which Feed treats as no code.
    if (line.size() < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2])) return 0;
    // Codes outside 100..599, such as "099" or "600", also give 0.
    if (line[0] < '1' || line[0] > '5') return 0;
    return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

// Reads a decimal number of at most 3 digits at s[pos].
bool ReadSmallNumber(std::string_view s, size_t& pos, int& value) {
    size_t start = pos;
    value = 0;
    while (pos < s.size() && IsDigit(s[pos]) && pos - start < 3) value = value * 10 + (s[pos++] - '0');
    // Fails when there is no digit at all or when a fourth digit follows.
    return pos > start && (pos >= s.size() || !IsDigit(s[pos]));
}

bool ReadSixNumbers(std::string_view s, size_t pos, int (&n)[6]) {
    for (int i = 0; i < 6; ++i) {
        // Each field must fit in a byte: "256" parses but is refused here.
        if (!ReadSmallNumber(s, pos, n[i]) || n[i] > 255) return false;
        if (i < 5) {
            // The first five numbers need a comma right after them; nothing is required after the
            // sixth.
            if (pos >= s.size() || s[pos] != ',') return false;
            ++pos;
        }
    }
    return true;
}

}  // namespace

std::string TFtpReply::LastText() const {
    if (lines.empty()) return {};
    const std::string& last = lines.back();
    // Drops the code and its separator: "227 Entering Passive Mode (...)" gives "Entering Passive
    // Mode (...)"; a line of four characters or fewer gives empty text.
    return last.size() > 4 ? last.substr(4) : std::string();
}

TFtpReplyParser::TState TFtpReplyParser::Feed(std::string_view line) {
    // Code 0 means no line has been taken yet, so this line must open the reply.
    if (reply_.code == 0) {
        int code = LeadingCode(line);
        if (code == 0) return TState::Error;
        reply_.code = code;
        reply_.lines.emplace_back(line);
        // A hyphen after the code opens a multi-line reply; "220" alone or "220 ready" completes
        // at once.
        if (line.size() > 3 && line[3] == '-') return TState::NeedMore;
        return TState::Complete;
    }
    // A reply that never ends is cut off as an error at kMaxLines lines.
    if (reply_.lines.size() >= kMaxLines) return TState::Error;
    reply_.lines.emplace_back(line);
    // Only the same code followed by a space, or by nothing, ends it: with code 230, "230-more"
    // and "231 x" keep the reply open.
    if (LeadingCode(line) == reply_.code && (line.size() == 3 || line[3] == ' ')) return TState::Complete;
    return TState::NeedMore;
}

bool ParsePasvReply(std::string_view text, std::string& host, int& port) {
    for (size_t pos = 0; pos < text.size(); ++pos) {
        // Tries only where a number starts, so "(192,168,0,10,195,80)" is read from 192, not from
        // inside it.
        if (!IsDigit(text[pos]) || (pos > 0 && IsDigit(text[pos - 1]))) continue;
        int n[6];
        if (!ReadSixNumbers(text, pos, n)) continue;
        host = std::to_string(n[0]) + "." + std::to_string(n[1]) + "." + std::to_string(n[2]) + "." +
               std::to_string(n[3]);
        // The last two numbers are the high and low bytes: 195,80 gives 195*256+80 = 50000.
        port = n[4] * 256 + n[5];
        // A port of 0 fails at once without trying later positions.
        return port > 0;
    }
    return false;
}

TIoResult TFtpControl::Open(const std::string& host, int port, std::string& error) {
    // Drops any earlier connection and its unread bytes first.
    Close();
    Trace("Connecting to " + host + ":" + std::to_string(port));
    TIoResult r = socket_.Connect(host, port, waiter_, error);
    if (r == TIoResult::Ok) {
        Trace("Connected.");
    } else {
        // With no reply to show, the connect error serves both as LastError and as LastReplyText.
        lastError_ = error;
        lastReplyText_ = error;
        Trace("Connect failed: " + error);
    }
    return r;
}

void TFtpControl::Close() {
    if (socket_.IsOpen()) {
        socket_.Close();
        Trace("Disconnected.");
    }
    // Leftover bytes and data protection belong to the old connection, so a reopened one starts
    // plain.
    pending_.clear();
    ProtectData = false;
}

TIoResult TFtpControl::StartTls(const std::string& host, std::string& error) {
    // Any byte still in pending_ was received unencrypted and not yet taken as a reply line.
    if (!pending_.empty()) {
        error = "unexpected bytes before the TLS handshake";
        Close();
        return TIoResult::Error;
    }
    const TIoResult r = socket_.StartTls(tlsContext_, host, nullptr, waiter_, error);
    if (r == TIoResult::Ok) {
        Trace("TLS: " + socket_.Tls()->Protocol());
    } else {
        Trace("TLS handshake failed: " + error);
        Close();
    }
    return r;
}

void TFtpControl::NoteFailure(const std::string& text) {
    lastError_ = text;
    lastReplyText_ = text;
}

bool TFtpControl::IsSafeArgument(std::string_view argument) {
    // The explicit length keeps the NUL in the set; a literal without it would end at the NUL.
    return argument.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool TFtpControl::Send(std::string_view command, std::string_view argument) {
    if (!IsSafeArgument(argument)) {
        lastError_ = "refused: a line break or NUL in the argument of " + std::string(command);
        Trace(lastError_);
        return false;
    }
    if (!socket_.IsOpen()) {
        lastError_ = "not connected";
        lastReplyText_ = lastError_;
        return false;
    }
    if (waiter_.Aborted()) {
        lastError_ = "aborted";  // nothing new starts once an abort is asked for
        return false;
    }
    std::string line(command);
    if (!argument.empty()) {
        line += ' ';
        line += argument;
    }
    // The password never reaches the trace.
    Trace(">> " + (command == "PASS" ? std::string("PASS ****") : line));
    // Only a non-ASCII argument of a command other than USER or PASS is rebuilt in UTF-8, after
    // the trace has shown its CP932 form.
    if (utf8_ && CarriesName(command) && !IsAscii(argument)) {
        line = std::string(command) + ' ' + common::SjisToUtf8(argument);
    }
    line += "\r\n";
    TIoResult r = socket_.WriteAll(line.data(), line.size(), waiter_);
    if (r != TIoResult::Ok) {
        lastError_ = IoResultText(r);
        Close();
        return false;
    }
    return true;
}

TIoResult TFtpControl::ReadLine(std::string& line) {
    for (;;) {
        // A line already buffered is served before reading more, so several lines from one read
        // come out one call at a time.
        size_t eol = pending_.find('\n');
        if (eol != std::string::npos) {
            line = pending_.substr(0, eol);
            pending_.erase(0, eol + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() > kMaxLineBytes) line.resize(kMaxLineBytes);
            return TIoResult::Ok;
        }
        // With no line end in sight, the buffer is cut to kMaxLineBytes + 1 bytes; the returned
        // line is cut again to kMaxLineBytes.
        if (pending_.size() > kMaxLineBytes) {
            // Keep the front of an over-long line and drop the rest of it.
            size_t keep = kMaxLineBytes + 1;
            pending_.resize(keep);
        }
        char buf[4096];
        size_t got = 0;
        TIoResult r = socket_.ReadSome(buf, sizeof buf, got, waiter_);
        if (r != TIoResult::Ok) return r;
        pending_.append(buf, got);
    }
}

bool TFtpControl::ReadReply(TFtpReply& reply) {
    TFtpReplyParser parser;
    for (;;) {
        std::string line;
        TIoResult r = ReadLine(line);
        if (r != TIoResult::Ok) {
            lastError_ = IoResultText(r);
            lastReplyText_ = lastError_;
            Trace("Reply not read: " + lastError_);
            // The reply may still come and would be taken for the answer to
            // the next command: the session cannot go on.
            Close();
            // The caller gets the lines read so far, but code 0 marks that no whole reply came.
            reply = parser.Reply();
            reply.code = 0;
            return false;
        }
        if (utf8_ && !IsAscii(line)) {
            // When the conversion gives nothing, the line stays as received.
            if (auto sjis = common::Utf8ToSjisExact(line)) line = std::move(*sjis);
        }
        Trace("<< " + line);
        TFtpReplyParser::TState state = parser.Feed(line);
        if (state == TFtpReplyParser::TState::Complete) {
            reply = parser.Reply();
            // Only refusals (4xx, 5xx) replace lastReplyText_; successes leave the previous text.
            if (reply.Class() >= 4) lastReplyText_ = reply.lines.back();
            if (reply.code == 421) Close();  // the server is closing the session
            return true;
        }
        if (state == TFtpReplyParser::TState::Error) {
            lastError_ = "malformed reply";
            lastReplyText_ = lastError_ + ": " + line;
            Close();
            reply = {};
            return false;
        }
    }
}

bool TFtpControl::Command(std::string_view command, std::string_view argument, TFtpReply& reply) {
    // Cleared first, so a failed Send leaves code 0 and no lines.
    reply = {};
    return Send(command, argument) && ReadReply(reply);
}

}  // namespace uploader
