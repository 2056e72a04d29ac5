// Glyphs to clipboard records and back, for every element class, through
// the stored byte stream.
#include "document/glyph_records.h"
#include "document/objects.h"
#include "glyph_fixture.h"
#include "records/cbrd_list.h"

namespace glyph_test {
namespace {

using namespace commands;

// Adds a record of type T, built with a pointer to the list, and hands back the added record as T
// so the caller can fill it in.
template <class T>
T& Append(TCbrdList& list) {
    return static_cast<T&>(*list.Add(std::make_unique<T>(&list)));
}

// Builds a link with every field set. A positive item gives an item link with anchor "part" and no
// url; item 0 gives a url link without anchor.
TLinkStyle SomeLink(int32_t item) {
    TLinkStyle l;
    l.ItemId = item;
    l.Anchor = item > 0 ? "part" : "";
    l.Url = item > 0 ? "" : "http://example.com/a.html";
    l.Target = "_blank";
    l.LinkExtra = "title=\"t\"";
    l.LinkAccessKey = "5";
    return l;
}

class RecordsTest : public GlyphTest {
protected:
    // One record of every class a row can hold, each field away from its default.
    void FillEveryKind(TCbrdList& list) {
        // Items 11 to 14 are registered first so every ItemId the records use names an existing
        // item: an image, two written files and a page.
        AddImage(11, GifHeader(40, 20), "item comment");
        items.items[12] = {"plug.swf", dir.write("plug.swf", "x"), "", false};
        items.items[13] = {"App.class", dir.write("App.class", "x"), "", false};
        items.items[14] = {"page.html", "", "", false};

        // The first character sets every decoration field and an item link, so a lost field shows
        // up in the comparison.
        auto& a = Append<TCbrdChar>(list);
        a.Code = 'A';
        a.Style = 0x21;
        a.FontSize = 15;
        a.Color = 0x123456;
        a.SetFontName("Arial,Helvetica");
        a.SetLink(SomeLink(14));
        a.NoBreak = 1;
        // Ruby of ソ with the parentheses 表 and ソ: every part has a 0x5C trail byte.
        auto& so = Append<TCbrdChar>(list);
        so.Code = 0x835C;
        so.SetRuby("\x83\x5C\\\x95\x5C\\\x83\x5C");
        so.SetLink(SomeLink(0));

        // This return ends row 0. The return after the tag repeats its paragraph type, align,
        // level and attributes, and differs only in break kind.
        auto& br = Append<TCbrdReturn>(list);
        br.BreakKind = 3;
        br.ParagraphType = 9;
        br.Align = 4;
        br.ListLevel = 1;
        br.ExtraAttributes = "class=\"q\"";

        auto& img = Append<TCbrdImg>(list);
        img.ItemId = 11;
        img.Align = 4;
        img.Width = 80;
        img.Height = 40;
        img.Alt = "own alt";
        img.Border = 3;
        img.HSpace = 2;
        img.VSpace = 1;
        img.Link = SomeLink(14);
        // MapLines holds empty entries between filled ones, so empty lines must survive the round
        // trip in place.
        img.MapLines = {"map1", "0,0,10,10", "", "", "", "x"};
        img.Others = "name=\"i\"";

        auto& hr = Append<TCbrdHr>(list);
        hr.Align = 2;
        hr.NoShade = 1;
        hr.Width = -50;
        hr.Size = 5;

        Append<TCbrdMark>(list).Name = "top";
        // The tag text spans two lines, so line breaks inside a record's text must be stored
        // unchanged.
        Append<TCbrdTag>(list).Text = "<!-- \x83\x5C -->\r\n<SCRIPT>x</SCRIPT>";

        auto& end = Append<TCbrdReturn>(list);
        end.BreakKind = 1;
        end.ParagraphType = 9;
        end.Align = 4;
        end.ListLevel = 1;
        end.ExtraAttributes = "class=\"q\"";

        // Params and Others hold control-character separators that must come back byte for byte.
        auto& embed = Append<TCbrdEmbed>(list);
        embed.Kind = 2;
        embed.ItemId = 12;
        embed.Width = -50;
        embed.Height = 120;
        embed.Params = "a\x02" "1\x01" "b\x02" "2\x03<x>";
        embed.Others = "loop=1\x01" "classid=\"c\"";

        auto& applet = Append<TCbrdApplet>(list);
        applet.ItemId = 13;
        applet.Alt = "no java";
        applet.Name = "app";
        applet.Width = 100;
        applet.Height = 50;
        applet.HSpace = 4;
        applet.VSpace = -1;
        applet.Params = "p\x02v";
        applet.Others = "codebase=\".\"";

        auto& mq = Append<TCbrdMarqueeBegin>(list);
        mq.Align = 2;
        mq.Behavior = 1;
        mq.Direction = 3;
        mq.ScrollDelay = 50;
        mq.ScrollAmount = 9;
        mq.Loop = 4;
        mq.Width = -80;
        mq.Height = 30;
        mq.BgColor = 0x00FFFF;
        mq.Others = "hspace=2";
        Append<TCbrdChar>(list).Code = 0x82A0;
        Append<TCbrdMarqueeEnd>(list);

        // The last return, break kind 0, closes row 2 and with it the body.
        auto& last = Append<TCbrdReturn>(list);
        last.BreakKind = 0;
        last.ParagraphType = 3;
        last.Align = 2;
        last.ListLevel = 0;
        last.ExtraAttributes = "id=\"h\"";
    }

    std::string Dump(const TCbrdList& list) { return list.SaveToBytes(); }
};

// Loads one record of every class into glyphs and writes the glyphs back as records. It then
// compares them record by record, and the two lists as wholes.
TEST_F(RecordsTest, EveryClassSurvivesRecordToGlyphToRecord) {
    TCbrdList input;
    FillEveryKind(input);
    AppendRecords(*body, input);
    ExpectSound();

    TCbrdList output;
    ColumnToRecords(*body, output);
    // Each record must yield exactly one record again; otherwise comparing by index would pair the
    // wrong records.
    ASSERT_EQ(output.Count(), input.Count());
    for (int i = 0; i < input.Count(); ++i) {
        SCOPED_TRACE(std::string(input.Items(i)->ClassName()) + " #" + std::to_string(i));
        EXPECT_TRUE(output.Items(i)->SameAs(*input.Items(i)));
    }
    EXPECT_TRUE(output.SameAs(input));
}

// Round trip through the stored stream: a second page built from the saved stream must write the
// same bytes as the first.
TEST_F(RecordsTest, TheStoredStreamRebuildsTheSamePage) {
    TCbrdList input;
    FillEveryKind(input);
    AppendRecords(*body, input);
    TCbrdList saved;
    ColumnToRecords(*body, saved);
    const std::string stream = saved.SaveToStream();

    // A second page read from the stream writes the same bytes.
    auto second = TColumn::CreateBody(control);
    // The second page uses the same control and so the same pools and item list as the first body.
    TCbrdList loaded;
    ASSERT_TRUE(loaded.LoadFromStream(stream));
    AppendRecords(*second, loaded);
    EXPECT_TRUE(CheckTree(*second).empty());
    TCbrdList again;
    ColumnToRecords(*second, again);
    EXPECT_EQ(again.SaveToBytes(), saved.SaveToBytes());
    std::string plain;
    second->PlainText(plain);
    // Only character glyphs give text, plus CR LF per row: the two characters of row 0, nothing
    // from the object row, then the marquee's character.
    EXPECT_EQ(plain, "A\x83\x5C\r\n\r\n\x82\xa0\r\n");
}

TEST_F(RecordsTest, GlyphsKeepWhatTheRecordsSaid) {
    TCbrdList input;
    FillEveryKind(input);
    AppendRecords(*body, input);
    // Three returns in the records give three rows.
    ASSERT_EQ(body->ChildCount(), 3);
    const TChar& so = CharAt(0, 1);
    EXPECT_EQ(so.Decoration().Ruby, "\x83\x5C\\\x95\x5C\\\x83\x5C");
    // SplitRuby must cut only at the separators between parts, not at trail bytes equal to the
    // separator, so each part keeps both its bytes.
    const TRubyParts parts = SplitRuby(so.Decoration().Ruby);
    EXPECT_EQ(parts.Text, "\x83\x5C");
    EXPECT_EQ(parts.Open, "\x95\x5C");
    EXPECT_EQ(parts.Close, "\x83\x5C");

    // Rows 0 and 1 form one BLOCKQUOTE paragraph, row 2 an H2 ending the body.
    EXPECT_EQ(Row(0).BreakKind(), 3);
    EXPECT_EQ(Row(1).ParagraphType(), 9);
    EXPECT_EQ(Row(1).StoredAlign(), 4);
    EXPECT_EQ(Row(2).ParagraphType(), 3);
    EXPECT_EQ(Row(2).ExtraAttributes(), "id=\"h\"");

    const TGlyph& img = *Row(1).ChildAt(0);
    EXPECT_EQ(img.Class(), TGlyphClass::Img);
    EXPECT_EQ(img.AltText(), "own alt");
    // Width is 80 plus HSpace 2 and border 3 on each side: 90. Height is 40 plus VSpace 1 and
    // border 3 on each side: 48.
    EXPECT_EQ(img.Width(), 80 + 2 * 2 + 2 * 3);
    EXPECT_EQ(img.Height(), 40 + 2 * 1 + 2 * 3);
    EXPECT_TRUE(img.IsLinked());
    // One image glyph uses item 11, so its user count is 1.
    EXPECT_EQ(items.pictureUsers[11], 1);
    // ChildAt(2) is the mark, after the image and the rule.
    const TGlyph& mark = *Row(1).ChildAt(2);
    ASSERT_EQ(items.MarkCount(), 1);
    EXPECT_EQ(items.ItemName(mark.ItemId()), "top");
}

// Loading an image reads its ALT text from the record, never the item's comment.
TEST_F(RecordsTest, ImageAltTextComesFromTheRecord) {
    AddImage(11, GifHeader(10, 10), "item comment");
    // The empty ALT is checked too, to show the item's comment is not used as a fallback when the
    // record's text is empty.
    for (const char* alt : {"own alt", ""}) {
        SCOPED_TRACE(alt);
        // Each case gets a fresh body; destroying the old one releases its image's use of item 11.
        body = TColumn::CreateBody(control);
        TCbrdList list;
        auto& img = Append<TCbrdImg>(list);
        img.ItemId = 11;
        img.Alt = alt;
        Append<TCbrdReturn>(list).BreakKind = 0;
        AppendRecords(*body, list);
        EXPECT_EQ(Row(0).ChildAt(0)->AltText(), alt);
    }
    // Changing the item afterwards does take the new item's comment.
    AddImage(12, GifHeader(10, 10), "second comment");
    // SetItemId moves the image to item 12: its ALT becomes that item's comment, and the user
    // counts move from 11 to 12.
    Row(0).ChildAt(0)->SetItemId(12);
    EXPECT_EQ(Row(0).ChildAt(0)->AltText(), "second comment");
    EXPECT_EQ(items.pictureUsers[11], 0);
    EXPECT_EQ(items.pictureUsers[12], 1);
}

// Saving writes the stored decoration even where the target mode hides it.
TEST_F(RecordsTest, RecordsCarryStoredDecorationInEveryTargetMode) {
    Type("a");
    TDecorateValue v;
    v.Size = 6;
    v.Face = "Arial";
    v.Color = 0x0000FF;
    v.Style = stBold | stBlink;
    v.NoBr = 1;
    v.Ruby = "r";
    CharAt(0, 0).SetDecoration(v);
    // In each of the three target modes, every stored field comes out unchanged in the character
    // record.
    for (int target : {0, 1, 2}) {
        SCOPED_TRACE(target);
        control.Settings.TargetMode = target;
        TCbrdList list;
        ColumnToRecords(*body, list);
        const auto& ch = static_cast<const TCbrdChar&>(*list.Items(0));
        EXPECT_EQ(ch.FontSize, 6);
        EXPECT_EQ(ch.FontName(), "Arial");
        EXPECT_EQ(ch.Color, 0x0000FF);
        EXPECT_EQ(ch.Style, stBold | stBlink);
        EXPECT_EQ(ch.NoBreak, 1);
        EXPECT_EQ(ch.Ruby(), "r");
    }
}

TEST_F(RecordsTest, RecordsNamingMissingItemsLoseOnlyTheLink) {
    TCbrdList list;
    auto& ch = Append<TCbrdChar>(list);
    ch.Code = 'x';
    ch.SetLink(SomeLink(77));  // no such item
    // A url is set after SetLink so something is left once the missing item id is dropped.
    ch.MutableLink().Url = "old.html";
    Append<TCbrdReturn>(list).BreakKind = 0;
    AppendRecords(*body, list);
    // Only the item id is dropped; url and target come through.
    EXPECT_EQ(CharAt(0, 0).GetLink().ItemId, 0);
    EXPECT_EQ(CharAt(0, 0).GetLink().Url, "old.html");
    EXPECT_EQ(CharAt(0, 0).GetLink().Target, "_blank");
}

// Each mark glyph registers a mark item, and deleting the glyph or destroying the body releases
// it.
TEST_F(RecordsTest, AnchorsLiveAsLongAsTheirGlyphs) {
    TCbrdList list;
    Append<TCbrdMark>(list).Name = "a1";
    Append<TCbrdMark>(list).Name = "a2";
    Append<TCbrdReturn>(list).BreakKind = 0;
    AppendRecords(*body, list);
    EXPECT_EQ(items.MarkCount(), 2);
    Row(0).Delete(0);
    EXPECT_EQ(items.MarkCount(), 1);
    body.reset();
    EXPECT_EQ(items.MarkCount(), 0);
}

// After a page with every record class, closing it empties both pools and releases the image's
// item.
TEST_F(RecordsTest, PoolsEmptyAfterALoadedPageCloses) {
    TCbrdList input;
    FillEveryKind(input);
    AppendRecords(*body, input);
    EXPECT_GT(control.Decorates().Count(), 0);
    EXPECT_GT(control.Links().Count(), 0);
    body.reset();
    EXPECT_EQ(control.Decorates().Count(), 0);
    EXPECT_EQ(control.Links().Count(), 0);
    EXPECT_EQ(items.pictureUsers[11], 0);
}

}  // namespace
}  // namespace glyph_test
