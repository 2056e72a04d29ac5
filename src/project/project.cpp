/*
 * TProject owns the item factory, the file path and a baseline taken from the file, and turns
 * every factory change into one changed flag reported through onChanged_. New, Open and Save reset
 * path, baseline and flag together. A failed Open leaves an untitled, unchanged project and
 * rethrows. Import reads another file into a separate factory whose hooks cannot touch the open
 * project, then merges it. Recovery snapshots are taken against the baseline, and Restore marks
 * the project changed.
 */
#include "project/project.h"

#include <filesystem>
#include <memory>

#include "project/page_bodies.h"

namespace project {

TProject::TProject(TProjectOptions options) : factory_(std::move(options)) {
    // The flag only reports transitions, so frequent factory changes fire onChanged_ once until
    // the next save or open.
    factory_.SetChangedHandler([this] { SetChanged(true); });
    InstallPageBodyHooks(factory_);
}

void TProject::SetChanged(bool changed) {
    if (changed_ == changed) return;
    changed_ = changed;
    if (onChanged_) onChanged_(changed);
}

void TProject::TakeBaseline() {
    // An untitled project has no file on disk to compare with, so its baseline stays empty.
    if (path_.empty()) {
        baseline_.Clear();
        return;
    }
    baseline_.Take(factory_, path_, StampOfFile(path_));
}

void TProject::New() {
    baseline_.Clear();
    factory_.Clear();
    path_.clear();
    factory_.SetProjectFile("");
    SetChanged(false);
}

void TProject::Open(const std::string& path) {
    // The absolute, normalised form makes one file reached by different relative paths give the
    // same path_.
    std::string full = std::filesystem::absolute(path).lexically_normal().string();
    path_ = full;
    try {
        factory_.LoadFromFile(full, true);
    } catch (...) {
        // The project is left untitled and unchanged before the exception goes on to the caller.
        path_.clear();
        factory_.SetProjectFile("");
        baseline_.Clear();
        SetChanged(false);
        throw;
    }
    if (factory_.ProjectFolder().empty()) {
        // A converted old project has no file of the current format yet:
        // the next save asks for a name, and closing asks to save.
        path_.clear();
        TakeBaseline();
        SetChanged(true);
        return;
    }
    TakeBaseline();
    SetChanged(false);
}

void TProject::Save(const std::string& path) {
    std::string full = std::filesystem::absolute(path).lexically_normal().string();
    factory_.SaveToFile(full);
    path_ = full;
    factory_.SetProjectFile(full);
    TakeBaseline();
    SetChanged(false);
}

void TProject::Import(const std::string& path) {
    // The separate factory keeps the open project untouched until MergeFrom; it shares options and
    // hooks except those cleared below.
    TItemFactory other(factory_.Options());
    other.Hooks() = factory_.Hooks();
    TProjectHooks& hooks = other.Hooks();
    hooks.closePage = nullptr;
    // Link runs during the import (dropping missing files) work on the
    // imported items, never on the open project's pages.
    hooks.unlinkAll = nullptr;
    hooks.updateReferrers = nullptr;
    hooks.beforeMove = nullptr;
    hooks.refreshUseCounts = nullptr;
    hooks.openControl = nullptr;
    // The shared_ptr<void> keeps whatever linkRunsFor returns alive until Import returns, so it
    // lasts through loading and merging.
    std::shared_ptr<void> otherLinks = hooks.linkRunsFor ? hooks.linkRunsFor(other) : nullptr;
    other.LoadFromFile(std::filesystem::absolute(path).lexically_normal().string(), false);
    factory_.MergeFrom(other);
    SetChanged(true);
}

}  // namespace project

namespace project {

TRecoverySnapshot TProject::RecoverySnapshot(std::vector<TOpenPageContent> openPages, int64_t now) const {
    return TakeRecoverySnapshot(factory_, baseline_, std::move(openPages), now);
}

void TProject::Restore(const TRecoveryCopy& copy) {
    // Cleared while restoring so that a failure leaves no path behind.
    path_.clear();
    try {
        RestoreRecoveryCopy(factory_, copy, baseline_);
    } catch (...) {
        SetChanged(false);
        throw;
    }
    path_ = copy.projectPath;
    // Restored content differs from what is on disk, so it counts as changed.
    SetChanged(true);
}

}  // namespace project
