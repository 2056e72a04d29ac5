/*
 * Learns conversion tables by probing iconv one character at a time. ProbeChar resets the
 * descriptor, converts one character and classifies the outcome. TPairTable probes all single
 * bytes in its constructor and each lead byte's 256 trail bytes on first use. TUtf8Table probes
 * Basic Multilingual Plane code points one high-byte row at a time, spelling each in UTF-8 first.
 * Both fill their rows through TLazyRows: rows are built under a mutex and published once.
 */
#include "common/charset_table.h"

#include <cerrno>
#include <cstring>

namespace common {

const TCharRow& TLazyRows::Fill(unsigned row) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Another thread may have filled the row between the reader's load and this lock. A relaxed
    // load suffices because that store happened under the same mutex.
    if (const TCharRow* done = rows_[row].load(std::memory_order_relaxed)) return *done;
    auto entries = std::make_unique<TCharRow>();
    fill_(row, *entries);
    const TCharRow* published = entries.get();
    // `owned_` keeps the row alive for the table's lifetime. Moving the unique_ptr leaves the
    // row's address unchanged, so pointers held by readers stay valid.
    owned_.push_back(std::move(entries));
    // The release store pairs with the acquire load in Row, so a reader that sees the pointer also
    // sees the filled entries.
    rows_[row].store(published, std::memory_order_release);
    return *published;
}

TIconvHandle::~TIconvHandle() {
    if (IsOpen()) iconv_close(cd_);
}

TCharEntry ProbeChar(iconv_t cd, std::string_view bytes) {
    // Returns the descriptor to its initial state, so each probe is independent of the previous
    // one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char out[8];
    char* dst = out;
    size_t room = sizeof out;
    char* src = const_cast<char*>(bytes.data());
    size_t left = bytes.size();
    // A count of irreversible conversions is not an error: the text
    // converter takes those characters too.
    bool failed = iconv(cd, &src, &left, &dst, &room) == static_cast<size_t>(-1);
    int error = failed ? errno : 0;
    size_t written = sizeof out - room;

    TCharEntry entry;
    // A result longer than three bytes leaves the entry kUnknown.
    if (!failed && left == 0 && written <= sizeof entry.bytes) {
        std::memcpy(entry.bytes, out, written);
        entry.length = static_cast<uint8_t>(written);
    } else if (failed && left == bytes.size() && written == 0) {
        if (error == EILSEQ) entry.length = TCharEntry::kStops;
        if (error == EINVAL) entry.length = TCharEntry::kNeedsMore;
    }
    return entry;
}

std::unique_ptr<TPairTable> TPairTable::Open(const char* to, const char* from) {
    auto iconv = std::make_unique<TIconvHandle>(to, from);
    // Open returns nullptr when iconv_open fails.
    if (!iconv->IsOpen()) return nullptr;
    return std::unique_ptr<TPairTable>(new TPairTable(std::move(iconv)));
}

TPairTable::TPairTable(std::unique_ptr<TIconvHandle> iconv)
    : iconv_(std::move(iconv)), pairs_([this](unsigned lead, TCharRow& entries) {
          // Only rows of bytes that start a longer character are asked for.
          char pair[2] = {static_cast<char>(lead), 0};
          for (unsigned trail = 0; trail < 256; ++trail) {
              pair[1] = static_cast<char>(trail);
              entries[trail] = ProbeChar(iconv_->Get(), std::string_view(pair, 2));
          }
      }) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        char single = static_cast<char>(byte);
        first_[byte] = ProbeChar(iconv_->Get(), std::string_view(&single, 1));
    }
    // ASCII is checked on the eagerly built single-byte row.
    keepsAscii_ = common::KeepsAscii(first_);
}

bool KeepsAscii(const TCharRow& row) {
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        const TCharEntry& entry = row[byte];
        if (entry.length != 1 || static_cast<unsigned char>(entry.bytes[0]) != byte) return false;
    }
    return true;
}

// Expects a code point below 0x10000. For example, U+00E9 gives C3 A9, and U+3042 gives E3 81 82.
std::string_view EncodeUtf8(char32_t codePoint, char (&buffer)[3]) {
    auto put = [&](int i, unsigned value) { buffer[i] = static_cast<char>(value); };
    if (codePoint < 0x80) {
        put(0, codePoint);
        return {buffer, 1};
    }
    if (codePoint < 0x800) {
        put(0, 0xC0 | (codePoint >> 6));
        put(1, 0x80 | (codePoint & 0x3F));
        return {buffer, 2};
    }
    put(0, 0xE0 | (codePoint >> 12));
    put(1, 0x80 | ((codePoint >> 6) & 0x3F));
    put(2, 0x80 | (codePoint & 0x3F));
    return {buffer, 3};
}

std::unique_ptr<TUtf8Table> TUtf8Table::Open(const char* to) {
    auto iconv = std::make_unique<TIconvHandle>(to, "UTF-8");
    if (!iconv->IsOpen()) return nullptr;
    return std::unique_ptr<TUtf8Table>(new TUtf8Table(std::move(iconv)));
}

TUtf8Table::TUtf8Table(std::unique_ptr<TIconvHandle> iconv)
    : iconv_(std::move(iconv)), rows_([this](unsigned high, TCharRow& entries) {
          char buffer[3];
          for (unsigned low = 0; low < 256; ++low) {
              // Row 0x30, cell 0x42 gives U+3042.
              char32_t codePoint = (high << 8) | low;
              entries[low] = ProbeChar(iconv_->Get(), EncodeUtf8(codePoint, buffer));
          }
      }) {
    // Reading row 0 here fills it during construction.
    keepsAscii_ = common::KeepsAscii(rows_.Row(0));
}

}  // namespace common
