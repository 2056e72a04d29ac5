/*
 * Holds the control's font metrics and item resolver, tells pictogram codes from font characters,
 * and remembers the font last selected for measuring so that repeated selections of the same font
 * reach the metrics once.
 */
#include "document/glyph_control.h"

namespace document {

// ＭＳ Ｐゴシック and ＭＳ ゴシック in CP932.
const char* const kDefaultProportionalFace = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";
const char* const kDefaultFixedFace = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";

TGlyphControl::TGlyphControl(platform::IFontMetrics& metrics, TItemResolver* items)
    : metrics_(&metrics), items_(items) {}

TGlyphControl::~TGlyphControl() = default;

// Every code above 0xF89E is painted through PaintPictogram instead of a font.
bool TGlyphControl::IsPictogram(uint16_t code) const { return code > 0xF89E; }

void TGlyphControl::SelectMeasureFont(const platform::TFontSpec& font) {
    // The flag covers the first call, when MeasuredFont still holds its default and could compare
    // equal by chance.
    if (HasMeasuredFont && MeasuredFont == font) return;
    metrics_->SelectFont(font);
    MeasuredFont = font;
    HasMeasuredFont = true;
}

}  // namespace document
