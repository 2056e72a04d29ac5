// Test entry point: every test program runs with HOME and the XDG folders in
// a fresh temporary folder, so no test reads or writes the real user's
// settings, data folders or single-instance lock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "support/temp_dir.h"

namespace {
std::string g_root;
}

namespace testing_support {
const std::string& HermeticRoot() { return g_root; }
}

int main(int argc, char** argv) {
    std::string base = std::filesystem::temp_directory_path().string() + "/pagoreen-test-XXXXXX";
    if (!mkdtemp(base.data())) return 2;
    g_root = base;
    for (const char* sub : {"home", "config", "data", "runtime", "cache", "tmp"}) {
        std::filesystem::create_directories(g_root + "/" + sub);
    }
    std::filesystem::permissions(g_root + "/runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    setenv("HOME", (g_root + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_root + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (g_root + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (g_root + "/runtime").c_str(), 1);
    setenv("XDG_CACHE_HOME", (g_root + "/cache").c_str(), 1);
    setenv("TMPDIR", (g_root + "/tmp").c_str(), 1);
    if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox", 0);

    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();

    std::error_code ec;
    if (!getenv("PAGOREEN_KEEP_TEST_ROOT")) std::filesystem::remove_all(g_root, ec);
    return rc;
}
