#pragma once
// A fresh folder below the test run's private temporary folder, removed with
// everything in it when the object goes.
#include <string>

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string& name) const;
    // Writes bytes to path()/name (folders created) and answers the full path.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};

std::string ReadAll(const std::string& path);
// The folder below which HOME and XDG_* point during the run.
const std::string& HermeticRoot();
// Path of a file below tests/fixtures.
std::string Fixture(const std::string& relative);
// Path of a built program (build/pagoreen-cli ...).
std::string BuiltProgram(const std::string& name);

}  // namespace testing_support
