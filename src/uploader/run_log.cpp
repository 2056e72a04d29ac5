/*
 * Writes the automatic run's log into a temporary file beside the target and renames it into place
 * only after Close has flushed, synced and closed it. Every writer does nothing until Open has
 * succeeded. Each failed step shows its own numbered error box, and the run goes on. Every line
 * ends in CR LF.
 */
#include "uploader/run_log.h"

#include <cstdlib>
#include <unistd.h>

#include "common/convert.h"
#include "common/fileutil.h"
#include "platform/services.h"
#include "uploader/permlist.h"
#include "uploader/version.h"

namespace uploader {

namespace {

// Native paths go into the file in CP932, like everything else in it.
std::string Stored(const std::string& native) { return common::Utf8ToSjis(native); }

// Pads with zeros to at least three digits: 7 becomes "007", 44 becomes "044", and 755 stays
// "755".
std::string ThreeDigits(int value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3d", value);
    return buffer;
}

}  // namespace

TRunLog::~TRunLog() { Close(); }

void TRunLog::Report(int step) {
    platform::Services().questions->Show("ｴﾗｰ[" + std::to_string(step) + "]", kProgramName, platform::TIcon::Error);
}

bool TRunLog::WriteLines(const std::vector<std::string>& lines) {
    if (!file_) return false;
    bool ok = true;
    for (const std::string& line : lines) {
        // ok comes last in the expression, so after one failed line the remaining lines are still
        // written and the result stays false.
        ok = std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fputs("\r\n", file_) >= 0 && ok;
    }
    return ok;
}

bool TRunLog::Open(const std::string& path, const std::string& profile, const std::string& local,
                   const std::string& host, const std::string& user, const std::string& homeDir) {
    Close();
    path_ = path;
    // The temporary file sits in the target's folder, named with a leading dot and ".XXXXXX"
    // appended, so Close can rename it over the target. mkstemp fills in the Xs inside tempPath_
    // itself.
    tempPath_ = common::ExtractFilePath(path) + "." + common::ExtractFileName(path) + ".XXXXXX";
    const int fd = ::mkstemp(tempPath_.data());
    file_ = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!file_) {
        if (fd >= 0) ::close(fd);
        Report(1);
        return false;
    }
    // A failed header write is reported, yet Open still returns true: the file is open and later
    // writes may succeed.
    if (!WriteLines({"[Profile]" + profile, "// IniFile", "Local:" + Stored(local), "Host:" + host, "User:" + user,
                     "HomeDir:" + homeDir})) {
        Report(1);
    }
    return true;
}

void TRunLog::WritePermissions(const TPermList& perms, bool ignorePerm) {
    if (!file_) return;
    std::vector<std::string> lines;
    int index = 0;
    for (const TPermEntry& e : perms.Entries()) {
        lines.push_back("Permission" + std::to_string(index++) + ":" + Stored(e.Path) + "=" + ThreeDigits(e.Value));
    }
    lines.push_back(std::string("IgnorePerm=") + (ignorePerm ? "1" : "0"));
    lines.push_back("// Log");
    if (!WriteLines(lines)) Report(3);
}

void TRunLog::WriteTrace(const std::string& line) {
    if (file_ && !WriteLines({line})) Report(4);
}

void TRunLog::WriteListing(const std::vector<std::string>& lines) {
    if (!file_) return;
    std::vector<std::string> block{"== Dir"};
    block.insert(block.end(), lines.begin(), lines.end());
    block.push_back("== Dir");
    if (!WriteLines(block)) Report(5);
}

void TRunLog::Close() {
    if (!file_) return;
    // The data is flushed and synced before the rename, so the log's name only appears once the
    // whole content is written.
    const bool written = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    // On any failure the temporary file is removed, and a log already at path_ stays as it was.
    if (!written || !closed || std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        ::unlink(tempPath_.c_str());
        Report(2);
    }
}

}  // namespace uploader
