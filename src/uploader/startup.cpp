/*
 * Copies old transfer records (".log" files) from the program folder into the user's data folder
 * at startup, and never replaces a file the data folder already has. PrepareDataFolder gets the
 * data folder from the platform and makes it private. If that fails it reports the problem on
 * stderr and carries on. It then calls BringOldFiles with the program folder, and drops the list
 * of copied names.
 */
#include "uploader/startup.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "common/fileutil.h"
#include "common/paths.h"
#include "platform/folders.h"
#include "uploader/profile.h"

namespace uploader {

namespace {

bool IsTransferRecord(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    // Lowercases ASCII letters only, so "Run.LOG" counts as a record; "archive.log.gz" has
    // extension ".gz" and does not.
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return ext == ".log";
}

}  // namespace

std::vector<std::string> BringOldFiles(const std::string& programFolder, const std::string& dataFolder) {
    std::vector<std::string> copied;
    std::error_code ec;
    // When both paths name one folder there is nothing to bring. On an error this overload returns
    // false and sets ec; a directory_iterator that cannot open gives an empty loop.
    if (std::filesystem::equivalent(programFolder, dataFolder, ec)) return copied;
    const std::string to = common::IncludeTrailingSlash(dataFolder);
    for (const auto& entry : std::filesystem::directory_iterator(programFolder, ec)) {
        if (!entry.is_regular_file(ec) || !IsTransferRecord(entry.path())) continue;
        const std::string name = entry.path().filename().string();
        // A file of that name already in the data folder makes the loop skip the record without
        // comparing contents.
        if (common::FileExists(common::FindFileIgnoringCase(to + name))) continue;
        std::optional<std::string> bytes = common::ReadFileBytes(entry.path().string());
        // A name is reported only when both the read and the write succeed; a failure leaves that
        // file out and the loop goes on.
        if (bytes && common::WriteFileAtomic(to + name, *bytes)) copied.push_back(name);
    }
    // The Windows program also took "Skyferry.ini" from the Windows folder.
    // Linux has no such folder and so no older settings file to take.
    return copied;
}

std::string PrepareDataFolder() {
    const std::string dataFolder = platform::UploaderDataFolder();
    if (!PrivateDataFolder(dataFolder)) {
        std::fprintf(stderr, "skyferry: cannot prepare %s\n", dataFolder.c_str());
    }
    BringOldFiles(platform::ProgramFolder(), dataFolder);
    return dataFolder;
}

}  // namespace uploader
