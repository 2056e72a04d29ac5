#pragma once
// The five event sounds of the uploader ("SE0".."SE4" in "Common").
#include <array>
#include <string>

namespace uploader {

enum class TSoundEvent {
    UploadDone = 0,    // "アップロード完了"
    DownloadDone = 1,  // "ダウンロード完了"
    AutoDone = 2,      // "自動更新終了"
    Error = 3,         // "エラー発生"
    Question = 4,      // "問い合わせ"
};

using TSoundFiles = std::array<std::string, 5>;  // native paths, empty = none

// Plays the event's file, when it exists, without waiting.
void PlayEvent(const TSoundFiles& files, TSoundEvent event);

}  // namespace uploader
