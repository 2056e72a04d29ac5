#pragma once
// Project-wide link maintenance: after a rename, a move or an address change
// the pages that refer to the changed items are marked for output and typed
// addresses that name project items become item links; before a deletion
// links to the deleted items become addresses or go; the reference scan and
// the use counts read the same stored records.
//
// Every run examines stored page bodies. Pages open in an editor are first
// written into their items and, when a run changed their stored body, read
// back into the editor, so that no open editor later writes the old state
// over the repaired one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "project/item_factory.h"
#include "records/cbrd.h"

namespace view {
class THtmlControl;
}

namespace project {

// Reference kind bit of a frame source (the record kinds use bits 0-9).
constexpr uint16_t kMaskFrameSource = 0x0400;
constexpr int kRefFrameSource = 10;

// Texts shown while the runs work.
inline constexpr const char* kUpdatingLinks = "ﾘﾝｸ情報を更新中...";
inline constexpr const char* kSearchingReferrers = "参照ﾍﾟｰｼﾞを検索中...";

// The editor controls of the open pages. Page windows register their
// control on opening and remove it on closing.
class IOpenPages {
public:
    virtual ~IOpenPages() = default;
    // The control editing the page; null when the page is not open.
    virtual view::THtmlControl* ControlOf(int32_t pageId) const = 0;
};

// A plain registry of open controls by page id.
class TOpenPages : public IOpenPages {
public:
    void Register(int32_t pageId, view::THtmlControl* control) { controls_[pageId] = control; }
    void Unregister(int32_t pageId) { controls_.erase(pageId); }
    view::THtmlControl* ControlOf(int32_t pageId) const override;

private:
    std::unordered_map<int32_t, view::THtmlControl*> controls_;
};

// What the stored records ask of the project, answered from the factory
// (addresses from its address index).
class TProjectReferences : public commands::ICbrdProject {
public:
    explicit TProjectReferences(TItemFactory& factory) : factory_(factory) {}
    bool ItemExists(int32_t id) const override { return factory_.ItemById(id) != nullptr; }
    void AddItemUse(int32_t id) override;
    int32_t FindItemByAddress(int32_t ownerPageId, const std::string& address) const override;
    std::string ItemUrl(int32_t id) const override;

private:
    TItemFactory& factory_;
    mutable int32_t ownerId_ = -1;
    mutable std::string ownerUrl_;
};

class TLinkMaintenance {
public:
    // Installs the factory's link hooks (unlinkAll, updateReferrers,
    // beforeMove, refreshUseCounts, and openControl answering from the open
    // pages); the destructor removes them. `open` may be null.
    explicit TLinkMaintenance(TItemFactory& factory, IOpenPages* open = nullptr);
    ~TLinkMaintenance();
    TLinkMaintenance(const TLinkMaintenance&) = delete;
    TLinkMaintenance& operator=(const TLinkMaintenance&) = delete;

    void SetOpenPages(IOpenPages* open) { open_ = open; }

    // After a rename (still under the old name), a move or an address
    // change of `items`.
    void UpdateReferrers(const std::vector<TItem*>& items);
    // Before deleting `items`: links to them become direct addresses
    // (`toUrl`) or are removed.
    void UnlinkAll(const std::vector<TItem*>& items, bool toUrl);
    // Every page's typed addresses that name project items become item
    // links (also run before a move, while the addresses still name the
    // moved item's old place).
    void ResolveAll();
    // Every item but `item`, in list order, with its non-zero mask.
    void ScanReferences(const TItem& item, const std::function<void(TItemPage& page, uint16_t mask)>& callback);
    // Counts every reference of every stored page into the items' use counts.
    void RefreshUseCounts();

    // One stored page (an open page is written into its item first).
    uint16_t ReferenceKinds(TItemPage& page, int32_t item);
    bool RefersToAny(TItemPage& page, const commands::TItemIds& items);
    void EnumReferences(TItemPage& page, const commands::TReferenceCallback& callback);

private:
    // Pages whose stored body is examined (the URL tree's pages have none).
    static bool HasBody(const TItem& item);
    void StoreOpenPages();
    void StoreOpenPage(TItemPage& page);
    // Reads the stored body again into the open controls of pages that a
    // run changed.
    void ReloadOpenPages(const std::vector<int32_t>& changed, bool resolveAddresses = true);
    void Status(const std::string& text);
    void Progress(int index, int count);
    void ClearStatus();

    TItemFactory& factory_;
    IOpenPages* open_;
};

}  // namespace project
