/*
 * Places, hides and shows the caret by passing its two-pixel-wide rectangle, its visibility and
 * its draw colour to the control's host. Place also moves the input method's composition window.
 * Show reuses the stored Position, so it depends on an earlier Place having set it.
 */
#include "view/caret.h"

#include "view/html_control.h"

namespace view {

namespace {

// For example, a byte of 48 or 200 gives 255, and a byte of 128 gives 192.
uint8_t CaretByte(int32_t color, int shift) {
    const int byte = (color >> shift) & 0xFF;
    return byte < 64 || byte > 192 ? 255 : 192;
}

}  // namespace

int32_t TCaret::DrawColor() const {
    return CaretByte(Color, 0) | CaretByte(Color, 8) << 8 | CaretByte(Color, 16) << 16;
}

document::TPoint TCaret::CompositionPoint(int controlTopInParent) const {
    int y = Position.y;
    // Kept inside the parent's client area while the control is scrolled.
    if (y < -controlTopInParent) y = -controlTopInParent;
    // With y 100, Height 20, FontHeight 16 and UnderlineSize 1, the point's y is 103: font height
    // and underline are measured up from the caret's bottom.
    return {Position.x, y + Height - FontHeight - UnderlineSize};
}

void TCaret::Place(document::TPoint p) {
    Position = p;
    IHtmlHost& host = control_->Host();
    const platform::TRect r{p.x, p.y, p.x + 2, p.y + Height};
    host.CaretChanged(r, Visible, DrawColor());
    host.PlaceComposition(CompositionPoint(host.ScrollTop()), FontHeight);
}

void TCaret::Hide() {
    Visible = false;
    control_->Host().CaretChanged({Position.x, Position.y, Position.x + 2, Position.y + Height}, false, DrawColor());
}

void TCaret::Show() {
    Visible = true;
    Place(Position);
}

}  // namespace view
