#include "support/text_projects.h"

#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace testing_support {

const std::vector<int>& TextProjectVersions() {
    static const std::vector<int> versions{200, 224, 226, 227, 230, 231, 232, 233};
    return versions;
}

bool MakeTextProjects(const std::string& folder) {
    std::string python = "/usr/bin/python3";
    std::string script = std::string(PAGOREEN_FIXTURES) + "/project/make_text_projects.py";
    std::string out = folder;
    char* argv[] = {python.data(), script.data(), out.data(), nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
        execv(python.c_str(), argv);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> ExpectedTextProjectDump(const std::string& folder, int version) {
    const std::string text = ReadAll(folder + "/text_" + std::to_string(version) + ".dump");
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace testing_support
