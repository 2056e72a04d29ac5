#include "uploader/items.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unordered_map>

#include "common/codepage.h"
#include "common/convert.h"
#include "common/fileutil.h"
#include "uploader/item_manager.h"
#include "uploader/permlist.h"
#include "uploader/vtftp.h"

namespace uploader {

namespace {

constexpr int kByteCodePage = 65001;  // native UTF-8 paths: fold ASCII only

bool BeginsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && common::CompareText(text.substr(0, prefix.size()), prefix, kByteCodePage) == 0;
}

// The restriction of a run to some local paths keeps an entry when one of
// them begins with the entry's path (a folder's with a trailing "/").
bool WantedByRestriction(const std::vector<std::string>& uploadOnly, const std::string& entryPath) {
    if (uploadOnly.empty()) return true;
    return std::any_of(uploadOnly.begin(), uploadOnly.end(),
                       [&](const std::string& u) { return BeginsWithIgnoringCase(u, entryPath); });
}

std::string PermissionFor(const TTreeContext& context, const std::string& lookupPath) {
    if (context.ignorePerm) return "Ignore";
    if (auto value = context.perms.Lookup(lookupPath)) return PermissionText(*value);
    return "";
}

}  // namespace

TItem::TItem(TTreeContext& context, std::string localPath, std::string remoteName, bool isFolder)
    : Manager(context.manager),
      LocalPath(std::move(localPath)),
      Name(common::ExtractFileName(LocalPath)),
      RemoteName(std::move(remoteName)),
      isFolder_(isFolder) {
    Permission = PermissionFor(context, isFolder_ ? LocalPath + "/" : LocalPath);
}

TFolderItem::TFolderItem(TTreeContext& context, std::string localPath, std::string remoteName)
    : TItem(context, std::move(localPath), std::move(remoteName), true) {
    struct stat st {};
    if (::stat(LocalPath.c_str(), &st) != 0) {
        unreadable_ = true;
        return;
    }
    const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
    if (std::find(context.ancestors.begin(), context.ancestors.end(), id) != context.ancestors.end()) {
        loop_ = true;
        return;
    }
    context.ancestors.push_back(id);
    ListChildren(context);
    context.ancestors.pop_back();
}

void TFolderItem::ListChildren(TTreeContext& context) {
    DIR* dir = ::opendir(LocalPath.c_str());
    if (!dir) {
        unreadable_ = true;
        return;
    }
    while (true) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0) unreadable_ = true;
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = LocalPath + "/" + name;
        struct stat st {};
        // A dangling link stays a file: sending it fails and says so.
        const bool isFolder = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        if (!WantedByRestriction(context.uploadOnly, isFolder ? path + "/" : path)) continue;
        const auto remoteName = common::Utf8ToSjisExact(name);
        if (!remoteName) {
            Manager.RefuseName(path);
            continue;
        }
        if (isFolder) {
            Children.push_back(std::make_unique<TFolderItem>(context, path, *remoteName));
        } else {
            Children.push_back(std::make_unique<TFileItem>(context, path, *remoteName));
        }
    }
    ::closedir(dir);
}

std::vector<const TItem*> TFolderItem::UploadOrder() const {
    std::vector<const TItem*> order;
    for (const auto& child : Children) order.push_back(child.get());
    const TAsciiExts& exts = Manager.Engine().AsciiExts;
    std::stable_partition(order.begin(), order.end(), [&](const TItem* item) {
        return item->IsFolder() || exts.IsAscii(item->LocalPath, true);
    });
    return order;
}

bool TFolderItem::Update() {
    try {
        return UpdatePasses();
    } catch (const std::exception&) {
        Manager.Play(TSoundEvent::Error);
        return false;
    }
}

bool TFolderItem::UpdatePasses() {
    TItemManager& m = Manager;
    if (m.Aborted) return false;

    std::string dir;
    TVtFileList listing;
    if (!m.ListDir(dir, listing)) return false;
    if (unreadable_) {
        m.ReportUnreadableFolder(dir, *this);
        return false;
    }

    // Children by remote name and kind; listing entries likewise (the first
    // of a name wins, as a lookup by name would find it).
    std::unordered_map<std::string, const TItem*> localFolders, localFiles;
    for (const auto& child : Children) {
        (child->IsFolder() ? localFolders : localFiles).emplace(child->RemoteName, child.get());
    }
    std::unordered_map<std::string, const TVtFile*> remoteDirs, remoteFiles;
    for (const TVtFile& entry : listing) {
        (entry.IsDir ? remoteDirs : remoteFiles).emplace(entry.Name, &entry);
    }

    // Deletion pass: remote entries without a local counterpart.
    for (const TVtFile& entry : listing) {
        if (m.Aborted) return false;
        if (m.IsExcluded(dir, entry.Name, entry.IsDir)) continue;
        if ((entry.IsDir ? localFolders : localFiles).count(entry.Name)) continue;
        if (!m.OfferDeletion(dir, entry)) return true;
    }

    // Upload pass: create folders, send files, set permissions. The file
    // system gives no meaningful order, so files going in ASCII mode (the
    // mode a listing leaves the connection in) go first and the mode changes
    // at most once per folder instead of at nearly every file.
    for (const TItem* child : UploadOrder()) {
        if (m.Aborted) return false;
        if (m.IsExcluded(dir, child->RemoteName, child->IsFolder())) continue;
        std::string currentPerm;
        if (child->IsFolder()) {
            if (static_cast<const TFolderItem*>(child)->IsLoop()) continue;
            if (!remoteDirs.count(child->RemoteName) && !m.CreateRemoteDir(dir, *child)) return true;
        } else {
            const auto remote = remoteFiles.find(child->RemoteName);
            if (!m.UploadChild(dir, *child, remote == remoteFiles.end() ? nullptr : remote->second, currentPerm)) {
                return false;
            }
        }
        m.ApplyPermission(dir, *child, currentPerm);
    }

    // Descent. Each subfolder is entered by its absolute path, so the run
    // never depends on where the previous one (or a removal that failed
    // half-way below it) left the server's current directory; and since
    // everything after a listing names absolute paths, nobody needs the
    // directory changed back.
    for (const auto& child : Children) {
        if (!child->IsFolder() || m.IsExcluded(dir, child->RemoteName, true)) continue;
        auto& folder = static_cast<TFolderItem&>(*child);
        if (folder.IsLoop()) continue;
        if (!m.EnterDir(JoinRemote(dir, child->RemoteName))) return false;
        if (!folder.Update()) return false;
    }
    return true;
}

}  // namespace uploader
