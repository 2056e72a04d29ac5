#pragma once
// What the uploader's windows share for the life of the program: where the
// settings live, the current profile, the transfer record of the last host
// selected and the event sounds.
#include <functional>
#include <string>

#include "common/inifile.h"
#include "uploader/event_sounds.h"
#include "uploader/loglist.h"
#include "uploader/profile.h"

namespace uploader::ui {

struct TUploaderContext {
    explicit TUploaderContext(std::string folder, std::string settings = {})
        : dataFolder(std::move(folder)),
          settingsPath(settings.empty() ? dataFolder + kSettingsFileName : std::move(settings)),
          record(dataFolder) {}

    common::TIniFile Settings() const { return common::TIniFile(settingsPath, kSettingsFileMode); }
    common::TIniDocument Snapshot() const { return Settings().Snapshot(); }
    void Play(TSoundEvent event) const { PlayEvent(sounds, event); }
    // Reads "SE0".."SE4" again.
    void RefreshSounds() { sounds = ReadCommonSettings(Snapshot(), TProfileReader::Login).Sounds; }

    std::string dataFolder;    // with a trailing "/"
    std::string settingsPath;
    std::string profile;       // the current profile (CP932 section)
    TLogList record;
    TSoundFiles sounds;
    // Set while an automatic run writes its run log: the batch questions
    // write there too.
    std::function<void(const std::string&)> runLogSink;
    // No window waits for an answer: questions take their safe choice and
    // the automatic window closes when its run ends.
    bool batch = false;
};

}  // namespace uploader::ui
