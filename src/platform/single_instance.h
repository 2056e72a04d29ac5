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
    // False when another process holds the lock. A lock file that cannot
    // be created at all does not keep the program from running.
    bool Acquired() const { return !heldElsewhere_; }

private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
};

}  // namespace platform
