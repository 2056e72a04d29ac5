/*
 * Builds the fixed 320x160 frameless start-up window, stacking the program name, the version text
 * and a 0-100 progress bar with no text; callers advance the bar through SetProgress and read it
 * back through Progress.
 */
#include "shell/ui/form_splash.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "shell/version.h"

namespace shell::ui {

TFormSplash::TFormSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("TFormSplash");
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QString::fromUtf8(kProgramName), this);
    QFont big = title->font();
    // The title scales from the label's own font, so a 9-point default becomes 18 points.
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel(QString::fromUtf8("version ") + QString::fromUtf8(kVersionText), this);
    version->setAlignment(Qt::AlignCenter);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(bar_);
    setFixedSize(320, 160);
}

void TFormSplash::SetProgress(int position) {
    bar_->setValue(position);
    // repaint() draws at once, where update() would only queue a paint event.
    bar_->repaint();
}

int TFormSplash::Progress() const { return bar_->value(); }

}  // namespace shell::ui
