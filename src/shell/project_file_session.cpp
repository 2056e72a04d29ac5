#include "shell/project_file_session.h"

#include "common/errors.h"
#include "common/fileutil.h"
#include "shell/settings.h"
#include "site/page_output.h"

namespace shell {

bool TProjectFileSession::Load(const std::string& path) {
    try {
        project_.Open(path);
        return true;
    } catch (const std::exception&) {
        // The main window shows its own load-failure message; the project
        // is already empty and untitled.
        return false;
    }
}

void TProjectFileSession::Save(const std::string& path) { project_.Save(path); }

void TProjectFileSession::Import(const std::string& path) { project_.Import(path); }

// Every source file goes next to the chosen project file; the caller then
// saves the project there.
void TProjectFileSession::PackageSave(const std::string& projectPath) {
    project::TOutputOptions options;
    options.packFolder = Settings().packFolder;
    project::PackageSave(project_.Factory(), common::ExtractFilePath(projectPath), options);
}

void TProjectFileSession::Restore(const project::TRecoveryCopy& copy) { project_.Restore(copy); }

void TProjectFileSession::Clear() { project_.New(); }

// The URL folder always exists; a project holding nothing else is empty.
bool TProjectFileSession::IsEmpty() const {
    const project::TItemFactory& factory = project_.Factory();
    return factory.Count() == (factory.UrlFolder() ? 1 : 0);
}

}  // namespace shell
