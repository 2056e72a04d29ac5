/*
 * Implements the frame tree. Each TFrame owns its children through unique_ptr and keeps a raw
 * Parent pointer back, so a child is destroyed with its parent. SaveToStream writes a node's
 * fields, choosing the frameset layout or the leaf layout by whether the node has children, and
 * then recurses into the children in order. LoadLevel reads the same layout back, sizing Children
 * from the stored count before reading into them. CollectPages, UsesPage, CollectNames, RemapPages
 * and ForEachPage all walk the tree pre-order.
 */
#include "project/frames.h"

#include <algorithm>

#include "records/cbrd_stream.h"

namespace html {

TFrame::TFrame(TFrame* parent) : Parent(parent) {
    // A child inherits the page that holds the whole tree; a root keeps 0 until it is set.
    if (parent) FramesetPage = parent->FramesetPage;
}

TFrame* TFrame::NextSibling() const {
    if (!Parent) return nullptr;
    auto& siblings = Parent->Children;
    // Linear search of the parent's list. The last child and the root have no next sibling.
    for (size_t i = 0; i + 1 < siblings.size(); ++i) {
        if (siblings[i].get() == this) return siblings[i + 1].get();
    }
    return nullptr;
}

int TFrame::Depth() const {
    int depth = 0;
    for (const TFrame* f = Parent; f; f = f->Parent) ++depth;
    return depth;
}

void TFrame::SetChildCount(int count) {
    // A negative count empties the list. Shrinking destroys the removed subtrees, and new children
    // get their parent's FramesetPage.
    if (count < 0) count = 0;
    while (static_cast<int>(Children.size()) > count) Children.pop_back();
    while (static_cast<int>(Children.size()) < count) Children.push_back(std::make_unique<TFrame>(this));
}

void TFrame::SaveToStream(commands::TCbrdWriter& out) const {
    out.WriteInt(static_cast<int32_t>(Children.size()));
    // The child count written first decides which layout follows it, so on reading the count alone
    // tells a frameset from a leaf.
    if (!Children.empty()) {
        out.WriteByte(Orientation);
        out.WriteInt(Size);
        out.WriteByte(NoBorder);
        out.WriteInt(BorderWidth);
        out.WriteInt(BorderColor);
    } else {
        out.WriteInt(PageItem);
        out.WriteInt(Size);
        out.WriteInt(MarginWidth);
        out.WriteInt(MarginHeight);
        out.WriteByte(Scrolling);
        out.WriteByte(NoResize);
        out.WriteByte(NoBorder);
        out.WriteString(Name);
    }
    // Extra attributes are written for both kinds, after the kind-specific fields and before the
    // children.
    out.WriteString(ExtraAttributes);
    for (const auto& child : Children) child->SaveToStream(out);
}

std::string TFrame::SaveToBytes() const {
    std::string bytes;
    commands::TCbrdWriter out(bytes);
    SaveToStream(out);
    return bytes;
}

bool TFrame::LoadFromStream(commands::TCbrdReader& in, const std::function<bool(int32_t)>& exists) {
    return LoadLevel(in, exists, 0);
}

bool TFrame::LoadFromBytes(std::string_view bytes, const std::function<bool(int32_t)>& exists) {
    commands::TCbrdReader in(bytes);
    return LoadFromStream(in, exists);
}

bool TFrame::LoadLevel(commands::TCbrdReader& in, const std::function<bool(int32_t)>& exists, int depth) {
    int32_t count = 0;
    if (!in.ReadInt(count)) return false;
    // Every child takes at least 12 bytes; a larger count is damage.
    if (count < 0 || static_cast<size_t>(count) > in.Remaining() / 12 || depth > kMaxFrameDepth) {
        in.Fail();
        return false;
    }
    // Children are created before any of their fields are read. On a short block they stay with
    // their default fields.
    SetChildCount(count);
    bool ok = true;
    if (count > 0) {
        ok = in.ReadByte(Orientation) && in.ReadInt(Size) && in.ReadByte(NoBorder) && in.ReadInt(BorderWidth) &&
             in.ReadInt(BorderColor);
    } else {
        ok = in.ReadInt(PageItem) && in.ReadInt(Size) && in.ReadInt(MarginWidth) && in.ReadInt(MarginHeight) &&
             in.ReadByte(Scrolling) && in.ReadByte(NoResize) && in.ReadByte(NoBorder) && in.ReadString(Name);
        // A leaf pointing at an item the caller does not know is cleared. With no exists callback,
        // every number is kept, and 0 and negatives are never checked.
        if (PageItem > 0 && exists && !exists(PageItem)) PageItem = 0;
    }
    ok = ok && in.ReadString(ExtraAttributes);
    // Stops at the first child that fails, and the children after it keep their defaults.
    for (size_t i = 0; ok && i < Children.size(); ++i) ok = Children[i]->LoadLevel(in, exists, depth + 1);
    return ok;
}

void TFrame::CollectPages(std::vector<int32_t>& items) const {
    // Linear find keeps the order of first appearance in the pre-order walk.
    if (PageItem > 0 && std::find(items.begin(), items.end(), PageItem) == items.end()) items.push_back(PageItem);
    for (const auto& child : Children) child->CollectPages(items);
}

bool TFrame::UsesPage(const std::vector<int32_t>& items) const {
    if (PageItem > 0 && std::find(items.begin(), items.end(), PageItem) != items.end()) return true;
    for (const auto& child : Children) {
        if (child->UsesPage(items)) return true;
    }
    return false;
}

void TFrame::CollectNames(std::vector<std::string>& names) const {
    // Only leaves give names; a frameset's Name is never saved or loaded.
    if (IsLeaf() && !Name.empty() && std::find(names.begin(), names.end(), Name) == names.end()) {
        names.push_back(Name);
    }
    for (const auto& child : Children) child->CollectNames(names);
}

void TFrame::RemapPages(const std::vector<std::pair<int32_t, int32_t>>& pairs) {
    // Only the first matching pair applies. With (1→2) and (2→3), item 1 becomes 2, not 3.
    // Frameset nodes keep their PageItem.
    if (IsLeaf()) {
        for (const auto& [from, to] : pairs) {
            if (PageItem == from) {
                PageItem = to;
                break;
            }
        }
    }
    for (const auto& child : Children) child->RemapPages(pairs);
}

void TFrame::ForEachPage(const std::function<void(int kind, int32_t item)>& callback) const {
    // Unlike RemapPages and CollectNames, this reports any frame with an item, leaves or not.
    if (PageItem > 0) callback(10, PageItem);
    for (const auto& child : Children) child->ForEachPage(callback);
}

}  // namespace html
