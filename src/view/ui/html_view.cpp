/*
 * Sits between Qt and the editor control in both directions. As the control's host it turns
 * control-coordinate rectangles and points into viewport repaints, scroll positions, cursors and
 * menus. As a widget it turns Qt paint, key, input-method, mouse, focus and drag events into
 * control calls. The scroll bar values are the only offset between the two coordinate systems:
 * ToControl adds them and ToViewport subtracts them. The widget draws the caret, the composition
 * text and the resize band itself over the control's painting, and a timer toggles the caret. Item
 * drops are accepted at once but acted on later from the event loop, while file drops go to
 * onFilesDropped.
 */
#include "view/ui/html_view.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <climits>

#include "commands/html_drop.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_text.h"
#include "project/items.h"
#include "project/ui/item_models.h"

namespace view::ui {

namespace {

// Each timeout only flips the caret, so one full on-and-off cycle lasts twice this.
constexpr int kBlinkMs = 500;

// Only Shift, Ctrl and Alt are carried over, and any other modifier is dropped; Ctrl+Shift, for
// example, gives kmShift | kmCtrl.
unsigned ModifiersOf(Qt::KeyboardModifiers m) {
    unsigned out = 0;
    if (m & Qt::ShiftModifier) out |= kmShift;
    if (m & Qt::ControlModifier) out |= kmCtrl;
    if (m & Qt::AltModifier) out |= kmAlt;
    return out;
}

// Only the keys the control moves or edits with get their own value. Every other key, Tab and
// letters included, yields TKey::Other, which keyPressEvent then tries as typed text.
TKey KeyOf(int key) {
    switch (key) {
        case Qt::Key_Backspace: return TKey::Backspace;
        // The main Return key and the keypad Enter both reach the control as the same key.
        case Qt::Key_Return:
        case Qt::Key_Enter: return TKey::Return;
        case Qt::Key_PageUp: return TKey::PageUp;
        case Qt::Key_PageDown: return TKey::PageDown;
        case Qt::Key_Home: return TKey::Home;
        case Qt::Key_End: return TKey::End;
        case Qt::Key_Left: return TKey::Left;
        case Qt::Key_Right: return TKey::Right;
        case Qt::Key_Up: return TKey::Up;
        case Qt::Key_Down: return TKey::Down;
        case Qt::Key_Delete: return TKey::Delete;
        default: return TKey::Other;
    }
}

Qt::CursorShape ShapeOf(TControlCursor cursor) {
    switch (cursor) {
        case TControlCursor::Beam: return Qt::IBeamCursor;
        case TControlCursor::Paint: return Qt::PointingHandCursor;
        case TControlCursor::Pick: return Qt::CrossCursor;
        case TControlCursor::SizeNS: return Qt::SizeVerCursor;
        case TControlCursor::SizeWE: return Qt::SizeHorCursor;
        case TControlCursor::SizeNWSE: return Qt::SizeFDiagCursor;
        case TControlCursor::SizeNESW: return Qt::SizeBDiagCursor;
        case TControlCursor::Drag: return Qt::SizeAllCursor;
        case TControlCursor::Arrow: return Qt::ArrowCursor;
    }
    // The switch names every enumerator, so this is reached only for a value outside them.
    return Qt::ArrowCursor;
}

// Rectangles from the control may be unbounded ("everything"); Qt's are
// kept within int range of the viewport.
int Clamp(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -1000000, 1000000)); }

// The first wait before the caret follows a drag into an unfocused page, and the shortest gap
// between later moves.
constexpr int kUnfocusedDragDelayMs = 500;
constexpr int kDragFollowMs = 100;

// The drop menu's entries in order; the tag is what the control acts on.
struct TDropEntry {
    // A dt value; ShowDropMenu hands it back as the chosen action's data.
    int tag;
    const char* caption;
};
// The menu shows the entries in this order; DropEntryEnabled decides which of them are enabled.
constexpr TDropEntry kDropEntries[] = {
    {dtImage, "画像"},
    {dtImageLink, "画像＋ﾘﾝｸ"},
    {dtObject, "ｵﾌﾞｼﾞｪｸﾄ"},
    {dtName, "名前"},
    {dtNameLink, "名前＋ﾘﾝｸ"},
    {dtComment, "ｺﾒﾝﾄ"},
    {dtCommentLink, "ｺﾒﾝﾄ＋ﾘﾝｸ"},
    {dtUrl, "URL"},
    {dtUrlLink, "URL＋ﾘﾝｸ"},
    {dtPageBackground, "背景画像"},
    {dtTableBackground, "ﾃｰﾌﾞﾙ背景画像"},
    {dtCellBackground, "ｾﾙ背景画像"},
};

// Tags not named in the cases, such as the object, name and URL entries, are always enabled.
bool DropEntryEnabled(int tag, const TDropMenuState& state) {
    switch (tag) {
        case dtImage: case dtImageLink: case dtPageBackground:
            return state.Images;
        case dtComment: case dtCommentLink:
            return state.Comments;
        case dtTableBackground: case dtCellBackground:
            return state.TableBackgrounds;
        default:
            return true;
    }
}

}  // namespace

// Strong focus and the input-method attribute let keys and composition events arrive. Opaque
// painting is safe because paintEvent lets the control paint the whole dirty area. Mouse tracking
// gives the control moves without a button held, so it can set the cursor shape.
THtmlView::THtmlView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setMouseTracking(true);
    // metrics_ is declared before control_, so it exists by the time the control is given it here.
    control_ = std::make_unique<THtmlControl>(metrics_, this);
    blink_.setInterval(kBlinkMs);
    connect(&blink_, &QTimer::timeout, this, [this] { Blink(); });
    // At construction the viewport may not be laid out yet, so the control gets a width of at
    // least 100.
    control_->SetViewWidth(std::max(100, viewport()->width()));
}

THtmlView::~THtmlView() {
    // Stopped first so that Blink cannot fire while the control is being torn down.
    blink_.stop();
    // The control writes its page back on the way out; it must not reach
    // this widget meanwhile.
    control_->SetHost(nullptr);
    control_.reset();
}

// ---- coordinates ----

document::TPoint THtmlView::ToControl(const QPoint& p) const {
    // For example, the viewport point (10, 5) with the page scrolled 300 down becomes the control
    // point (10, 305).
    return {p.x() + horizontalScrollBar()->value(), p.y() + verticalScrollBar()->value()};
}

// Control rectangles exclude their right and bottom edges, so the QRect ends one pixel short of
// them. Clamp bounds an unbounded rectangle, and the intersection with the viewport, grown by 2
// pixels, keeps the result small. A rectangle wholly off screen comes out empty. For example, {0,
// 400, 50, 420} with a scroll of 300 gives (0, 100) to (49, 119).
QRect THtmlView::ToViewport(const platform::TRect& r) const {
    const int64_t dx = horizontalScrollBar()->value(), dy = verticalScrollBar()->value();
    const int left = Clamp(r.left - dx), top = Clamp(r.top - dy);
    const int right = Clamp(r.right - dx), bottom = Clamp(r.bottom - dy);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(viewport()->rect().adjusted(-2, -2, 2, 2));
}

// caret_ is kept in control coordinates and converted on every call, so the rectangle follows
// scrolling.
QRect THtmlView::CaretRect() const { return ToViewport(caret_); }

// ---- host ----

void THtmlView::InvalidateRect(const platform::TRect& r) {
    const QRect area = ToViewport(r);
    // Areas that fall entirely outside the viewport come back empty and cause no update.
    if (!area.isEmpty()) viewport()->update(area);
}

void THtmlView::RepaintNow() {
    // Painting happens synchronously, and only while the viewport is visible.
    if (viewport()->isVisible()) viewport()->repaint();
}

// A zero-delay single shot runs the call on a later pass of the event loop. Passing this as the
// context means Qt drops the call if the widget is destroyed first.
void THtmlView::PostDeferred(std::function<void()> call) { QTimer::singleShot(0, this, std::move(call)); }

void THtmlView::SetCursor(TControlCursor cursor) { viewport()->setCursor(ShapeOf(cursor)); }

void THtmlView::Beep() { QApplication::beep(); }

void THtmlView::ShowPopupMenu(document::TPoint p) {
    // The point is converted from control to viewport coordinates, so the signal's receiver gets
    // viewport coordinates.
    emit contextMenuRequested(QPoint(p.x - horizontalScrollBar()->value(), p.y - verticalScrollBar()->value()));
}

document::TSize THtmlView::ClientSize() const { return {viewport()->width(), viewport()->height()}; }

// The body's top relative to the viewport: -300 when the page is scrolled 300 pixels down.
int THtmlView::ScrollTop() const { return -verticalScrollBar()->value(); }

bool THtmlView::HasFocus() const { return hasFocus(); }

void THtmlView::SetFocus() { setFocus(Qt::MouseFocusReason); }

void THtmlView::CaretChanged(const platform::TRect& r, bool visible, int32_t color) {
    // The old caret area is invalidated before caret_ is overwritten and the new one after, so the
    // caret is erased where it was and drawn where it now is. Each area is grown by a pixel.
    viewport()->update(CaretRect().adjusted(-1, -1, 1, 1));
    caret_ = r;
    caretVisible_ = visible;
    caretColor_ = color;
    // Setting blinkOn_ and restarting the timer shows the caret at once at its new place instead
    // of midway through a blink. The timer is restarted only while the widget has focus.
    blinkOn_ = true;
    if (hasFocus()) blink_.start();
    viewport()->update(CaretRect().adjusted(-1, -1, 1, 1));
}

void THtmlView::PlaceComposition(document::TPoint p, int fontHeight) {
    composition_ = p;
    compositionHeight_ = fontHeight;
    // The input method is asked to query the cursor rectangle and font again, but only while this
    // widget has focus.
    if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImFont);
}

void THtmlView::BodyResized(int width, int height) {
    bodyWidth_ = width;
    bodyHeight_ = height;
    // The scroll ranges depend on the body size, so they are recomputed on every report.
    UpdateScrollRanges();
}

void THtmlView::CaretMoved(const platform::TRect& r) {
    // Only the vertical bar moves, and only as far as needed to bring the caret into view. With a
    // viewport 400 high at value 0, a caret whose bottom is at 450 sets the value to 50; a caret
    // above the top aligns its top with the viewport.
    QScrollBar* bar = verticalScrollBar();
    const int top = bar->value(), height = viewport()->height();
    if (r.top < top) bar->setValue(r.top);
    else if (r.bottom > top + height) bar->setValue(r.bottom - height);
}

void THtmlView::UpdateScrollRanges() {
    // The range is the body height minus the viewport height, and zero when the body fits. A body
    // 1000 high in a viewport 400 high scrolls from 0 to 600.
    verticalScrollBar()->setRange(0, std::max(0, bodyHeight_ - viewport()->height()));
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height()));
    // Each arrow step or wheel line moves 20 pixels vertically; the horizontal bar keeps Qt's
    // default step.
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setRange(0, std::max(0, bodyWidth_ - viewport()->width()));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
}

void THtmlView::Blink() {
    // Only the blink phase flips; CaretShown also requires the caret to be visible and the widget
    // to have focus.
    blinkOn_ = !blinkOn_;
    viewport()->update(CaretRect().adjusted(-1, -1, 1, 1));
}

// ---- painting ----

void THtmlView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const int dx = horizontalScrollBar()->value(), dy = verticalScrollBar()->value();
    // The painter is shifted by the scroll, and the dirty rectangle is moved into control
    // coordinates and passed with exclusive right and bottom edges. That lets the control paint in
    // its own coordinates.
    painter.translate(-dx, -dy);
    const QRect r = event->rect().translated(dx, dy);
    platform::qt::TQtCanvas canvas(painter);
    control_->Paint(canvas, {r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    // The transform is reset so the caret and the band, which are in viewport coordinates, are
    // drawn unshifted.
    painter.resetTransform();
    const QRect caret = CaretRect();
    // While a composition is in progress, its text is drawn in place of the caret.
    if (!preedit_.isEmpty()) {
        // The text being composed, underlined at the caret.
        QFont font = painter.font();
        // The pixel size is at least 8, even if the control reported a smaller font height.
        font.setPixelSize(std::max(8, compositionHeight_));
        font.setUnderline(true);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // The text's baseline sits two pixels above the caret's bottom edge.
        painter.drawText(QPoint(caret.left(), caret.bottom() - 2), preedit_);
    } else if (CaretShown()) {
        // XOR against the caret colour keeps the caret visible on any background.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(caret, platform::qt::ColorOf(caretColor_));
    }
    if (bandShown_) {
        // The caret branch may have left the painter in XOR mode, so normal blending is restored
        // before the band is drawn.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws along the rectangle's edge pixels; shrinking by one keeps the
        // outline inside the band.
        painter.drawRect(RubberBandRect().adjusted(0, 0, -1, -1));
    }
}

QRect THtmlView::RubberBandRect() const { return bandShown_ ? ToViewport(band_) : QRect(); }

void THtmlView::RubberBandChanged(const platform::TRect& r, bool shown) {
    const QRect before = RubberBandRect();
    band_ = r;
    bandShown_ = shown;
    // The union of the old and new band is repainted, so the old outline is erased and the new one
    // drawn in one update.
    viewport()->update(before.united(RubberBandRect()).adjusted(-1, -1, 1, 1));
}

void THtmlView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new width may make the control reflow the body, so the scroll ranges are recomputed after
    // it is told.
    control_->SetViewWidth(viewport()->width());
    UpdateScrollRanges();
}

void THtmlView::scrollContentsBy(int, int) {
    // dx and dy are ignored. paintEvent reads the scroll values directly, so the whole viewport is
    // repainted rather than shifted.
    control_->ScrollChanged();
    viewport()->update();
}

// ---- keyboard and input method ----

bool THtmlView::HandleShortcut(QKeyEvent* event) {
    // Only Ctrl held alone counts, so Ctrl+Shift+C is not a copy here.
    if (event->modifiers() != Qt::ControlModifier) return false;
    switch (event->key()) {
        case Qt::Key_C: control_->Copy(); return true;
        case Qt::Key_X: control_->Cut(); return true;
        case Qt::Key_V: control_->Paste(); return true;
        case Qt::Key_A: control_->SelectAll(); return true;
        default: return false;
    }
}

void THtmlView::keyPressEvent(QKeyEvent* event) {
    if (HandleShortcut(event)) {
        event->accept();
        return;
    }
    const TKey key = KeyOf(event->key());
    if (key != TKey::Other) {
        // A navigation key the control does not handle falls through and is tried as typed text.
        if (control_->KeyDown(key, ModifiersOf(event->modifiers()))) {
            event->accept();
            return;
        }
    }
    const QString text = event->text();
    // Keys with no text, and any key with Ctrl or Alt held, go to the base class rather than into
    // the page.
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Typed text in the page's code page, one character message per byte
    // (a lead byte is joined with its trail byte by the control).
    for (char byte : platform::qt::ToSjis(text)) control_->CharInput(static_cast<uint8_t>(byte));
    event->accept();
}

void THtmlView::inputMethodEvent(QInputMethodEvent* event) {
    const QString& commit = event->commitString();
    // The committed text is converted and handed over as a whole rather than byte by byte.
    if (!commit.isEmpty()) control_->InputMethodCommit(platform::qt::ToSjis(commit));
    const QString& preedit = event->preeditString();
    // The control hears CompositionStart and CompositionEnd only when the preedit switches between
    // empty and non-empty. Changes within one composition only repaint.
    if (preedit.isEmpty() != preedit_.isEmpty()) {
        if (preedit.isEmpty()) control_->CompositionEnd();
        else control_->CompositionStart();
    }
    preedit_ = preedit;
    viewport()->update();
    event->accept();
}

QVariant THtmlView::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled: return true;
        case Qt::ImCursorRectangle: {
            const QRect caret = CaretRect();
            // A rectangle 2 pixels wide whose bottom is the caret's bottom and whose height is the
            // composition font's, so the input method can place its window beside the text line.
            return QRect(caret.left(), caret.bottom() - compositionHeight_, 2, compositionHeight_);
        }
        case Qt::ImFont: {
            QFont font = this->font();
            font.setPixelSize(std::max(8, compositionHeight_));
            return font;
        }
        // Every other query is answered by the base class.
        default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---- mouse ----

void THtmlView::mousePressEvent(QMouseEvent* event) {
    const document::TPoint p = ToControl(event->position().toPoint());
    // Only the left and right buttons reach the control; other buttons are still accepted.
    if (event->button() == Qt::LeftButton) control_->MouseDown(p, ModifiersOf(event->modifiers()));
    else if (event->button() == Qt::RightButton) control_->RightClick(p);
    event->accept();
}

void THtmlView::mouseMoveEvent(QMouseEvent* event) {
    control_->MouseMove(ToControl(event->position().toPoint()), ModifiersOf(event->modifiers()));
    event->accept();
}

void THtmlView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        control_->MouseUp(ToControl(event->position().toPoint()), ModifiersOf(event->modifiers()));
    event->accept();
}

void THtmlView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) control_->DoubleClick(ToControl(event->position().toPoint()));
    event->accept();
}

void THtmlView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    blinkOn_ = true;
    // On gaining focus the caret shows at once, and the control places it again, which reports
    // back through CaretChanged.
    blink_.start();
    control_->PlaceCaret();
}

void THtmlView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // After the timer stops, the caret area is repainted; CaretShown is now false because the
    // widget has no focus, so the caret disappears.
    blink_.stop();
    viewport()->update(CaretRect().adjusted(-1, -1, 1, 1));
}

// Tab belongs to the page, not to focus changes.
bool THtmlView::focusNextPrevChild(bool) { return false; }

// ---- drops ----

void THtmlView::FillDropMenu(QMenu& menu, const TDropMenuState& state) {
    // Disabled entries are still added, so the menu always lists every entry.
    for (const TDropEntry& entry : kDropEntries) {
        QAction* action = menu.addAction(QString::fromUtf8(entry.caption));
        action->setData(entry.tag);
        action->setEnabled(DropEntryEnabled(entry.tag, state));
    }
}

int THtmlView::ShowDropMenu(document::TPoint p, const TDropMenuState& state) {
    QMenu menu(this);
    FillDropMenu(menu, state);
    const QPoint global = viewport()->mapToGlobal(
        QPoint(p.x - horizontalScrollBar()->value(), p.y - verticalScrollBar()->value()));
    // When runDropMenu is set it replaces the modal exec.
    QAction* chosen = runDropMenu ? runDropMenu(menu, global) : menu.exec(global);
    // Both a cancelled menu and a disabled entry answer -1.
    if (chosen == nullptr || !chosen->isEnabled()) return -1;
    return chosen->data().toInt();
}

std::vector<int32_t> THtmlView::DraggedIds(const QMimeData* mime) const {
    std::vector<int32_t> ids;
    // Without a factory there are no items to look up, so no ids are returned.
    if (control_->Factory == nullptr) return ids;
    for (const project::TItem* item : project::ui::DraggedItems(*control_->Factory, mime)) ids.push_back(item->Id());
    return ids;
}

std::vector<std::string> THtmlView::DroppedPaths(const QMimeData* mime) {
    std::vector<std::string> paths;
    // Only local file URLs become paths; other URLs are skipped.
    if (mime == nullptr || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    return paths;
}

bool THtmlView::TakesDrag(const QMimeData* mime) const {
    if (mime == nullptr) return false;
    // Drags that carry item ids are judged by CanDropItems. Any other drag is taken only when
    // onFilesDropped is set and the drag carries at least one local path.
    if (mime->hasFormat(project::ui::kItemIdsMime)) return CanDropItems(*control_, DraggedIds(mime));
    return onFilesDropped && !DroppedPaths(mime).empty();
}

void THtmlView::dragEnterEvent(QDragEnterEvent* event) {
    if (!TakesDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    // An unfocused page comes to the front first; the caret waits a
    // little before it follows, so that passing over the page does not
    // move it.
    if (!hasFocus()) {
        // The window is raised and activated and the widget takes focus, so the page comes to the
        // front; the first caret move then waits kUnfocusedDragDelayMs.
        window()->raise();
        activateWindow();
        setFocus(Qt::OtherFocusReason);
        dragDelayMs_ = kUnfocusedDragDelayMs;
    } else {
        dragDelayMs_ = 0;
    }
    // FollowDrag measures its delay from this moment.
    dragClock_.start();
    event->acceptProposedAction();
}

void THtmlView::dragMoveEvent(QDragMoveEvent* event) {
    if (!TakesDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    FollowDrag(event->position().toPoint());
    event->acceptProposedAction();
}

void THtmlView::FollowDrag(const QPoint& viewportPoint) {
    // An invalidated clock, as left by a drop, or a delay not yet run out does nothing. After the
    // first move the delay becomes 100 ms. An unfocused entry thus moves the caret no sooner than
    // 500 ms in, then at most every 100 ms.
    if (!dragClock_.isValid() || dragClock_.elapsed() < dragDelayMs_) return;
    dragClock_.start();
    dragDelayMs_ = kDragFollowMs;
    THtmlControl& c = *control_;
    // The caret moves only when the point hits a glyph; otherwise it stays where it was.
    if (document::TGlyph* at = c.HitTest(ToControl(viewportPoint), false, true, false)) {
        c.SetCurrent(at);
        c.PlaceCaret();
    }
}

void THtmlView::dropEvent(QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    const document::TPoint p = ToControl(event->position().toPoint());
    // Invalidating the clock stops any further caret following for this drag.
    dragClock_.invalidate();
    bool taken = false;
    if (mime != nullptr && mime->hasFormat(project::ui::kItemIdsMime)) {
        // The menu must not run inside the drop (the source still waits on
        // it): the drop is taken now and acted on from the event loop.
        const std::vector<int32_t> ids = DraggedIds(mime);
        taken = CanDropItems(*control_, ids);
        // The ids and the point are captured by value because the mime data does not outlive this
        // event.
        if (taken) PostDeferred([this, ids, p] { DropItems(*control_, ids, p); });
    } else if (onFilesDropped) {
        const std::vector<std::string> paths = DroppedPaths(mime);
        // The control coordinates are passed to onFilesDropped packed into a QPoint.
        taken = !paths.empty() && onFilesDropped(paths, QPoint(p.x, p.y));
    }
    // Accepting or ignoring the drop tells the drag source whether it was taken.
    if (taken) event->acceptProposedAction();
    else event->ignore();
}

}  // namespace view::ui
