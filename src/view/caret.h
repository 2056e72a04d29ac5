#pragma once
// The caret of the editor control: where it stands, how high it is, and the
// font height the input method's composition window is placed with. The
// control's host draws it (and blinks it); this class only keeps its state.
#include <cstdint>

#include "document/geometry.h"

namespace view {

class THtmlControl;

class TCaret {
public:
    explicit TCaret(THtmlControl& control) : control_(&control) {}

    THtmlControl& Control() const { return *control_; }

    document::TPoint Position;  // top-left corner in client coordinates
    int Height = 16;
    int FontHeight = 16;     // pixel height of the text at the caret
    int UnderlineSize = 1;   // underline thickness of the stock face at that height
    bool Visible = true;
    int32_t Color = 0xFFFFFF;  // the page background

    // Stores the position and shows the caret there through the host.
    void Place(document::TPoint p);
    void Hide();
    void Show();
    void SetHeight(int h) { Height = h < 10 ? 10 : h; }
    // The colour the caret is drawn with: each byte of the background 255
    // when it is dark or light (below 64 or above 192), else 192.
    int32_t DrawColor() const;
    // Where the input method's composition window goes.
    document::TPoint CompositionPoint(int controlTopInParent) const;

private:
    THtmlControl* control_;
};

}  // namespace view
