#pragma once
// "Skyferry.ini" as the uploader's windows see it: the host profiles (one
// section each, named in CP932) and the "Common" section, read with the
// defaults of each reader and written back key by key. The automatic run
// reads its own view (run_profile.h).
//
//   [Common]
//   DefHost=0
//   Ascii=.txt,.htm,.html
//   Latitude=5
//   Proxy0=proxy.example.jp
//   [Home]
//   Host=ftp.example.jp
//   User=me
//   Pass=secret
//   Dir=public_html
//   Port=21
//   Over=2
//   Local=/home/me/site/
//   Perm0=/home/me/site/cgi-bin/,755
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {
class TIniDocument;
}

namespace uploader {

inline constexpr const char* kSettingsFileName = "Skyferry.ini";
// The settings file holds the password in the clear.
inline constexpr unsigned kSettingsFileMode = 0600;
inline constexpr unsigned kDataFolderMode = 0700;

// Makes the data folder private to the user (it holds the settings file with
// the password, the transfer records and "log.txt"); false when it could not
// be created or restricted.
bool PrivateDataFolder(const std::string& folder);

// Takes group and other access away from an existing settings file (one
// written by an older version or by hand); false when it stays readable.
bool RestrictSettingsFile(const std::string& path);

// The three readers of a profile; each has its own defaults.
enum class TProfileReader { Login, Manual, Auto };

struct THostProfile {
    std::string Host;   // CP932 as stored
    std::string User;
    std::string Pass;
    std::string Dir;
    std::string Port = "21";
    bool Pasv = false;
    int NameCode = 0;  // "NameCode" ("サーバーのファイル名"): 0 自動, 1 Shift_JIS, 2 UTF-8
    int Encryption = 0;  // "Encryption" ("暗号化"): 0 なし, 1 明示的TLS, 2 暗黙的TLS
    std::string TrustCert;  // fingerprint trusted for this host (read only; see TrustedCertificateOf)
    int Over = 2;
    bool CheckDate = false;
    bool HasTime = false;        // whether "Time" exists
    std::string Time = "0";      // decimal text as stored
    int Delete = 1;
    std::string Local;           // native UTF-8
    std::string Ignore;          // CP932 as stored
    std::vector<std::string> PermValues;  // "Perm%d" values as stored
    bool IgnorePerm = false;
};

// The SHA-256 fingerprint of a certificate the user chose to trust for the
// profile, kept in "TrustCert" with the host it was trusted for in
// "TrustHost": it stands only while the profile names that host, so that a
// profile pointed at another server asks again instead of refusing.
//   TrustCert=3A:9F:...:C2
//   TrustHost=ftp.example.jp
std::string TrustedCertificateOf(const common::TIniDocument& doc, std::string_view section);
void SetTrustedCertificate(common::TIniDocument& doc, std::string_view section, const std::string& host,
                           const std::string& fingerprint);
// Empty fingerprint: both keys go.
void ForgetTrustedCertificate(common::TIniDocument& doc, std::string_view section);

// The captions of "暗号化" in the order of the stored values.
inline constexpr const char* kEncryptionCaptions[] = {"なし", "明示的TLS", "暗黙的TLS (port 990)"};

// The port text after "暗号化" changed from `from` to `to`: implicit TLS
// has its own port, so the usual one (empty or "21") becomes "990" and
// back; a port the user chose stays.
std::string PortAfterEncryptionChange(const std::string& port, int from, int to);

THostProfile ReadHostProfile(const common::TIniDocument& doc, std::string_view section, TProfileReader reader);

// What "更新(&U)" of the profile dialog writes: every key of the first tab;
// "CheckDate" true when the box is checked, or when the profile has no
// measured "Time" yet; the "Perm..." keys replaced by the list numbered
// from 0. False when the local folder has no CP932 form (nothing written).
bool WriteHostProfile(common::TIniDocument& doc, std::string_view section, const THostProfile& profile,
                      bool checkDateBox);

inline constexpr size_t kRecentProxies = 5;
inline constexpr size_t kSoundEvents = 5;

struct TCommonSettings {
    int DefHost = 0;
    std::string Ascii = ".txt,.htm,.html";  // CP932 as stored
    int Latitude = 5;
    bool LogSave = false;
    bool AutoExit = false;
    std::string Proxy;
    std::string ProxyPort = "21";
    std::vector<std::string> RecentProxies;  // "Proxy0".. most recent first
    std::string RasCon;
    int RasDis = 0;
    std::array<std::string, kSoundEvents> Sounds;  // native paths
};

TCommonSettings ReadCommonSettings(const common::TIniDocument& doc, TProfileReader reader);
// Everything the profile dialog keeps in "Common" (not "ExePath").
void WriteCommonSettings(common::TIniDocument& doc, const TCommonSettings& settings);

// Moves `host` to the front of the recent proxy list (inserting it when
// new); the list keeps five entries. An empty host changes nothing.
void RememberProxy(std::vector<std::string>& recent, const std::string& host);

// The profile sections, sorted without regard to case; "Common" left out.
std::vector<std::string> ProfileNames(const common::TIniDocument& doc);
// The section of a profile named in UTF-8 (as on the command line): the
// CP932 section that matches it without regard to ASCII case.
std::optional<std::string> FindProfile(const common::TIniDocument& doc, std::string_view utf8Name);

// A trace line with the password hidden: ">> PASS" and a password become
// ">> PASS ****", whatever its length. Other lines come back unchanged.
std::string MaskPasswordLine(std::string_view line);

// A permission as the dialogs accept it: one to three octal digits
// ("7", "44", "755"); anything else, "8" or "0755" included, is refused.
bool IsPermissionText(std::string_view text);

// What the command line asks for.
struct TStartChoice {
    enum TWindow { ProfileDialog, Manual, Automatic, None } window = ProfileDialog;
    std::string settingsPath;  // the settings file to use
    std::string profile;       // CP932 section, for Manual and Automatic
    std::string asked;         // the profile name as given (UTF-8), when one was
};

// `args` without the program name. "-m<name>" and "-a<name>" open their
// window for a profile whose "Host" is set; any other letter ends the
// program; an unknown or host-less profile opens the profile dialog. A
// first argument naming an existing file is the settings file.
TStartChoice ChooseStart(const std::vector<std::string>& args, const std::string& dataFolder);

}  // namespace uploader
