#pragma once
// Event sounds through Qt Multimedia.
#include <memory>

#include "platform/sound.h"

class QSoundEffect;

namespace platform::qt {

class TQtSound : public ISound {
public:
    TQtSound();
    ~TQtSound() override;
    // False when the file does not exist; playing goes on in the background,
    // a new sound replacing the one still playing.
    bool PlayWav(const std::string& path) override;

private:
    std::unique_ptr<QSoundEffect> effect_;
};

}  // namespace platform::qt
