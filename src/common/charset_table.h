#pragma once
// Conversion tables learnt from iconv. Each entry holds what iconv makes of
// one character converted on its own; the encodings kept in tables carry no
// state from one character to the next, so a loop over the table writes the
// same bytes as iconv over the whole text. Rows are learnt on first use,
// once per process, and shared by all threads.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <iconv.h>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace common {

// What iconv made of one character.
struct TCharEntry {
    // `length` is the number of bytes written (0-3), or one of these:
    static constexpr uint8_t kStops = 0xF0;      // iconv stops here: broken, or the target lacks it
    static constexpr uint8_t kNeedsMore = 0xF1;  // the start of a longer character
    static constexpr uint8_t kUnknown = 0xF2;    // anything else: the character is left to iconv

    char bytes[3] = {};
    uint8_t length = kUnknown;

    bool Converted() const { return length <= 3; }
};

using TCharRow = std::array<TCharEntry, 256>;

// 256 rows of 256 entries; a row is filled by `fill` when first asked for.
// Lookups take no lock; filling is serialised.
class TLazyRows {
public:
    using TFill = std::function<void(unsigned row, TCharRow& entries)>;
    explicit TLazyRows(TFill fill) : fill_(std::move(fill)) {}

    const TCharEntry& At(unsigned row, unsigned cell) { return Row(row)[cell]; }
    const TCharRow& Row(unsigned row) {
        const TCharRow* entries = rows_[row].load(std::memory_order_acquire);
        return entries != nullptr ? *entries : Fill(row);
    }

private:
    const TCharRow& Fill(unsigned row);

    TFill fill_;
    std::mutex mutex_;
    std::array<std::atomic<const TCharRow*>, 256> rows_{};
    std::vector<std::unique_ptr<TCharRow>> owned_;
};

// An iconv descriptor owned by a table; used only while filling a row.
class TIconvHandle {
public:
    TIconvHandle(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~TIconvHandle();
    TIconvHandle(const TIconvHandle&) = delete;
    TIconvHandle& operator=(const TIconvHandle&) = delete;

    bool IsOpen() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return cd_; }

private:
    iconv_t cd_;
};

// For sources whose characters are one or two bytes (CP932, EUC-JP-MS):
// entries keyed by the first byte, and by lead and trail byte where the
// first byte starts a longer character.
class TPairTable {
public:
    // nullptr when iconv cannot convert between the two names.
    static std::unique_ptr<TPairTable> Open(const char* to, const char* from);

    const TCharEntry& First(unsigned char byte) const { return first_[byte]; }
    const TCharEntry& Second(unsigned char lead, unsigned char trail) { return pairs_.At(lead, trail); }
    // True when every ASCII byte converts to itself.
    bool KeepsAscii() const { return keepsAscii_; }

private:
    TPairTable(std::unique_ptr<TIconvHandle> iconv);

    std::unique_ptr<TIconvHandle> iconv_;
    TCharRow first_;
    bool keepsAscii_ = false;
    TLazyRows pairs_;
};

// For a UTF-8 source: entries for the characters of the Basic Multilingual
// Plane keyed by code point (row = high byte); the surrogate range holds
// what iconv makes of their three-byte spellings.
class TUtf8Table {
public:
    static std::unique_ptr<TUtf8Table> Open(const char* to);

    const TCharEntry& At(char32_t codePoint) { return rows_.At(codePoint >> 8, codePoint & 0xFF); }
    // True when every ASCII character converts to its own byte.
    bool KeepsAscii() const { return keepsAscii_; }

private:
    explicit TUtf8Table(std::unique_ptr<TIconvHandle> iconv);

    std::unique_ptr<TIconvHandle> iconv_;
    TLazyRows rows_;
    bool keepsAscii_ = false;
};

// What iconv makes of `bytes` converted alone from the initial state: the
// bytes written when it takes all of them as one character, kStops when it
// refuses the first character, kNeedsMore when they are too few.
TCharEntry ProbeChar(iconv_t cd, std::string_view bytes);

// True when the first 128 entries of `row` turn each byte into itself.
bool KeepsAscii(const TCharRow& row);

// The one- to three-byte UTF-8 spelling of a code point below 0x10000.
std::string_view EncodeUtf8(char32_t codePoint, char (&buffer)[3]);

}  // namespace common
