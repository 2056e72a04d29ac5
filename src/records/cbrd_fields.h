#pragma once
// The field visitors behind reading, writing and sizing records, and the
// charset taken from the head extras of old data. Internal to the records.
#include <string>

#include "records/cbrd.h"
#include "records/cbrd_stream.h"

namespace commands {

class TCbrdReadVisitor : public TCbrdFieldVisitor {
public:
    TCbrdReadVisitor(TCbrdReader& in, int32_t dataVersion) : TCbrdFieldVisitor(dataVersion), in_(in) {}
    bool Stores() const override { return true; }
    void Byte(const char*, uint8_t& value) override;
    void Int(const char*, int32_t& value) override;
    void Char16(const char*, uint16_t& value) override;
    void String(const char*, std::string& value) override;
    void Strings(const char*, std::vector<std::string>& value) override;

private:
    TCbrdReader& in_;
};

// Always writes the current form: every field present, whatever the page's
// target mode or the version the record was read with.
class TCbrdWriteVisitor : public TCbrdFieldVisitor {
public:
    explicit TCbrdWriteVisitor(TCbrdWriter& out) : TCbrdFieldVisitor(kCbrdDataVersion), out_(out) {}
    void Byte(const char*, uint8_t& value) override;
    void Int(const char*, int32_t& value) override;
    void Char16(const char*, uint16_t& value) override;
    void String(const char*, std::string& value) override;
    void Strings(const char*, std::vector<std::string>& value) override;

private:
    TCbrdWriter& out_;
};

class TCbrdSizeVisitor : public TCbrdFieldVisitor {
public:
    TCbrdSizeVisitor() : TCbrdFieldVisitor(kCbrdDataVersion) {}
    void Byte(const char*, uint8_t&) override { size += 1; }
    void Int(const char*, int32_t&) override { size += 4; }
    void Char16(const char*, uint16_t&) override { size += 2; }
    void String(const char*, std::string& value) override { size += 4 + static_cast<int32_t>(value.size()); }
    void Strings(const char*, std::vector<std::string>& value) override;

    int32_t size = 1;  // the kind byte
};

// Old head records keep the charset in a META of the head extras:
//   <META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=Shift_JIS">
// The first such tag (exact "<META", outside comments, HTTP-EQUIV compared
// without case) is cut out of `extras` with the line break that joined it,
// and its charset parameter becomes `charset`.
void CutCharsetMeta(std::string& extras, std::string& charset);

}  // namespace commands
