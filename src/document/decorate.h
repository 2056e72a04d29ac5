#pragma once
// Character decoration records: FONT SIZE, style bits, colour, FACE, NOBR
// and ruby, pooled per editor control and shared by every character that
// looks the same. Records are reference-counted and copy-on-write.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "records/cbrd.h"

namespace document {

// Style bits of a character.
enum TStyleBit : uint8_t {
    stBold = 0x01, stItalic = 0x02, stUnderline = 0x04, stStrike = 0x08,
    stTeletype = 0x10, stBlink = 0x20, stSup = 0x40, stSub = 0x80,
};

struct TDecorateValue {
    int32_t Size = 0;     // FONT SIZE code 0-19
    int32_t Color = -1;   // 0x00BBGGRR, -1 none
    uint8_t Style = 0;
    std::string Face;     // FONT FACE list as written
    uint8_t NoBr = 0;
    std::string Ruby;     // "text\open\close"
    bool operator==(const TDecorateValue&) const = default;
};

using TCharStyle = commands::TCharStyle;

class TDecorateList;

class TDecorate {
public:
    const TDecorateValue& Value() const { return value_; }
    int32_t RefCount() const { return refCount_; }

private:
    friend class TDecorateList;
    friend class TDecorateRef;
    TDecorateValue value_;
    int32_t refCount_ = 0;
};

// Counted reference to a pooled decoration (see TLinkRef).
class TDecorateRef {
public:
    TDecorateRef() = default;
    TDecorateRef(TDecorateList& pool, const TDecorateValue& value);
    // Inline: characters decorated like their neighbour copy it by the thousand.
    TDecorateRef(const TDecorateRef& other) : pool_(other.pool_), record_(other.record_) {
        if (record_ != nullptr) ++record_->refCount_;
    }
    TDecorateRef(TDecorateRef&& other) noexcept;
    TDecorateRef& operator=(const TDecorateRef& other);
    TDecorateRef& operator=(TDecorateRef&& other) noexcept;
    ~TDecorateRef();

    const TDecorateValue& Value() const;
    const TDecorate* Record() const { return record_; }
    void Change(const TDecorateValue& value);

private:
    void Reset();
    TDecorateList* pool_ = nullptr;
    TDecorate* record_ = nullptr;
};

class TDecorateList {
public:
    TDecorateList() = default;
    TDecorateList(const TDecorateList&) = delete;
    TDecorateList& operator=(const TDecorateList&) = delete;
    ~TDecorateList();

    TDecorate* Find(const TDecorateValue& value) const;
    TDecorate* Acquire(const TDecorateValue& value);
    void Release(TDecorate* record);
    // Copy-on-write: take an equal record if there is one, else change an
    // unshared record in place, else leave the shared one and acquire anew.
    void Change(TDecorate*& record, const TDecorateValue& value);

    int Count() const { return static_cast<int>(records_.size()); }

private:
    std::vector<std::unique_ptr<TDecorate>> records_;
};

// FONT SIZE code resolved against the page's base size to an index 1-7
// (0 for code 0 with base 0).
int ResolveSizeIndex(int sizeCode, int baseFontSize);
// Pixel heights of the size indexes 0-7 and of the headings H1-H6.
int SizeIndexPixels(int index);
int HeadingPixels(int level);

}  // namespace document
