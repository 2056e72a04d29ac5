// One typed character in the middle of a page of 10,000 paragraphs and of a
// page of 10, each through the command list, with the re-layout and the
// painting of the visible 1024 x 768 area with the Qt canvas into an image.
// The work should follow the changed row, not the page: the ratio of the
// two times should stay near 1.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <memory>

#include "bench_support.h"
#include "commands/command_layer.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_font_metrics.h"
#include "records/cbrd_list.h"
#include "records/cbrd_list.h"
#include "view/html_control.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kKeystrokes = 300;

// A window of 1024 x 768 that collects what the control asks to repaint.
class TBenchHost : public view::IHtmlHost {
public:
    document::TSize ClientSize() const override { return {kWidth, kHeight}; }
    void InvalidateRect(const platform::TRect& r) override {
        if (r.Empty()) return;
        if (dirty.Empty()) {
            dirty = r;
            return;
        }
        dirty = {std::min(dirty.left, r.left), std::min(dirty.top, r.top), std::max(dirty.right, r.right),
                 std::max(dirty.bottom, r.bottom)};
    }
    // What a paint event of the widget would cover: the invalid part of the
    // screen.
    platform::TRect TakeDirty(const platform::TRect& screen) {
        const platform::TRect r{std::max(dirty.left, screen.left), std::max(dirty.top, screen.top),
                                std::min(dirty.right, screen.right), std::min(dirty.bottom, screen.bottom)};
        dirty = {};
        return r;
    }
    platform::TRect dirty;
};

// Microseconds per keystroke on a page of `paragraphs`.
double MeasureKeystrokes(int paragraphs) {
    platform::qt::TQtFontMetrics metrics;
    TBenchHost host;
    view::THtmlControl control(metrics, &host);
    control.LoadFromStream(bench::PlainPage(paragraphs));
    control.SetViewWidth(kWidth);
    document::TRow* row = control.Body->RowAt(paragraphs / 2);
    control.SetCurrent(row->ChildAt(20));
    control.Select(row->ChildAt(20), false);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const double start = bench::ThreadMicroseconds();
    int paints = 0;
    for (int i = 0; i < kKeystrokes; ++i) {
        control.CharInput('x');
        // The screen that holds the caret, painted where the keystroke
        // invalidated it, as the hosting widget's paint event does.
        const int top = control.Current->AbsoluteTop() - kHeight / 2;
        const platform::TRect clip = host.TakeDirty({0, top, kWidth, top + kHeight});
        if (clip.Empty()) continue;
        QPainter painter(&image);
        painter.translate(0, -top);
        painter.setClipRect(clip.left, clip.top, clip.Width(), clip.Height());
        platform::qt::TQtCanvas canvas(painter);
        control.Paint(canvas, clip);
        ++paints;
    }
    const double elapsed = bench::ThreadMicroseconds() - start;
    if (paints == 0) std::fprintf(stderr, "keystroke: nothing was painted\n");
    if (control.Body->RowAt(paragraphs / 2)->ChildCount() != 41 + kKeystrokes)
        std::fprintf(stderr, "keystroke: the characters did not arrive\n");
    return elapsed / kKeystrokes;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    commands::InstallCommands();
    MeasureKeystrokes(10);  // warms the font caches
    const double small = MeasureKeystrokes(10);
    const double large = MeasureKeystrokes(10000);
    std::printf("keystroke ratio=%.2f ours=%.1f\n", large / small, large);
    std::printf("(microseconds per keystroke: 10,000 paragraphs %.1f, 10 paragraphs %.1f)\n", large, small);
    return 0;
}
