#pragma once
// Deterministic metrics and a recording canvas, so that layout and painting
// can be tested without fonts or a screen.
//
// Metrics of a font of pixel size p: a single-byte code advances p/2, a
// double-byte code p; bold adds 1. ABC widths are a = 0, b = advance,
// c = 0 (c = 1 for italic, its overhang). Ascent is p*7/8 rounded, descent
// p minus the ascent, underline 1. The faces are StandardFaces().
//
// The canvas writes every drawing call as one text line, for golden dumps:
//   Font ＭＳ Ｐゴシック,16,B      (before a TextOut, when the font changed)
//   TextColor #000000            (before a TextOut, when it changed)
//   BackColor none
//   TextOut 10,20 あいう
//   FillRect 0,0,100,20 #FFFFFF
//   FrameRect 0,0,100,20 #0000FF
//   Line 0,5-100,5 #808080 dotted
//   InvertRect 0,0,8,16
//   DrawImage /path/a.gif 0,0,32,32
//   TileImage /path/b.gif 0,0,640,480 origin 0,0
//   SetClip 0,0,640,480
// Colours are written as "#RRGGBB" (from 0x00BBGGRR), -1 as "none"; texts
// as UTF-8, faces as UTF-8.
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace platform {

// The arithmetic of the fixed metrics, shared by both classes below.
struct TFixedFontRules {
    static TCharWidth CharWidth(const TFontSpec& font, uint16_t code);
    static int Ascent(const TFontSpec& font);
    static int Descent(const TFontSpec& font);
};

class TFixedMetrics : public IFontMetrics {
public:
    void SelectFont(const TFontSpec& font) override { font_ = font; }
    TCharWidth CharWidth(uint16_t code) override { return TFixedFontRules::CharWidth(font_, code); }
    int Ascent() override { return TFixedFontRules::Ascent(font_); }
    int Descent() override { return TFixedFontRules::Descent(font_); }
    int UnderlineThickness() override { return 1; }
    bool FaceExists(std::string_view face) override;
    std::vector<std::string> Faces() override;
    const TFontSpec& Font() const { return font_; }

private:
    TFontSpec font_;
};

class TFixedCanvas : public ICanvas {
public:
    void SelectFont(const TFontSpec& font) override { font_ = font; }
    TCharWidth CharWidth(uint16_t code) override { return TFixedFontRules::CharWidth(font_, code); }
    int Ascent() override { return TFixedFontRules::Ascent(font_); }
    int Descent() override { return TFixedFontRules::Descent(font_); }
    int UnderlineThickness() override { return 1; }
    bool FaceExists(std::string_view face) override;
    std::vector<std::string> Faces() override;

    void SetTextColor(int32_t color) override { textColor_ = color; }
    void SetBackColor(int32_t color) override { backColor_ = color; }
    void TextOut(int x, int y, std::u16string_view codes) override;
    void FillRect(const TRect& r, int32_t color) override;
    void FrameRect(const TRect& r, int32_t color) override;
    void Line(int x1, int y1, int x2, int y2, int32_t color, bool dotted = false) override;
    void InvertRect(const TRect& r) override;
    void DrawImage(const std::string& path, const TRect& dest) override;
    void TileImage(const std::string& path, const TRect& area, int originX, int originY) override;
    void SetClip(const TRect& r) override;

    const std::vector<std::string>& Calls() const { return calls_; }
    // The calls joined with "\n", each line ended.
    std::string Dump() const;
    // Forgets the calls and the font and colours written so far, so that the
    // next TextOut writes them again.
    void ClearCalls();
    const TFontSpec& Font() const { return font_; }

private:
    void WriteTextState();
    TFontSpec font_;
    int32_t textColor_ = 0;
    int32_t backColor_ = -1;
    bool stateWritten_ = false;
    TFontSpec writtenFont_;
    int32_t writtenTextColor_ = 0;
    int32_t writtenBackColor_ = -1;
    std::vector<std::string> calls_;
};

// "#RRGGBB" of a 0x00BBGGRR colour, "none" for a negative one.
std::string ColorText(int32_t color);
// Character codes as UTF-8 text (through their CP932 bytes).
std::string CodesText(std::u16string_view codes);

}  // namespace platform
