// Record streams against hand-made fixtures: every kind and every version
// gate, the compressed form, and damaged input.
#include <gtest/gtest.h>
#include <zlib.h>

#include <sstream>

#include "records/cbrd_list.h"
#include "records/cbrd_stream.h"
#include "records/records_dump.h"
#include "records_bytes.h"
#include "support/temp_dir.h"

using namespace commands;
using records_test::TBytes;
using testing_support::Fixture;
using testing_support::ReadAll;

namespace {

// Reads a fixture kept under the records folder of the test fixtures, as a string so that binary
// files compare byte for byte.
std::string FixtureBytes(const std::string& name) { return ReadAll(Fixture("records/" + name)); }

// Every line, the last included, gets a trailing newline, so the text can be compared whole with a
// dump fixture; an empty list of lines gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// A failed decompression marks the test as failed but does not stop it, and whatever
// DecompressRecordStream left in the output is still returned for the caller to compare.
std::string Inflate(const std::string& compressed) {
    std::string out;
    EXPECT_TRUE(DecompressRecordStream(compressed, out));
    return out;
}

}  // namespace

// The fixtures hold one record of each kind 0-22 written for one data
// version; the dump shows what was read, with defaults for fields that
// version does not store. Each version sits on a boundary of an optional
// field: 224 ExtraAttributes, 226 embed Kind/Params, 227 margins,
// 228 cell Align, 229 cell NoWrap, 230 NoBreak/Ruby, 231 access keys,
// TargetMode and Charset, 200 BodyAttrs.
class RecordVersionTest : public ::testing::TestWithParam<int> {};

// DataVersion is set before loading because it decides which optional fields the reader expects.
// Version 226, for example, reads records_226.bin and compares the dump with records_226.dump. The
// count of 23 is one record for each kind from 0 to 22.
TEST_P(RecordVersionTest, ReadsExactlyTheFieldsOfItsVersion) {
    int version = GetParam();
    TCbrdList list;
    list.DataVersion = version;
    std::string name = "records_" + std::to_string(version);
    ASSERT_TRUE(list.LoadFromBytes(FixtureBytes(name + ".bin")));
    EXPECT_EQ(list.Count(), 23);
    EXPECT_EQ(Joined(DumpRecords(list)), FixtureBytes(name + ".dump"));
}

// Besides the boundaries listed above, 225 and 232 sit just past a boundary. 240 is the form that
// a list with DataVersion left unset reads, which the tests below rely on.
INSTANTIATE_TEST_SUITE_P(Boundaries, RecordVersionTest,
                         ::testing::Values(200, 224, 225, 226, 227, 228, 229, 230, 231, 232, 240));

// Two checks of different strength: the plain byte form must reproduce the fixture exactly, while
// the compressed round trip is compared with SameAs, field by field.
TEST(RecordStream, CurrentFormRoundTripsByteForByte) {
    std::string fixture = FixtureBytes("records_240.bin");
    TCbrdList list;
    ASSERT_TRUE(list.LoadFromBytes(fixture));
    EXPECT_EQ(list.SaveToBytes(), fixture);

    // Through the compressed form and back: equal field by field.
    TCbrdList again;
    ASSERT_TRUE(again.LoadFromStream(list.SaveToStream()));
    EXPECT_TRUE(again.SameAs(list));
}

TEST(RecordStream, OldDataIsWrittenInTheCurrentForm) {
    // A version-224 stream saved again must read back under 240 with the
    // same values, absent fields at their defaults.
    TCbrdList old;
    old.DataVersion = 224;
    // The old version must be set before loading; the list written from it is then read by a list
    // left at the current version.
    ASSERT_TRUE(old.LoadFromBytes(FixtureBytes("records_224.bin")));
    TCbrdList current;
    ASSERT_TRUE(current.LoadFromBytes(old.SaveToBytes()));
    // Matching the 224 dump shows that saving in the current form adds only default values and
    // changes nothing that version 224 stored.
    EXPECT_EQ(Joined(DumpRecords(current)), FixtureBytes("records_224.dump"));
}

TEST(RecordStream, CompressedFormIsZlibLevelOne) {
    TCbrdList list;
    ASSERT_TRUE(list.LoadFromStream(FixtureBytes("records_240.z")));
    EXPECT_EQ(list.Count(), 23);

    std::string stored = list.SaveToStream();
    ASSERT_GE(stored.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(stored[0]), 0x78);  // zlib header, deflate
    EXPECT_EQ(static_cast<unsigned char>(stored[1]), 0x01);  // fastest level
    // Inflating the saved stream gives back the uncompressed fixture exactly, so the compressed
    // form is the plain byte form wrapped in zlib.
    EXPECT_EQ(Inflate(stored), FixtureBytes("records_240.bin"));
}

TEST(RecordStream, EmptyListsAndEmptyStreams) {
    TCbrdList list;
    // An empty list saves as four zero bytes, a record count of 0 in a 32-bit integer, before
    // compression.
    EXPECT_EQ(Inflate(list.SaveToStream()), std::string(4, '\0'));
    list.Add(std::make_unique<TCbrdMark>());
    // A record is added first so that the next load is seen to clear it: loading replaces the
    // contents, and an empty compressed input counts as an empty list and succeeds.
    EXPECT_TRUE(list.LoadFromStream(""));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.LoadFromBytes(TBytes().Int(0).str()));
    // A negative record count is read like zero and succeeds, leaving the list empty.
    EXPECT_TRUE(list.LoadFromBytes(TBytes().Int(-5).str()));
    EXPECT_EQ(list.Count(), 0);
}

// Damage never makes the reader crash, allocate on a forged length or read
// out of step; the records completed before it stay and the answer is false.
TEST(RecordStreamDamage, EveryPrefixKeepsTheCompleteRecords) {
    // Every prefix of the stream, cut at each possible byte, must fail, yet keep exactly the
    // records whose bytes lie wholly inside the prefix.
    std::string full = FixtureBytes("records_240.bin");
    TCbrdList whole;
    ASSERT_TRUE(whole.LoadFromBytes(full));
    // Record boundaries: where each record's bytes end in the stream.
    std::vector<size_t> ends;
    // The first record starts after the four-byte record count. If the first record took 30 bytes,
    // ends[0] would be 34.
    size_t at = 4;
    for (int32_t i = 0; i < whole.Count(); ++i) {
        std::string one;
        TCbrdWriter writer(one);
        whole.Items(i)->WriteTo(writer);
        at += one.size();
        ends.push_back(at);
    }
    // The records written one at a time must add up to the whole fixture, or the boundaries used
    // below would be wrong.
    ASSERT_EQ(ends.back(), full.size());

    // The empty input is left out here because it loads as an empty list and succeeds.
    for (size_t length = 1; length < full.size(); ++length) {
        TCbrdList part;
        EXPECT_FALSE(part.LoadFromBytes(std::string_view(full).substr(0, length))) << length;
        int32_t complete = 0;
        // A record that ends exactly at the cut counts as complete. With ends of 34 and 60, a
        // length of 59 keeps 1 record and a length of 60 keeps 2.
        while (complete < static_cast<int32_t>(ends.size()) && ends[static_cast<size_t>(complete)] <= length)
            ++complete;
        ASSERT_EQ(part.Count(), complete) << length;
        for (int32_t i = 0; i < complete; ++i) EXPECT_TRUE(part.Items(i)->SameAs(*whole.Items(i)));
    }
}

// As a compressed prefix grows, the number of records kept must never fall, and the prefix that
// lacks only its last byte must already give records. That shows partly inflated output is still
// parsed into records.
TEST(RecordStreamDamage, CompressedPrefixesKeepWhatInflated) {
    std::string stored = FixtureBytes("records_240.z");
    int32_t previous = 0;
    for (size_t length = 1; length < stored.size(); ++length) {
        TCbrdList part;
        EXPECT_FALSE(part.LoadFromStream(std::string_view(stored).substr(0, length))) << length;
        EXPECT_GE(part.Count(), previous) << length;
        previous = part.Count();
    }
    EXPECT_GT(previous, 0);
}

// One hand-built stream: kept is the number of records expected afterwards and result is what
// LoadFromBytes must return.
struct TDamageCase {
    const char* what;
    std::string bytes;
    int32_t kept;   // complete records expected
    bool result;
};

// The record count in each stream need not match what is kept. In the second case the count of 3
// covers 'a', the kind-23 record and 'b', but only the two characters are stored. A negative
// string length reads as empty and the load succeeds, while a length or count beyond the data
// stops the load with false.
TEST(RecordStreamDamage, StopsAtUnknownKindsAndForgedLengths) {
    const TDamageCase cases[] = {
        {"unknown kind stops instead of reading out of step",
         TBytes().Int(3).Char('a').Byte(99).Char('b').str(), 1, false},
        {"kind 23 in a stored stream is stepped over with its 8 bytes",
         TBytes().Int(3).Char('a').Byte(23).Int(2).Int(3).Char('b').str(), 2, true},
        {"string length beyond the data",
         TBytes().Int(2).Char('a').Byte(4).Int(0x7FFFFFFF).Raw("abc").str(), 1, false},
        {"negative string length is an empty string",
         TBytes().Int(1).Byte(4).Int(-7).str(), 1, true},
        {"record count far beyond the data",
         TBytes().Int(0x7FFFFFFF).Char('a').str(), 1, false},
        {"map line count beyond the data",
         TBytes().Int(2).Char('a').Byte(2).Int(1).Byte(5).Int(0).Int(0).Str("").Int(-1).Int(-1).Int(-1)
             .NoLink().Int(0x40000000).Str("x").str(), 1, false},
        {"count with the data ending early",
         TBytes().Int(3).Char('a').Char('b').str(), 2, false},
        {"count itself cut short", std::string("\x02\x00", 2), 0, false},
    };
    // Each case loads into a fresh list so that counts do not carry over between cases.
    for (const auto& c : cases) {
        TCbrdList list;
        EXPECT_EQ(list.LoadFromBytes(c.bytes), c.result) << c.what;
        EXPECT_EQ(list.Count(), c.kept) << c.what;
    }
}

TEST(RecordStreamDamage, CorruptCompressedDataKeepsItsReadablePart) {
    TCbrdList list;
    for (int i = 0; i < 2000; ++i) {
        auto ch = std::make_unique<TCbrdChar>();
        ch->Code = static_cast<uint16_t>('a' + i % 26);
        list.Add(std::move(ch));
    }
    std::string stored = list.SaveToStream();
    // Halving keeps an early part of the deflate data, whose records are expected back; the 64
    // appended bytes take the place of the rest of the stream.
    stored.resize(stored.size() / 2);
    stored += std::string(64, '\xFF');
    TCbrdList damaged;
    EXPECT_FALSE(damaged.LoadFromStream(stored));
    EXPECT_GT(damaged.Count(), 0);
    EXPECT_LT(damaged.Count(), 2000);
}

// Damage that still inflates (a changed check value, a flipped bit in a
// stored literal) and a header that is not one the stream can have.
TEST(RecordStreamDamage, CheckValueAndHeaderAreVerified) {
    // 300 records make a stream long enough to have deflate data between the two-byte zlib header
    // and the four-byte Adler-32 check value at its end.
    TCbrdList list;
    for (int i = 0; i < 300; ++i) {
        auto ch = std::make_unique<TCbrdChar>();
        ch->Code = static_cast<uint16_t>('a' + i % 26);
        list.Add(std::move(ch));
    }
    const std::string stored = list.SaveToStream();
    // The undamaged stream must load first, so each failure below comes from its one changed bit
    // alone.
    ASSERT_TRUE(TCbrdList().LoadFromStream(stored));
    const size_t last = stored.size() - 1;
    struct TCase {
        const char* what;
        size_t at;
        char flip;
    };
    // The zlib header fields: the first two bytes read as a 16-bit number must be a multiple of
    // 31, the low four bits of the first byte give the method, and its high four bits give the
    // window size. Bit 0x20 of the second byte asks for a preset dictionary. The check value fills
    // the last four bytes, which is why its first byte is at last - 3.
    const TCase cases[] = {
        {"last byte of the check value", last, 0x01},
        {"first byte of the check value", last - 3, 0x40},
        {"header check bits", 1, 0x01},
        {"compression method", 0, 0x01},
        {"window beyond 32 KB", 0, static_cast<char>(0x80)},
        {"preset dictionary", 1, 0x20},
    };
    for (const TCase& c : cases) {
        std::string damaged = stored;
        damaged[c.at] = static_cast<char>(damaged[c.at] ^ c.flip);
        TCbrdList read;
        EXPECT_FALSE(read.LoadFromStream(damaged)) << c.what;
    }
    // A literal byte changed inside the deflate data: found wherever the
    // stream still inflates to the same length.
    int silent = 0;
    // Only bytes between the header and the check value are flipped. A flip is counted only when
    // the stream still decompresses and its output differs, so any flip must either be rejected or
    // leave the output unchanged.
    for (size_t at = 2; at + 4 < stored.size(); ++at) {
        std::string damaged = stored;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
        std::string raw;
        if (DecompressRecordStream(damaged, raw) && raw != Inflate(stored)) ++silent;
    }
    EXPECT_EQ(silent, 0);
    // Without its last check byte the stream is cut short.
    std::string cut = stored.substr(0, last);
    std::string raw;
    EXPECT_FALSE(DecompressRecordStream(cut, raw));
}

// Streams as zlib writes them at every level and with every strategy
// (stored, fixed and dynamic blocks; long, short and overlapping repeats).
std::string ZlibDeflate(const std::string& raw, int level, int strategy) {
    // A window size of 15 makes deflate write the zlib wrapper with a 32 KB window, the form
    // DecompressRecordStream reads. deflateBound gives enough room for a single Z_FINISH call, and
    // total_out then trims the unused space.
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy);
    std::string out(deflateBound(&z, static_cast<uLong>(raw.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Produces the same bytes on every run from a fixed seed. "random" gives unrelated bytes and
// "runs" gives 300 equal letters at a time, cycling through a, b and c. "records" mostly copies
// the byte 74 places back, giving long repeats at one distance. Any other kind gives values 0 to
// 4, so matches are short and close.
std::string Sample(const char* kind, size_t length) {
    std::string bytes(length, '\0');
    uint32_t seed = 7;
    for (size_t i = 0; i < length; ++i) {
        seed = seed * 1103515245 + 12345;
        const char random = static_cast<char>(seed >> 16);
        const std::string_view k(kind);
        if (k == "random") bytes[i] = random;
        else if (k == "runs") bytes[i] = static_cast<char>('a' + (i / 300) % 3);
        else if (k == "records") bytes[i] = i >= 74 && (seed >> 8) % 16 != 0 ? bytes[i - 74] : random;
        else bytes[i] = static_cast<char>((seed >> 16) % 5);  // short repeats nearby
    }
    return bytes;
}

TEST(RecordStream, InflatesWhatZlibWrites) {
    // Four kinds, four lengths, four levels and four strategies make 256 streams. Level 0 writes
    // stored blocks, Z_FIXED fixed Huffman blocks, Z_HUFFMAN_ONLY no repeats and Z_RLE repeats at
    // distance 1. A length of 70000 is longer than one stored block and than the 32 KB window.
    for (const char* kind : {"random", "runs", "records", "few"}) {
        for (size_t length : {size_t{0}, size_t{1}, size_t{100}, size_t{70000}}) {
            const std::string raw = Sample(kind, length);
            for (int level : {0, 1, 6, 9}) {
                for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY, Z_RLE}) {
                    std::string out;
                    EXPECT_TRUE(DecompressRecordStream(ZlibDeflate(raw, level, strategy), out))
                        << kind << " " << length << " " << level << " " << strategy;
                    EXPECT_TRUE(out == raw) << kind << " " << length << " " << level << " " << strategy;
                }
            }
        }
    }
}

// Any one flipped bit: damaged exactly when zlib's own inflate says so.
TEST(RecordStreamDamage, FlippedBitsAreFoundAsZlibFindsThem) {
    // Expectations come from zlib itself: DecompressRecordStream must report success exactly when
    // zlib's uncompress returns Z_OK for the same damaged bytes.
    const std::string raw = Sample("few", 3000) + Sample("records", 3000);
    for (int level : {0, 1, 9}) {
        const std::string stored = ZlibDeflate(raw, level, Z_DEFAULT_STRATEGY);
        // Stepping by 3 bits moves to a different bit position in each following byte: bits 0, 3
        // and 6 of byte 0, then bits 1, 4 and 7 of byte 1, and so on. That covers every position
        // within a byte while testing a third of the bits.
        for (size_t bit = 0; bit < stored.size() * 8; bit += 3) {
            std::string damaged = stored;
            damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (1 << (bit % 8)));
            // The buffer is twice the raw size. A damaged stream that would inflate to more than
            // that makes uncompress return Z_BUF_ERROR, so zlib counts it as damaged too.
            std::string zlibOut(raw.size() * 2, '\0');
            uLongf zlibLength = static_cast<uLongf>(zlibOut.size());
            const bool zlibWhole = uncompress(reinterpret_cast<Bytef*>(zlibOut.data()), &zlibLength,
                                              reinterpret_cast<const Bytef*>(damaged.data()),
                                              static_cast<uLong>(damaged.size())) == Z_OK;
            std::string out;
            ASSERT_EQ(DecompressRecordStream(damaged, out), zlibWhole) << level << " bit " << bit;
        }
    }
}

// The hand-made Adler32 must match zlib's adler32, both starting from 1.
TEST(RecordStream, CheckValueIsZlibsAdler32) {
    std::string bytes;
    uint32_t seed = 12345;
    for (int i = 0; i < 40000; ++i) {
        seed = seed * 1103515245 + 12345;
        bytes += static_cast<char>(seed >> 16);
    }
    // Lengths from 5551 to 5553 straddle the point where the running sums must be reduced to stay
    // within 32 bits. All-0xFF bytes give the largest sums there.
    const std::string ones(40000, '\xFF');  // largest sums: the reduction is due
    struct TCase {
        const std::string* data;
        size_t length;
    };
    const TCase cases[] = {
        {&bytes, 0}, {&bytes, 1}, {&bytes, 31}, {&bytes, 32}, {&bytes, 33}, {&bytes, 95},
        {&bytes, 5551}, {&bytes, 5552}, {&bytes, 5553}, {&bytes, 40000}, {&ones, 5552}, {&ones, 40000},
    };
    for (const TCase& c : cases) {
        const std::string_view part(c.data->data(), c.length);
        const uLong expected = adler32(1, reinterpret_cast<const Bytef*>(part.data()), static_cast<uInt>(part.size()));
        EXPECT_EQ(Adler32(1, part), expected) << c.length;
        // Continued from a split at an odd place.
        const size_t half = c.length / 2 + 1 > c.length ? c.length : c.length / 2 + 1;
        EXPECT_EQ(Adler32(Adler32(1, part.substr(0, half)), part.substr(half)), expected) << c.length;
    }
}

// Old head records keep their charset in the head extras.
TEST(HeadRecord, OldDataTakesItsCharsetFromTheMeta) {
    // Each case builds one head record by hand: a count of 1, kind 9, nine zero integers, the
    // title "t", the extras under test, an empty string and two -1 integers. Version 231 is used
    // for every case.
    struct TCase {
        const char* what;
        int version;
        std::string extras;
        std::string charset;   // expected
        std::string left;      // expected extras
    };
    // "content-TYPE" is written in mixed case, so the match on this value ignores case. The case
    // with a lower-case tag name shows that the tag itself is not matched that way.
    const std::string meta = "<META HTTP-EQUIV=\"content-TYPE\" CONTENT=\"text/html; charset=EUC-JP\">";
    const TCase cases[] = {
        {"cut with its line break", 231, "<STYLE>a</STYLE>\r\n" + meta + "\r\n<LINK REL=x>", "EUC-JP",
         "<STYLE>a</STYLE>\r\n<LINK REL=x>"},
        {"last line", 231, "<X>\r\n" + meta, "EUC-JP", "<X>"},
        {"inside a comment it stays", 231, "<!-- " + meta + " -->", "", "<!-- " + meta + " -->"},
        {"lower-case tag name does not count", 231, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=x\">",
         "", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=x\">"},
        {"other META first", 231, "<META NAME=\"a\" CONTENT=\"ソ\">\r\n" + meta, "EUC-JP",
         "<META NAME=\"a\" CONTENT=\"ソ\">"},
    };
    for (const auto& c : cases) {
        TBytes bytes;
        bytes.Int(1).Byte(9);
        for (int i = 0; i < 9; ++i) bytes.Int(0);
        bytes.Str("t").Str(c.extras).Str("").Int(-1).Int(-1);
        TCbrdList list;
        list.DataVersion = c.version;
        ASSERT_TRUE(list.LoadFromBytes(bytes.str())) << c.what;
        // The charset taken from the META goes into Charset, and the META line is removed from
        // HeadExtras together with its line break. When the META cannot be taken, both fields are
        // left as stored.
        auto* head = list.FindHead();
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->Charset, c.charset) << c.what;
        EXPECT_EQ(head->HeadExtras, c.left) << c.what;
    }
}

TEST(HeadRecord, CurrentDataKeepsItsExtrasAsStored) {
    const std::string meta = "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=EUC-JP\">";
    TBytes bytes;
    bytes.Int(1).Byte(9);
    for (int i = 0; i < 9; ++i) bytes.Int(0);
    // The current form adds a byte and a stored charset string after the two -1 integers. With
    // them, the META in the extras is left where it is and Charset comes from the stored string.
    bytes.Str("").Str(meta).Str("").Int(-1).Int(-1).Byte(0).Str("Shift_JIS");
    TCbrdList list;
    ASSERT_TRUE(list.LoadFromBytes(bytes.str()));
    EXPECT_EQ(list.FindHead()->HeadExtras, meta);
    EXPECT_EQ(list.FindHead()->Charset, "Shift_JIS");
}

// Records are written from their stored fields whatever they hold: an
// i-mode head keeps its target mode, access keys and ruby stay.
TEST(RecordStream, WritesEveryStoredField) {
    // The head is added first, so the character is Items(1) after reading back. The round trip
    // goes through the compressed form.
    TCbrdList list;
    auto head = std::make_unique<TCbrdHead>();
    head->TargetMode = 1;
    list.Add(std::move(head));
    auto ch = std::make_unique<TCbrdChar>();
    ch->Code = 0x835C;  // ソ
    ch->SetRuby("\x83\x5C\\\x95\x5C");
    ch->MutableLink().LinkAccessKey = "9";
    list.Add(std::move(ch));
    TCbrdList back;
    ASSERT_TRUE(back.LoadFromStream(list.SaveToStream()));
    EXPECT_EQ(back.FindHead()->TargetMode, 1);
    // dynamic_cast gives null if the record at index 1 is not a character, and the ASSERT stops
    // the test before that null is used.
    auto* read = dynamic_cast<TCbrdChar*>(back.Items(1));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Ruby(), "\x83\x5C\\\x95\x5C");
    EXPECT_EQ(read->Link().LinkAccessKey, "9");
}
