/*
 * Applies title and charset changes to a page from outside its editor. ChangePageHead picks the
 * path: an open editor control is changed directly, otherwise the stored records are read, the
 * head record is edited and the body is rewritten only on a real change. A body with no head
 * record goes through a temporary off-screen control that loads, changes and saves the page, so
 * the record is made with the editor's defaults.
 */
#include "site/page_heads.h"

#include "platform/doubles/fixed_canvas.h"
#include "records/cbrd_list.h"
#include "view/html_control.h"

namespace project {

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
    // Only a value that differs marks the editor changed; passing equal values leaves the page's
    // changed state as it was.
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
    // An empty body skips loading, finds no head record and so takes the off-screen path; a body
    // that fails to load returns false with the body untouched.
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

}  // namespace project
