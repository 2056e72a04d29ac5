#include "platform/folders.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/fileutil.h"

namespace platform {

namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

// An XDG base folder: the variable when it holds an absolute path (relative
// ones are to be ignored), else the documented default below $HOME.
std::string XdgFolder(const char* variable, const char* defaultBelowHome) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    return common::IncludeTrailingSlash(HomeFolder()) + defaultBelowHome;
}

std::string Prepared(const std::string& folder) {
    std::string withSlash = common::IncludeTrailingSlash(folder);
    if (common::DirectoryExists(withSlash) || common::ForceDirectories(withSlash)) return withSlash;
    return ProgramFolder();
}

// A folder in the shared temp folder that only this user owns; the private
// temp folder of the process cannot serve a lock other processes must see.
std::string UserTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp && tmp[0] == '/') ? tmp : "/tmp";
    std::string folder = common::IncludeTrailingSlash(base) + "ostrivane-" + std::to_string(getuid()) + "/";
    mkdir(folder.c_str(), 0700);
    struct stat st {};
    if (lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
        (st.st_mode & 077) == 0) {
        return folder;
    }
    return "";
}

}  // namespace

std::string EditorConfigFolder() { return Prepared(XdgFolder("XDG_CONFIG_HOME", ".config") + "/Ostrivane/Pagoreen"); }

std::string EditorDataFolder() { return Prepared(XdgFolder("XDG_DATA_HOME", ".local/share") + "/Ostrivane/Pagoreen"); }

std::string UploaderDataFolder() {
    return Prepared(XdgFolder("XDG_CONFIG_HOME", ".config") + "/Ostrivane/Skyferry");
}

std::string ProgramFolder() {
    std::string buffer(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return "./";
    buffer.resize(static_cast<size_t>(n));
    return common::ExtractFilePath(buffer);
}

std::string HelpFolder(const std::string& book) {
    const std::string program = ProgramFolder();
    const std::string installed = program + "../share/pagoreen/help/" + book + "/";
    if (common::DirectoryExists(installed)) return installed;
    return program + "help/" + book + "/";
}

std::string RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && common::DirectoryExists(runtime)) return common::IncludeTrailingSlash(runtime);
    std::string shared = UserTempFolder();
    if (!shared.empty()) return shared;
    return common::IncludeTrailingSlash(common::PrivateTempFolder());
}

}  // namespace platform
