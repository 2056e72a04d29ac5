#pragma once
#include <string>

namespace platform {

// The help file: contents, keyword search and numbered topics, shown as a
// local HTML page in the browser.
class IHelp {
public:
    virtual ~IHelp() = default;
    virtual void ShowContents() = 0;
    virtual void ShowKeywordSearch() = 0;
    virtual void ShowTopic(int topic) = 0;
};

// Help for runs without windows: shows nothing, remembers the last request
// (0 contents, -1 keyword search, else the topic; -2 before any).
class TNullHelp : public IHelp {
public:
    void ShowContents() override { last = 0; }
    void ShowKeywordSearch() override { last = -1; }
    void ShowTopic(int topic) override { last = topic; }
    int last = -2;
};

}  // namespace platform
