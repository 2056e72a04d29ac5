#include "records/cbrd_stream.h"

#include "records/raw_inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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

namespace {

// Adler-32 as the zlib format defines it: two sums modulo 65521, reduced
// at least every 5552 bytes so that the second cannot overflow 32 bits.
constexpr uint32_t kAdlerBase = 65521;
constexpr size_t kAdlerMaxRun = 5552;

uint32_t Adler32Plain(uint32_t adler, const uint8_t* p, size_t n) {
    uint32_t s1 = adler & 0xFFFF;
    uint32_t s2 = adler >> 16;
    while (n > 0) {
        size_t run = std::min(n, kAdlerMaxRun);
        n -= run;
        while (run-- > 0) {
            s1 += *p++;
            s2 += s1;
        }
        s1 %= kAdlerBase;
        s2 %= kAdlerBase;
    }
    return (s2 << 16) | s1;
}

#if defined(__x86_64__) && defined(__GNUC__)
// 32 bytes a step: s1 gains the bytes' sum, s2 gains 32 times the s1 of
// the step before plus the bytes weighted 32, 31, ... 1.
__attribute__((target("avx2"))) uint32_t Adler32Avx2(uint32_t adler, const uint8_t* p, size_t n) {
    uint32_t s1 = adler & 0xFFFF;
    uint32_t s2 = adler >> 16;
    const __m256i weights = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                                             15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i zero = _mm256_setzero_si256();
    while (n >= 32) {
        size_t run = std::min(n, kAdlerMaxRun) & ~size_t{31};
        n -= run;
        __m256i sum1 = _mm256_setr_epi32(static_cast<int>(s1), 0, 0, 0, 0, 0, 0, 0);
        __m256i sum2 = _mm256_setr_epi32(static_cast<int>(s2), 0, 0, 0, 0, 0, 0, 0);
        __m256i earlier1 = zero;  // the sum of s1 before each step
        for (; run > 0; run -= 32, p += 32) {
            const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            earlier1 = _mm256_add_epi32(earlier1, sum1);
            sum1 = _mm256_add_epi32(sum1, _mm256_sad_epu8(bytes, zero));
            sum2 = _mm256_add_epi32(sum2, _mm256_madd_epi16(_mm256_maddubs_epi16(bytes, weights), ones));
        }
        sum2 = _mm256_add_epi32(sum2, _mm256_slli_epi32(earlier1, 5));
        alignas(32) uint32_t lanes1[8];
        alignas(32) uint32_t lanes2[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes1), sum1);
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes2), sum2);
        uint64_t total1 = 0;
        uint64_t total2 = 0;
        for (int i = 0; i < 8; ++i) {
            total1 += lanes1[i];
            total2 += lanes2[i];
        }
        s1 = static_cast<uint32_t>(total1 % kAdlerBase);
        s2 = static_cast<uint32_t>(total2 % kAdlerBase);
    }
    return Adler32Plain((s2 << 16) | s1, p, n);
}
#endif

// The zlib header: deflate with a window of at most 32 KB, no preset
// dictionary, and the two bytes a multiple of 31 as a number.
bool IsZlibHeader(std::string_view compressed) {
    if (compressed.size() < 2) return false;
    const unsigned cmf = static_cast<uint8_t>(compressed[0]);
    const unsigned flg = static_cast<uint8_t>(compressed[1]);
    return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (flg & 0x20) == 0 && (cmf * 256 + flg) % 31 == 0;
}

}  // namespace

uint32_t Adler32(uint32_t adler, std::string_view bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return Adler32Avx2(adler, p, bytes.size());
#endif
    return Adler32Plain(adler, p, bytes.size());
}

bool DecompressRecordStream(std::string_view compressed, std::string& out) {
    size_t produced = 0;
    out.clear();
    const bool whole = DecompressRecordStream(compressed, out, produced);
    out.resize(produced);
    return whole;
}

bool DecompressRecordStream(std::string_view compressed, std::string& buffer, size_t& produced) {
    produced = 0;
    if (compressed.empty()) return true;
    // The zlib wrapper is read here: zlib's own inflate copies the short
    // repeats these streams are made of a byte at a time, and its check
    // value was half of the time a page took to load.
    if (!IsZlibHeader(compressed)) return false;
    // Record streams pack about ten to one or better.
    constexpr size_t kFirstGuessLimit = size_t{64} << 20;
    const size_t guess = std::clamp(compressed.size() * 12, size_t{4096}, kFirstGuessLimit);
    if (buffer.size() < guess) buffer.resize(guess);
    const TRawInflate inflated = InflateRaw(compressed.substr(2), buffer);
    produced = inflated.produced;
    if (!inflated.complete) return false;
    // Big-endian Adler-32 of the inflated bytes after the deflate data.
    const std::string_view trailer = compressed.substr(2 + inflated.consumed);
    if (trailer.size() < 4) return false;
    const auto* check = reinterpret_cast<const uint8_t*>(trailer.data());
    const uint32_t stored = (uint32_t{check[0]} << 24) | (uint32_t{check[1]} << 16) | (uint32_t{check[2]} << 8) | check[3];
    return stored == Adler32(1, std::string_view(buffer.data(), produced));
}

}  // namespace commands
