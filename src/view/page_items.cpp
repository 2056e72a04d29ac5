/*
 * Answers a page's item questions by looking ids up in the project's item factory. Unknown ids
 * give false or an empty string, and marks are created on and deleted from the page whose id was
 * given at construction.
 */
#include "view/page_items.h"

#include "project/item_factory.h"

namespace view {

// Ids of 0 or below never exist, and the factory is not asked about them.
bool TPageItems::ItemExists(int32_t id) const { return id > 0 && factory_->ItemById(id) != nullptr; }

std::string TPageItems::ItemPath(int32_t id) const {
    const project::TItem* item = factory_->ItemById(id);
    return item != nullptr ? item->GetSourcePath() : std::string();
}

std::string TPageItems::ItemComment(int32_t id) const {
    const project::TItem* item = factory_->ItemById(id);
    return item != nullptr ? item->GetComment() : std::string();
}

std::string TPageItems::ItemName(int32_t id) const {
    const project::TItem* item = factory_->ItemById(id);
    return item != nullptr ? item->Name() : std::string();
}

// Returns 0 when pageId_ does not name a page item or no mark could be made.
int32_t TPageItems::CreateMark(const std::string& name) {
    auto* page = dynamic_cast<project::TItemPage*>(factory_->ItemById(pageId_));
    if (page == nullptr) return 0;
    const std::string unique = factory_->UniqueName(page, name);
    project::TItemMark* mark = factory_->NewMark(page);
    if (mark == nullptr) return 0;
    mark->SetName(unique);
    return mark->Id();
}

void TPageItems::DeleteMark(int32_t id) {
    project::TItem* item = factory_->ItemById(id);
    if (item != nullptr && item->Kind() == project::TItemKind::Mark) factory_->DeleteItem(item);
}

}  // namespace view
