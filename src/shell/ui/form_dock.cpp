#include "shell/ui/form_dock.h"

#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <algorithm>

#include "platform/qt/qt_text.h"

namespace shell::ui {

// The progress panel: its left part in the highlight colour.
class TDockProgress : public QLabel {
public:
    using QLabel::QLabel;

    int Percent() const { return percent_; }
    void SetPercent(int percent) {
        percent = std::clamp(percent, 0, 100);
        if (percent == percent_) return;
        // Repainting for every percent of a long operation costs more than
        // it shows; groups of four are smooth enough.
        bool repaintNow = percent == 0 || percent == 100 || percent / 4 != percent_ / 4;
        percent_ = percent;
        if (repaintNow) update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (percent_ == 0) return;
        QPainter painter(this);
        QRect done = contentsRect();
        done.setWidth(done.width() * percent_ / 100);
        painter.fillRect(done, palette().highlight());
    }

private:
    int percent_ = 0;
};

TFormDock::TFormDock(QWidget* parent) : QMainWindow(parent) {
    setObjectName("TFormDock");
    const int widths[3] = {250, 126, 50};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = i == 1 ? (progress_ = new TDockProgress(this)) : new QLabel(this);
        panels_[i]->setFixedWidth(widths[i]);
        statusBar()->addWidget(panels_[i]);
    }
    resize(640, 480);
}

void TFormDock::SetStatusText(int panel, const std::string& text) {
    if (panel < 0 || panel > 2) return;
    panels_[panel]->setText(platform::qt::FromUtf8(text));
    panels_[panel]->repaint();
}

std::string TFormDock::StatusText(int panel) const {
    return panel < 0 || panel > 2 ? std::string() : platform::qt::ToUtf8(panels_[panel]->text());
}

void TFormDock::SetDockProgress(int percent) { progress_->SetPercent(percent); }

int TFormDock::DockProgress() const { return progress_->Percent(); }

}  // namespace shell::ui
