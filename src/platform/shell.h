#pragma once
// Opening files, folders and addresses, and starting programs. Programs are
// always started with an argument list, never through a shell string.
#include <string>
#include <vector>

namespace platform {

class IShell {
public:
    virtual ~IShell() = default;
    virtual bool OpenDocument(const std::string& path) = 0;  // file or folder
    virtual bool OpenUrl(const std::string& url) = 0;
    virtual bool ShowInFolder(const std::string& path) = 0;
    // Starts without waiting.
    virtual bool StartProgram(const std::string& program, const std::vector<std::string>& args) = 0;
    // Starts and waits (a windowed implementation keeps its windows painted
    // meanwhile); answers the exit code, -1 when it could not start.
    virtual int RunProgramAndWait(const std::string& program, const std::vector<std::string>& args) = 0;
};

// Records what was asked; starts nothing.
class TRecordingShell : public IShell {
public:
    struct TCall {
        std::string what;
        std::string target;
        std::vector<std::string> args;
    };
    bool OpenDocument(const std::string& path) override;
    bool OpenUrl(const std::string& url) override;
    bool ShowInFolder(const std::string& path) override;
    bool StartProgram(const std::string& program, const std::vector<std::string>& args) override;
    int RunProgramAndWait(const std::string& program, const std::vector<std::string>& args) override;
    std::vector<TCall> calls;
    bool result = true;  // what the open and start calls answer
    int exitCode = 0;    // what RunProgramAndWait answers
};

// Starts real processes with posix_spawn (used without Qt).
class TPosixShell : public IShell {
public:
    bool OpenDocument(const std::string& path) override;
    bool OpenUrl(const std::string& url) override;
    bool ShowInFolder(const std::string& path) override;
    bool StartProgram(const std::string& program, const std::vector<std::string>& args) override;
    int RunProgramAndWait(const std::string& program, const std::vector<std::string>& args) override;
};

}  // namespace platform
