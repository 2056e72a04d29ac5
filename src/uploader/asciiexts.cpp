/*
 * Parse splits the stored setting into entries. IsAscii matches a file's extension against those
 * entries, folding ASCII letter case only; BinaryFor builds on IsAscii.
 */
#include "uploader/asciiexts.h"

#include "common/codepage.h"
#include "common/convert.h"
#include "common/fileutil.h"

namespace uploader {

namespace {
constexpr int kByteCodePage = 65001;  // UTF-8 names: fold ASCII only
}

TAsciiExts TAsciiExts::Parse(std::string_view stored) {
    TAsciiExts exts;
    size_t pos = 0;
    // Running until pos equals the size means a trailing comma or an empty setting adds an empty
    // entry: ".txt," gives ".txt" and "".
    while (pos <= stored.size()) {
        size_t comma = common::FindChar(stored, ',', pos);
        if (comma == std::string_view::npos) comma = stored.size();
        exts.entries_.push_back(common::SjisToUtf8(stored.substr(pos, comma - pos)));
        pos = comma + 1;
    }
    return exts;
}

bool TAsciiExts::IsAscii(std::string_view fileName, bool upload) const {
    const std::string ext = common::ExtractFileExt(common::ExtractFileName(fileName));
    const std::string_view wanted = ext.empty() ? std::string_view(".") : std::string_view(ext);
    // A name without an extension is looked up as "." only on upload; on download it is never
    // ASCII.
    if (ext.empty() && !upload) return false;
    for (const std::string& e : entries_) {
        if (common::CompareText(e, wanted, kByteCodePage) == 0) return true;
    }
    return false;
}

}  // namespace uploader
