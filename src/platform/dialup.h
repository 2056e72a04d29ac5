#pragma once
// Dial-up networking. Linux has no phone-book entries to dial, so the one
// implementation lists none and never connects.
#include <string>
#include <vector>

namespace platform {

class IDialup {
public:
    virtual ~IDialup() = default;
    virtual std::vector<std::string> Entries() = 0;
    virtual bool IsConnected(const std::string& entry) = 0;
    virtual bool Dial(const std::string& entry, const std::string& user, const std::string& password) = 0;
    virtual void HangUp(const std::string& entry) = 0;
};

class TNullDialup : public IDialup {
public:
    std::vector<std::string> Entries() override { return {}; }
    bool IsConnected(const std::string&) override { return false; }
    bool Dial(const std::string&, const std::string&, const std::string&) override { return false; }
    void HangUp(const std::string&) override {}
};

}  // namespace platform
