#pragma once
// Opening documents and addresses with the desktop's programs, and starting
// programs with argument lists, through Qt. Where the window system's
// plugin cannot open documents (offscreen, some Wayland set-ups), xdg-open
// is started directly.
#include "platform/shell.h"

namespace platform::qt {

class TQtShell : public IShell {
public:
    bool OpenDocument(const std::string& path) override;
    bool OpenUrl(const std::string& url) override;
    // Opens the folder holding the file (a folder is opened itself).
    bool ShowInFolder(const std::string& path) override;
    bool StartProgram(const std::string& program, const std::vector<std::string>& args) override;
    // Keeps the windows responsive while waiting.
    int RunProgramAndWait(const std::string& program, const std::vector<std::string>& args) override;
};

}  // namespace platform::qt
