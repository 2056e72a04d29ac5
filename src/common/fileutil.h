#pragma once
// Small file helpers on native UTF-8 paths.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

std::optional<std::string> ReadFileBytes(const std::string& path);
// Writes to a temporary file in the same folder, flushes it and renames it
// into place; the old file stays when anything fails. `mode` applies to a
// new file (an existing file keeps its mode).
bool WriteFileAtomic(const std::string& path, std::string_view bytes, unsigned mode = 0644,
                     std::string* error = nullptr);

bool FileExists(const std::string& path);       // a regular file
bool DirectoryExists(const std::string& path);
int64_t FileSize(const std::string& path);      // -1 when missing
int64_t FileModTime(const std::string& path);   // seconds since 1970, -1 when missing
bool SetFileModTime(const std::string& path, int64_t seconds);
bool ForceDirectories(const std::string& path);

// Delphi-style name helpers on "/" paths.
std::string ExtractFileName(std::string_view path);   // after the last "/"
std::string ExtractFilePath(std::string_view path);   // up to and including the last "/"
std::string ExtractFileExt(std::string_view path);    // ".htm", or empty
std::string ChangeFileExt(std::string_view path, std::string_view ext);
std::string IncludeTrailingSlash(std::string_view path);
std::string ExcludeTrailingSlash(std::string_view path);

// The process's private temporary folder (created on first use, mode 0700,
// removed at exit).
const std::string& PrivateTempFolder();

}  // namespace common
