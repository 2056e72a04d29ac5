#pragma once
// The editor's one open project: the factory with every item, the file it
// was read from or saved to, and the changed flag the main window shows.
#include <functional>
#include <string>

#include "project/item_factory.h"
#include "project/recovery_changes.h"

namespace project {

class TProject {
public:
    explicit TProject(TProjectOptions options = {});

    TItemFactory& Factory() { return factory_; }
    const std::string& Path() const { return path_; }
    bool IsChanged() const { return changed_; }
    void SetChanged(bool changed);
    // Told every time the changed flag flips.
    void SetChangedHandler(std::function<void(bool)> handler) { onChanged_ = std::move(handler); }

    // "新規作成": empty, untitled, unchanged.
    void New();
    // Reads the file; a failure leaves an empty, untitled project and
    // raises the message naming the file.
    void Open(const std::string& path);
    // Writes the file and takes its name; the flag is cleared.
    void Save(const std::string& path);
    // "ｲﾝﾎﾟｰﾄ": reads another project file and merges its items in.
    void Import(const std::string& path);
    void Paste(TItem* target) { factory_.PasteItems(target); }
    void Clear() { factory_.Clear(); }

    // The recovery copy of what differs from the project file, with the
    // unsaved contents of the open pages (taken on the main thread; see
    // FinishRecoveryCopy for the rest).
    TRecoverySnapshot RecoverySnapshot(std::vector<TOpenPageContent> openPages, int64_t now) const;
    // Opens the copy's project with the copy's changes in it, marked
    // changed. The project file is only read. Raises TRecoveryStale or
    // TRecoveryDamaged (leaving an empty, untitled project).
    void Restore(const TRecoveryCopy& copy);

private:
    void TakeBaseline();

    TItemFactory factory_;
    // What the project file holds, for the recovery copy.
    TRecoveryBaseline baseline_;
    std::string path_;
    bool changed_ = false;
    std::function<void(bool)> onChanged_;
};

}  // namespace project
