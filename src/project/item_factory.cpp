/*
 * Keeps the project's items. items_ owns them in list order, and byId_, the children and name
 * indexes, and the address tables all index that list. byId_ is updated on every change. The
 * children, name and address indexes are either patched in place or marked invalid and rebuilt on
 * the next lookup through EnsureChildren or EnsureAddresses. Items are created through NewId and
 * Append and removed through Detach. The observer hears of additions, moves and removals, while
 * quiet_ holds back change notices during attach callbacks. The URL folder is made in the
 * constructor and kept by RemoveAllItems.
 */
#include "project/item_factory.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "common/codepage.h"
#include "common/errors.h"
#include "platform/services.h"
#include "project/messages.h"
#include "project/page_bodies.h"

namespace project {

using common::TUserError;

TItemFactory::TItemFactory(TProjectOptions options) : options_(std::move(options)) {
    // The URL folder is the first item and gets the first id. urlFolder_ points into items_, and
    // DeleteItem refuses to remove it.
    auto url = std::make_unique<TItemUrlFolder>(*this);
    url->id_ = NewId();
    urlFolder_ = url.get();
    Append(std::move(url));
    // Every factory reads page bodies as records: one used on its own (a
    // script's, an import's) must never keep an old layout under the
    // current version, nor item ids that a merge changed.
    InstallPageBodyHooks(*this);
}

TItemFactory::~TItemFactory() {
    // Views are not told: the project goes away with its window.
    observer_ = nullptr;
    items_.clear();
}

void TItemFactory::MarkChanged() {
    if (changed_) changed_();
}

void TItemFactory::NotifyChanged(TItem& item) {
    // Silent while quiet_ is set, and only items actually in the list are reported: a detached
    // object, or one whose id now belongs to another object, is not.
    if (observer_ && !quiet_ && ItemById(item.Id()) == &item) observer_->ItemChanged(item);
}

void TItemFactory::Status(const std::string& text) {
    if (hooks_.status) hooks_.status(text);
}

void TItemFactory::Progress(int percent) {
    if (hooks_.progress) hooks_.progress(percent);
}

void TItemFactory::SetProjectFile(const std::string& path) {
    std::string folder;
    size_t slash = path.rfind('/');
    // The trailing slash is kept: "/p/site.prj" gives "/p/". A bare file name gives an empty
    // folder.
    if (slash != std::string::npos) folder = path.substr(0, slash + 1);
    pathContext_.projectFolder = folder;
}

// ---------------------------------------------------------------- the list

TItem* TItemFactory::ItemById(int32_t id) const {
    // Ids are positive; 0 and negatives mean no item.
    if (id <= 0) return nullptr;
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

void TItemFactory::Index(TItem* item) { byId_[item->id_] = item; }

void TItemFactory::Unindex(TItem* item) {
    auto it = byId_.find(item->id_);
    // Erases only when the entry is this very object, so unindexing a replaced item does not drop
    // the newer item that shares its id.
    if (it != byId_.end() && it->second == item) byId_.erase(it);
}

namespace {

// Names that SameText calls equal fold to the same key.
std::string NameKey(std::string_view name) { return common::LowerAscii(name); }

}  // namespace

TItem* TItemFactory::Append(std::unique_ptr<TItem> item) {
    TItem* raw = item.get();
    items_.push_back(std::move(item));
    Index(raw);
    // The newest item is the last of its siblings in list order.
    if (childrenValid_) {
        children_[raw->parent_].push_back(raw);
        IndexName(raw);
    }
    if (addressesValid_) AddAddress(raw);
    return raw;
}

void TItemFactory::EnsureChildren() const {
    if (childrenValid_) return;
    children_.clear();
    names_.clear();
    for (const auto& p : items_) {
        children_[p->parent_].push_back(p.get());
        // names_ holds several items per key, keyed by the lowercased ASCII name, so equal_range
        // finds every candidate for a case-insensitive match.
        names_[p->parent_].emplace(NameKey(p->name_), p.get());
    }
    childrenValid_ = true;
}

const std::vector<TItem*>& TItemFactory::ChildList(const TItem* parent) const {
    EnsureChildren();
    // A static empty list lets callers hold a reference even for items without children.
    static const std::vector<TItem*> kNone;
    auto it = children_.find(parent);
    return it == children_.end() ? kNone : it->second;
}

const TItemFactory::TNameIndex* TItemFactory::NameIndex(const TItem* parent) const {
    EnsureChildren();
    auto it = names_.find(parent);
    return it == names_.end() ? nullptr : &it->second;
}

void TItemFactory::IndexName(TItem* item) { names_[item->parent_].emplace(NameKey(item->name_), item); }

void TItemFactory::UnindexName(TItem* item) {
    auto index = names_.find(item->parent_);
    if (index == names_.end()) return;
    auto [first, last] = index->second.equal_range(NameKey(item->name_));
    for (auto it = first; it != last; ++it) {
        if (it->second == item) {
            index->second.erase(it);
            break;
        }
    }
    if (index->second.empty()) names_.erase(index);
}

void TItemFactory::NameChanging(TItem& item, std::string_view newName) {
    // Items not (yet) in the list are indexed when they are appended.
    if (!childrenValid_ || ItemById(item.id_) != &item) return;
    UnindexName(&item);
    names_[item.parent_].emplace(NameKey(newName), &item);
}

std::unique_ptr<TItem> TItemFactory::Detach(TItem* item) {
    // Linear search over the list. An item not owned here gives null and leaves every index
    // untouched.
    auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == item; });
    if (it == items_.end()) return nullptr;
    std::unique_ptr<TItem> owned = std::move(*it);
    items_.erase(it);
    Unindex(item);
    if (addressesValid_) RemoveAddress(item);
    if (childrenValid_) {
        auto& siblings = children_[item->parent_];
        siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
        UnindexName(item);
        // A later item may be made at the same address.
        auto own = children_.find(item);
        // If children still point at this item, the child index is rebuilt in full rather than
        // patched; an empty list is simply dropped.
        if (own != children_.end()) {
            if (own->second.empty()) children_.erase(own);
            else InvalidateChildren();
        }
        if (names_.count(item)) InvalidateChildren();
    }
    return owned;
}

void TItemFactory::AttachRaw(TItem* item, TItem* parent) {
    TItem* old = item->parent_;
    item->parent_ = parent;
    if (old != parent) InvalidateChildren();
    // A move is reported only for items in the list, and the observer is given the old parent.
    if (old != parent && observer_ && ItemById(item->id_) == item) observer_->ItemMoved(*item, old);
}

int32_t TItemFactory::NewId() {
    auto advance = [](int32_t id) {
        // Wraps within positive int32 and skips 0: 0x7FFFFFFF + 1 masks to 0, which becomes 1.
        id = static_cast<int32_t>((static_cast<uint32_t>(id) + 1) & 0x7FFFFFFFu);
        return id == 0 ? 1 : id;
    };
    if (nextId_ <= 0) nextId_ = 1;
    while (byId_.count(nextId_)) nextId_ = advance(nextId_);
    // Ids in use are stepped over, so a counter that wrapped never hands out a live id.
    int32_t found = nextId_;
    nextId_ = advance(nextId_);
    return found;
}

template <class T>
T* TItemFactory::Create(TItem* parent) {
    auto item = std::make_unique<T>(*this);
    item->id_ = NewId();
    item->parent_ = parent;
    T* raw = item.get();
    Append(std::move(item));
    // The observer is told after Append, so it sees the item already indexed and found by
    // ItemById.
    if (observer_) observer_->ItemAdded(*raw);
    return raw;
}

TItemHome* TItemFactory::NewHome() { return Create<TItemHome>(nullptr); }

TItemFolder* TItemFactory::NewFolder(TItem* parent) {
    auto item = std::make_unique<TItemFolder>(*this);
    item->id_ = NewId();
    item->parent_ = parent;
    // The name is set before Append so the name index files it under the unique name. A second new
    // folder under the same parent becomes newfolder2.
    item->name_ = UniqueName(parent, "newfolder");
    TItemFolder* raw = item.get();
    Append(std::move(item));
    if (observer_) observer_->ItemAdded(*raw);
    return raw;
}

TItemPage* TItemFactory::NewPage(TItem* parent) { return Create<TItemPage>(parent); }
TItemFile* TItemFactory::NewFile(TItem* parent) { return Create<TItemFile>(parent); }
TItemImage* TItemFactory::NewImage(TItem* parent) { return Create<TItemImage>(parent); }
TItemSound* TItemFactory::NewSound(TItem* parent) { return Create<TItemSound>(parent); }
TItemMark* TItemFactory::NewMark(TItemPage* page) { return Create<TItemMark>(page); }

TItem* TItemFactory::NewOfKind(TItemKind kind, TItem* parent) {
    switch (kind) {
        case TItemKind::Home: return NewHome();
        case TItemKind::Folder: return NewFolder(parent);
        case TItemKind::Page: return NewPage(parent);
        case TItemKind::Image: return NewImage(parent);
        case TItemKind::Sound: return NewSound(parent);
        // Kinds without a branch here, such as UrlFolder and Mark, become files.
        default: return NewFile(parent);
    }
}

// ---------------------------------------------------------------- children and names

namespace {

// SameText, answered at once for the common cases: names of another
// length, or with a byte that differs by more than letter case, are
// different whatever the double-byte rules say; the rest goes to SameText.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    bool caseOnly = false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x == y) continue;
        // Any byte pair differing by more than ASCII letter case ends the check. 'A' (0x41) and
        // 'a' (0x61) share x|0x20; '@' (0x40) and '`' (0x60) share it too, but fall outside a..z
        // and count as different.
        if ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z') return false;
        caseOnly = true;
    }
    // Identical names return true at once. Only names that differ in case alone reach SameText,
    // whose double-byte rules decide.
    return !caseOnly || common::SameText(a, b);
}

}  // namespace

int TItemFactory::ChildCount(const TItem* item) const {
    return item ? static_cast<int>(ChildList(item).size()) : 0;
}

TItem* TItemFactory::Child(const TItem* item, int n) const {
    if (!item || n < 0) return nullptr;
    const auto& list = ChildList(item);
    return static_cast<size_t>(n) < list.size() ? list[static_cast<size_t>(n)] : nullptr;
}

std::vector<TItem*> TItemFactory::Children(const TItem* folder) const {
    if (!folder) return {};
    return ChildList(folder);
}

bool TItemFactory::SiblingExists(const TItem* item, const TItem* parent, std::string_view name) const {
    const TNameIndex* index = NameIndex(parent);
    if (!index) return false;
    // Homes are compared with homes only; the URL folder's fixed name is
    // no home's business.
    bool homes = !parent;
    // Every same-key sibling is looked at, skipping the item itself, so renaming an item to its
    // own name is no clash.
    auto [first, last] = index->equal_range(NameKey(name));
    for (auto it = first; it != last; ++it) {
        TItem* p = it->second;
        if (p == item) continue;
        // At the top level, only other homes count as clashes.
        if (homes && p->Kind() != TItemKind::Home) continue;
        return true;
    }
    return false;
}

TItem* TItemFactory::FindChild(const TItem* parent, std::string_view name) const {
    const TNameIndex* index = NameIndex(parent);
    if (!index) return nullptr;
    auto [first, last] = index->equal_range(NameKey(name));
    if (first == last) return nullptr;
    // A single key match is returned directly; with several, the first in list order wins.
    if (std::next(first) == last) return first->second;
    // Same-named siblings (an old project may hold them): the first in list
    // order, as a scan would find it.
    for (TItem* p : ChildList(parent)) {
        if (SameName(p->name_, name)) return p;
    }
    return nullptr;
}

std::string TItemFactory::UniqueName(const TItem* parent, std::string_view name) const {
    // nullptr as the item means no sibling is skipped, so any existing name counts as taken.
    if (!SiblingExists(nullptr, parent, name)) return std::string(name);
    // The number goes before the first dot: "a.tar.gz" becomes "a2.tar.gz", then "a3.tar.gz". A
    // name without a dot gets the number at its end.
    size_t dot = common::FindChar(name, '.');
    std::string_view stem = name.substr(0, dot);
    std::string_view rest = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
    for (int n = 2;; ++n) {
        std::string candidate = std::string(stem) + std::to_string(n) + std::string(rest);
        if (!SiblingExists(nullptr, parent, candidate)) return candidate;
    }
}

// ---------------------------------------------------------------- move, delete, kinds

void TItemFactory::MoveItem(TItem* item, TItem* target) {
    if (!item || !target) throw TUserError(msg::kMoveRefused);
    // Checks run in this order so the most specific message wins: same place, then mixing the URL
    // tree with the rest, then moving into its own subtree, then the kind rules.
    if (target == item->parent_ || target == item) throw TUserError(msg::kMoveSameFolder);
    if (item->InUrlTree() != target->InUrlTree()) throw TUserError(msg::kMoveRefused);
    if (target->IsBelow(item)) throw TUserError(msg::kMoveIntoSub);
    // Only folders hold items; homes and the URL folder stay at the top.
    if (!target->IsFolderKind() || item->Kind() == TItemKind::Home || item->Kind() == TItemKind::UrlFolder) {
        throw TUserError(msg::kMoveRefused);
    }
    // beforeMove runs while the item still sits in its old place.
    if (hooks_.beforeMove) hooks_.beforeMove(*item);
    item->SetParent(target);
    MarkChanged();
}

void TItemFactory::DestroyOne(TItem* item) {
    if (observer_) observer_->ItemRemoving(*item);
    // A page's windows are closed by id before the item goes.
    if (item->Kind() == TItemKind::Page && hooks_.closePage) hooks_.closePage(item->id_);
    // Anything still pointing here (a damaged tree) now points nowhere.
    std::vector<TItem*> orphans = ChildList(item);
    for (TItem* p : orphans) p->parent_ = nullptr;
    if (!orphans.empty()) InvalidateChildren();
    // owned is destroyed at the end of the scope, after every index has let go of the item.
    std::unique_ptr<TItem> owned = Detach(item);
}

void TItemFactory::DeleteItem(TItem* item) {
    // The URL folder, and any object that is not the listed item with its id, are ignored, which
    // also makes repeated deletes harmless.
    if (!item || item == urlFolder_ || ItemById(item->id_) != item) return;
    // Children first, depth first; marks of a page included.
    for (TItem* child : Children(item)) DeleteItem(child);
    // Children() returned a copy, so deleting the children did not disturb the loop. The item
    // itself goes last.
    DestroyOne(item);
}

void TItemFactory::RemoveAllItems() {
    // Every item but the URL folder is announced in reverse list order before anything is
    // detached.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        TItem* item = it->get();
        if (item == urlFolder_) continue;
        if (observer_) observer_->ItemRemoving(*item);
        if (item->Kind() == TItemKind::Page && hooks_.closePage) hooks_.closePage(item->id_);
    }
    std::unique_ptr<TItem> url;
    for (auto& p : items_) {
        // The URL folder is taken out of the list before it is cleared, then appended again with
        // its old id.
        if (p.get() == urlFolder_) url = std::move(p);
    }
    items_.clear();
    byId_.clear();
    InvalidateChildren();
    Append(std::move(url));
    // The counter restarts at 1, and NewId steps past the URL folder's id when it reaches it.
    nextId_ = 1;
    takenIn_.clear();
}

void TItemFactory::Clear() {
    RemoveAllItems();

    // Copied items name files and ids of the project that is gone; keep
    // whatever plain text the clipboard has, but only when it holds ours.
    platform::IClipboard& clipboard = *platform::Services().clipboard;
    bool ours = false;
    // The clipboard is touched only when it holds one of these formats. Its plain text then
    // replaces everything on it, or it is emptied when there is none.
    for (const char* format : {kItemFormat, kUrlItemFormat, "PagoreenVer0200", "PagoreenVer0200_2"}) {
        ours = ours || clipboard.HasFormat(format);
    }
    if (ours) {
        auto text = clipboard.GetText();
        if (text) clipboard.SetData({{"", *text}});
        else clipboard.Clear();
    }
}

namespace {
bool IsContentKind(TItemKind kind) {
    return kind == TItemKind::Page || kind == TItemKind::Image || kind == TItemKind::Sound || kind == TItemKind::File;
}
}  // namespace

TItem* TItemFactory::ChangeKind(TItem* item, TItemKind kind) {
    // Only content kinds change; folders, homes, marks and the URL folder come back as they are. A
    // target kind that is not content becomes File.
    if (!item || !IsContentKind(item->Kind())) return item;
    if (!IsContentKind(kind)) kind = TItemKind::File;
    if (item->Kind() == kind) return item;

    std::unique_ptr<TItem> fresh;
    switch (kind) {
        case TItemKind::Page: fresh = std::make_unique<TItemPage>(*this); break;
        case TItemKind::Image: fresh = std::make_unique<TItemImage>(*this); break;
        case TItemKind::Sound: fresh = std::make_unique<TItemSound>(*this); break;
        default: fresh = std::make_unique<TItemFile>(*this); break;
    }
    // The fresh item takes over the id, place and common fields. File fields are copied only when
    // both items are TItemFile.
    fresh->id_ = item->id_;
    fresh->name_ = item->name_;
    fresh->parent_ = item->parent_;
    fresh->url_ = item->url_;
    fresh->useCount_ = item->useCount_;
    fresh->permission_ = item->permission_;
    fresh->excluded_ = item->excluded_;
    auto* oldFile = dynamic_cast<TItemFile*>(item);
    auto* newFile = dynamic_cast<TItemFile*>(fresh.get());
    if (oldFile && newFile) {
        newFile->SetSourcePathRaw(oldFile->GetSourcePath());
        newFile->comment = oldFile->comment;
        newFile->cachedSize = oldFile->cachedSize;
        newFile->fileTime = oldFile->fileTime;
    }

    // The old item goes as a deletion would take it (marks, window, view),
    // and the new one takes its place in the list.
    size_t index = 0;
    while (index < items_.size() && items_[index].get() != item) ++index;
    for (TItem* child : Children(item)) DeleteItem(child);
    if (observer_) observer_->ItemRemoving(*item);
    if (item->Kind() == TItemKind::Page && hooks_.closePage) hooks_.closePage(item->id_);
    // The old object is never detached. Overwriting its slot in items_ destroys it after byId_ has
    // let go of it.
    Unindex(item);
    TItem* raw = fresh.get();
    items_[index] = std::move(fresh);
    Index(raw);
    // The child and name indexes still hold the old pointer, so they are marked for a rebuild.
    InvalidateChildren();
    if (observer_) observer_->ItemAdded(*raw);
    MarkChanged();
    return raw;
}

// ---------------------------------------------------------------- attaching

void TItemFactory::AttachByStoredParents(std::vector<TItem*> pending, TItem* fallback, bool newestFirst,
                                         const std::function<void(TItem*)>& attach) {
    // Each item waits for its parent (already in parent_) to be attached.
    // A pass that attaches nothing means a cycle: its first item goes to
    // `fallback` and the passes go on, so every item is attached once.
    std::unordered_set<TItem*> waiting(pending.begin(), pending.end());
    // newestFirst reverses the pending order, so within a pass later items come first.
    if (newestFirst) std::reverse(pending.begin(), pending.end());
    std::vector<TItem*> order;
    order.reserve(pending.size());
    // An item is ready when it has no parent or its parent is not itself waiting, either because
    // it is already ordered or because it is outside this batch.
    auto ready = [&](TItem* item) { return !item->parent_ || !waiting.count(item->parent_); };
    while (!pending.empty()) {
        std::vector<TItem*> still;
        for (TItem* item : pending) {
            if (ready(item)) {
                waiting.erase(item);
                order.push_back(item);
            } else {
                still.push_back(item);
            }
        }
        // A whole pass without progress means every waiting item sits on or below a parent cycle.
        if (still.size() == pending.size()) {
            // Walk up from a waiting item until an item repeats: that one
            // lies on the cycle, and only it loses its parent.
            std::unordered_set<TItem*> walked;
            TItem* broken = still.front();
            while (walked.insert(broken).second) broken = broken->parent_;
            // Example: A→B→C→B. Walking from A visits A, B and C, then B repeats, so B gets
            // fallback; C and A become ready in the next pass.
            broken->parent_ = fallback;
            InvalidateChildren();
            waiting.erase(broken);
            order.push_back(broken);
            still.erase(std::find(still.begin(), still.end(), broken));
        }
        pending.swap(still);
    }
    for (TItem* item : order) {
        if (attach) {
            // quiet_ holds back NotifyChanged while the callback edits the item, and is reset even
            // when the callback throws. ItemAdded follows for each item.
            quiet_ = true;
            try {
                attach(item);
            } catch (...) {
                quiet_ = false;
                throw;
            }
            quiet_ = false;
        }
        if (observer_) observer_->ItemAdded(*item);
    }
}

void TItemFactory::NotifyAddedTree(TItem* root) {
    if (!observer_) return;
    std::vector<TItem*> list;
    // Every item of the subtree is reported, in the order CollectTree lists them.
    root->CollectTree(list);
    for (TItem* item : list) observer_->ItemAdded(*item);
}

// ---------------------------------------------------------------- lookups

namespace {
bool KindThenName(const TItem* a, const TItem* b) {
    // Kind order first, then CompareText of the names. The stable sort keeps list order for equal
    // names.
    if (a->Kind() != b->Kind()) return a->Kind() < b->Kind();
    return common::CompareText(a->Name(), b->Name()) < 0;
}
}  // namespace

std::vector<TItem*> TItemFactory::Collect(TKindSet kinds, bool sorted) const {
    std::vector<TItem*> list;
    for (const auto& p : items_) {
        if (kinds & KindBit(p->Kind())) list.push_back(p.get());
    }
    if (sorted) std::stable_sort(list.begin(), list.end(), KindThenName);
    return list;
}

std::vector<std::string> TItemFactory::CollectNames(TKindSet kinds, int mode) const {
    std::vector<std::string> names;
    for (TItem* item : Collect(kinds, false)) {
        // Mode 1 gives addresses, mode 2 comments, and any other mode names.
        names.push_back(mode == 1 ? item->GetUrl() : mode == 2 ? item->GetComment() : item->Name());
    }
    return names;
}

int TItemFactory::PageCount() const {
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const auto& p) {
        // Pages in the URL tree are not counted.
        return p->Kind() == TItemKind::Page && !p->InUrlTree();
    }));
}

bool TItemFactory::HasKinds(TKindSet kinds, bool includeUrl) const {
    return std::any_of(items_.begin(), items_.end(), [&](const auto& p) {
        return (kinds & KindBit(p->Kind())) && (includeUrl || !p->InUrlTree());
    });
}

namespace {

std::string TreeText(const TItem* item, int mode) {
    // Folders, and mode 0, show the name. Example: a page named a with comment b outside the URL
    // tree shows "a (b)" in mode 2 and "b (a)" in mode 3. In the URL tree, mode 1 shows the name.
    if (item->IsFolderKind() || mode == 0) return item->Name();
    bool url = item->InUrlTree();
    std::string other = url ? item->GetUrl() : item->GetComment();
    switch (mode) {
        case 1: return url ? item->Name() : item->GetComment();
        case 2: return item->Name() + " (" + other + ")";
        case 3: return other + " (" + item->Name() + ")";
        default: return item->Name();
    }
}

void SortNodes(std::vector<TItemTreeNode>& nodes) {
    std::stable_sort(nodes.begin(), nodes.end(), [](const TItemTreeNode& a, const TItemTreeNode& b) {
        if (a.item->Kind() != b.item->Kind()) return a.item->Kind() < b.item->Kind();
        return common::CompareText(a.text, b.text) < 0;
    });
}

}  // namespace

std::vector<TItemTreeNode> TItemFactory::BuildTree(TKindSet kinds) const {
    std::unordered_map<const TItem*, std::vector<TItem*>> children;
    std::vector<TItem*> roots;
    for (const auto& p : items_) {
        // Only folder-kind items at the top start trees, and build recurses only into folder-kind
        // children, so items below non-folders are never shown.
        if (p->parent_) children[p->parent_].push_back(p.get());
        else if (p->IsFolderKind()) roots.push_back(p.get());
    }
    int mode = options_.treeMode;
    std::function<TItemTreeNode(TItem*)> build = [&](TItem* item) {
        TItemTreeNode node{item, TreeText(item, mode), {}};
        for (TItem* child : children[item]) {
            if (child->IsFolderKind()) node.children.push_back(build(child));
            else if (kinds & KindBit(child->Kind())) node.children.push_back({child, TreeText(child, mode), {}});
        }
        // Each level is sorted by kind and then by the displayed text, not by list order.
        SortNodes(node.children);
        return node;
    };
    std::vector<TItemTreeNode> nodes;
    for (TItem* root : roots) nodes.push_back(build(root));
    SortNodes(nodes);
    return nodes;
}

}  // namespace project
