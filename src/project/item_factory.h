#pragma once
// TItemFactory owns every item of one project in a flat list, hands out
// ids, keeps views informed and reads and writes the project file.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "project/item_observer.h"
#include "project/items.h"
#include "project/project_options.h"

namespace view {
class THtmlControl;
}

namespace project {

class TFileOps;
class TByteSource;

// Sets of kinds: bit (1 << kind).
using TKindSet = uint32_t;
constexpr TKindSet KindBit(TItemKind kind) { return 1u << static_cast<int>(kind); }
constexpr TKindSet kAllKinds = 0xFF;

// The newest project file version; written, read, and stamped on the item
// clipboard.
constexpr int kFormatVersion = 240;

// Clipboard formats of copied items.
inline constexpr const char* kItemFormat = "PagoreenItem";
inline constexpr const char* kUrlItemFormat = "PagoreenItemUrl";

// Work that belongs to other parts of the editor (page records, HTML
// import, links, windows). Each may stay empty: the model then leaves page
// bodies as they are.
struct TProjectHooks {
    // Builds a page's body (and frame set) from an HTML file.
    std::function<void(TItemPage& page, const std::string& path)> importHtml;
    // Rewrites the item ids inside a page's body and frame set.
    std::function<void(TItemPage& page, const TIdPairs& pairs)> remapPage;
    // Brings a page body of an older version to the current form; sets
    // `damaged` when only part of it could be read.
    std::function<std::string(TItemPage& page, const std::string& body, int version, bool& damaged)> upgradeBody;
    // Turns links to `items` into addresses (`toUrl`) or removes them.
    std::function<void(const std::vector<TItem*>& items, bool toUrl)> unlinkAll;
    // After a rename, a move or an address change of `items` (asked first):
    // referring pages are marked for output and typed addresses that name
    // the items become item links.
    std::function<void(const std::vector<TItem*>& items)> updateReferrers;
    // Before an item moves: typed addresses that name it at its old place
    // become item links, so that they follow it.
    std::function<void(TItem& item)> beforeMove;
    // Closes the page's editor window, storing its content first.
    std::function<void(int32_t pageId)> closePage;
    // Every item's use count from the references of the stored pages.
    std::function<void()> refreshUseCounts;
    // The editor control of an open page, or null (pages written to HTML
    // are taken from it).
    std::function<view::THtmlControl*(int32_t pageId)> openControl;
    // The length of the page's HTML (0 when it cannot be built).
    std::function<int64_t(TItemPage& page)> htmlSize;
    // The main window's status panel and progress (0 clears).
    std::function<void(const std::string& text)> status;
    std::function<void(int percent)> progress;
    // Link runs of their own for another factory (a project file being
    // imported), kept while the answer is held, so that what they change
    // is the other factory's pages, never this one's.
    std::function<std::shared_ptr<void>(TItemFactory& other)> linkRunsFor;
};

// Answer shared by the files of one intake: 0 ask, 1 replace all, 2 keep
// all, 3 abort.
enum class TIntakeAnswer { Ask = 0, ReplaceAll = 1, KeepAll = 2, Abort = 3 };

// A node of a dialog tree (BuildTree).
struct TItemTreeNode {
    TItem* item = nullptr;
    std::string text;  // CP932
    std::vector<TItemTreeNode> children;
};

class TItemFactory {
public:
    explicit TItemFactory(TProjectOptions options = {});
    ~TItemFactory();
    TItemFactory(const TItemFactory&) = delete;
    TItemFactory& operator=(const TItemFactory&) = delete;

    TProjectOptions& Options() { return options_; }
    TProjectHooks& Hooks() { return hooks_; }
    // The view kept in step (none for a project loaded only to be imported).
    void SetObserver(IItemObserver* observer) { observer_ = observer; }
    IItemObserver* Observer() const { return observer_; }
    // Called whenever the project changes (the main window's changed flag).
    void SetChangedHandler(std::function<void()> handler) { changed_ = std::move(handler); }
    void MarkChanged();

    // The list
    int Count() const { return static_cast<int>(items_.size()); }
    TItem* Items(int index) const { return items_[static_cast<size_t>(index)].get(); }
    TItem* ItemById(int32_t id) const;
    TItemUrlFolder* UrlFolder() const { return urlFolder_; }

    // Creation: parent set, new id, appended.
    TItemHome* NewHome();
    TItemFolder* NewFolder(TItem* parent);
    TItemPage* NewPage(TItem* parent);
    TItemFile* NewFile(TItem* parent);
    TItemImage* NewImage(TItem* parent);
    TItemSound* NewSound(TItem* parent);
    TItemMark* NewMark(TItemPage* page);
    TItem* NewOfKind(TItemKind kind, TItem* parent);

    int32_t NewId();
    int32_t NextId() const { return nextId_; }
    void SetNextId(int32_t next) { nextId_ = next; }

    // Children in list order.
    int ChildCount(const TItem* item) const;
    TItem* Child(const TItem* item, int n) const;
    std::vector<TItem*> Children(const TItem* folder) const;
    bool SiblingExists(const TItem* item, const TItem* parent, std::string_view name) const;
    TItem* FindChild(const TItem* parent, std::string_view name) const;
    std::string UniqueName(const TItem* parent, std::string_view name) const;

    void MoveItem(TItem* item, TItem* target);
    void DeleteItem(TItem* item);
    // Deletes everything but the URL folder and starts the ids again.
    void Clear();
    // Answers the item that now stands for the id (a new object when the
    // kind changed; the old pointer is gone then).
    TItem* ChangeKind(TItem* item, TItemKind kind);

    // Taking files in (drops, imports). BeginIntake starts one operation.
    // `fileName` is a native path; a name that is no existing file is an
    // address (CP932 bytes) and becomes an item of the URL folder.
    void BeginIntake() { takenIn_.clear(); }
    TItem* TakeFile(TItem* target, const std::string& baseDir, const std::string& fileName, TItemKind kind,
                    TIntakeAnswer& answer);
    // An outside address as an item of the URL folder (an existing item
    // with that address is answered), whatever the local disk holds.
    TItem* TakeUrl(const std::string& address, TItemKind kind) { return TakeAddress(urlFolder_, address, kind); }

    int32_t FindByUrl(std::string_view url) const;

    std::vector<TItem*> Collect(TKindSet kinds, bool sorted) const;
    // mode 0 names, 1 addresses, 2 comments.
    std::vector<std::string> CollectNames(TKindSet kinds, int mode) const;
    int PageCount() const;
    bool HasKinds(TKindSet kinds, bool includeUrl) const;
    std::vector<TItemTreeNode> BuildTree(TKindSet kinds) const;

    // The project file.
    void SaveToFile(const std::string& path, TFileOps* ops = nullptr);
    void LoadFromFile(const std::string& path, bool allowConvert);
    void LoadCurrentFormat(const std::string& path);
    // Reads a whole project file held in memory (also what the fuzz target
    // runs); `path` only names the file and its folder.
    void LoadFromBytes(std::string_view bytes, const std::string& path, bool allowConvert);
    void MergeFrom(TItemFactory& other);

    // The item clipboard.
    std::string ItemsToClipText(const std::vector<TItem*>& items) const;
    void CopyItems(const std::vector<TItem*>& items) const;
    void PasteItems(TItem* target);
    void PasteClipText(TItem* target, std::string_view text);

    // The folder of the project file for relative paths ("" when none).
    const std::string& ProjectFolder() const { return pathContext_.projectFolder; }
    void SetProjectFile(const std::string& path);

    // Calls that let an item tell the view.
    void NotifyChanged(TItem& item);

private:
    friend class TItem;
    friend class TItemPage;
    friend class TProjectLoader;
    friend class TTextProjectReader;
    friend class TClipPaster;

    template <class T>
    T* Create(TItem* parent);
    TItem* Append(std::unique_ptr<TItem> item);
    std::unique_ptr<TItem> Detach(TItem* item);
    void Index(TItem* item);
    void Unindex(TItem* item);
    void DestroyOne(TItem* item);
    void AttachRaw(TItem* item, TItem* parent);
    // Attaches items whose stored parent ids name attached items, pass by
    // pass; what is left (a missing parent or a cycle) goes to `fallback`.
    // `attach`, when given, runs for each item as it is attached.
    void AttachByStoredParents(std::vector<TItem*> pending, TItem* fallback, bool newestFirst,
                               const std::function<void(TItem*)>& attach = nullptr);
    void NotifyAddedTree(TItem* root);
    TItem* TakeAddress(TItem* target, const std::string& address, TItemKind kind,
                       const std::string& givenName = {});
    bool VerifySaved(const std::string& temp, const std::vector<TItem*>& saved, const TPathContext& ctx) const;
    void RemoveAllItems();
    void ReadCurrentFormat(TByteSource& file, const std::string& path);
    void ReadTextFormat(std::string_view compressed, int version, const std::string& path);
    void InstallLoaded(std::vector<std::unique_ptr<TItem>> loaded);
    std::unique_ptr<TItem> MakeItem(TItemKind kind);
    void CheckMissingSources(const std::vector<TItem*>& items);
    // The missing-file dialogue for one item; false once the user chose to
    // ignore all further missing files.
    bool AskForMissingSource(TItemFile& item, std::string& oldFolder, std::string& newFolder);
    void Status(const std::string& text);
    void Progress(int percent);

    TProjectOptions options_;
    TProjectHooks hooks_;
    IItemObserver* observer_ = nullptr;
    std::function<void()> changed_;
    std::vector<std::unique_ptr<TItem>> items_;
    std::unordered_map<int32_t, TItem*> byId_;
    TItemUrlFolder* urlFolder_ = nullptr;
    int32_t nextId_ = 1;
    // Files taken in during the current intake (native paths).
    std::unordered_set<std::string> takenIn_;
    // Children of each parent (nullptr: the top) in list order, and the
    // same children by folded name, so that sibling lookups cost the
    // siblings (or one hash look-up), not the whole project. Kept in step by
    // Append, Detach and NameChanging; anything else that moves items drops
    // both, and they are built again on the next lookup.
    using TNameIndex = std::unordered_multimap<std::string, TItem*>;
    const std::vector<TItem*>& ChildList(const TItem* parent) const;
    const TNameIndex* NameIndex(const TItem* parent) const;
    void EnsureChildren() const;
    // Also drops the address index: every change of parents comes here.
    void InvalidateChildren() {
        childrenValid_ = false;
        addressesValid_ = false;
    }
    // Before an item's name changes (TItem::SetNameRaw).
    void NameChanging(TItem& item, std::string_view newName);
    void IndexName(TItem* item);
    void UnindexName(TItem* item);
    mutable std::unordered_map<const TItem*, std::vector<TItem*>> children_;
    mutable std::unordered_map<const TItem*, TNameIndex> names_;
    mutable bool childrenValid_ = false;
    // The address index: each item's address as FindByUrl compares it, so
    // that resolving a page's links costs one look-up per link instead of
    // a pass over every item. Built on the first look-up; then kept in
    // step by Append, Detach and AddressChanged (after every change of a
    // name or an address, re-keying the item and everything below it), and
    // dropped with the child lists when parents change.
    struct TAddressSlot {
        uint64_t order = 0;                // list order: the first item wins
        int table = 0;                     // 0 none, 1 local, 2 URL tree
        std::string key;
    };
    using TAddressEntries = std::vector<std::pair<uint64_t, TItem*>>;
    void EnsureAddresses() const;
    void AddAddress(TItem* item) const;
    void PlaceAddress(TItem* item, TAddressSlot& slot) const;
    void RemoveAddress(TItem* item) const;
    void AddressChanged(TItem& item);
    mutable std::unordered_map<std::string, TAddressEntries> localAddresses_;
    mutable std::unordered_map<std::string, TAddressEntries> treeAddresses_;
    mutable std::unordered_map<const TItem*, TAddressSlot> addressOf_;
    mutable uint64_t nextAddressOrder_ = 0;
    mutable bool addressesValid_ = false;
    bool quiet_ = false;  // no change notices while items are being attached
    TPathContext pathContext_;
};

// File kind from a name or an address.
TItemKind KindOfName(std::string_view nameOrAddress, bool exists);

}  // namespace project
