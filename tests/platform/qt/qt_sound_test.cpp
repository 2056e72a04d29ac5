/*
 * PlayWav must return false for a missing file and true for a valid WAV built in memory, including
 * when the same file is played again while the first may still be playing.
 */
#include <gtest/gtest.h>

#include "platform/qt/qt_sound.h"
#include "support/temp_dir.h"

using platform::qt::TQtSound;
using testing_support::TempDir;

namespace {

// A short silent PCM WAV: RIFF header, fmt chunk, data chunk.
std::string SilentWav() {
    // Writes the lowest `bytes` bytes of v, least significant first.
    auto le = [](uint32_t v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    const uint32_t samples = 800;
    std::string data(samples * 2, '\0');
    // The fields are PCM format 1, one channel, 8000 Hz, a byte rate of 16000 (8000 × 2), block
    // align 2 and 16 bits. The 800 samples × 2 bytes give 1600 data bytes, or 0.1 s.
    std::string fmt = le(1, 2) + le(1, 2) + le(8000, 4) + le(16000, 4) + le(2, 2) + le(16, 2);
    std::string body = "WAVE" + std::string("fmt ") + le(16, 4) + fmt + "data" + le(data.size(), 4) + data;
    // The RIFF size counts everything after itself, which is exactly the body.
    return "RIFF" + le(body.size(), 4) + body;
}

}  // namespace

TEST(QtSound, PlaysExistingFilesAndRefusesMissingOnes) {
    TempDir dir;
    TQtSound sound;
    EXPECT_FALSE(sound.PlayWav(dir.file("missing.wav")));
    const std::string wav = dir.write("done.wav", SilentWav());
    EXPECT_TRUE(sound.PlayWav(wav));
    EXPECT_TRUE(sound.PlayWav(wav)) << "again while the first may still play";
}
