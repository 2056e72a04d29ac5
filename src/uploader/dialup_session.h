#pragma once
// The uploader's dial-up manager: one entry name, remembered only when the
// system knows the entry, dialled before a connection and hung up after it.
#include <string>

namespace platform {
class IDialup;
}

namespace uploader {

class TDialupSession {
public:
    explicit TDialupSession(platform::IDialup& dialup) : dialup_(dialup) {}

    // Remembers `entry` when it is one of the system's entries; answers
    // whether it was.
    bool SetEntry(const std::string& entry);
    const std::string& Entry() const { return entry_; }
    bool Connected() const;
    // Dials when not connected; a dial that leaves the entry unconnected is
    // hung up again. Answers Connected() afterwards.
    bool Dial();
    void HangUp();

private:
    platform::IDialup& dialup_;
    std::string entry_;
};

}  // namespace uploader
