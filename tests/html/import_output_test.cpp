// Pages as people bring them: snippets of real-world markup read in each
// of the four Japanese encodings and written back, pages made at random
// that must come back the same after a second import, and pages that must
// not blow up.
#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "html/html_import.h"
#include "project/item_factory.h"
#include "project/project_test_support.h"
#include "records/cbrd_list.h"
#include "site/page_output.h"
#include "support/temp_dir.h"

namespace {

using project::TItemPage;

// Plain iconv, so that the pages are not made by the code under test.
std::string Iconv(const std::string& text, const char* to, const char* from) {
    // A fresh iconv handle is opened for each call, so no shift state carries over from one
    // fixture to the next; a failed open throws instead of converting.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no iconv");
    // The buffer is four times the input plus 16 bytes, so any growth a conversion brings fits in
    // one call; if it did not fit, iconv would stop short and the check below would throw.
    std::string out(text.size() * 4 + 16, '\0');
    // POSIX iconv takes a non-const char**; the input is only read through it.
    char* src = const_cast<char*>(text.data());
    size_t left = text.size();
    char* dst = out.data();
    size_t room = out.size();
    const size_t result = iconv(cd, &src, &left, &dst, &room);
    // A call with no input flushes the final shift state, which ISO-2022-JP needs so that its
    // output ends back in ASCII.
    iconv(cd, nullptr, nullptr, &dst, &room);
    iconv_close(cd);
    // Any character the target cannot hold fails the whole conversion, so a fixture outside an
    // encoding is caught here instead of being compared.
    if (result == static_cast<size_t>(-1)) throw std::runtime_error("iconv cannot convert the fixture");
    // room is the space left unused, so this trims the buffer to exactly the bytes written.
    out.resize(out.size() - room);
    return out;
}

// Pairs the charset name a page declares with the iconv name used to make and read its bytes; the
// two differ for Shift_JIS and EUC-JP.
struct TEncoding {
    const char* charset;  // as the page declares it
    const char* iconv;
};
// Order matters: tests below take UTF-8 as index 0 and EUC-JP as index 2.
const TEncoding kEncodings[] = {
    {"UTF-8", "UTF-8"}, {"Shift_JIS", "CP932"}, {"EUC-JP", "EUC-JP-MS"}, {"ISO-2022-JP", "ISO-2022-JP"}};

// Each test gets fresh services, a temporary folder and a factory with one home whose output
// folder lies in that folder.
class ImportOutput : public ::testing::Test {
protected:
    // Declared first, so it is set up before the factory and importer and torn down after them.
    project_test::TServicesScope services;
    testing_support::TempDir dir;
    project::TItemFactory factory;
    // Built from factory, which is declared just above and so is already constructed.
    html::THtmlImporter importer{factory};
    project::TItemHome* home = nullptr;
    // Shared by every write in a test; UnclosedNestedTablesWriteLinearly switches tagLayout
    // between writes.
    project::TOutputOptions options;

    void SetUp() override {
        home = factory.NewHome();
        home->SetName("site");
        home->outputFolder = dir.file("out");
        // The output folder must exist before anything is written into it.
        std::filesystem::create_directories(dir.file("out"));
    }

    // The page file, imported and written; the output as it is on disk.
    std::string ImportAndWrite(const std::string& name, const std::string& bytes, TItemPage** made = nullptr) {
        // The running counter prefix keeps file and page names distinct, so a test can import
        // several pages under one name without overwriting any, e.g. the first p.html becomes
        // 1p.html.
        const std::string unique = std::to_string(++pages_) + name;
        const std::string path = dir.write("in/" + unique, bytes);
        TItemPage* page = factory.NewPage(home);
        page->SetName(unique);
        // The importer reads the file from disk, so the bytes are written first and handed over
        // only by path.
        importer.ImportPage(*page, path);
        // made lets a caller keep the page after the call; nothing is stored when it is null.
        if (made) *made = page;
        return project::BuildHtml(factory, *page, false, true, options).bytes;
    }


private:
    // Counts the pages this fixture has made; it starts at zero for each test.
    int pages_ = 0;
};

// The body of a page in `encoding`, declared in its head.
std::string PageIn(const TEncoding& encoding, const std::string& utf8Body) {
    // The head is written in ASCII and converted together with the body, so the META declaration
    // and the body end up in the same encoding.
    const std::string page = std::string("<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=") +
                             encoding.charset + "\"><TITLE>t</TITLE></HEAD>\n<BODY>\n" + utf8Body +
                             "\n</BODY></HTML>\n";
    // Throws if the body holds a character the encoding lacks.
    return Iconv(page, encoding.iconv, "UTF-8");
}

// What lies between <BODY> and </BODY> in the output, as UTF-8.
std::string BodyOf(const std::string& output, const TEncoding& encoding) {
    // Decoded with the same iconv name that made the page, so the expected strings can be written
    // as UTF-8.
    const std::string utf8 = Iconv(output, "UTF-8", encoding.iconv);
    const size_t start = utf8.find("<BODY>");
    const size_t end = utf8.find("</BODY>");
    // Without both tags the whole output is returned behind a marker, so a failed comparison shows
    // what was written.
    if (start == std::string::npos || end == std::string::npos) return "(no body) " + utf8;
    // 6 is the length of "<BODY>"; the CR and LF trimmed next make each expectation independent of
    // the line breaks the writer puts around the body.
    std::string body = utf8.substr(start + 6, end - start - 6);
    while (!body.empty() && (body.front() == '\r' || body.front() == '\n')) body.erase(0, 1);
    while (!body.empty() && (body.back() == '\r' || body.back() == '\n')) body.pop_back();
    return body;
}

// One row of the parameterised test: the markup read in and the exact body expected back.
struct TSnippet {
    const char* name;
    const char* body;      // UTF-8, every character in all four encodings
    const char* written;   // the body as written back
};

// Expected bodies use CRLF line ends, upper-case known tags and quoted values, while attributes
// and classes the writer keeps as they came, such as title, onmouseover and class, keep their
// case.
const TSnippet kSnippets[] = {
    {"a < before a space or = is text", "<p>x <= 10</p><p>y</p>", "<P>x &lt;= 10</P><P>y</P>"},
    {"a < before a digit is text", "<p>I <3 you</p><p>next</p>", "<P>I &lt;3 you</P><P>next</P>"},
    {"a < in PRE is text", "<pre>if (a < b)\nreturn;</pre><p>after</p>",
     "<PRE>\r\nif (a &lt; b)\r\nreturn;\r\n</PRE><P>after</P>"},
    {"> inside quoted values", "<p><img src=\"a.gif\" alt=\"a>b\" title=\"A > B\">z</p>",
     "<P><IMG SRC=\"a.gif\" ALT=\"a>b\" title=\"A > B\">z</P>"},
    {"> inside a quoted script attribute", "<p><a href=\"x.html\" onmouseover=\"if(a>b)go()\">x</a>y</p>",
     "<P><A HREF=\"x.html\" onmouseover=\"if(a>b)go()\">x</A>y</P>"},
    {"references mean Unicode", "<p>&#12354;&#x3042;&#233;&copy;&yen;&times;&#60;</p>",
     "<P>ああ&#233;&copy;&yen;×&lt;</P>"},
    {"no-break spaces survive", "<p>a&nbsp;&nbsp;&nbsp;b</p><table><tr><td>&nbsp;</td></tr></table>",
     "<P>a&nbsp;&nbsp;&nbsp;b</P><TABLE BORDER=0 CELLPADDING=2 CELLSPACING=2><TR><TD>&nbsp;</TD></TR></TABLE>"},
    {"a line break between letters is a space", "<p>If\neither\nは\n日本\n語</p>", "<P>If either は日本語</P>"},
    {"id anchors become marks", "<p><a id=\"s1\"></a>x <a href=\"#s1\">go</a></p>",
     "<P><A NAME=\"s1\"></A>x <A HREF=\"#s1\">go</A></P>"},
    {"a caption keeps its text and links", "<table><caption>表 <a href=\"c.html\">1</a></caption><tr><td>x</td></tr></table>",
     "<DIV ALIGN=\"center\">表 <A HREF=\"c.html\">1</A></DIV><TABLE BORDER=0 CELLPADDING=2 CELLSPACING=2><TR><TD>x</TD>"
     "</TR></TABLE>"},
    {"nested classed DIVs stay balanced", "<div class=\"a\"><div class=\"b\">x</div></div><p>y</p>",
     "<div class=\"a\">\r\n<div class=\"b\">x</div>\r\n</div><P>y</P>"},
    {"a paragraph inside DD stays in it", "<dl><dt>term</dt><dd><p>text</p></dd></dl>",
     "<DL><DT>term</DT><DD>text</DD></DL>"},
};

// Gives each snippet the fixture's home, importer and writer.
class Snippets : public ImportOutput, public ::testing::WithParamInterface<TSnippet> {};

TEST_P(Snippets, WriteBackInEveryEncoding) {
    const TSnippet& s = GetParam();
    // Every snippet is checked in all four encodings, and the failure message names the charset
    // that broke.
    for (const TEncoding& e : kEncodings) {
        const std::string output = ImportAndWrite("p.html", PageIn(e, s.body));
        EXPECT_EQ(BodyOf(output, e), s.written) << s.name << " in " << e.charset;
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, Snippets, ::testing::ValuesIn(kSnippets));

// ---- encodings ----

TEST_F(ImportOutput, DeclaredEucJpIsReadAsEucJpWhenItsBytesAre) {
    // ﾃｽﾄ in half-width kana (8E xx) and 丂 (JIS X 0212, 8F B0 A1), which
    // CP932 lacks: byte statistics took such pages for Shift_JIS.
    const std::string page =
        "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=EUC-JP\"></HEAD>"
        "<BODY><P>\x8E\xC3\x8E\xBD\x8E\xC4 \x8F\xB0\xA1</P></BODY></HTML>";
    const std::string output = ImportAndWrite("e.html", page);
    // The half-width kana come back as characters, while 丂 is written as a hexadecimal reference.
    EXPECT_EQ(BodyOf(output, kEncodings[2]), "<P>ﾃｽﾄ &#x4E02;</P>");
}

TEST_F(ImportOutput, UndeclaredUtf8IsReadAsUtf8AndWrittenAsUtf8) {
    // «é» ¥ 〜 — : characters Shift_JIS has no exact form for stay themselves.
    const std::string output =
        ImportAndWrite("u.html", "<HTML><BODY><P>日本語 «é» ¥ 〜 —\xC2\xA0x</P></BODY></HTML>");
    // No charset is declared, so the output's declaration shows which encoding the importer
    // settled on.
    EXPECT_NE(output.find("charset=UTF-8"), std::string::npos) << output;
    // Japanese text stays literal, while the other non-ASCII characters, the no-break space from
    // the raw C2 A0 bytes included, are written as hexadecimal references.
    EXPECT_EQ(BodyOf(output, kEncodings[0]), "<P>日本語 &#xAB;&#xE9;&#xBB; &#xA5; &#x301C; &#x2014;&#xA0;x</P>");
}

// ---- output is a fixpoint and stays linear ----

// Pages put together at random from pieces of real-world markup.
std::string RandomPage(std::mt19937& random) {
    // Pieces are picked with repeats and no balancing, so tags are often left open, closed twice
    // or nested wrongly.
    static const char* const kPieces[] = {
        "text ", "日本語の文", "\n", "<p>", "</p>", "<br>", "<b>", "</b>", "<i>x</i>", "<a href=\"a.html\">",
        "</a>", "<a name=\"n\"></a>", "<a id=\"i\"></a>", "&nbsp;", "&amp;", "&lt;", "&#233;", "&copy;",
        "x < y", "<h2 class=\"t\">", "</h2>", "<ul>", "<li>", "</ul>", "<ol>", "<li>item", "</ol>", "<dl>",
        "<dt>", "<dd>", "<dd><p>para</p>", "</dl>", "<table border=1>", "<tr>", "<td>", "cell", "</td>",
        "</tr>", "</table>", "<caption>cap</caption>", "<div class=\"c\">", "</div>", "<center>", "</center>",
        "<pre>a  b\nc</pre>", "<code>c()</code>", "<span class=\"s\">", "</span>", "<hr>", "<!-- note -->",
        "<img src=\"i.gif\" alt=\"a>b\">", "<font color=red>", "</font>", "<noscript>ns text</noscript>",
        "<blockquote>", "</blockquote>", "<tt>t</tt>", "    ", "&#x3042;", "</a>\n &nbsp;", "word\n  ",
    };
    std::uniform_int_distribution<size_t> pick(0, std::size(kPieces) - 1);
    // Each page has between 1 and 40 pieces.
    std::uniform_int_distribution<int> length(1, 40);
    std::string body;
    for (int n = length(random); n > 0; --n) body += kPieces[pick(random)];
    // The head is indented and declares no charset, so the importer must detect the encoding and
    // handle the head's whitespace on every page.
    return "<HTML>\n  <HEAD>\n    <TITLE>r</TITLE>\n    <META NAME=\"x\" CONTENT=\"y\">\n  </HEAD><BODY>\n" + body +
           "\n</BODY></HTML>";
}

TEST_F(ImportOutput, OwnOutputReadsBackToTheSameBytes) {
    // A fixed seed makes every run build the same 150 pages, so a failure names a page index that
    // can be rebuilt.
    std::mt19937 random(20);
    for (int i = 0; i < 150; ++i) {
        const std::string page = RandomPage(random);
        // The page goes in as undeclared CP932, and the first import may still reshape the markup,
        // so only the second and third outputs are compared: writing must reach a fixed point
        // after one import.
        const std::string first = ImportAndWrite("r.html", Iconv(page, "CP932", "UTF-8"));
        const std::string second = ImportAndWrite("r2.html", first);
        const std::string third = ImportAndWrite("r3.html", second);
        ASSERT_EQ(third, second) << "page " << i << ":\n" << page << "\n--- first\n" << first;
    }
}

// Shapes from generated manuals that settled only on a later pass: an
// indented head, a space made of a line break and a line's own blank.
TEST_F(ImportOutput, IndentedHeadsAndBrokenLinesSettleAtOnce) {
    const std::string page =
        "<html>\n  <head>\n    <title>t</title>\n    <link rel=\"stylesheet\" href=\"a.css\"/>\n"
        "    <meta name=\"generator\" content=\"x\"/>\n  </head>\n<body><p><a href=\"x\">A</a>\n &nbsp; "
        "<a href=\"y\">B</a>\n<span class=\"s\">s</span>\n<span>t</span></p></body></html>\n";
    const std::string first = ImportAndWrite("m.html", page);
    // No line may consist of just a space between two CRLFs.
    EXPECT_EQ(first.find("\r\n \r\n"), std::string::npos) << first;
    // The line break, blanks and &nbsp; between the two links must collapse to one space on each
    // side of the reference.
    EXPECT_NE(first.find("</A> &nbsp; <A"), std::string::npos) << first;
    // Reimporting the output must give it back unchanged, so one pass is enough for these shapes.
    EXPECT_EQ(ImportAndWrite("m2.html", first), first);
}

TEST_F(ImportOutput, UnclosedNestedTablesWriteLinearly) {
    std::string page = "<HTML><BODY>";
    // 3000 sets of TABLE, TR and TD are opened and never closed.
    for (int i = 0; i < 3000; ++i) page += "<table><tr><td>";
    page += "x</BODY></HTML>";
    // Checked with and without tag layout, so indentation that grew with nesting depth on every
    // line would fail the bound.
    for (bool layout : {false, true}) {
        options.tagLayout = layout;
        const std::string output = ImportAndWrite(layout ? "t1.html" : "t0.html", page);
        // Twenty times the input allows a fixed amount of output per tag; output quadratic in a
        // depth of 3000 would far exceed it.
        EXPECT_LT(output.size(), page.size() * 20) << "indented: " << layout;
        // The text after the tables must still be written.
        EXPECT_NE(output.find('x'), std::string::npos);
    }
}

}  // namespace
