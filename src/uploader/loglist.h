#pragma once
// The transfer record: for one host, when each remote file was last
// uploaded and from which local file. Rules 3 and 4 of the overwrite
// decision judge by it; uploads add entries, remote deletes forget them.
//
// One file per host, "<stem>.log" in the record folder: one line per entry,
// remote path, TAB, local path, TAB, time as days since 1899-12-30, CR LF.
// Remote paths are CP932 bytes as on the server; local paths are native
// UTF-8 in memory and CP932 in the file when they have a CP932 form.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "uploader/datetime.h"

namespace uploader {

// The time of an entry whose upload began but was never confirmed: older
// than any file, so every rule that consults the record sends it again.
// Older readers of the file take it for an upload made long ago.
inline constexpr TDateTime kUnfinishedUpload = 0;

struct TLogData {
    std::string Remote;  // the key
    std::string Local;
    TDateTime Time = 0;

    bool operator==(const TLogData&) const = default;
};

// What a record file held: the entries that could be read, and how many
// lines were damaged (skipped).
struct TLogFileContents {
    std::vector<TLogData> entries;
    size_t damagedLines = 0;
};

// Reads the bytes of a record file. `keep` decides which well-formed entries
// stay (the loader drops those whose local file is gone). Never throws.
TLogFileContents ParseLogFile(std::string_view bytes, const std::function<bool(const TLogData&)>& keep);
std::string SerializeLogFile(const std::vector<TLogData>& entries);

class TLogList {
public:
    // `folder` holds the ".log" files (with or without a trailing "/").
    explicit TLogList(std::string folder);

    // The file-name stem of a host: each of \ / : , ; * ? " < > | becomes "-".
    static std::string HostStem(std::string_view host);

    // Selects the record of a host, loading it when the stem changes.
    // Answers false when its file was damaged or could not be read.
    bool SelectHost(std::string_view host);
    const std::string& Stem() const { return stem_; }
    std::string FilePath() const;
    std::string FilePathOf(std::string_view stem) const;
    const std::string& Folder() const { return folder_; }

    // Load replaces the entries with what the file holds (nothing when it
    // does not exist); damaged lines are skipped and the rest kept. Save
    // rewrites the file atomically. Each answers false and shows
    // "ｴﾗｰ[7]" / "ｴﾗｰ[6]" on failure.
    bool Load();
    bool Save();

    int Find(std::string_view remote) const;
    const TLogData* Entry(int index) const;
    void SetEntry(const std::string& local, const std::string& remote, TDateTime time);
    // Removes the entry of `path`; a path ending with "/" also removes every
    // entry below it.
    void Forget(std::string_view path);
    void DeleteAt(int index);
    void Clear();
    int Count() const { return static_cast<int>(entries_.size()); }
    const std::vector<TLogData>& Entries() const { return entries_; }
    const std::string& LastError() const { return lastError_; }

private:
    void RebuildIndex();
    bool Fail(const std::string& text);

    std::string folder_;
    std::string stem_;
    bool selected_ = false;
    std::vector<TLogData> entries_;
    std::unordered_map<std::string, size_t> index_;
    std::string lastError_;
};

}  // namespace uploader
