/*
 * Keeps links between project items consistent by decoding each page's stored body into records,
 * letting a run read or change their references, and writing the body back only when a complete
 * decode yields different references. TLinkMaintenance installs its runs in the factory's hooks on
 * construction and clears them on destruction. Before a run it saves edited open pages so the
 * bodies are current; afterwards it reloads the open pages whose bodies changed.
 * TProjectReferences answers address-to-item questions for the records and caches the owner page's
 * URL. Status and progress go through the hooks and are cleared by a guard when a run ends.
 */
#include "site/links.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "common/convert.h"
#include "document/links.h"
#include "project/frames.h"
#include "records/cbrd_list.h"
#include "view/html_control.h"

namespace project {

namespace {

// Null and non-page items both give nullptr, so callers test a single pointer.
TItemPage* AsPage(TItem* item) { return item && item->Kind() == TItemKind::Page ? static_cast<TItemPage*>(item) : nullptr; }

commands::TItemIds IdsOf(const std::vector<TItem*>& items) {
    commands::TItemIds ids;
    ids.reserve(items.size());
    for (const TItem* item : items) ids.push_back(item->Id());
    return ids;
}

// The frame set of a frame page; null without one (or when unreadable).
std::unique_ptr<html::TFrame> FramesOf(const TItemPage& page) {
    // A frame page with empty frame set data also gives null.
    if (!page.framePage || page.frameSet.empty()) return nullptr;
    auto root = std::make_unique<html::TFrame>();
    root->LoadFromBytes(page.frameSet);
    return root;
}

// Reads a stored body; false when nothing could be read.
bool LoadBody(const TItemPage& page, commands::TCbrdList& records) {
    if (page.body.empty()) return false;
    // Unlike RewriteBody, a partial decode is accepted here, since these callers only read.
    records.LoadFromStream(page.body);
    return records.Count() > 0;
}

// Every reference of the records in order, as one comparable text. The
// runs change nothing but references, so two equal texts mean the records
// need not be written again.
std::string ReferenceText(const commands::TCbrdList& records) {
    // Each reference becomes "kind id anchor\0url\0", so kind 1, id 5, anchor "a" and empty url
    // give "1 5 a\0\0". The separators keep anchor "ab" with url "" apart from anchor "a" with url
    // "b".
    std::string text;
    records.EnumReferences([&](int kind, int32_t id, const std::string& anchor, const std::string& url) {
        text += std::to_string(kind) + ' ' + std::to_string(id) + ' ';
        text += anchor + '\0' + url + '\0';
    });
    return text;
}

// Runs `change` on the page's records and stores the body back when their
// references came out different; answers what `change` answered. A damaged
// body is examined but never written back: that would drop its unreadable
// rest.
bool RewriteBody(TItemPage& page, const std::function<bool(commands::TCbrdList&)>& change) {
    if (page.body.empty()) return false;
    commands::TCbrdList records(page.Id());
    // whole is true only when the entire stream was decoded.
    const bool whole = records.LoadFromStream(page.body);
    // With no records, change is not called and false is returned.
    if (records.Count() == 0) return false;
    const std::string before = ReferenceText(records);
    bool answer = change(records);
    // Only a difference in references leads to a write; any other change the callback makes is
    // dropped.
    if (whole && ReferenceText(records) != before) page.body = records.SaveToStream();
    return answer;
}

// Whether a typed address is left that resolution could turn into an item link.
bool HasTypedAddress(const commands::TCbrdList& records) {
    bool found = false;
    records.EnumReferences([&](int, int32_t id, const std::string&, const std::string& url) {
        // An id of zero or below that still has a URL is an address not yet tied to an item.
        found = found || (id <= 0 && !url.empty());
    });
    return found;
}

}  // namespace

// ---------------------------------------------------------------- open pages

view::THtmlControl* TOpenPages::ControlOf(int32_t pageId) const {
    auto it = controls_.find(pageId);
    return it == controls_.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- addresses

void TProjectReferences::AddItemUse(int32_t id) {
    if (TItem* item = factory_.ItemById(id)) item->SetUseCount(item->UseCount() + 1);
}

int32_t TProjectReferences::FindItemByAddress(int32_t ownerPageId, const std::string& address) const {
    // The owner's URL is fetched only when the page id differs from the last call. An unknown
    // owner resolves against an empty base.
    if (ownerPageId != ownerId_) {
        TItem* owner = factory_.ItemById(ownerPageId);
        ownerUrl_ = owner ? owner->GetUrl() : std::string();
        ownerId_ = ownerPageId;
    }
    return factory_.FindByUrl(document::ResolveUrl(address, ownerUrl_));
}

std::string TProjectReferences::ItemUrl(int32_t id) const {
    TItem* item = factory_.ItemById(id);
    return item ? item->GetUrl() : std::string();
}

// ---------------------------------------------------------------- runs

TLinkMaintenance::TLinkMaintenance(TItemFactory& factory, IOpenPages* open) : factory_(factory), open_(open) {
    // Each hook captures this, so the destructor clears every one before the object goes away.
    TProjectHooks& hooks = factory_.Hooks();
    hooks.updateReferrers = [this](const std::vector<TItem*>& items) { UpdateReferrers(items); };
    hooks.unlinkAll = [this](const std::vector<TItem*>& items, bool toUrl) { UnlinkAll(items, toUrl); };
    hooks.beforeMove = [this](TItem&) { ResolveAll(); };
    hooks.refreshUseCounts = [this] { RefreshUseCounts(); };
    hooks.openControl = [this](int32_t pageId) { return open_ ? open_->ControlOf(pageId) : nullptr; };
    // Builds a separate instance from the other factory alone, kept alive by the returned pointer.
    hooks.linkRunsFor = [](TItemFactory& other) -> std::shared_ptr<void> {
        return std::make_shared<TLinkMaintenance>(other);
    };
}

TLinkMaintenance::~TLinkMaintenance() {
    TProjectHooks& hooks = factory_.Hooks();
    hooks.updateReferrers = nullptr;
    hooks.unlinkAll = nullptr;
    hooks.beforeMove = nullptr;
    hooks.refreshUseCounts = nullptr;
    hooks.openControl = nullptr;
    hooks.linkRunsFor = nullptr;
}

bool TLinkMaintenance::HasBody(const TItem& item) {
    // Pages in the URL tree are excluded.
    return item.Kind() == TItemKind::Page && !item.InUrlTree();
}

namespace {
// Clears the status panel and the progress when a run ends, also when it
// ends by an exception.
class TClearStatusOnExit {
public:
    explicit TClearStatusOnExit(std::function<void()> clear) : clear_(std::move(clear)) {}
    ~TClearStatusOnExit() { clear_(); }
    TClearStatusOnExit(const TClearStatusOnExit&) = delete;
    TClearStatusOnExit& operator=(const TClearStatusOnExit&) = delete;

private:
    std::function<void()> clear_;
};

}  // namespace

void TLinkMaintenance::StoreOpenPage(TItemPage& page) {
    // Saves only an edited page with an open control, so the stored body matches what the window
    // shows before it is read.
    view::THtmlControl* control = open_ ? open_->ControlOf(page.Id()) : nullptr;
    // A frame panel is never written back: it skipped the page's anchors.
    if (control && control->PageChanged && !control->FrameContent) control->SavePage();
}

void TLinkMaintenance::StoreOpenPages() {
    if (!open_) return;
    for (int i = 0; i < factory_.Count(); ++i) {
        // Only pages with bodies are stored.
        if (TItemPage* page = AsPage(factory_.Items(i)); page && HasBody(*page)) StoreOpenPage(*page);
    }
}

void TLinkMaintenance::ReloadOpenPages(const std::vector<int32_t>& changed, bool resolveAddresses) {
    if (!open_) return;
    for (int32_t id : changed) {
        view::THtmlControl* control = open_->ControlOf(id);
        if (!control || control->FrameContent) continue;
        // The caret is kept as a document offset, and the changed flag is kept too, so a reload
        // does not hide unsaved edits.
        const int caret = control->DocumentOffset(control->Current);
        const bool pageChanged = control->PageChanged;
        // The history names glyphs of the old tree: it cannot survive a reload.
        if (control->Commands && view::CommandLayer().clear) view::CommandLayer().clear(*control->Commands);
        control->LoadPage(id, resolveAddresses);
        // If the offset no longer exists, the caret stays where LoadPage put it.
        if (document::TGlyph* at = control->GlyphAtOffset(caret)) control->SetCurrent(at);
        control->PageChanged = pageChanged;
    }
}

void TLinkMaintenance::Status(const std::string& text) {
    if (factory_.Hooks().status) factory_.Hooks().status(text);
}

void TLinkMaintenance::Progress(int index, int count) {
    // Reports percent done: index 0 of 4 gives 25 and the last index gives 100. A count of zero
    // reports nothing.
    if (factory_.Hooks().progress && count > 0) factory_.Hooks().progress((index + 1) * 100 / count);
}

void TLinkMaintenance::ClearStatus() {
    if (factory_.Hooks().progress) factory_.Hooks().progress(0);
    Status("");
}

void TLinkMaintenance::UpdateReferrers(const std::vector<TItem*>& items) {
    // The items themselves are marked for output first.
    for (TItem* item : items) item->SetNeedsOutput(true);
    const commands::TItemIds ids = IdsOf(items);
    std::vector<int32_t> changed;
    // The guard is created before any work, so the status is cleared even when a step throws.
    const TClearStatusOnExit clear([this] { ClearStatus(); });
    StoreOpenPages();
    Status(kUpdatingLinks);
    // One decode per page: the search below reads the result of the
    // resolution, so it is taken while the records are at hand.
    TProjectReferences references(factory_);
    std::vector<int32_t> referrers;
    const int count = factory_.Count();
    for (int i = 0; i < count; ++i) {
        TItemPage* page = AsPage(factory_.Items(i));
        if (page && HasBody(*page)) {
            bool refers = false;
            // A byte comparison, so a page counts as changed only when RewriteBody wrote it.
            const std::string before = page->body;
            RewriteBody(*page, [&](commands::TCbrdList& records) {
                // Resolution runs only when a typed address is left. The callback returns false
                // because only the refers flag is wanted.
                if (HasTypedAddress(records)) records.ResolveLinks(references);
                refers = records.RefersToAny(ids);
                return false;
            });
            if (page->body != before) changed.push_back(page->Id());
            if (!refers) {
                // The frame set is decoded only when the body has no matching reference.
                if (auto frames = FramesOf(*page)) refers = frames->UsesPage(ids);
            }
            if (refers) referrers.push_back(page->Id());
        }
        Progress(i, count);
    }
    Status(kSearchingReferrers);
    for (size_t n = 0; n < referrers.size(); ++n) {
        TItem* page = factory_.ItemById(referrers[n]);
        // A second pass, under its own status text, marks each referring page for output.
        if (page && !page->GetNeedsOutput()) page->SetNeedsOutput(true);
        Progress(static_cast<int>(n), static_cast<int>(referrers.size()));
    }
    if (!changed.empty()) factory_.MarkChanged();
    // Reloads use the default address resolution.
    ReloadOpenPages(changed);
}

void TLinkMaintenance::ResolveAll() {
    std::vector<int32_t> changed;
    const TClearStatusOnExit clear([this] { ClearStatus(); });
    StoreOpenPages();
    Status(kUpdatingLinks);
    TProjectReferences references(factory_);
    const int count = factory_.Count();
    for (int i = 0; i < count; ++i) {
        TItemPage* page = AsPage(factory_.Items(i));
        if (page && HasBody(*page)) {
            const std::string before = page->body;
            RewriteBody(*page, [&](commands::TCbrdList& records) {
                records.ResolveLinks(references);
                return false;
            });
            if (page->body != before) changed.push_back(page->Id());
        }
        Progress(i, count);
    }
    if (!changed.empty()) factory_.MarkChanged();
    ReloadOpenPages(changed);
}

void TLinkMaintenance::UnlinkAll(const std::vector<TItem*>& items, bool toUrl) {
    const commands::TItemIds ids = IdsOf(items);
    // Pages being deleted are skipped, so no body is rewritten for them.
    const std::unordered_set<const TItem*> deleted(items.begin(), items.end());
    std::vector<int32_t> changed;
    const TClearStatusOnExit clear([this] { ClearStatus(); });
    StoreOpenPages();
    Status(kUpdatingLinks);
    TProjectReferences references(factory_);
    const int count = factory_.Count();
    for (int i = 0; i < count; ++i) {
        TItemPage* page = AsPage(factory_.Items(i));
        if (page && HasBody(*page) && !deleted.count(page)) {
            const std::string before = page->body;
            // Unlink answers whether the page referred to any deleted item, and that answer alone
            // marks it for output.
            bool referred = RewriteBody(*page, [&](commands::TCbrdList& records) {
                return records.Unlink(ids, toUrl, references);
            });
            if (referred) page->SetNeedsOutput(true);
            if (page->body != before) changed.push_back(page->Id());
            // The frame set keeps its numbers; the page must be written again.
            if (!page->GetNeedsOutput()) {
                if (auto frames = FramesOf(*page); frames && frames->UsesPage(ids)) page->SetNeedsOutput(true);
            }
        }
        Progress(i, count);
    }
    // Open pages are reloaded with address resolution turned off when links become URLs.
    if (!changed.empty()) factory_.MarkChanged();
    // The deleted items still exist here: resolving the kept addresses on
    // reload would turn them straight back into links to those items.
    ReloadOpenPages(changed, !toUrl);
}

void TLinkMaintenance::ScanReferences(const TItem& item,
                                      const std::function<void(TItemPage& page, uint16_t mask)>& callback) {
    const int32_t id = item.Id();
    const TClearStatusOnExit clear([this] { ClearStatus(); });
    const int count = factory_.Count();
    for (int i = 0; i < count; ++i) {
        TItem* other = factory_.Items(i);
        // The item itself is skipped, so its references to itself are never reported.
        if (other->Id() == id) continue;
        Status(common::SjisToUtf8(other->Name()));
        TItemPage* page = AsPage(other);
        if (page && HasBody(*page)) {
            // Pages with an empty mask are not passed to the callback.
            if (uint16_t mask = ReferenceKinds(*page, id)) callback(*page, mask);
        }
        Progress(i, count);
    }
}

void TLinkMaintenance::RefreshUseCounts() {
    // Every item, page or not, is reset before counting starts.
    for (int i = 0; i < factory_.Count(); ++i) factory_.Items(i)->SetUseCount(0);
    StoreOpenPages();
    TProjectReferences references(factory_);
    for (int i = 0; i < factory_.Count(); ++i) {
        TItemPage* page = AsPage(factory_.Items(i));
        if (!page || !HasBody(*page)) continue;
        commands::TCbrdList records(page->Id());
        // A partly decoded body is still counted.
        if (LoadBody(*page, records)) records.AddItemUses(references);
    }
}

uint16_t TLinkMaintenance::ReferenceKinds(TItemPage& page, int32_t item) {
    if (!HasBody(page)) return 0;
    StoreOpenPage(page);
    // Mask bits come from the body; frame set use adds kMaskFrameSource.
    uint16_t mask = page.body.empty() ? 0 : commands::TCbrdList::ScanReferenceKinds(item, page.body);
    if (auto frames = FramesOf(page); frames && frames->UsesPage({item})) mask |= kMaskFrameSource;
    return mask;
}

bool TLinkMaintenance::RefersToAny(TItemPage& page, const commands::TItemIds& items) {
    if (!HasBody(page)) return false;
    StoreOpenPage(page);
    commands::TCbrdList records(page.Id());
    // The frame set is checked only when the body does not already refer.
    if (LoadBody(page, records) && records.RefersToAny(items)) return true;
    auto frames = FramesOf(page);
    return frames && frames->UsesPage(items);
}

void TLinkMaintenance::EnumReferences(TItemPage& page, const commands::TReferenceCallback& callback) {
    if (!HasBody(page)) return;
    StoreOpenPage(page);
    commands::TCbrdList records(page.Id());
    if (LoadBody(page, records)) records.EnumReferences(callback);
    if (auto frames = FramesOf(page)) {
        // Frame pages are reported with an empty anchor and url.
        frames->ForEachPage([&](int kind, int32_t item) { callback(kind, item, std::string(), std::string()); });
    }
}

}  // namespace project
