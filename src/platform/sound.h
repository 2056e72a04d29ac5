#pragma once
#include <string>

namespace platform {

class ISound {
public:
    virtual ~ISound() = default;
    // Plays a WAV file without waiting; false when it cannot be played.
    virtual bool PlayWav(const std::string& path) = 0;
};

class TSilentSound : public ISound {
public:
    bool PlayWav(const std::string& path) override { last = path; return true; }
    std::string last;
};

}  // namespace platform
