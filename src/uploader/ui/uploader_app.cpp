#include "uploader/ui/uploader_app.h"

#include <QApplication>
#include <filesystem>

#include "common/fileutil.h"
#include "common/paths.h"
#include "platform/folders.h"
#include "uploader/ui/form_main.h"

namespace uploader::ui {

namespace {

bool IsTransferRecord(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return ext == ".log";
}

}  // namespace

std::vector<std::string> BringOldFiles(const std::string& programFolder, const std::string& dataFolder) {
    std::vector<std::string> copied;
    std::error_code ec;
    if (std::filesystem::equivalent(programFolder, dataFolder, ec)) return copied;
    const std::string to = common::IncludeTrailingSlash(dataFolder);
    for (const auto& entry : std::filesystem::directory_iterator(programFolder, ec)) {
        if (!entry.is_regular_file(ec) || !IsTransferRecord(entry.path())) continue;
        const std::string name = entry.path().filename().string();
        if (common::FileExists(common::FindFileIgnoringCase(to + name))) continue;
        std::optional<std::string> bytes = common::ReadFileBytes(entry.path().string());
        if (bytes && common::WriteFileAtomic(to + name, *bytes)) copied.push_back(name);
    }
    // The Windows program also took "Skyferry.ini" from the Windows folder.
    // Linux has no such folder and so no older settings file to take.
    return copied;
}

int RunUploader(const QStringList&) {
    BringOldFiles(platform::ProgramFolder(), platform::UploaderDataFolder());
    // The profile dialog and the command-line profiles come with the
    // profile code; until then the manual window's frame is the window.
    TFormMain window;
    window.show();
    return QApplication::exec();
}

}  // namespace uploader::ui
