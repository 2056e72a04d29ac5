/*
 * Links are pooled by value: TLinkList keeps one reference-counted record per normalised
 * TLinkStyle, so equal links share a record. TLinkRef holds one count on a pool's record,
 * releasing it on reset, reassignment or destruction, and routes edits through the pool's Change.
 * ResolveUrl resolves a relative address against a base page address.
 */
#include "document/links.h"

#include <algorithm>
#include <stdexcept>

namespace document {

// Every unlinked value becomes the default style, and a leading "#" is cut from the anchor, so
// "#top" and "top" find the same record.
TLinkStyle NormaliseLink(TLinkStyle value) {
    if (!value.IsLinked()) return TLinkStyle{};
    if (value.ItemId < 0) value.ItemId = 0;
    if (!value.Anchor.empty() && value.Anchor.front() == '#') value.Anchor.erase(0, 1);
    return value;
}

// ---- pool ----

TLinkList::~TLinkList() = default;

// A linear search comparing whole normalised values; answers the first equal record.
TLink* TLinkList::Find(const TLinkStyle& normalised) const {
    for (const auto& r : records_)
        if (r->value_ == normalised) return r.get();
    return nullptr;
}

const TLink* TLinkList::Record(int i) const {
    if (i < 0 || i >= Count()) return nullptr;
    return records_[static_cast<size_t>(i)].get();
}

TLink* TLinkList::Acquire(const TLinkStyle& value) {
    const TLinkStyle v = NormaliseLink(value);
    if (TLink* found = Find(v)) {
        ++found->refCount_;
        return found;
    }
    auto link = std::make_unique<TLink>();
    link->value_ = v;
    link->refCount_ = 1;
    records_.push_back(std::move(link));
    return records_.back().get();
}

void TLinkList::Release(TLink* link) {
    if (link == nullptr) return;
    // The record is destroyed only when its count reaches zero; any pointer to it is then
    // dangling.
    if (--link->refCount_ > 0) return;
    auto it = std::find_if(records_.begin(), records_.end(),
                           [link](const auto& r) { return r.get() == link; });
    if (it != records_.end()) records_.erase(it);
}

// An equal record is shared first. Only when none exists and this holder is the record's sole user
// is the record edited in place, keeping `link` unchanged; otherwise the old count is released and
// a new record acquired.
void TLinkList::Change(TLink*& link, const TLinkStyle& value) {
    const TLinkStyle v = NormaliseLink(value);
    if (link != nullptr && link->value_ == v) return;
    if (TLink* found = Find(v)) {
        ++found->refCount_;
        Release(link);
        link = found;
        return;
    }
    if (link != nullptr && link->refCount_ <= 1) {
        link->value_ = v;
        return;
    }
    Release(link);
    link = Acquire(v);
}

// ---- counted reference ----

TLinkRef::TLinkRef(TLinkList& pool, const TLinkStyle& value) : pool_(&pool), link_(pool.Acquire(value)) {}

TLinkRef::TLinkRef(TLinkRef&& other) noexcept : pool_(other.pool_), link_(other.link_) {
    other.link_ = nullptr;
}

TLinkRef& TLinkRef::operator=(const TLinkRef& other) {
    if (this != &other) {
        // Assignment goes through a copy and then the move assignment, which releases the count
        // this reference held before.
        TLinkRef copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TLinkRef& TLinkRef::operator=(TLinkRef&& other) noexcept {
    if (this != &other) {
        Reset();
        pool_ = other.pool_;
        link_ = other.link_;
        other.link_ = nullptr;
    }
    return *this;
}

TLinkRef::~TLinkRef() { Reset(); }

void TLinkRef::Reset() {
    if (pool_ != nullptr && link_ != nullptr) pool_->Release(link_);
    link_ = nullptr;
}

const TLinkStyle& TLinkRef::Value() const {
    // A reference without a record reads as the default style.
    static const TLinkStyle empty;
    return link_ != nullptr ? link_->Value() : empty;
}

void TLinkRef::Change(const TLinkStyle& value) {
    if (pool_ == nullptr) throw std::logic_error("link without pool!");
    pool_->Change(link_, value);
}

// ---- addresses ----

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// "http://host/x/y/p.html" -> "http://host/"; without "//" up to the first "/".
std::string SchemeAndHost(const std::string& base) {
    const auto slashes = base.find("//");
    const size_t from = slashes == std::string::npos ? 0 : slashes + 2;
    const auto slash = base.find('/', from);
    if (slash == std::string::npos) return slashes == std::string::npos ? std::string() : base + "/";
    return base.substr(0, slash + 1);
}

// Drops the trailing "/" and the segment before it: "S/x/y/" -> "S/x/".
void CutLastSegment(std::string& folder) {
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    const auto slash = folder.rfind('/');
    folder.erase(slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace

std::string ResolveUrl(const std::string& address, const std::string& base) {
    // Mail addresses and anything containing "//" are taken as absolute and returned as they are.
    if (StartsWith(address, "mailto:") || address.find("//") != std::string::npos) return address;
    const auto lastSlash = base.rfind('/');
    std::string folder = lastSlash == std::string::npos ? std::string() : base.substr(0, lastSlash + 1);
    std::string rest = address;
    if (StartsWith(rest, "./")) {
        rest.erase(0, 2);
    } else if (StartsWith(rest, "/")) {
        rest.erase(0, 1);
        // A leading "/" roots the address at the scheme and host of the base.
        folder = SchemeAndHost(base);
    }
    while (StartsWith(rest, "../")) {
        rest.erase(0, 3);
        CutLastSegment(folder);
    }
    return folder + rest;
}

}  // namespace document
