#pragma once
// Runs build/pagoreen-cli as a process, as scripts use it: standard input
// from /dev/null, standard output and error captured whole.
#include <string>
#include <vector>

namespace testing_support {

struct TCliRun {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

TCliRun RunCli(const std::vector<std::string>& args);

}  // namespace testing_support
