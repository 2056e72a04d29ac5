// Page sections, as old project files and the item clipboard hold them:
//
//   [PAGEBEGIN 12]
//   [BODYBEGIN]
//   789C0B0E0D72...             (78 digits, 39 bytes a line; the last shorter)
//   [BODYEND]
//   [FRAMEBEGIN]
//   [FRAMEEND]
//   [PAGEEND 12]
#include "project/text_sections.h"

#include "common/format.h"
#include "project/byte_stream.h"

namespace project {

namespace {

// 39 bytes give 78 hexadecimal digits per line.
constexpr size_t kHexBytesPerLine = 39;
constexpr std::string_view kPageBegin = "[PAGEBEGIN ";
constexpr std::string_view kPageEnd = "[PAGEEND ";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The id of "[PAGEBEGIN 12]"; false for anything else.
bool MarkerId(std::string_view line, std::string_view prefix, int32_t& id) {
    // Checks the prefix and the closing bracket before taking the digits between them.
    if (line.substr(0, prefix.size()) != prefix || line.empty() || line.back() != ']') return false;
    std::string_view digits = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    // Text that is not a number gets INT64_MIN, so "[PAGEBEGIN ]" or "[PAGEBEGIN x]" fails the
    // range check below.
    int64_t value = common::StrToIntDef(digits, INT64_MIN);
    if (value < INT32_MIN || value > INT32_MAX) return false;
    id = static_cast<int32_t>(value);
    return true;
}

void AppendHexLines(std::string& out, std::string_view bytes) {
    static const char* kDigits = "0123456789ABCDEF";
    // Empty bytes write no lines at all, so the begin mark is followed directly by the end mark.
    for (size_t pos = 0; pos < bytes.size(); pos += kHexBytesPerLine) {
        size_t end = std::min(bytes.size(), pos + kHexBytesPerLine);
        for (size_t i = pos; i < end; ++i) {
            unsigned char b = static_cast<unsigned char>(bytes[i]);
            out += kDigits[b >> 4];
            out += kDigits[b & 15];
        }
        out += "\r\n";
    }
}

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        size_t next = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view line = text.substr(start, (end == std::string_view::npos ? text.size() : end) - start);
        // Only one trailing CR is removed, so both CR LF and bare LF lines are read; a text ending
        // in a newline gives no empty last line.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = next;
    }
    return lines;
}

std::unordered_map<int32_t, TPageSection> FindPageSections(const std::vector<std::string_view>& lines) {
    std::unordered_map<int32_t, TPageSection> sections;
    for (size_t i = 0; i < lines.size(); ++i) {
        int32_t id;
        if (!MarkerId(lines[i], kPageBegin, id)) continue;
        size_t end = i + 1;
        int32_t endId;
        while (end < lines.size() && !(MarkerId(lines[end], kPageEnd, endId) && endId == id)) ++end;
        sections.emplace(id, TPageSection{i + 1, end});
        // After a match, scanning resumes past the end mark. Without one, the section runs to the
        // last line and scanning resumes just after its begin line, so any later begin marks
        // inside are still found.
        i = end < lines.size() ? end : i;
    }
    return sections;
}

std::string ReadHexBlock(const std::vector<std::string_view>& lines, const TPageSection& section,
                         std::string_view beginMark, std::string_view endMark, bool& damaged) {
    std::string bytes;
    size_t i = section.first;
    while (i < section.last && lines[i] != beginMark) ++i;
    // A missing block is not damage; the caller gets empty bytes.
    if (i == section.last) return bytes;  // no such block: empty
    for (++i; i < section.last && lines[i] != endMark; ++i) {
        std::string_view line = lines[i];
        // An odd count of digits cannot form whole bytes, so the bytes decoded so far are kept and
        // the rest is dropped.
        if (line.size() % 2 != 0) {
            damaged = true;
            return bytes;
        }
        for (size_t k = 0; k < line.size(); k += 2) {
            int hi = HexValue(line[k]), lo = HexValue(line[k + 1]);
            // Both cases of letters are accepted; a pair such as "7G" stops decoding here.
            if (hi < 0 || lo < 0) {
                damaged = true;
                return bytes;
            }
            bytes += static_cast<char>(hi * 16 + lo);
        }
    }
    // Reaching the end of the section without the end mark means the block was cut short.
    if (i == section.last) damaged = true;
    return bytes;
}

std::string WritePageSection(int32_t id, std::string_view body, std::string_view frameSet) {
    std::string out = "[PAGEBEGIN " + std::to_string(id) + "]\r\n[BODYBEGIN]\r\n";
    AppendHexLines(out, body);
    out += "[BODYEND]\r\n[FRAMEBEGIN]\r\n";
    AppendHexLines(out, frameSet);
    out += "[FRAMEEND]\r\n[PAGEEND " + std::to_string(id) + "]\r\n";
    return out;
}

// Frame-set records, newest layout:
//   int32 A; A != 0: byte, 5 bytes (since 223), 8 bytes (since 226)
//            A == 0: 19 bytes, block
//   then one more block
std::string UpgradeFrameSet(std::string_view old, int version, bool& damaged) {
    TMemorySource source(old);
    TByteReader in(source);
    TByteWriter out;
    try {
        while (!in.AtEnd()) {
            // Each record is built apart and appended only when complete, so a record cut short is
            // left out while earlier ones stay.
            TByteWriter record;
            int32_t a = in.Int32();
            record.Int32(a);
            if (a != 0) {
                record.Byte(in.Byte());
                if (version < 223) {
                    // Files older than 223 lack these 5 bytes; they get an int32 of -50 and a zero
                    // byte.
                    record.Int32(-50);
                    record.Byte(0);
                } else {
                    record.Raw(in.Raw(5));
                }
                if (version < 226) {
                    // Files older than 226 lack these 8 bytes; they get two int32 values of -1.
                    record.Int32(-1);
                    record.Int32(-1);
                } else {
                    record.Raw(in.Raw(8));
                }
            } else {
                record.Raw(in.Raw(19));
                record.Block(in.Block());
            }
            record.Block(in.Block());
            out.Raw(record.Bytes());
        }
    } catch (const TStreamError&) {
        // Running out of input ends the upgrade with the records finished so far.
        damaged = true;
    }
    return out.Take();
}

}  // namespace project
