#pragma once
// TFormBr ("回り込み解除"): the kind of a line break (command 21), and
// TFormExt ("<%s>の拡張"): a paragraph's extra attributes, set directly.
#include <string>

#include "dialogs/element_target.h"

namespace dialogs {

// "しない", "左右", "左", "右": break kinds 2 (BR), 5, 3, 4.
int BreakKindOfIndex(int index);
int BreakIndexOfKind(int kind);

class TBrEditor {
public:
    explicit TBrEditor(TElementTarget target);
    int Index = 0;
    // Command 21 when the kind differs from the return's.
    bool Apply();

private:
    TElementTarget target_;
};

// The tag a paragraph type writes (empty for 0; "P", "H1"…"H6", "PRE",
// "BLOCKQUOTE", "DT", "DD"; "LI" for the list types 12-19).
std::string ParagraphTagName(int type);

// The paragraph type of the paragraph a return ends.
int ParagraphTypeOf(const document::TGlyph& ret);
// A paragraph end (kind 0 or 1) of a paragraph whose type is not 20: the
// elements the extension dialog serves.
bool HasExtension(const document::TGlyph& glyph);

class TExtEditor {
public:
    // The element is a paragraph end (break kind 0 or 1).
    explicit TExtEditor(TElementTarget target);
    // "<%s>の拡張" with the paragraph's tag name.
    std::string Caption() const;
    std::string Text;  // CP932
    // Sets the paragraph's extra attributes when the text differs, lays the
    // row out and marks the page changed. Not a command: undo does not
    // reach it.
    bool Apply();

private:
    TElementTarget target_;
    std::string original_;
};

}  // namespace dialogs
