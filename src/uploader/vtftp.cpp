/*
 * Implements an FTP client on one control connection plus a data connection per transfer. Each
 * public call that sends commands opens a TOperation scope, sends its commands through the
 * session's control channel, and moves file or listing bytes through Transfer with a sink or
 * source callback. Connect asks for a missing host, user or password, logs in (over TLS when set,
 * checking the server's certificate), learns EPSV and UTF8 support, and enters the starting
 * folder, creating it on request. The transfer type is tracked in binary_ and binaryKnown_ so that
 * TYPE is sent only on a change, and ABOR followed by NOOP puts the replies back in step after an
 * abort.
 */
#include "uploader/vtftp.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "common/codepage.h"
#include "common/convert.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "uploader/ftp_control.h"
#include "uploader/ftp_data.h"
#include "uploader/listing_parser.h"
#include "uploader/version.h"

namespace uploader {

// --- records -----------------------------------------------------------------

std::string TVtFile::PermText() const {
    // The digits are stored as numbers 0 to 7, so {6,4,4} becomes "644"; with no permissions known
    // the text is empty.
    if (!HasPerm) return {};
    return std::string{static_cast<char>('0' + Perm[0]), static_cast<char>('0' + Perm[1]),
                       static_cast<char>('0' + Perm[2])};
}

// Both name and kind must match, so a file and a folder of the same name are found apart; -1 when
// neither matches.
int TVtFileList::IndexOf(std::string_view name, bool isDir) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].Name == name && items_[i].IsDir == isDir) return static_cast<int>(i);
    }
    return -1;
}

// One layout shared by the whole process; List takes a copy of it for each listing.
TListLayout& ListLayout() {
    static TListLayout layout;
    return layout;
}

// JoinRemote("/pub", "/a.txt") gives "/pub/a.txt". With an empty dir, the name comes back
// unchanged, leading slashes included.
std::string JoinRemote(std::string_view dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    std::string path(dir);
    if (path.back() != '/') path += '/';
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    path += name;
    return path;
}

// --- session -----------------------------------------------------------------

class TFtpSession {
public:
    // waiter is declared before control, so it is built first and the reference that control takes
    // is to a constructed object.
    explicit TFtpSession(TFtpControl::TTrace trace) : control(waiter, std::move(trace)) {}
    TWaiter waiter;
    TFtpControl control;
};

namespace {

// Size of the buffer each Transfer reads into or fills.
constexpr size_t kChunk = 64 * 1024;
// A listing larger than this is refused rather than held in memory.
constexpr size_t kMaxListingBytes = 64u * 1024 * 1024;
// Waiting for the replies after ABOR: a server that does not answer within
// this is given up (the control connection is closed).
constexpr int kAbortReplyMs = 30000;

// Each prompt in both languages; IsJapan picks which one is shown.
struct TPrompt {
    const char* english;
    const char* japanese;
};
constexpr TPrompt kHostPrompt = {"Input host name", "ﾎｽﾄのｱﾄﾞﾚｽを入力してください"};
constexpr TPrompt kUserPrompt = {"Input user name", "ﾕｰｻﾞｰ名を入力してください"};
constexpr TPrompt kPasswordPrompt = {"Input password", "ﾊﾟｽﾜｰﾄﾞを入力してください"};
constexpr TPrompt kMissingDirPrompt = {"Directory \"%s\" is not found\r\nMake it newly?",
                                      "最初のﾊﾟｽ \"%s\" が見つかりません\r\n新規に作成しますか？"};

// Only the first "%s" is replaced and no printf formatting is done, so a "%" in the value is
// copied as it stands.
std::string ReplacePlaceholder(std::string text, const std::string& value) {
    size_t pos = text.find("%s");
    if (pos != std::string::npos) text.replace(pos, 2, value);
    return text;
}

// Only 1 to 5 decimal digits are read, so the sum cannot overflow. "2121" gives 2121, while "0",
// "70000", "21a" and "" give the fallback.
int PortOrDefault(const std::string& text, int fallback) {
    if (text.empty() || text.size() > 5) return fallback;
    int port = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return fallback;
        port = port * 10 + (c - '0');
    }
    return port >= 1 && port <= 65535 ? port : fallback;
}

// "257 "/home/user" is the current directory": the text between the first
// pair of quotes, a doubled quote standing for one.
bool ParsePwdReply(const std::string& text, std::string& dir) {
    // For 257 "/a""b" created, dir becomes /a"b. Without a closing quote the result is false;
    // without any quote, dir is left untouched.
    size_t open = text.find('"');
    if (open == std::string::npos) return false;
    dir.clear();
    for (size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] != '"') {
            dir += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
            dir += '"';
            ++i;
        } else {
            return true;
        }
    }
    return false;
}

// "" becomes "/"; used so that "/a" and "/a/" compare equal.
std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// Components of a path split at "/" and "\" (double-byte aware: "\" is a
// trail byte of some Shift_JIS characters).
std::vector<std::string> PathComponents(std::string_view path) {
    std::vector<std::string> parts;
    std::string current;
    for (size_t pos = 0; pos < path.size();) {
        // Steps one whole character at a time, so only a single-byte "/" or "\" splits. "/a//b\c"
        // gives {"a","b","c"}, with empty parts dropped.
        size_t len = common::CharLength(path, pos);
        if (len == 1 && (path[pos] == '/' || path[pos] == '\\')) {
            if (!current.empty()) parts.push_back(std::move(current));
            current.clear();
        } else {
            current.append(path.substr(pos, len));
        }
        pos += len;
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return parts;
}

// Joins the first count parts as an absolute path. With {a,b,c} and count 2 the result is "/a/b";
// with count 0 it is "/".
std::string AbsolutePath(const std::vector<std::string>& parts, size_t count) {
    std::string path;
    for (size_t i = 0; i < count; ++i) path += "/" + parts[i];
    return path.empty() ? "/" : path;
}

// Line ends of ASCII transfers: CR LF on the wire, LF in local files.
class TLineEndConverter {
public:
    // Local LF to CR LF (a CR LF already there stays as it is).
    void ToWire(const char* data, size_t size, std::string& out) {
        out.clear();
        for (size_t i = 0; i < size; ++i) {
            // lastWasCr_ carries over between chunks, so a CR ending one chunk and an LF starting
            // the next get no extra CR. "a\nb\r\n" gives "a\r\nb\r\n", and a lone CR passes
            // through.
            if (data[i] == '\n' && !lastWasCr_) out += '\r';
            out += data[i];
            lastWasCr_ = data[i] == '\r';
        }
    }
    // CR LF to LF; a CR at the end of a chunk waits for the next one.
    void FromWire(const char* data, size_t size, std::string& out) {
        out.clear();
        for (size_t i = 0; i < size; ++i) {
            // A held CR is settled by the next byte: before an LF it is dropped, otherwise it is
            // written. Chunks "x\r" and "\ny" give "x" and then "\ny".
            if (heldCr_) {
                heldCr_ = false;
                if (data[i] != '\n') out += '\r';
            }
            if (data[i] == '\r') {
                heldCr_ = true;
                continue;
            }
            out += data[i];
        }
    }
    void FlushFromWire(std::string& out) {
        // After the last chunk, a CR still held is written as it is.
        out = heldCr_ ? "\r" : "";
        heldCr_ = false;
    }

private:
    bool lastWasCr_ = false;
    bool heldCr_ = false;
};

// Loops until a partial write has sent every byte and retries after EINTR. A write of zero counts
// as failure, so the loop cannot spin.
bool WriteAllTo(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The download's temporary file beside the target; renamed into place only
// when the whole file arrived, so a failure keeps the old file.
class TPartFile {
public:
    explicit TPartFile(const std::string& target) : target_(target) {
        size_t slash = target.rfind('/');
        std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
        std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
        // The temporary file is a hidden name in the target's own folder, so the rename stays on
        // one file system: "out/index.html" gives "out/.index.html.XXXXXX", and a bare name goes
        // in ".".
        temp_ = (folder.empty() ? std::string() : folder) + "/." + base + ".XXXXXX";
        // mkostemp fills in the X characters of temp_ in place and creates the file exclusively;
        // created_ tells the destructor there is a file to remove.
        fd_ = mkostemp(temp_.data(), O_CLOEXEC);
        created_ = fd_ >= 0;
    }
    ~TPartFile() {
        if (fd_ >= 0) ::close(fd_);
        // Any download that did not commit leaves nothing behind but the old target.
        if (created_ && !committed_) ::unlink(temp_.c_str());
    }
    bool IsOpen() const { return fd_ >= 0; }
    bool Write(const char* data, size_t size) { return WriteAllTo(fd_, data, size); }
    bool Commit() {
        struct stat old {};
        // A new target gets 0666 less the umask; an existing one keeps its permission bits. Both
        // override the 0600 that mkostemp creates with.
        mode_t mode = 0666 & ~CurrentUmask();
        if (::stat(target_.c_str(), &old) == 0) mode = old.st_mode & 07777;
        bool ok = ::fchmod(fd_, mode) == 0 && ::close(fd_) == 0;
        // Set to -1 whatever happened, so the destructor does not close the descriptor again.
        fd_ = -1;
        if (ok && ::rename(temp_.c_str(), target_.c_str()) == 0) committed_ = true;
        return committed_;
    }

private:
    static mode_t CurrentUmask() {
        // The umask can be read only by setting it, so it is set briefly and put back.
        mode_t mask = ::umask(022);
        ::umask(mask);
        return mask;
    }
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool created_ = false;
    bool committed_ = false;
};

}  // namespace

// --- transfers ---------------------------------------------------------------

// Where the bytes of a data connection come from or go to.
struct TVtFtp::TTransferIo {
    // Download and listing: called with each received chunk; false stops.
    std::function<bool(const char*, size_t)> sink;
    // Upload: fills buf, answers the byte count, 0 at the end, -1 on error.
    std::function<ssize_t(char*, size_t)> source;
};

// Scope of one public operation: the outermost one clears an old abort
// request and applies the current settings to the waiter.
class TVtFtp::TOperation {
public:
    explicit TOperation(TVtFtp& ftp) : ftp_(ftp) {
        // depth_ counts nested operations. Only the outermost one clears the abort request and the
        // last reply, and applies Timeout (50 ms when not positive), the idle timeout, the pump
        // and the abort flag. A nested call such as ChangeDir inside ForceDirs therefore keeps a
        // pending abort.
        if (ftp_.depth_++ == 0) {
            ftp_.abortRequested_ = false;
            ftp_.session_->control.ClearLastReply();
            TWaiter& w = ftp_.session_->waiter;
            w.pumpMs = ftp_.Timeout > 0 ? ftp_.Timeout : 50;
            w.idleTimeoutMs = ftp_.IdleTimeoutMs;
            w.pump = ftp_.OnPump;
            w.abortFlag = &ftp_.abortRequested_;
        }
    }
    ~TOperation() { --ftp_.depth_; }

private:
    TVtFtp& ftp_;
};

// The control channel's trace lines go to OnDisplay through Display.
TVtFtp::TVtFtp() : session_(std::make_unique<TFtpSession>([this](const std::string& line) { Display(line); })) {}

TVtFtp::~TVtFtp() = default;

void TVtFtp::Display(const std::string& line) {
    if (OnDisplay) OnDisplay(*this, line);
}

// A Clock set on this object wins over the platform's clock.
platform::IClock& TVtFtp::ClockRef() const { return Clock ? *Clock : *platform::Services().clock; }

void TVtFtp::RequestAbort() { abortRequested_ = true; }

std::string TVtFtp::LastReply() const { return session_->control.LastReplyText(); }

bool TVtFtp::Utf8Names() const { return session_->control.Utf8(); }

// A listed name is one component of a path: "../x", "a/b" or a name with
// a control character must never reach the server (or the disk) as one.
bool TVtFtp::Refuse(const char* what, const std::string& name) {
    // Answers true, after showing the refusal, when the name must not be used.
    if (IsSafeListedName(name)) return false;
    Display(std::string("Refused to ") + what + " the name \"" + name + "\"");
    return true;
}

bool TVtFtp::Connected() const { return session_->control.IsOpen(); }

bool TVtFtp::SimpleCommand(std::string_view command, const std::string& argument) {
    TFtpReply reply;
    // False when the command could not be sent or read, and also on any reply that is not a
    // success.
    return session_->control.Command(command, argument, reply) && reply.IsSuccess();
}

void TVtFtp::ResetProgress(int64_t total) {
    progress_.startTick = ClockRef().TickMs();
    progress_.lastBytes = 0;
    progress_.rate = 0;
    // A negative total leaves the previous total in place.
    if (total >= 0) progress_.total = total;
}

bool TVtFtp::ReportProgress(int64_t count) {
    if (!OnProgress) return true;
    const uint64_t now = ClockRef().TickMs();
    // The absolute difference keeps a clock that steps back from giving a huge elapsed time.
    const uint64_t elapsed = now >= progress_.startTick ? now - progress_.startTick : progress_.startTick - now;
    if (elapsed >= 5000) {
        // The rate is the bytes since the last sample over the last five seconds or more:
        // 2,500,000 bytes in 5000 ms give 500,000 bytes a second. With a total of 10,000,000 and a
        // count of 2,500,000, the remaining time is then 15 seconds.
        progress_.rate = std::llround(static_cast<double>(count - progress_.lastBytes) / elapsed * 1000.0);
        progress_.startTick = now;
        progress_.lastBytes = count;
    }
    int64_t remaining = 0;
    if (progress_.rate > 0) {
        remaining = (progress_.total - count) / progress_.rate;
    } else {
        progress_.rate = 0;
    }
    bool abort = false;
    // The callback may set abort; a true abort makes Transfer stop with ABOR.
    OnProgress(*this, count, progress_.total, progress_.rate, remaining, abort);
    return !abort;
}

namespace {

// Clean-up after an abort must still reach the server: while it runs, the
// abort flag is not looked at and the wait is bounded.
class TCleanupScope {
public:
    explicit TCleanupScope(TWaiter& w) : w_(w), flag_(w.abortFlag), idle_(w.idleTimeoutMs) {
        w.abortFlag = nullptr;
        // The bounded wait is the configured idle timeout when it is positive and shorter than
        // kAbortReplyMs, otherwise kAbortReplyMs: 0 gives 30000, 10000 stays 10000, and 60000
        // gives 30000.
        w.idleTimeoutMs = idle_ > 0 && idle_ < kAbortReplyMs ? idle_ : kAbortReplyMs;
    }
    ~TCleanupScope() {
        w_.abortFlag = flag_;
        w_.idleTimeoutMs = idle_;
    }

private:
    TWaiter& w_;
    const bool* flag_;
    int idle_;
};

}  // namespace

// ABOR, then NOOP so that every reply the abort caused (a 426 for the
// transfer, the 225/226 for ABOR, in whatever number the server sends) is
// read before the next command: the NOOP's 200 marks the end.
void TVtFtp::AbortExchange() {
    TFtpControl& control = session_->control;
    if (!control.IsOpen()) return;
    TCleanupScope cleanup(session_->waiter);
    bool synced = false;
    if (control.Send("ABOR") && control.Send("NOOP")) {
        TFtpReply reply;
        // At most eight replies are read while looking for the NOOP's 200.
        for (int i = 0; i < 8 && control.ReadReply(reply); ++i) {
            if (reply.code == 200) {
                synced = true;
                break;
            }
        }
    }
    // Without the 200, replies could still be on their way and be taken for the next command's, so
    // the connection is closed.
    if (!synced) control.Close();
}

void TVtFtp::Abort() {
    TOperation op(*this);
    AbortExchange();
}

TVtFtp::TTransferOutcome TVtFtp::Transfer(std::string_view command, const std::string& argument, TTransferIo& io) {
    TFtpControl& control = session_->control;
    TFtpDataChannel data(control);
    std::string error;
    // An unsafe argument is refused before any data connection is opened. The data channel is
    // opened, passive or extended, before the command is sent.
    const bool opened = TFtpControl::IsSafeArgument(argument) && data.Open(passive_, extendedPassive_, error);
    // Once the server refuses EPSV, later transfers stop trying it.
    if (data.ExtendedRefused()) extendedPassive_ = false;
    if (!opened) {
        if (!error.empty()) Display(error);
        // Refused means nothing was started; Failed means a transfer began and did not finish.
        return TTransferOutcome::Refused;
    }
    TFtpReply reply;
    if (!control.Command(command, argument, reply)) return TTransferOutcome::Refused;
    // Some servers answer LIST of an empty directory at once; a file
    // transfer without its preliminary reply moved nothing.
    if (reply.IsSuccess() && command == "LIST") return TTransferOutcome::Done;
    if (!reply.IsPreliminary()) return TTransferOutcome::Refused;
    if (!data.Establish(error)) {
        Display(error);
        // The server has given its preliminary reply and waits on a data connection that will
        // never come, so the transfer is aborted.
        AbortExchange();
        return TTransferOutcome::Failed;
    }

    TWaiter& waiter = session_->waiter;
    TSocket& socket = data.Socket();
    int64_t count = 0;
    bool moved = true;   // every byte went through
    bool abort = false;  // stop with ABOR (ours, the user's, or a stalled peer)
    std::vector<char> buf(kChunk);
    for (;;) {
        if (io.sink) {
            size_t got = 0;
            TIoResult r = socket.ReadSome(buf.data(), buf.size(), got, waiter);
            // A closed data connection is how the server marks the end of a download or listing.
            if (r == TIoResult::Closed) break;
            if (r != TIoResult::Ok) {
                Display(std::string("Data connection: ") + IoResultText(r));
                moved = false;
                abort = true;
                break;
            }
            count += static_cast<int64_t>(got);
            if (!io.sink(buf.data(), got)) {
                moved = false;
                abort = true;
                break;
            }
        } else {
            // The source answers 0 at the end of the file and -1 on a local read error; a local
            // error shows no data connection message but still aborts.
            ssize_t n = io.source(buf.data(), buf.size());
            if (n == 0) break;
            TIoResult r = n < 0 ? TIoResult::Error : socket.WriteAll(buf.data(), static_cast<size_t>(n), waiter);
            if (r != TIoResult::Ok) {
                if (n >= 0) Display(std::string("Data connection: ") + IoResultText(r));
                moved = false;
                abort = r != TIoResult::Closed;  // a closed peer sends its own reply
                break;
            }
            count += n;
        }
        // After each chunk, the abort flag is checked and the progress callback gets its chance to
        // stop the transfer.
        if (waiter.Aborted() || !ReportProgress(count)) {
            moved = false;
            abort = true;
            break;
        }
    }
    if (abort) {
        // Closing our end first frees a server that is blocked writing to
        // it, so that it can read the ABOR.
        data.Close();
        AbortExchange();
        return TTransferOutcome::Failed;
    }
    // An upload first finishes sending so that the server sees the end of the file. The final
    // reply must then be a success and every byte must have moved.
    if (io.source) socket.FinishSending(waiter);
    data.Close();
    return control.ReadReply(reply) && reply.IsSuccess() && moved ? TTransferOutcome::Done : TTransferOutcome::Failed;
}

bool TVtFtp::SendTypeFor(bool binary) {
    if (binaryKnown_ && binary_ == binary) return true;
    if (!SimpleCommand("TYPE", binary ? "I" : "A")) return false;
    binary_ = binary;
    binaryKnown_ = true;
    return true;
}

// --- connection --------------------------------------------------------------

bool TVtFtp::Fail(const std::string& message) {
    // The message is UTF-8 and is converted to CP932 once for the trace, the control channel and
    // lastError_; the call always answers false.
    const std::string text = common::Utf8ToSjis(message);
    Display(text);
    session_->control.NoteFailure(text);
    lastError_ = text;
    return false;
}

bool TVtFtp::OpenAndLogin(std::string& error) {
    TFtpControl& control = session_->control;
    // The steps run in order: connect, implicit TLS before the greeting, the greeting, explicit
    // AUTH TLS, USER and PASS, data protection, then FEAT. Only the connect and TLS steps fill
    // error.
    if (control.Open(connectHost_, connectPort_, error) != TIoResult::Ok) return false;
    if (Encryption == TEncryption::Implicit && !SecureControl(error)) return false;
    TFtpReply reply;
    do {
        if (!control.ReadReply(reply)) return false;
    } while (reply.IsPreliminary());  // 120: ready in a moment
    if (reply.code != 220) return false;
    if (Encryption == TEncryption::Explicit) {
        if (!control.Command("AUTH", "TLS", reply)) return false;
        // Never on in the clear: the profile asks for encryption, and the
        // password must not cross the network readable.
        if (reply.code != 234) {
            control.Close();
            return Fail("サーバーが暗号化(AUTH TLS)を受け付けません。暗号化なしでは接続しません\r\n" +
                        common::SjisToUtf8(reply.lines.empty() ? std::string() : reply.lines.back()));
        }
        if (!SecureControl(error)) return false;
    }
    if (!control.Command("USER", loginName_, reply)) return false;
    // A server that answers USER with 230 needs no PASS; 331 asks for it, and anything other than
    // 230 at the end is a failed login.
    if (reply.code == 331 && !control.Command("PASS", password_, reply)) return false;
    if (reply.code != 230) return false;
    // Every encrypted login also protects the data connections, or fails.
    if (Encryption != TEncryption::None && !ProtectDataConnections()) return false;
    LearnFeatures();
    return control.IsOpen();
}

bool TVtFtp::SecureControl(std::string& error) {
    TFtpControl& control = session_->control;
    if (control.StartTls(connectHost_, error) != TIoResult::Ok) {
        return Fail("暗号化通信を開始できませんでした: " + error);
    }
    if (AcceptCertificate()) return true;
    control.Close();
    return false;
}

bool TVtFtp::AcceptCertificate() {
    const TPeerCertificate peer = session_->control.Tls()->Peer();
    // The order of checks is: a verified certificate is accepted, a missing one is refused, a
    // stored fingerprint must match exactly, and otherwise the user is asked.
    if (peer.verified) return true;
    if (!peer.present) return Fail("サーバーの証明書がないため接続しません");
    const std::string details = CertificateDetails(peer.info);
    if (!TrustedCertificate.empty()) {
        if (peer.info.Fingerprint == TrustedCertificate) return true;
        return Fail("サーバーの証明書が、以前に信頼した証明書から変わっています。なりすましの恐れがあるため接続しません\r\n(" +
                    peer.reason + ")\r\n" + details + "\r\n信頼した証明書の SHA-256: " + TrustedCertificate);
    }
    const std::string question = "サーバーの証明書を確認できません (" + peer.reason + ")\r\n\r\n" + details +
                                 "\r\n\r\nこの証明書を信頼して接続しますか？\r\n(信頼すると指紋がプロファイルに保存されます)";
    // Refusing is the safe answer: a run without a window never trusts.
    const platform::TAnswer answer = platform::Services().questions->Ask(
        question, kProgramName, platform::TButtons::YesNo, platform::TIcon::Warning, platform::TAnswer::No,
        platform::TAnswer::No);
    if (answer == platform::TAnswer::Yes) {
        // The accepted fingerprint is kept in TrustedCertificate, so the next connection checks it
        // without asking.
        TrustedCertificate = peer.info.Fingerprint;
        return true;
    }
    return Fail("サーバーの証明書が信頼されていないため接続しません (" + peer.reason + ")\r\nSHA-256: " +
                peer.info.Fingerprint);
}

bool TVtFtp::ProtectDataConnections() {
    TFtpControl& control = session_->control;
    TFtpReply reply;
    if (!control.Command("PBSZ", "0", reply)) return false;
    // PROT P is sent only when PBSZ 0 succeeded. A failure of either leaves reply unsuccessful and
    // closes the connection.
    if (reply.IsSuccess() && !control.Command("PROT", "P", reply)) return false;
    if (!reply.IsSuccess()) {
        control.Close();
        return Fail("サーバーがデータ接続の暗号化(PROT P)を受け付けません\r\n" +
                    common::SjisToUtf8(reply.lines.empty() ? std::string() : reply.lines.back()));
    }
    // Set only once PROT P has been accepted.
    control.ProtectData = true;
    return true;
}

//   211-Features:
//    EPSV
//    UTF8
//   211 End
void TVtFtp::LearnFeatures() {
    TFtpControl& control = session_->control;
    // Both features are reset first, so a reconnect does not keep what the previous server
    // offered; a failed FEAT leaves both off.
    control.SetUtf8(false);
    extendedPassive_ = false;
    bool utf8 = false;
    TFtpReply reply;
    if (!control.Command("FEAT", {}, reply)) return;
    if (reply.code == 211) {
        // Feature lines lie between the first and the last line. Leading spaces are dropped and
        // the first word is upper-cased, so " utf8" counts as UTF8.
        for (size_t i = 1; i + 1 < reply.lines.size(); ++i) {
            std::string feature = reply.lines[i];
            while (!feature.empty() && feature.front() == ' ') feature.erase(0, 1);
            feature = feature.substr(0, feature.find(' '));
            for (char& c : feature) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (feature == "EPSV") extendedPassive_ = true;
            if (feature == "UTF8") utf8 = true;
        }
    }
    // With NameEncoding set to Utf8, UTF-8 names are used even when FEAT did not offer them; OPTS
    // is then not sent.
    const bool names = NameEncoding == TNameEncoding::Utf8 || (NameEncoding == TNameEncoding::Auto && utf8);
    // Servers that announce UTF8 expect the client to say it wants it.
    if (names && utf8 && !control.Command("OPTS", "UTF8 ON", reply)) return;
    control.SetUtf8(names);
}

bool TVtFtp::AskStartingDir(const std::string& dir) {
    const TPrompt& p = kMissingDirPrompt;
    // The folder is CP932 and the question is UTF-8, so it is converted first; only the first "%s"
    // is filled in.
    std::string text = ReplacePlaceholder(IsJapan ? p.japanese : p.english, common::SjisToUtf8(dir));
    // Creating the profile's folder destroys nothing: it is the safe answer
    // of a run without a window too.
    return platform::Services().questions->Ask(text, kProgramName, platform::TButtons::YesNo, platform::TIcon::Warning,
                                               platform::TAnswer::Yes) == platform::TAnswer::Yes;
}

bool TVtFtp::Connect(const std::string& host, const std::string& user, const std::string& proxyPort,
                     const std::string& proxyHost, bool passive, const std::string& port, const std::string& startDir,
                     const std::string& password) {
    TOperation op(*this);
    // Any earlier connection is closed first, so each call starts a fresh session.
    session_->control.Close();
    platform::IQuestions& questions = *platform::Services().questions;
    auto ask = [&](const TPrompt& prompt) -> std::optional<std::string> {
        auto answer = questions.InputBox("FTP", IsJapan ? prompt.japanese : prompt.english, "");
        if (!answer) return std::nullopt;
        return common::Utf8ToSjis(*answer);
    };

    std::string hostName = host;
    // An empty host is asked for again until one is typed or the box is cancelled. User and
    // password are asked for once each, and empty answers are accepted.
    while (hostName.empty()) {
        auto answer = ask(kHostPrompt);
        if (!answer) return false;
        hostName = *answer;
    }
    std::string login = user;
    bool typedUser = false;
    if (login.empty()) {
        auto answer = ask(kUserPrompt);
        if (!answer) return false;
        login = *answer;
        typedUser = true;
    }
    std::string pass = password;
    if (pass.empty()) {
        auto answer = ask(kPasswordPrompt);
        if (!answer) return false;
        pass = *answer;
    }

    if (!proxyHost.empty()) {
        connectHost_ = proxyHost;
        connectPort_ = PortOrDefault(proxyPort, 21);
        // Through a proxy, the login is user@host unless the user was typed in, in which case it
        // is sent as typed. The proxy port defaults to 21.
        loginName_ = typedUser ? login : login + "@" + hostName;
    } else {
        connectHost_ = hostName;
        connectPort_ = PortOrDefault(port, Encryption == TEncryption::Implicit ? kImplicitTlsPort : 21);
        loginName_ = login;
    }
    password_ = pass;
    passive_ = passive;

    std::string error;
    if (!OpenAndLogin(error)) {
        session_->control.Close();
        return false;
    }
    // A new session's mode is unknown, so TYPE A is always sent here.
    binaryKnown_ = false;
    if (!SendTypeFor(false)) return false;
    if (startDir.empty() || ChangeDir(startDir)) return true;
    if (!AskStartingDir(startDir)) return false;
    std::string target = startDir;
    // startDir is not empty at this point, so front() has a character to read. A relative folder
    // is taken from the server's current folder.
    if (target.front() != '/') {
        std::string current;
        if (!CurrentDir(current)) return false;
        target = JoinRemote(current, startDir);
    }
    return ForceDirs(target) && ChangeDir(target);
}

bool TVtFtp::Reconnect() {
    TOperation op(*this);
    // Reuses the host, port, login and password that the last Connect stored.
    session_->control.Close();
    std::string error;
    if (!OpenAndLogin(error)) {
        session_->control.Close();
        return false;
    }
    // The new session starts in the server's default mode, whatever was set
    // before: the next transfer must say which one it wants.
    binaryKnown_ = false;
    return true;
}

void TVtFtp::Disconnect() {
    TOperation op(*this);
    TFtpControl& control = session_->control;
    if (control.IsOpen()) {
        // QUIT waits at most kAbortReplyMs and its reply is ignored; the connection is closed
        // either way. The next outermost operation sets the idle timeout again.
        session_->waiter.idleTimeoutMs = kAbortReplyMs;
        TFtpReply reply;
        control.Command("QUIT", {}, reply);
    }
    control.Close();
}

// --- directories ---------------------------------------------------------------

bool TVtFtp::CurrentDir(std::string& dir) {
    TOperation op(*this);
    TFtpReply reply;
    // Only a 257 reply carries the folder.
    if (!session_->control.Command("PWD", {}, reply) || reply.code != 257) return false;
    return ParsePwdReply(reply.LastText(), dir);
}

bool TVtFtp::ChangeDir(const std::string& path) {
    TOperation op(*this);
    TFtpReply reply;
    // CWD counts as done on 250 or 200.
    return session_->control.Command("CWD", path, reply) && (reply.code == 250 || reply.code == 200);
}

bool TVtFtp::MakeDir(const std::string& dir, const std::string& name) {
    TOperation op(*this);
    // Sent as a single MKD of the joined path.
    return SimpleCommand("MKD", JoinRemote(dir, name));
}

bool TVtFtp::RemoveDir(const std::string& dir, const std::string& name) {
    TOperation op(*this);
    if (Refuse("remove", name)) return false;
    return SimpleCommand("RMD", JoinRemote(dir, name));
}

bool TVtFtp::DeleteFile(const std::string& dir, const std::string& name) {
    TOperation op(*this);
    if (Refuse("delete", name)) return false;
    return SimpleCommand("DELE", JoinRemote(dir, name));
}

bool TVtFtp::Rename(const std::string& dir, const std::string& oldName, const std::string& newName) {
    TOperation op(*this);
    if (Refuse("rename", oldName) || Refuse("rename to", newName)) return false;
    TFtpReply reply;
    // RNTO is sent only after RNFR was answered with 350.
    if (!session_->control.Command("RNFR", JoinRemote(dir, oldName), reply) || reply.code != 350) return false;
    return SimpleCommand("RNTO", JoinRemote(dir, newName));
}

bool TVtFtp::Chmod(const std::string& dir, const std::string& name, const std::string& perm) {
    TOperation op(*this);
    if (Refuse("change", name)) return false;
    // Sent as, for example, "site chmod 644 /pub/a.html".
    return SimpleCommand("site", "chmod " + perm + " " + JoinRemote(dir, name));
}

bool TVtFtp::ForceDirs(const std::string& path) {
    TOperation op(*this);
    const std::vector<std::string> parts = PathComponents(path);
    size_t existing = parts.size();
    while (existing > 0 && !ChangeDir(AbsolutePath(parts, existing))) --existing;
    // Nothing of the path exists: start from the root, since the components
    // below are entered relative to the current directory.
    if (existing == 0 && !ChangeDir("/")) return false;
    for (size_t i = existing; i < parts.size(); ++i) {
        // For "/a/b/c" where only /a exists, this sends MKD /a/b, CWD b, MKD /a/b/c and CWD c, and
        // ends inside the full path.
        if (!MakeDir(AbsolutePath(parts, i), parts[i]) || !ChangeDir(parts[i])) return false;
    }
    return true;
}

bool TVtFtp::RemoveTree(const std::string& dir, const std::string& name) {
    TOperation op(*this);
    // Enters the folder relative to the current one and empties it depth first; the first failure
    // stops the walk where it is.
    if (Refuse("remove", name) || !ChangeDir(name)) return false;
    std::string here;
    TVtFileList entries;
    if (!List(here, entries)) return false;
    const std::string inside = JoinRemote(dir, name);
    for (const TVtFile& entry : entries) {
        // A listed name must stay inside this directory.
        if (Refuse("remove", entry.Name)) return false;
        bool removed = entry.IsDir ? RemoveTree(inside, entry.Name) : DeleteFile(inside, entry.Name);
        if (!removed) return false;
    }
    // Goes back up before RMD, since the folder being removed cannot be the current one.
    return ChangeDir("..") && RemoveDir(dir, name);
}

// --- listing -----------------------------------------------------------------

bool TVtFtp::List(std::string& dir, TVtFileList& list) {
    TOperation op(*this);
    // dir receives the folder that was listed, as PWD reports it.
    if (!CurrentDir(dir)) {
        lastError_ = "PWD失敗";
        return false;
    }
    if ((binary_ || !binaryKnown_) && !SendTypeFor(false)) {
        lastError_ = "ASCII失敗";
        return false;
    }
    std::string bytes;
    TTransferIo io;
    io.sink = [&bytes](const char* data, size_t size) {
        // A listing past kMaxListingBytes makes the sink answer false, which aborts the transfer
        // and fails List.
        if (bytes.size() + size > kMaxListingBytes) return false;
        bytes.append(data, size);
        return true;
    };
    ResetProgress(-1);
    if (Transfer("LIST", {}, io) != TTransferOutcome::Done) {
        lastError_ = "LIST失敗";
        return false;
    }
    lastListing_.clear();
    size_t start = 0;
    // Splits on LF and drops one trailing CR from each line; a last line without LF is kept too.
    while (start < bytes.size()) {
        size_t eol = bytes.find('\n', start);
        if (eol == std::string::npos) eol = bytes.size();
        std::string line = bytes.substr(start, eol - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lastListing_.push_back(std::move(line));
        start = eol + 1;
    }
    // OnListing sees the lines as received, before any name conversion.
    if (OnListing) OnListing(*this, lastListing_);

    const TListingNow now = ListingNowFrom(ClockRef().NowSeconds());
    const TListLayout layout = ListLayout();
    const bool utf8 = Utf8Names();
    for (const std::string& raw : lastListing_) {
        // Lines shorter than kShortestListingLine are skipped.
        if (raw.size() < kShortestListingLine) continue;
        // A UTF-8 server's names become the stored form (CP932); a name
        // CP932 cannot hold is left out rather than guessed at.
        std::optional<std::string> converted = utf8 ? common::Utf8ToSjisExact(raw) : std::optional<std::string>(raw);
        if (!converted) {
            Display("Name not representable in Shift_JIS, left alone: " + raw);
            continue;
        }
        const std::string& line = *converted;
        TVtFile file;
        std::string report;
        TLineResult result = ParseListingLine(line, layout, now, file, report, utf8);
        // The parser's report is shown as a warning whether or not the line was accepted.
        if (!report.empty()) platform::Services().questions->Show(report, kProgramName, platform::TIcon::Warning);
        if (result == TLineResult::Accepted) list.Add(std::move(file));
    }
    return true;
}

bool TVtFtp::GetFileInfo(const std::string& dir, const std::string& name, double& time, int64_t& size) {
    TOperation op(*this);
    if ((binary_ || !binaryKnown_) && !SendTypeFor(false)) return false;
    std::string current;
    if (!CurrentDir(current)) return false;
    // CWDs into dir only when it differs from the current folder (compared with a trailing slash),
    // and the current folder stays changed afterwards.
    if (WithSlash(current) != WithSlash(dir) && !ChangeDir(dir)) return false;
    TVtFileList list;
    if (!List(current, list)) return false;
    // Only a file, not a folder, of that name gives the time and size.
    int index = list.IndexOf(name, false);
    if (index < 0) return false;
    time = list.Items(index).Time;
    size = list.Items(index).Size;
    return true;
}

// --- files -------------------------------------------------------------------

bool TVtFtp::PutFile(const std::string& localFile, const std::string& dir, bool binary, const std::string& name) {
    TOperation op(*this);
    if (!SendTypeFor(binary)) return false;
    int fd = ::open(localFile.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // The progress total is the local file's size, or -1 when the file cannot be opened or read.
    ResetProgress(fd >= 0 && ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1);
    if (fd < 0) {
        Display("Cannot read " + localFile);
        return false;
    }
    const std::string remote = JoinRemote(dir, name);
    TLineEndConverter lineEnds;
    std::string converted;
    size_t convertedPos = 0;
    TTransferIo io;
    io.source = [&](char* buf, size_t capacity) -> ssize_t {
        if (binary) {
            ssize_t n;
            do n = ::read(fd, buf, capacity); while (n < 0 && errno == EINTR);
            return n;
        }
        if (convertedPos == converted.size()) {
            // In ASCII mode half a chunk is read at a time, so that even a doubling from LF to CR
            // LF fits one chunk.
            std::vector<char> raw(capacity / 2);
            ssize_t n;
            do n = ::read(fd, raw.data(), raw.size()); while (n < 0 && errno == EINTR);
            if (n <= 0) return n;
            lineEnds.ToWire(raw.data(), static_cast<size_t>(n), converted);
            convertedPos = 0;
        }
        size_t take = std::min(capacity, converted.size() - convertedPos);
        std::copy_n(converted.data() + convertedPos, take, buf);
        convertedPos += take;
        return static_cast<ssize_t>(take);
    };
    TTransferOutcome outcome = Transfer("STOR", remote, io);
    ::close(fd);
    // A Refused outcome started no upload, so only a Failed one on a live connection sends DELE.
    // The DELE runs in a cleanup scope, so it is sent even when the user asked to abort; its reply
    // is ignored.
    if (outcome == TTransferOutcome::Failed && Connected()) {
        // The server took the upload and kept what arrived: remove the
        // broken file rather than leave half a page on the site.
        TCleanupScope cleanup(session_->waiter);
        TFtpReply reply;
        session_->control.Command("DELE", remote, reply);
    }
    return outcome == TTransferOutcome::Done;
}

bool TVtFtp::GetFile(const std::string& dir, const std::string& name, bool binary, const std::string& localFile) {
    TOperation op(*this);
    if (Refuse("download", name)) return false;
    double time = 0;
    int64_t size = 0;
    // The size comes from a listing, which switches the type to ASCII and may change the current
    // folder. That is why TYPE is set only after it.
    ResetProgress(GetFileInfo(dir, name, time, size) ? size : -1);
    if (!SendTypeFor(binary)) return false;
    // A failed transfer leaves the temporary file to its destructor, which removes it, and the old
    // target stays as it was.
    TPartFile part(localFile);
    if (!part.IsOpen()) {
        Display("Cannot write " + localFile);
        return false;
    }
    TLineEndConverter lineEnds;
    std::string converted;
    TTransferIo io;
    io.sink = [&](const char* data, size_t n) {
        if (binary) return part.Write(data, n);
        lineEnds.FromWire(data, n, converted);
        return part.Write(converted.data(), converted.size());
    };
    if (Transfer("RETR", JoinRemote(dir, name), io) != TTransferOutcome::Done) return false;
    if (!binary) {
        // A CR held back at the end of the last chunk is written before the commit.
        lineEnds.FlushFromWire(converted);
        if (!part.Write(converted.data(), converted.size())) return false;
    }
    return part.Commit();
}

}  // namespace uploader
