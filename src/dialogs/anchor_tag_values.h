#pragma once
// TFormMark ("ﾏｰｸ") and TFormTag ("ﾀｸﾞ", "ﾀｸﾞ変換挿入"): an anchor's name and
// a raw tag's text, for a new element (insert) or an existing one (change).
#include <string>
#include <vector>

#include "dialogs/element_target.h"

namespace dialogs {

extern const char* const kEnterNameMessage;     // "名前を入力してください"
extern const char* const kDuplicateMarkMessage; // "同名のﾏｰｸが存在します"

// Names of the page's anchors other than `except` (CP932).
std::vector<std::string> OtherAnchorNames(const view::THtmlControl& control, const document::TGlyph* except);

class TMarkEditor {
public:
    // Without an element the dialog inserts a new anchor (command 20).
    explicit TMarkEditor(TElementTarget target);
    std::string Name;  // CP932
    // A message when the name is empty or another anchor of the page has it.
    std::string Check() const;
    // Command 20 for a new anchor, 26 for a changed name; answers whether
    // one was issued. Nothing is issued when Check fails.
    bool Apply();
    const TElementTarget& Target() const { return target_; }

private:
    TElementTarget target_;
    std::string original_;
};

class TTagEditor {
public:
    // Without an element the text is inserted: as a raw tag (39), or turned
    // into elements (37) when `convert`.
    explicit TTagEditor(TElementTarget target, bool convert = false);
    std::string Text;  // CP932
    bool Converts() const { return convert_; }
    std::string Caption() const { return convert_ ? "ﾀｸﾞ変換挿入" : "ﾀｸﾞ"; }
    // 39 or 37 for new text (nothing for an empty one), 40 when an existing
    // tag's text differs.
    bool Apply();
    const TElementTarget& Target() const { return target_; }

private:
    TElementTarget target_;
    bool convert_;
    std::string original_;
};

}  // namespace dialogs
