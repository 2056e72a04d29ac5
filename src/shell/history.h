#pragma once
// The list of recently opened projects: up to ten paths, newest first, kept
// in the registry as "File0".."File9" below the "OpenedFiles" key, and the
// menu captions made from them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class TRegistry;
}

namespace shell {

inline constexpr int kHistorySize = 10;
inline constexpr std::string_view kHistoryKey = "Software\\VORTANE\\PAGOREEN\\OpenedFiles";

// The entries shown: the consecutive non-empty values from the first one.
std::vector<std::string> VisibleHistory(const std::vector<std::string>& values);

// The ten stored values after opening `path`: every entry naming the same
// path (compared without regard to ASCII case) is taken out, the path goes
// to the front and the list is cut (or padded with empty values) to ten.
std::vector<std::string> HistoryWithPath(std::vector<std::string> values, const std::string& path);

// A long path made short enough for a menu: the root and first folder are
// kept, then "..." and as many trailing folders as fit in the file name's
// length + 50 characters. Shorter paths come back whole.
std::string ShortenPath(std::string_view path);

// Menu caption of entry `position` (from 0): "&1 path" .. "&9 path", "&0 path"
// for the tenth; an "&" of the path is doubled so that it shows as itself.
std::string HistoryCaption(int position, std::string_view path);

// The history as stored in the registry.
class TProjectHistory {
public:
    explicit TProjectHistory(platform::TRegistry& registry);

    std::vector<std::string> Entries() const;
    std::optional<std::string> Newest() const;
    // Moves or inserts the path at the front and writes all ten values.
    void Add(const std::string& path);

private:
    std::vector<std::string> ReadValues() const;
    platform::TRegistry& registry_;
};

}  // namespace shell
