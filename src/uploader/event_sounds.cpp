/*
 * Plays one event's sound file through the platform sound service, skipping events with no path or
 * a missing file.
 */
#include "uploader/event_sounds.h"

#include "common/fileutil.h"
#include "platform/services.h"

namespace uploader {

void PlayEvent(const TSoundFiles& files, TSoundEvent event) {
    const std::string& file = files[static_cast<size_t>(event)];
    if (file.empty() || !common::FileExists(file)) return;
    platform::Services().sound->PlayWav(file);
}

}  // namespace uploader
