#pragma once
// The uploader's FTP client: one object per window that talks to a server.
//
// Every operation answers a success flag and never throws. Remote paths are
// "/"-separated CP932 bytes sent as stored; local paths are native UTF-8.
// While a call blocks on the network, OnPump runs at least every Timeout
// milliseconds so that the window stays responsive and can set an abort
// flag; RequestAbort() (or the progress callback's abort flag) ends the
// running call with failure.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class IClock;
}

namespace uploader {

// One parsed entry of a remote directory listing.
struct TVtFile {
    std::string Name;        // CP932; a link's " -> target" is cut off
    int64_t Size = 0;        // bytes as listed; 0 when the listing gives none
    double Time = 0;         // days since 1899-12-30, server clock, to the minute
    int Perm[3] = {0, 0, 0}; // owner, group, other: read 4, write 2, execute 1
    // False when the listing gave no permission string (Windows layout, or a
    // fixed layout without that column): Perm is then all 0 and means
    // "unknown", never "no access"; callers must not send it back as a chmod.
    bool HasPerm = false;
    bool IsDir = false;
    bool IsLink = false;

    // "644"-style text of Perm; empty when HasPerm is false.
    std::string PermText() const;
};

// Ordered list of listing entries.
class TVtFileList {
public:
    void Clear() { items_.clear(); }
    void Assign(const TVtFileList& other) { items_ = other.items_; }
    void Add(TVtFile file) { items_.push_back(std::move(file)); }
    int Count() const { return static_cast<int>(items_.size()); }
    TVtFile& Items(int index) { return items_.at(static_cast<size_t>(index)); }
    const TVtFile& Items(int index) const { return items_.at(static_cast<size_t>(index)); }
    // Index of the first entry whose Name equals `name` exactly
    // (case-sensitive) and whose IsDir equals `isDir`; -1 when none.
    int IndexOf(std::string_view name, bool isDir) const;

    std::vector<TVtFile>::const_iterator begin() const { return items_.begin(); }
    std::vector<TVtFile>::const_iterator end() const { return items_.end(); }

private:
    std::vector<TVtFile> items_;
};

// Layout of listing lines, from the profile keys "ParseDirMax" ...
// "ParseDirSize". Max <= 0 means automatic recognition.
struct TListLayout {
    int ParseDirMax = 0;
    int ParseDirName = -1;
    int ParseDirPerm = -1;
    int ParseDirMonth = -1;
    int ParseDirDay = -1;
    int ParseDirTime = -1;
    int ParseDirSize = -1;
};

// The layout used by every client of this process; replaced when a window
// starts working on another profile.
TListLayout& ListLayout();

// Reads the layout keys of a profile section from anything with
// ReadInteger(section, key, fallback) (common::TIniFile).
template <class Ini>
TListLayout ReadListLayout(const Ini& ini, std::string_view section) {
    TListLayout l;
    l.ParseDirMax = static_cast<int>(ini.ReadInteger(section, "ParseDirMax", 0));
    l.ParseDirName = static_cast<int>(ini.ReadInteger(section, "ParseDirName", -1));
    l.ParseDirPerm = static_cast<int>(ini.ReadInteger(section, "ParseDirPerm", -1));
    l.ParseDirMonth = static_cast<int>(ini.ReadInteger(section, "ParseDirMonth", -1));
    l.ParseDirDay = static_cast<int>(ini.ReadInteger(section, "ParseDirDay", -1));
    l.ParseDirTime = static_cast<int>(ini.ReadInteger(section, "ParseDirTime", -1));
    l.ParseDirSize = static_cast<int>(ini.ReadInteger(section, "ParseDirSize", -1));
    return l;
}

// dir + "/" + name, with one "/" only: "/" + "a" is "/a", "/x/" + "a" is
// "/x/a", "/x" + "/a" is "/x/a". An empty dir gives the name alone (relative
// to the current directory).
std::string JoinRemote(std::string_view dir, std::string_view name);

class TVtFtp;

// A trace line: status texts, "<< " + received reply line, ">> " + sent
// command ("PASS ****" for the password). Bytes as on the wire (CP932).
using TFtpDisplayEvent = std::function<void(TVtFtp& sender, const std::string& msg)>;
// Transfer progress; setting `abort` ends the transfer (ABOR, connection
// closed, the operation answers false).
using TFtpProgressEvent = std::function<void(TVtFtp& sender, int64_t count, int64_t all, int64_t bytesSec,
                                             int64_t remainTime, bool& abort)>;
// Raw lines of every successful LIST.
using TFtpListingEvent = std::function<void(TVtFtp& sender, const std::vector<std::string>& lines)>;
// Runs while a call blocks (at least every Timeout ms).
using TFtpPumpEvent = std::function<void()>;

class TFtpSession;  // the connections; internal

// How names travel: the profile's "サーバーのファイル名".
enum class TNameEncoding {
    Auto = 0,      // UTF-8 when the server announces UTF8 in FEAT
    ShiftJis = 1,  // names as stored (CP932), listings guessed as before
    Utf8 = 2,      // always UTF-8
};
// The stored "NameCode" of a profile; anything unknown means Auto.
inline TNameEncoding NameEncodingOf(int64_t stored) {
    return stored == 1 ? TNameEncoding::ShiftJis : stored == 2 ? TNameEncoding::Utf8 : TNameEncoding::Auto;
}

// The profile's "暗号化": how the connection is protected.
enum class TEncryption {
    None = 0,      // plain FTP
    Explicit = 1,  // "AUTH TLS" on the usual port, then "PBSZ 0", "PROT P"
    Implicit = 2,  // TLS from the first byte (port 990 unless the profile names one)
};
// The stored "Encryption" of a profile. A value this version does not know
// asked for some encryption: it never means plain FTP.
inline TEncryption EncryptionOf(int64_t stored) {
    return stored == 0 ? TEncryption::None : stored == 2 ? TEncryption::Implicit : TEncryption::Explicit;
}
inline constexpr int kImplicitTlsPort = 990;

class TVtFtp {
public:
    TVtFtp();
    ~TVtFtp();
    TVtFtp(const TVtFtp&) = delete;
    TVtFtp& operator=(const TVtFtp&) = delete;

    // --- settings -------------------------------------------------------
    bool IsJapan = false;           // language of the prompts
    int Timeout = 50;               // pump interval in ms (not a network limit)
    int IdleTimeoutMs = 120000;     // a connect, reply or transfer with no progress
                                    // for this long fails; 0 = never
    TFtpDisplayEvent OnDisplay;
    TFtpProgressEvent OnProgress;
    TFtpListingEvent OnListing;
    TFtpPumpEvent OnPump;
    platform::IClock* Clock = nullptr;  // null: platform::Services().clock
    // Applied at the next Connect or Reconnect.
    TNameEncoding NameEncoding = TNameEncoding::Auto;
    TEncryption Encryption = TEncryption::None;
    // SHA-256 fingerprint ("AB:CD:...") of a server certificate the user
    // trusts although it does not verify: the profile's stored one, and
    // the one the user has just accepted when asked. A certificate that
    // does not verify and differs from it is refused.
    std::string TrustedCertificate;

    // --- operations (remote names CP932, local paths UTF-8) --------------
    bool Connect(const std::string& host, const std::string& user, const std::string& proxyPort,
                 const std::string& proxyHost, bool passive, const std::string& port, const std::string& startDir,
                 const std::string& password);
    bool CurrentDir(std::string& dir);
    bool List(std::string& dir, TVtFileList& list);
    bool ChangeDir(const std::string& path);
    bool PutFile(const std::string& localFile, const std::string& dir, bool binary, const std::string& name);
    bool GetFile(const std::string& dir, const std::string& name, bool binary, const std::string& localFile);
    bool GetFileInfo(const std::string& dir, const std::string& name, double& time, int64_t& size);
    bool DeleteFile(const std::string& dir, const std::string& name);
    bool RemoveDir(const std::string& dir, const std::string& name);
    bool RemoveTree(const std::string& dir, const std::string& name);
    bool MakeDir(const std::string& dir, const std::string& name);
    bool ForceDirs(const std::string& path);
    bool Rename(const std::string& dir, const std::string& oldName, const std::string& newName);
    bool Chmod(const std::string& dir, const std::string& name, const std::string& perm);
    bool Connected() const;
    // ABOR when connected, then the data connection is closed.
    void Abort();
    // Logs in again with the host, port, user and password of the last
    // Connect, without prompts and without changing directory.
    bool Reconnect();
    // QUIT (when connected) and close.
    void Disconnect();

    // Asks the running call to stop at its next pump; it answers false.
    // Cleared when the next operation starts.
    void RequestAbort();

    // --- state ----------------------------------------------------------
    const std::string& LastError() const { return lastError_; }
    // The server's last refusal in the last operation (a 4xx/5xx reply line,
    // CP932), or why no reply came ("connection closed"); what a failure
    // report shows beside the file. Empty when the operation saw neither.
    std::string LastReply() const;
    // Names go to this server in UTF-8 (decided at login).
    bool Utf8Names() const;
    const std::vector<std::string>& LastListing() const { return lastListing_; }
    bool BinaryFlag() const { return binary_; }
    bool Passive() const { return passive_; }

private:
    struct TProgressState {
        uint64_t startTick = 0;
        int64_t lastBytes = 0;
        int64_t total = 0;
        int64_t rate = 0;
    };

    enum class TTransferOutcome { Done, Refused, Failed };  // Refused: no preliminary reply
    struct TTransferIo;
    class TOperation;

    TTransferOutcome Transfer(std::string_view command, const std::string& argument, TTransferIo& io);
    void AbortExchange();
    bool SimpleCommand(std::string_view command, const std::string& argument);
    bool OpenAndLogin(std::string& error);
    // TLS on the control connection and the decision on its certificate.
    bool SecureControl(std::string& error);
    bool AcceptCertificate();
    bool ProtectDataConnections();
    // A failure the user must read: the trace, LastError and LastReply.
    bool Fail(const std::string& message);
    // FEAT, and OPTS UTF8 ON where names go in UTF-8.
    void LearnFeatures();
    bool Refuse(const char* what, const std::string& name);
    bool SendTypeFor(bool binary);
    bool AskStartingDir(const std::string& dir);
    void ResetProgress(int64_t total);
    bool ReportProgress(int64_t count);  // false: the handler asked to abort
    void Display(const std::string& line);
    platform::IClock& ClockRef() const;

    std::unique_ptr<TFtpSession> session_;
    std::string lastError_;
    std::vector<std::string> lastListing_;
    bool binary_ = false;
    bool binaryKnown_ = false;  // false after (re)login: the next transfer sends TYPE
    bool passive_ = false;
    bool extendedPassive_ = false;  // EPSV offered and not refused
    bool abortRequested_ = false;
    int depth_ = 0;  // nesting of operations (List inside GetFileInfo ...)
    // What Reconnect uses.
    std::string connectHost_;
    int connectPort_ = 21;
    std::string loginName_;
    std::string password_;
    TProgressState progress_;
};

}  // namespace uploader
