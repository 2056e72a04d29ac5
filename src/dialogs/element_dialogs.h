#pragma once
// What a page window asks of the element dialogs. The dialogs' windows
// implement it; the page window only knows this interface, so that neither
// includes the other's windows.
#include <cstdint>

namespace document {
class TGlyph;
}
namespace view {
class THtmlControl;
}

namespace dialogs {

// What a new image goes in as.
enum class TImageKind { Image, ImageButton };

class IElementDialogs {
public:
    virtual ~IElementDialogs() = default;
    // Opens the element's property dialog, filled from it; answers false
    // when the element has no dialog here.
    virtual bool EditElement(view::THtmlControl& control, document::TGlyph& element) = 0;
    // The image dialog for a new image ("NoImgList"): it inserts the image
    // itself on OK.
    virtual void NewImage(view::THtmlControl& control, TImageKind kind) = 0;
    // The image list window: the chosen image item, 0 when cancelled.
    virtual int32_t ChooseImage(view::THtmlControl& control) = 0;
    // The anchor dialog for a new anchor; the tag dialog for new text
    // (turned into elements when `convert`).
    virtual void NewMark(view::THtmlControl& control) = 0;
    virtual void NewTag(view::THtmlControl& control, bool convert) = 0;
    // The character dialog and the gradient dialog on the selection.
    virtual void EditFont(view::THtmlControl& control) = 0;
    virtual void EditGradient(view::THtmlControl& control) = 0;
};

}  // namespace dialogs
