#pragma once
// The project session of the running editor: before the project is saved
// or packed, every open page writes its edits into its item, so that the
// file holds what the page windows show.
#include <functional>
#include <string>

#include "shell/project_session.h"

namespace shell::ui {

class TPageStoringSession : public IProjectSession {
public:
    TPageStoringSession(IProjectSession& inner, std::function<void()> storePages)
        : inner_(inner), storePages_(std::move(storePages)) {}

    bool Load(const std::string& path) override { return inner_.Load(path); }
    void Save(const std::string& path) override {
        StorePages();
        inner_.Save(path);
    }
    void Import(const std::string& path) override { inner_.Import(path); }
    void PackageSave(const std::string& projectPath) override {
        StorePages();
        inner_.PackageSave(projectPath);
    }
    void Clear() override { inner_.Clear(); }
    bool IsEmpty() const override { return inner_.IsEmpty(); }
    bool Untitled() const override { return inner_.Untitled(); }
    void Restore(const project::TRecoveryCopy& copy) override { inner_.Restore(copy); }

private:
    void StorePages() {
        if (storePages_) storePages_();
    }
    IProjectSession& inner_;
    std::function<void()> storePages_;
};

}  // namespace shell::ui
