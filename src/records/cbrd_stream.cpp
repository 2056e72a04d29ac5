#include "records/cbrd_stream.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace commands {

bool TCbrdReader::Take(size_t count, const char*& out) {
    if (failed_ || count > Remaining()) {
        failed_ = true;
        return false;
    }
    out = bytes_.data() + pos_;
    pos_ += count;
    return true;
}

bool TCbrdReader::ReadByte(uint8_t& value) {
    const char* p = nullptr;
    if (!Take(1, p)) return false;
    value = static_cast<uint8_t>(p[0]);
    return true;
}

bool TCbrdReader::ReadInt(int32_t& value) {
    const char* p = nullptr;
    if (!Take(4, p)) return false;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
    value = static_cast<int32_t>(v);
    return true;
}

bool TCbrdReader::ReadChar16(uint16_t& value) {
    const char* p = nullptr;
    if (!Take(2, p)) return false;
    value = static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8));
    return true;
}

bool TCbrdReader::ReadString(std::string& value) {
    int32_t length = 0;
    if (!ReadInt(length)) return false;
    if (length <= 0) {
        value.clear();
        return true;
    }
    // The length is checked against what is left before any allocation.
    const char* p = nullptr;
    if (!Take(static_cast<size_t>(length), p)) return false;
    value.assign(p, static_cast<size_t>(length));
    return true;
}

bool TCbrdReader::SkipBytes(size_t count) {
    const char* p = nullptr;
    return Take(count, p);
}

void TCbrdWriter::WriteInt(int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        out_.push_back(static_cast<char>(v & 0xFF));
        v >>= 8;
    }
}

void TCbrdWriter::WriteChar16(uint16_t value) {
    out_.push_back(static_cast<char>(value & 0xFF));
    out_.push_back(static_cast<char>(value >> 8));
}

void TCbrdWriter::WriteString(std::string_view value) {
    WriteInt(static_cast<int32_t>(value.size()));
    out_.append(value);
}

std::string CompressRecordStream(std::string_view raw) {
    uLongf bound = compressBound(static_cast<uLong>(raw.size()));
    std::string out(bound, '\0');
    int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &bound,
                       reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 1);
    if (rc != Z_OK) return std::string();
    out.resize(bound);
    return out;
}

bool DecompressRecordStream(std::string_view compressed, std::string& out) {
    out.clear();
    if (compressed.empty()) return true;
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    zs.avail_in = static_cast<uInt>(compressed.size());
    // Straight into `out`, grown by doubling: record streams pack about
    // ten to one, and inflate runs fastest with plenty of room.
    constexpr size_t kFirstGuessLimit = size_t{64} << 20;
    out.resize(std::clamp(compressed.size() * 12, size_t{4096}, kFirstGuessLimit));
    size_t produced = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (produced == out.size()) out.resize(out.size() * 2);
        const size_t room = std::min<size_t>(out.size() - produced, UINT_MAX);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        zs.avail_out = static_cast<uInt>(room);
        rc = inflate(&zs, Z_NO_FLUSH);
        produced = static_cast<size_t>(reinterpret_cast<char*>(zs.next_out) - out.data());
        // Input used up without the end of the stream: cut short.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) rc = Z_BUF_ERROR;
    }
    out.resize(produced);
    inflateEnd(&zs);
    return rc == Z_STREAM_END;
}

}  // namespace commands
