// Listing lines and control-connection replies as a server may send them.
// The first byte picks the layout: automatic, or a fixed column layout whose
// column numbers come from the next bytes. The rest is split at line ends;
// each line goes through the listing parser and the reply parser, and the
// whole text through the passive-reply reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "uploader/ftp_control.h"
#include "uploader/listing_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    uploader::TListLayout layout;
    if (!input.empty() && (input[0] & 1)) {
        int columns[7] = {0, -1, -1, -1, -1, -1, -1};
        for (int i = 0; i < 7 && input.size() > static_cast<size_t>(i + 1); ++i) {
            columns[i] = static_cast<signed char>(input[i + 1]) % 12;
        }
        layout = {columns[0], columns[1], columns[2], columns[3], columns[4], columns[5], columns[6]};
        input.remove_prefix(input.size() > 8 ? 8 : input.size());
    } else if (!input.empty()) {
        input.remove_prefix(1);
    }

    std::string host;
    int port = 0;
    uploader::ParsePasvReply(input, host, port);

    uploader::TFtpReplyParser replies;
    size_t start = 0;
    while (start <= input.size()) {
        size_t eol = input.find('\n', start);
        if (eol == std::string_view::npos) eol = input.size();
        std::string_view line = input.substr(start, eol - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        uploader::TVtFile file;
        std::string report;
        uploader::ParseListingLine(line, layout, {2005, 6}, file, report);
        if (replies.Feed(line) != uploader::TFtpReplyParser::TState::NeedMore) replies.Reset();
        start = eol + 1;
    }
    return 0;
}
