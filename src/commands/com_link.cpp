/*
 * Sets or restores links on the selected characters and images. The constructor saves the
 * selection and, in walk order, the current link of each linkable glyph. Execute and Undo both
 * restore the selection and walk it again, giving the i-th linkable glyph either the new value or
 * its own saved one. They then lay out each changed row once. The walk must meet as many linkable
 * glyphs as were saved, or Apply throws.
 */
#include "commands/com_link.h"

#include "commands/command_codes.h"
#include "document/rows.h"
#include "view/html_control.h"

namespace commands {

using document::TGlyph;

namespace {

// Characters and images carry links; other glyphs ignore the setter.
bool Linkable(const TGlyph& g) { return g.IsChar() || g.Class() == document::TGlyphClass::Img; }

int32_t LinkSize(const TLinkStyle& l) {
    // A size estimate: 4 plus the lengths of the link's five strings.
    return static_cast<int32_t>(4 + l.Anchor.size() + l.Url.size() + l.Target.size() + l.LinkExtra.size() +
                                l.LinkAccessKey.size());
}

}  // namespace

TComLink::TComLink(TCommandList& list, const TLinkStyle& value) : value_(value) {
    this->List = &list;
    view::THtmlControl& c = *list.Control();
    if (!c.HasSelection()) return;
    selection_ = TEditOps(c).SaveSelection();
    for (TGlyph* g = c.SelectionFirstLeaf(); g != nullptr; g = c.SelectionNextLeaf())
        if (Linkable(*g)) oldLinks_.push_back(g->GetLink());
}

int32_t TComLink::Size() const {
    // 38 fixed, plus the new value, plus each saved old link.
    int32_t size = 38 + LinkSize(value_);
    for (const TLinkStyle& l : oldLinks_) size += LinkSize(l);
    return size;
}

std::string TComLink::GetName() const { return CommandName(cmLink); }
const char* TComLink::ClassName() const { return CommandClassName(cmLink); }

template <class ValueOf>
void TComLink::Apply(ValueOf&& valueOf) {
    view::THtmlControl& c = *Control();
    TEditOps(c).RestoreSelection(selection_);
    // The last changed glyph of each row (a row's leaves are visited
    // together): one layout per row afterwards.
    std::vector<TGlyph*> rowEnds;
    const document::TRow* lastRow = nullptr;
    size_t i = 0;
    // The walk stops once every saved link has been handed out.
    for (TGlyph* g = c.SelectionFirstLeaf(); g != nullptr && i < oldLinks_.size(); g = c.SelectionNextLeaf()) {
        if (!Linkable(*g)) continue;
        g->SetLink(valueOf(i++));
        const document::TRow* row = g->EnclosingRow();
        // A new row opens a new entry, and within a row the entry moves to the latest glyph:
        // glyphs a and b in one row and c in the next give rowEnds {b, c}.
        if (row != lastRow) rowEnds.push_back(g);
        else rowEnds.back() = g;
        lastRow = row;
    }
    // Fewer linkable glyphs than saved links means the selection no longer matches what was
    // captured.
    if (i != oldLinks_.size()) throw TCommandError("Error at TComLink: the selection changed");
    for (TGlyph* g : rowEnds) c.RelayoutFrom(g);
    c.SelCursor = nullptr;
}

void TComLink::Execute(bool) {
    if (!Valid()) return;
    Apply([this](size_t) -> const TLinkStyle& { return value_; });
}

void TComLink::Undo() {
    if (!Valid()) return;
    Apply([this](size_t i) -> const TLinkStyle& { return oldLinks_[i]; });
}

}  // namespace commands
