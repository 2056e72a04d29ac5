// Settings files as found on disk, read the way each uploader window reads
// its profile: every section with every reader, the common settings, the
// name lookup of the command line, and a save that must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/inifile.h"
#include "uploader/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    common::TIniDocument doc = common::TIniDocument::Parse(bytes);
    for (auto reader : {uploader::TProfileReader::Login, uploader::TProfileReader::Manual, uploader::TProfileReader::Auto}) {
        const uploader::TCommonSettings common = uploader::ReadCommonSettings(doc, reader);
        if (common.RecentProxies.size() > uploader::kRecentProxies || common.RasDis < 0 || common.RasDis > 2) std::abort();
        for (const std::string& name : uploader::ProfileNames(doc)) {
            const uploader::THostProfile p = uploader::ReadHostProfile(doc, name, reader);
            if (p.Over < 0 || p.Over > 4 || p.Delete < 0 || p.Delete > 2) std::abort();
        }
    }
    for (const std::string& name : uploader::ProfileNames(doc)) {
        uploader::FindProfile(doc, name);
        uploader::THostProfile p = uploader::ReadHostProfile(doc, name, uploader::TProfileReader::Login);
        if (uploader::WriteHostProfile(doc, name, p, false)) {
            const common::TIniDocument back = common::TIniDocument::Parse(doc.Serialize());
            const uploader::THostProfile q = uploader::ReadHostProfile(back, name, uploader::TProfileReader::Login);
            if (q.Over != p.Over || q.Delete != p.Delete || q.PermValues.size() != p.PermValues.size()) std::abort();
        }
        break;  // one save per input keeps each run short
    }
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string line(bytes.substr(start, end - start));
        // Other lines pass unchanged; a password line keeps nothing of the
        // password, not even its length.
        const std::string masked = uploader::MaskPasswordLine(line);
        if (line.rfind(">> PASS", 0) != 0) {
            if (masked != line) std::abort();
        } else {
            std::string rest = masked.substr(7);
            if (const size_t stars = rest.find("****"); stars != std::string::npos) rest.erase(stars, 4);
            if (rest.find_first_not_of(" \r\n") != std::string::npos) std::abort();
        }
        start = end + 1;
    }
    return 0;
}
