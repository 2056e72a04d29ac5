#pragma once
// Drawing and measuring as the editor control needs it. Text is given as
// 16-bit character codes of the page's code page (a single byte, or lead
// byte * 256 + trail byte). Colours are 0x00BBGGRR.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct TRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
};

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFontSpec {
    std::string face;  // CP932 face name as stored ("ＭＳ Ｐゴシック")
    int pixelSize = 16;
    unsigned style = 0;
    int codePage = 932;
    bool operator==(const TFontSpec&) const = default;
};

struct TCharWidth {
    int a = 0, b = 0, c = 0;  // ABC widths: overhang before, ink, after
    int Advance() const { return a + b + c; }
};

struct TImageHandle;  // decoded pixels, owned by the implementation

// Measuring only; available outside painting (layout, off-screen control).
class IFontMetrics {
public:
    virtual ~IFontMetrics() = default;
    virtual void SelectFont(const TFontSpec& font) = 0;
    virtual TCharWidth CharWidth(uint16_t code) = 0;
    virtual int Ascent() = 0;
    virtual int Descent() = 0;
    virtual int UnderlineThickness() = 0;
    // Whether a face exists (the Windows Japanese faces count as installed).
    virtual bool FaceExists(std::string_view face) = 0;
    virtual std::vector<std::string> Faces() = 0;  // CP932 names
};

class ICanvas : public IFontMetrics {
public:
    virtual void SetTextColor(int32_t color) = 0;
    virtual void SetBackColor(int32_t color) = 0;  // -1: transparent text background
    virtual void TextOut(int x, int y, std::u16string_view codes) = 0;
    virtual void FillRect(const TRect& r, int32_t color) = 0;
    virtual void FrameRect(const TRect& r, int32_t color) = 0;
    virtual void Line(int x1, int y1, int x2, int y2, int32_t color, bool dotted = false) = 0;
    virtual void InvertRect(const TRect& r) = 0;
    virtual void DrawImage(const std::string& path, const TRect& dest) = 0;
    virtual void TileImage(const std::string& path, const TRect& area, int originX, int originY) = 0;
    virtual void SetClip(const TRect& r) = 0;
};

}  // namespace platform
