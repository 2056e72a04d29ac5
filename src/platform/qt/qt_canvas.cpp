/*
 * Implements ICanvas over a borrowed QPainter, taking the font and character advances from its
 * TQtFontMetrics so text lands where the layout placed it. Colours are int32 values where a
 * negative one means none: fills, frames and lines draw nothing with it, and TextOut paints a
 * background only when the back colour is non-negative. Framing, lines, inversion and tiling wrap
 * their changes to the painter in save and restore, so later calls see its earlier state. Images
 * are taken from CachedImage by path.
 */
#include "platform/qt/qt_canvas.h"

#include "platform/qt/qt_image.h"

namespace platform::qt {

namespace {

QRect RectOf(const TRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// Rounds down also for negative numbers.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

TQtCanvas::TQtCanvas(QPainter& painter) : painter_(painter) {}

void TQtCanvas::TextOut(int x, int y, std::u16string_view codes) {
    if (codes.empty()) return;
    painter_.setFont(metrics_.Font());
    const int ascent = metrics_.Ascent();
    // The background spans the summed advances and ascent plus descent, measured down from y, the
    // top of the cell.
    if (backColor_ >= 0) {
        int width = 0;
        for (char16_t code : codes) width += metrics_.CharWidth(code).Advance();
        painter_.fillRect(QRect(x, y, width, ascent + metrics_.Descent()), ColorOf(backColor_));
    }
    painter_.setPen(ColorOf(textColor_));
    int pen = x;
    for (char16_t code : codes) {
        // y is the cell's top, so each character is drawn on the baseline at y + ascent.
        painter_.drawText(QPoint(pen, y + ascent), CodeText(code));
        pen += metrics_.CharWidth(code).Advance();
    }
}

void TQtCanvas::FillRect(const TRect& r, int32_t color) {
    if (color < 0 || r.Empty()) return;
    painter_.fillRect(RectOf(r), ColorOf(color));
}

void TQtCanvas::FrameRect(const TRect& r, int32_t color) {
    if (color < 0 || r.Empty()) return;
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setPen(QPen(ColorOf(color), 0));
    painter_.setBrush(Qt::NoBrush);
    // A zero-width pen covers the rectangle's right and bottom edges as well, so the size is
    // reduced by one: left 0 with width 10 draws columns 0 through 9.
    painter_.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
    painter_.restore();
}

void TQtCanvas::Line(int x1, int y1, int x2, int y2, int32_t color, bool dotted) {
    if (color < 0 || (x1 == x2 && y1 == y2)) return;
    // Windows leaves out the last point of a line.
    if (y1 == y2) x2 += x2 > x1 ? -1 : 1;
    else if (x1 == x2) y2 += y2 > y1 ? -1 : 1;
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setPen(QPen(ColorOf(color), 0, dotted ? Qt::DotLine : Qt::SolidLine));
    painter_.drawLine(x1, y1, x2, y2);
    painter_.restore();
}

void TQtCanvas::InvertRect(const TRect& r) {
    if (r.Empty()) return;
    painter_.save();
    // XOR with white flips every colour channel, so inverting the same rectangle twice restores
    // it.
    painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter_.fillRect(RectOf(r), Qt::white);
    painter_.restore();
}

void TQtCanvas::DrawImage(const std::string& path, const TRect& dest) {
    QImage image = CachedImage(path);
    if (image.isNull() || dest.Empty()) return;
    painter_.drawImage(RectOf(dest), image);
}

void TQtCanvas::TileImage(const std::string& path, const TRect& area, int originX, int originY) {
    QImage image = CachedImage(path);
    if (image.isNull() || area.Empty()) return;
    const int w = image.width(), h = image.height();
    painter_.save();
    painter_.setClipRect(RectOf(area), Qt::IntersectClip);
    // The first tile is placed at or before the area's edge on the origin's grid: with originX 0,
    // width 16 and area.left -5, FloorDiv gives -1 and tiling starts at -16. The clip keeps these
    // tiles inside the area.
    const int startX = originX + FloorDiv(area.left - originX, w) * w;
    const int startY = originY + FloorDiv(area.top - originY, h) * h;
    for (int y = startY; y < area.bottom; y += h) {
        for (int x = startX; x < area.right; x += w) painter_.drawImage(x, y, image);
    }
    painter_.restore();
}

// The clip replaces any earlier one rather than narrowing it; the narrower clip TileImage sets is
// undone by its own restore.
void TQtCanvas::SetClip(const TRect& r) { painter_.setClipRect(RectOf(r), Qt::ReplaceClip); }

}  // namespace platform::qt
