/*
 * Backs the anchor and raw-tag dialogs. Each editor reads its starting text from the element's
 * record through TElementTarget. Apply issues an insert command when the target has no element, or
 * a change command when the text differs from original_. original_ holds the value last read or
 * applied, so a second Apply with no edit issues nothing. Anchor names first pass Check, which
 * compares them with the other anchors that OtherAnchorNames collects from the page.
 */
#include "dialogs/anchor_tag_values.h"

#include <algorithm>

#include "commands/command.h"
#include "commands/command_codes.h"
#include "document/objects.h"
#include "document/rows.h"
#include "view/html_control.h"

namespace dialogs {

const char* const kEnterNameMessage = "名前を入力してください";
const char* const kDuplicateMarkMessage = "同名のﾏｰｸが存在します";

std::vector<std::string> OtherAnchorNames(const view::THtmlControl& control, const document::TGlyph* except) {
    std::vector<std::string> names;
    // Answers an empty list when the control has no body or the body has no row 0.
    if (control.Body == nullptr || control.Body->RowAt(0) == nullptr) return names;
    // Starts at the first child of row 0 and follows NextLeaf until it reaches null.
    for (const document::TGlyph* g = control.Body->RowAt(0)->FirstChild(); g != nullptr; g = g->NextLeaf()) {
        // Skipping `except` keeps an anchor from clashing with its own name while it is being
        // renamed. Names that repeat among the others are all kept.
        if (g == except || g->Class() != document::TGlyphClass::Mark) continue;
        names.push_back(static_cast<const document::TMark*>(g)->Name());
    }
    return names;
}

namespace {

// Runs a command that carries only a text and no target element. It answers false without a
// command list.
bool IssueText(view::THtmlControl& control, int code, const std::string& text) {
    if (control.Commands == nullptr) return false;
    commands::TCommandParams params;
    params.Text = text;
    return control.Commands->Execute(code, params);
}

}  // namespace

TMarkEditor::TMarkEditor(TElementTarget target) : target_(target) {
    // Name and original_ both start from the record, so an unedited dialog on an existing anchor
    // issues nothing.
    if (auto mark = target_.SettingsAs<commands::TCbrdMark>()) Name = original_ = mark->Name;
}

std::string TMarkEditor::Check() const {
    if (Name.empty()) return kEnterNameMessage;
    // Without a control there is no page to compare against, so only the empty-name rule applies.
    if (target_.Control() == nullptr) return {};
    const auto others = OtherAnchorNames(*target_.Control(), target_.Element());
    if (std::find(others.begin(), others.end(), Name) != others.end()) return kDuplicateMarkMessage;
    return {};
}

bool TMarkEditor::Apply() {
    if (target_.Control() == nullptr || !Check().empty()) return false;
    if (!target_.HasElement()) {
        if (!target_.Insert(commands::cmInputMark, 0, Name)) return false;
        // The page may have made the name unique; go on from what it is.
        if (auto mark = target_.SettingsAs<commands::TCbrdMark>()) Name = mark->Name;
        original_ = Name;
        return true;
    }
    // An unchanged name issues nothing and answers false, the same answer as a refused command.
    if (Name == original_) return false;
    if (!target_.ChangeText(commands::cmChangeMark, Name)) return false;
    original_ = Name;
    return true;
}

TTagEditor::TTagEditor(TElementTarget target, bool convert) : target_(target), convert_(convert) {
    if (auto tag = target_.SettingsAs<commands::TCbrdTag>()) Text = original_ = tag->Text;
}

bool TTagEditor::Apply() {
    if (target_.Control() == nullptr) return false;
    if (!target_.HasElement()) {
        if (Text.empty()) return false;
        // The converting path issues cmPasteTag without taking an element, so target_ stays
        // elementless and original_ is not updated.
        if (convert_) return IssueText(*target_.Control(), commands::cmPasteTag, Text);
        if (!target_.Insert(commands::cmInputTag, 0, Text)) return false;
        original_ = Text;
        return true;
    }
    if (Text == original_) return false;
    if (!target_.ChangeText(commands::cmChangeTag, Text)) return false;
    original_ = Text;
    return true;
}

}  // namespace dialogs
