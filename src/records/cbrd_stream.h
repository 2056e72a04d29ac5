#pragma once
// Byte-level reading and writing of record streams: little-endian int32,
// bytes, 16-bit character codes and length-prefixed strings.
//
// The reader never trusts a count: a length that exceeds the bytes left
// fails the read before anything is allocated, and once a read has failed
// every further read fails too, so a damaged stream cannot make a record
// read past its end or allocate on a forged length.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace commands {

class TCbrdReader {
public:
    explicit TCbrdReader(std::string_view bytes) : bytes_(bytes) {}

    bool ReadByte(uint8_t& value);
    bool ReadInt(int32_t& value);
    bool ReadChar16(uint16_t& value);
    // int32 byte count, then the bytes; a count of 0 or less is empty.
    bool ReadString(std::string& value);
    bool SkipBytes(size_t count);
    // Marks the stream damaged (a count that cannot be right).
    void Fail() { failed_ = true; }

    bool Failed() const { return failed_; }
    size_t Position() const { return pos_; }
    size_t Remaining() const { return bytes_.size() - pos_; }
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    // The bytes from `from` to the current position, and those not yet read.
    std::string_view Span(size_t from) const { return bytes_.substr(from, pos_ - from); }
    std::string_view Rest() const { return bytes_.substr(pos_); }

private:
    bool Take(size_t count, const char*& out);

    std::string_view bytes_;
    size_t pos_ = 0;
    bool failed_ = false;
};

class TCbrdWriter {
public:
    explicit TCbrdWriter(std::string& out) : out_(out) {}

    void WriteByte(uint8_t value) { out_.push_back(static_cast<char>(value)); }
    void WriteInt(int32_t value);
    void WriteChar16(uint16_t value);
    void WriteString(std::string_view value);

    std::string& Bytes() { return out_; }

private:
    std::string& out_;
};

// zlib form of a record stream: deflate level 1 with the zlib header.
std::string CompressRecordStream(std::string_view raw);
// Inflates `compressed`; answers false when the data is damaged or cut
// short, with `out` holding everything inflated up to that point. Empty
// input inflates to nothing and answers true.
bool DecompressRecordStream(std::string_view compressed, std::string& out);
// The same into a buffer that is reused from page to page: `buffer` only
// grows (its bytes past `produced` are left as they are, not cleared), and
// `produced` is how much of it the stream filled.
bool DecompressRecordStream(std::string_view compressed, std::string& buffer, size_t& produced);

// The zlib stream's check value (Adler-32) of `bytes`, continuing `adler`
// (1 to start); the vector units do most of it where the processor has them.
uint32_t Adler32(uint32_t adler, std::string_view bytes);

}  // namespace commands
