#pragma once
// Failures carry a message for the user (UTF-8, Japanese). The caller that
// talks to the user catches them and shows the text.
#include <stdexcept>
#include <string>

namespace common {

class TUserError : public std::runtime_error {
public:
    explicit TUserError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace common
