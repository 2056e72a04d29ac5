#pragma once
// What the editor control needs of the window it sits in. The widget in
// view/ui implements it; an off-screen control (page output, the CLI) keeps
// this default, which does nothing.
#include <cstdint>
#include <functional>
#include <string>

#include "document/geometry.h"
#include "platform/canvas.h"

namespace view {

// Cursors the control asks for: the glyphs' resize cursors and its own
// ("MYBEAM", "PAINT", "PICK").
enum class TControlCursor { Beam, Paint, Pick, Arrow, SizeNS, SizeWE, SizeNWSE, SizeNESW, Drag };

// What the drop menu offers for a dropped item.
struct TDropMenuState {
    int32_t ItemId = 0;
    bool Images = false;      // image entries and the page background
    bool Comments = false;    // the item lies outside the URL folder
    bool TableBackgrounds = false;
};

class IHtmlHost {
public:
    virtual ~IHtmlHost() = default;
    virtual void InvalidateRect(const platform::TRect& r) { (void)r; }
    // Paints the invalid area at once (the control asked for an immediate paint).
    virtual void RepaintNow() {}
    // Runs `call` later, from the event loop (the control's private message).
    virtual void PostDeferred(std::function<void()> call) { (void)call; }
    virtual void SetCursor(TControlCursor cursor) { (void)cursor; }
    virtual void Beep() {}
    // The dock window's context menu at a client point.
    virtual void ShowPopupMenu(document::TPoint p) { (void)p; }
    // The drop menu of a file-list item; answers the chosen tag or -1.
    virtual int ShowDropMenu(document::TPoint p, const TDropMenuState& state) { (void)p; (void)state; return -1; }
    virtual document::TSize ClientSize() const { return {400, 400}; }
    // The control's own top within the window that scrolls it (0, or
    // negative while scrolled).
    virtual int ScrollTop() const { return 0; }
    virtual bool HasFocus() const { return false; }
    virtual void SetFocus() {}
    // The caret moved or changed visibility; the host draws and blinks it.
    virtual void CaretChanged(const platform::TRect& r, bool visible, int32_t color) {
        (void)r; (void)visible; (void)color;
    }
    // The composition window of the input method: where and how high.
    virtual void PlaceComposition(document::TPoint p, int fontHeight) { (void)p; (void)fontHeight; }
    // The body's size changed (height capped at 32500).
    virtual void BodyResized(int width, int height) { (void)width; (void)height; }
    // The caret's glyph rectangle, so that the view can scroll it into sight.
    virtual void CaretMoved(const platform::TRect& r) { (void)r; }
    virtual void ShowStatus(const std::string& text) { (void)text; }
    // The rubber band of a resize: shown at `r`, or removed.
    virtual void RubberBandChanged(const platform::TRect& r, bool shown) { (void)r; (void)shown; }
};

}  // namespace view
