/*
 * Creates and removes per-test folders below the run's private temporary folder, builds paths into
 * them, to fixtures and to built programs, and reads a whole file as bytes.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testing_support {

TempDir::TempDir() {
    std::string pattern = HermeticRoot() + "/tmp/t-XXXXXX";
    fs::create_directories(HermeticRoot() + "/tmp");
    // mkdtemp replaces the six X's in place with a unique suffix, so pattern becomes the new
    // folder's path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const { return path_ + "/" + name; }

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    std::string full = file(name);
    fs::create_directories(fs::path(full).parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + full);
    return full;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    // A file that cannot be opened gives an empty string rather than an error.
    ss << in.rdbuf();
    return ss.str();
}

std::string Fixture(const std::string& relative) { return std::string(PAGOREEN_FIXTURES) + "/" + relative; }

std::string BuiltProgram(const std::string& name) { return std::string(PAGOREEN_BINARY_DIR) + "/" + name; }

}  // namespace testing_support
