/*
 * Maps the break dialog's list positions to break kinds and issues a kind change as a command.
 * Also handles the paragraph extension dialog, which writes extra attributes straight onto the
 * paragraph-ending glyph. TBrEditor puts the caret and selection on the return before issuing,
 * because the command works on the element there. TExtEditor bypasses the command list: it sets
 * the attributes, then lays out from the glyph, then marks the page changed.
 */
#include "dialogs/break_values.h"

#include <algorithm>
#include <array>

#include "commands/command.h"
#include "commands/command_codes.h"
#include "document/glyph.h"
#include "document/rows.h"
#include "view/html_control.h"

namespace dialogs {

namespace {
// List position i stands for kind kBreakKinds[i]; for example, index 1 gives kind 5.
constexpr std::array<int, 4> kBreakKinds = {2, 5, 3, 4};
}

int BreakKindOfIndex(int index) {
    // An index outside 0-3 falls back to kind 2, the first entry.
    return index >= 0 && index < static_cast<int>(kBreakKinds.size()) ? kBreakKinds[static_cast<size_t>(index)] : 2;
}

int BreakIndexOfKind(int kind) {
    const auto it = std::find(kBreakKinds.begin(), kBreakKinds.end(), kind);
    // An unknown kind maps to index 0, so kind 7 shows as the first item (kind 2).
    return it != kBreakKinds.end() ? static_cast<int>(it - kBreakKinds.begin()) : 0;
}

TBrEditor::TBrEditor(TElementTarget target) : target_(target) {
    if (target_.HasElement()) Index = BreakIndexOfKind(target_.Element()->BreakKind());
}

bool TBrEditor::Apply() {
    // Needs an element, and issues nothing when the chosen kind equals the current one.
    if (!target_.HasElement() || target_.Element()->BreakKind() == BreakKindOfIndex(Index)) return false;
    view::THtmlControl& control = *target_.Control();
    if (control.Commands == nullptr) return false;
    // The caret and selection move onto this return before Execute, so that the command finds it.
    control.SetCurrent(target_.Element());
    control.Select(target_.Element(), false);
    commands::TCommandParams params;
    params.Value = BreakKindOfIndex(Index);
    return control.Commands->Execute(commands::cmChangeRetType, params);
}

std::string ParagraphTagName(int type) {
    static const char* const kNames[] = {"",   "P",   "H1",         "H2", "H3", "H4",
                                         "H5", "H6", "PRE",        "BLOCKQUOTE", "DT", "DD"};
    // Types 0-11 index kNames directly; for example, type 3 gives "H2".
    if (type >= 0 && type < 12) return kNames[type];
    if (type >= 12 && type <= 19) return "LI";
    // Any other type, 20 included, gives an empty name, so Caption shows empty angle brackets.
    return {};
}

int ParagraphTypeOf(const document::TGlyph& ret) {
    const document::TRow* row = ret.EnclosingRow();
    // A glyph outside any row counts as type 0.
    if (row == nullptr) return 0;
    const document::TRow* first = row->ParagraphFirstRow();
    // Reads the type from the paragraph's first row when there is one, so a return on a later row
    // reports the paragraph's type.
    return (first != nullptr ? first : row)->ParagraphType();
}

bool HasExtension(const document::TGlyph& glyph) {
    return glyph.IsReturn() && (glyph.BreakKind() == 0 || glyph.BreakKind() == 1) && ParagraphTypeOf(glyph) != 20;
}

TExtEditor::TExtEditor(TElementTarget target) : target_(target) {
    if (target_.HasElement()) Text = original_ = target_.Element()->ExtraAttributes();
}

std::string TExtEditor::Caption() const {
    const int type = target_.HasElement() ? ParagraphTypeOf(*target_.Element()) : 0;
    return "<" + ParagraphTagName(type) + ">の拡張";
}

bool TExtEditor::Apply() {
    if (!target_.HasElement() || Text == original_) return false;
    // Line ends would split the tag the attributes are written into.
    std::string text = Text;
    // CR and LF each become a space, so a CRLF pair becomes two spaces.
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    document::TGlyph& element = *target_.Element();
    element.SetExtraAttributes(text);
    view::THtmlControl& control = *target_.Control();
    // Layout runs after the attributes are set so that the row shows them. original_ takes the
    // unreplaced Text, so Apply issues nothing more until Text is edited again.
    control.RelayoutFrom(&element);
    control.MarkChanged();
    original_ = Text;
    return true;
}

}  // namespace dialogs
