/*
 * Implements the recording shell: every call appends one record of its kind, target and argument
 * list to the public `calls` list and answers the preset `result` or `exitCode`, so a test can
 * check what was asked for.
 */
#include "platform/shell.h"

namespace platform {

bool TRecordingShell::OpenDocument(const std::string& path) {
    // The open calls record an empty argument list; only the two program calls carry arguments.
    calls.push_back({"OpenDocument", path, {}});
    return result;
}

bool TRecordingShell::OpenUrl(const std::string& url) {
    calls.push_back({"OpenUrl", url, {}});
    return result;
}

bool TRecordingShell::ShowInFolder(const std::string& path) {
    calls.push_back({"ShowInFolder", path, {}});
    return result;
}

bool TRecordingShell::StartProgram(const std::string& program, const std::vector<std::string>& args) {
    calls.push_back({"StartProgram", program, args});
    return result;
}

int TRecordingShell::RunProgramAndWait(const std::string& program, const std::vector<std::string>& args) {
    calls.push_back({"RunProgramAndWait", program, args});
    return exitCode;
}

}  // namespace platform
