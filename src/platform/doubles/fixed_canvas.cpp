/*
 * Implements the fixed font arithmetic and the recording canvas. TFixedFontRules computes widths
 * and heights from the font spec alone, both metric classes forward to it, and TFixedCanvas turns
 * each drawing call into one text line in calls_. Font and colours are written lazily, only before
 * a TextOut and only when they differ from what was last written, so state set without any text
 * leaves no lines.
 */
#include "platform/doubles/fixed_canvas.h"

#include <cstdio>
#include <cstdlib>

#include "common/convert.h"
#include "platform/font_faces.h"

namespace platform {

namespace {

// A negative pixel size is measured by its magnitude: -16 gives the same metrics as 16.
int PixelSize(const TFontSpec& font) { return std::abs(font.pixelSize); }

std::string RectText(const TRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

std::string StyleText(unsigned style) {
    std::string s;
    if (style & fsBold) s += 'B';
    if (style & fsItalic) s += 'I';
    if (style & fsUnderline) s += 'U';
    if (style & fsStrikeOut) s += 'S';
    return s.empty() ? "-" : s;
}

}  // namespace

TCharWidth TFixedFontRules::CharWidth(const TFontSpec& font, uint16_t code) {
    int p = PixelSize(font);
    // With p = 16 and bold, code 0x41 advances 8 + 1 = 9 and code 0x82A0 advances 16 + 1 = 17; an
    // odd p of 15 gives single-byte codes 7.
    int advance = code > 0xFF ? p : p / 2;
    if (font.style & fsBold) advance += 1;
    return TCharWidth{0, advance, (font.style & fsItalic) ? 1 : 0};
}

// Rounds p*7/8 to the nearest integer: p = 16 gives (112 + 4) / 8 = 14, so the descent is 2; p =
// 15 gives 13 and a descent of 2.
int TFixedFontRules::Ascent(const TFontSpec& font) { return (PixelSize(font) * 7 + 4) / 8; }

int TFixedFontRules::Descent(const TFontSpec& font) { return PixelSize(font) - Ascent(font); }

bool TFixedMetrics::FaceExists(std::string_view face) { return IsStandardFace(face); }
std::vector<std::string> TFixedMetrics::Faces() { return StandardFaces(); }

bool TFixedCanvas::FaceExists(std::string_view face) { return IsStandardFace(face); }
std::vector<std::string> TFixedCanvas::Faces() { return StandardFaces(); }

std::string ColorText(int32_t color) {
    if (color < 0) return "none";
    char buffer[8];
    // Reverses the byte order: 0x00FF0000 becomes "#0000FF". Masking keeps each part to two hex
    // digits, which fits the 8-byte buffer with its terminator.
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return buffer;
}

std::string CodesText(std::u16string_view codes) {
    std::string bytes;
    for (char16_t code : codes) {
        // A code above 0xFF yields its lead byte and then its trail byte, for example 0x82A0
        // yields 0x82, 0xA0; the bytes are then decoded as CP932.
        if (code > 0xFF) bytes += static_cast<char>(code >> 8);
        bytes += static_cast<char>(code & 0xFF);
    }
    return common::SjisToUtf8(bytes);
}

void TFixedCanvas::WriteTextState() {
    // The first TextOut after construction or ClearCalls writes all three lines; later TextOut
    // calls write only what changed since then.
    if (!stateWritten_ || !(font_ == writtenFont_)) {
        calls_.push_back("Font " + common::SjisToUtf8(font_.face) + "," + std::to_string(font_.pixelSize) + "," +
                         StyleText(font_.style));
    }
    if (!stateWritten_ || textColor_ != writtenTextColor_) calls_.push_back("TextColor " + ColorText(textColor_));
    if (!stateWritten_ || backColor_ != writtenBackColor_) calls_.push_back("BackColor " + ColorText(backColor_));
    stateWritten_ = true;
    writtenFont_ = font_;
    writtenTextColor_ = textColor_;
    writtenBackColor_ = backColor_;
}

void TFixedCanvas::TextOut(int x, int y, std::u16string_view codes) {
    WriteTextState();
    // The state lines are pushed first, so they precede the TextOut line they apply to.
    calls_.push_back("TextOut " + std::to_string(x) + "," + std::to_string(y) + " " + CodesText(codes));
}

void TFixedCanvas::FillRect(const TRect& r, int32_t color) {
    calls_.push_back("FillRect " + RectText(r) + " " + ColorText(color));
}

void TFixedCanvas::FrameRect(const TRect& r, int32_t color) {
    calls_.push_back("FrameRect " + RectText(r) + " " + ColorText(color));
}

void TFixedCanvas::Line(int x1, int y1, int x2, int y2, int32_t color, bool dotted) {
    calls_.push_back("Line " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
                     std::to_string(y2) + " " + ColorText(color) + (dotted ? " dotted" : ""));
}

void TFixedCanvas::InvertRect(const TRect& r) { calls_.push_back("InvertRect " + RectText(r)); }

void TFixedCanvas::DrawImage(const std::string& path, const TRect& dest) {
    calls_.push_back("DrawImage " + path + " " + RectText(dest));
}

void TFixedCanvas::TileImage(const std::string& path, const TRect& area, int originX, int originY) {
    calls_.push_back("TileImage " + path + " " + RectText(area) + " origin " + std::to_string(originX) + "," +
                     std::to_string(originY));
}

void TFixedCanvas::SetClip(const TRect& r) { calls_.push_back("SetClip " + RectText(r)); }

std::string TFixedCanvas::Dump() const {
    std::string out;
    // Every line ends with "\n", and no calls give an empty string.
    for (const std::string& line : calls_) out += line + "\n";
    return out;
}

void TFixedCanvas::ClearCalls() {
    calls_.clear();
    // Resetting only stateWritten_ is enough, since while it is false WriteTextState ignores the
    // remembered values.
    stateWritten_ = false;
}

}  // namespace platform
