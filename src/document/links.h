#pragma once
// Link values of characters and images and the pool in which one editor
// control shares them. A page of thousands of linked characters keeps one
// record per distinct link; records are reference-counted and never changed
// in place while another glyph uses them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/cbrd.h"

namespace document {

// The link value (shared with the clipboard records).
using TLinkStyle = commands::TLinkStyle;

// A value without address becomes the empty link, so that no target or
// extra attributes survive without one; a leading "#" of the anchor goes.
TLinkStyle NormaliseLink(TLinkStyle value);

class TLinkList;

// One pooled value.
class TLink {
public:
    const TLinkStyle& Value() const { return value_; }
    int32_t RefCount() const { return refCount_; }
    bool IsLink() const { return value_.IsLinked(); }

private:
    friend class TLinkList;
    friend class TLinkRef;
    TLinkStyle value_;
    int32_t refCount_ = 0;
};

// A counted reference to a pooled link: copying adds a user, destruction
// removes one. Never empty while its pool lives.
class TLinkRef {
public:
    TLinkRef() = default;
    TLinkRef(TLinkList& pool, const TLinkStyle& value);
    // Inline: characters linked like their neighbour copy it by the thousand.
    TLinkRef(const TLinkRef& other) : pool_(other.pool_), link_(other.link_) {
        if (link_ != nullptr) ++link_->refCount_;
    }
    TLinkRef(TLinkRef&& other) noexcept;
    TLinkRef& operator=(const TLinkRef& other);
    TLinkRef& operator=(TLinkRef&& other) noexcept;
    ~TLinkRef();

    const TLinkStyle& Value() const;
    const TLink* Record() const { return link_; }
    bool IsLink() const { return link_ != nullptr && link_->IsLink(); }
    // Copy-on-write change of the value this reference holds.
    void Change(const TLinkStyle& value);

private:
    void Reset();
    TLinkList* pool_ = nullptr;
    TLink* link_ = nullptr;
};

// The link pool of one editor control; owns its records.
class TLinkList {
public:
    TLinkList() = default;
    TLinkList(const TLinkList&) = delete;
    TLinkList& operator=(const TLinkList&) = delete;
    ~TLinkList();

    TLink* Acquire(const TLinkStyle& value);
    void Release(TLink* link);
    // Replaces the record held in `link` by one with `value`: an equal
    // record is shared, an unshared record is overwritten in place, a
    // shared one is left to its other users.
    void Change(TLink*& link, const TLinkStyle& value);
    TLink* Find(const TLinkStyle& normalised) const;

    int Count() const { return static_cast<int>(records_.size()); }
    const TLink* Record(int i) const;
    // Visits every record's value for in-place rewriting (address
    // resolution); records that become equal stay apart with their users.
    template <class Fn> void ForEachValue(Fn&& fn) {
        for (auto& r : records_) fn(r->value_);
    }

private:
    std::vector<std::unique_ptr<TLink>> records_;
};

// Absolute form of `address` read in a page whose address is `base`.
std::string ResolveUrl(const std::string& address, const std::string& base);

// Turns the direct addresses of the pool into item links where `findByUrl`
// knows the resolved address (an item id > 0), for the page at `pageUrl`.
template <class FindByUrl>
void ResolvePoolLinks(TLinkList& pool, const std::string& pageUrl, FindByUrl&& findByUrl);

// Resolves one value; true when it became an item link.
template <class FindByUrl>
bool ResolveLinkValue(TLinkStyle& value, const std::string& pageUrl, FindByUrl&& findByUrl) {
    if (value.ItemId > 0 || value.Url.empty()) return false;
    const std::string full = ResolveUrl(value.Url, pageUrl);
    const int32_t id = findByUrl(full);
    if (id <= 0) return false;
    value.ItemId = id;
    value.Url.clear();
    const auto hash = full.find('#');
    if (hash != std::string::npos) value.Anchor = full.substr(hash + 1);
    return true;
}

template <class FindByUrl>
void ResolvePoolLinks(TLinkList& pool, const std::string& pageUrl, FindByUrl&& findByUrl) {
    pool.ForEachValue([&](TLinkStyle& v) { ResolveLinkValue(v, pageUrl, findByUrl); });
}

}  // namespace document
