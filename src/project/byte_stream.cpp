/*
 * Writes and reads the little-endian record primitives. TByteWriter appends each value to an
 * in-memory buffer; when a sink is set, it hands the buffer over once it reaches flushAt bytes,
 * and again at Flush(). TByteReader pulls up to 64 KiB at a time from a TByteSource into its own
 * buffer and copies values out of it. Every read goes through Fill, which refills only when the
 * buffer is used up. A read throws TStreamError when the source ends partway through a value.
 * Consumed counts the bytes handed to callers, not the bytes pulled from the source.
 */
#include "project/byte_stream.h"

#include <algorithm>
#include <cstring>

namespace project {

namespace {
// Size of one refill in Fill. A source may answer fewer bytes, and the buffer then shrinks to what
// actually arrived.
constexpr size_t kPullSize = 64 * 1024;
}

TByteWriter::TByteWriter(Sink sink, size_t flushAt) : sink_(std::move(sink)), flushAt_(flushAt) {}

void TByteWriter::Int32(int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    // Low byte first: 0x01020304 becomes the bytes 04 03 02 01. The unsigned copy keeps the right
    // shifts well defined for negative values.
    char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
    buffer_.append(bytes, 4);
    MaybeFlush();
}

void TByteWriter::Byte(uint8_t value) {
    buffer_.push_back(static_cast<char>(value));
    MaybeFlush();
}

void TByteWriter::Double(double value) {
    uint64_t v;
    // memcpy takes the double's bit pattern without breaking aliasing rules. The loop then stores
    // it low byte first, as Int32 does.
    std::memcpy(&v, &value, 8);
    char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(v >> (8 * i));
    buffer_.append(bytes, 8);
    MaybeFlush();
}

void TByteWriter::String(std::string_view text) {
    // The length is stored as an int32, so a longer text could not be read back.
    if (text.size() > INT32_MAX) throw TStreamError("string too long");
    Int32(static_cast<int32_t>(text.size()));
    Raw(text);
}

void TByteWriter::Raw(std::string_view bytes) {
    buffer_.append(bytes);
    MaybeFlush();
}

void TByteWriter::MaybeFlush() {
    // Without a sink nothing is ever flushed, and Bytes() or Take() hold everything written.
    if (sink_ && buffer_.size() >= flushAt_) Flush();
}

void TByteWriter::Flush() {
    if (!sink_ || buffer_.empty()) return;
    // The sink gets a view of the buffer, and the buffer is cleared right after. The view is
    // therefore good only during the call.
    sink_(buffer_);
    buffer_.clear();
}

size_t TMemorySource::Pull(char* out, size_t size) {
    // The count is clamped to what is left, so at the end Pull returns 0, which TByteReader::Fill
    // takes as the end of data.
    size_t n = std::min(size, bytes_.size() - pos_);
    std::memcpy(out, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
}

bool TByteReader::Fill() {
    // Only an empty buffer asks the source, so calling Fill or AtEnd never drops bytes that have
    // not been read yet.
    if (pos_ < buffer_.size()) return true;
    buffer_.resize(kPullSize);
    size_t n = source_.Pull(buffer_.data(), kPullSize);
    buffer_.resize(n);
    pos_ = 0;
    return n > 0;
}

void TByteReader::Exact(char* out, size_t size) {
    while (size > 0) {
        if (!Fill()) throw TStreamError("record runs past the end of the data");
        size_t n = std::min(size, buffer_.size() - pos_);
        std::memcpy(out, buffer_.data() + pos_, n);
        pos_ += n;
        out += n;
        size -= n;
        consumed_ += n;
    }
}

int32_t TByteReader::Int32() {
    unsigned char b[4];
    Exact(reinterpret_cast<char*>(b), 4);
    // b[3] is widened to unsigned before the shift by 24, so that bit 31 does not overflow an int.
    // The cast back restores the sign.
    return static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

uint8_t TByteReader::Byte() {
    char b;
    Exact(&b, 1);
    return static_cast<uint8_t>(b);
}

double TByteReader::Double() {
    unsigned char b[8];
    Exact(reinterpret_cast<char*>(b), 8);
    uint64_t v = 0;
    // Rebuilds the bit pattern from the highest byte down, the reverse of the loop in
    // TByteWriter::Double.
    for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

std::string TByteReader::String() {
    int32_t size = Int32();
    // A damaged negative length is refused here rather than turned into a huge size_t.
    if (size < 0) throw TStreamError("negative length");
    return Raw(static_cast<size_t>(size));
}

std::string TByteReader::Raw(size_t size) {
    // Grows with the bytes actually present instead of trusting `size`.
    std::string out;
    while (out.size() < size) {
        if (!Fill()) throw TStreamError("record runs past the end of the data");
        // Each round copies at most what the buffer holds. A stored length of 2 GB over a 10-byte
        // source therefore fails after 10 bytes instead of reserving 2 GB up front.
        size_t n = std::min(size - out.size(), buffer_.size() - pos_);
        out.append(buffer_, pos_, n);
        pos_ += n;
        consumed_ += n;
    }
    return out;
}

// Pulls the next chunk when the buffer is empty; the bytes pulled stay for the next read.
bool TByteReader::AtEnd() { return !Fill(); }

}  // namespace project
