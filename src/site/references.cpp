/*
 * Builds the lists behind the reference window for one item. Search first clears every list. It
 * then fills the referrer lists from a scan that reports, for each referring page, a mask of
 * reference kinds. For a page item it also fills the reference lists from the page's own
 * references, dropping those whose address is already listed. Relations, NodeCaption and Rows only
 * read these lists, so they show nothing for an item until Search has run after SetItem. Rows turn
 * the CP932 names and addresses into UTF-8 display rows.
 */
#include "site/references.h"

#include "common/convert.h"
#include "common/format.h"

namespace project {

namespace {

// Each kind's caption and two status patterns; NodeText fills each pattern's single "%s" with the
// item's name.
struct TKindTexts {
    const char* caption;
    const char* referrers;   // under "ﾘﾝｸ元"
    const char* references;  // under "ﾘﾝｸ先"
};

// Row i serves kind i: bit i of the scan mask and the kind number from EnumReferences both index
// this table and the lists.
constexpr TKindTexts kKinds[kReferenceKinds] = {
    {"ﾘﾝｸ", "\"%s\" にﾘﾝｸしているﾍﾟｰｼﾞ", "\"%s\" からﾘﾝｸしているｱｲﾃﾑ"},
    {"画像", "\"%s\" を画像として貼り付けているﾍﾟｰｼﾞ", "\"%s\" で貼り付けている画像"},
    {"背景画像", "\"%s\" を背景画像として使用しているﾍﾟｰｼﾞ", "\"%s\" の背景画像として使用しているｱｲﾃﾑ"},
    {"表の背景画像", "\"%s\" を表の背景画像として使用しているﾍﾟｰｼﾞ", "\"%s\" で表の背景画像として使用しているｱｲﾃﾑ"},
    {"ｾﾙの背景画像", "\"%s\" をｾﾙの背景画像として使用しているﾍﾟｰｼﾞ", "\"%s\" でｾﾙの背景画像として使用しているｱｲﾃﾑ"},
    {"効果音", "\"%s\" を文書の効果音として使用しているﾍﾟｰｼﾞ", "\"%s\" で文書の効果音として使用しているｱｲﾃﾑ"},
    {"ｵﾌﾞｼﾞｪｸﾄ", "\"%s\" をｵﾌﾞｼﾞｪｸﾄのｿｰｽとして使用しているﾍﾟｰｼﾞ",
     "\"%s\" でｵﾌﾞｼﾞｪｸﾄのｿｰｽとして使用しているｱｲﾃﾑ"},
    {"ｱﾌﾟﾚｯﾄ", "\"%s\" をｱﾌﾟﾚｯﾄのｿｰｽとして使用しているﾍﾟｰｼﾞ", "\"%s\" でｱﾌﾟﾚｯﾄのｿｰｽとして使用しているｱｲﾃﾑ"},
    {"ﾌｫｰﾑ", "\"%s\" をﾌｫｰﾑのｱｸｼｮﾝとして使用しているﾍﾟｰｼﾞ", "\"%s\" でﾌｫｰﾑのｱｸｼｮﾝとして使用しているｱｲﾃﾑ"},
    {"ﾌｫｰﾑｲﾒｰｼﾞ", "\"%s\" をﾌｫｰﾑｲﾒｰｼﾞの画像として使用しているﾍﾟｰｼﾞ",
     "\"%s\" でﾌｫｰﾑｲﾒｰｼﾞの画像として使用しているｱｲﾃﾑ"},
    {"ﾌﾚｰﾑｿｰｽ", "\"%s\" をﾌﾚｰﾑのｿｰｽに設定しているﾍﾟｰｼﾞ", "\"%s\" でﾌﾚｰﾑのｿｰｽに設定しているｱｲﾃﾑ"},
};

// Guards every table and list index: root must be 0 or 1 and kind 0 to 10, so kind 11 or root 2
// gives false.
bool ValidKind(int root, int kind) { return (root == 0 || root == 1) && kind >= 0 && kind < kReferenceKinds; }

bool IsMailAddress(const std::string& url) { return url.rfind("mailto:", 0) == 0; }

}  // namespace

// Root 0 is passed only so that ValidKind checks the kind's range.
const char* ReferenceKindCaption(int kind) { return ValidKind(0, kind) ? kKinds[kind].caption : ""; }

// Both root texts are kind 0's patterns; any root other than rrReferrers, even an invalid one,
// gets the references pattern.
const char* ReferenceRootText(int root) { return root == rrReferrers ? kKinds[0].referrers : kKinds[0].references; }

const char* ReferenceKindText(int root, int kind) {
    if (!ValidKind(root, kind)) return "";
    return root == rrReferrers ? kKinds[kind].referrers : kKinds[kind].references;
}

std::string TReferenceSearch::ItemName() const {
    TItem* item = factory_.ItemById(itemId_);
    return item ? common::SjisToUtf8(item->Name()) : std::string();
}

std::string TReferenceSearch::Caption() const {
    TItem* item = factory_.ItemById(itemId_);
    if (!item) return "参照情報";
    return "参照情報" + common::Format(" [%s] %s", {ItemName(), common::SjisToUtf8(item->GetUrl())});
}

// A relation with a positive ItemId uses the item's current URL, not the stored Url; an item at
// "a/p.htm" with Anchor "top" gives "a/p.htm#top".
std::string TReferenceSearch::FullAddress(const TLinkRelation& relation) const {
    std::string address;
    if (relation.ItemId > 0) {
        TItem* item = factory_.ItemById(relation.ItemId);
        if (!item) return {};
        address = item->GetUrl();
    } else {
        address = relation.Url;
    }
    if (!relation.Anchor.empty()) address += "#" + relation.Anchor;
    return address;
}

// Clearing first means a search for a vanished item leaves every list empty instead of showing the
// previous item's relations.
void TReferenceSearch::Search() {
    for (auto& root : lists_) {
        for (auto& list : root) list.clear();
    }
    TItem* item = factory_.ItemById(itemId_);
    if (!item) return;
    // Each referring page arrives once with its kinds as bits; a page using the item both as link
    // and as image (bits 0 and 1) is added to both referrer lists.
    links_.ScanReferences(*item, [&](TItemPage& page, uint16_t mask) {
        for (int kind = 0; kind < kReferenceKinds; ++kind) {
            if (mask & (1u << kind)) lists_[rrReferrers][static_cast<size_t>(kind)].push_back({page.Id(), {}, {}});
        }
    });
    // Only pages refer onward, so any other item kind ends with just the referrer lists filled.
    if (item->Kind() != TItemKind::Page) return;
    links_.EnumReferences(static_cast<TItemPage&>(*item),
                          [&](int kind, int32_t id, const std::string& anchor, const std::string& address) {
                              // Kinds outside the table are dropped.
                              if (!ValidKind(rrReferences, kind)) return;
                              auto& list = lists_[rrReferences][static_cast<size_t>(kind)];
                              TLinkRelation relation{id, address, anchor};
                              const std::string full = FullAddress(relation);
                              // Linear check within this kind: two links to "p.htm#a" yield one
                              // relation, while empty addresses (items that are gone) never match,
                              // so each of them is kept.
                              for (const TLinkRelation& known : list) {
                                  if (!full.empty() && FullAddress(known) == full) return;
                              }
                              list.push_back(std::move(relation));
                          });
}

// An invalid root or kind gets a shared empty list instead of an out-of-range index.
const std::vector<TLinkRelation>& TReferenceSearch::Relations(int root, int kind) const {
    static const std::vector<TLinkRelation> kNone;
    return ValidKind(root, kind) ? lists_[static_cast<size_t>(root)][static_cast<size_t>(kind)] : kNone;
}

std::string TReferenceSearch::NodeCaption(int root, int kind) const {
    std::string caption = ReferenceKindCaption(kind);
    const size_t count = Relations(root, kind).size();
    // Three image referrers give the image caption plus " (3)"; an empty list shows the bare
    // caption.
    if (count > 0) caption += common::Format(" (%d)", {static_cast<int64_t>(count)});
    return caption;
}

std::string TReferenceSearch::NodeText(int root, int kind) const {
    // A negative kind selects the root node's text rather than a kind's.
    const char* pattern = kind < 0 ? ReferenceRootText(root) : ReferenceKindText(root, kind);
    return common::Format(pattern, {ItemName()});
}

std::vector<TRelationRow> TReferenceSearch::Rows(int root, int kind) const {
    std::vector<TRelationRow> rows;
    for (const TLinkRelation& relation : Relations(root, kind)) {
        TRelationRow row;
        row.relation = relation;
        // A live item shows its name, its current URL plus the anchor and its kind, with the
        // default Item icon.
        if (TItem* item = relation.ItemId > 0 ? factory_.ItemById(relation.ItemId) : nullptr) {
            row.name = common::SjisToUtf8(item->Name());
            std::string url = item->GetUrl();
            if (!relation.Anchor.empty()) url += "#" + relation.Anchor;
            row.url = common::SjisToUtf8(url);
            row.kind = item->Kind();
        } else if (relation.Url.empty()) {
            continue;
        } else {
            // Typed addresses are told apart by the "mailto:" prefix, which picks the mail icon
            // instead of the address icon.
            const bool mail = IsMailAddress(relation.Url);
            row.name = mail ? "(ﾒｰﾙｱﾄﾞﾚｽ)" : "(URL直接入力)";
            row.icon = mail ? TRelationIcon::Mail : TRelationIcon::Address;
            row.url = common::SjisToUtf8(relation.Url);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace project
