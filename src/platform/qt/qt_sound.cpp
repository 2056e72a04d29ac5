/*
 * Plays event sounds through one QSoundEffect, created on first use. Each call stops the previous
 * sound before it loads and starts the new file.
 */
#include "platform/qt/qt_sound.h"

#include <QSoundEffect>
#include <QUrl>

#include "common/fileutil.h"
#include "platform/qt/qt_text.h"

namespace platform::qt {

TQtSound::TQtSound() = default;
TQtSound::~TQtSound() = default;

bool TQtSound::PlayWav(const std::string& path) {
    if (!common::FileExists(path)) return false;
    if (!effect_) effect_ = std::make_unique<QSoundEffect>();
    effect_->stop();
    effect_->setSource(QUrl::fromLocalFile(FromUtf8(path)));
    effect_->play();
    return true;
}

}  // namespace platform::qt
