/*
 * Checks the encoding list in both directions. The default entries must write out as the
 * encode.ini fixture and parse back from it. Name lookups ignore case, and any out-of-range index
 * falls back to the Shift_JIS entry. Lines split into comma-separated fields, and loading returns
 * the defaults whenever no usable line can be read. Each save or load case uses its own temporary
 * folder, so no case sees another's file.
 */
#include <gtest/gtest.h>

#include "common/convert.h"
#include "shell/encoding_list.h"
#include "support/temp_dir.h"

namespace shell {
namespace {

using common::SjisToUtf8;
using common::Utf8ToSjis;
using testing_support::Fixture;
using testing_support::ReadAll;
using testing_support::TempDir;

TEST(EncodingList, DefaultsAreWrittenAsTheHandMadeFile) {
    // The writer's text must equal the fixture byte for byte, and parsing the fixture must give
    // the defaults, so a change to the writer, the reader or the defaults breaks this test.
    EXPECT_EQ(EncodeFileText(DefaultEncodings()), ReadAll(Fixture("shell/encode.ini")));
    EXPECT_EQ(ParseEncodeFile(ReadAll(Fixture("shell/encode.ini"))), DefaultEncodings());
}

TEST(EncodingList, LookupsIgnoreCaseAndUnknownIndexesGiveShiftJis) {
    TSysFontList list = DefaultEncodings();
    EXPECT_EQ(list.Count(), 11);
    // Find returns a zero-based position among the 11 defaults, so Shift_JIS is at 3; a name not
    // in the list gives -1 instead of a fallback.
    EXPECT_EQ(list.Find("shift_jis"), 3);
    EXPECT_EQ(list.Find("EUC-JP"), 5);
    EXPECT_EQ(list.Find("koi8-r"), -1);
    // -1 is below the range, 11 is one past the last of 11 entries, and 1000 is far beyond; Item
    // gives the same Shift_JIS entry for all three instead of failing.
    for (int index : {-1, 11, 1000}) {
        const TSysFont& f = list.Item(index);
        EXPECT_EQ(f.name, "Shift_JIS");
        // displayName holds Shift_JIS bytes, so it is converted to UTF-8 before it is compared
        // with the literal.
        EXPECT_EQ(SjisToUtf8(f.displayName), "日本語(Shift-JIS)");
        EXPECT_EQ(f.codePage, 932);
        EXPECT_EQ(f.charset, 128);
    }
    EXPECT_EQ(list.ForName("big5").codePage, 950);
    // Unlike Find, ForName never reports a miss: an unknown name gives the Shift_JIS entry.
    EXPECT_EQ(list.ForName("unknown").name, "Shift_JIS");

    TSysFontList copy;
    // Assign makes an independent copy: deleting from it leaves the original at 11 entries.
    copy.Assign(list);
    copy.Delete(0);
    EXPECT_EQ(copy.Count(), 10);
    EXPECT_EQ(list.Count(), 11);
    EXPECT_FALSE(copy.Add(list.Item(3)));  // the name is there already
}

TEST(EncodingList, ReadingKeepsGoodLinesAndTheFirstOfEachName) {
    // Only well-formed lines are kept, and when a name repeats only its first line counts; the
    // four cases below are the survivors in file order.
    TSysFontList list = ParseEncodeFile(ReadAll(Fixture("shell/encode_read.ini")));
    struct Case {
        const char* name;
        const char* prop;
        const char* fixed;
        const char* display;
        int codePage, charset;
    };
    const Case expected[] = {
        {"Shift_JIS", "ＭＳ Ｐ明朝", "ＭＳ 明朝", "日本語(Shift-JIS)", 932, 128},
        {"x-quoted", "The \"Best\" Font", "Mono", "引用\"符\"", 1252, 0},
        {"plain", "Arial", "Courier", "表示", 1252, 0},
        {"tail", "a", "b", "d", 949, 129},
    };
    ASSERT_EQ(list.Count(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < list.Count(); ++i) {
        const TSysFont& f = list.Item(i);
        const Case& c = expected[i];
        // Expected fields are written in UTF-8 and converted to Shift_JIS, because parsed fields
        // keep the file's own bytes.
        EXPECT_EQ(f, (TSysFont{Utf8ToSjis(c.name), Utf8ToSjis(c.prop), Utf8ToSjis(c.fixed), Utf8ToSjis(c.display),
                               c.codePage, c.charset}))
            << c.name;
    }
}

TEST(EncodingList, CommaTextFields) {
    struct Case {
        const char* line;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {R"("a","b c","")", {"a", "b c", ""}},
        {R"("say ""hi""",x)", {"say \"hi\"", "x"}},
        {"a b,c", {"a", "b", "c"}},
        {" a , b ,", {"a", "b", ""}},
        {R"("open)", {"open"}},
        {"", {}},
    };
    // Quoted fields may hold blanks and use a doubled quote for one quote. Unquoted text is split
    // at blanks as well as commas and trimmed. A trailing comma adds an empty last field, an
    // unclosed quote runs to the end of the line, and an empty line gives no fields.
    for (const Case& c : cases) EXPECT_EQ(SplitCommaText(c.line), c.fields) << c.line;
}

TEST(EncodingList, QuotesInsideFieldsSurviveTheFile) {
    TempDir dir;
    TSysFontList list;
    // These fields hold quotes, a comma and trailing quotes, so the writer must quote them for the
    // load to give the same list back.
    list.Add({"x-q", Utf8ToSjis("\"ＭＳ\" Ｐ"), "A,B", Utf8ToSjis("表示\"\""), 1252, 0});
    list.Add({"Shift_JIS", "p", "f", "d", 932, 128});
    ASSERT_TRUE(SaveEncodeFile(dir.path(), list));
    // Each field is written wrapped in quotes with any inner quote doubled, so a field that starts
    // with a quote begins with three quotes in a row.
    EXPECT_EQ(ReadAll(dir.file("encode.ini")).substr(0, 16), "\"x-q\",\"\"\"\x82\x6c\x82\x72\"\" ");
    EXPECT_EQ(LoadEncodeFile(dir.path()), list);
}

TEST(EncodingList, FallsBackToTheDefaultsWhenNothingIsReadable) {
    struct Case {
        const char* why;
        const char* content;  // nullptr: no file
    };
    // The first broken line has two fields, and the second has six but no numbers in its last two.
    // The junk line has five fields. None makes an entry, so loading acts as if the file were
    // empty.
    const Case cases[] = {
        {"no file", nullptr},
        {"empty file", ""},
        {"only broken lines", "\"a\",\"b\"\r\n\"c\",\"d\",\"e\",\"f\",\"x\",\"y\"\r\n"},
        {"binary junk", "\x01\x02\xff\xfe,,,,\r\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (c.content) dir.write("encode.ini", c.content);
        EXPECT_EQ(LoadEncodeFile(dir.path()), DefaultEncodings()) << c.why;
    }
    // A name that cannot be read as a file.
    TempDir dir;
    // Writing a file beneath encode.ini makes encode.ini a folder, so opening it as a file fails
    // and the defaults are returned.
    dir.write("encode.ini/inside", "");
    EXPECT_EQ(LoadEncodeFile(dir.path()), DefaultEncodings());
}

}  // namespace
}  // namespace shell
