#pragma once
// The text forms shared by old project files (versions 200-233) and the
// item clipboard: CR LF lines, an "[ITEMS]" section of item lines, and one
// section per page holding its body and frame set in hexadecimal.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace project {

std::vector<std::string_view> SplitLines(std::string_view text);

// Lines of "[PAGEBEGIN 12]" ... "[PAGEEND 12]", by page id (first wins).
struct TPageSection {
    size_t first = 0;  // first line inside
    size_t last = 0;   // one past the last line inside
};
std::unordered_map<int32_t, TPageSection> FindPageSections(const std::vector<std::string_view>& lines);

// The bytes of a "[BODYBEGIN]"/"[BODYEND]" (or frame) block inside a page
// section; `damaged` when a digit was not hexadecimal or the end is missing
// (the bytes before the fault are kept).
std::string ReadHexBlock(const std::vector<std::string_view>& lines, const TPageSection& section,
                         std::string_view beginMark, std::string_view endMark, bool& damaged);

// A whole page section, CR LF after every line.
std::string WritePageSection(int32_t id, std::string_view body, std::string_view frameSet);

// Frame-set records of versions before 226 get the fields later versions
// added; what cannot be read is left out and reported as damage.
std::string UpgradeFrameSet(std::string_view old, int version, bool& damaged);

}  // namespace project
