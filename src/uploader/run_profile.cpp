/*
 * Reads one profile section and the Common section into a TRunProfile using the automatic run's
 * defaults. It also writes back the few keys a run changes. Numbers that are missing or cannot be
 * parsed take the default. Stored CP932 paths become native paths on reading. Each writer edits
 * the document inside a single ini.Update call.
 */
#include "uploader/run_profile.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/codepage.h"
#include "common/convert.h"
#include "common/format.h"
#include "common/inifile.h"
#include "uploader/permlist.h"
#include "uploader/profile.h"

namespace uploader {

namespace {

// Reads the key as text and leaves both the parsing and the fallback to StrToIntDef.
int64_t Integer(const common::TIniDocument& doc, std::string_view section, std::string_view key, int64_t fallback) {
    return common::StrToIntDef(doc.Get(section, key, ""), fallback);
}

// Any nonzero number counts as true, so "2" and "-1" both read as true. A true fallback is passed
// as the number 1.
bool Boolean(const common::TIniDocument& doc, std::string_view section, std::string_view key, bool fallback) {
    return Integer(doc, section, key, fallback ? 1 : 0) != 0;
}

// Accepts only text that from_chars parses completely into a finite value. "0.5" gives 0.5, while
// "", "0.5x", "inf", "nan" or an out-of-range "1e999" give fallback.
double Decimal(const std::string& text, double fallback) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return fallback;
    }
    return value;
}

std::string NativePath(const std::string& stored) { return common::SjisToUtf8(stored); }

}  // namespace

TRunProfile ReadRunProfile(const common::TIniDocument& doc, std::string_view profile) {
    TRunProfile p;
    p.Name = std::string(profile);
    p.Local = NativePath(doc.Get(profile, "Local", ""));
    p.Host = doc.Get(profile, "Host", "");
    p.User = doc.Get(profile, "User", "");
    p.Pass = doc.Get(profile, "Pass", "");
    p.Dir = doc.Get(profile, "Dir", "");
    p.Port = doc.Get(profile, "Port", "21");
    p.Pasv = Boolean(doc, profile, "Pasv", false);
    p.NameCode = static_cast<int>(Integer(doc, profile, "NameCode", 0));
    p.Encryption = static_cast<int>(Integer(doc, profile, "Encryption", 0));
    p.TrustCert = TrustedCertificateOf(doc, profile);
    p.Ignore = doc.Get(profile, "Ignore", "");
    // These defaults differ from the dialog's THostProfile: here Over is 1, CheckDate true and
    // Delete 2, where the dialog uses 2, false and 1.
    p.Over = static_cast<uint8_t>(Integer(doc, profile, "Over", 1));
    p.CheckDate = Boolean(doc, profile, "CheckDate", true);
    // "Time" that does not parse counts as an offset of 0 days.
    p.Time = Decimal(doc.Get(profile, "Time", "0"), 0);
    p.Delete = static_cast<int>(Integer(doc, profile, "Delete", 2));
    p.PermValues = TPermList::ReadValues(doc, profile);
    p.IgnorePerm = Boolean(doc, profile, "IgnorePerm", false);
    // Collects each key whose first six characters match "upload" in any case, such as "Upload1"
    // or "UPLOADx". Shorter keys fail the size check before substr runs. The names are kept so
    // that ConsumeUploadKeys deletes exactly these keys.
    for (const auto& [key, value] : doc.Values(profile)) {
        if (key.size() >= 6 && common::SameText(std::string_view(key).substr(0, 6), "upload")) {
            p.UploadKeys.push_back(key);
            p.UploadOnly.push_back(NativePath(value));
        }
    }

    p.Latitude = static_cast<int>(Integer(doc, kCommonSection, "Latitude", 5));
    p.Proxy = doc.Get(kCommonSection, "Proxy", "");
    p.ProxyPort = doc.Get(kCommonSection, "ProxyPort", "21");
    p.Ascii = doc.Get(kCommonSection, "Ascii", ".txt,.htm,.html");
    p.LogSave = Boolean(doc, kCommonSection, "LogSave", false);
    // Reads "SE0" to "SE4", one key for each element of Sounds.
    for (size_t i = 0; i < p.Sounds.size(); ++i) {
        p.Sounds[i] = NativePath(doc.Get(kCommonSection, "SE" + std::to_string(i), ""));
    }
    return p;
}

bool WriteMeasuredOffset(common::TIniFile& ini, std::string_view profile, double offset) {
    char text[64];
    // %.15g keeps 15 significant digits, so a five-minute offset (5/1440 day) is stored as
    // 0.00347222222222222. Setting CheckDate to 0 stops later runs from measuring again.
    std::snprintf(text, sizeof text, "%.15g", offset);
    return ini.Update([&](common::TIniDocument& doc) {
        doc.Set(profile, "Time", text);
        doc.Set(profile, "CheckDate", "0");
    });
}

bool WriteTrustedCertificate(common::TIniFile& ini, std::string_view profile, const std::string& host,
                             const std::string& fingerprint) {
    return ini.Update([&](common::TIniDocument& doc) { SetTrustedCertificate(doc, profile, host, fingerprint); });
}

bool ConsumeUploadKeys(common::TIniFile& ini, std::string_view profile, const std::vector<std::string>& keys) {
    // With no keys there is nothing to remove, so the file is left alone and the call succeeds.
    if (keys.empty()) return true;
    return ini.Update([&](common::TIniDocument& doc) {
        for (const std::string& key : keys) doc.DeleteKey(profile, key);
    });
}

}  // namespace uploader
