#pragma once
// The main window's project operations carried out on the real project
// file and its items.
#include <functional>

#include "project/project.h"
#include "shell/project_session.h"

namespace shell {

class TProjectFileSession : public IProjectSession {
public:
    explicit TProjectFileSession(project::TProject& project) : project_(project) {}

    bool Load(const std::string& path) override;
    void Save(const std::string& path) override;
    void Import(const std::string& path) override;
    void PackageSave(const std::string& projectPath) override;
    void Clear() override;
    bool IsEmpty() const override;
    bool Untitled() const override { return project_.Path().empty(); }
    void Restore(const project::TRecoveryCopy& copy) override;

private:
    project::TProject& project_;
};

}  // namespace shell
