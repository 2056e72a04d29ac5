#pragma once
// The system clipboard with named private formats and plain text.
#include <map>
#include <optional>
#include <string>

namespace platform {

class IClipboard {
public:
    virtual ~IClipboard() = default;
    // Replaces the clipboard with these formats (name -> bytes); a text
    // entry under "" is the plain text (CP932 bytes).
    virtual void SetData(const std::map<std::string, std::string>& formats) = 0;
    virtual bool HasFormat(const std::string& name) const = 0;
    virtual std::optional<std::string> GetFormat(const std::string& name) const = 0;
    virtual std::optional<std::string> GetText() const = 0;  // CP932
    virtual void Clear() = 0;
};

// In-memory clipboard for tests and the command-line tool.
class TMemoryClipboard : public IClipboard {
public:
    void SetData(const std::map<std::string, std::string>& formats) override { formats_ = formats; }
    bool HasFormat(const std::string& name) const override { return formats_.count(name) != 0; }
    std::optional<std::string> GetFormat(const std::string& name) const override;
    std::optional<std::string> GetText() const override { return GetFormat(""); }
    void Clear() override { formats_.clear(); }

private:
    std::map<std::string, std::string> formats_;
};

}  // namespace platform
