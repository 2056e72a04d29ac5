#pragma once
// The reference search behind the window "参照情報": who refers to an item
// and how ("ﾘﾝｸ元"), and, for a page, what it refers to ("ﾘﾝｸ先"), one list
// per reference kind. The window shows these lists; everything it shows is
// decided here.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "site/links.h"

namespace project {

// One reference found by the search.
struct TLinkRelation {
    int32_t ItemId = 0;
    std::string Url;     // CP932
    std::string Anchor;  // CP932
};

constexpr int kReferenceKinds = 11;
enum TReferenceRoot : int { rrReferrers = 0, rrReferences = 1 };

// Captions of the kind nodes and the texts shown when a node is selected
// (UTF-8, "%s" the item's name).
const char* ReferenceKindCaption(int kind);
const char* ReferenceRootText(int root);
const char* ReferenceKindText(int root, int kind);

// What a list row shows.
enum class TRelationIcon { Item, Mail, Address };
struct TRelationRow {
    TLinkRelation relation;
    std::string name;  // UTF-8
    std::string url;   // UTF-8
    TRelationIcon icon = TRelationIcon::Item;
    TItemKind kind = TItemKind::Page;  // for TRelationIcon::Item
};

class TReferenceSearch {
public:
    TReferenceSearch(TItemFactory& factory, TLinkMaintenance& links) : factory_(factory), links_(links) {}

    int32_t ItemId() const { return itemId_; }
    void SetItem(int32_t id) { itemId_ = id; }
    // "参照情報 [name] address" (UTF-8); "参照情報" when the item is gone.
    std::string Caption() const;

    // Empties every list, then fills them for the item (nothing when it no
    // longer exists).
    void Search();

    const std::vector<TLinkRelation>& Relations(int root, int kind) const;
    // The kind node's caption with " (n)" when its list is not empty.
    std::string NodeCaption(int root, int kind) const;
    // The status text of a root (kind < 0) or kind node, with the item's name.
    std::string NodeText(int root, int kind) const;
    // The rows of a kind node, in list order; relations with neither an
    // item nor an address are left out.
    std::vector<TRelationRow> Rows(int root, int kind) const;

private:
    // The address a relation stands for; empty for a relation whose item is
    // gone, so that it never matches.
    std::string FullAddress(const TLinkRelation& relation) const;
    std::string ItemName() const;

    TItemFactory& factory_;
    TLinkMaintenance& links_;
    int32_t itemId_ = 0;
    std::array<std::array<std::vector<TLinkRelation>, kReferenceKinds>, 2> lists_;
};

}  // namespace project
