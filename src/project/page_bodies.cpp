#include "project/page_bodies.h"

#include "commands/cbrd_list.h"
#include "html/frames.h"
#include "platform/doubles/fixed_canvas.h"
#include "view/html_control.h"

namespace project {

std::string RemapBody(const std::string& body, const TIdPairs& pairs) {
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
    if (!root.LoadFromBytes(frameSet)) return frameSet;
    root.RemapPages(pairs);
    return root.SaveToBytes();
}

std::string UpgradeBody(const std::string& body, int version, bool& damaged) {
    if (body.empty()) return body;
    commands::TCbrdList records;
    records.DataVersion = version;
    if (!records.LoadFromStream(body)) damaged = true;
    return records.SaveToStream();
}

namespace {

bool ChangeOpenHead(view::THtmlControl& control, const THeadChange& change) {
    bool changed = false;
    if (change.title && control.Head.Title != *change.title) {
        control.Head.Title = *change.title;
        changed = true;
    }
    if (change.charset && control.Head.Charset != *change.charset) {
        control.SetCharset(*change.charset);
        changed = true;
    }
    if (changed) control.MarkChanged();
    return changed;
}

// A page never given settings: the editor's own defaults make the record,
// as an off-screen control writes the page.
bool ChangeHeadThroughControl(TItemFactory& factory, TItemPage& page, const THeadChange& change) {
    platform::TFixedMetrics metrics;
    view::THtmlControl control(metrics);
    control.Flags.Offscreen = true;
    control.Factory = &factory;
    control.LoadPage(page.Id());
    ChangeOpenHead(control, change);
    control.SavePage();
    return true;
}

bool ChangeStoredHead(TItemFactory& factory, TItemPage& page, const THeadChange& change) {
    commands::TCbrdList records(page.Id());
    if (!page.body.empty() && !records.LoadFromStream(page.body)) return false;
    commands::TCbrdHead* head = records.FindHead();
    if (!head) return ChangeHeadThroughControl(factory, page, change);
    bool changed = false;
    if (change.title && head->Title != *change.title) {
        head->Title = *change.title;
        changed = true;
    }
    if (change.charset && head->Charset != *change.charset) {
        head->Charset = *change.charset;
        changed = true;
    }
    if (changed) page.body = records.SaveToStream();
    return changed;
}

}  // namespace

bool ChangePageHead(TItemFactory& factory, TItemPage& page, const THeadChange& change) {
    if (page.InUrlTree()) return false;
    auto& openControl = factory.Hooks().openControl;
    if (view::THtmlControl* control = openControl ? openControl(page.Id()) : nullptr)
        return ChangeOpenHead(*control, change);
    return ChangeStoredHead(factory, page, change);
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
    hooks.remapPage = [](TItemPage& page, const TIdPairs& pairs) {
        page.body = RemapBody(page.body, pairs);
        page.frameSet = RemapFrameSet(page.frameSet, pairs);
    };
    hooks.upgradeBody = [](TItemPage&, const std::string& body, int version, bool& damaged) {
        return UpgradeBody(body, version, damaged);
    };
}

}  // namespace project
