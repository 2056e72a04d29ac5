#pragma once
// Little-endian primitives of the project file records: int32, byte,
// double, and length-prefixed strings and blocks. Readers never trust a
// stored length: a string or block is read piece by piece as the bytes
// arrive, so a damaged length can neither allocate more than the source
// holds nor read past its end.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace project {

// Raised when a record runs past the end of its source or holds an
// impossible value; loaders turn it into their own message.
class TStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TByteWriter {
public:
    // Without a sink the bytes collect in Bytes(); with one they are handed
    // over whenever `flushAt` bytes have collected, and at Flush().
    using Sink = std::function<void(std::string_view)>;
    explicit TByteWriter(Sink sink = nullptr, size_t flushAt = 512 * 1024);

    void Int32(int32_t value);
    void Byte(uint8_t value);
    void Flag(bool value) { Byte(value ? 1 : 0); }
    void Double(double value);
    void String(std::string_view text);  // int32 length, then the bytes
    void Block(std::string_view bytes) { String(bytes); }
    void Raw(std::string_view bytes);

    void Flush();
    const std::string& Bytes() const { return buffer_; }
    std::string Take() { return std::move(buffer_); }

private:
    void MaybeFlush();
    Sink sink_;
    size_t flushAt_;
    std::string buffer_;
};

// Where a reader takes its bytes from: a memory span, a file, an inflating
// stream. Pull answers up to `size` bytes and 0 only at the end.
class TByteSource {
public:
    virtual ~TByteSource() = default;
    virtual size_t Pull(char* out, size_t size) = 0;
};

class TMemorySource : public TByteSource {
public:
    explicit TMemorySource(std::string_view bytes) : bytes_(bytes) {}
    size_t Pull(char* out, size_t size) override;
    size_t Remaining() const { return bytes_.size() - pos_; }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

class TByteReader {
public:
    explicit TByteReader(TByteSource& source) : source_(source) {}

    int32_t Int32();
    uint8_t Byte();
    bool Flag() { return Byte() != 0; }
    double Double();
    std::string String();
    std::string Block() { return String(); }
    // Exactly `size` bytes; fails when the source ends first.
    std::string Raw(size_t size);
    // True once the source has no byte left.
    bool AtEnd();
    uint64_t Consumed() const { return consumed_; }

private:
    void Exact(char* out, size_t size);
    bool Fill();
    TByteSource& source_;
    std::string buffer_;
    size_t pos_ = 0;
    uint64_t consumed_ = 0;
};

}  // namespace project
