#pragma once
// What an element dialog edits: one element of one editor control. It reads
// the element's settings as its record, and applies new settings as the
// element's numbered change command through the control's command list, so
// that each application is one undoable step, and nothing at all when no
// value changed.
#include <cstdint>
#include <memory>
#include <string>

#include "records/cbrd.h"

namespace document {
class TGlyph;
}
namespace view {
class THtmlControl;
}

namespace dialogs {

// A free copy of a record, of its own class.
template <class T>
std::unique_ptr<T> CopyOf(const T& record) {
    return std::unique_ptr<T>(static_cast<T*>(record.Clone(nullptr).release()));
}

class TElementTarget {
public:
    // A dialog without a control edits nothing; a new image has a control
    // and no element until its insert command ran.
    TElementTarget() = default;
    TElementTarget(view::THtmlControl* control, document::TGlyph* element)
        : control_(control), element_(element) {}

    view::THtmlControl* Control() const { return control_; }
    document::TGlyph* Element() const { return element_; }
    bool HasElement() const { return control_ != nullptr && element_ != nullptr; }
    // The page's target mode (0 ordinary HTML, 1 and 2 i-mode).
    int TargetMode() const;
    int32_t PageItem() const;

    // The element's record (its settings as stored); null without one.
    std::unique_ptr<commands::TCbrd> Settings() const;
    template <class T>
    std::unique_ptr<T> SettingsAs() const {
        auto record = Settings();
        if (dynamic_cast<T*>(record.get()) == nullptr) return nullptr;
        return std::unique_ptr<T>(static_cast<T*>(record.release()));
    }

    // Issues change command `code` with `settings` for the element unless
    // they equal its current ones; answers whether a command ran.
    bool Change(int code, const commands::TCbrd& settings);
    // Issues a numbered command with a text (an anchor name, raw HTML)
    // for the element; the caller has compared already.
    bool ChangeText(int code, const std::string& text);
    // Issues insert command `code` (with `itemId` for images, `text` for
    // anchors and raw tags) and takes the glyph it made as the element.
    // Answers false, changing nothing else, when the insert was refused.
    bool Insert(int code, int32_t itemId = 0, const std::string& text = {});
    // The element becomes the control's selected object (after OK).
    void SelectObject() const;

private:
    // The change commands work on the element at the caret.
    void PutCaretOnElement() const;
    view::THtmlControl* control_ = nullptr;
    document::TGlyph* element_ = nullptr;
};

}  // namespace dialogs
