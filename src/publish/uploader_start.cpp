/*
 * Hands one home to the external uploader. The home's profile is written into the uploader's
 * settings file, then the program is started with a mode flag and the home's name. For an
 * automatic update, the upload image can be written first. RunAutoUpdate runs the image output,
 * and StartUploader writes the profile and launches the program. FindUploader looks for the
 * program beside the editor and then in the folder the uploader itself recorded.
 */
#include "publish/uploader_start.h"

#include "common/convert.h"
#include "common/errors.h"
#include "common/fileutil.h"
#include "common/inifile.h"
#include "common/paths.h"
#include "platform/folders.h"
#include "platform/questions.h"
#include "platform/shell.h"
#include "project/items.h"
#include "publish/publish_texts.h"

#include <vector>

namespace publish {

using platform::TAnswer;

// No extension is added: UploaderProgram and FindUploader append this name to a folder as it
// stands.
constexpr const char* kUploaderName = "skyferry";

std::string UploaderProgram() { return platform::ProgramFolder() + kUploaderName; }

namespace {

// "ExePath" as the uploader writes it here (a native folder) or as a
// stored path (CP932 bytes, backslashes) from an older settings file.
std::vector<std::string> RecordedFolders(const std::string& settingsPath) {
    // An empty value gives no candidate folders.
    const std::string value = common::TIniFile(settingsPath).ReadString("Common", "ExePath", "");
    if (value.empty()) return {};
    // Both forms are tried, the value as written and the value converted from a stored path, since
    // either may be what the file holds.
    return {value, common::StoredToNative(value, "")};
}

}  // namespace

// The program beside the editor wins; the recorded folders come next, in the order RecordedFolders
// gives them.
std::string FindUploader(const std::string& besideEditor, const std::string& settingsPath) {
    if (!besideEditor.empty() && common::FileExists(besideEditor)) return besideEditor;
    for (const std::string& folder : RecordedFolders(settingsPath)) {
        const std::string program = common::IncludeTrailingSlash(folder) + kUploaderName;
        if (common::FileExists(program)) return program;
    }
    return {};
}

std::string UploaderArgument(TUploaderMode mode, const project::TItemHome& home) {
    // Flag and name form a single argument with no space, e.g. home "MyHome" in manual mode gives
    // "-mMyHome"; the name is converted from Shift-JIS.
    return (mode == TUploaderMode::Manual ? "-m" : "-a") + common::SjisToUtf8(home.Name());
}

bool StartUploader(const TUploaderStart& start, TUploaderMode mode, const project::TItemHome& home,
                   platform::IShell& shell, platform::IQuestions& questions) {
    // The profile is written before the program is looked for, so a missing uploader still leaves
    // the settings file current; a refused profile is shown as a warning and nothing starts.
    try {
        WriteProfileFile(start.settingsPath, home, start.common);
    } catch (const common::TUserError& error) {
        questions.Warn(error.what());
        return false;
    }
    // No is the default answer; Yes only opens the maker's page, and false is answered either way.
    if (!common::FileExists(start.program)) {
        const TAnswer answer = questions.Ask(texts::kUploaderMissing, "", platform::TButtons::YesNo,
                                             platform::TIcon::Warning, TAnswer::No);
        if (answer == TAnswer::Yes) shell.OpenUrl(texts::kMakerPage);
        return false;
    }
    return shell.StartProgram(start.program, {UploaderArgument(mode, home)});
}

bool RunAutoUpdate(const TUploaderStart& start, project::TItemFactory& factory, project::TItemHome& home,
                   platform::IShell& shell, platform::IQuestions& questions) {
    if (start.autoFtp) {
        // Whatever the options say, the automatic image writes changed pages only, gives no
        // wide-name warning and asks on each failing item.
        TImageSettings image = start.image;
        image.allPages = false;
        image.warnWideNames = false;
        image.askOnItemError = true;
        TFtpImageOut out(factory, questions, image, start.imageEvents);
        // An image that did not complete, whether stopped or failed, keeps the uploader from
        // starting.
        if (!out.Run(home).complete) return false;
    }
    return StartUploader(start, TUploaderMode::Automatic, home, shell, questions);
}

}  // namespace publish
