/*
 * Start-up steps that need no window. PrepareDataFolder seeds the data folder with the program's
 * own copies of the files listed by DataFileNames. StartupProject picks the project to open, using
 * RealFilePath to test the first argument before it falls back to the history.
 */
#include "shell/startup.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "common/fileutil.h"
#include "common/paths.h"

namespace shell {

namespace {

// If either folder is missing, or the comparison fails, the error_code makes this false instead of
// throwing, and the copying goes ahead.
bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

bool CopyMissingFile(const std::string& from, const std::string& to) {
    std::optional<std::string> bytes = common::ReadFileBytes(from);
    // Nothing is written when the source cannot be read; the whole file is read, then written in
    // one atomic step.
    return bytes && common::WriteFileAtomic(to, *bytes);
}

}  // namespace

const std::vector<std::string>& DataFileNames() {
    // The list is built on the first call; every later call returns the same vector.
    static const std::vector<std::string> names = {"Thumb.dat", "Thumb.db", "encode.ini",
                                                   "key.ini",   "default.pal", "PalStyle.ini"};
    return names;
}

std::vector<std::string> PrepareDataFolder(const std::string& programFolder, const std::string& dataFolder) {
    std::vector<std::string> copied;
    if (SameFolder(programFolder, dataFolder)) return copied;
    const std::string from = common::IncludeTrailingSlash(programFolder);
    const std::string to = common::IncludeTrailingSlash(dataFolder);
    for (const std::string& name : DataFileNames()) {
        std::string source = common::FindFileIgnoringCase(from + name);
        std::string target = common::FindFileIgnoringCase(to + name);
        // A file is skipped when the program folder lacks it or the data folder already has it
        // under any spelling. A copy takes the spelling from the list, not the source's.
        if (!common::FileExists(source) || common::FileExists(target)) continue;
        if (CopyMissingFile(source, to + name)) copied.push_back(name);
    }
    // The Windows program also brought "skyferry.ini" over from the Windows
    // folder into the uploader's folder. A Linux system has no such folder
    // and no older uploader settings to find there, so that step is left out.
    return copied;
}

std::optional<std::string> RealFilePath(const std::string& path) {
    // realpath allocates the result with malloc when given nullptr, so the holder frees it with
    // std::free. A path that cannot be resolved gives null here.
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    if (!real || !common::FileExists(real.get())) return std::nullopt;
    return std::string(real.get());
}

std::optional<std::string> StartupProject(const std::vector<std::string>& args, bool autoOpen,
                                          const std::optional<std::string>& newestHistoryEntry) {
    if (!args.empty()) {
        // Only the first argument counts. One that does not resolve still falls through to the
        // history, rather than ending the choice.
        if (std::optional<std::string> real = RealFilePath(args.front())) return real;
    }
    if (autoOpen && newestHistoryEntry && common::FileExists(*newestHistoryEntry)) return newestHistoryEntry;
    return std::nullopt;
}

}  // namespace shell
