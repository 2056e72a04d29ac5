// The HTML the glyph tree writes: paragraphs, lists and DIVs, decoration
// nesting, escapes, every element in the three target modes, and the BODY.
#include <functional>
#include <map>

#include "common/convert.h"
#include "document/glyph_records.h"
#include "document/html_writer.h"
#include "document/objects.h"
#include "glyph_fixture.h"
#include "records/cbrd.h"
#include "records/cbrd_list.h"

namespace {

using namespace document;
using commands::TCbrdList;

// Items that also answer what their references are written as.
class TRefItems : public glyph_test::TItems, public IHtmlReferences {
public:
    // The reference text for each item id, together with whether it already carries its own
    // quotes.
    std::map<int32_t, THtmlReference> refs;
    // A missing id answers an empty reference. In flat form a plain reference keeps only what
    // follows its last '/', so "sub/p.htm" becomes "p.htm". A text with no '/' stays whole, since
    // npos + 1 is 0. Pre-quoted references are never cut.
    THtmlReference Reference(int32_t id, bool flat) const override {
        auto it = refs.find(id);
        if (it == refs.end()) return {};
        THtmlReference r = it->second;
        if (flat && !r.PreQuoted) r.Text = r.Text.substr(r.Text.rfind('/') + 1);
        return r;
    }
    // Registers both the item, so that the resolver knows it exists, and how references to it are
    // written.
    void Add(int32_t id, const std::string& text, bool preQuoted = false) {
        items[id] = {"item" + std::to_string(id), "", "", false};
        refs[id] = {text, preQuoted};
    }
};

// Test text is written in UTF-8. Records carry the page's code page, and the written HTML is
// turned back into UTF-8 before comparing.
std::string Sjis(const std::string& utf8) { return common::Utf8ToSjis(utf8); }
std::string Utf8(const std::string& sjis) { return common::SjisToUtf8(sjis); }

// Records of a page, built step by step.
class TRecords {
public:
    TCbrdList list;

    // Adds one character record per code of the converted text, each with the same style bits and
    // the same extra setup from more.
    TRecords& Text(const std::string& utf8, uint8_t style = 0, const std::function<void(commands::TCbrdChar&)>& more = {}) {
        for (char16_t code : common::ToCodes(Sjis(utf8))) Code(code, style, more);
        return *this;
    }
    // Adds one record for a raw character code, given directly rather than as text.
    TRecords& Code(uint16_t code, uint8_t style = 0, const std::function<void(commands::TCbrdChar&)>& more = {}) {
        auto r = std::make_unique<commands::TCbrdChar>(&list);
        r->Code = code;
        r->Style = style;
        if (more) more(*r);
        list.Add(std::move(r));
        return *this;
    }
    // Adds one return record. As the cases pin them, kind 1 ends a paragraph, 2 writes BR, 3 and 5
    // write clearing breaks, and 0 ends the last row. Type 0 writes no paragraph tag, 1 is P, 8
    // PRE, 10 and 11 DT and DD, 12 to 14 unordered items, and 15, 16, 18 and 19 ordered ones.
    TRecords& Return(int kind, int type = 1, int level = 0, int align = 0, const std::string& extra = "") {
        auto r = std::make_unique<commands::TCbrdReturn>(&list);
        r->BreakKind = static_cast<uint8_t>(kind);
        r->ParagraphType = static_cast<uint8_t>(type);
        r->ListLevel = level;
        r->Align = static_cast<uint8_t>(align);
        r->ExtraAttributes = extra;
        list.Add(std::move(r));
        return *this;
    }
    // Adds any record type, filled by the given function before it joins the list.
    template <class T>
    TRecords& Add(const std::function<void(T&)>& fill) {
        auto r = std::make_unique<T>(&list);
        fill(*r);
        list.Add(std::move(r));
        return *this;
    }
};

class HtmlWriterTest : public ::testing::Test {
protected:
    platform::TFixedMetrics metrics;
    TRefItems items;

    // The body's HTML text for the records in `target`.
    std::string Html(TRecords& page, int target = 0, bool tagLayout = false, bool flat = false) {
        TGlyphControl control(metrics, &items);
        control.Settings.TargetMode = target;
        control.Flags.TagLayout = tagLayout;
        auto body = TColumn::CreateBody(control);
        // Rewound first because some tests write the same page more than once, and each read must
        // start at the first record.
        page.list.Rewind();
        AppendRecords(*body, page.list);
        std::string out;
        // The flat form asks Reference for flat text, dropping directories.
        if (flat) body->WriteHtmlFlat(out);
        else body->WriteHtml(out);
        return Utf8(out);
    }
    // Writes the BODY tag and what follows it as separate lines; margins of -1 are the defaults
    // used when a test gives none.
    std::vector<std::string> Body(TRecords& page, const TBodySettings& s, int target = 0, int left = -1, int top = -1) {
        TGlyphControl control(metrics, &items);
        control.Settings.TargetMode = target;
        auto body = TColumn::CreateBody(control);
        body->SetMarginX(left);
        body->SetMarginY(top);
        page.list.Rewind();
        AppendRecords(*body, page.list);
        std::vector<std::string> lines;
        WriteBody(*body, s, false, lines);
        for (auto& l : lines) l = Utf8(l);
        return lines;
    }
};

// Returns character setup that gives the character a link to url, with an optional target.
auto Link(const std::string& url, const std::string& target = "") {
    return [=](commands::TCbrdChar& c) {
        c.MutableLink().Url = url;
        c.MutableLink().Target = target;
    };
}

// ---- paragraphs, lists, alignment and source layout ----

TEST_F(HtmlWriterTest, ParagraphsListsAndDivs) {
    struct TCase {
        const char* name;
        std::function<void(TRecords&)> build;
        bool tagLayout;
        const char* expected;
    };
    // With layout off everything stays on one line. With layout on, paragraphs are split by CR LF,
    // and nested list lines are indented three spaces per level.
    const TCase cases[] = {
        {"plain paragraph", [](TRecords& r) { r.Text("ab").Return(0); }, false, "<P>ab</P>"},
        {"type 0 writes no tag", [](TRecords& r) { r.Text("ab").Return(0, 0); }, false, "ab"},
        {"heading with extra attributes",
         [](TRecords& r) { r.Text("h").Return(0, 3, 0, 0, " CLASS=\"x\" "); }, false, "<H2 CLASS=\"x\">h</H2>"},
        {"line break inside a paragraph", [](TRecords& r) { r.Text("a").Return(2).Text("b").Return(0); }, false,
         "<P>a<BR>b</P>"},
        {"clearing breaks", [](TRecords& r) { r.Text("a").Return(3).Text("b").Return(5).Return(0); }, false,
         "<P>a<BR CLEAR=\"left\">b<BR CLEAR=\"all\"></P>"},
        {"paragraphs without layout", [](TRecords& r) { r.Text("a").Return(1).Text("b").Return(0); }, false,
         "<P>a</P><P>b</P>"},
        {"paragraphs with layout", [](TRecords& r) { r.Text("a").Return(1).Text("b").Return(0); }, true,
         "<P>a</P>\r\n<P>b</P>"},
        {"PRE keeps its line ends, writes no BR",
         [](TRecords& r) { r.Text("a").Return(2, 8).Text("b").Return(0, 8); }, false,
         "<PRE>\r\na\r\nb\r\n</PRE>"},
        {"centred paragraph in a DIV", [](TRecords& r) { r.Text("a").Return(1, 1, 0, 4).Text("b").Return(0, 1, 0, 1); },
         false, "<DIV ALIGN=\"center\"><P>a</P></DIV><P>b</P>"},
        {"unordered list then a paragraph",
         [](TRecords& r) { r.Text("a").Return(1, 12).Text("b").Return(1, 13).Text("c").Return(0); }, false,
         "<UL><LI TYPE=\"disc\">a<LI TYPE=\"circle\">b</UL><P>c</P>"},
        {"nested lists indented with layout",
         [](TRecords& r) { r.Text("a").Return(1, 12).Text("b").Return(1, 14, 1).Text("c").Return(0, 12); }, true,
         "<UL>\r\n   <LI TYPE=\"disc\">a\r\n   <UL>\r\n      <LI TYPE=\"square\">b\r\n   </UL>\r\n"
         "   <LI TYPE=\"disc\">c\r\n</UL>"},
        {"an ordered item closes the unordered lists around it",
         [](TRecords& r) { r.Text("a").Return(1, 12).Text("b").Return(0, 15, 1); }, false,
         "<UL><LI TYPE=\"disc\">a</UL><OL><OL><LI TYPE=1>b</OL></OL>"},
        {"ordered after unordered closes the list",
         [](TRecords& r) { r.Text("a").Return(1, 12).Text("b").Return(0, 16); }, false,
         "<UL><LI TYPE=\"disc\">a</UL><OL><LI TYPE=A>b</OL>"},
        {"definition list", [](TRecords& r) { r.Text("t").Return(1, 10).Text("d").Return(0, 11); }, false,
         "<DL><DT>t</DT><DD>d</DD></DL>"},
    };
    // Each case gets a fresh page, so records never pile up between cases.
    for (const TCase& c : cases) {
        TRecords page;
        c.build(page);
        EXPECT_EQ(Html(page, 0, c.tagLayout), c.expected) << c.name;
    }
}

TEST_F(HtmlWriterTest, ListItemsInEachTargetMode) {
    // type -> target 0, 1, 2
    const std::map<int, std::array<const char*, 3>> expected = {
        {13, {"<UL><LI TYPE=\"circle\">x</UL>", "<UL><LI>x</UL>", "<UL><LI>x</UL>"}},
        {16, {"<OL><LI TYPE=A>x</OL>", "<OL><LI>x</OL>", "<OL><LI TYPE=A>x</OL>"}},
        {18, {"<OL><LI TYPE=I>x</OL>", "<OL><LI>x</OL>", "<OL><LI TYPE=A>x</OL>"}},
        {19, {"<OL><LI TYPE=i>x</OL>", "<OL><LI>x</OL>", "<OL><LI TYPE=a>x</OL>"}},
    };
    // Uses a new page for each type and target, written through the fresh control that Html makes.
    for (const auto& [type, byTarget] : expected) {
        for (int target = 0; target < 3; ++target) {
            TRecords page;
            page.Text("x").Return(0, type);
            EXPECT_EQ(Html(page, target), byTarget[static_cast<size_t>(target)]) << type << " in " << target;
        }
    }
}

// ---- decoration ----

TEST_F(HtmlWriterTest, DecorationNesting) {
    // Item 7 is a plain relative reference. Item 8 already carries its quotes, so an anchor must
    // go inside them.
    items.Add(7, "sub/p.htm");
    items.Add(8, "\"http://example.com/q.htm\"", true);
    struct TCase {
        const char* name;
        std::function<void(TRecords&)> build;
        const char* expected;
    };
    // Style bits 1 and 2 write B and I. The decoration that runs further opens outside the shorter
    // one, so the tags close in reverse order.
    const TCase cases[] = {
        {"link opens inside bold and closes first",
         [](TRecords& r) { r.Text("a", 1).Text("b", 1, Link("x.htm")).Return(0); },
         "<P><B>a<A HREF=\"x.htm\">b</A></B></P>"},
        {"bold runs over a line break",
         [](TRecords& r) { r.Text("a", 1).Return(2).Text("b", 1).Return(0); }, "<P><B>a<BR>b</B></P>"},
        {"bold stops at a paragraph end",
         [](TRecords& r) { r.Text("a", 1).Return(1).Text("b", 1).Return(0); }, "<P><B>a</B></P><P><B>b</B></P>"},
        {"what closes later opens first",
         [](TRecords& r) { r.Text("a", 1 | 2).Text("b", 2).Return(0); }, "<P><I><B>a</B>b</I></P>"},
        {"colour only", [](TRecords& r) { r.Text("c", 0, [](auto& c) { c.Color = 0x0000FF; }).Return(0); },
         "<P><FONT COLOR=\"#FF0000\">c</FONT></P>"},
        {"relative size", [](TRecords& r) { r.Text("c", 0, [](auto& c) { c.FontSize = 9; }).Return(0); },
         "<P><FONT SIZE=\"-2\">c</FONT></P>"},
        {"size, colour and face",
         [](TRecords& r) {
             // Colours are stored with their bytes reversed: 0x0000FF is written #FF0000, while
             // 0x00FF00 stays #00FF00. Sizes 9 and 15 come out as -2 and +2, and the quote in the
             // face name becomes &quot;.
             r.Text("c", 0, [](auto& c) {
                  c.FontSize = 15;
                  c.Color = 0x00FF00;
                  c.SetFontName("A\"B");
              }).Return(0);
         },
         "<P><FONT SIZE=\"+2\" COLOR=\"#00FF00\" FACE=\"A&quot;B\">c</FONT></P>"},
        {"font reopens inside a new link",
         [](TRecords& r) {
             // The same colour appears before the link and inside it. FONT is closed before A
             // opens and reopened inside it, so tags never overlap.
             r.Text("a", 0, [](auto& c) { c.Color = 0xFF; });
             r.Text("b", 0, [](auto& c) {
                 c.Color = 0xFF;
                 c.MutableLink().Url = "x.htm";
             });
             r.Return(0);
         },
         "<P><FONT COLOR=\"#FF0000\">a</FONT><A HREF=\"x.htm\"><FONT COLOR=\"#FF0000\">b</FONT></A></P>"},
        {"ruby with its parentheses",
         [](TRecords& r) { r.Text("漢字", 0, [](auto& c) { c.SetRuby(Sjis("かんじ")); }).Return(0); },
         "<P><RUBY><RB>漢字<RP>(<RT>かんじ<RP>)</RUBY></P>"},
        {"nobr", [](TRecords& r) { r.Text("ab", 0, [](auto& c) { c.NoBreak = 1; }).Text("c").Return(0); },
         "<P><NOBR>ab</NOBR>c</P>"},
        {"item link with anchor and target",
         [](TRecords& r) {
             // An item link writes the item's reference with the anchor after '#', then TARGET,
             // then the extra link attributes.
             r.Text("x", 0, [](auto& c) {
                  c.MutableLink().ItemId = 7;
                  c.MutableLink().Anchor = "top";
                  c.MutableLink().Target = "main";
                  c.MutableLink().LinkExtra = " CLASS=a";
              }).Return(0);
         },
         "<P><A HREF=\"sub/p.htm#top\" TARGET=\"main\" CLASS=a>x</A></P>"},
        {"anchor goes inside an address's own quotes",
         [](TRecords& r) {
             // Item 8's reference is pre-quoted, so "#a" goes before its closing quote.
             r.Text("x", 0, [](auto& c) {
                  c.MutableLink().ItemId = 8;
                  c.MutableLink().Anchor = "a";
              }).Return(0);
         },
         "<P><A HREF=\"http://example.com/q.htm#a\">x</A></P>"},
        {"quoted address loses one pair of quotes",
         [](TRecords& r) { r.Text("x", 0, Link("\"a b.htm\"")).Return(0); }, "<P><A HREF=\"a b.htm\">x</A></P>"},
        {"special characters", [](TRecords& r) { r.Text("<a&b>\"").Return(0); },
         "<P>&lt;a&amp;b&gt;&quot;</P>"},
    };
    // Each case is written in target 0 with layout off.
    for (const TCase& c : cases) {
        TRecords page;
        c.build(page);
        EXPECT_EQ(Html(page), c.expected) << c.name;
    }
}

// One page is written in targets 0 and 1. Target 1 drops the FONT and the link's TARGET but adds
// ACCESSKEY.
TEST_F(HtmlWriterTest, MobileTargetsDropWhatPhonesCannotShow) {
    TRecords page;
    page.Text("a", 0, [](auto& c) {
        c.Color = 0xFF;
        c.MutableLink().Url = "x.htm";
        c.MutableLink().Target = "t";
        c.MutableLink().LinkAccessKey = "1";
    });
    // The code is added raw; target 1 writes it as &#63647;, which is 0xF89F in decimal.
    page.Code(0xF89F).Return(0, 16);
    EXPECT_EQ(Html(page, 0), "<OL><LI TYPE=A><A HREF=\"x.htm\" TARGET=\"t\"><FONT COLOR=\"#FF0000\">a</FONT></A>"
                             "\xEE\x98\xBE</OL>")
        << "target 0 writes the pictogram's bytes";
    EXPECT_EQ(Html(page, 1), "<OL><LI><A HREF=\"x.htm\" ACCESSKEY=\"1\">a</A>&#63647;</OL>");
}

// ---- elements ----

TEST_F(HtmlWriterTest, ElementsInEachTargetMode) {
    // Items 20 and 22 are plain references, 21 is pre-quoted, and 23 names the applet's code.
    items.Add(20, "img/a.gif");
    items.Add(21, "\"http://example.com/b c.gif\"", true);
    items.Add(22, "media/s.mid");
    items.Add(23, "Applet.class");
    struct TCase {
        const char* name;
        std::function<void(TRecords&)> build;
        std::array<const char*, 3> expected;  // targets 0, 1, 2
    };
    // Targets 1 and 2 drop BORDER and NOSHADE, and EMBED, OBJECT and APPLET write nothing there.
    // Negative widths and heights are percentages.
    const TCase cases[] = {
        {"image with a width only",
         [](TRecords& r) {
             // Height 0 writes no HEIGHT, and Align 1 comes out as ALIGN="left".
             r.Add<commands::TCbrdImg>([](auto& i) {
                 i.ItemId = 20;
                 i.Align = 1;
                 i.Width = 10;
                 i.Height = 0;
                 i.Border = 0;
                 i.Alt = "say \"hi\"";
             });
         },
         {"<IMG SRC=\"img/a.gif\" ALIGN=\"left\" WIDTH=10 BORDER=0 ALT=\"say &quot;hi&quot;\">",
          "<IMG SRC=\"img/a.gif\" ALIGN=\"left\" WIDTH=10 ALT=\"say &quot;hi&quot;\">",
          "<IMG SRC=\"img/a.gif\" ALIGN=\"left\" WIDTH=10 ALT=\"say &quot;hi&quot;\">"}},
        {"outside image with its own quotes, bottom alignment not written",
         [](TRecords& r) {
             // The default alignment writes no ALIGN, and blanks around Others are dropped.
             r.Add<commands::TCbrdImg>([](auto& i) {
                 i.ItemId = 21;
                 i.HSpace = 2;
                 i.Others = " CLASS=\"p\" ";
             });
         },
         {"<IMG SRC=\"http://example.com/b c.gif\" HSPACE=2 CLASS=\"p\">",
          "<IMG SRC=\"http://example.com/b c.gif\" HSPACE=2 CLASS=\"p\">",
          "<IMG SRC=\"http://example.com/b c.gif\" HSPACE=2 CLASS=\"p\">"}},
        {"rule",
         [](TRecords& r) {
             // Width -50 is written as "50%" and Align 4 as center; the next case shows that -100
             // writes no WIDTH at all.
             r.Add<commands::TCbrdHr>([](auto& h) {
                 h.Width = -50;
                 h.Size = 3;
                 h.Align = 4;
                 h.NoShade = 1;
             });
         },
         {"<HR SIZE=3 WIDTH=\"50%\" ALIGN=\"center\" NOSHADE>", "<HR SIZE=3 WIDTH=\"50%\" ALIGN=\"center\">",
          "<HR SIZE=3 WIDTH=\"50%\" ALIGN=\"center\">"}},
        {"full-width rule", [](TRecords& r) { r.Add<commands::TCbrdHr>([](auto& h) { h.Width = -100; }); },
         {"<HR>", "<HR>", "<HR>"}},
        {"anchor", [](TRecords& r) { r.Add<commands::TCbrdMark>([](auto& m) { m.Name = "top"; }); },
         {"<A NAME=\"top\"></A>", "<A NAME=\"top\"></A>", "<A NAME=\"top\"></A>"}},
        {"raw tag as written",
         [](TRecords& r) { r.Add<commands::TCbrdTag>([](auto& t) { t.Text = "<SPAN title=\"a\"b>"; }); },
         {"<SPAN title=\"a\"b>", "<SPAN title=\"a\"b>", "<SPAN title=\"a\"b>"}},
        {"embed",
         [](TRecords& r) {
             // Height -50 becomes HEIGHT="50%".
             r.Add<commands::TCbrdEmbed>([](auto& e) {
                 e.ItemId = 22;
                 e.Width = 100;
                 e.Height = -50;
                 e.Others = "AUTOSTART=true";
             });
         },
         {"<EMBED SRC=\"media/s.mid\" WIDTH=100 HEIGHT=\"50%\" AUTOSTART=true>", "", ""}},
        {"object with parameters and an embed",
         [](TRecords& r) {
             // In Params, 0x02 pairs a name with its value, and text after 0x03 is written as
             // fallback content. Others is split at 0x01: the part before goes on the inner EMBED,
             // the part after on OBJECT. The source comes first, as a src PARAM.
             r.Add<commands::TCbrdEmbed>([](auto& e) {
                 e.Kind = 2;
                 e.ItemId = 22;
                 e.Width = 10;
                 e.Params = std::string("loop\x02") + "true\x03<P>no plug-in</P>";
                 e.Others = std::string("HIDDEN\x01") + "ID=o";
             });
         },
         {"<OBJECT WIDTH=10 ID=o>\r\n  <PARAM NAME=\"src\" VALUE=\"media/s.mid\">\r\n"
          "  <PARAM NAME=\"loop\" VALUE=\"true\">\r\n<P>no plug-in</P>\r\n"
          "  <EMBED SRC=\"media/s.mid\" WIDTH=10 HIDDEN>\r\n</OBJECT>",
          "", ""}},
        {"applet",
         [](TRecords& r) {
             // The applet quotes its height, and writes VSPACE even when it is 0.
             r.Add<commands::TCbrdApplet>([](auto& a) {
                 a.ItemId = 23;
                 a.Name = "ap";
                 a.Width = -30;
                 a.Height = 40;
                 a.HSpace = 1;
                 a.Params = std::string("speed\x02") + "5";
             });
         },
         {"<APPLET NAME=\"ap\" CODE=\"Applet.class\" WIDTH=\"30%\" HEIGHT=\"40\" HSPACE=1 VSPACE=0>\r\n"
          "  <PARAM NAME=\"speed\" VALUE=\"5\">\r\n</APPLET>",
          "", ""}},
        {"marquee",
         [](TRecords& r) {
             // Target 1 writes only the text. Target 2 keeps behaviour, direction and loop, with
             // loop 40 written as 16. The background colour's bytes are reversed as for fonts:
             // 0x123456 gives #563412.
             r.Add<commands::TCbrdMarqueeBegin>([](auto& m) {
                 m.Behavior = 2;
                 m.Direction = 3;
                 m.Loop = 40;
                 m.BgColor = 0x123456;
             });
             r.Text("m");
             r.Add<commands::TCbrdMarqueeEnd>([](auto&) {});
         },
         {"<MARQUEE BEHAVIOR=\"alternate\" DIRECTION=\"down\" LOOP=\"40\" ALIGN=\"top\" SCROLLDELAY=\"100\" "
          "SCROLLAMOUNT=\"6\" BGCOLOR=\"#563412\">m</MARQUEE>",
          "m", "<MARQUEE BEHAVIOR=\"alternate\" DIRECTION=\"down\" LOOP=\"16\">m</MARQUEE>"}},
    };
    for (const TCase& c : cases) {
        for (int target = 0; target < 3; ++target) {
            TRecords page;
            c.build(page);
            // A final return of type 0 keeps each element out of any paragraph tag.
            page.Return(0, 0);
            EXPECT_EQ(Html(page, target), c.expected[static_cast<size_t>(target)]) << c.name << " in " << target;
        }
    }
}

// The same page is written normally and in flat form; flat references keep only the file name.
TEST_F(HtmlWriterTest, FlatFormWritesBareFileNames) {
    items.Add(20, "img/a.gif");
    items.Add(7, "sub/p.htm");
    TRecords page;
    page.Text("x", 0, [](auto& c) { c.MutableLink().ItemId = 7; });
    page.Add<commands::TCbrdImg>([](auto& i) { i.ItemId = 20; });
    page.Return(0, 0);
    EXPECT_EQ(Html(page, 0, false, false), "<A HREF=\"sub/p.htm\">x</A><IMG SRC=\"img/a.gif\">");
    EXPECT_EQ(Html(page, 0, false, true), "<A HREF=\"p.htm\">x</A><IMG SRC=\"a.gif\">");
}

// Item 99 was never added, so the EMBED gets an empty SRC; the raw tag before it is written
// unchanged.
TEST_F(HtmlWriterTest, MissingItemsGiveEmptyReferences) {
    TRecords page;
    page.Add<commands::TCbrdTag>([](auto& t) { t.Text = "<B>"; });
    page.Add<commands::TCbrdEmbed>([](auto& e) { e.ItemId = 99; });
    page.Return(0, 0);
    EXPECT_EQ(Html(page), "<B><EMBED SRC=\"\">");
}

// ---- the BODY ----

TEST_F(HtmlWriterTest, BodyLinesInEachTargetMode) {
    items.Add(30, "bg.gif");
    items.Add(31, "\"http://example.com/s.mid\"", true);
    items.Add(32, "map.gif");
    TRecords page;
    page.Add<commands::TCbrdImg>([](auto& i) {
        i.ItemId = 32;
        // The map lines become a MAP element written before the body's content, and the image gets
        // a USEMAP naming that map.
        i.MapLines = {"0", "", "", "", "", "0", "1", "2", "3", "4", "0", "", "a.htm", "", "", "A"};
    });
    page.Text("x").Return(0);
    TBodySettings s;
    s.BackgroundItem = 30;
    s.BgColor = 0xFFFFFF;
    s.TextColor = 0;
    s.LinkColor = 0xFF0000;
    // A colour of -1 writes no VLINK attribute.
    s.VLinkColor = -1;
    s.ALinkColor = 0x800080;
    s.BodyExtra = " onload=\"go()\" ";
    s.BaseFontSize = 4;
    s.SoundItem = 31;
    // A loop of 0 is written as LOOP="INFINITE".
    s.SoundLoop = 0;
    // Left margin 5 and top margin 0 are each written twice, under two names. Target 0 also writes
    // BASEFONT, BGSOUND and the map as lines of their own.
    EXPECT_EQ(Body(page, s, 0, 5, 0),
              (std::vector<std::string>{
                  "<BODY BACKGROUND=\"bg.gif\" BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\" "
                  "ALINK=\"#800080\" LEFTMARGIN=\"5\" TOPMARGIN=\"0\" MARGINWIDTH=\"5\" MARGINHEIGHT=\"0\" "
                  "onload=\"go()\">",
                  "<BASEFONT SIZE=4>", "<BGSOUND SRC=\"http://example.com/s.mid\" LOOP=\"INFINITE\">",
                  "<MAP NAME=\"1\">", "<AREA SHAPE=\"RECT\" COORDS=\"1,2,3,4\" HREF=\"a.htm\" ALT=\"A\">", "</MAP>",
                  "<P><IMG SRC=\"map.gif\" USEMAP=\"#1\">x</P>"}));
    // Target 2 keeps BGCOLOR, TEXT and LINK but drops the background, ALINK, margins, BASEFONT,
    // sound and map. Target 1 keeps only the extra body attributes.
    EXPECT_EQ(Body(page, s, 2),
              (std::vector<std::string>{"<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\" onload=\"go()\">",
                                        "<P><IMG SRC=\"map.gif\">x</P>"}));
    EXPECT_EQ(Body(page, s, 1),
              (std::vector<std::string>{"<BODY onload=\"go()\">", "<P><IMG SRC=\"map.gif\">x</P>"}));
}

TEST_F(HtmlWriterTest, EmptyBodyHasOnlyItsTag) {
    TRecords page;
    page.Return(0, 0);
    // Default settings and a page holding only its return give the bare BODY tag and no content
    // line.
    EXPECT_EQ(Body(page, TBodySettings{}), (std::vector<std::string>{"<BODY>"}));
}

}  // namespace
