#pragma once
// Colour gradients over the lines of a selection, kept apart from the glyph
// tree so that the arithmetic can be checked on its own. Colours are
// 0x00BBGGRR.
#include <cstdint>
#include <vector>

namespace commands {

// Gradient modes of the character-gradient command.
enum TGradientMode : int {
    gmCentre = 0,      // start colour at the middle of each line, end colour at its ends
    gmLeftRight = 1,
    gmRightLeft = 2,
    gmMiddleRow = 3,   // start colour on the middle row, end colour on the first and last
    gmTopBottom = 4,
};

// One line of the selection: a run of glyphs up to a line end or the end
// of the selection.
struct TGradientLine {
    int Glyphs = 0;          // selected glyphs that take a colour (line end not counted)
    bool EndsWithReturn = false;  // the line's end is selected too
    int RowGlyphs = 0;       // every glyph of the line's row, its line end included
};

// The colour of every colourable glyph, line by line, in document order.
// The colour never leaves the range between the two colours: a distance
// past the divisor (lines longer or rows further from the middle than the
// halved divisor reaches) keeps the end colour.
std::vector<std::vector<int32_t>> GradientColors(int mode, int32_t start, int32_t end,
                                                 const std::vector<TGradientLine>& lines);

// The colour at distance k of f from `from` towards `to`, per channel
// truncating towards zero and clamped to 0-255.
int32_t GradientStep(int32_t from, int32_t to, int k, int f);

}  // namespace commands
