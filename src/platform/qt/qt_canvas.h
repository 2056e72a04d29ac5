#pragma once
// Painting a page with QPainter. Text is drawn character by character at
// the advances the metrics report, so that what is painted lines up with
// the layout and the caret.
#include <QPainter>

#include "platform/canvas.h"
#include "platform/qt/qt_font_metrics.h"

namespace platform::qt {

class TQtCanvas : public ICanvas {
public:
    // Paints through `painter`, which must outlive the canvas.
    explicit TQtCanvas(QPainter& painter);

    void SelectFont(const TFontSpec& font) override { metrics_.SelectFont(font); }
    TCharWidth CharWidth(uint16_t code) override { return metrics_.CharWidth(code); }
    int Ascent() override { return metrics_.Ascent(); }
    int Descent() override { return metrics_.Descent(); }
    int UnderlineThickness() override { return metrics_.UnderlineThickness(); }
    bool FaceExists(std::string_view face) override { return metrics_.FaceExists(face); }
    std::vector<std::string> Faces() override { return metrics_.Faces(); }

    void SetTextColor(int32_t color) override { textColor_ = color; }
    void SetBackColor(int32_t color) override { backColor_ = color; }
    // (x, y) is the top left of the text cell, as Windows places text.
    void TextOut(int x, int y, std::u16string_view codes) override;
    void FillRect(const TRect& r, int32_t color) override;
    // A one-pixel border inside the rectangle.
    void FrameRect(const TRect& r, int32_t color) override;
    // The end point is not drawn, as with Windows lines.
    void Line(int x1, int y1, int x2, int y2, int32_t color, bool dotted = false) override;
    void InvertRect(const TRect& r) override;
    void DrawImage(const std::string& path, const TRect& dest) override;
    // Tiles so that a tile's corner falls on (originX, originY).
    void TileImage(const std::string& path, const TRect& area, int originX, int originY) override;
    void SetClip(const TRect& r) override;

private:
    QPainter& painter_;
    TQtFontMetrics metrics_;
    int32_t textColor_ = 0;
    int32_t backColor_ = -1;
};

}  // namespace platform::qt
