#pragma once
// The project commands of the main window and the state they share: the
// project file name, the changed flag and the history. Questions and file
// pickers go through the platform's questions, so the same code serves the
// window and the tests.
#include <functional>
#include <string>

#include "shell/history.h"
#include "shell/project_session.h"

namespace shell {

class TProjectCommands {
public:
    // What the windows do around the commands; every hook may stay empty.
    struct THooks {
        std::function<void()> captionChanged;    // file name or changed flag changed
        std::function<void()> closeProjectWindows;  // page and reference windows, before the project goes
        std::function<void()> projectLoaded;     // sort the file list's tree, select its first node
        std::function<void()> bringToFront;      // before asking to save
        // The unsaved changes were saved or dropped, or another project
        // took the place of this one: the recovery copy has no use left.
        std::function<void()> changesSettled;
    };

    TProjectCommands(IProjectSession& session, TProjectHistory& history);

    void SetHooks(THooks hooks) { hooks_ = std::move(hooks); }

    const std::string& FileName() const { return fileName_; }
    bool Changed() const { return changed_; }
    void SetChanged(bool changed);
    std::string Caption() const;

    // Opens a project file; a missing or unreadable file is reported and
    // leaves the project untitled. True when the project was read.
    bool OpenProject(const std::string& path);
    // Writes the project under `path`, which becomes its name. False (after
    // the message) when it could not be written.
    bool SaveProject(const std::string& path);
    // True when the current project may go: unchanged, saved, or the user
    // chose not to save.
    bool QuerySave();

    // Menu commands. Each answers whether it was carried out.
    bool NewCommand();
    bool OpenCommand();
    bool OpenHistoryCommand(const std::string& path);
    bool OpenDroppedCommand(const std::string& path);
    bool SaveCommand();
    bool SaveAsCommand();
    bool ImportCommand();
    bool PackageSaveCommand();
    // Opens the project of a recovery copy with its changes, marked changed
    // (raises the copy errors of IProjectSession::Restore).
    void RestoreProject(const project::TRecoveryCopy& copy);

    // The path the save dialog chose, or none when it was cancelled.
    std::string AskSavePath();

private:
    bool ReplaceProject();
    void SetFileName(const std::string& path);
    void NotifyCaption();
    std::string DialogFolder() const;

    IProjectSession& session_;
    TProjectHistory& history_;
    THooks hooks_;
    std::string fileName_;
    bool changed_ = false;
};

}  // namespace shell
