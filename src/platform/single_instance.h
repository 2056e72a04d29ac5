#pragma once
// The named mutex of the Windows program: a lock file in the runtime folder,
// held while the program runs.
#include <string>

namespace platform {

class TSingleInstance {
public:
    explicit TSingleInstance(const std::string& name);
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;
    // False when another process holds the lock.
    bool Acquired() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace platform
