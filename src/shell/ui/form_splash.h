#pragma once
// The window shown while the editor starts, with a progress bar for the
// slow part (loading the thumbnail cache).
#include <QWidget>

class QProgressBar;

namespace shell::ui {

class TFormSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFormSplash(QWidget* parent = nullptr);
    // Sets the bar (0-100) and paints at once: the event loop is not
    // running yet.
    void SetProgress(int position);
    int Progress() const;

private:
    QProgressBar* bar_ = nullptr;
};

}  // namespace shell::ui
