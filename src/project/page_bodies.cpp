/*
 * Rewrites stored page data by loading it into record or frame objects, applying one change (item
 * ids remapped, or an older data version read) and saving it back in the current form. Empty input
 * is always returned as it came. InstallPageBodyHooks puts the remap and upgrade into the
 * factory's hooks, so the factory can call them per page.
 */
#include "project/page_bodies.h"

#include "project/frames.h"
#include "records/cbrd_list.h"

namespace project {

std::string RemapBody(const std::string& body, const TIdPairs& pairs) {
    // With no bytes or no moved ids there is nothing to rewrite, so the stored bytes come back
    // untouched.
    if (body.empty() || pairs.empty()) return body;
    commands::TCbrdList records;
    // A body that does not read completely is left alone: writing back only
    // its readable part would lose the rest for good.
    if (!records.LoadFromStream(body)) return body;
    records.RemapItems(pairs);
    return records.SaveToStream();
}

std::string RemapFrameSet(const std::string& frameSet, const TIdPairs& pairs) {
    if (frameSet.empty() || pairs.empty()) return frameSet;
    html::TFrame root;
    // As with bodies, a frame set that does not load is returned as stored rather than half
    // rewritten.
    if (!root.LoadFromBytes(frameSet)) return frameSet;
    root.RemapPages(pairs);
    return root.SaveToBytes();
}

std::string UpgradeBody(const std::string& body, int version, bool& damaged) {
    if (body.empty()) return body;
    commands::TCbrdList records;
    records.DataVersion = version;
    // Unlike RemapBody, a partial read is still saved; `damaged` tells the caller that the unread
    // rest is gone.
    if (!records.LoadFromStream(body)) damaged = true;
    return records.SaveToStream();
}

std::vector<std::string> StoredMarkNames(const std::string& body) {
    std::vector<std::string> names;
    commands::TCbrdList records;
    records.LoadFromStream(body);  // a damaged body still names what it holds
    for (int32_t i = 0; i < records.Count(); ++i) {
        if (records.KindAt(i) != 4) continue;
        if (auto* mark = dynamic_cast<const commands::TCbrdMark*>(records.Items(i))) names.push_back(mark->Name);
    }
    return names;
}

void InstallPageBodyHooks(TItemFactory& factory) {
    TProjectHooks& hooks = factory.Hooks();
    // Both the body and the frame set hold page ids, so both must follow the new ids.
    hooks.remapPage = [](TItemPage& page, const TIdPairs& pairs) {
        page.body = RemapBody(page.body, pairs);
        page.frameSet = RemapFrameSet(page.frameSet, pairs);
    };
    hooks.upgradeBody = [](TItemPage&, const std::string& body, int version, bool& damaged) {
        return UpgradeBody(body, version, damaged);
    };
}

}  // namespace project
