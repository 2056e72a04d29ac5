#pragma once
// The local tree of one automatic run: one item per local file or folder,
// built once from the profile's local folder. A folder's Update mirrors it
// into the current remote directory (delete, create, upload, permissions)
// and descends into its subfolders.
#include <memory>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace uploader {

class TItemManager;
class TPermList;

// What the tree is built with.
struct TTreeContext {
    TItemManager& manager;
    const TPermList& perms;
    bool ignorePerm = false;
    const std::vector<std::string>& uploadOnly;  // native paths; empty = everything
    // (device, inode) of the folders from the root down to the one being
    // built: a symbolic link back to one of them is not walked again.
    std::vector<std::pair<dev_t, ino_t>> ancestors;
};

class TItem {
public:
    TItem(TTreeContext& context, std::string localPath, std::string remoteName, bool isFolder);
    virtual ~TItem() = default;
    TItem(const TItem&) = delete;
    TItem& operator=(const TItem&) = delete;

    // A file has nothing to do; a folder mirrors itself.
    virtual bool Update() { return true; }
    bool IsFolder() const { return isFolder_; }

    TItemManager& Manager;
    std::string LocalPath;   // native
    std::string Name;        // last component of LocalPath (native)
    std::string RemoteName;  // Name in CP932, as on the server
    std::string Permission;  // "", "755"-style digits, or "Ignore"

private:
    bool isFolder_;
};

class TFileItem : public TItem {
public:
    TFileItem(TTreeContext& context, std::string localPath, std::string remoteName)
        : TItem(context, std::move(localPath), std::move(remoteName), false) {}
};

class TFolderItem : public TItem {
public:
    TFolderItem(TTreeContext& context, std::string localPath, std::string remoteName);
    bool Update() override;

    std::vector<std::unique_ptr<TItem>> Children;
    // The folder could not be listed: it must never count as empty.
    bool Unreadable() const { return unreadable_; }
    // A symbolic link back to a folder above it: left alone like an
    // excluded entry.
    bool IsLoop() const { return loop_; }

private:
    void ListChildren(TTreeContext& context);
    bool UpdatePasses();
    std::vector<const TItem*> UploadOrder() const;

    bool unreadable_ = false;
    bool loop_ = false;
};

}  // namespace uploader
