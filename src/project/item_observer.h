#pragma once
// What a view of the item tree (the file-list window's tree and list) needs
// to stay in step with the factory. Calls come after the change, except
// ItemRemoving, which comes while the item still exists.
namespace project {

class TItem;

class IItemObserver {
public:
    virtual ~IItemObserver() = default;
    // The item is attached below its parent (or at the top).
    virtual void ItemAdded(TItem& item) = 0;
    // The item and, before it, everything below it leave the project.
    virtual void ItemRemoving(TItem& item) = 0;
    // Name, address, comment, flags or icon changed.
    virtual void ItemChanged(TItem& item) = 0;
    // The item now has another parent.
    virtual void ItemMoved(TItem& item, TItem* oldParent) = 0;
};

}  // namespace project
