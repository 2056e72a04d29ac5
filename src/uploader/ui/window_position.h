#pragma once
// The remembered place of the uploader's windows: read from and written to
// "Common" as the window's class name followed by "Left", "Top", "Width"
// and "Height", and kept where the window can still be grabbed.
#include <QList>
#include <QRect>
#include <string>

class QWidget;

namespace uploader::ui {

struct TUploaderContext;

// The remembered frame when its title bar lies on one of `screens` far
// enough to be grabbed; otherwise the frame (no larger than `primary`)
// moved into the middle of `primary`. A stored place from a screen that is
// gone must not open the window where nobody can reach it.
QRect PlaceOnScreen(const QRect& frame, const QList<QRect>& screens, const QRect& primary);

// Restores `window`'s frame from the settings (its current frame where a
// key is missing) and keeps it on the screens present now.
void RestoreWindowFrame(QWidget& window, const TUploaderContext& context, const std::string& className);
void SaveWindowFrame(const QWidget& window, TUploaderContext& context, const std::string& className);

}  // namespace uploader::ui
