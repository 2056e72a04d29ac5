/*
 * Reads and writes host profiles and the common section of the settings document, and decides how
 * the program starts. Each reader (login, manual, automatic) has its own fallbacks in kDefaults,
 * and integer fields are clamped into their ranges as they are read. Paths are CP932 in the
 * document and UTF-8 in memory; a write that can't convert a path exactly leaves it out. Helpers
 * tighten file modes, keep a server-certificate fingerprint bound to one host, maintain the
 * recent-proxy list, list and find profiles, and mask password lines.
 */
#include "uploader/profile.h"

#include <algorithm>
#include <sys/stat.h>

#include "common/codepage.h"
#include "common/convert.h"
#include "common/fileutil.h"
#include "common/format.h"
#include "common/inifile.h"
#include "uploader/permlist.h"
#include "uploader/run_profile.h"
#include "uploader/vtftp.h"

namespace uploader {

namespace {

struct TReaderDefaults {
    const char* port;
    int over;
    bool checkDate;
    int deleteMode;
    int latitude;
};

// Port, Over, CheckDate, Delete, Latitude as each reader falls back on them.
// The manual window never reads "Delete"; it keeps the dialog's value.
constexpr TReaderDefaults kDefaults[] = {
    /* Login  */ {"21", 2, false, 1, 5},
    /* Manual */ {"ftp", 1, true, 1, 0},
    /* Auto   */ {"21", 1, true, 2, 5},
};

// Indexes kDefaults by the enum value, so the TProfileReader order must match the rows: Login,
// Manual, Auto.
const TReaderDefaults& DefaultsOf(TProfileReader reader) { return kDefaults[static_cast<int>(reader)]; }

// A missing key reads as empty text, which is handed to StrToIntDef together with the fallback.
int Integer(const common::TIniDocument& doc, std::string_view section, std::string_view key, int fallback) {
    return static_cast<int>(common::StrToIntDef(doc.Get(section, key, ""), fallback));
}

bool Boolean(const common::TIniDocument& doc, std::string_view section, std::string_view key, bool fallback) {
    // Any nonzero number counts as true, so "2" reads as true.
    return Integer(doc, section, key, fallback ? 1 : 0) != 0;
}

const char* BoolText(bool value) { return value ? "1" : "0"; }

std::string Numbered(const char* stem, size_t index) { return stem + std::to_string(index); }

}  // namespace

// Applies kDataFolderMode even to a folder that already existed, so one made with wider access is
// tightened. Answers false when creation or chmod fails.
bool PrivateDataFolder(const std::string& folder) {
    if (!common::DirectoryExists(folder) && !common::ForceDirectories(folder)) return false;
    return ::chmod(folder.c_str(), kDataFolderMode) == 0;
}

bool RestrictSettingsFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return true;  // created 0600 when first written
    // Neither group nor others have any bit, so there is nothing to strip. Otherwise only the
    // owner bits are kept: 0644 becomes 0600.
    if ((st.st_mode & 077) == 0) return true;
    return ::chmod(path.c_str(), st.st_mode & 0700) == 0;
}

std::string TrustedCertificateOf(const common::TIniDocument& doc, std::string_view section) {
    const std::string host = doc.Get(section, "Host", "");
    // The stored fingerprint counts only while TrustHost equals the current Host (ASCII case
    // ignored). After Host is edited, the old fingerprint reads as empty.
    if (host.empty() || !common::SameText(doc.Get(section, "TrustHost", ""), host)) return {};
    return doc.Get(section, "TrustCert", "");
}

void SetTrustedCertificate(common::TIniDocument& doc, std::string_view section, const std::string& host,
                           const std::string& fingerprint) {
    // An empty fingerprint removes both keys instead of storing an empty value.
    if (fingerprint.empty()) {
        ForgetTrustedCertificate(doc, section);
        return;
    }
    doc.Set(section, "TrustCert", fingerprint);
    doc.Set(section, "TrustHost", host);
}

void ForgetTrustedCertificate(common::TIniDocument& doc, std::string_view section) {
    doc.DeleteKey(section, "TrustCert");
    doc.DeleteKey(section, "TrustHost");
}

std::string PortAfterEncryptionChange(const std::string& port, int from, int to) {
    constexpr int kImplicit = 2;
    // Encryption mode 2 uses port 990. Switching to it from an empty port or "21" gives "990",
    // switching away from "990" gives "21", and any other port, such as "2121", is kept.
    if (to == kImplicit && from != kImplicit && (port.empty() || port == "21")) return "990";
    if (from == kImplicit && to != kImplicit && port == "990") return "21";
    return port;
}

THostProfile ReadHostProfile(const common::TIniDocument& doc, std::string_view section, TProfileReader reader) {
    const TReaderDefaults& d = DefaultsOf(reader);
    THostProfile p;
    p.Host = doc.Get(section, "Host", "");
    p.User = doc.Get(section, "User", "");
    p.Pass = doc.Get(section, "Pass", "");
    p.Dir = doc.Get(section, "Dir", "");
    p.Port = doc.Get(section, "Port", d.port);
    p.Pasv = Boolean(doc, section, "Pasv", false);
    // The stored number is clamped into range: 7 reads as 2 and -1 reads as 0.
    p.NameCode = std::clamp(Integer(doc, section, "NameCode", 0), 0, 2);
    p.Encryption = static_cast<int>(EncryptionOf(Integer(doc, section, "Encryption", 0)));
    p.TrustCert = TrustedCertificateOf(doc, section);
    // The 0..4 range is the TOverMode values.
    p.Over = std::clamp(Integer(doc, section, "Over", d.over), 0, 4);
    p.CheckDate = Boolean(doc, section, "CheckDate", d.checkDate);
    // HasTime tells a missing Time key apart from a stored "0".
    p.HasTime = doc.HasKey(section, "Time");
    p.Time = doc.Get(section, "Time", "0");
    p.Delete = std::clamp(Integer(doc, section, "Delete", d.deleteMode), 0, 2);
    p.Local = common::SjisToUtf8(doc.Get(section, "Local", ""));
    p.Ignore = doc.Get(section, "Ignore", "");
    p.PermValues = TPermList::ReadValues(doc, section);
    p.IgnorePerm = Boolean(doc, section, "IgnorePerm", false);
    return p;
}

// When Local has no exact CP932 form, the function answers false before anything is set, so the
// document is left unchanged. Time and the trust keys are not written here.
bool WriteHostProfile(common::TIniDocument& doc, std::string_view section, const THostProfile& profile,
                      bool checkDateBox) {
    const std::optional<std::string> local = common::Utf8ToSjisExact(profile.Local);
    if (!local) return false;
    // A profile that never measured the offset measures it at its next run.
    const bool checkDate = checkDateBox || !doc.HasKey(section, "Time");
    doc.Set(section, "Host", profile.Host);
    doc.Set(section, "User", profile.User);
    doc.Set(section, "Pass", profile.Pass);
    doc.Set(section, "Dir", profile.Dir);
    doc.Set(section, "Port", profile.Port);
    doc.Set(section, "Pasv", BoolText(profile.Pasv));
    // Older readers ignore it: they always sent names as stored.
    doc.Set(section, "NameCode", std::to_string(profile.NameCode));
    doc.Set(section, "Encryption", std::to_string(profile.Encryption));
    doc.Set(section, "Over", std::to_string(profile.Over));
    doc.Set(section, "CheckDate", BoolText(checkDate));
    doc.Set(section, "Delete", std::to_string(profile.Delete));
    doc.Set(section, "Local", *local);
    doc.Set(section, "Ignore", profile.Ignore);
    doc.Set(section, "IgnorePerm", BoolText(profile.IgnorePerm));
    TPermList::WriteValues(doc, section, profile.PermValues);
    return true;
}

TCommonSettings ReadCommonSettings(const common::TIniDocument& doc, TProfileReader reader) {
    TCommonSettings s;
    // DefHost is read without clamping; Latitude falls back per reader.
    s.DefHost = Integer(doc, kCommonSection, "DefHost", 0);
    s.Ascii = doc.Get(kCommonSection, "Ascii", ".txt,.htm,.html");
    s.Latitude = Integer(doc, kCommonSection, "Latitude", DefaultsOf(reader).latitude);
    s.LogSave = Boolean(doc, kCommonSection, "LogSave", false);
    s.AutoExit = Boolean(doc, kCommonSection, "AutoExit", false);
    s.Proxy = doc.Get(kCommonSection, "Proxy", "");
    s.ProxyPort = doc.Get(kCommonSection, "ProxyPort", "21");
    // Empty slots are skipped rather than ending the list: Proxy0="" and Proxy1="x" give just "x".
    for (size_t i = 0; i < kRecentProxies; ++i) {
        const std::string host = doc.Get(kCommonSection, Numbered("Proxy", i), "");
        if (!host.empty()) s.RecentProxies.push_back(host);
    }
    s.RasCon = doc.Get(kCommonSection, "RasCon", "");
    s.RasDis = std::clamp(Integer(doc, kCommonSection, "RasDis", 0), 0, 2);
    for (size_t i = 0; i < kSoundEvents; ++i) {
        s.Sounds[i] = common::SjisToUtf8(doc.Get(kCommonSection, Numbered("SE", i), ""));
    }
    return s;
}

void WriteCommonSettings(common::TIniDocument& doc, const TCommonSettings& s) {
    doc.Set(kCommonSection, "DefHost", std::to_string(s.DefHost));
    doc.Set(kCommonSection, "Ascii", s.Ascii);
    doc.Set(kCommonSection, "Latitude", std::to_string(s.Latitude));
    doc.Set(kCommonSection, "LogSave", BoolText(s.LogSave));
    doc.Set(kCommonSection, "AutoExit", BoolText(s.AutoExit));
    doc.Set(kCommonSection, "Proxy", s.Proxy);
    doc.Set(kCommonSection, "ProxyPort", s.ProxyPort);
    // Writes the list and deletes every remaining slot up to kRecentProxies, so a shortened list
    // leaves no stale keys.
    for (size_t i = 0; i < kRecentProxies; ++i) {
        const std::string key = Numbered("Proxy", i);
        if (i < s.RecentProxies.size()) {
            doc.Set(kCommonSection, key, s.RecentProxies[i]);
        } else {
            doc.DeleteKey(kCommonSection, key);
        }
    }
    doc.Set(kCommonSection, "RasCon", s.RasCon);
    doc.Set(kCommonSection, "RasDis", std::to_string(s.RasDis));
    for (size_t i = 0; i < kSoundEvents; ++i) {
        // A sound file CP932 cannot name is left as it was.
        if (std::optional<std::string> file = common::Utf8ToSjisExact(s.Sounds[i])) {
            doc.Set(kCommonSection, Numbered("SE", i), *file);
        }
    }
}

void RememberProxy(std::vector<std::string>& recent, const std::string& host) {
    if (host.empty()) return;
    // Moves the host to the front, dropping any earlier spelling of it: ["a","B"] with "b" becomes
    // ["b","a"]. The list is then cut to kRecentProxies.
    std::erase_if(recent, [&](const std::string& entry) { return common::SameText(entry, host); });
    recent.insert(recent.begin(), host);
    if (recent.size() > kRecentProxies) recent.resize(kRecentProxies);
}

std::vector<std::string> ProfileNames(const common::TIniDocument& doc) {
    std::vector<std::string> names;
    for (const std::string& section : doc.Sections()) {
        if (common::SameText(section, kCommonSection)) continue;
        // Sections differing only in ASCII case appear once, in the spelling met first.
        if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return common::SameText(n, section); })) {
            names.push_back(section);
        }
    }
    // Sorted with CompareText, so the order matches the one SameText implies.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return common::CompareText(a, b) < 0; });
    return names;
}

std::optional<std::string> FindProfile(const common::TIniDocument& doc, std::string_view utf8Name) {
    const std::optional<std::string> wanted = common::Utf8ToSjisExact(utf8Name);
    // A name with no exact CP932 form, an empty name or the common section's name is never a
    // profile. The stored spelling of the section is returned.
    if (!wanted || wanted->empty() || common::SameText(*wanted, kCommonSection)) return std::nullopt;
    for (const std::string& name : ProfileNames(doc)) {
        if (common::SameText(name, *wanted)) return name;
    }
    return std::nullopt;
}

std::string MaskPasswordLine(std::string_view line) {
    constexpr std::string_view kPass = ">> PASS";
    std::string masked(line);
    if (line.substr(0, kPass.size()) != kPass) return masked;
    // A fixed mask: one star per character would tell the password's length.
    size_t end = masked.size();
    while (end > kPass.size() && (masked[end - 1] == '\r' || masked[end - 1] == '\n')) --end;
    // Nothing but spaces before the line end (">> PASS \r\n") means there is no password to hide.
    if (masked.find_first_not_of(' ', kPass.size()) >= end) return masked;
    return std::string(kPass) + " ****" + masked.substr(end);
}

// One to three octal digits: "755" and "7" pass; "8" and "0755" fail.
bool IsPermissionText(std::string_view text) {
    if (text.empty() || text.size() > 3) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '7'; });
}

TStartChoice ChooseStart(const std::vector<std::string>& args, const std::string& dataFolder) {
    TStartChoice choice;
    choice.settingsPath = common::IncludeTrailingSlash(dataFolder) + kSettingsFileName;
    // Only the first argument is looked at; with none, the default settings file in the data
    // folder is used.
    if (args.empty() || args.front().empty()) return choice;
    const std::string& first = args.front();
    if (first[0] != '-') {
        // A first argument that doesn't start with "-" names a settings file, used only when it
        // exists.
        if (common::FileExists(first)) choice.settingsPath = first;
        return choice;
    }
    if (first.size() < 2) return choice;
    // "-mMySite" asks for profile "MySite". The lookup reads the default settings file, since an
    // option argument names no other file.
    choice.asked = first.substr(2);
    const common::TIniDocument doc = common::TIniFile(choice.settingsPath).Snapshot();
    const std::optional<std::string> section = FindProfile(doc, choice.asked);
    // The profile must exist and have a Host; otherwise no window is chosen.
    if (!section || doc.Get(*section, "Host", "").empty()) return choice;
    choice.profile = *section;
    switch (first[1]) {
        case 'm': choice.window = TStartChoice::Manual; break;
        case 'a': choice.window = TStartChoice::Automatic; break;
        // Any letter other than 'm' or 'a' keeps the profile but opens no window.
        default: choice.window = TStartChoice::None; break;
    }
    return choice;
}

}  // namespace uploader
