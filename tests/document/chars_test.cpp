// Characters: decoration read and written through the target mode, applied
// styles, search folding, measuring, double-byte repair, typed codes, and
// the size of line ends.
#include "document/objects.h"
#include "glyph_fixture.h"

namespace glyph_test {
namespace {

// Exercises TChar decoration under the three target modes, along with applied character styles,
// loose search matching, measuring with fixed metrics, repair of double-byte pairs typed as bytes,
// half-width kana widening, line-end sizes and invalidation. TargetMode 0 reads and writes
// everything; mode 1 hides it all, ruby and NOBR included; mode 2 keeps only blink and colour.
// Reading never rewrites the stored decoration. Rich builds a decoration with every field set, so
// any field a mode hides shows up in the comparison.
TDecorateValue Rich() {
    TDecorateValue v;
    v.Size = 5;
    v.Color = 0x0000FF;
    v.Style = stBold | stBlink;
    v.Face = "Arial";
    v.NoBr = 1;
    v.Ruby = "yomi";
    return v;
}

TEST_F(GlyphTest, TargetModeGatesWhatDecorationReads) {
    Type("a");
    TChar& ch = CharAt(0, 0);
    ch.SetDecoration(Rich());
    struct TCase {
        int target;
        int size;
        uint8_t style;
        int32_t color;
        const char* face;
        const char* ruby;
        bool nobr;
    };
    // Mode 1 reads colour as -1 and every other field as empty; mode 2 reads only the blink bit
    // and the colour.
    const TCase cases[] = {
        {0, 5, stBold | stBlink, 0x0000FF, "Arial", "yomi", true},
        {1, 0, 0, -1, "", "", false},
        {2, 0, stBlink, 0x0000FF, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        control.Settings.TargetMode = c.target;
        EXPECT_EQ(ch.FontSize(), c.size);
        EXPECT_EQ(ch.Style(), c.style);
        EXPECT_EQ(ch.Color(), c.color);
        EXPECT_EQ(ch.Face(), c.face);
        EXPECT_EQ(ch.FaceName(), c.face);
        EXPECT_EQ(ch.Ruby(), c.ruby);
        EXPECT_EQ(ch.NoWrap(), c.nobr);
        EXPECT_EQ(ch.InNobr(), c.nobr);
        EXPECT_EQ(ch.Decoration(), Rich());  // what is stored never changes by reading
    }
}

TEST_F(GlyphTest, TargetModeGatesWhichSettersApply) {
    struct TCase {
        int target;
        int size;
        uint8_t style;
        int32_t color;
        const char* face;
    };
    // Start from B+I; try size 6, style U+BLINK, colour red, face "Courier".
    const TCase cases[] = {
        {0, 6, stUnderline | stBlink, 0x0000FF, "Courier"},
        {1, 0, stBold | stItalic, -1, ""},
        {2, 0, stBold | stItalic | stBlink, 0x0000FF, ""},
    };
    // Each case starts from a fresh body and sets bold and italic under mode 0, so only the
    // setters run under the case's mode. In mode 2 the style setter keeps bold and italic and adds
    // blink only, dropping underline.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        body = TColumn::CreateBody(control);
        control.Settings.TargetMode = 0;
        Type("a");
        TChar& ch = CharAt(0, 0);
        ch.SetStyle(stBold | stItalic);
        control.Settings.TargetMode = c.target;
        ch.SetFontSize(6);
        ch.SetStyle(stUnderline | stBlink);
        ch.SetColor(0x0000FF);
        ch.SetFace("Courier");
        ch.SetRuby("r");
        ch.SetNoWrap(true);
        const TDecorateValue& d = ch.Decoration();
        EXPECT_EQ(d.Size, c.size);
        EXPECT_EQ(d.Style, c.style);
        EXPECT_EQ(d.Color, c.color);
        EXPECT_EQ(d.Face, c.face);
        EXPECT_EQ(d.Ruby, "r");  // ruby and NOBR apply in every mode
        EXPECT_EQ(d.NoBr, 1);
    }
}

// Fields left at their keep values stay: size -1 and colour -2 keep 5 and 0x0000FF. Style and face
// are replaced, and the ruby reads empty after the style is applied.
TEST_F(GlyphTest, AppliedStylesKeepWhatTheyDoNotSet) {
    Type("a");
    TChar& ch = CharAt(0, 0);
    ch.SetDecoration(Rich());
    TCharStyle keep;
    keep.Size = -1;
    keep.Color = -2;
    keep.Style = stItalic;
    keep.Face = "Gothic";
    ch.ApplyCharStyle(keep);
    EXPECT_EQ(ch.Decoration().Size, 5);
    EXPECT_EQ(ch.Decoration().Color, 0x0000FF);
    EXPECT_EQ(ch.Decoration().Style, stItalic);
    EXPECT_EQ(ch.Decoration().Face, "Gothic");
    EXPECT_EQ(ch.Decoration().Ruby, "");

    TCharStyle set;
    set.Size = 2;
    set.Color = 0x00FF00;
    control.Settings.TargetMode = 2;  // sizes stay in the later i-mode
    ch.ApplyCharStyle(set);
    EXPECT_EQ(ch.Decoration().Size, 5);
    EXPECT_EQ(ch.Decoration().Color, 0x00FF00);
    control.Settings.TargetMode = 1;  // nothing applies in the first i-mode
    set.Color = 0x123456;
    ch.ApplyCharStyle(set);
    EXPECT_EQ(ch.Decoration().Color, 0x00FF00);
}

// With false, SameChar compares codes exactly. With true, it also folds ASCII case, full-width
// letters and digits to single-byte ones, half-width katakana to full-width, and hiragana to
// katakana.
TEST(SameChar, LooseSearchFoldsWidthCaseAndKana) {
    platform::TFixedMetrics metrics;
    TGlyphControl control(metrics);
    struct TCase {
        uint16_t a, b;
        bool strict, loose;
    };
    const TCase cases[] = {
        {'a', 'a', true, true},
        {'a', 'A', false, true},
        {'A', 0x8260, false, true},     // Ａ
        {'a', 0x8281, false, true},     // ａ
        {0x8281, 0x8260, false, true},  // ａ and Ａ
        {'7', 0x8256, false, true},     // ７
        {0xB1, 0x8341, false, true},    // ｱ and ア
        {0x82A0, 0x8341, false, true},  // あ and ア
        {0x82DE, 0x8380, false, true},  // む and ム, past the gap at 0x837F
        {0x82F1, 0x8393, false, true},  // ん and ン
        {'a', 'b', false, false},
        {0x82A0, 0x82A2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.a << " " << c.b);
        TChar ch(control, c.a);
        EXPECT_EQ(ch.SameChar(c.b, false), c.strict);
        EXPECT_EQ(ch.SameChar(c.b, true), c.loose);
    }
}

TEST_F(GlyphTest, CharactersMeasureWithTheirResolvedFont) {
    // Fixed metrics: single byte p/2 wide, double byte p, bold +1; height p + underline 1.
    struct TCase {
        const char* name;
        uint16_t code;
        int paragraphType;
        TDecorateValue decoration;
        int width, height;
    };
    auto deco = [](int size, uint8_t style, std::string ruby = "") {
        TDecorateValue v;
        v.Size = size;
        v.Style = style;
        v.Ruby = std::move(ruby);
        return v;
    };
    // With base size 16, the plain letter is 8 wide and 17 high. Bold adds one to the width,
    // giving 9, and ruby adds ten to the height, giving 27 for the double-byte character.
    const TCase cases[] = {
        {"plain", 'a', 1, deco(0, 0), 8, 17},
        {"double byte", 0x82A0, 1, deco(0, 0), 16, 17},
        {"plus two", 'a', 1, deco(15, 0), 12, 25},
        {"bold", 'a', 1, deco(0, stBold), 9, 17},
        {"sup lowers one size", 'a', 1, deco(0, stSup), 6, 14},
        {"ruby adds ten", 0x82A0, 1, deco(0, 0, "yomi"), 16, 27},
        {"H1 is bold", 'a', 2, deco(0, 0), 17, 34},
        {"H1 with sup reads as H2", 'a', 2, deco(0, stSup), 13, 25},
        {"H6 with sup stays H6", 'a', 7, deco(0, stSup), 6, 11},
        {"size code wins over heading", 'a', 2, deco(1, 0), 6, 11},
    };
    // Each case measures a single character in a fresh body, so the paragraph type and the
    // decoration are its only inputs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        body = TColumn::CreateBody(control);
        Row(0).SetParagraphType(c.paragraphType);
        Row(0).Insert(0, std::make_unique<TChar>(control, c.code));
        CharAt(0, 0).SetDecoration(c.decoration);
        CharAt(0, 0).Measure();
        EXPECT_EQ(CharAt(0, 0).Width(), c.width);
        EXPECT_EQ(CharAt(0, 0).Height(), c.height);
    }
}

TEST_F(GlyphTest, FacesFallBackToTheDefaults) {
    Type("a");
    TChar& ch = CharAt(0, 0);
    const std::string proportional = control.Settings.ProportionalFace;
    const std::string fixed = control.Settings.FixedFace;
    EXPECT_EQ(ch.FontSpec().face, proportional);
    // A named first face is used only when installed; otherwise the proportional default is used,
    // and teletype style or a PRE paragraph switches to the fixed default.
    ch.SetFace("NoSuchFace,Other");
    EXPECT_EQ(ch.FontSpec().face, proportional);
    ch.SetStyle(stTeletype);
    EXPECT_EQ(ch.FontSpec().face, fixed);
    ch.SetStyle(0);
    Row(0).SetParagraphType(kParagraphPre);
    EXPECT_EQ(ch.FontSpec().face, fixed);
    Row(0).SetParagraphType(1);
    ch.SetFace(fixed + ",Other");  // an installed first face is used as written
    EXPECT_EQ(ch.FontSpec().face, fixed);
    // A face that is not installed at all is drawn 20% larger.
    control.Settings.ProportionalFace = "Missing";
    ch.SetFace("");
    // 19 is the base size 16 raised by 20%, 19.2, truncated.
    EXPECT_EQ(ch.FontSpec().pixelSize, 19);
}

TEST_F(GlyphTest, LinkedCharactersAreUnderlined) {
    Type("a");
    EXPECT_EQ(CharAt(0, 0).FontSpec().style & platform::fsUnderline, 0u);
    TLinkStyle link;
    link.Url = "http://x/";
    CharAt(0, 0).SetLink(link);
    // A link alone turns on the underline bit of the resolved font.
    EXPECT_NE(CharAt(0, 0).FontSpec().style & platform::fsUnderline, 0u);
}

// With TargetMode 1 and a preview size of 12, a single-byte letter takes half a cell and a
// double-byte one a full cell, 12 wide and 14 high, drawn in the fixed face.
TEST_F(GlyphTest, MobilePreviewMeasuresOnTheCharacterGrid) {
    control.Settings.TargetMode = 1;
    control.Settings.PreviewCharSize = 12;
    Type("a\x82\xa0");
    EXPECT_EQ(CharAt(0, 0).Width(), 6);
    EXPECT_EQ(CharAt(0, 1).Width(), 12);
    EXPECT_EQ(CharAt(0, 1).Height(), 14);
    EXPECT_EQ(CharAt(0, 0).FontSpec().face, control.Settings.FixedFace);
    control.Settings.TargetMode = 0;
    // A pictogram code keeps the grid size even with TargetMode back at 0.
    Row(0).Insert(0, std::make_unique<TChar>(control, 0xF8A0));  // a pictogram
    Row(0).MeasureChars();
    EXPECT_EQ(CharAt(0, 0).Width(), 12);
    EXPECT_EQ(CharAt(0, 0).Height(), 14);
}

TEST_F(GlyphTest, DoubleByteRepairFollowsTheCodePage) {
    // Bytes typed as single characters: 0x83 0x5C is ソ in CP932.
    for (uint16_t code : {uint16_t(0x83), uint16_t(0x5C), uint16_t(0x61)}) Row(0).Insert(Row(0).ChildCount() - 1, std::make_unique<TChar>(control, code));
    CharAt(0, 0).SetStyle(stBold);
    // In CP932, 0x83 leads and 0x5C trails, so the pair merges into the single character 0x835C,
    // and the row then holds it, a and the return. A second call finds nothing left to merge and
    // returns false.
    EXPECT_TRUE(body->RepairDoubleByte());
    ASSERT_EQ(Row(0).ChildCount(), 3);
    EXPECT_EQ(CharAt(0, 0).CharCode(), 0x835C);
    EXPECT_EQ(CharAt(0, 0).CharText(), "\x83\x5C");
    EXPECT_FALSE(body->RepairDoubleByte());
    // In a code page without lead bytes the pair splits, both halves decorated alike.
    control.Settings.CodePage = 1252;
    // Under 1252 no byte leads, so the merged character splits back into 0x83 and 0x5C, making
    // four children, with the second copying the first's bold decoration.
    EXPECT_TRUE(body->RepairDoubleByte());
    ASSERT_EQ(Row(0).ChildCount(), 4);
    EXPECT_EQ(CharAt(0, 0).CharCode(), 0x83);
    EXPECT_EQ(CharAt(0, 1).CharCode(), 0x5C);
    EXPECT_EQ(CharAt(0, 1).DecorationRecord(), CharAt(0, 0).DecorationRecord());
    ExpectSound();
}

TEST_F(GlyphTest, TypedHalfWidthKanaWidensWhenAsked) {
    // The first ｶ goes in as typed because widening is still off. After that, ｶ becomes 0x834A,
    // the mark 0xDE becomes its own code 0x814A rather than joining it, and a is untouched. Under
    // code page 1252 nothing widens. Asking for an item past the count gives 0.
    TWordList words(&control);
    words.Add(0xB6);  // ｶ
    control.Flags.HalfKanaToFull = true;
    words.Add(0xB6);
    words.Add(0xDE);  // ﾞ stays a separate mark
    words.Add('a');
    control.Settings.CodePage = 1252;
    words.Add(0xB6);
    EXPECT_THAT(words.Codes(), ::testing::ElementsAre(0xB6, 0x834A, 0x814A, 'a', 0xB6));
    EXPECT_EQ(words.Count(), 5);
    EXPECT_EQ(words.Item(5), 0);
    EXPECT_EQ(words.StoredSize(), 18);
}

TEST_F(GlyphTest, LineEndsTakeSpaceOnlyWhereTheyShow) {
    Type("a");
    TReturn& end = *Row(0).FinalReturn();
    // With marks shown, the final return is 16 square. In preview it takes no space after text but
    // keeps the base font height when alone in its row or after a rule. TargetMode 2 gives the
    // grid's 12 by 14.
    EXPECT_EQ(end.Width(), 16);
    EXPECT_EQ(end.Height(), 16);
    control.Flags.Preview = true;  // marks hidden
    EXPECT_EQ(end.Width(), 0);
    EXPECT_EQ(end.Height(), 0);
    body->SplitRow(0, 1, bkBreak);
    EXPECT_EQ(Row(0).FinalReturn()->Height(), 0);  // after text
    body->SplitRow(1, 0, bkBreak);
    EXPECT_EQ(Row(1).FinalReturn()->Height(), 16);  // alone in its row: the base font's height
    auto rule = std::make_unique<THorzLine>(control);
    Row(1).Insert(0, std::move(rule));
    EXPECT_EQ(Row(1).FinalReturn()->Height(), 16);  // after a rule
    control.Flags.Preview = false;
    control.Settings.TargetMode = 2;
    EXPECT_EQ(end.Height(), 14);
    EXPECT_EQ(end.Width(), 12);
    ExpectSound();
}

TEST_F(GlyphTest, LineEndsCarryTheParagraphsExtraAttributes) {
    // Extra attributes belong to the paragraph, and row 0 ends in a line break within it. So
    // setting them on either row, or on row 1's final return, reads the same from both, while the
    // line break reports none. A cell-default paragraph has no tag and reports none.
    Type("ab");
    body->SplitRow(0, 1, bkBreak);
    Row(0).SetExtraAttributes("id=\"p1\"");
    EXPECT_EQ(Row(1).FinalReturn()->ExtraAttributes(), "id=\"p1\"");  // the paragraph's, at its end
    EXPECT_EQ(Row(1).ExtraAttributes(), "id=\"p1\"");
    EXPECT_EQ(Row(0).FinalReturn()->ExtraAttributes(), "");  // a line break has none
    Row(1).FinalReturn()->SetExtraAttributes("id=\"p2\"");
    EXPECT_EQ(Row(0).ExtraAttributes(), "id=\"p2\"");
    Row(0).SetParagraphType(kParagraphCellDefault);
    EXPECT_EQ(Row(1).FinalReturn()->ExtraAttributes(), "");
}

TEST_F(GlyphTest, SettersInvalidateOnlyOnRealChanges) {
    // Setting a default value, colour -1 or style 0, is no change and invalidates nothing. A real
    // change invalidates a rectangle twice the character's width, starting half a width to its
    // left. A frozen control invalidates nothing.
    control.Flags.HasWindow = true;
    Type("a");
    TChar& ch = CharAt(0, 0);
    control.invalidated.clear();
    ch.SetColor(-1);
    ch.SetStyle(0);
    EXPECT_TRUE(control.invalidated.empty());
    ch.SetColor(0xFF);
    ASSERT_FALSE(control.invalidated.empty());
    // A character invalidates from half its width to its left, twice as wide.
    const platform::TRect r = control.invalidated.back();
    EXPECT_EQ(r.right - r.left, 2 * ch.Width());
    EXPECT_EQ(r.left, ch.AbsoluteLeft() - ch.Width() / 2);
    control.Flags.Frozen = true;
    control.invalidated.clear();
    ch.SetColor(0xFF00);
    EXPECT_TRUE(control.invalidated.empty());
}

}  // namespace
}  // namespace glyph_test
