#pragma once
// The values of a host profile and of the "Common" section that an
// automatic run reads, with the defaults of the automatic run.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace common {
class TIniDocument;
class TIniFile;
}

namespace uploader {

inline constexpr std::string_view kCommonSection = "Common";

struct TRunProfile {
    std::string Name;  // the section

    // Profile section.
    std::string Local;            // "Local": local folder, native (CP932 "/" path in the file)
    std::string Host;             // "Host"
    std::string User;             // "User"
    std::string Pass;             // "Pass"
    std::string Dir;              // "Dir": starting directory
    std::string Port = "21";      // "Port"
    bool Pasv = false;            // "Pasv"
    int NameCode = 0;             // "NameCode": names on the server, 0 auto, 1 Shift_JIS, 2 UTF-8
    int Encryption = 0;           // "Encryption": 0 none, 1 explicit TLS, 2 implicit TLS
    std::string TrustCert;        // "TrustCert" while "TrustHost" is the host
    std::string Ignore;           // "Ignore": exclusion list as stored
    uint8_t Over = 1;             // "Over": overwrite rule 0..4
    bool CheckDate = true;        // "CheckDate": measure the server clock offset
    double Time = 0;              // "Time": server clock offset in days
    int Delete = 2;               // "Delete": 0 delete all, 1 ask, 2 keep
    std::vector<std::string> PermValues;  // "Perm%d" from 0, as stored
    bool IgnorePerm = false;      // "IgnorePerm"
    // Keys whose names begin with "upload" (any case): their names, and
    // their values as native paths. They restrict one run only.
    std::vector<std::string> UploadKeys;
    std::vector<std::string> UploadOnly;

    // "Common".
    int Latitude = 5;             // "Latitude": tolerance in minutes
    std::string Proxy;            // "Proxy"
    std::string ProxyPort = "21"; // "ProxyPort"
    std::string Ascii = ".txt,.htm,.html";  // "Ascii", as stored (CP932)
    bool LogSave = false;         // "LogSave"
    std::array<std::string, 5> Sounds;  // "SE0".."SE4", native paths
};

TRunProfile ReadRunProfile(const common::TIniDocument& doc, std::string_view profile);

// What a successful run in rule 2 leaves in the profile once the offset has
// been measured: "Time" and "CheckDate" = 0.
bool WriteMeasuredOffset(common::TIniFile& ini, std::string_view profile, double offset);

// Keeps the fingerprint of a certificate the user has just trusted.
bool WriteTrustedCertificate(common::TIniFile& ini, std::string_view profile, const std::string& host,
                             const std::string& fingerprint);

// Removes the "upload..." keys that restricted this run.
bool ConsumeUploadKeys(common::TIniFile& ini, std::string_view profile, const std::vector<std::string>& keys);

}  // namespace uploader
