/*
 * Tests where the editor and uploader keep their folders, set through the XDG base-directory
 * variables. TScopedEnv changes HOME or an XDG variable for one scope and puts the old value back
 * afterwards. Config and data folders follow absolute XDG values and fall back to .config or
 * .local/share below HOME when a variable is unset or relative. They are created when asked for,
 * and a folder that cannot be created yields ProgramFolder. Every folder ends in "/", and
 * RuntimeFolder must answer the same on every call.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "common/fileutil.h"
#include "platform/folders.h"
#include "support/temp_dir.h"

using testing_support::TempDir;

namespace {

// Sets or clears an environment variable for one scope.
class TScopedEnv {
public:
    // The old value is read before the change so the destructor can restore it. A nullopt value
    // unsets the variable instead of setting it empty.
    TScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~TScopedEnv() {
        // A variable that was unset before the scope ends unset again, not set to an empty string.
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; every caller passes a string
    // literal.
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(Folders, FollowTheXdgVariablesAndCreateTheFolders) {
    TempDir dir;
    TScopedEnv config("XDG_CONFIG_HOME", dir.file("cfg"));
    TScopedEnv data("XDG_DATA_HOME", dir.file("share"));
    struct TCase {
        std::string (*folder)();
        std::string expected;
    };
    // The uploader's data sits under the config root, not the data root.
    const TCase cases[] = {
        {platform::EditorConfigFolder, dir.file("cfg/Ostrivane/Pagoreen/")},
        {platform::EditorDataFolder, dir.file("share/Ostrivane/Pagoreen/")},
        {platform::UploaderDataFolder, dir.file("cfg/Ostrivane/Skyferry/")},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(c.folder(), c.expected);
        // Asking for a folder also creates it on disk.
        EXPECT_TRUE(common::DirectoryExists(c.expected)) << c.expected;
    }
}

TEST(Folders, WithoutUsableXdgVariablesUseTheDefaultsBelowHome) {
    TempDir dir;
    TScopedEnv home("HOME", dir.path());
    // An unset variable and a relative path are both treated as unusable. The inner scopes end
    // before the next value, so each pass starts from the same state.
    for (std::optional<std::string> value : {std::optional<std::string>(), std::optional<std::string>("relative/cfg")}) {
        TScopedEnv config("XDG_CONFIG_HOME", value);
        TScopedEnv data("XDG_DATA_HOME", value);
        EXPECT_EQ(platform::EditorConfigFolder(), dir.file(".config/Ostrivane/Pagoreen/"));
        EXPECT_EQ(platform::EditorDataFolder(), dir.file(".local/share/Ostrivane/Pagoreen/"));
        EXPECT_EQ(platform::UploaderDataFolder(), dir.file(".config/Ostrivane/Skyferry/"));
    }
}

TEST(Folders, AFolderThatCannotBeCreatedFallsBackToTheProgramFolder) {
    TempDir dir;
    // A file where a folder should be: creating below it fails even for root.
    TScopedEnv config("XDG_CONFIG_HOME", dir.write("plainfile", "x"));
    EXPECT_EQ(platform::EditorConfigFolder(), platform::ProgramFolder());
}

TEST(Folders, ProgramFolderIsTheFolderOfThisTestProgram) {
    // /proc/self/exe is the Linux link to the running executable, and canonical resolves it.
    std::string expected = std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(platform::ProgramFolder(), expected);
}

TEST(Folders, RuntimeFolderIsXdgRuntimeDirElseAFolderOnlyThisUserOwns) {
    // With XDG_RUNTIME_DIR set, the answer is its value plus a trailing slash.
    EXPECT_EQ(platform::RuntimeFolder(), std::string(std::getenv("XDG_RUNTIME_DIR")) + "/");
    TScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    std::string folder = platform::RuntimeFolder();
    ASSERT_TRUE(common::DirectoryExists(folder));
    EXPECT_TRUE(folder.ends_with("/"));
    auto perms = std::filesystem::status(folder).permissions();
    // No group or other permission bits may be set on the fallback folder.
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    EXPECT_EQ(platform::RuntimeFolder(), folder) << "stable, so that other processes find the same lock";
}
