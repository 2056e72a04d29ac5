// Certificates as a server sends them (DER): whatever the bytes, reading
// either refuses them or gives texts of bounded length and a well-formed
// SHA-256 fingerprint, and the question's text can be made from them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "uploader/tls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto info = uploader::DescribeCertificate(bytes);
    if (!info) return 0;
    if (info->Fingerprint.size() != 95) std::abort();
    for (size_t i = 0; i < info->Fingerprint.size(); ++i) {
        const char c = info->Fingerprint[i];
        const bool ok = i % 3 == 2 ? c == ':' : (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        if (!ok) std::abort();
    }
    if (info->Subject.size() > 1030 || info->Issuer.size() > 1030) std::abort();
    if (uploader::CertificateDetails(*info).find(info->Fingerprint) == std::string::npos) std::abort();
    return 0;
}
