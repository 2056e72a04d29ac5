/*
 * Each record becomes one text line. A visitor built for the current data version is handed every
 * field that the record's VisitFields reports. It appends "name=value" pairs separated by single
 * spaces and wraps groups as "name={...}". DumpRecord puts the class name first, DumpRecords
 * prefixes each line with the record's index, and DumpStoredRecords first loads a list from a
 * stream under a given data version. Every text value passes through CP932-to-UTF-8 conversion and
 * then escaping.
 */
#include "records/records_dump.h"

#include <cstdio>

#include "common/convert.h"

namespace commands {

namespace {

// CP932 text shown as UTF-8 between double quotes; control bytes, quotes
// and backslashes escaped so that every field stays on its line.
std::string Quoted(const std::string& sjis) {
    // The escapes run on the converted UTF-8 text. Bytes of multibyte characters are all 0x80 or
    // above, so they pass through unchanged; only ASCII control bytes, quotes and backslashes are
    // rewritten.
    std::string utf8 = common::SjisToUtf8(sjis);
    std::string out = "\"";
    for (char c : utf8) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else if (byte < 0x20 || byte == 0x7F) {
            // "\x7F" and its terminator take five bytes, so eight leaves room for every byte this
            // branch can get.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

class TDumpVisitor : public TCbrdFieldVisitor {
public:
    TDumpVisitor() : TCbrdFieldVisitor(kCbrdDataVersion) {}

    void Byte(const char* name, uint8_t& value) override { Field(name, std::to_string(value)); }
    void Int(const char* name, int32_t& value) override { Field(name, std::to_string(value)); }
    // The value is shown both as four hex digits and as a character. A value above 0xFF is taken
    // as a two-byte code, high byte first, so 0x82A0 becomes the bytes 0x82 0xA0 before
    // conversion; a value up to 0xFF becomes a single byte.
    void Char16(const char* name, uint16_t& value) override {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%04X", value);
        std::string bytes;
        if (value > 0xFF) bytes.push_back(static_cast<char>(value >> 8));
        bytes.push_back(static_cast<char>(value & 0xFF));
        Field(name, std::string(hex) + " " + Quoted(bytes));
    }
    void String(const char* name, std::string& value) override { Field(name, Quoted(value)); }
    // Items are quoted one by one and joined with ", "; an empty vector gives "[]".
    void Strings(const char* name, std::vector<std::string>& value) override {
        std::string list = "[";
        for (size_t i = 0; i < value.size(); ++i) list += (i ? ", " : "") + Quoted(value[i]);
        Field(name, list + "]");
    }

    std::string text;

protected:
    // Setting groupStart_ keeps the first item inside the braces from getting a leading space, so
    // the output reads "a=1 g={b=2 c=3}".
    void BeginGroup(const char* name) override {
        Separate();
        text += name;
        text += "={";
        groupStart_ = true;
    }
    void EndGroup() override { text += "}"; }

private:
    // A space goes before every item except the first in the text and the first after "={".
    void Separate() {
        if (!groupStart_ && !text.empty()) text += " ";
        groupStart_ = false;
    }
    void Field(const char* name, const std::string& value) {
        Separate();
        text += name;
        text += "=";
        text += value;
    }

    bool groupStart_ = false;
};

}  // namespace

std::string DumpRecord(const TCbrd& record) {
    TDumpVisitor visitor;
    // VisitFields takes a non-const record; the overrides here only read the values they are
    // handed.
    const_cast<TCbrd&>(record).VisitFields(visitor);
    std::string line = record.ClassName();
    // A record that reports no fields gives only its class name.
    if (!visitor.text.empty()) line += " " + visitor.text;
    return line;
}

std::vector<std::string> DumpRecords(const TCbrdList& list) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(list.Count()));
    for (int32_t i = 0; i < list.Count(); ++i) lines.push_back(std::to_string(i) + " " + DumpRecord(*list.Items(i)));
    return lines;
}

std::vector<std::string> DumpStoredRecords(std::string_view stream, int32_t dataVersion, bool* complete) {
    TCbrdList list;
    list.DataVersion = dataVersion;
    // The list keeps whatever records were read even when loading stops early, so they are dumped
    // either way and only `complete` tells the difference.
    bool whole = list.LoadFromStream(stream);
    if (complete) *complete = whole;
    return DumpRecords(list);
}

}  // namespace commands
