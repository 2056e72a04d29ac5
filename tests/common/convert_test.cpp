/*
 * Checks the conversions between CP932 Shift_JIS and the other Japanese encodings, together with
 * encoding detection and the half-width to full-width kana helper. Most tests compare results with
 * fixture files loaded through Fix, or run a table of small cases. Each conversion result is
 * checked on two fields: the bytes produced and the count of substituted characters. ToShiftJis
 * and FromShiftJis are both run on every fixture pair, so each pair must round-trip exactly. Name
 * turns an encoding into a label, so a failing check shows which case it was.
 */
#include "common/convert.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace {

using common::FromShiftJis;
using common::TEncoding;
using common::ToShiftJis;
using testing_support::Fixture;
using testing_support::ReadAll;

// Loads a fixture under common/convert/ as raw bytes. The tests compare these bytes directly, so
// each fixture must hold exactly the encoded text.
std::string Fix(const std::string& name) { return ReadAll(Fixture("common/convert/" + name)); }

// Gives each encoding a printable label for failure messages and for comparing DetectEncoding's
// answer as text. It returns "?" only for a value that matches none of the cases.
const char* Name(TEncoding e) {
    switch (e) {
        case TEncoding::ShiftJis: return "ShiftJis";
        case TEncoding::EucJp: return "EucJp";
        case TEncoding::Iso2022Jp: return "Iso2022Jp";
        case TEncoding::Utf8: return "Utf8";
        case TEncoding::Utf8Bom: return "Utf8Bom";
        case TEncoding::Utf16Le: return "Utf16Le";
    }
    return "?";
}

// The same text in each encoding, made by the iconv tool.
TEST(ConvertTest, MatchesIconvFixturesBothWays) {
    // Each case pairs one CP932 fixture with the same text in another encoding. The mixed text is
    // paired with EUC-JP and UTF-16LE, and the jis text with ISO-2022-JP and UTF-8.
    struct Case {
        TEncoding encoding;
        std::string sjisFile, otherFile;
    } cases[] = {
        {TEncoding::EucJp, "mixed.sjis", "mixed.eucjp"},
        {TEncoding::Utf16Le, "mixed.sjis", "mixed.utf16le"},
        {TEncoding::Iso2022Jp, "jis.sjis", "jis.iso2022jp"},
        {TEncoding::Utf8, "jis.sjis", "jis.utf8"},
    };
    // Both directions are checked for each case. A nonzero substituted count fails even when the
    // bytes match, so a character that falls back to a substitute is caught here.
    for (const auto& c : cases) {
        std::string sjis = Fix(c.sjisFile);
        std::string other = Fix(c.otherFile);
        auto to = ToShiftJis(other, c.encoding);
        EXPECT_EQ(to.bytes, sjis) << Name(c.encoding);
        EXPECT_EQ(to.substituted, 0) << Name(c.encoding);
        auto from = FromShiftJis(sjis, c.encoding);
        EXPECT_EQ(from.bytes, other) << Name(c.encoding);
        EXPECT_EQ(from.substituted, 0) << Name(c.encoding);
    }
}

TEST(ConvertTest, WindowsCharactersSurviveTheRoundTrip) {
    // ① ㈱ (NEC row 13), 〜 (81 60) and 纊 keep their CP932 bytes through UTF-8.
    std::string sjis = Fix("mixed.sjis");
    // bad starts at -1, so the check that it is 0 afterwards proves that Utf8ToSjis wrote the
    // count and did not just leave the variable alone.
    std::string utf8 = common::SjisToUtf8(sjis);
    int bad = -1;
    EXPECT_EQ(common::Utf8ToSjis(utf8, &bad), sjis);
    EXPECT_EQ(bad, 0);
    // The hand-written text used U+301C for the wave dash; CP932 reads back U+FF5E.
    EXPECT_EQ(ToShiftJis(Fix("mixed.utf8"), TEncoding::Utf8).bytes, sjis);
    // The wave dash fixture is only read, from CP932 to UTF-8, which fixes the code point that 81
    // 60 turns into.
    EXPECT_EQ(common::SjisToUtf8(Fix("wavedash.sjis")), Fix("wavedash.utf8"));
    // 纊 as the NEC-selected ED40 reads like the IBM FA5C and is written as FA5C.
    EXPECT_EQ(common::SjisToUtf8(Fix("ibm_ext.sjis")), Fix("ibm_ext.utf8"));
    // The expected output is a separate back file, not the input fixture: for these characters the
    // trip through UTF-8 does not return the same CP932 bytes.
    EXPECT_EQ(common::Utf8ToSjis(Fix("ibm_ext.utf8")), Fix("ibm_ext.back.sjis"));
}

TEST(ConvertTest, NecSpecialsGoIntoJisRow13) {
    // Japanese Windows writes ① as row 13 cell 1 in JIS text; reading it back gives 87 40.
    auto jis = FromShiftJis("\x87\x40\x87\x8A", TEncoding::Iso2022Jp);
    // The result opens with an escape into the kanji set and ends with an escape back, so
    // ISO-2022-JP output always finishes in the ASCII state, even when the text ends on kanji.
    EXPECT_EQ(jis.bytes, "\x1b$B\x2d\x21\x2d\x6a\x1b(B");
    EXPECT_EQ(jis.substituted, 0);
    // Reading the JIS bytes back must give the original CP932 codes. This means row 13 maps back
    // to the NEC area and not to a substitute.
    EXPECT_EQ(ToShiftJis(jis.bytes, TEncoding::Iso2022Jp).bytes, "\x87\x40\x87\x8A");
}

// FromShiftJis must turn half-width kana into full-width kana when writing JIS. The fixture holds
// the expected full-width result, and a substituted count of zero shows that no kana was dropped.
TEST(ConvertTest, HalfWidthKanaAreWidenedForJis) {
    auto jis = FromShiftJis(Fix("halfkana.sjis"), TEncoding::Iso2022Jp);
    EXPECT_EQ(jis.bytes, Fix("halfkana.iso2022jp"));
    EXPECT_EQ(jis.substituted, 0);
}

TEST(ConvertTest, HalfToFullKanaCombinesSoundMarks) {
    // Each case gives CP932 input and the expected full-width output. A following sound mark
    // merges into the kana only when the full-width kana has that voiced or semi-voiced form;
    // otherwise the mark becomes its own full-width character.
    struct Case {
        const char* half;  // CP932 bytes
        const char* full;
    } cases[] = {
        {"\xB6\xDE", "\x83\x4B"},          // ｶﾞ → ガ
        {"\xCA\xDF", "\x83\x70"},          // ﾊﾟ → パ
        {"\xCA\xDE", "\x83\x6F"},          // ﾊﾞ → バ
        {"\xB3\xDE", "\x83\x94"},          // ｳﾞ → ヴ
        {"\xC4\xDE", "\x83\x68"},          // ﾄﾞ → ド
        {"\xB1\xDE", "\x83\x41\x81\x4A"},  // ｱﾞ: no voiced form, the mark stays separate
        {"\xB6\xDF", "\x83\x4A\x81\x4B"},  // ｶﾟ: likewise
        {"\xDE", "\x81\x4A"},              // a lone ﾞ → ゛
        {"\xA1\xA2\xA3\xA4\xA5\xB0", "\x81\x42\x81\x75\x81\x76\x81\x41\x81\x45\x81\x5B"},  // ｡｢｣､･ｰ
        {"\xA6\xDD\xAF", "\x83\x92\x83\x93\x83\x62"},  // ｦﾝｯ
        {"abc", "abc"},
        // A trail byte in the half-width range (88 B1 is 鯵) is not touched:
        {"\x88\xB1\xB1", "\x88\xB1\x83\x41"},  // 鯵 then ｱ
        {"\x83\x5C", "\x83\x5C"},
    };
    // The 88 B1 case shows that the text is walked character by character. A B1 that follows a
    // lead byte is a trail byte and is left alone, while a B1 standing alone is widened. The last
    // case checks that a character that is already full-width passes through unchanged.
    for (const auto& c : cases) {
        EXPECT_EQ(common::HalfToFullKana(c.half), c.full) << c.half;
    }
}

TEST(ConvertTest, UnconvertibleCharactersAreSubstitutedAndCounted) {
    // Each case gives the input bytes, the source encoding, the expected CP932 output and how many
    // characters had to be replaced by '?'. A dropped BOM and a switch between escape sets add no
    // substitutions.
    struct Case {
        const char* what;
        std::string in;
        TEncoding from;
        std::string out;
        int substituted;
    } cases[] = {
        {"emoji has no CP932 form", "a\xF0\x9F\x98\x80" "b", TEncoding::Utf8, "a?b", 1},
        {"hangul has no CP932 form", "\xED\x95\x9C\xEA\xB8\x80.", TEncoding::Utf8, "??.", 2},
        {"broken UTF-8 byte", "x\xFFy", TEncoding::Utf8, "x?y", 1},
        {"cut-off UTF-8 sequence in the middle", "x\xE3\x81y", TEncoding::Utf8, "x?y", 1},
        {"cut-off UTF-8 sequence at the end", "xy\xE3\x81", TEncoding::Utf8, "xy?", 1},
        {"BOM is dropped", "\xEF\xBB\xBF" "a", TEncoding::Utf8Bom, "a", 0},
        {"BOM is dropped from plain UTF-8 too", "\xEF\xBB\xBF" "a", TEncoding::Utf8, "a", 0},
        {"broken EUC-JP pair keeps the ASCII after it", "\xA4" "A\xA4\xA2", TEncoding::EucJp, "?A\x82\xA0", 1},
        {"EUC-JP half-width kana", "\x8E\xB1", TEncoding::EucJp, "\xB1", 0},
        {"lone UTF-16 surrogate", std::string("a\0\x00\xD8" "b\0", 6), TEncoding::Utf16Le, "a?b", 1},
        {"odd UTF-16 byte at the end", std::string("a\0b", 3), TEncoding::Utf16Le, "a?", 1},
        {"unknown JIS escape", "\x1b$(Xab", TEncoding::Iso2022Jp, "?$(Xab", 1},
        {"JIS X 0212 characters", "\x1b$(D\x30\x21\x1b(Bz", TEncoding::Iso2022Jp, "?z", 1},
        {"JIS half-width kana set", "\x1b(I\x31\x1b(B", TEncoding::Iso2022Jp, "\xB1", 0},
        {"JIS Roman read as ASCII", "\x1b(J\\~\x1b(B", TEncoding::Iso2022Jp, "\\~", 0},
        {"JIS 1978 kanji", "\x1b$@\x30\x21\x1b(B", TEncoding::Iso2022Jp, "\x88\x9F", 0},
        {"JIS kanji cut off", "\x1b$B\x30", TEncoding::Iso2022Jp, "?", 1},
        {"8-bit byte in JIS", "a\x80" "b", TEncoding::Iso2022Jp, "a?b", 1},
    };
    // There is one '?' for each bad unit. The two hangul characters give two; a cut-off UTF-8
    // sequence gives one, whether it sits in the middle or at the end. The unknown escape replaces
    // only its ESC byte and leaves the rest as plain text, while a JIS X 0212 character is
    // replaced as a whole.
    for (const auto& c : cases) {
        auto r = ToShiftJis(c.in, c.from);
        EXPECT_EQ(r.bytes, c.out) << c.what;
        EXPECT_EQ(r.substituted, c.substituted) << c.what;
    }
}

TEST(ConvertTest, BrokenShiftJisIsSubstitutedNotTruncated) {
    // Bad CP932 input, or a character with no form in the target, gives one substitute each. The
    // substitute depends on the target: U+FFFD for UTF-8 and UTF-16 (FD FF in little-endian
    // order), and '?' for EUC-JP and JIS.
    struct Case {
        const char* what;
        std::string sjis;
        TEncoding to;
        std::string out;
        int substituted;
    } cases[] = {
        {"0x80 alone", "a\x80z", TEncoding::Utf8, "a\xEF\xBF\xBDz", 1},
        {"dangling lead at the end", "ab\x83", TEncoding::Utf8, "ab\xEF\xBF\xBD", 1},
        {"lead with a bad trail keeps the next line", "\x81\x0A" "b", TEncoding::Utf8, "\xEF\xBF\xBD" "b", 1},
        {"user-defined area to EUC-JP-MS", "\xF0\x40", TEncoding::EucJp, "\xF5\xA1", 0},
        {"IBM extension to plain JIS", "\xFA\x5C" "a", TEncoding::Iso2022Jp, "?a", 1},
        {"NEC-selected IBM to JIS", "\xED\x40", TEncoding::Iso2022Jp, "?", 1},
        {"lone 0xFD to JIS", "\xFD", TEncoding::Iso2022Jp, "?", 1},
        {"ソ to JIS", "\x83\x5C", TEncoding::Iso2022Jp, "\x1b$B\x25\x3d\x1b(B", 0},
        {"BOM when asked", "a", TEncoding::Utf8Bom, "\xEF\xBB\xBF" "a", 0},
        {"no BOM otherwise", "a", TEncoding::Utf8, "a", 0},
        {"0x80 to UTF-16", "\x80", TEncoding::Utf16Le, std::string("\xFD\xFF", 2), 1},
        {"0x80 to EUC-JP", "\x80" "a", TEncoding::EucJp, "?a", 1},
    };
    for (const auto& c : cases) {
        auto r = FromShiftJis(c.sjis, c.to);
        EXPECT_EQ(r.bytes, c.out) << c.what;
        EXPECT_EQ(r.substituted, c.substituted) << c.what;
    }
    // Long text with a bad byte in the middle converts to the end.
    std::string longText(100000, 'a');
    // A single 0x80 at position 50000 in 100000 ASCII bytes must give 100002 bytes of output,
    // because that one byte becomes the three-byte UTF-8 form of U+FFFD. A conversion that stopped
    // at the bad byte would fail the size check.
    longText[50000] = '\x80';
    auto r = FromShiftJis(longText, TEncoding::Utf8);
    EXPECT_EQ(r.bytes.size(), longText.size() + 2);
    EXPECT_EQ(r.substituted, 1);
}

TEST(ConvertTest, TextFullOfSubstitutesConvertsWhole) {
    // Every character substituted, through the tables and through plain iconv.
    const size_t n = 60000;
    // Builds n copies of a unit. With n = 60000, every input is long and made up entirely of
    // substitutable units.
    auto repeated = [&](std::string_view unit) {
        std::string text;
        for (size_t i = 0; i < n; ++i) text += unit;
        return text;
    };
    // Every case is made only of substitutes, and it runs in both directions. The expected output
    // is unitOut repeated n times. For example, 60000 broken CP932 bytes give 60000 × 3 bytes of
    // U+FFFD.
    struct Case {
        const char* what;
        std::string in;
        TEncoding from, to;
        std::string unitOut;
    } cases[] = {
        {"broken CP932 bytes", std::string(n, '\x80'), TEncoding::ShiftJis, TEncoding::Utf8, "\xEF\xBF\xBD"},
        {"U+FFFD has no CP932 form", repeated("\xEF\xBF\xBD"), TEncoding::Utf8, TEncoding::ShiftJis, "?"},
        {"broken UTF-8 bytes", std::string(n, '\xFF'), TEncoding::Utf8, TEncoding::ShiftJis, "?"},
        {"lone UTF-16 surrogates", repeated(std::string("\x00\xD8", 2)), TEncoding::Utf16Le, TEncoding::ShiftJis, "?"},
    };
    for (const auto& c : cases) {
        // The source picks the direction. ShiftJis as the source means FromShiftJis into c.to; any
        // other source goes through ToShiftJis.
        auto r = c.from == TEncoding::ShiftJis ? FromShiftJis(c.in, c.to) : ToShiftJis(c.in, c.from);
        EXPECT_EQ(r.bytes, repeated(c.unitOut)) << c.what;
        // The count must equal n exactly, so even a run made entirely of substitutes counts each
        // one.
        EXPECT_EQ(r.substituted, static_cast<int>(n)) << c.what;
    }
}

TEST(ConvertTest, ExactConversionsRefuseWhatDoesNotMap) {
    // The Exact variants return nullopt as soon as any character has no mapping or the input is
    // malformed. They never substitute, and the ASCII around a converted character is kept.
    EXPECT_EQ(common::Utf8ToSjisExact("\xE3\x82\xBD.htm"), std::optional<std::string>("\x83\x5C.htm"));
    EXPECT_EQ(common::Utf8ToSjisExact("\xED\x95\x9C.htm"), std::nullopt);  // 한
    EXPECT_EQ(common::Utf8ToSjisExact("bad\xFF"), std::nullopt);
    EXPECT_EQ(common::SjisToUtf8Exact("\x95\x5C.htm"), std::optional<std::string>("\xE8\xA1\xA8.htm"));
    EXPECT_EQ(common::SjisToUtf8Exact("\x80.htm"), std::nullopt);
    // A BOM in a name is a character like any other and has no CP932 form.
    EXPECT_EQ(common::Utf8ToSjisExact("\xEF\xBB\xBFx"), std::nullopt);
}

TEST(ConvertTest, Utf16ForWidgets) {
    // SjisToUtf16 and Utf16ToSjis work with u16string values. The emoji is one surrogate pair, and
    // it becomes one '?' and one counted substitution.
    EXPECT_EQ(common::SjisToUtf16("A\x83\x5C\x87\x40"), u"Aソ①");
    int bad = -1;
    EXPECT_EQ(common::Utf16ToSjis(u"表\U0001F600", &bad), "\x95\x5C?");
    EXPECT_EQ(bad, 1);
}

TEST(ConvertTest, DetectsEncodings) {
    struct Case {
        const char* what;
        std::string bytes;
        TEncoding expected;
    } cases[] = {
        {"UTF-8 BOM", "\xEF\xBB\xBF<html>", TEncoding::Utf8Bom},
        {"UTF-16 BOM", std::string("\xFF\xFE<\0", 4), TEncoding::Utf16Le},
        {"JIS escape", "abc\x1b$B\x30\x21\x1b(B", TEncoding::Iso2022Jp},
        {"plain ASCII", "<html><body>hello</body></html>", TEncoding::ShiftJis},
        {"empty", "", TEncoding::ShiftJis},
        {"UTF-8 fixture", Fix("mixed.utf8"), TEncoding::Utf8},
        {"Shift_JIS fixture", Fix("mixed.sjis"), TEncoding::ShiftJis},
        {"EUC-JP fixture", Fix("mixed.eucjp"), TEncoding::EucJp},
        {"EUC-JP hiragana that also read as half-width kana", "\xA4\xA2\xA4\xA4\xA4\xA6", TEncoding::EucJp},
        {"Shift_JIS hiragana", "\x82\xA0\x82\xA2\x82\xA4", TEncoding::ShiftJis},
        {"Shift_JIS half-width kana only", "\xB1\xB2\xB3", TEncoding::ShiftJis},
    };
    for (const auto& c : cases) {
        // Expected and actual values are compared through Name, so a failure prints labels.
        // ASCII-only and empty input give ShiftJis, and EUC-JP hiragana bytes are not taken for
        // CP932 half-width kana.
        EXPECT_EQ(Name(common::DetectEncoding(c.bytes)), std::string(Name(c.expected))) << c.what;
    }
}

}  // namespace
