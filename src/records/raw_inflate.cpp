#include "records/raw_inflate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace commands {

namespace {

constexpr int kMaxBits = 15;
constexpr int kFastBits = 9;
constexpr size_t kMaxMatch = 258;
constexpr size_t kCopySlack = 16;  // a match is copied in whole 16-byte steps

// Base and extra bits of length codes 257-285 and distance codes 0-29.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// Order in which a dynamic block lists the code lengths of its code lengths.
constexpr uint8_t kLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Bits are taken from the low end, as deflate packs them.
class TBits {
public:
    explicit TBits(std::string_view in) : in_(reinterpret_cast<const uint8_t*>(in.data())), size_(in.size()) {}

    // At least 56 bits held unless the input ends first.
    void Refill() {
        while (count_ <= 56 && pos_ < size_) {
            bits_ |= uint64_t{in_[pos_++]} << count_;
            count_ += 8;
        }
    }
    bool Has(int n) const { return count_ >= n; }
    uint32_t Peek(int n) const { return static_cast<uint32_t>(bits_ & ((uint64_t{1} << n) - 1)); }
    void Drop(int n) {
        bits_ >>= n;
        count_ -= n;
    }
    // `n` bits (n <= 32); false when the input ends first.
    bool Take(int n, uint32_t& value) {
        if (count_ < n) Refill();
        if (count_ < n) return false;
        value = Peek(n);
        Drop(n);
        return true;
    }
    // To the next whole byte; the bytes held go back to the input.
    void AlignToByte() {
        Drop(count_ % 8);
        pos_ -= static_cast<size_t>(count_ / 8);
        bits_ = 0;
        count_ = 0;
    }
    const uint8_t* Bytes() const { return in_ + pos_; }
    size_t BytesLeft() const { return size_ - pos_; }
    void SkipBytes(size_t n) { pos_ += n; }
    // Input bytes used, counting the one partly read.
    size_t Consumed() const { return pos_ - static_cast<size_t>(count_ / 8); }

private:
    const uint8_t* in_;
    size_t size_;
    size_t pos_ = 0;
    uint64_t bits_ = 0;
    int count_ = 0;
};

// A canonical Huffman code: codes of up to kFastBits bits by one lookup,
// longer ones a bit at a time.
class THuffman {
public:
    // False for a set of lengths that is no code: over-subscribed, or
    // incomplete other than by a single one-bit code.
    bool Build(const uint8_t* lengths, int n) {
        counts_.fill(0);
        for (int i = 0; i < n; ++i) ++counts_[lengths[i]];
        counts_[0] = 0;
        int left = 1;
        int longest = 0;
        for (int len = 1; len <= kMaxBits; ++len) {
            left = (left << 1) - counts_[static_cast<size_t>(len)];
            if (left < 0) return false;
            if (counts_[static_cast<size_t>(len)] != 0) longest = len;
        }
        if (left > 0 && longest > 1) return false;
        std::array<uint16_t, kMaxBits + 2> offsets{};
        for (int len = 1; len <= kMaxBits; ++len)
            offsets[static_cast<size_t>(len) + 1] =
                static_cast<uint16_t>(offsets[static_cast<size_t>(len)] + counts_[static_cast<size_t>(len)]);
        for (int i = 0; i < n; ++i)
            if (lengths[i] != 0) symbols_[offsets[lengths[i]]++] = static_cast<uint16_t>(i);
        fast_.fill(0);
        // Canonical codes in order of length, then symbol; reversed for lookup.
        uint32_t code = 0;
        size_t index = 0;
        for (int len = 1; len <= kMaxBits; ++len) {
            for (int k = 0; k < counts_[static_cast<size_t>(len)]; ++k, ++code, ++index) {
                if (len > kFastBits) continue;
                uint32_t reversed = 0;
                for (int b = 0; b < len; ++b) reversed |= ((code >> b) & 1u) << (len - 1 - b);
                for (uint32_t fill = reversed; fill < (1u << kFastBits); fill += 1u << len)
                    fast_[fill] = static_cast<uint16_t>(symbols_[index] << 4 | len);
            }
            code <<= 1;
        }
        return true;
    }

    // The next symbol, or -1 for a code not in the set or input that ends.
    int Decode(TBits& bits) const {
        if (!bits.Has(kMaxBits)) bits.Refill();
        const uint16_t entry = fast_[bits.Peek(kFastBits)];
        if (entry != 0 && bits.Has(entry & 15)) {
            bits.Drop(entry & 15);
            return entry >> 4;
        }
        // Longer codes, or few bits left: one bit at a time.
        int code = 0;
        int first = 0;
        int index = 0;
        for (int len = 1; len <= kMaxBits; ++len) {
            if (!bits.Has(len)) return -1;
            code |= static_cast<int>((bits.Peek(len) >> (len - 1)) & 1u);
            const int count = counts_[static_cast<size_t>(len)];
            if (code - count < first) {
                bits.Drop(len);
                return symbols_[static_cast<size_t>(index + (code - first))];
            }
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        return -1;
    }

private:
    std::array<uint16_t, kMaxBits + 1> counts_{};
    std::array<uint16_t, 288> symbols_{};
    std::array<uint16_t, 1u << kFastBits> fast_{};
};

class TInflater {
public:
    TInflater(std::string_view in, std::string& out) : bits_(in), out_(out) {}

    TRawInflate Run() {
        TRawInflate result;
        uint32_t final = 0;
        do {
            uint32_t type = 0;
            if (!bits_.Take(1, final) || !bits_.Take(2, type)) break;
            bool ok = false;
            if (type == 0) ok = Stored();
            else if (type == 1) ok = Fixed();
            else if (type == 2) ok = Dynamic();
            if (!ok) break;
            if (final) result.complete = true;
        } while (!final);
        result.produced = produced_;
        result.consumed = bits_.Consumed();
        return result;
    }

private:
    // Room for `n` more bytes and a copy's overshoot.
    void Reserve(size_t n) {
        const size_t need = produced_ + n + kCopySlack;
        if (need > out_.size()) out_.resize(std::max(need, out_.size() * 2));
    }

    // LEN, its complement, then LEN bytes as they are.
    bool Stored() {
        bits_.AlignToByte();
        if (bits_.BytesLeft() < 4) return false;
        const uint8_t* p = bits_.Bytes();
        const size_t length = p[0] | (p[1] << 8);
        const size_t complement = p[2] | (p[3] << 8);
        if (length != (~complement & 0xFFFF)) return false;
        bits_.SkipBytes(4);
        const size_t copied = std::min(length, bits_.BytesLeft());
        Reserve(copied);
        std::memcpy(out_.data() + produced_, bits_.Bytes(), copied);
        produced_ += copied;
        bits_.SkipBytes(copied);
        return copied == length;
    }

    bool Fixed() {
        static const auto tables = [] {
            std::array<THuffman, 2> t;
            uint8_t lengths[288];
            std::fill(lengths, lengths + 144, 8);
            std::fill(lengths + 144, lengths + 256, 9);
            std::fill(lengths + 256, lengths + 280, 7);
            std::fill(lengths + 280, lengths + 288, 8);
            t[0].Build(lengths, 288);
            // 32 distance codes of five bits; 30 and 31 never occur.
            std::fill(lengths, lengths + 32, 5);
            t[1].Build(lengths, 32);
            return t;
        }();
        return Codes(tables[0], tables[1]);
    }

    bool Dynamic() {
        uint32_t nlen = 0, ndist = 0, ncode = 0;
        if (!bits_.Take(5, nlen) || !bits_.Take(5, ndist) || !bits_.Take(4, ncode)) return false;
        nlen += 257;
        ndist += 1;
        ncode += 4;
        if (nlen > 286 || ndist > 30) return false;
        uint8_t lengths[286 + 30] = {};
        for (uint32_t i = 0; i < ncode; ++i) {
            uint32_t len = 0;
            if (!bits_.Take(3, len)) return false;
            lengths[kLengthOrder[i]] = static_cast<uint8_t>(len);
        }
        THuffman codeLengths;
        if (!codeLengths.Build(lengths, 19) || !Complete(lengths, 19)) return false;
        std::fill(lengths, lengths + 19, 0);
        for (uint32_t i = 0; i < nlen + ndist;) {
            const int symbol = codeLengths.Decode(bits_);
            if (symbol < 0) return false;
            if (symbol < 16) {
                lengths[i++] = static_cast<uint8_t>(symbol);
                continue;
            }
            uint32_t repeat = 0;
            uint8_t value = 0;
            if (symbol == 16) {
                if (i == 0 || !bits_.Take(2, repeat)) return false;
                value = lengths[i - 1];
                repeat += 3;
            } else if (symbol == 17) {
                if (!bits_.Take(3, repeat)) return false;
                repeat += 3;
            } else {
                if (!bits_.Take(7, repeat)) return false;
                repeat += 11;
            }
            if (i + repeat > nlen + ndist) return false;
            while (repeat-- > 0) lengths[i++] = value;
        }
        if (lengths[256] == 0) return false;  // no end of block
        THuffman literals, distances;
        if (!literals.Build(lengths, static_cast<int>(nlen))) return false;
        if (!distances.Build(lengths + nlen, static_cast<int>(ndist))) return false;
        return Codes(literals, distances);
    }

    // The code of code lengths must be complete.
    static bool Complete(const uint8_t* lengths, int n) {
        uint32_t sum = 0;
        for (int i = 0; i < n; ++i)
            if (lengths[i] != 0) sum += 1u << (kMaxBits - lengths[i]);
        return sum == (1u << kMaxBits);
    }

    bool Codes(const THuffman& literals, const THuffman& distances) {
        for (;;) {
            const int symbol = literals.Decode(bits_);
            if (symbol < 0) return false;
            if (symbol < 256) {
                Reserve(1);
                out_[produced_++] = static_cast<char>(symbol);
                continue;
            }
            if (symbol == 256) return true;
            const int lengthCode = symbol - 257;
            if (lengthCode >= 29) return false;
            uint32_t extra = 0;
            if (!bits_.Take(kLengthExtra[lengthCode], extra)) return false;
            const size_t length = kLengthBase[lengthCode] + extra;
            const int distCode = distances.Decode(bits_);
            if (distCode < 0 || distCode >= 30) return false;
            if (!bits_.Take(kDistExtra[distCode], extra)) return false;
            const size_t distance = kDistBase[distCode] + extra;
            if (distance > produced_) return false;  // before the start of the data
            Reserve(kMaxMatch);
            Copy(distance, length);
        }
    }

    void Copy(size_t distance, size_t length) {
        char* to = out_.data() + produced_;
        const char* from = to - distance;
        produced_ += length;
        if (distance >= kCopySlack) {
            // Each step reads only bytes already written; the last may run
            // past the match into the slack.
            for (size_t done = 0; done < length; done += kCopySlack)
                std::memcpy(to + done, from + done, kCopySlack);
            return;
        }
        for (size_t i = 0; i < length; ++i) to[i] = from[i];
    }

    TBits bits_;
    std::string& out_;
    size_t produced_ = 0;
};

}  // namespace

TRawInflate InflateRaw(std::string_view deflated, std::string& buffer) {
    return TInflater(deflated, buffer).Run();
}

}  // namespace commands
