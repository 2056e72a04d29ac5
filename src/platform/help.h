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

}  // namespace platform
