/*
 * Decides whether a home's output folder may be written, checking in order. A folder must be set;
 * it must not be a forbidden system folder; it must not be the program folder or its SamData
 * folder; and it must exist, or be created after asking. The system and program checks look at the
 * folder both as written and as resolved through links.
 */
#include "publish/output_folder.h"

#include <climits>
#include <cstdlib>

#include "common/convert.h"
#include "common/fileutil.h"
#include "common/format.h"
#include "common/paths.h"
#include "platform/questions.h"
#include "project/items.h"
#include "publish/publish_texts.h"

namespace publish {

namespace {

using platform::TAnswer;

std::string Plain(const std::string& folder) { return common::ExcludeTrailingSlash(common::NormalizePath(folder)); }

// The folder as the file system resolves it (links followed); the folder
// itself when it does not exist yet.
std::string Resolved(const std::string& folder) {
    char buffer[PATH_MAX];
    if (::realpath(folder.c_str(), buffer)) return buffer;
    return Plain(folder);
}

bool IsSystemFolder(const std::string& folder) {
    return common::IsForbiddenOutputFolder(folder) || common::IsForbiddenOutputFolder(Resolved(folder));
}

bool IsProgramFolder(const std::string& folder, const std::string& programFolder) {
    if (programFolder.empty()) return false;
    const std::string own = Plain(programFolder);
    // With programFolder /opt/ed/, both /opt/ed and /opt/ed/SamData are refused, as is any folder
    // that resolves to either.
    for (const std::string& candidate : {Plain(folder), Resolved(folder)}) {
        if (candidate == own || candidate == own + "/SamData") return true;
    }
    return false;
}

}  // namespace

bool CheckOutputFolder(const project::TItemHome& home, const std::string& programFolder,
                       platform::IQuestions& questions) {
    const std::string& folder = home.outputFolder;
    if (folder.empty()) {
        questions.Warn(common::Format(texts::kNoOutputFolder, {common::SjisToUtf8(home.Name())}));
        return false;
    }
    if (IsSystemFolder(folder)) {
        questions.Warn(common::Format(texts::kSystemFolder, {folder}));
        return false;
    }
    if (IsProgramFolder(folder, programFolder)) {
        questions.Warn(common::Format(texts::kProgramFolder, {folder}));
        return false;
    }
    if (common::DirectoryExists(folder)) return true;
    // Making a missing folder loses nothing, so a run without a window makes it.
    const TAnswer answer = questions.Ask(common::Format(texts::kCreateFolder, {folder}), "",
                                         platform::TButtons::YesNo, platform::TIcon::Question, TAnswer::Yes);
    if (answer != TAnswer::Yes) return false;
    // The result of ForceDirectories is not used; the second existence check decides.
    common::ForceDirectories(folder);
    if (common::DirectoryExists(folder)) return true;
    questions.Warn(texts::kCreateFailed);
    return false;
}

}  // namespace publish
