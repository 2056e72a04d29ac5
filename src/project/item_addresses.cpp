// The factory's address index and FindByUrl, which answers from it.
//
// What FindByUrl answers, for an address `url` (escaped as pages write it):
// the first item in list order outside the URL tree whose address
// (GetUrl) is `url` without its "#" part and whose escaped name is the
// last segment of that address; else the first item of the URL tree whose
// escaped address is the whole of `url`; else 0. The URL folder and marks
// are never found.
#include <algorithm>

#include "project/item_factory.h"

namespace project {

namespace {

std::string_view LastSegment(std::string_view url) {
    size_t slash = url.rfind('/');
    return slash == std::string_view::npos ? url : url.substr(slash + 1);
}

bool HasAddress(const TItem& item) {
    return item.Kind() != TItemKind::UrlFolder && item.Kind() != TItemKind::Mark;
}

}  // namespace

void TItemFactory::EnsureAddresses() const {
    if (addressesValid_) return;
    localAddresses_.clear();
    treeAddresses_.clear();
    addressOf_.clear();
    nextAddressOrder_ = 0;
    for (const auto& p : items_) AddAddress(p.get());
    addressesValid_ = true;
}

void TItemFactory::AddAddress(TItem* item) const {
    TAddressSlot& slot = addressOf_[item];
    slot.order = nextAddressOrder_++;
    PlaceAddress(item, slot);
}

void TItemFactory::PlaceAddress(TItem* item, TAddressSlot& slot) const {
    slot.table = 0;
    slot.key.clear();
    if (!HasAddress(*item)) return;
    if (item->InUrlTree()) {
        slot.table = 2;
        slot.key = EscapeSpaces(item->url_);
        treeAddresses_[slot.key].emplace_back(slot.order, item);
        return;
    }
    std::string url = item->GetUrl();
    if (EscapeSpaces(item->name_) != LastSegment(url)) return;
    slot.table = 1;
    slot.key = std::move(url);
    localAddresses_[slot.key].emplace_back(slot.order, item);
}

void TItemFactory::RemoveAddress(TItem* item) const {
    auto found = addressOf_.find(item);
    if (found == addressOf_.end()) return;
    const TAddressSlot& slot = found->second;
    if (slot.table != 0) {
        auto& table = slot.table == 1 ? localAddresses_ : treeAddresses_;
        auto entries = table.find(slot.key);
        if (entries != table.end()) {
            std::erase_if(entries->second, [item](const auto& entry) { return entry.second == item; });
            if (entries->second.empty()) table.erase(entries);
        }
    }
    addressOf_.erase(found);
}

void TItemFactory::AddressChanged(TItem& item) {
    // Items not (yet) in the list are indexed when they are appended.
    if (!addressesValid_ || !addressOf_.count(&item)) return;
    // The addresses below a folder are made from its name and address.
    std::vector<TItem*> pending{&item};
    size_t guard = items_.size();
    while (!pending.empty() && guard-- > 0) {
        TItem* next = pending.back();
        pending.pop_back();
        auto found = addressOf_.find(next);
        if (found == addressOf_.end()) continue;
        const uint64_t order = found->second.order;
        RemoveAddress(next);
        TAddressSlot& slot = addressOf_[next];
        slot.order = order;
        PlaceAddress(next, slot);
        const std::vector<TItem*>& children = ChildList(next);
        pending.insert(pending.end(), children.begin(), children.end());
    }
}

int32_t TItemFactory::FindByUrl(std::string_view url) const {
    EnsureAddresses();
    const auto first = [](const TAddressEntries& entries) {
        return std::min_element(entries.begin(), entries.end())->second->Id();
    };
    const std::string cut(url.substr(0, url.find('#')));
    if (auto it = localAddresses_.find(cut); it != localAddresses_.end()) return first(it->second);
    if (auto it = treeAddresses_.find(std::string(url)); it != treeAddresses_.end()) return first(it->second);
    return 0;
}

}  // namespace project
