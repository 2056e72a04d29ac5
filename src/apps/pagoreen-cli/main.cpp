// pagoreen-cli: what scripts and checks need of the editor, without windows.
// Questions take their safe answers; failures exit non-zero with the text.
#include <cstdio>
#include <cstring>
#include <string>

#include "shell/version.h"

namespace {

const char* kUsage =
    "usage: pagoreen-cli COMMAND [ARGS]\n"
    "  --version            print the version\n"
    "  --help               this text\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    std::string command = argv[1];
    if (command == "--version") {
        std::printf("%s %s (project file %d)\n", shell::kProgramName, shell::kVersionText, shell::kProjectFileVersion);
        return 0;
    }
    std::fprintf(stderr, "pagoreen-cli: unknown command \"%s\"\n%s", command.c_str(), kUsage);
    return 2;
}
