// References from records to project items: use counts, searches, item
// renumbering, resolving direct addresses and unlinking deleted items.
#include <algorithm>

#include "common/codepage.h"
#include "common/format.h"
#include "records/cbrd.h"

namespace commands {

namespace {

// Ids of 0 or below mean "no item" and never count as contained, even when items holds such a
// value.
bool Contains(const TItemIds& items, int32_t id) {
    return id > 0 && std::find(items.begin(), items.end(), id) != items.end();
}

// Keeps list free of duplicates and of non-positive ids; the search is linear, so each add costs
// the length of the list.
void AddOnce(TItemIds& list, int32_t id) {
    if (id > 0 && std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

// An id not in the pairs becomes 0; "no item" stays as it is.
void RemapId(int32_t& id, const TItemPairs& pairs) {
    // Non-positive ids are left alone. With pairs {(5, 9)}: 5 becomes 9, 6 (not listed) becomes 0,
    // 0 stays 0. The first matching pair wins.
    if (id <= 0) return;
    for (const auto& [from, to] : pairs) {
        if (from == id) {
            id = to;
            return;
        }
    }
    id = 0;
}

void UseLink(const TLinkStyle& link, int32_t owner, ICbrdProject& project) {
    // A link by item counts that item directly; an address-only link counts the item its address
    // names, looked up relative to the owner page.
    if (link.ItemId > 0) {
        project.AddItemUse(link.ItemId);
        return;
    }
    if (link.Url.empty()) return;
    // Only the part before '#' is looked up, so "sub/a.htm#top" counts the item at "sub/a.htm";
    // with no '#' the whole address is used.
    std::string path = link.Url.substr(0, common::FindChar(link.Url, '#'));
    int32_t id = project.FindItemByAddress(owner, path);
    if (id > 0) project.AddItemUse(id);
}

void ResolveLink(TLinkStyle& link, int32_t owner, const ICbrdProject& project) {
    // Only address links change: one that already has an item, or has no address, is left as it
    // is.
    if (link.ItemId > 0 || link.Url.empty()) return;
    size_t hash = common::FindChar(link.Url, '#');
    int32_t id = project.FindItemByAddress(owner, link.Url.substr(0, hash));
    // A failed lookup leaves the link with its address, so resolving again later may still
    // succeed.
    if (id <= 0) return;
    // "a.htm#top" resolving to item 12 becomes ItemId 12, Anchor "top" and an empty Url; an
    // address without '#' empties the anchor.
    link.ItemId = id;
    link.Anchor = hash == std::string::npos ? std::string() : link.Url.substr(hash + 1);
    link.Url.clear();
}

// The link to a deleted item either becomes that item's direct address or
// goes away with its anchor, target and extra attributes.
bool UnlinkLink(TLinkStyle& link, const TItemIds& items, bool keepAddress, const ICbrdProject& project) {
    // Answers false, touching nothing, when the link has no item or its item is not among items.
    if (!Contains(items, link.ItemId)) return false;
    int32_t id = link.ItemId;
    link.ItemId = 0;
    if (keepAddress) {
        // The address is asked for by the saved id because ItemId was cleared just above; Target
        // and LinkExtra stay in this branch.
        std::string url = project.ItemUrl(id);
        size_t hash = common::FindChar(url, '#');
        link.Url = url.substr(0, hash);
        // A link to "page#sec" keeps its own anchor; an anchor item's
        // address brings its name.
        if (hash != std::string::npos) link.Anchor = url.substr(hash + 1);
    } else {
        // With no address to fall back on, every part that could point somewhere goes.
        link.Url.clear();
        link.Anchor.clear();
        link.Target.clear();
        link.LinkExtra.clear();
    }
    return true;
}

void EnumLink(const TLinkStyle& link, const TReferenceCallback& callback) {
    if (link.IsLinked()) callback(kRefLink, link.ItemId, link.Anchor, link.Url);
}

// Map lines of an image: the default area's link, then per area its kind,
// its geometry and its link with the alternative text.
//   12            default link: item, anchor, address, target, extras
//   top / http://example.jp/ / _blank / (empty)
//   0             rectangle: left, top, right, bottom
//   0 / 0 / 10 / 10
//   7 / (anchor) / (address) / (target) / (extras) / alt text
//   2             polygon: count, then x and y of each point
//   3 / 0 / 0 / 5 / 0 / 0 / 5
//   ...six link lines...
// Answers the index of each link's item line. A map cut short ends where
// its last complete link does.
std::vector<size_t> MapLinkLines(const std::vector<std::string>& lines) {
    std::vector<size_t> at;
    constexpr size_t kLinkLines = 5;
    if (lines.size() < kLinkLines) return at;
    at.push_back(0);
    size_t pos = kLinkLines;
    while (pos < lines.size()) {
        // Kinds 0 and 1 have four geometry lines; any other kind is followed by a point count, and
        // a line that is not a number reads as 0.
        int64_t kind = common::StrToIntDef(lines[pos], 0);
        ++pos;
        size_t geometry = 4;
        if (kind != 0 && kind != 1) {
            if (pos >= lines.size()) break;
            int64_t count = common::StrToIntDef(lines[pos], 0);
            if (count < 0) count = 0;
            // A count larger than the number of lines cannot fit, so the walk stops before 1 + 2 *
            // count is computed from a huge value.
            if (static_cast<uint64_t>(count) > lines.size()) break;
            geometry = 1 + 2 * static_cast<size_t>(count);
        }
        pos += geometry;
        // Trace: links 0-4, kind 0 at 5, geometry 6-9, link 10-14, alt text 15; a 3-point polygon
        // then has kind 16, count 17, points 18-23, link 24.
        if (pos + kLinkLines > lines.size()) break;
        at.push_back(pos);
        pos += kLinkLines + 1;  // the alternative text follows the link
    }
    return at;
}

TLinkStyle MapLink(const std::vector<std::string>& lines, size_t at) {
    TLinkStyle link;
    // The item line goes through StrToIntDef with default 0, so an unreadable item line means no
    // item.
    link.ItemId = static_cast<int32_t>(common::StrToIntDef(lines[at], 0));
    link.Anchor = lines[at + 1];
    link.Url = lines[at + 2];
    link.Target = lines[at + 3];
    link.LinkExtra = lines[at + 4];
    return link;
}

void StoreMapLink(std::vector<std::string>& lines, size_t at, const TLinkStyle& link) {
    // The same five positions MapLink read are written back, so the kind, geometry and
    // alternative-text lines are never touched.
    lines[at] = common::IntToStr(link.ItemId);
    lines[at + 1] = link.Anchor;
    lines[at + 2] = link.Url;
    lines[at + 3] = link.Target;
    lines[at + 4] = link.LinkExtra;
}

template <typename F>
void ForEachMapLink(const std::vector<std::string>& lines, F&& f) {
    // Each link handed to f is a copy; nothing f changes is stored.
    for (size_t at : MapLinkLines(lines)) f(MapLink(lines, at));
}

// Applies `change` to every map link; answers whether any changed.
template <typename F>
bool ChangeMapLinks(std::vector<std::string>& lines, F&& change) {
    bool changed = false;
    for (size_t at : MapLinkLines(lines)) {
        TLinkStyle link = MapLink(lines, at);
        // Only links that `change` reports as changed are written back; the others keep their
        // lines exactly as read.
        if (change(link)) {
            StoreMapLink(lines, at, link);
            changed = true;
        }
    }
    return changed;
}

}  // namespace

// ---- characters ----

void TCbrdChar::AddItemUses(ICbrdProject& project) const { UseLink(Link(), OwnerId(), project); }
bool TCbrdChar::RefersToAny(const TItemIds& items) const { return Contains(items, Link().ItemId); }
void TCbrdChar::MarkReferenceKinds(int32_t item, uint16_t& mask) const {
    // The item > 0 test keeps item 0 from matching a character with no linked item.
    if (item > 0 && Link().ItemId == item) mask |= kMaskLink;
}
// The changes below copy the shared strings only when the link changes.
void TCbrdChar::RemapItems(const TItemPairs& pairs) {
    // Works on a copy of the id so MutableLink is called only when the remap really moves it.
    int32_t id = Link().ItemId;
    RemapId(id, pairs);
    if (id != Link().ItemId) MutableLink().ItemId = id;
}
void TCbrdChar::ResolveLinks(const ICbrdProject& project) {
    // ResolveLink changes a link only when it sets a positive ItemId where there was none, so
    // comparing the ids catches every change.
    TLinkStyle link = Link();
    ResolveLink(link, OwnerId(), project);
    if (link.ItemId != Link().ItemId) SetLink(std::move(link));
}
bool TCbrdChar::Unlink(const TItemIds& items, bool keepAddress, const ICbrdProject& project) {
    // Checked before copying, so characters whose links are unaffected keep sharing their strings.
    if (!Contains(items, Link().ItemId)) return false;
    TLinkStyle link = Link();
    UnlinkLink(link, items, keepAddress, project);
    SetLink(std::move(link));
    return true;
}
void TCbrdChar::EnumReferences(const TReferenceCallback& callback) const { EnumLink(Link(), callback); }

// ---- images and image buttons: the picture, the link and the map ----

void TCbrdImg::AddItemUses(ICbrdProject& project) const {
    // The picture, the link and every map link are counted separately; one item used in two places
    // is counted twice.
    if (ItemId > 0) project.AddItemUse(ItemId);
    if (Link.ItemId > 0) project.AddItemUse(Link.ItemId);
    ForEachMapLink(MapLines, [&](const TLinkStyle& l) {
        if (l.ItemId > 0) project.AddItemUse(l.ItemId);
    });
}

bool TCbrdImg::RefersToAny(const TItemIds& items) const {
    bool found = Contains(items, ItemId) || Contains(items, Link.ItemId);
    // Once something is found, later map links are still parsed but no longer searched.
    ForEachMapLink(MapLines, [&](const TLinkStyle& l) { found = found || Contains(items, l.ItemId); });
    return found;
}

void TCbrdImg::MarkReferenceKinds(int32_t item, uint16_t& mask) const {
    if (item <= 0) return;
    // The picture's bit comes from PictureMask, while the link and all map links share kMaskLink.
    if (ItemId == item) mask |= PictureMask();
    if (Link.ItemId == item) mask |= kMaskLink;
    ForEachMapLink(MapLines, [&](const TLinkStyle& l) {
        if (l.ItemId == item) mask |= kMaskLink;
    });
}

void TCbrdImg::RemapItems(const TItemPairs& pairs) {
    // All three places are renumbered; map-link lines are rewritten only when their id moves.
    RemapId(ItemId, pairs);
    RemapId(Link.ItemId, pairs);
    ChangeMapLinks(MapLines, [&](TLinkStyle& l) {
        int32_t before = l.ItemId;
        RemapId(l.ItemId, pairs);
        return l.ItemId != before;
    });
}

void TCbrdImg::ResolveLinks(const ICbrdProject& project) {
    // The picture item has no address form and is left alone; the link and map links resolve
    // against the same owner page.
    int32_t owner = OwnerId();
    ResolveLink(Link, owner, project);
    ChangeMapLinks(MapLines, [&](TLinkStyle& l) {
        int32_t before = l.ItemId;
        ResolveLink(l, owner, project);
        return l.ItemId != before;
    });
}

bool TCbrdImg::Unlink(const TItemIds& items, bool keepAddress, const ICbrdProject& project) {
    bool changed = false;
    if (Contains(items, ItemId)) {
        ItemId = 0;
        changed = true;
    }
    // The call is written before `|| changed` so it always runs; the other order would skip
    // unlinking once changed is true.
    changed = UnlinkLink(Link, items, keepAddress, project) || changed;
    // The same order keeps the map links unlinked even after the picture or link already changed.
    changed = ChangeMapLinks(MapLines, [&](TLinkStyle& l) { return UnlinkLink(l, items, keepAddress, project); }) ||
              changed;
    return changed;
}

void TCbrdImg::EnumReferences(const TReferenceCallback& callback) const {
    // Reported in order: picture with the kind from PictureRefKind, then the link, then the map
    // links as they stand in MapLines.
    if (ItemId > 0) callback(PictureRefKind(), ItemId, std::string(), std::string());
    EnumLink(Link, callback);
    ForEachMapLink(MapLines, [&](const TLinkStyle& l) { EnumLink(l, callback); });
}

// Only the picture item is collected; the items of the link and the map links are not added.
void TCbrdImg::CollectItems(TItemIds& list) const { AddOnce(list, ItemId); }

// ---- records with one plain item reference ----

#define CBRD_SINGLE_REFERENCE(Class, Field, RefKind, MaskBit)                                  \
    void Class::AddItemUses(ICbrdProject& project) const {                                     \
        if (Field > 0) project.AddItemUse(Field);                                              \
    }                                                                                          \
    bool Class::RefersToAny(const TItemIds& items) const { return Contains(items, Field); }   \
    void Class::MarkReferenceKinds(int32_t item, uint16_t& mask) const {                       \
        if (item > 0 && Field == item) mask |= MaskBit;                                        \
    }                                                                                          \
    void Class::RemapItems(const TItemPairs& pairs) { RemapId(Field, pairs); }                 \
    void Class::EnumReferences(const TReferenceCallback& callback) const {                     \
        if (Field > 0) callback(RefKind, Field, std::string(), std::string());                 \
    }                                                                                          \
    void Class::CollectItems(TItemIds& list) const { AddOnce(list, Field); }

// Each use defines the reference operations for one field. TCbrdApplet reports kRefEmbed but marks
// kMaskAppletCode; Unlink is left to each class.
CBRD_SINGLE_REFERENCE(TCbrdEmbed, ItemId, kRefEmbed, kMaskEmbed)
CBRD_SINGLE_REFERENCE(TCbrdApplet, ItemId, kRefEmbed, kMaskAppletCode)
CBRD_SINGLE_REFERENCE(TCbrdTable, Background, kRefTableBackground, kMaskTableBackground)
CBRD_SINGLE_REFERENCE(TCbrdCell, Background, kRefTableBackground, kMaskCellBackground)
#undef CBRD_SINGLE_REFERENCE

bool TCbrdEmbed::Unlink(const TItemIds& items, bool, const ICbrdProject&) {
    // Answers true only when the one reference pointed into items; the record keeps no address of
    // the removed item.
    if (!Contains(items, ItemId)) return false;
    ItemId = 0;
    return true;
}

bool TCbrdApplet::Unlink(const TItemIds& items, bool, const ICbrdProject&) {
    if (!Contains(items, ItemId)) return false;
    ItemId = 0;
    return true;
}

// ---- the form start: its action page ----

void TCbrdInputBegin::AddItemUses(ICbrdProject& project) const {
    if (ItemId > 0) project.AddItemUse(ItemId);
}
bool TCbrdInputBegin::RefersToAny(const TItemIds& items) const { return Contains(items, ItemId); }
void TCbrdInputBegin::MarkReferenceKinds(int32_t item, uint16_t& mask) const {
    if (item > 0 && ItemId == item) mask |= kMaskFormAction;
}
void TCbrdInputBegin::RemapItems(const TItemPairs& pairs) { RemapId(ItemId, pairs); }
bool TCbrdInputBegin::Unlink(const TItemIds& items, bool, const ICbrdProject& project) {
    if (!Contains(items, ItemId)) return false;
    // The form keeps working against the page's address.
    Action = project.ItemUrl(ItemId);
    // Cleared only after Action took the item's address above; the other order would ask for the
    // address of item 0.
    ItemId = 0;
    return true;
}
void TCbrdInputBegin::EnumReferences(const TReferenceCallback& callback) const {
    if (ItemId > 0) callback(kRefFormAction, ItemId, std::string(), std::string());
}
void TCbrdInputBegin::CollectItems(TItemIds& list) const { AddOnce(list, ItemId); }

// ---- the document settings: background image and sound ----

void TCbrdHead::AddItemUses(ICbrdProject& project) const {
    // Background and sound are counted separately, so one item used as both counts twice.
    if (Background > 0) project.AddItemUse(Background);
    if (BgSound > 0) project.AddItemUse(BgSound);
}
bool TCbrdHead::RefersToAny(const TItemIds& items) const {
    return Contains(items, Background) || Contains(items, BgSound);
}
void TCbrdHead::MarkReferenceKinds(int32_t item, uint16_t& mask) const {
    if (item <= 0) return;
    // One item used as both background and sound sets both bits.
    if (Background == item) mask |= kMaskPageBackground;
    if (BgSound == item) mask |= kMaskBackgroundSound;
}
void TCbrdHead::RemapItems(const TItemPairs& pairs) {
    // Each reference is renumbered on its own; one that is not in the pairs becomes 0 and so no
    // item.
    RemapId(Background, pairs);
    RemapId(BgSound, pairs);
}
void TCbrdHead::EnumReferences(const TReferenceCallback& callback) const {
    // The background is reported before the sound, each with its own reference kind.
    if (Background > 0) callback(kRefPageBackground, Background, std::string(), std::string());
    if (BgSound > 0) callback(kRefBackgroundSound, BgSound, std::string(), std::string());
}
void TCbrdHead::CollectItems(TItemIds& list) const {
    // AddOnce keeps the item once when background and sound name the same one.
    AddOnce(list, Background);
    AddOnce(list, BgSound);
}

}  // namespace commands
