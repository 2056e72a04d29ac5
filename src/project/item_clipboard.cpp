// Copying items as text and pasting them back, in this project or another:
//
//   240                      the format version
//   [ITEMS]
//   <item lines>             the copied items and everything below them
//   [PAGEBEGIN 7] ... [PAGEEND 7]   one section per copied page
#include <algorithm>
#include <unordered_set>

#include "common/errors.h"
#include "common/format.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/item_fields.h"
#include "project/messages.h"
#include "project/text_sections.h"

namespace project {

// Gathers each selected item's whole subtree and drops the URL folder and marks. When one selected
// item lies below another, its items are kept only once, in first-seen order.
std::string TItemFactory::ItemsToClipText(const std::vector<TItem*>& items) const {
    std::vector<TItem*> all;
    std::unordered_set<TItem*> seen;
    for (TItem* item : items) {
        std::vector<TItem*> tree;
        item->CollectTree(tree);
        for (TItem* t : tree) {
            TItemKind kind = t->Kind();
            if (kind == TItemKind::UrlFolder || kind == TItemKind::Mark || !seen.insert(t).second) continue;
            all.push_back(t);
        }
    }
    // Lines end in CRLF. The version line comes first because PasteClipText refuses text whose
    // version is missing or newer than kFormatVersion.
    std::string text = std::to_string(kFormatVersion) + "\r\n[ITEMS]\r\n";
    for (TItem* item : all) text += item->ToClipText(pathContext_, true) + "\r\n";
    for (TItem* item : all) {
        auto* page = dynamic_cast<TItemPage*>(item);
        // Only pages outside the URL tree carry a section. It is keyed by the page's current id,
        // which the paste matches against the id on the item's line.
        if (page && !page->InUrlTree()) text += WritePageSection(page->Id(), page->body, page->frameSet);
    }
    return text;
}

void TItemFactory::CopyItems(const std::vector<TItem*>& items) const {
    if (items.empty()) return;
    // The format follows the first item only, so URL-tree items and other items pasted later each
    // go only into their own kind of tree.
    const char* format = items.front()->InUrlTree() ? kUrlItemFormat : kItemFormat;
    platform::Services().clipboard->SetData({{format, ItemsToClipText(items)}});
}

void TItemFactory::PasteItems(TItem* target) {
    if (!target) return;
    const char* format = target->InUrlTree() ? kUrlItemFormat : kItemFormat;
    auto text = platform::Services().clipboard->GetFormat(format);
    if (text) PasteClipText(target, *text);
}

void TItemFactory::PasteClipText(TItem* target, std::string_view text) {
    std::vector<std::string_view> lines = SplitLines(text);
    // StrToIntDef gives -1 for a non-number, so empty or garbled text is refused just like a newer
    // version.
    int64_t version = lines.empty() ? -1 : common::StrToIntDef(lines[0], -1);
    if (version < 0 || version > kFormatVersion) throw common::TUserError(msg::kPasteFailed);

    // Items as the text has them, with their old ids.
    std::vector<std::unique_ptr<TItem>> pasted;
    std::vector<int32_t> oldIds;
    size_t i = 1;
    while (i < lines.size() && lines[i] != "[ITEMS]") ++i;
    for (++i; i < lines.size() && (lines[i].empty() || lines[i][0] != '['); ++i) {
        if (lines[i].empty()) continue;
        std::vector<std::string> fields = SplitFields(lines[i]);
        int64_t kind = common::StrToIntDef(fields[0], -1);
        // Lines of unknown kinds, including numbers above File, are skipped rather than failing
        // the paste.
        if (kind < 0 || kind > static_cast<int>(TItemKind::File)) continue;
        std::unique_ptr<TItem> item = MakeItem(static_cast<TItemKind>(kind));
        item->FromClipText(fields, pathContext_);
        oldIds.push_back(item->Id());
        pasted.push_back(std::move(item));
    }
    if (pasted.empty()) return;

    // Parents: the first other pasted item with the stored id, else the
    // target; homes stay at the top.
    for (size_t k = 0; k < pasted.size(); ++k) {
        TItem* item = pasted[k].get();
        item->parent_ = item->Kind() == TItemKind::Home ? nullptr : target;
        for (size_t j = 0; j < pasted.size(); ++j) {
            // Example: pasted ids 5 (a folder) and 9, whose stored parent is 5, put 9 below the
            // new folder. A stored parent not among the pasted items leaves the item below target.
            if (j != k && oldIds[j] == item->storedParentId && item->Kind() != TItemKind::Home) {
                item->parent_ = pasted[j].get();
                break;
            }
        }
    }

    // Parents were set outside Append, so the child index must be rebuilt before the appends patch
    // it.
    InvalidateChildren();
    auto sections = FindPageSections(lines);
    TIdPairs pairs;
    std::vector<TItem*> order;
    for (size_t k = 0; k < pasted.size(); ++k) {
        TItem* item = pasted[k].get();
        // Every pasted item gets a fresh id. pairs maps old ids to new ones for RemapItems, which
        // runs once all the items exist.
        item->id_ = NewId();
        pairs.emplace_back(oldIds[k], item->id_);
        if (auto* page = dynamic_cast<TItemPage*>(item)) {
            auto section = sections.find(oldIds[k]);
            if (section != sections.end()) {
                bool damaged = false;
                page->body = ReadHexBlock(lines, section->second, "[BODYBEGIN]", "[BODYEND]", damaged);
                page->frameSet = ReadHexBlock(lines, section->second, "[FRAMEBEGIN]", "[FRAMEEND]", damaged);
            }
        }
        order.push_back(item);
        Append(std::move(pasted[k]));
    }

    std::string oldFolder, newFolder;
    bool askMissing = true;
    // Parents are attached before their children. Each item whose name clashes with a sibling's
    // gets a numbered UniqueName. Pages in the URL tree lose their body and frame set, and other
    // pages are marked for output.
    AttachByStoredParents(order, target, true, [&](TItem* item) {
        if (SiblingExists(item, item->parent_, item->name_)) item->SetNameRaw(UniqueName(item->parent_, item->name_));
        if (auto* page = dynamic_cast<TItemPage*>(item)) {
            if (page->InUrlTree()) {
                page->body.clear();
                page->frameSet.clear();
            } else {
                page->SetNeedsOutputRaw(true);
            }
        } else if (auto* file = dynamic_cast<TItemFile*>(item); file && !file->GetSourcePath().empty()) {
            try {
                // Setting the same source path again runs its checks. A TUserError leads to asking
                // for the source, and once AskForMissingSource answers false, later missing
                // sources are not asked about.
                file->SetSourcePath(file->GetSourcePath());
            } catch (const common::TUserError&) {
                if (askMissing) askMissing = AskForMissingSource(*file, oldFolder, newFolder);
            }
        }
    });
    // Remapping after every item is attached lets references between pasted items point at their
    // new ids.
    for (TItem* item : order) item->RemapItems(pairs);
    MarkChanged();
}

}  // namespace project
