// The record builder without a project: paragraphs, lists, tables,
// styles, links, ruby, objects, forms, maps, the head and frame sets.
#include <gtest/gtest.h>

#include "builder_support.h"
#include "project/frames.h"
#include "records/cbrd_stream.h"

using namespace commands;
using builder_test::Summary;
using builder_test::TBuilt;

namespace {

// A named page and the summary its records must give, with text shown as itself and every other
// record in braces.
struct TRecordCase {
    const char* name;
    const char* page;
    const char* records;
};

class RecordTable : public ::testing::TestWithParam<TRecordCase> {};

// TBuilt runs the builder on the page and Summary renders the record list as one string, so the
// whole structure is compared at once.
TEST_P(RecordTable, BuildsTheRecords) {
    const TRecordCase& c = GetParam();
    TBuilt built(c.page);
    EXPECT_EQ(Summary(built.records), c.records) << c.name;
}

// Entities are decoded once over the source: &amp;#65; gives the text &#65;, while &#65; gives A.
// An IMG without SRC gives no image record, and an INPUT TYPE=image without SRC stays raw HTML.
// Unknown tags that stand together join one raw record with CRLF between them, but a reference
// always gets a record of its own.
const TRecordCase kRecordCases[] = {
    {"bare text ends in a page end", "<BODY>abc</BODY>", "abc{R0 t20 l0 a0}"},
    {"paragraphs", "<BODY><P>a<P>b</BODY>", "a{R1 t1 l0 a0}b{R0 t1 l0 a0}"},
    {"an alignment persists into the next paragraph", "<BODY><P ALIGN=center>a<P>b</BODY>",
     "a{R1 t1 l0 a4}b{R0 t1 l0 a4}"},
    {"an ALIGN of its own replaces it", "<BODY><P ALIGN=right>a<P ALIGN=left>b</BODY>",
     "a{R1 t1 l0 a2}b{R0 t1 l0 a1}"},
    {"headings, quotes and definitions", "<BODY><H2>h</H2><BLOCKQUOTE>q</BLOCKQUOTE><DL><DT>t<DD>d</DL></BODY>",
     "h{R1 t3 l0 a0}q{R1 t9 l0 a0}t{R1 t10 l0 a0}d{R0 t11 l0 a0}"},
    {"list items", "<BODY><UL><LI>a<LI>b</UL></BODY>", "a{R1 t12 l0 a0}b{R0 t12 l0 a0}"},
    {"nested lists count levels", "<BODY><UL><LI>a<UL><LI>b</UL></UL></BODY>", "a{R1 t12 l0 a0}b{R0 t12 l1 a0}"},
    {"ordered list types", "<BODY><OL><LI>a<LI TYPE=i>b</OL></BODY>", "a{R1 t15 l0 a0}b{R0 t19 l0 a0}"},
    {"a line break makes a plain paragraph", "<BODY>a<BR>b<BR CLEAR=all>c</BODY>", "a{R2 t1 l0 a0}b{R5 t1 l0 a0}c{R0 t1 l0 a0}"},
    {"PRE lines", "<BODY><PRE>\r\none\r\n two\r\n</PRE></BODY>", "one{R2 t8 l0 a0} two{R0 t8 l0 a0}"},
    {"centred blocks", "<BODY>a<CENTER>b</CENTER>c</BODY>", "a{R1 t20 l0 a0}b{R1 t20 l0 a4}c{R0 t20 l0 a0}"},
    {"a DIV with other attributes stays raw HTML", "<BODY><DIV CLASS=x>a</DIV>b</BODY>",
     "{tag:<DIV CLASS=\"x\">}a{tag:</DIV>}b{R0 t20 l0 a0}"},
    {"unknown tags join one raw record", "<BODY><SPAN>a</SPAN><!-- c --><BR/></BODY>",
     "{tag:<SPAN>}a{tag:</SPAN>\r\n<!-- c -->\r\n<BR/>}{R0 t20 l0 a0}"},
    {"a table", "<BODY><TABLE><TR><TD>x</TD><TD>y</TD></TR></TABLE></BODY>",
     "{T}{C1}x{R0 t20 l0 a0}{C0}y{R0 t20 l0 a0}{R0 t20 l0 a0}"},
    {"text between TR and TD disappears", "<BODY><TABLE><TR>junk<TD>x</TD></TR>more</TABLE></BODY>",
     "{T}{C1}x{R0 t20 l0 a0}{R0 t20 l0 a0}"},
    {"rows start new rows", "<BODY><TABLE><TR><TD>a<TR><TD>b</TABLE></BODY>",
     "{T}{C1}a{R0 t20 l0 a0}{C1}b{R0 t20 l0 a0}"},  // /TABLE leaves the last cell open
    {"an empty cell still ends", "<BODY><TABLE><TR><TD></TD><TD>b</TD></TR></TABLE></BODY>",
     "{T}{C1}{R0 t20 l0 a0}{C0}b{R0 t20 l0 a0}{R0 t20 l0 a0}"},
    {"entities are decoded once", "<BODY>&amp;quot;&lt;</BODY>", "&quot;<{R0 t20 l0 a0}"},
    {"a decoded ampersand does not start a numeric reference", "<BODY>&amp;#65;&#65;</BODY>",
     "&#65;A{R0 t20 l0 a0}"},
    {"a no-break space is kept as its reference, a numeric space is a space", "<BODY>&nbsp; a</P>&#32;b</BODY>",
     "{tag:&nbsp;} a{R1 t20 l0 a0} b{R0 t1 l0 a0}"},
    {"control bytes go, a numeric control character stays a reference", "<BODY>a\x01&#9;b</BODY>",
     "a{tag:&#9;}b{R0 t20 l0 a0}"},
    {"references of one character each, never joined to raw HTML", "<BODY>&eacute;&#xE9;<SPAN>x</SPAN></BODY>",
     "{tag:&eacute;}{tag:&#xE9;}{tag:<SPAN>}x{tag:</SPAN>}{R0 t20 l0 a0}"},
    {"an A with an id is a mark", "<BODY><A ID=s1></A>x<A ID=s2 HREF=y>t</A></BODY>",
     "{M s1}x{M s2}t{R0 t20 l0 a0}"},
    {"ids of lists and styles become marks before what follows", "<BODY><UL ID=u><LI>a</UL><B ID=b>c</B></BODY>",
     "{M u}a{R1 t12 l0 a0}{M b}c{R0 t20 l0 a0}"},
    {"nested DIVs kept raw close in order", "<BODY><DIV CLASS=a><DIV CLASS=b>x</DIV></DIV>y</BODY>",
     "{tag:<DIV CLASS=\"a\">\r\n<DIV CLASS=\"b\">}x{tag:</DIV>\r\n</DIV>}y{R0 t20 l0 a0}"},
    {"a P inside DD stays a DD", "<BODY><DL><DT>t<DD><P>a</P><P>b</P></DL></BODY>",
     "t{R1 t10 l0 a0}a{R1 t11 l0 a0}b{R0 t11 l0 a0}"},
    {"a caption is a centred paragraph before its table",
     "<BODY><TABLE><CAPTION>c</CAPTION><TR><TD>x</TD></TR></TABLE></BODY>",
     "c{R1 t20 l0 a4}{T}{C1}x{R0 t20 l0 a0}{R0 t20 l0 a0}"},
    {"leading spaces before a paragraph opens go", "<BODY> a b</BODY>", "a b{R0 t20 l0 a0}"},
    {"a paragraph tag keeps them", "<BODY><P> a</BODY>", " a{R0 t1 l0 a0}"},
    {"rules and images", "<BODY><HR><IMG SRC=a.gif><IMG ALT=x></BODY>", "{HR}{I}{R0 t20 l0 a0}"},
    {"marquees", "<BODY><MARQUEE>m</MARQUEE></BODY>", "{MQ}m{/MQ}{R0 t20 l0 a0}"},
    {"named anchors", "<BODY><A NAME=top>t</A></BODY>", "{M top}t{R0 t20 l0 a0}"},
    {"forms and inputs",
     "<BODY><FORM><INPUT NAME=a><INPUT TYPE=checkbox><INPUT TYPE=reset><INPUT TYPE=hidden>"
     "<INPUT TYPE=image SRC=b.gif><INPUT TYPE=image><INPUT TYPE=file><TEXTAREA>t</TEXTAREA>"
     "<SELECT><OPTION>o</SELECT></FORM></BODY>",
     "{F}{IT}{IC}{IB}{IH}{II}{tag:<INPUT TYPE=\"image\">}{IF}{IX}{IS}{/F}{R0 t20 l0 a0}"},
    {"RT outside a RUBY takes nothing with it", "<BODY>a<RT>b<P>c</BODY>", "ab{R1 t20 l0 a0}c{R0 t1 l0 a0}"},
    {"an OBJECT left open keeps the rest of the page", "<BODY><OBJECT DATA=x>a<P>b</BODY>",
     "{E1}a{R1 t20 l0 a0}b{R0 t1 l0 a0}"},
    {"an APPLET left open keeps the rest of the page", "<BODY><APPLET CODE=x.class>a</BODY>", "{A}a{R0 t20 l0 a0}"},
    {"a closed OBJECT takes its content as parameters", "<BODY><OBJECT>alt text<P>x</OBJECT>y</BODY>",
     "{E1}y{R0 t20 l0 a0}"},
    {"unused maps stay where they stood, in order", "<BODY>a<MAP NAME=x></MAP><MAP NAME=y></MAP>b</BODY>",
     "a{tag:<MAP NAME=\"x\">\r\n</MAP>}{tag:<MAP NAME=\"y\">\r\n</MAP>}b{R0 t20 l0 a0}"},
    {"without BODY or NOFRAME the body is empty", "<P>a", ""},
    {"NOFRAME content is the body", "<FRAMESET COLS=*><FRAME></FRAMESET><NOFRAME>n</NOFRAME>x",
     "n"},
};

INSTANTIATE_TEST_SUITE_P(Builder, RecordTable, ::testing::ValuesIn(kRecordCases));

// Builds the eight characters a to h, each under a different mix of style tags, and checks the
// style byte, size, colour and no-break flag of each in turn.
TEST(Styles, BitsFontsAndNoBreak) {
    TBuilt built("<BODY><B>a<I>b</B><U><S><TT><BLINK>c</BLINK></TT></S></U><SUP>d<SUB>e</SUB></SUP>"
                 "<FONT COLOR=red FACE=\"ＭＳ ゴシック\"><FONT SIZE=+2>f</FONT>g</FONT><NOBR>h</NOBR></BODY>");
    // ASSERT stops here if the text differs, since the index checks below expect record i to be
    // character i.
    ASSERT_EQ(Summary(built.records), "abcdefgh{R0 t20 l0 a0}");
    // Expected values in page order; a colour of -1 is where no FONT COLOR applies.
    struct {
        uint8_t style;
        int32_t size, color;
        uint8_t noBreak;
    } expected[] = {{0x01, 0, -1, 0}, {0x03, 0, -1, 0}, {0x3E, 0, -1, 0}, {0x42, 0, -1, 0},
                    {0x82, 0, -1, 0}, {0x02, 15, 0x0000FF, 0}, {0x02, 0, -1, 0}, {0x02, 0, -1, 1}};
    for (int i = 0; i < 8; ++i) {
        const auto& c = built.At<TCbrdChar>(i);
        EXPECT_EQ(c.Style, expected[i].style) << i;
        EXPECT_EQ(c.FontSize, expected[i].size) << i;
        EXPECT_EQ(c.Color, expected[i].color) << i;
        EXPECT_EQ(c.NoBreak, expected[i].noBreak) << i;
    }
    // The font name is stored in Shift_JIS and converted back before comparing; character 5 is f,
    // which lies inside both FONT tags.
    EXPECT_EQ(common::SjisToUtf8(built.At<TCbrdChar>(5).FontName()), "ＭＳ ゴシック");
    // The saved stream is four bytes longer than the running total the list keeps; later tests
    // repeat this check after fields have been filled in late.
    EXPECT_EQ(built.records.SaveToBytes().size(), 4u + static_cast<size_t>(built.records.TotalSize()));
    // /FONT resets size, colour and face at once, whatever the nesting.
    EXPECT_EQ(built.At<TCbrdChar>(6).FontName(), "");
}

TEST(Links, AddressesTargetsAndTheBase) {
    TBuilt plain("<BODY><A HREF=\"a.htm\" TARGET=t ACCESSKEY=k CLASS=c>x</A>y</BODY>");
    const auto& x = plain.At<TCbrdChar>(0);
    EXPECT_EQ(x.Link().Url, "a.htm");
    EXPECT_EQ(x.Link().Target, "t");
    EXPECT_EQ(x.Link().LinkAccessKey, "k");
    // Attributes without a field of their own are kept, quoted, in LinkExtra.
    EXPECT_EQ(x.Link().LinkExtra, "CLASS=\"c\"");
    // No project is involved, so no link points at an item.
    EXPECT_EQ(x.Link().ItemId, 0);
    // The text after </A> carries no link.
    EXPECT_FALSE(plain.At<TCbrdChar>(1).Link().IsLinked());

    // BASE supplies both a prefix for relative addresses and a default target.
    TBuilt based("<HEAD><BASE HREF=\"http://h/d/\" TARGET=main></HEAD><BODY><A HREF=a.htm>x</A>"
                 "<A HREF=\"https://s/\">y</A><A HREF=\"mailto:m@h.jp\" TARGET=_top>z</A></BODY>");
    EXPECT_EQ(based.At<TCbrdChar>(0).Link().Url, "http://h/d/a.htm");
    EXPECT_EQ(based.At<TCbrdChar>(0).Link().Target, "main");
    // Addresses with their own scheme are left as written, and an explicit TARGET overrides the
    // BASE one.
    EXPECT_EQ(based.At<TCbrdChar>(1).Link().Url, "https://s/");
    EXPECT_EQ(based.At<TCbrdChar>(2).Link().Url, "mailto:m@h.jp");
    EXPECT_EQ(based.At<TCbrdChar>(2).Link().Target, "_top");
}

TEST(Ruby, AnnotationsGoToTheCharactersOfTheRuby) {
    TBuilt simple("<BODY>字<RUBY>漢<RT>かん</RT></RUBY></BODY>");
    // A character outside the RUBY gets no annotation.
    EXPECT_EQ(simple.At<TCbrdChar>(0).Ruby(), "");
    EXPECT_EQ(common::SjisToUtf8(simple.At<TCbrdChar>(1).Ruby()), "かん");

    TBuilt paren("<BODY><RUBY>漢字<RP>（</RP><RT>かんじ</RT><RP>）</RP></RUBY></BODY>");
    // The RT text comes first, then each RP text after a backslash; each doubled backslash in the
    // literal is one character.
    EXPECT_EQ(common::SjisToUtf8(paren.At<TCbrdChar>(0).Ruby()), "かんじ\\（\\）");
    // Every base character of the RUBY carries the same annotation.
    EXPECT_EQ(paren.At<TCbrdChar>(1).Ruby(), paren.At<TCbrdChar>(0).Ruby());
    ASSERT_EQ(paren.records.Count(), 3);  // the collected texts are not characters
    // The annotations were set after the characters were listed; the running
    // size still is what the list writes.
    EXPECT_EQ(paren.records.SaveToBytes().size(), 4u + static_cast<size_t>(paren.records.TotalSize()));

    TBuilt closeOnly("<BODY><RUBY>a<RT>b<RP>)</RP></RUBY></BODY>");
    // With only a closing RP the annotation still gets both separators, the opening ( included.
    EXPECT_EQ(closeOnly.At<TCbrdChar>(0).Ruby(), "b\\(\\)");
}

TEST(Tables, AttributesOfTablesRowsAndCells) {
    TBuilt built("<BODY><TABLE BORDER WIDTH=80% CELLSPACING=0 ALIGN=center BGCOLOR=#102030 SUMMARY=s>"
                 "<THEAD ALIGN=right VALIGN=top><TR ALIGN=center BGCOLOR=red><TD ROWSPAN=2 NOWRAP>a"
                 "<TD ALIGN=left VALIGN=bottom COLSPAN=3 WIDTH=40 ID=c>b</TABLE><TABLE BORDER=0></TABLE></BODY>");
    const auto& table = built.At<TCbrdTable>(0);
    // A bare BORDER counts as 1.
    EXPECT_EQ(table.Border, 1);
    // Percentages are stored negated: 80% gives -80.
    EXPECT_EQ(table.Width, -80);
    EXPECT_EQ(table.CellSpacing, 0);
    // CELLPADDING is absent, so the default 2 is kept, the same CELLPADDING=2 the writer emits.
    EXPECT_EQ(table.CellPadding, 2);
    EXPECT_EQ(table.Align, 0);  // only LEFT or RIGHT
    // Colour bytes are stored in reverse: #102030 gives 0x302010, and red below gives 0x0000FF.
    EXPECT_EQ(table.BgColor, 0x302010);
    // Table attributes without a field are kept, quoted, in Others.
    EXPECT_EQ(table.Others, "SUMMARY=\"s\"");
    // Record 1 is the first cell; record 4 is the second, after the text a and the paragraph end
    // that closes it.
    const auto& a = built.At<TCbrdCell>(1);
    EXPECT_EQ(a.Align, 4);   // the row's, over the section's
    EXPECT_EQ(a.VAlign, 3);  // the section's
    EXPECT_EQ(a.BgColor, 0x0000FF);
    EXPECT_EQ(a.RowSpan, 2);
    EXPECT_EQ(a.NoWrap, 1);
    const auto& b = built.At<TCbrdCell>(4);
    EXPECT_EQ(b.Align, 1);
    EXPECT_EQ(b.VAlign, 5);
    EXPECT_EQ(b.ColSpan, 3);
    EXPECT_EQ(b.Width, 40);
    EXPECT_EQ(b.Others, "ID=\"c\"");
    // 0 because b's cell continues the row that a's cell opened.
    EXPECT_EQ(b.NewRow, 0);
    int second = -1;
    // The second table comes after the first one's records, so the scan starts at 5 and keeps the
    // last record of that kind, which is then read as a table.
    for (int i = 5; i < built.records.Count(); ++i) {
        if (built.records.Items(i)->GetKind() == 7) second = i;
    }
    ASSERT_GT(second, 0);
    // An explicit BORDER=0 stays 0 and is not taken as a bare BORDER.
    EXPECT_EQ(built.At<TCbrdTable>(second).Border, 0);
}

TEST(Objects, ParametersEmbedsAndApplets) {
    // The EMBED inside the OBJECT makes no record of its own, and the SPAN, which is neither PARAM
    // nor EMBED, is kept after the parameters.
    TBuilt built("<BODY><OBJECT WIDTH=50% HEIGHT=20 CLASSID=x><PARAM NAME=q VALUE=\" 1 \"><PARAM NAME=r VALUE=2>"
                 "<SPAN><EMBED SRC=m.swf WIDTH=1 LOOP=true></OBJECT>"
                 "<APPLET CODE=a.class WIDTH=10 HSPACE=3 NAME=n ALT=t X=y><PARAM NAME=p VALUE=v></APPLET>"
                 "<EMBED SRC=s.mid HIDDEN></BODY>");
    ASSERT_EQ(Summary(built.records), "{E2}{A}{E0}{R0 t20 l0 a0}");
    const auto& object = built.At<TCbrdEmbed>(0);
    // WIDTH=50% is negated like table widths.
    EXPECT_EQ(object.Width, -50);
    EXPECT_EQ(object.Height, 20);
    // The literal is split because a hex escape would take in the letters after it: \x01C would be
    // read as one character.
    EXPECT_EQ(object.Others, "LOOP=\"true\"\x01" "CLASSID=\"x\"");
    // Each parameter is a name, \x02 and a value, and parameters are joined by \x01; \x03 then
    // leads into any leftover markup. VALUE=" 1 " loses its spaces.
    EXPECT_EQ(object.Params, "q\x02" "1\x01r\x02" "2\x03<SPAN>");
    const auto& applet = built.At<TCbrdApplet>(1);
    EXPECT_EQ(applet.Width, 10);
    EXPECT_EQ(applet.HSpace, 3);
    EXPECT_EQ(applet.Name, "n");
    EXPECT_EQ(applet.Alt, "t");
    EXPECT_EQ(applet.Others, "X=\"y\"");
    // The applet has no leftover markup, so nothing follows \x03.
    EXPECT_EQ(applet.Params, "p\x02v\x03");
    // A valueless attribute is kept bare, without ="".
    EXPECT_EQ(built.At<TCbrdEmbed>(2).Others, "HIDDEN");
    // The running size follows the strings filled in after the records were
    // listed: it is the length of the stream they write.
    EXPECT_EQ(built.records.SaveToBytes().size(), 4u + static_cast<size_t>(built.records.TotalSize()));
}

TEST(Forms, FieldsOfEveryControl) {
    TBuilt built("<BODY><FORM ACTION=\"/cgi/x.cgi\" METHOD=post NAME=f TARGET=t ENCTYPE=e ID=i>"
                 "<INPUT TYPE=password NAME=p SIZE=8 MAXLENGTH=12 VALUE=v ACCESSKEY=k CLASS=c>"
                 "<INPUT TYPE=RADIO NAME=r VALUE=1 CHECKED><INPUT TYPE=button VALUE=b>"
                 "<TEXTAREA NAME=t COLS=20 ROWS=3>\r\nline one\r\nline &amp; two\r\n</TEXTAREA>"
                 "<SELECT NAME=s MULTIPLE><OPTION VALUE=1>one<OPTION SELECTED>two</SELECT></FORM></BODY>");
    // Records follow the page: the form start, then one record per control.
    const auto& form = built.At<TCbrdInputBegin>(0);
    EXPECT_EQ(form.Action, "/cgi/x.cgi");
    EXPECT_EQ(form.Method, 2);
    // ID has no field of its own on the form and goes to Others.
    EXPECT_EQ(form.Others, "ID=\"i\"");
    const auto& text = built.At<TCbrdInputText>(1);
    // TYPE=password makes a text field with Password set.
    EXPECT_EQ(text.Password, 1);
    EXPECT_EQ(text.Size, 8);
    EXPECT_EQ(text.MaxLength, 12);
    EXPECT_EQ(text.AccessKey, "k");
    EXPECT_EQ(text.Others, "CLASS=\"c\"");
    const auto& radio = built.At<TCbrdInputCheck>(2);
    // Type names are matched regardless of case: RADIO gives a radio.
    EXPECT_EQ(radio.Radio, 1);
    EXPECT_EQ(radio.Checked, 1);
    EXPECT_EQ(built.At<TCbrdInputButton>(3).ButtonKind, 2);
    const auto& area = built.At<TCbrdInputTexts>(4);
    EXPECT_EQ(area.Cols, 20);
    // The CRLF just after <TEXTAREA> and the one before </TEXTAREA> are dropped and &amp; is
    // decoded, while the inner CRLF stays.
    EXPECT_EQ(area.Value, "line one\r\nline & two");
    const auto& select = built.At<TCbrdInputSelect>(5);
    EXPECT_EQ(select.Multiple, 1);
    // Each option is its text, its value and a selected flag, separated by \x02, and options are
    // joined by \x01: one has value 1 and is not selected, two has no value and is selected.
    EXPECT_EQ(select.Options, "one\x02" "1\x02" "0\x01two\x02\x02" "1");
}

TEST(Maps, AttachedToImagesOrKeptAsRawHtml) {
    TBuilt built("<BODY><IMG SRC=a.gif USEMAP=\"#m\">"
                 "<MAP NAME=m><AREA SHAPE=circle COORDS=100,80,30 HREF=x.htm ALT=c>"
                 "<AREA SHAPE=RECT COORDS=\"1,2,3\" HREF=short.htm><AREA SHAPE=poly COORDS=1,2,3,4,5,6,7 HREF=p.htm TARGET=t>"
                 "<AREA SHAPE=default HREF=d.htm CLASS=k></MAP>"
                 "x<MAP NAME=unused><AREA SHAPE=rect COORDS=0,0,1,1></MAP>y<IMG SRC=b.gif USEMAP=#none></BODY>");
    const auto& img = built.At<TCbrdImg>(0);
    // The default area comes first though written last; the circle 100,80,30 becomes its bounding
    // box 70,50,130,110; the RECT with only three coordinates is absent; the poly's seven
    // coordinates give three points and drop the odd one.
    std::vector<std::string> lines = {"0", "", "d.htm", "", "CLASS=\"k\"",
                                      "1", "70", "50", "130", "110", "0", "", "x.htm", "", "", "c",
                                      "2", "3", "1", "2", "3", "4", "5", "6", "0", "", "p.htm", "t", "", ""};
    EXPECT_EQ(img.MapLines, lines);
    // USEMAP itself is kept in Others.
    EXPECT_EQ(img.Others, "USEMAP=\"#m\"");
    // The unused map stays raw HTML at its place between x and y, with its attributes quoted.
    EXPECT_EQ(Summary(built.records),
              "{I}x{tag:<MAP NAME=\"unused\">\r\n<AREA SHAPE=\"rect\" COORDS=\"0,0,1,1\">\r\n</MAP>}y{I}{R0 t20 l0 a0}");
    // Record 4 is the second image; #none names no map, so it gets no lines.
    EXPECT_TRUE(built.At<TCbrdImg>(4).MapLines.empty());
}

TEST(Head, SettingsOfAWholePage) {
    TBuilt built("<HTML><HEAD><TITLE>題 &amp; 名</TITLE>"
                 "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=euc-kr\">"
                 "<META NAME=keywords CONTENT=k><LINK REL=x><BASEFONT SIZE=4></HEAD>"
                 "<BODY TEXT=\"#000080\" LINK=\"\" LEFTMARGIN=3 MARGINWIDTH=5 TOPMARGIN=7 ONLOAD=\"go()\">x</BODY></HTML>",
                 true);
    // Built with true, the list starts with a head record.
    ASSERT_EQ(Summary(built.records), "{H}x{R0 t20 l0 a0}");
    const auto& head = built.Head();
    // The title keeps &amp; as written and is stored in Shift_JIS.
    EXPECT_EQ(common::SjisToUtf8(head.Title), "題 &amp; 名");
    EXPECT_EQ(head.Charset, "euc-kr");
    // The declared charset also sets the code page: euc-kr gives 949.
    EXPECT_EQ(built.tags.CodePage, 949);
    // The Content-Type META is consumed, BASEFONT goes to its own field, and the other head tags
    // are kept, quoted and joined by CRLF.
    EXPECT_EQ(head.HeadExtras, "<META NAME=\"keywords\" CONTENT=\"k\">\r\n<LINK REL=\"x\">");
    EXPECT_EQ(head.BaseFontSize, 4);
    // #000080 is stored with its bytes reversed.
    EXPECT_EQ(head.Text, 0x800000);
    EXPECT_EQ(head.Link, 0xFF0000);  // LINK="" gives the default blue
    EXPECT_EQ(head.BgColor, -1);     // absent
    EXPECT_EQ(head.LeftMargin, 5);   // MARGINWIDTH wins
    EXPECT_EQ(head.TopMargin, 7);
    // Body attributes without a field end up in BodyAttrs.
    EXPECT_EQ(head.BodyAttrs, "ONLOAD=\"go()\"");
    EXPECT_EQ(built.records.SaveToBytes().size(), 4u + static_cast<size_t>(built.records.TotalSize()));
}

TEST(Head, AFragmentHasNoHeadRecord) {
    // Built without the second argument, this page gets no head record even though it has a TITLE.
    TBuilt built("<HEAD><TITLE>t</TITLE></HEAD><BODY>x</BODY>");
    EXPECT_EQ(Summary(built.records), "x{R0 t20 l0 a0}");
}

TEST(Frames, TwoColumnsAndNoBody) {
    TBuilt built("<HTML><FRAMESET COLS=\"30%,*\" BORDER=2><FRAME SRC=a.htm NAME=left SCROLLING=no NORESIZE>"
                 "<FRAME SRC=b.htm MARGINWIDTH=4 FRAMEBORDER=0 CLASS=r></FRAMESET></HTML>",
                 true);
    // A frame page has only the head record; the frame tree is kept separately as bytes in frames.
    EXPECT_EQ(Summary(built.records), "{H}");
    html::TFrame root;
    ASSERT_TRUE(root.LoadFromBytes(built.frames));
    EXPECT_EQ(root.Orientation, 0);
    EXPECT_EQ(root.ExtraAttributes, "BORDER=\"2\"");
    ASSERT_EQ(root.Children.size(), 2u);
    const html::TFrame& left = *root.Children[0];
    // 30% is stored negated, and * as 0.
    EXPECT_EQ(left.Size, -30);
    EXPECT_EQ(left.Name, "left");
    EXPECT_EQ(left.Scrolling, 2);
    EXPECT_EQ(left.NoResize, 1);
    const html::TFrame& right = *root.Children[1];
    EXPECT_EQ(right.Size, 0);
    EXPECT_EQ(right.MarginWidth, 4);
    // -1 marks a MARGINHEIGHT that was not given.
    EXPECT_EQ(right.MarginHeight, -1);
    // FRAMEBORDER=0 sets NoBorder.
    EXPECT_EQ(right.NoBorder, 1);
    EXPECT_EQ(right.ExtraAttributes, "CLASS=\"r\"");
    // Saving the loaded tree gives back the exact bytes the builder made.
    EXPECT_EQ(root.SaveToBytes(), built.frames);
}

TEST(Frames, NestedSetsMoveOnToTheNextSibling) {
    // The inner FRAMESET fills the first row, and the FRAME after its close goes to the second.
    TBuilt built("<FRAMESET ROWS=\"100,*\"><FRAMESET COLS=\"50%,50%\"><FRAME NAME=a><FRAME NAME=b></FRAMESET>"
                 "<FRAME NAME=c></FRAMESET>");
    html::TFrame root;
    ASSERT_TRUE(root.LoadFromBytes(built.frames));
    ASSERT_EQ(root.Children.size(), 2u);
    EXPECT_EQ(root.Children[0]->Children.size(), 2u);
    std::vector<std::string> names;
    // Names come depth first, in page order.
    root.CollectNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(Frames, BrokenFramesetsAreIgnored) {
    // A FRAMESET with no ROWS or COLS, or with only empty sizes, yields no tree; stray and extra
    // closers are skipped.
    struct {
        const char* page;
        size_t children;  // of the root; 0 with no tree at all
    } cases[] = {
        {"<FRAMESET><FRAME SRC=a.htm></FRAMESET>", 0},
        {"<FRAMESET ROWS=\",\"><FRAME></FRAMESET>", 0},
        {"<FRAMESET COLS=*,*><FRAME><FRAME></FRAMESET></FRAMESET></FRAMESET><FRAME NAME=x>", 2},
        {"</FRAMESET><FRAMESET COLS=1,2><FRAMESET><FRAME></FRAMESET><FRAME><FRAME></FRAMESET>", 2},
    };
    for (const auto& c : cases) {
        TBuilt built(c.page);
        // 0 means the builder wrote no frame bytes at all.
        if (c.children == 0) {
            EXPECT_TRUE(built.frames.empty()) << c.page;
            continue;
        }
        html::TFrame root;
        ASSERT_TRUE(root.LoadFromBytes(built.frames)) << c.page;
        EXPECT_EQ(root.Children.size(), c.children) << c.page;
    }
    std::string deep;
    // 2000 nested sets, none of them closed, must still give bytes that load.
    for (int i = 0; i < 2000; ++i) deep += "<FRAMESET ROWS=*>";
    TBuilt built(deep);
    html::TFrame root;
    EXPECT_TRUE(root.LoadFromBytes(built.frames));
}

TEST(Frames, DamagedBlocksReadWhatTheyCan) {
    html::TFrame source;
    // The tree is built in memory instead of from a page, so its bytes can be damaged directly.
    source.SetChildCount(2);
    source.Children[0]->PageItem = 7;
    source.Children[1]->PageItem = 9;
    source.Children[1]->Name = "n";
    std::string bytes = source.SaveToBytes();
    html::TFrame copy;
    // The callback decides which page ids still exist: 7 is refused and 9 kept.
    ASSERT_TRUE(copy.LoadFromBytes(bytes, [](int32_t id) { return id == 9; }));
    EXPECT_EQ(copy.Children[0]->PageItem, 0);  // no such item any more
    EXPECT_EQ(copy.Children[1]->PageItem, 9);
    html::TFrame cut;
    // Cutting 3 bytes off the end must make loading fail.
    EXPECT_FALSE(cut.LoadFromBytes(bytes.substr(0, bytes.size() - 3)));
    std::string forged = bytes;
    forged[0] = '\x7F';  // a child count the bytes cannot hold
    EXPECT_FALSE(cut.LoadFromBytes(forged));
}

}  // namespace
