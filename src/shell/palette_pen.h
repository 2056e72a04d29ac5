#pragma once
// The palette's pen on an editor control: paint mode applies it to the
// clicked element or the selection through the numbered commands (so that
// each paint is undone like any edit), pick mode copies the clicked
// element's values into it.
#include <cstdint>
#include <functional>
#include <string>

#include "records/cbrd.h"
#include "shell/palette.h"

namespace document {
class TGlyph;
}
namespace view {
class THtmlControl;
}

namespace shell {

// The colour of an image's decoded picture at a point of its box (x, y
// from its top left), -1 when the picture cannot be decoded. Pixels are
// decoded by the window layer; the screen is never read (it shows the
// selection inverted).
using TImagePixel = std::function<int32_t(const document::TGlyph& image, int x, int y)>;

// The link text of the pen ("HREF=\"a.html\" TARGET=\"_top\"") as a link
// value of the page: an address naming a project item becomes an item
// link.
commands::TLinkStyle LinkFromText(const view::THtmlControl& control, const std::string& text);
// A link as that text, as the page's HTML writes its A tag.
std::string LinkToText(const view::THtmlControl& control, const commands::TLinkStyle& link);

// Paint mode: `glyph` is what the press hit (strict hit test), `clicked`
// true for a plain click. Answers whether something was applied.
bool PaintWithPen(view::THtmlControl& control, document::TGlyph* glyph, bool clicked, const TPen& pen);

// Pick mode: the values of the clicked element go into `pen`, for the
// targets that are down. `x`, `y` are control coordinates. Answers
// whether a colour was taken.
bool PickIntoPen(view::THtmlControl& control, const document::TGlyph* glyph, int x, int y, TPen& pen,
                 const TImagePixel& pixel);

// Mode of the palette: 0 "通常", 1 "塗る", 2 "拾う" (the control's pick modes).
enum TPaletteMode : int { pmNormal = 0, pmPaint = 1, pmPick = 2 };

// The pen and the mode the palette window shows, and what an editor
// control's pick event does with them.
class TPaletteState {
public:
    TPen Pen;
    int Mode = pmNormal;
    TImagePixel Pixel;
    // The pen took values from the page (the window shows them).
    std::function<void()> PenPicked;

    // The control's OnPick in paint or pick mode.
    void OnPick(view::THtmlControl& control, document::TGlyph* glyph, int y, int x, bool clicked);
    // Every control gets the mode and this state's pick event.
    void Attach(view::THtmlControl& control);
};

}  // namespace shell
