#pragma once
// The widget that hosts an editor control: it paints the control into its
// viewport, scrolls it (the control reports at most 32500 pixels of height),
// blinks the caret, and forwards keys, typed text, input-method commit and
// preedit text, the mouse and the wheel; takes items dragged from the file
// list and hands files dropped from outside to its page window.
#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QAction;
class QMimeData;

#include "platform/qt/qt_font_metrics.h"
#include "view/html_control.h"

namespace view::ui {

class THtmlView : public QAbstractScrollArea, public IHtmlHost {
    Q_OBJECT
public:
    explicit THtmlView(QWidget* parent = nullptr);
    ~THtmlView() override;

    THtmlControl& Control() { return *control_; }

    // ---- IHtmlHost ----
    void InvalidateRect(const platform::TRect& r) override;
    void RepaintNow() override;
    void PostDeferred(std::function<void()> call) override;
    void SetCursor(TControlCursor cursor) override;
    void Beep() override;
    void ShowPopupMenu(document::TPoint p) override;
    int ShowDropMenu(document::TPoint p, const TDropMenuState& state) override;
    document::TSize ClientSize() const override;
    int ScrollTop() const override;
    bool HasFocus() const override;
    void SetFocus() override;
    void CaretChanged(const platform::TRect& r, bool visible, int32_t color) override;
    void PlaceComposition(document::TPoint p, int fontHeight) override;
    void BodyResized(int width, int height) override;
    void CaretMoved(const platform::TRect& r) override;
    void RubberBandChanged(const platform::TRect& r, bool shown) override;
    // The resize band in viewport coordinates; empty when none is shown.
    QRect RubberBandRect() const;

    // The caret rectangle in viewport coordinates, and whether it is drawn now.
    QRect CaretRect() const;
    bool CaretShown() const { return caretVisible_ && blinkOn_ && hasFocus(); }
    const QString& Preedit() const { return preedit_; }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // Files dropped from a file manager (native paths) at a control point;
    // the page window takes them. Answers whether they were taken.
    std::function<bool(const std::vector<std::string>& paths, const QPoint& controlPoint)> onFilesDropped;
    // Runs the drop menu at a global point and answers the chosen action
    // (null when cancelled); tests answer it without a modal loop.
    std::function<QAction*(QMenu& menu, const QPoint& globalPos)> runDropMenu;
    // The drop menu's entries, each action's data its tag.
    static void FillDropMenu(QMenu& menu, const TDropMenuState& state);

signals:
    // The context menu of the page at a viewport point.
    void contextMenuRequested(const QPoint& pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    document::TPoint ToControl(const QPoint& viewportPoint) const;
    QRect ToViewport(const platform::TRect& r) const;
    void UpdateScrollRanges();
    void Blink();
    bool HandleShortcut(QKeyEvent* event);
    // Ids of the project's items a drag from the file list carries.
    std::vector<int32_t> DraggedIds(const QMimeData* mime) const;
    static std::vector<std::string> DroppedPaths(const QMimeData* mime);
    bool TakesDrag(const QMimeData* mime) const;
    void FollowDrag(const QPoint& viewportPoint);

    platform::qt::TQtFontMetrics metrics_;
    std::unique_ptr<THtmlControl> control_;
    QTimer blink_;
    bool blinkOn_ = true;
    bool caretVisible_ = false;
    platform::TRect caret_;
    int32_t caretColor_ = 0xFFFFFF;
    document::TPoint composition_;
    int compositionHeight_ = 16;
    QString preedit_;
    int bodyWidth_ = 0, bodyHeight_ = 0;
    // The caret follows a drag once the first delay has run out, then at
    // most every 100 ms.
    QElapsedTimer dragClock_;
    int dragDelayMs_ = 0;
    platform::TRect band_;
    bool bandShown_ = false;
};

}  // namespace view::ui
