#pragma once
// INI files with the semantics of the Windows profile functions: CP932
// bytes, CRLF lines, section and key names matched without regard to ASCII
// case (first match wins), values trimmed of blanks and of one pair of
// enclosing double quotes. Lines read with CR, LF or CRLF ends. A write
// changes one key and keeps every other line as it was; a new key goes to
// the end of its section (before blank lines), a new section to the end of
// the file. Lines that are neither sections nor keys (comments after ";",
// anything else) are kept as they are. Only the first of duplicate sections
// is read. Writes go through a temporary file and a
// rename, under an exclusive lock so that several programs sharing the file
// (two uploaders and the editor) never lose each other's keys.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace common {

// The lines of one INI file in memory.
class TIniDocument {
public:
    TIniDocument() = default;
    static TIniDocument Parse(std::string_view bytes);
    std::string Serialize() const;  // CRLF line ends

    bool HasSection(std::string_view section) const;
    bool HasKey(std::string_view section, std::string_view key) const;
    // The value of the first matching key; `fallback` when absent.
    std::string Get(std::string_view section, std::string_view key, std::string_view fallback) const;
    void Set(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view section, std::string_view key);
    bool EraseSection(std::string_view section);
    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(std::string_view section) const;
    std::vector<std::pair<std::string, std::string>> Values(std::string_view section) const;

    bool operator==(const TIniDocument&) const = default;

private:
    struct TRange {
        size_t header;  // the "[name]" line
        size_t end;     // the next section's line, or the line count
    };
    std::optional<TRange> FindSection(std::string_view section, size_t from = 0) const;
    std::optional<size_t> FindKey(std::string_view section, std::string_view key) const;

    std::vector<std::string> lines_;  // without line ends
};

// A file on disk; every read sees the file as it is now, every write
// changes it at once. A missing file reads as empty (every default).
class TIniFile {
public:
    // `createMode` is used when the file does not exist yet (0600 for files
    // that hold passwords).
    explicit TIniFile(std::string path, unsigned createMode = 0644);

    const std::string& Path() const { return path_; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    int64_t ReadInteger(std::string_view section, std::string_view key, int64_t fallback) const;
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;
    std::vector<std::string> ReadSection(std::string_view section) const;  // key names
    std::vector<std::string> ReadSections() const;
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(std::string_view section) const;
    bool SectionExists(std::string_view section) const;
    // The whole file once, for readers of many keys.
    TIniDocument Snapshot() const;

    // Each answers false when the file could not be written.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, int64_t value);
    bool WriteBool(std::string_view section, std::string_view key, bool value);
    bool DeleteKey(std::string_view section, std::string_view key);
    bool EraseSection(std::string_view section);
    // Applies several changes under one lock and one rename.
    template <class Change>
    bool Update(Change&& change) {
        return UpdateWith([&](TIniDocument& doc) { change(doc); });
    }

private:
    bool UpdateWith(const std::function<void(TIniDocument&)>& change);
    std::string path_;
    unsigned createMode_;
};

}  // namespace common
