/*
 * Computes one colour per selected glyph. Divisor sets the number of steps from the longest line
 * or the row count, and halves it for the centred modes. Distance gives each glyph's step.
 * GradientStep interpolates the three byte channels. The step is capped at the divisor, so every
 * colour stays between the two given colours.
 */
#include "commands/gradient.h"

#include <algorithm>
#include <cstdlib>

namespace commands {

namespace {

// Shift 0, 8 and 16 pick the red, green and blue bytes of 0x00BBGGRR.
int Channel(int32_t colour, int shift) { return static_cast<int>((static_cast<uint32_t>(colour) >> shift) & 0xFF); }

int Divisor(int mode, int longest, int rows) {
    // Longest 11 in left-to-right mode gives 10, and the centre mode halves that to 5. A single
    // glyph or a single row would give 0, so 1 is used instead.
    int f = (mode == gmMiddleRow || mode == gmTopBottom) ? rows - 1 : longest - 1;
    if (mode == gmCentre || mode == gmMiddleRow) f /= 2;
    return f == 0 ? 1 : f;
}

// Distance of the i-th colourable glyph of line r (i counted from the line
// start, or from its end for right-to-left).
int Distance(int mode, const TGradientLine& line, int r, int i, int longest, int rows) {
    switch (mode) {
        case gmCentre:
            // With one row the middle comes from the longest line. Otherwise each row is centred
            // on its own glyph count.
            if (rows == 1) return std::abs(longest / 2 - i);
            return std::abs((line.RowGlyphs - 1) / 2 - i);
        case gmMiddleRow:
            return std::abs(r - rows / 2);
        case gmTopBottom:
            return r;
        default:  // left to right; right to left counts from the line's end
            return i;
    }
}

}  // namespace

int32_t GradientStep(int32_t from, int32_t to, int k, int f) {
    if (f == 0) f = 1;
    int32_t out = 0;
    // Only the three low bytes are built, so the top byte stays 0.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = Channel(from, shift), b = Channel(to, shift);
        // From 200 to 0 with k 3 and f 7: -600 / 7 truncates to -85, which gives 115.
        const int v = std::clamp(a + (b - a) * k / f, 0, 255);
        out |= static_cast<int32_t>(v) << shift;
    }
    return out;
}

std::vector<std::vector<int32_t>> GradientColors(int mode, int32_t start, int32_t end,
                                                 const std::vector<TGradientLine>& lines) {
    int longest = 0;
    // A selected line end counts as one position in the longest line.
    for (const TGradientLine& line : lines) longest = std::max(longest, line.Glyphs + (line.EndsWithReturn ? 1 : 0));
    const int rows = static_cast<int>(lines.size());
    const int f = Divisor(mode, longest, rows);
    std::vector<std::vector<int32_t>> out(lines.size());
    for (int r = 0; r < rows; ++r) {
        const TGradientLine& line = lines[static_cast<size_t>(r)];
        auto& colours = out[static_cast<size_t>(r)];
        // A negative glyph count gives an empty row of colours.
        colours.resize(static_cast<size_t>(std::max(0, line.Glyphs)));
        for (int i = 0; i < line.Glyphs; ++i) {
            const bool backwards = mode == gmRightLeft;
            const int index = backwards ? line.Glyphs - 1 - i : i;
            const int k = std::min(Distance(mode, line, r, index, longest, rows), f);
            // Right to left counts the distance from the line's end and also swaps the two
            // colours.
            colours[static_cast<size_t>(i)] = backwards ? GradientStep(end, start, k, f) : GradientStep(start, end, k, f);
        }
    }
    return out;
}

}  // namespace commands
