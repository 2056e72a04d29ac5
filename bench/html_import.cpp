// HTML import: the tag reader and the record builder on a generated
// Shift_JIS page of 10 MB (tables, lists, paragraphs, about 50,000 tags),
// against libxml2's HTML parser building its tree from the UTF-8 twin of
// the same page in the same process. Also how our time grows from a 1 MB
// page to a 10 MB one. Times are processor time of the process.
//   html_import ratio=<ours/libxml2> ours=<s> peer=<s> (libxml2 htmlReadMemory)
//   html_import_reader ratio=<tag reader alone/libxml2> ...
//   html_import_scaling ratio=<10 MB/1 MB> ours=<s> peer=<s> (1 MB page)
//   html_import_1mb ratio=<ours/libxml2> ... on the 1 MB page
// The same for a page dense with markup as generated manuals are: nested
// tables with classes, links and anchors everywhere, lists, definition
// lists, inline code, character references and long lines.
//   html_import_dense ratio=<ours/libxml2> ...
//   html_import_dense_scaling ratio=<10 MB/1 MB> ...
//   html_import_dense_1mb ratio=<ours/libxml2> ... on the 1 MB page
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "common/convert.h"
#include "html/record_builder.h"
#include "html/tags.h"
#include "records/cbrd_list.h"

#ifdef PAGOREEN_HAVE_LIBXML2
#include <libxml/HTMLparser.h>
#endif

namespace {

// A page of blocks 1, 2, 3 ... up to `sjisBytes` bytes in Shift_JIS,
// returned in UTF-8 with the charset declared.
template <class Block>
std::string RepeatBlocks(size_t sjisBytes, const char* charset, Block&& block) {
    std::string page = std::string("<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=") +
                       charset + "\"><TITLE>bench</TITLE></HEAD>\r\n<BODY BGCOLOR=\"#FFFFFF\">\r\n";
    const size_t perBlock = common::Utf8ToSjis(block(100000)).size();
    for (size_t n = 1, sjis = page.size(); sjis < sjisBytes; ++n, sjis += perBlock) page += block(n);
    page += "</BODY></HTML>\r\n";
    return page;
}

// A page of `bytes` bytes in Shift_JIS, returned in UTF-8 with the given
// charset declared: one block of a heading, five paragraphs with some
// markup, a list and a table, repeated; about 50,000 tags per 10 MB.
std::string MakePage(size_t sjisBytes, const char* charset) {
    const std::string sentence =
        "日本語の文章とＡＳＣＩＩ text が混ざった段落です。表計算ソフトの話題、"
        "写真と散歩の記録、そして①②③や㈱といった記号も少し含みます。";
    auto block = [&](size_t n) {
        std::string b = "<H2>見出し " + std::to_string(n) + "</H2>\r\n";
        for (int p = 0; p < 5; ++p) {
            b += "<P>";
            for (int s = 0; s < 12; ++s) b += sentence;
            b += "<B>太字</B>と<A HREF=\"page" + std::to_string(n % 50) + ".html\">リンク</A>。</P>\r\n";
        }
        b += "<UL><LI>項目一<LI>項目二</UL>\r\n";
        b += "<TABLE BORDER=1><TR><TD>" + sentence + "</TD><TD ALIGN=right>" + std::to_string(n) +
             "</TD></TR></TABLE>\r\n";
        return b;
    };
    return RepeatBlocks(sjisBytes, charset, block);
}

// A page like a generated manual: per section an anchored heading, long
// lines of text thick with inline code, links and references, a table of
// options with a nested table in each row, a list and a definition list.
std::string MakeDensePage(size_t sjisBytes, const char* charset) {
    auto section = [](size_t n) {
        const std::string id = std::to_string(n);
        std::string b = "<div class=\"sect1\"><div class=\"titlepage\"><h2 class=\"title\"><a name=\"s" + id +
                        "\"></a>" + id + ". 設定ファイルの書き方</h2></div>\n<p>";
        for (int k = 0; k < 6; ++k) {
            b += "The <code class=\"literal\">option_" + std::to_string(k) +
                 "</code> value&nbsp;sets the <a class=\"link\" href=\"ch" + std::to_string(n % 20) + ".html#opt" +
                 std::to_string(k) + "\" title=\"A &gt; B\">limit</a> of &lt;size&gt; &amp; count &mdash; "
                 "日本語の説明文が続きます（<a href=\"#s" + std::to_string(n > 1 ? n - 1 : 1) +
                 "\">前の節</a>を参照）。 x <= 10 &copy; ";
        }
        b += "</p>\n<div class=\"table\"><table class=\"informaltable\" border=\"1\" summary=\"options\">"
             "<colgroup><col class=\"c1\"><col class=\"c2\"></colgroup>\n<thead><tr><th class=\"c1\">名前</th>"
             "<th class=\"c2\">値</th></tr></thead><tbody>\n";
        for (int r = 0; r < 5; ++r) {
            const std::string row = std::to_string(r);
            b += "<tr><td class=\"c1\"><a name=\"o" + id + "_" + row + "\"></a><code class=\"option\">--opt" + row +
                 "</code></td><td class=\"c2\"><table class=\"inner\" width=\"100%\"><tr><td><a href=\"ref.html#r" +
                 row + "\">" + row + "</a></td><td>既定値は <code>" + row + "</code> です&nbsp;(&#12354;)</td></tr>"
                 "</table></td></tr>\n";
        }
        b += "</tbody></table></div>\n<ul class=\"itemizedlist\">";
        for (int i = 0; i < 4; ++i)
            b += "<li class=\"listitem\"><p><a href=\"a" + std::to_string(i) + ".html\">項目 " + std::to_string(i) +
                 "</a> と <code class=\"filename\">/etc/file" + std::to_string(i) + "</code></p></li>";
        b += "</ul>\n<dl class=\"variablelist\">";
        for (int i = 0; i < 3; ++i)
            b += "<dt><span class=\"term\"><code class=\"option\">-" + std::to_string(i) +
                 "</code></span></dt><dd><p>説明 &lt;値&gt; <a id=\"d" + id + "_" + std::to_string(i) +
                 "\"></a><em>強調</em></p></dd>\n";
        b += "</dl></div>\n";
        return b;
    };
    return RepeatBlocks(sjisBytes, charset, section);
}

// Processor time of this process (user and system), so that other work on
// a shared machine counts as little as possible.
double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Reader(const std::string& sjis) {
    double start = CpuSeconds();
    html::TTagList tags;
    tags.LoadFromBytes(sjis, false);
    return CpuSeconds() - start;
}

double Ours(const std::string& sjis) {
    double start = CpuSeconds();
    html::TTagList tags;
    tags.LoadFromBytes(sjis, false);
    commands::TCbrdList records;
    html::TImportScope scope;
    html::TBuildOptions options;
    options.wholePage = true;
    html::BuildRecords(tags, nullptr, nullptr, records, options, scope);
    double seconds = CpuSeconds() - start;
    if (records.Count() < 1000) std::fprintf(stderr, "html_import: only %d records\n", records.Count());
    return seconds;
}

#ifdef PAGOREEN_HAVE_LIBXML2
double Peer(const std::string& utf8) {
    double start = CpuSeconds();
    htmlDocPtr doc = htmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    double seconds = CpuSeconds() - start;
    xmlFreeDoc(doc);
    return seconds;
}
#endif

// The best of a few runs, so that a busy machine disturbs less.
template <class Fn>
double Best(Fn&& fn, int runs) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) best = std::min(best, fn());
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    // "dense" alone runs only the markup-dense page.
    const bool denseOnly = argc > 1 && std::string(argv[1]) == "dense";
    if (!denseOnly) {
    const std::string big = common::Utf8ToSjis(MakePage(10u << 20, "Shift_JIS"));
    const std::string small = common::Utf8ToSjis(MakePage(1u << 20, "Shift_JIS"));
    const double ours = Best([&] { return Ours(big); }, 5);
    const double oursSmall = Best([&] { return Ours(small); }, 9);
#ifdef PAGOREEN_HAVE_LIBXML2
    const std::string twin = MakePage(10u << 20, "UTF-8");
    const double peer = Best([&] { return Peer(twin); }, 5);
    std::printf("html_import ratio=%.3f ours=%.3fs peer=%.3fs (libxml2 htmlReadMemory)\n", ours / peer, ours, peer);
    // The tag reader alone, to tell reading from record making.
    const double reader = Best([&] { return Reader(big); }, 3);
    std::printf("html_import_reader ratio=%.3f ours=%.3fs peer=%.3fs (libxml2 htmlReadMemory)\n", reader / peer,
                reader, peer);
#else
    std::printf("html_import ours=%.3fs (libxml2 not found; no peer)\n", ours);
#endif
    std::printf("html_import_scaling ratio=%.3f ours=%.3fs peer=%.3fs (1 MB page)\n", ours / oursSmall, ours,
                oursSmall);
#ifdef PAGOREEN_HAVE_LIBXML2
    const std::string twinSmall = MakePage(1u << 20, "UTF-8");
    const double peerSmall = Best([&] { return Peer(twinSmall); }, 9);
    std::printf("html_import_1mb ratio=%.3f ours=%.3fs peer=%.3fs (libxml2 htmlReadMemory)\n", oursSmall / peerSmall,
                oursSmall, peerSmall);
#endif
    }

    const std::string dense = common::Utf8ToSjis(MakeDensePage(10u << 20, "Shift_JIS"));
    const std::string denseSmall = common::Utf8ToSjis(MakeDensePage(1u << 20, "Shift_JIS"));
    const double oursDense = Best([&] { return Ours(dense); }, 5);
    const double oursDenseSmall = Best([&] { return Ours(denseSmall); }, 9);
#ifdef PAGOREEN_HAVE_LIBXML2
    const std::string denseTwin = MakeDensePage(10u << 20, "UTF-8");
    const double peerDense = Best([&] { return Peer(denseTwin); }, 5);
    std::printf("html_import_dense ratio=%.3f ours=%.3fs peer=%.3fs (libxml2 htmlReadMemory)\n",
                oursDense / peerDense, oursDense, peerDense);
    const double readerDense = Best([&] { return Reader(dense); }, 3);
    std::printf("html_import_dense_reader ratio=%.3f ours=%.3fs peer=%.3fs (libxml2 htmlReadMemory)\n",
                readerDense / peerDense, readerDense, peerDense);
#else
    std::printf("html_import_dense ours=%.3fs (libxml2 not found; no peer)\n", oursDense);
#endif
    std::printf("html_import_dense_scaling ratio=%.3f ours=%.3fs peer=%.3fs (1 MB page)\n",
                oursDense / oursDenseSmall, oursDense, oursDenseSmall);
#ifdef PAGOREEN_HAVE_LIBXML2
    const std::string denseTwinSmall = MakeDensePage(1u << 20, "UTF-8");
    const double peerDenseSmall = Best([&] { return Peer(denseTwinSmall); }, 9);
    std::printf("html_import_dense_1mb ratio=%.3f ours=%.3fs peer=%.3fs (libxml2 htmlReadMemory)\n",
                oursDenseSmall / peerDenseSmall, oursDenseSmall, peerDenseSmall);
#endif
    return 0;
}
