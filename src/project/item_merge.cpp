// Import: every item of a second, separately loaded project moves into this
// one with a new id; page content is remapped to the new ids.
#include <algorithm>

#include "project/item_factory.h"

namespace project {

void TItemFactory::MergeFrom(TItemFactory& other) {
    if (&other == this) return;
    std::vector<std::unique_ptr<TItem>> moving;
    for (auto& owned : other.items_) {
        if (owned.get() != other.urlFolder_) moving.push_back(std::move(owned));
    }
    TItemUrlFolder* otherUrl = other.urlFolder_;
    other.items_.erase(std::remove(other.items_.begin(), other.items_.end(), nullptr), other.items_.end());
    other.byId_.clear();
    other.Index(otherUrl);

    // From the last item to the first, as the import has always done: new
    // ids from this project's counter, the other URL folder's children
    // below ours, and names made unique among their new siblings.
    TIdPairs pairs;
    for (auto it = moving.rbegin(); it != moving.rend(); ++it) {
        TItem* item = it->get();
        item->factory_ = this;
        if (item->parent_ == otherUrl) item->parent_ = urlFolder_;
        int32_t newId = NewId();
        pairs.emplace_back(item->id_, newId);
        item->id_ = newId;
        Index(item);
    }
    std::vector<TItem*> merged;
    for (auto& owned : moving) {
        merged.push_back(owned.get());
        items_.push_back(std::move(owned));
    }
    InvalidateChildren();
    other.InvalidateChildren();
    for (auto it = merged.rbegin(); it != merged.rend(); ++it) {
        TItem* item = *it;
        if (SiblingExists(item, item->parent_, item->name_)) item->SetNameRaw(UniqueName(item->parent_, item->name_));
    }
    for (TItem* item : merged) item->RemapItems(pairs);
    if (observer_) {
        for (TItem* item : merged) {
            if (!item->parent_) NotifyAddedTree(item);
        }
        for (TItem* child : Children(urlFolder_)) {
            if (std::find(merged.begin(), merged.end(), child) != merged.end()) NotifyAddedTree(child);
        }
    }
    MarkChanged();
}

}  // namespace project
