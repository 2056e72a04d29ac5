// The conversion tables against plain iconv: every character the tables can
// meet must come out with the same bytes and the same substitution count as
// iconv over the whole text gives.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/charset_table.h"
#include "common/convert.h"

namespace {

using common::TConverted;
using common::TEncoding;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

struct TDirection {
    const char* name;
    TEncoding from, to;
};

constexpr TDirection kEucToSjis{"EUC-JP to CP932", TEncoding::EucJp, TEncoding::ShiftJis};
constexpr TDirection kUtf8ToSjis{"UTF-8 to CP932", TEncoding::Utf8, TEncoding::ShiftJis};
constexpr TDirection kUtf8BomToSjis{"UTF-8 with BOM to CP932", TEncoding::Utf8Bom, TEncoding::ShiftJis};

// Every conversion that runs over a table.
constexpr TDirection kFromSjis[] = {
    {"CP932 to EUC-JP", TEncoding::ShiftJis, TEncoding::EucJp},
    {"CP932 to UTF-8", TEncoding::ShiftJis, TEncoding::Utf8},
    {"CP932 to UTF-8 with BOM", TEncoding::ShiftJis, TEncoding::Utf8Bom},
    {"CP932 to UTF-16LE", TEncoding::ShiftJis, TEncoding::Utf16Le},
};
constexpr TDirection kAll[] = {kFromSjis[0], kFromSjis[1], kFromSjis[2], kFromSjis[3],
                               kEucToSjis,   kUtf8ToSjis,  kUtf8BomToSjis};

TConverted Convert(std::string_view in, const TDirection& d) {
    return d.from == TEncoding::ShiftJis ? common::FromShiftJis(in, d.to) : common::ToShiftJis(in, d.from);
}

// What plain iconv gives, with the BOM the public functions add or drop.
TConverted Reference(std::string_view in, const TDirection& d) {
    bool utf8Source = d.from == TEncoding::Utf8 || d.from == TEncoding::Utf8Bom;
    if (utf8Source && in.starts_with(kUtf8Bom)) in.remove_prefix(kUtf8Bom.size());
    TConverted result = common::TranscodeWithIconv(in, d.from, d.to);
    if (d.to == TEncoding::Utf8Bom) result.bytes.insert(0, kUtf8Bom);
    return result;
}

std::string Hex(std::string_view bytes) {
    std::string out;
    char buffer[4];
    for (unsigned char c : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X ", c);
        out += buffer;
    }
    return out;
}

// Collects the inputs that convert differently, so that a fault shows a few
// examples rather than thousands of lines.
class TMismatches {
public:
    void Check(std::string_view in, const TDirection& d) {
        TConverted got = Convert(in, d);
        TConverted want = Reference(in, d);
        if (got.bytes == want.bytes && got.substituted == want.substituted) return;
        if (++count_ <= 10)
            examples_ += std::string(d.name) + ": " + Hex(in) + "-> " + Hex(got.bytes) + "(" +
                         std::to_string(got.substituted) + ") instead of " + Hex(want.bytes) + "(" +
                         std::to_string(want.substituted) + ")\n";
    }
    int Count() const { return count_; }
    const std::string& Examples() const { return examples_; }

private:
    int count_ = 0;
    std::string examples_;
};

#define EXPECT_NO_MISMATCH(m) EXPECT_EQ((m).Count(), 0) << (m).Examples()

std::string Bytes(std::initializer_list<unsigned> values) {
    std::string out;
    for (unsigned v : values) out.push_back(static_cast<char>(v));
    return out;
}

TEST(CharsetTableTest, EveryOneAndTwoByteSequenceConvertsLikeIconv) {
    // CP932 and EUC-JP characters are one or two bytes (EUC-JP's three-byte
    // ones are checked below); every pair of bytes also covers broken
    // trails, unassigned codes and lead bytes cut off at the end. For UTF-8
    // the pairs cover the two-byte characters and broken two-byte starts.
    for (const TDirection& d : kAll) {
        TMismatches mismatches;
        for (unsigned first = 0; first < 256; ++first) {
            mismatches.Check(Bytes({first}), d);
            for (unsigned second = 0; second < 256; ++second) mismatches.Check(Bytes({first, second}), d);
        }
        EXPECT_NO_MISMATCH(mismatches);
    }
}

TEST(CharsetTableTest, EveryEucJpThreeByteCodeConvertsLikeIconv) {
    // JIS X 0212 after 8F: CP932 holds the IBM extensions among them.
    const TDirection& d = kEucToSjis;
    TMismatches mismatches;
    for (unsigned row = 0xA1; row <= 0xFE; ++row)
        for (unsigned cell = 0xA1; cell <= 0xFE; ++cell) mismatches.Check(Bytes({0x8F, row, cell}), d);
    mismatches.Check(Bytes({0x8F, 0xA1}), d);
    mismatches.Check(Bytes({0x8F, 0xA1, 0x41}), d);
    EXPECT_NO_MISMATCH(mismatches);
}

std::string Utf8Of(char32_t c) {
    if (c < 0x80) return Bytes({c});
    if (c < 0x800) return Bytes({0xC0 | (c >> 6), 0x80 | (c & 0x3F)});
    if (c < 0x10000) return Bytes({0xE0 | (c >> 12), 0x80 | ((c >> 6) & 0x3F), 0x80 | (c & 0x3F)});
    return Bytes({0xF0 | (c >> 18), 0x80 | ((c >> 12) & 0x3F), 0x80 | ((c >> 6) & 0x3F), 0x80 | (c & 0x3F)});
}

TEST(CharsetTableTest, EveryUnicodeCharacterConvertsLikeIconv) {
    // The surrogate range is spelt out in three bytes like any other code.
    for (const TDirection& d : {kUtf8ToSjis, kUtf8BomToSjis}) {
        TMismatches mismatches;
        for (char32_t c = 0; c < 0x110000; ++c) {
            if (c >= 0x10000 && (c & 0xFF) != 0 && (c & 0xFF) != 0xFF) continue;  // a sample beyond the BMP
            mismatches.Check(Utf8Of(c), d);
        }
        // Sequences cut short, overlong spellings and code points past U+10FFFF.
        for (std::string bad : {Bytes({0xE3, 0x81}), Bytes({0xF0, 0x9F, 0x98}), Bytes({0xE0, 0x80, 0x80}),
                                Bytes({0xE0, 0x9F, 0xBF}), Bytes({0xF0, 0x80, 0x80, 0x80}),
                                Bytes({0xF4, 0x90, 0x80, 0x80}), Bytes({0xF8, 0x88, 0x80, 0x80, 0x80}),
                                Bytes({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80})}) {
            mismatches.Check(bad, d);
            mismatches.Check(bad + "a", d);
            mismatches.Check("a" + bad + "\xE3\x81\x82", d);
        }
        EXPECT_NO_MISMATCH(mismatches);
    }
}

// Random text from pieces that matter to the tables: ASCII, lead and trail
// bytes of each encoding, bytes no encoding here takes, and whole
// characters, some of which the target lacks.
std::string RandomText(std::mt19937& random, const std::vector<std::string>& pieces) {
    std::string text;
    size_t count = random() % 40;
    for (size_t i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    return text;
}

TEST(CharsetTableTest, MixedTextWithBrokenBytesConvertsLikeIconv) {
    const std::vector<std::string> pieces = {
        "a", "<", "\n", "\\", "~", Bytes({0x80}), Bytes({0x81}), Bytes({0x83}), Bytes({0x5C}),
        Bytes({0x8E}), Bytes({0x8F}), Bytes({0xA1}), Bytes({0xA4}), Bytes({0xB1}), Bytes({0xDE}),
        Bytes({0xE3}), Bytes({0xED}), Bytes({0xF0}), Bytes({0xFA}), Bytes({0xFD}), Bytes({0xFF}),
        "\x82\xA0", "\x83\x5C", "\x87\x40", "\xED\x40", "\xFA\x5C", "\xF0\x40", "\x85\x40",  // CP932
        "\xA4\xA2", "\x8E\xB1", "\x8F\xF3\xF3", "\xAD\xA1", "\xF5\xA1",                        // EUC-JP
        "\xE3\x81\x82", "\xE2\x80\x94", "\xEF\xBD\x9E", "\xF0\x9F\x98\x80", "\xED\x95\x9C",    // UTF-8
        "\xC3\xA9", "\xEF\xBB\xBF", "\xC0\xAF",
    };
    std::mt19937 random(8);
    for (const TDirection& d : kAll) {
        TMismatches mismatches;
        for (int n = 0; n < 3000; ++n) mismatches.Check(RandomText(random, pieces), d);
        EXPECT_NO_MISMATCH(mismatches);
    }
}

TEST(CharsetTableTest, LongTextConvertsLikeIconv) {
    // Every CP932 code in one text, and a page of Japanese text.
    std::string all;
    for (unsigned lead = 0; lead < 256; ++lead)
        for (unsigned trail = 0x40; trail < 0x100; ++trail) all += Bytes({lead, trail});
    std::string page;
    for (int i = 0; i < 2000; ++i) page += "\x93\xFA\x96\x7B\x8C\xEA text \x82\xC6 <B>\x91\xBE\x8E\x9A</B>\r\n";
    for (const TDirection& d : kFromSjis) {
        TMismatches mismatches;
        mismatches.Check(all, d);
        mismatches.Check(page, d);
        EXPECT_NO_MISMATCH(mismatches);
    }
    const std::string euc = common::FromShiftJis(page, TEncoding::EucJp).bytes;
    const std::string utf8 = common::FromShiftJis(page, TEncoding::Utf8).bytes;
    TMismatches back;
    back.Check(euc, kEucToSjis);
    back.Check(utf8, kUtf8ToSjis);
    back.Check(utf8 + "\xFF" + utf8, kUtf8ToSjis);  // what follows a broken byte goes on through iconv
    EXPECT_NO_MISMATCH(back);
    EXPECT_EQ(common::ToShiftJis(euc, TEncoding::EucJp).bytes, page);
}

bool SameEntry(const common::TCharEntry& a, const common::TCharEntry& b) {
    if (a.length != b.length) return false;
    return !a.Converted() || std::memcmp(a.bytes, b.bytes, a.length) == 0;
}

TEST(CharsetTableTest, RowsLearntByManyThreadsAtOnceAgree) {
    // A fresh table whose rows are all first asked for by several threads
    // together, each starting at a different row.
    common::TIconvHandle probe("UTF-16LE", "CP932");
    ASSERT_TRUE(probe.IsOpen());
    std::vector<common::TCharEntry> expected(256 * 256);
    for (unsigned lead = 0; lead < 256; ++lead)
        for (unsigned trail = 0; trail < 256; ++trail)
            expected[lead * 256 + trail] = common::ProbeChar(probe.Get(), Bytes({lead, trail}));

    auto table = common::TPairTable::Open("UTF-16LE", "CP932");
    ASSERT_NE(table, nullptr);
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (unsigned k = 0; k < 256; ++k) {
                unsigned lead = (t * 64 + k) % 256;
                for (unsigned trail = 0; trail < 256; ++trail)
                    if (!SameEntry(table->Second(lead, trail), expected[lead * 256 + trail])) ++mismatches;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    // The half-width katakana ｱ is one byte, and 表 is 95 5C.
    EXPECT_TRUE(SameEntry(table->First(0xB1), common::ProbeChar(probe.Get(), "\xB1")));
    EXPECT_EQ(table->First(0x95).length, common::TCharEntry::kNeedsMore);
    EXPECT_EQ(std::string(table->Second(0x95, 0x5C).bytes, 2), "\x68\x88");
}

}  // namespace
