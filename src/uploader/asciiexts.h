#pragma once
// The extensions sent in ASCII mode (common setting "Ascii", default
// ".txt,.htm,.html"). The text is cut at every comma and each piece kept as
// written; the entry "." stands for files without an extension on upload.
#include <string>
#include <string_view>
#include <vector>

namespace uploader {

inline constexpr std::string_view kDefaultAsciiExts = ".txt,.htm,.html";

class TAsciiExts {
public:
    TAsciiExts() = default;
    // `stored` is the setting's CP932 text.
    static TAsciiExts Parse(std::string_view stored);

    // True when `fileName` (native UTF-8) goes in ASCII mode.
    bool IsAscii(std::string_view fileName, bool upload) const;
    // The binary flag for a transfer: false for ASCII, else `binary`.
    bool BinaryFor(std::string_view fileName, bool binary, bool upload) const {
        return IsAscii(fileName, upload) ? false : binary;
    }
    const std::vector<std::string>& Entries() const { return entries_; }

private:
    std::vector<std::string> entries_;  // native UTF-8
};

}  // namespace uploader
