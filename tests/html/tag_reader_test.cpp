// The tag reader: tokens of pages and text files, the word cutter, tag
// codes, entities, colours, attribute readers and encodings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/convert.h"
#include "html/page_encoding.h"
#include "html/tag_values.h"
#include "html/tags.h"
#include "support/temp_dir.h"

using namespace html;

namespace {

// Turns a readable UTF-8 literal into the Shift JIS bytes the reader actually takes. The tables
// can then be typed in plain text and still exercise the double-byte paths.
std::string Sjis(const std::string& utf8) { return common::Utf8ToSjis(utf8); }

// Loads the converted page into a fresh list and maps each token's text back to UTF-8, so the
// result compares directly with the table's literals. plainText is passed straight to
// LoadFromBytes; the text-file rows show that it wraps the lines in HTML and BODY tokens and adds
// BR tokens.
std::vector<std::string> TokensOf(const std::string& utf8Page, bool plainText = false) {
    TTagList list;
    list.LoadFromBytes(Sjis(utf8Page), plainText);
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(common::SjisToUtf8(list.Items(i)->Text()));
    return out;
}

// One row of the token table. The name only labels a failing row, and plainText defaults to false,
// so most rows are read as pages.
struct TTokenCase {
    const char* name;
    const char* page;
    std::vector<std::string> tokens;
    bool plainText = false;
};

class TokenTable : public ::testing::TestWithParam<TTokenCase> {};

// The whole token list is compared at once, so an extra, missing, merged or reordered token fails
// the row.
TEST_P(TokenTable, GivesTheTokens) {
    const TTokenCase& c = GetParam();
    EXPECT_EQ(TokensOf(c.page, c.plainText), c.tokens) << c.name;
}

// The TFOOT rows pin down regrouping: a foot that comes before its table's body moves after that
// body, a nested table moves with its cell as one unit, and a section met after a nested table has
// closed belongs to the outer table again. When tables are left unclosed, the page's last text
// token still ends the list.
const TTokenCase kTokenCases[] = {
    {"text file lines end in BR", "a\r\nb\r\n", {"<HTML>", "<BODY>", "a", "<BR>", "b", "</BODY>", "</HTML>"}, true},
    {"a < in a text file still starts a tag", "x<b>y", {"<HTML>", "<BODY>", "x", "<b>", "y", "</BODY>", "</HTML>"},
     true},
    {"a line break between single-byte words is a space", "<BODY>\r\n<p>one\r\ntwo</p>\r\n</BODY>",
     {"<BODY>", "<p>", "one two", "</p>", "</BODY>"}},
    {"Japanese lines join without separator", "<BODY>\r\n<p>日本\r\n語\r\n表\r\nx</p>\r\n</BODY>",
     {"<BODY>", "<p>", "日本語表x", "</p>", "</BODY>"}},
    {"a line break beside an inline tag is a space, before a block tag none",
     "<BODY>see\r\n<a href=x>this</a>\r\nnow\r\n<p>end\r\n</p></BODY>",
     {"<BODY>", "see ", "<a>", "this", "</a>", " now", "<p>", "end", "</p>", "</BODY>"}},
    {"a < that starts no tag is text", "<BODY><p>x <= 10</p>I <3 you<</BODY>",
     {"<BODY>", "<p>", "x &lt;= 10", "</p>", "I &lt;3 you&lt;", "</BODY>"}},
    {"> inside a quoted value does not end the tag", "<BODY><img alt=\"a>b\" title='A > B' class=x\">z</BODY>",
     {"<BODY>", "<img>", "z", "</BODY>"}},
    {"lines in PRE become BR tokens", "<BODY>\r\n<PRE>\r\none\r\ntwo\r\n</PRE>\r\n</BODY>",
     {"<BODY>", "<PRE>", "one", "<BR>", "two", "</PRE>", "</BODY>"}},
    {"line breaks around PRE content vanish", "<PRE>\r\nx\r\n</PRE>", {"<PRE>", "x", "</PRE>"}},
    {"runs of spaces collapse outside PRE", "<BODY>a   b</BODY>", {"<BODY>", "a b", "</BODY>"}},
    {"spaces stay inside PRE", "<BODY><PRE>a   b</PRE></BODY>", {"<BODY>", "<PRE>", "a   b", "</PRE>", "</BODY>"}},
    {"text after each of several PRE blocks on one line is tidied as body text",
     "<BODY><PRE>a  b</PRE>c  d<PRE>e</PRE>  f</BODY>",
     {"<BODY>", "<PRE>", "a  b", "</PRE>", "c d", "<PRE>", "e", "</PRE>", " f", "</BODY>"}},
    {"a tab outside PRE disappears", "<BODY>a\tb</BODY>", {"<BODY>", "ab", "</BODY>"}},
    {"a tab in PRE is eight spaces", "<PRE>a\tb</PRE>", {"<PRE>", "a        b", "</PRE>"}},
    {"textarea lines are tokens of their own", "<TEXTAREA>\r\nl1\r\nl2\r\n</TEXTAREA>",
     {"<TEXTAREA>", "l1", "l2", "</TEXTAREA>"}},
    {"body text lines keep no leading space before a tag: the line break is the one space",
     "<BODY>\r\nx\r\n <B>y</B>\r\n</BODY>", {"<BODY>", "x ", "<B>", "y", "</B>", "</BODY>"}},
    {"BODY tags get lines of their own", "<HTML><BODY bgcolor=red>text</BODY></HTML>",
     {"<HTML>", "<BODY>", "text", "</BODY>", "</HTML>"}},
    {"a < inside a tag is part of it; the first > ends it", "<A TITLE=a<b>>x", {"<A>", ">x"}},
    {"a > outside tags is text", "<BODY>a>b</BODY>", {"<BODY>", "a>b", "</BODY>"}},
    {"double-byte text with 0x5C trail bytes", "<BODY>表示<B>ソ</B></BODY>",
     {"<BODY>", "表示", "<B>", "ソ", "</B>", "</BODY>"}},
    {"a TFOOT before the TBODY moves after it",
     "<TABLE><TFOOT><TR><TD>f</TD></TR><TBODY><TR><TD>b</TD></TR></TABLE>",
     {"<TABLE>", "<TBODY>", "<TR>", "<TD>", "b", "</TD>", "</TR>", "<TFOOT>", "<TR>", "<TD>", "f", "</TD>", "</TR>",
      "</TABLE>"}},
    {"a nested table keeps its own order and its place",
     "<TABLE><TFOOT><TR><TD><TABLE><TBODY><TR><TD>n</TD></TR></TABLE></TD></TR><TBODY><TR><TD>b</TD></TR></TABLE>",
     {"<TABLE>", "<TBODY>", "<TR>", "<TD>", "b", "</TD>", "</TR>", "<TFOOT>", "<TR>", "<TD>", "<TABLE>", "<TBODY>",
      "<TR>", "<TD>", "n", "</TD>", "</TR>", "</TABLE>", "</TD>", "</TR>", "</TABLE>"}},
    {"an unclosed table section still ends at the page's end", "<TABLE><TFOOT>f<TBODY>b",
     {"<TABLE>", "<TBODY>", "<TFOOT>", "f", "b"}},
    {"unclosed tables inside unclosed tables regroup their own sections",
     "<TABLE><TFOOT>f<TABLE><TFOOT>g<TBODY>b",
     {"<TABLE>", "<TFOOT>", "f", "<TABLE>", "<TBODY>", "<TFOOT>", "g", "b"}},
    {"sections in order stay in place", "<TABLE><THEAD>h<TBODY>b<TFOOT>f</TABLE>",
     {"<TABLE>", "<THEAD>", "h", "<TBODY>", "b", "<TFOOT>", "f", "</TABLE>"}},
    {"a nested table out of order inside one in order is regrouped",
     "<TABLE><TBODY><TR><TD><TABLE><TFOOT>f<TBODY>b</TABLE></TD></TR></TABLE>",
     {"<TABLE>", "<TBODY>", "<TR>", "<TD>", "<TABLE>", "<TBODY>", "b", "<TFOOT>", "f", "</TABLE>", "</TD>", "</TR>",
      "</TABLE>"}},
    {"sections after a closed nested table belong to the outer one",
     "<TABLE><TFOOT><TABLE><TBODY>n</TABLE>f<TBODY>b</TABLE>x",
     {"<TABLE>", "<TBODY>", "b", "<TFOOT>", "<TABLE>", "<TBODY>", "n", "</TABLE>", "f", "</TABLE>", "x"}},
};

// Each row of kTokenCases runs as its own test, named by its index under the Reader prefix.
INSTANTIATE_TEST_SUITE_P(Reader, TokenTable, ::testing::ValuesIn(kTokenCases));

TEST(Reader, DeeplyNestedUnclosedTablesKeepEveryToken) {
    // Each level: its body first (holding the next level), then its foot;
    // the page's last token stays last. Regrouping is one pass, so this
    // depth reads as quickly as a flat page of the same size.
    constexpr int kDepth = 40000;
    std::string page;
    // Each repetition adds five tokens (TABLE, TFOOT, f, TBODY, b) and closes nothing, so every
    // repetition opens one more nesting level.
    for (int i = 0; i < kDepth; ++i) page += "<TABLE><TFOOT>f<TBODY>b";
    const std::vector<std::string> tokens = TokensOf(page);
    // Five tokens per level in and out shows that regrouping neither drops nor duplicates a token,
    // even at this depth.
    ASSERT_EQ(tokens.size(), static_cast<size_t>(kDepth) * 5);
    // Every level but the innermost is checked to take three tokens, starting with its TABLE and
    // then its TBODY. This shows that each body was moved ahead of its foot at every level.
    for (size_t level = 0; level + 1 < static_cast<size_t>(kDepth); ++level) {
        ASSERT_EQ(tokens[level * 3], "<TABLE>") << level;
        ASSERT_EQ(tokens[level * 3 + 1], "<TBODY>") << level;
    }
    // The innermost table differs: its TFOOT follows its TBODY directly, because that table's
    // content runs to the page's end.
    EXPECT_EQ(tokens[static_cast<size_t>(kDepth) * 3 - 3], "<TABLE>");
    EXPECT_EQ(tokens[static_cast<size_t>(kDepth) * 3 - 2], "<TBODY>");
    EXPECT_EQ(tokens[static_cast<size_t>(kDepth) * 3 - 1], "<TFOOT>");
    EXPECT_EQ(tokens.back(), "b");
}

TEST(RawBlocks, ScriptsCommentsAndStylesAreOneTokenEach) {
    // The a<b inside the script must not open a tag. The lower-case script and style names come
    // back upper-cased in the tokens.
    auto tokens = TokensOf("<script type=x>if (a<b) {}</script><!-- c\r\nd --><style>p{}</style>x");
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0], "<SCRIPT type=x>if (a<b) {}</SCRIPT>");
    EXPECT_EQ(tokens[1], "<!-- c\r\nd -->");  // CR LF restored inside the block
    EXPECT_EQ(tokens[2], "<STYLE>p{}</STYLE>");
    EXPECT_EQ(tokens[3], "x");
    // Parsing a raw block as a tag gives the unknown code and no attributes, and RebuildText
    // returns the token unchanged. The block therefore round-trips byte for byte.
    TTag tag;
    tag.Parse(Sjis(tokens[0]));
    EXPECT_EQ(tag.Code(), tcUnknown);
    EXPECT_EQ(tag.AttrCount(), 0);
    EXPECT_EQ(tag.RebuildText(), tokens[0]);
}

TEST(RawBlocks, AnUnterminatedCommentTakesTheRestAsOneToken) {
    // Three tokens are expected: BODY, the text a, and a comment that swallows the rest of the
    // page, including the tag after it.
    auto tokens = TokensOf("<BODY>a<!-- b\r\n<P>c");
    ASSERT_EQ(tokens.size(), 3u);
    // The body line after it still counts as continuing a tag.
    EXPECT_EQ(tokens[2], "<!-- b\r\n <P>c");
}

// Whitespace inside tags separates attributes; a line break after "=" does
// not.
struct TAttrCase {
    const char* name;
    const char* page;
    const char* text;
    // Attribute pairs in source order; a name without "=" has an empty value.
    std::vector<std::pair<std::string, std::string>> attrs;
};

class AttrTable : public ::testing::TestWithParam<TAttrCase> {};

// The page goes in as raw bytes without the Shift JIS helper, because every row is ASCII. Only the
// first token is checked: its Text keeps the bare name, and the attributes come out as pairs.
TEST_P(AttrTable, CutsTheWords) {
    const TAttrCase& c = GetParam();
    TTagList list;
    list.LoadFromBytes(c.page, false);
    ASSERT_GE(list.Count(), 1) << c.name;
    const TTag* tag = list.Items(0);
    EXPECT_EQ(tag->Text(), c.text) << c.name;
    std::vector<std::pair<std::string, std::string>> attrs;
    for (int i = 0; i < tag->AttrCount(); ++i) attrs.push_back(tag->AttrPair(i));
    EXPECT_EQ(attrs, c.attrs) << c.name;
}

// "NAME = VALUE" splits into three attributes, one of them with an empty name. An unclosed quote
// ends at the next space. In the row with line breaks, the first token is BODY, which has no
// attributes; the IMG on those lines is checked in LinesOfATagSpreadOverLinesStayApart.
const TAttrCase kAttrCases[] = {
    {"quotes and bare names", "<IMG SRC='a b.gif' ALT=x NOSHADE>", "<IMG>",
     {{"SRC", "a b.gif"}, {"ALT", "x"}, {"NOSHADE", ""}}},
    {"a value-less = at the end ends the tag", "<IMG ALT=>", "<IMG>", {{"ALT", ""}}},
    {"a lone = alone", "<IMG =>", "<IMG>", {}},
    {"spaces around = are not supported", "<A NAME = VALUE>", "<A>", {{"NAME", ""}, {"", ""}, {"VALUE", ""}}},
    {"an unclosed quote runs to the next space", "<A HREF=\"x y>", "<A>", {{"HREF", "x"}, {"y", ""}}},
    {"a tab separates", "<IMG\tSRC=a>", "<IMG>", {{"SRC", "a"}}},
    {"a line break separates", "<BODY>\r\n<IMG\r\nSRC=a.gif\r\nALT=x>\r\n</BODY>", "<BODY>",
     {}},
    {"a line break after = joins", "<A HREF=\r\n\"x\">", "<A>", {{"HREF", "x"}}},
    {"names keep their case", "<img Src=A.GIF>", "<img>", {{"Src", "A.GIF"}}},
};

INSTANTIATE_TEST_SUITE_P(Reader, AttrTable, ::testing::ValuesIn(kAttrCases));

// Tags parsed on their own, as typed or found in stored tag text: the
// name stands wherever the spaces and "=" leave it.
TEST(Attributes, NameAndAttributesOfOddTags) {
    const struct {
        const char* raw;
        const char* text;
        std::vector<std::pair<std::string, std::string>> attrs;
    } cases[] = {
        {"<  IMG  SRC=a  >", "<IMG>", {{"SRC", "a"}}},
        {"<>", "<>", {}},
        {"<   >", "<>", {}},
        {"<=x B>", "<>", {{"B", ""}}},
        {"<A=>", "<A>", {}},
        {"<A=x HREF=\"y\">", "<A>", {{"HREF", "y"}}},
        {"<BR>", "<BR>", {}},
        {"<B", "<B", {}},
    };
    // Each raw tag is parsed alone, without a list. Leading spaces are skipped, and a word
    // touching "=" is not the name: "<=x B>" gives an empty name and B as a bare attribute, and
    // "<A=x ...>" drops the x. "<B", which lacks its ">", stays whole as its text.
    for (const auto& c : cases) {
        TTag tag;
        tag.Parse(c.raw);
        EXPECT_EQ(tag.Text(), c.text) << c.raw;
        std::vector<std::pair<std::string, std::string>> attrs;
        for (int i = 0; i < tag.AttrCount(); ++i) attrs.push_back(tag.AttrPair(i));
        EXPECT_EQ(attrs, c.attrs) << c.raw;
    }
    // A tag keeps its own bytes: moved, or parsed again, it reads the same.
    TTag moved;
    {
        // The source tag is destroyed at the end of this block, so the reads after it show that
        // the moved-to tag does not point into the destroyed one.
        TTag tag;
        tag.Parse(std::string("<FONT COLOR=red SIZE=2>"));
        moved = std::move(tag);
    }
    EXPECT_EQ(moved.Text(), "<FONT>");
    // Attribute lookup ignores case, so "size" finds SIZE.
    EXPECT_EQ(moved.AttrText("size"), "2");
    // A second Parse replaces the earlier attributes entirely: RebuildText shows only the HR's.
    moved.Parse("<HR NOSHADE>");
    EXPECT_EQ(moved.RebuildText(), "<HR NOSHADE>");
}

TEST(Attributes, LinesOfATagSpreadOverLinesStayApart) {
    TTagList list;
    // The IMG is the second token even though its attributes span three lines. Each line becomes
    // an attribute of its own.
    list.LoadFromBytes("<BODY>\r\n<IMG\r\nSRC=a.gif\r\nALT=x>\r\n</BODY>", false);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(1)->AttrText("src"), "a.gif");
    EXPECT_EQ(list.Items(1)->AttrText("ALT"), "x");
}

// RebuildText writes every value in double quotes and leaves bare names without a value.
// OtherAttrs takes a comma-separated list of names to leave out, compared ignoring case; with an
// empty list it returns every attribute. HasBareAttr is true only for a name that has no value.
// IndexOfAttr counts from zero and returns -1 when the name is absent. AttrPair out of range
// returns an empty pair.
TEST(Attributes, RebuildAndOtherAttributes) {
    TTag tag;
    tag.Parse("<IMG SRC='a b.gif' ALT=x NOSHADE>");
    EXPECT_EQ(tag.RebuildText(), "<IMG SRC=\"a b.gif\" ALT=\"x\" NOSHADE>");
    EXPECT_EQ(tag.OtherAttrs("src,Alt"), "NOSHADE");
    EXPECT_EQ(tag.OtherAttrs(""), "SRC=\"a b.gif\" ALT=\"x\" NOSHADE");
    EXPECT_TRUE(tag.HasBareAttr("noshade"));
    EXPECT_FALSE(tag.HasBareAttr("ALT"));
    EXPECT_EQ(tag.IndexOfAttr("alt"), 1);
    EXPECT_EQ(tag.IndexOfAttr("BORDER"), -1);
    EXPECT_EQ(tag.AttrPair(7), (std::pair<std::string, std::string>{}));
}

// Both values start at 7, so a 7 in a row means the reader left the out-parameter alone. AttrInt
// takes only plain non-negative digits that fit in int32_t: "2147483647" passes, "2147483648" does
// not. AttrLength also takes a percentage and returns it negated, so "50%" gives -50.
TEST(Attributes, NumbersAndLengths) {
    struct {
        const char* value;
        int32_t asInt, asLength;  // from a start of 7
    } cases[] = {
        {"40", 40, 40},          {"50%", 7, -50},          {"-3", 7, 7},
        {"12px", 7, 7},          {"", 7, 7},               {"2147483647", 2147483647, 2147483647},
        {"2147483648", 7, 7},    {"99999999999999", 7, 7}, {"x%", 7, 7},
    };
    for (const auto& c : cases) {
        TTag tag;
        tag.Parse(std::string("<TD WIDTH=\"") + c.value + "\">");
        int32_t asInt = 7, asLength = 7;
        tag.AttrInt("width", asInt);
        tag.AttrLength("width", asLength);
        EXPECT_EQ(asInt, c.asInt) << c.value;
        EXPECT_EQ(asLength, c.asLength) << c.value;
    }
    // A missing attribute also leaves the out-parameter unchanged.
    TTag none;
    none.Parse("<TD>");
    int32_t kept = 5;
    none.AttrInt("WIDTH", kept);
    EXPECT_EQ(kept, 5);
}

// TagCodeOf ignores case, and end tags get codes of their own. TH shares TD's code, TFOOT shares
// THEAD's, and EM and STRONG share B's. The name must match exactly, so NOFRAMES, "BR/" and
// BLOCKQUOTEX are unknown. Text without a closing ">", including "<B", and the empty "<>" count as
// text.
TEST(TagCodes, NamesAndShapes) {
    struct {
        const char* text;
        int code;
    } cases[] = {
        {"<P>", tcP},           {"<p>", tcP},         {"</h4>", tcHEnd},      {"<TH>", tcTd},
        {"</TH>", tcTdEnd},     {"<TFOOT>", tcThead}, {"</TFOOT>", tcTheadEnd}, {"<EM>", tcB},
        {"<STRONG>", tcB},      {"<NOFRAME>", tcNoframe}, {"<NOFRAMES>", tcUnknown}, {"<BR/>", tcUnknown},
        {"<BLINK>", tcBlink},   {"<OPTION>", tcOption}, {"ab", tcText},       {"<>", tcText},
        {"<B", tcText},         {"<!-- x -->", tcUnknown}, {"<BLOCKQUOTEX>", tcUnknown},
    };
    for (const auto& c : cases) EXPECT_EQ(TagCodeOf(c.text), c.code) << c.text;
}

// DecodeEntities makes a single pass, so a replacement's output is never decoded again. Names are
// case-sensitive, named entities with no CP932 form stay as written, &nbsp; is kept, numeric
// references are decoded, and a bare "&" is left alone.
TEST(Entities, OneLeftToRightPass) {
    struct {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"a&lt;b&gt;c", "a<b>c"},
        {"&amp;quot;", "&quot;"},  // a replacement is not read again
        {"&amp;amp;", "&amp;"},
        {"&AMP;", "&AMP;"},        // names are case-sensitive
        {"&yen;&copy;&eacute;", "&yen;&copy;&eacute;"},  // CP932 lacks them: kept
        {"&plusmn;&times;&#x3042;&#12354;", "\x81\x7D\x81\x7E\x82\xA0\x82\xA0"},
        {"&nbsp;&#34;&#38;", "&nbsp;\"&"},
        {"& alone &", "& alone &"},
        {"&unknown;", "&unknown;"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeEntities(c.text), c.decoded) << c.text;
}

TEST(Entities, NumericReferencesReadAsUnicode) {
    // NextChar reads one character at pos, advances pos past it and returns a 16-bit code. Decimal
    // and hex references to the same character give the same Shift JIS code. A zero, unmappable,
    // overflowing or unterminated reference is given back one character at a time, so the text
    // survives verbatim.
    TTagList list;
    struct {
        const char* text;
        std::vector<uint16_t> codes;
    } cases[] = {
        {"&#65;", {'A'}},
        {"&#x41;&#X41;", {'A', 'A'}},
        {"&#12354;&#x3042;", {0x82A0, 0x82A0}},  // あ
        {"&#63647;&#63996;", {0xF89F, 0xF9FC}},  // i-mode pictograms are named by their code
        {"&#233;", {'&', '#', '2', '3', '3', ';'}},  // CP932 lacks é: the builder keeps the reference
        {"&#0;", {'&', '#', '0', ';'}},
        {"&#65535;", {'&', '#', '6', '5', '5', '3', '5', ';'}},
        {"&#99999999999;a", {'&', '#', '9', '9', '9', '9', '9', '9', '9', '9', '9', '9', '9', ';', 'a'}},
        {"&#12", {'&', '#', '1', '2'}},
        {"\x95\x5C\x83\x5C", {0x955C, 0x835C}},
    };
    for (const auto& c : cases) {
        std::vector<uint16_t> codes;
        std::string_view text = c.text;
        for (size_t pos = 0; pos < text.size();) codes.push_back(list.NextChar(text, pos));
        EXPECT_EQ(codes, c.codes) << c.text;
    }
}

// The second argument is the fallback: -7 comes back for an empty value, an unknown name or a bad
// digit. Results have their bytes swapped, so "#123456" gives 0x563412, and the "#" is optional.
// The rows show that with seven or eight digits only the last six count ("#1FF0000" gives
// 0x0000FF), while nine digits fall back.
TEST(Colors, NamesHexAndFallbacks) {
    struct {
        const char* value;
        int32_t color;
    } cases[] = {
        {"RED", 0x0000FF},         {"red", 0x0000FF},         {"#00ff00", 0x00FF00},  {"0000FF", 0xFF0000},
        {"#123456", 0x563412},     {"LightGoldenrodYellow", 0xD2FAFA}, {"", -7},     {"lightgray", -7},
        {"grey", -7},              {"#", -7},                 {"#12345G", -7},        {"#1FF0000", 0x0000FF},
        {"#FFFFFFFFF", -7},        {"FFFFFFFF", 0xFFFFFF},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadColor(c.value, -7), c.color) << c.value;
}

// listType starts at 99 in each row, so an expected 99 means ReadListType left it unchanged. This
// is so for every TYPE value that is an input type rather than a list type.
TEST(Readers, KeywordsOfTheBuilder) {
    struct {
        const char* tag;
        int fontSize, clear, inputType;
        uint8_t listType;  // from 99
    } cases[] = {
        {"<X SIZE=+2 TYPE=circle>", 15, 2, 12, 13},   {"<X SIZE=-1 TYPE=A>", 8, 2, 12, 16},
        {"<X SIZE=+9 TYPE=a>", 19, 2, 12, 17},        {"<X SIZE=-9 TYPE=SQUARE>", 13, 2, 12, 14},
        {"<X SIZE=+0 TYPE=i>", 0, 2, 12, 19},         {"<X SIZE=5 TYPE=Radio>", 5, 2, 14, 99},
        {"<X SIZE=x TYPE=hidden>", 0, 2, 17, 99},     {"<X SIZE=25 TYPE=IMAGE>", 0, 2, 18, 99},
        {"<X CLEAR=left>", 0, 3, 12, 99},             {"<X CLEAR=RIGHT>", 0, 4, 12, 99},
        {"<X CLEAR=all>", 0, 5, 12, 99},              {"<X ID=1 CLEAR=left>", 0, 2, 12, 99},
    };
    for (const auto& c : cases) {
        TTag tag;
        tag.Parse(c.tag);
        // A size that is not a number, or is out of range, gives 0, as do a missing size and "+0".
        EXPECT_EQ(FontSizeCode(tag.AttrText("SIZE")), c.fontSize) << c.tag;
        EXPECT_EQ(BreakClearCode(tag), c.clear) << c.tag;
        EXPECT_EQ(InputTypeCode(tag), c.inputType) << c.tag;
        uint8_t listType = 99;
        ReadListType(tag, listType);
        EXPECT_EQ(listType, c.listType) << c.tag;
    }
    // ReadAlign looks the value up in the keyword table it is given, and that table decides the
    // result. With kTableAligns, "absmiddle" gives 0; with kImageAligns, it gives 6.
    TTag img;
    img.Parse("<IMG ALIGN=absmiddle VALIGN=center>");
    uint8_t align = 0, valign = 0;
    ReadAlign(img, "ALIGN", kTableAligns, align);
    EXPECT_EQ(align, 0);
    ReadAlign(img, "ALIGN", kImageAligns, align);
    EXPECT_EQ(align, 6);
    ReadVAlign(img, "VALIGN", valign);
    EXPECT_EQ(valign, 4);
}

TEST(BaseAddress, OnlyRelativeAddressesGetTheBase) {
    // While BaseHref is empty, addresses come back unchanged.
    TTagList list;
    EXPECT_EQ(list.ResolveBase("a.gif"), "a.gif");
    list.BaseHref = "site/dir";
    struct {
        const char* address;
        const char* resolved;
    } cases[] = {
        {"a.gif", "site/dir/a.gif"},          {"/a.gif", "site/dir/a.gif"},
        {"http://x/a.gif", "http://x/a.gif"}, {"HTTPS://x/", "HTTPS://x/"},
        {"mailto:a@b.jp", "mailto:a@b.jp"},   {"//host/a", "//host/a"},
        {"file://c/a", "file://c/a"},         {"", ""},
        {"#top", "site/dir/#top"},
    };
    // A relative address gets the base and a "/", and a leading "/" is not doubled. Addresses that
    // start with a scheme (in any case) or with "//" are left alone, and an empty address stays
    // empty. A fragment such as "#top" is joined like any relative address.
    for (const auto& c : cases) EXPECT_EQ(list.ResolveBase(c.address), c.resolved) << c.address;
    // A base that already ends in "/" gets no second slash.
    list.BaseHref = "http://h/d/";
    EXPECT_EQ(list.ResolveBase("a.gif"), "http://h/d/a.gif");
}

TEST(TextAttributes, ReadOutOfRawTagTexts) {
    // AttrOfImgText reads attributes from text that has no tag name, with attributes split by CR
    // LF. AttrOfTagText tolerates spaces around the tag. A missing attribute gives an empty
    // string.
    EXPECT_EQ(AttrOfImgText("SRC=\"a.gif\"\r\nUSEMAP=\"#m\"", "usemap"), "#m");
    EXPECT_EQ(AttrOfTagText("  <META NAME=x CONTENT=\"y z\">  ", "content"), "y z");
    EXPECT_EQ(AttrOfTagText("<META>", "content"), "");
}

TEST(Charsets, ContentValuesAndTheFirstMeta) {
    // The charset key is matched ignoring case and may have spaces around "=". Single or double
    // quotes are stripped, and a content value without a charset gives an empty string.
    EXPECT_EQ(CharsetOfContent("text/html; charset=Shift_JIS"), "Shift_JIS");
    EXPECT_EQ(CharsetOfContent("text/html;CHARSET = \"euc-jp\" "), "euc-jp");
    EXPECT_EQ(CharsetOfContent("text/html; charset='utf-8'"), "utf-8");
    EXPECT_EQ(CharsetOfContent("text/html"), "");
    // DeclaredCharset skips a META inside a comment and a META without http-equiv. It takes the
    // first real declaration even when that one is spread over lines and in lower case, so the
    // later utf-8 META is ignored.
    EXPECT_EQ(DeclaredCharset("<!-- <META HTTP-EQUIV=Content-Type CONTENT=\"text/html; charset=utf-8\"> -->"
                              "<meta name=x><META\r\nhttp-equiv=\"content-type\" content=\"text/html; charset=euc-jp\">"
                              "<META HTTP-EQUIV=Content-Type CONTENT=\"text/html; charset=utf-8\">"),
              "euc-jp");
    // A charset the table does not know falls back to code page 932.
    EXPECT_EQ(CodePageOfCharset("EUC-KR"), 949);
    EXPECT_EQ(CodePageOfCharset("x-unknown"), 932);
}

// One small page written by iconv in each encoding reads to the same CP932
// text; NEC specials, the wave dash and half-width kana where the encoding
// holds them.
struct TEncodingCase {
    // Fixture file name under html/.
    const char* file;
    // Whether the fixture holds a third text line with the NEC specials and half-width kana; the
    // JIS page lacks it.
    bool withSpecials;
};

class EncodingTable : public ::testing::TestWithParam<TEncodingCase> {};

TEST_P(EncodingTable, ReadsToShiftJis) {
    // LoadFromFile finds the encoding on its own. Directory becomes the fixture folder, and
    // Substituted at 0 means no byte of the fixture was broken.
    const TEncodingCase& c = GetParam();
    TTagList list;
    list.LoadFromFile(testing_support::Fixture(std::string("html/") + c.file));
    EXPECT_EQ(list.Directory, testing_support::Fixture("html/"));
    EXPECT_EQ(list.Substituted, 0);
    std::vector<std::string> texts;
    // Only text tokens are collected, so the tags around them may differ between fixtures.
    for (int i = 0; i < list.Count(); ++i) {
        if (list.Items(i)->Code() == tcText) texts.emplace_back(list.Items(i)->Text());
    }
    // The UTF-8 pages hold the wave dash as U+301C, which CP932 has no
    // exact form for (its 0x8160 reads as U+FF5E): it stays a reference.
    const bool unicode = std::string(c.file).find("utf8") != std::string::npos;
    std::vector<std::string> expected = {"\x95\x5C\x8E\xA6\x83\x65\x83\x58\x83\x67",  // 表示テスト
                                         std::string("\x95\x5C\x8E\xA6\x82\xC6\x83\x5C\x83\x74\x83\x67") +
                                             (unicode ? "&#x301C;" : "\x81\x60") + "\x94\x67"};
    if (c.withSpecials) expected.push_back("\x87\x40\x87\x8A\xB6\xDE\xB7\xDE");  // ①㈱ｶﾞｷﾞ
    EXPECT_EQ(texts, expected) << c.file;
}

INSTANTIATE_TEST_SUITE_P(Reader, EncodingTable,
                         ::testing::Values(TEncodingCase{"enc_sjis.html", true}, TEncodingCase{"enc_eucjp.html", true},
                                           TEncodingCase{"enc_jis.html", false},
                                           TEncodingCase{"enc_utf8.html", true},
                                           TEncodingCase{"enc_utf8bom.html", true}));

TEST(Encodings, JisWithHalfWidthKanaAndRow13) {
    // The text tokens are joined, so the check does not depend on where the text splits into
    // tokens.
    TTagList list;
    list.LoadFromFile(testing_support::Fixture("html/enc_jis_kana.html"));
    std::string text;
    for (int i = 0; i < list.Count(); ++i) {
        if (list.Items(i)->Code() == tcText) text += list.Items(i)->Text();
    }
    EXPECT_EQ(text, "\x87\x40\xB6\xDE\xB7\xDE");
}

TEST(Encodings, CharactersShiftJisLacksBecomeReferencesAndBrokenBytesAreCounted) {
    // Characters with no Shift JIS form become hex references. The invalid 0xFF becomes &#xFFFD;
    // and is the only thing Substituted counts, so the count is 1. The four-byte sequence becomes
    // one reference above U+FFFF.
    testing_support::TempDir dir;
    // U+00E9 has no CP932 form, nor U+301C (CP932's wave dash reads as
    // U+FF5E) or U+00A5 (its 0x5C is the backslash); 0xFF is no UTF-8.
    std::string path = dir.write("p.html",
                                 "<META HTTP-EQUIV=Content-Type CONTENT=\"text/html; charset=utf-8\">"
                                 "<BODY>caf\xC3\xA9 \xE3\x80\x9C\xEF\xBD\x9E\xC2\xA5\xFF\xF0\x9F\x98\x80</BODY>");
    TTagList list;
    list.LoadFromFile(path);
    EXPECT_EQ(list.Substituted, 1);
    // Four tokens: META, BODY, the text and the end of BODY.
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Items(2)->Text(), "caf&#xE9; &#x301C;\x81\x60&#xA5;&#xFFFD;&#x1F600;");
}

TEST(Encodings, UndeclaredUtf8AndJisAreRecognised) {
    // Without any META, valid UTF-8 multi-byte text is recognised, converted and reported in
    // DetectedCharset.
    TTagList utf8;
    utf8.LoadFromBytes("<BODY>\xE8\xA1\xA8</BODY>", false);  // 表
    ASSERT_EQ(utf8.Count(), 3);
    EXPECT_EQ(utf8.Items(1)->Text(), "\x95\x5C");
    EXPECT_EQ(utf8.DetectedCharset, "UTF-8");

    // JIS escape sequences are recognised the same way.
    TTagList jis;
    jis.LoadFromBytes("<BODY>\x1B$BI=\x1B(B</BODY>", false);
    ASSERT_EQ(jis.Count(), 3);
    EXPECT_EQ(jis.Items(1)->Text(), "\x95\x5C");
    EXPECT_EQ(jis.DetectedCharset, "ISO-2022-JP");

    // Half-width kana as CP932 bytes happen to be valid UTF-8 only by
    // chance with ASCII around; a page of Japanese CP932 text is not.
    TTagList sjis;
    // Shift JIS bytes that are not valid UTF-8 pass through, and DetectedCharset stays empty.
    sjis.LoadFromBytes("<BODY>\x95\x5C\x8E\xA6</BODY>", false);
    EXPECT_EQ(sjis.Items(1)->Text(), "\x95\x5C\x8E\xA6");
    EXPECT_EQ(sjis.DetectedCharset, "");
}

TEST(Encodings, UndeclaredBytesStayAsTheyAre) {
    std::string euc = "\xC9\xBD\xBC\xA8";  // 表示 in EUC-JP, read as CP932 bytes
    // Undeclared EUC-JP bytes are not converted; they stay exactly as read.
    TTagList list;
    list.LoadFromBytes("<BODY>" + euc + "</BODY>", false);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(1)->Text(), euc);
}

TEST(Files, TextFilesAndMissingFiles) {
    testing_support::TempDir dir;
    TTagList list;
    // The .txt extension selects text mode: two lines give seven tokens, with BR as the fourth.
    list.LoadFromFile(dir.write("notes.txt", "a\nb"));
    ASSERT_EQ(list.Count(), 7);
    EXPECT_EQ(list.Items(3)->Text(), "<BR>");
    // Items returns nullptr for an index past the end or below zero.
    EXPECT_EQ(list.Items(7), nullptr);
    EXPECT_EQ(list.Items(-1), nullptr);
    // An upper-case .SHTML is read as a page, and reloading the list replaces its earlier tokens:
    // one token, "a b".
    list.LoadFromFile(dir.write("page.SHTML", "a\nb"));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0)->Text(), "a b");
    // A missing file throws rather than leaving an empty list.
    EXPECT_THROW(list.LoadFromFile(dir.file("missing.html")), std::exception);
}

TEST(Files, ProgressIsReportedPerTokenAndCleared) {
    TTagList list;
    std::vector<int> seen;
    // Progress gets a percentage after each token: four tokens give 25, 50, 75 and 100. A final 0
    // then clears it.
    list.Progress = [&](int p) { seen.push_back(p); };
    list.LoadFromBytes("<B>a</B>b", false);
    EXPECT_EQ(seen, (std::vector<int>{25, 50, 75, 100, 0}));
}

}  // namespace
