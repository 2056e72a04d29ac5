/*
 * Generates old-format project fixtures by running Python scripts from the fixtures folder into a
 * given folder. It also reads the expected results those scripts write beside them, either as
 * plain lines or as record lines grouped per page.
 */
#include "support/text_projects.h"

#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace testing_support {

const std::vector<int>& TextProjectVersions() {
    static const std::vector<int> versions{200, 224, 226, 227, 230, 231, 232, 233};
    return versions;
}

namespace {

// The child runs python3 with only the script path and the target folder as arguments; success
// needs a normal exit with status 0, so a failed exec (127) or a signal counts as failure.
bool RunFixtureScript(const std::string& name, const std::string& folder) {
    std::string python = "/usr/bin/python3";
    std::string script = std::string(PAGOREEN_FIXTURES) + "/project/" + name;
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

}  // namespace

bool MakeTextProjects(const std::string& folder) { return RunFixtureScript("make_text_projects.py", folder); }

bool MakeOldProjects(const std::string& folder) { return RunFixtureScript("make_old_projects.py", folder); }

std::vector<std::string> Lines(const std::string& path) {
    const std::string text = ReadAll(path);
    std::vector<std::string> lines;
    // Splits on newline only, and a final newline adds no empty last line: "a\nb\n" gives
    // {"a","b"}, while "a\n\nb" keeps the empty middle line.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::pair<std::string, std::vector<std::string>>> ExpectedPageRecords(const std::string& path) {
    std::vector<std::pair<std::string, std::vector<std::string>>> pages;
    for (const std::string& line : Lines(path)) {
        // A "== name" line opens a new page and the lines after it belong to that page; lines
        // before the first header are dropped.
        if (line.starts_with("== ")) pages.emplace_back(line.substr(3), std::vector<std::string>());
        else if (!pages.empty()) pages.back().second.push_back(line);
    }
    return pages;
}

std::vector<std::string> ExpectedTextProjectDump(const std::string& folder, int version) {
    return Lines(folder + "/text_" + std::to_string(version) + ".dump");
}

}  // namespace testing_support
