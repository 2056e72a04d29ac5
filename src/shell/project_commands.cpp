/*
 * Carries out the main window's project commands over a session and a history, and keeps the file
 * name and changed flag that the caption shows. Every command that puts another project in place
 * goes through ReplaceProject, which first asks through QuerySave and then closes windows and
 * clears the session. Saving goes through SaveProject. Load, save and import failures are shown as
 * warnings and answered with false, and the hooks tell the windows about caption changes, loaded
 * projects and settled changes.
 */
#include "shell/project_commands.h"

#include "common/errors.h"
#include "common/fileutil.h"
#include "platform/services.h"
#include "shell/captions.h"

namespace shell {

namespace {

// The platform services must have a questions object set before any command runs.
platform::IQuestions& Questions() { return *platform::Services().questions; }

void Warn(const std::string& text) { Questions().Show(text, "", platform::TIcon::Warning); }

void Call(const std::function<void()>& hook) {
    if (hook) hook();
}

bool HasProjectExtension(const std::string& path) {
    std::string ext = common::ExtractFileExt(path);
    // Only ASCII upper-case letters are lowered; every other byte is compared as it stands.
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return ext == kProjectExtension;
}

}  // namespace

TProjectCommands::TProjectCommands(IProjectSession& session, TProjectHistory& history)
    : session_(session), history_(history) {}

void TProjectCommands::SetChanged(bool changed) {
    // Setting the value it already has does not call the caption hook.
    if (changed_ == changed) return;
    changed_ = changed;
    NotifyCaption();
}

std::string TProjectCommands::Caption() const { return MainWindowCaption(fileName_, changed_); }

void TProjectCommands::SetFileName(const std::string& path) {
    if (fileName_ == path) return;
    fileName_ = path;
    NotifyCaption();
}

void TProjectCommands::NotifyCaption() { Call(hooks_.captionChanged); }

std::string TProjectCommands::DialogFolder() const { return common::ExtractFilePath(fileName_); }

bool TProjectCommands::OpenProject(const std::string& path) {
    // A missing file is only reported, leaving the name and the flag untouched. A failed load
    // clears the session and leaves it untitled and unchanged.
    if (!common::FileExists(path)) {
        Warn(MissingFileText(path));
        return false;
    }
    if (!session_.Load(path)) {
        Warn(LoadFailedText(path));
        session_.Clear();
        SetFileName("");
        SetChanged(false);
        return false;
    }
    // The path enters the history before the untitled check, so a converted file is listed as
    // well.
    history_.Add(path);
    if (session_.Untitled()) {
        // Converted from an old format: saving must never write the new
        // format over the old file unasked, and closing asks to save.
        SetFileName("");
        SetChanged(true);
    } else {
        SetFileName(path);
        SetChanged(false);
        // Only a project opened under its own name settles its changes.
        Call(hooks_.changesSettled);
    }
    Call(hooks_.projectLoaded);
    return true;
}

bool TProjectCommands::SaveProject(const std::string& path) {
    // Only TUserError is caught and shown; any other exception leaves the name, history and flag
    // as they were and propagates.
    try {
        session_.Save(path);
    } catch (const common::TUserError& e) {
        Warn(e.what());
        return false;
    }
    SetFileName(path);
    history_.Add(path);
    SetChanged(false);
    Call(hooks_.changesSettled);
    return true;
}

std::string TProjectCommands::AskSavePath() {
    // A cancelled dialog gives an empty path, and the callers treat it as no save. The current
    // file's name is offered as the default.
    return Questions()
        .PickSaveFile("", std::string(kProjectFilter), DialogFolder(), common::ExtractFileName(fileName_))
        .value_or("");
}

bool TProjectCommands::QuerySave() {
    // An unchanged project goes without asking.
    if (!changed_) return true;
    Call(hooks_.bringToFront);
    platform::TAnswer answer = Questions().Ask(QuerySaveText(fileName_), "", platform::TButtons::YesNoCancel,
                                               platform::TIcon::Warning, platform::TAnswer::Cancel);
    // "No" drops the changes and settles them, but the changed flag stays until ReplaceProject
    // clears it.
    if (answer == platform::TAnswer::No) {
        Call(hooks_.changesSettled);
        return true;
    }
    // Cancel, which is also the default answer, keeps the project.
    if (answer != platform::TAnswer::Yes) return false;
    // Letting the project go after a failed save would lose the changes.
    return SaveCommand();
}

// Everything that puts another project in place of this one starts here.
// The emptied project is untitled, so that a later save can never write the
// empty project over the file it came from.
bool TProjectCommands::ReplaceProject() {
    if (!QuerySave()) return false;
    Call(hooks_.closeProjectWindows);
    session_.Clear();
    SetFileName("");
    SetChanged(false);
    Call(hooks_.changesSettled);
    return true;
}

bool TProjectCommands::NewCommand() { return ReplaceProject(); }

bool TProjectCommands::OpenCommand() {
    // The project is emptied before the file dialog, so cancelling the dialog leaves an empty
    // untitled project and answers false.
    if (!ReplaceProject()) return false;
    std::optional<std::string> path = Questions().PickOpenFile("", std::string(kProjectFilter), DialogFolder());
    return path && OpenProject(*path);
}

bool TProjectCommands::OpenHistoryCommand(const std::string& path) { return ReplaceProject() && OpenProject(path); }

bool TProjectCommands::OpenDroppedCommand(const std::string& path) {
    // A file without the project extension is refused before the user is asked to save.
    if (!HasProjectExtension(path)) return false;
    return ReplaceProject() && OpenProject(path);
}

bool TProjectCommands::SaveCommand() {
    // An untitled project is saved through the save-as dialog.
    if (fileName_.empty()) return SaveAsCommand();
    return SaveProject(fileName_);
}

bool TProjectCommands::SaveAsCommand() {
    std::string path = AskSavePath();
    return !path.empty() && SaveProject(path);
}

bool TProjectCommands::ImportCommand() {
    // Nothing is replaced and there is no question: the imported project joins the current one,
    // the file name is kept, and the project is marked changed.
    std::optional<std::string> path = Questions().PickOpenFile("", std::string(kProjectFilter), DialogFolder());
    if (!path) return false;
    try {
        session_.Import(*path);
    } catch (const common::TUserError& e) {
        Warn(e.what());
        return false;
    }
    Call(hooks_.projectLoaded);
    SetChanged(true);
    return true;
}

bool TProjectCommands::PackageSaveCommand() {
    std::string path = AskSavePath();
    if (path.empty()) return false;
    try {
        session_.PackageSave(path);
    } catch (const common::TUserError& e) {
        Warn(e.what());
        return false;
    }
    // After the package is written, SaveProject also writes the project under the same path and
    // takes that path as its name.
    return SaveProject(path);
}

}  // namespace shell

namespace shell {

void TProjectCommands::RestoreProject(const project::TRecoveryCopy& copy) {
    // On any exception the project is left untitled and unchanged, and the exception goes on to
    // the caller. On success it takes the copy's path, adds that path to the history when it is
    // not empty, and is marked changed; changesSettled is not called, because the restored changes
    // are not yet saved.
    Call(hooks_.closeProjectWindows);
    try {
        session_.Restore(copy);
    } catch (...) {
        SetFileName("");
        SetChanged(false);
        throw;
    }
    SetFileName(copy.projectPath);
    if (!copy.projectPath.empty()) history_.Add(copy.projectPath);
    SetChanged(true);
    Call(hooks_.projectLoaded);
}

}  // namespace shell
