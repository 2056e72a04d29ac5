#include "shell/history.h"

#include <algorithm>

#include "common/fileutil.h"
#include "common/format.h"
#include "platform/registry.h"

namespace shell {

namespace {

// Paths are UTF-8: only ASCII letters fold, every other byte compares as is.
bool SamePathIgnoringAsciiCase(std::string_view a, std::string_view b) {
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

// Characters, not bytes: a Japanese folder name is three bytes a character
// in UTF-8 and must not use up the room of three.
size_t CharCount(std::string_view s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string ValueName(int i) { return "File" + common::IntToStr(i); }

// "/home/" of "/home/user/site/a.pgj": the root and the first folder, the
// part that tells where the path lives, as a drive letter does on Windows.
size_t RootPartLength(std::string_view path) {
    if (path.empty() || path[0] != '/') return 0;
    size_t second = path.find('/', 1);
    return second == std::string_view::npos ? 0 : second + 1;
}

std::string DoubleAmpersands(std::string_view s) {
    std::string out;
    for (char c : s) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
}

}  // namespace

std::vector<std::string> VisibleHistory(const std::vector<std::string>& values) {
    std::vector<std::string> entries;
    for (const std::string& v : values) {
        if (v.empty() || static_cast<int>(entries.size()) == kHistorySize) break;
        entries.push_back(v);
    }
    return entries;
}

std::vector<std::string> HistoryWithPath(std::vector<std::string> values, const std::string& path) {
    std::erase_if(values, [&](const std::string& v) { return SamePathIgnoringAsciiCase(v, path); });
    values.insert(values.begin(), path);
    values.resize(kHistorySize);
    return values;
}

std::string ShortenPath(std::string_view path) {
    const size_t limit = CharCount(common::ExtractFileName(path)) + 50;
    if (CharCount(path) <= limit) return std::string(path);

    const std::string_view root = path.substr(0, RootPartLength(path));
    std::string_view rest = path.substr(root.size());
    auto shortened = [&] { return std::string(root) + ".../" + std::string(rest); };
    while (CharCount(shortened()) > limit) {
        size_t slash = rest.find('/');
        if (slash == std::string_view::npos) break;  // only the file name is left
        rest.remove_prefix(slash + 1);
    }
    std::string result = shortened();
    // With nothing left out the dots would only lengthen the path.
    return CharCount(result) < CharCount(path) ? result : std::string(path);
}

std::string HistoryCaption(int position, std::string_view path) {
    return common::Format("&%d %s", {int64_t{(position + 1) % 10}, DoubleAmpersands(ShortenPath(path))});
}

TProjectHistory::TProjectHistory(platform::TRegistry& registry) : registry_(registry) {}

std::vector<std::string> TProjectHistory::ReadValues() const {
    std::vector<std::string> values;
    for (int i = 0; i < kHistorySize; ++i) values.push_back(registry_.ReadString(kHistoryKey, ValueName(i), ""));
    return values;
}

std::vector<std::string> TProjectHistory::Entries() const { return VisibleHistory(ReadValues()); }

std::optional<std::string> TProjectHistory::Newest() const {
    std::vector<std::string> entries = Entries();
    if (entries.empty()) return std::nullopt;
    return entries.front();
}

void TProjectHistory::Add(const std::string& path) {
    std::vector<std::string> values = HistoryWithPath(ReadValues(), path);
    std::vector<std::pair<std::string, std::string>> named;
    for (int i = 0; i < kHistorySize; ++i) named.emplace_back(ValueName(i), values[i]);
    registry_.WriteStrings(kHistoryKey, named);
}

}  // namespace shell
