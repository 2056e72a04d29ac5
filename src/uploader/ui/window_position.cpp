/*
 * Keeps a restored window reachable. RestoreWindowFrame reads the stored client-area frame from
 * the Common section. PlaceOnScreen keeps that frame when enough of the title bar above it shows
 * on an available screen area; otherwise it shrinks the frame to the primary screen and centres it
 * there. SaveWindowFrame writes the four values back in one settings update.
 */
#include "uploader/ui/window_position.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "common/format.h"
#include "uploader/run_profile.h"
#include "uploader/ui/uploader_context.h"

namespace uploader::ui {

namespace {

constexpr int kTitleBarHeight = 24;  // above the client area
constexpr int kGrabWidth = 64;       // enough of the title bar to drag it

bool TitleBarReachable(const QRect& frame, const QList<QRect>& screens) {
    // The title bar is taken as a strip kTitleBarHeight tall above the frame, because geometry()
    // is the client area. It counts as reachable when one screen shows min(64, width) of it across
    // and half its height. A frame 800 wide at x 1900 on a screen ending at 1920 shows only 20
    // across, so it fails.
    const QRect titleBar(frame.left(), frame.top() - kTitleBarHeight, frame.width(), kTitleBarHeight);
    const int needed = std::min(kGrabWidth, frame.width());
    return std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
        const QRect seen = screen.intersected(titleBar);
        return seen.width() >= needed && seen.height() >= kTitleBarHeight / 2;
    });
}

}  // namespace

QRect PlaceOnScreen(const QRect& frame, const QList<QRect>& screens, const QRect& primary) {
    // Without a primary screen area there is nowhere to move the frame to.
    if (TitleBarReachable(frame, screens) || primary.isEmpty()) return frame;
    const QSize size(std::min(frame.width(), primary.width()),
                     std::min(frame.height(), primary.height() - kTitleBarHeight));
    QRect placed(QPoint(), size);
    placed.moveCenter(primary.center());
    // Keeps the title bar below the primary screen's top edge.
    placed.moveTop(std::max(placed.top(), primary.top() + kTitleBarHeight));
    return placed;
}

void RestoreWindowFrame(QWidget& window, const TUploaderContext& context, const std::string& className) {
    const common::TIniDocument doc = context.Snapshot();
    auto value = [&](const char* key, int fallback) {
        return static_cast<int>(common::StrToIntDef(doc.Get(kCommonSection, className + key, ""), fallback));
    };
    const QRect current = window.geometry();
    // Stored sizes below 200 by 150 are raised to that.
    const QRect stored(value("Left", current.x()), value("Top", current.y()), std::max(200, value("Width", current.width())),
                       std::max(150, value("Height", current.height())));
    QList<QRect> screens;
    // availableGeometry leaves out taskbars and docks, so the title bar must be clear of them too.
    for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
    const QScreen* primary = QGuiApplication::primaryScreen();
    window.setGeometry(PlaceOnScreen(stored, screens, primary ? primary->availableGeometry() : QRect()));
}

void SaveWindowFrame(const QWidget& window, TUploaderContext& context, const std::string& className) {
    const QRect frame = window.geometry();
    context.Settings().Update([&](common::TIniDocument& doc) {
        doc.Set(kCommonSection, className + "Left", std::to_string(frame.x()));
        doc.Set(kCommonSection, className + "Top", std::to_string(frame.y()));
        doc.Set(kCommonSection, className + "Width", std::to_string(frame.width()));
        doc.Set(kCommonSection, className + "Height", std::to_string(frame.height()));
    });
}

}  // namespace uploader::ui
