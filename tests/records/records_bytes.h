#pragma once
// Builds record-stream bytes by hand in tests, so that expected streams do
// not come from the writer under test.
#include <cstdint>
#include <string>
#include <string_view>

namespace records_test {

class TBytes {
public:
    TBytes& Byte(uint8_t v) {
        bytes_.push_back(static_cast<char>(v));
        return *this;
    }
    TBytes& Int(int32_t v) {
        auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i, u >>= 8) bytes_.push_back(static_cast<char>(u & 0xFF));
        return *this;
    }
    TBytes& Char16(uint16_t v) { return Byte(v & 0xFF).Byte(v >> 8); }
    TBytes& Str(std::string_view s) {
        Int(static_cast<int32_t>(s.size()));
        bytes_.append(s);
        return *this;
    }
    TBytes& Raw(std::string_view s) {
        bytes_.append(s);
        return *this;
    }
    // An empty link block (item 0, four or five empty strings).
    TBytes& NoLink(bool withAccessKey = true) {
        Int(0).Str("").Str("").Str("").Str("");
        return withAccessKey ? Str("") : *this;
    }
    // A plain character record of the current form.
    TBytes& Char(uint16_t code) {
        return Byte(0).Char16(code).Byte(0).Int(0).Int(-1).Str("").NoLink().Byte(0).Str("");
    }
    const std::string& str() const { return bytes_; }

private:
    std::string bytes_;
};

}  // namespace records_test
