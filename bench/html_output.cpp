// HTML output: BuildHtml of 1,000 generated stored pages, each loaded into
// an off-screen control and written in EUC-JP, against libxml2 parsing and
// serialising the same output HTML (htmlReadMemory + htmlDocDumpMemory) in
// the same process. Also how our time grows from 100 pages to 1,000, and
// the same comparison for the other output charsets.
// Times are processor time of the process.
//   html_output ratio=<ours/libxml2> ours=<s> peer=<s> (libxml2 htmlReadMemory+htmlDocDumpMemory)
//   html_output_scaling ratio=<1,000 pages/100 pages> ours=<s> peer=<s> (100 pages)
//   html_output_<charset> ratio=<ours/libxml2> ... for UTF-8, Shift_JIS, ISO-2022-JP
// and, to tell writing from what comes before it, the share of the stored
// pages' loading alone (records read into the off-screen page, as output
// does before it writes, and let go again):
//   html_output_utf8_load ratio=<loading alone/libxml2> ...
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "common/convert.h"
#include "html/record_builder.h"
#include "html/tags.h"
#include "platform/doubles/fixed_canvas.h"
#include "project/item_factory.h"
#include "records/cbrd.h"
#include "records/cbrd_list.h"
#include "site/page_output.h"
#include "view/html_control.h"

#ifdef PAGOREEN_HAVE_LIBXML2
#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/xmlerror.h>
#endif

namespace {

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The stored body of page n: headings, paragraphs with bold, coloured and
// linked text, a list and a line-broken block; about 6 KB of text.
std::string StoredBody(int n, const std::string& charset) {
    const std::string sentence = "日本語の文章と ASCII text が混ざった段落です。記号 &lt;&amp;&gt; も少し。";
    std::string page = "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" + charset + "\">"
                       "<TITLE>page " + std::to_string(n) + "</TITLE></HEAD><BODY BGCOLOR=\"#FFFFFF\">";
    for (int b = 0; b < 4; ++b) {
        page += "<H2>見出し " + std::to_string(b) + "</H2>";
        for (int p = 0; p < 3; ++p) {
            page += "<P>";
            for (int s = 0; s < 3; ++s) page += sentence;
            page += "<B>太字<I>斜体</I></B>と<FONT COLOR=\"#FF0000\" SIZE=\"+1\">赤</FONT>と"
                    "<A HREF=\"http://example.com/p" + std::to_string(n % 50) + ".html\">リンク</A>。<BR>次の行。</P>";
        }
        page += "<UL><LI>項目一<LI>項目二<LI>項目三</UL>";
    }
    page += "</BODY></HTML>";
    // The page read as it would be from a file in its charset.
    const std::string sjis = common::Utf8ToSjis(page);
    const common::TEncoding encoding = charset == "UTF-8"         ? common::TEncoding::Utf8
                                       : charset == "EUC-JP"      ? common::TEncoding::EucJp
                                       : charset == "ISO-2022-JP" ? common::TEncoding::Iso2022Jp
                                                                  : common::TEncoding::ShiftJis;
    html::TTagList tags;
    tags.LoadFromBytes(common::FromShiftJis(sjis, encoding).bytes, false);
    commands::TCbrdList records;
    html::TImportScope scope;
    html::TBuildOptions options;
    options.wholePage = true;
    html::BuildRecords(tags, nullptr, nullptr, records, options, scope);
    return records.SaveToStream();
}

struct TSite {
    project::TItemFactory factory;
    std::vector<project::TItemPage*> pages;
};

void MakeSite(TSite& site, int count, const std::string& charset = "EUC-JP") {
    project::TItemHome* home = site.factory.NewHome();
    home->SetName("bench");
    for (int i = 0; i < count; ++i) {
        project::TItemPage* page = site.factory.NewPage(home);
        page->SetName("p" + std::to_string(i) + ".htm");
        page->body = StoredBody(i, charset);
        site.pages.push_back(page);
    }
}

double Ours(TSite& site, std::vector<std::string>* outputs) {
    project::TOutputOptions options;
    options.tagLayout = true;
    const double start = CpuSeconds();
    size_t bytes = 0;
    for (project::TItemPage* page : site.pages) {
        project::THtmlText text = project::BuildHtml(site.factory, *page, false, true, options);
        bytes += text.bytes.size();
        if (outputs) outputs->push_back(std::move(text.bytes));
    }
    const double seconds = CpuSeconds() - start;
    if (bytes < site.pages.size() * 1000) std::fprintf(stderr, "html_output: only %zu bytes written\n", bytes);
    return seconds;
}

// What output does before it writes a page: its records read into an
// off-screen page that is neither measured nor laid out.
double Loading(TSite& site) {
    const double start = CpuSeconds();
    for (project::TItemPage* page : site.pages) {
        platform::TFixedMetrics metrics;
        view::THtmlControl control(metrics);
        control.Flags.Offscreen = true;
        control.Flags.Frozen = true;
        control.Factory = &site.factory;
        control.LoadPage(page->Id());
    }
    return CpuSeconds() - start;
}

#ifdef PAGOREEN_HAVE_LIBXML2
double Peer(const std::vector<std::string>& outputs, const char* charset = "EUC-JP") {
    const double start = CpuSeconds();
    for (const std::string& html : outputs) {
        htmlDocPtr doc = htmlReadMemory(html.data(), static_cast<int>(html.size()), "page.htm", charset,
                                        HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
        xmlChar* dumped = nullptr;
        int size = 0;
        if (doc) htmlDocDumpMemory(doc, &dumped, &size);
        xmlFree(dumped);
        xmlFreeDoc(doc);
    }
    return CpuSeconds() - start;
}
#endif

// Best of five rounds, so that a busy moment of a shared machine counts less.
template <class Fn>
double Best(Fn&& fn) {
    double best = 1e30;
    for (int round = 0; round < 5; ++round) best = std::min(best, fn());
    return best;
}

}  // namespace

#ifdef PAGOREEN_HAVE_LIBXML2
void Quiet(void*, const char*, ...) {}
#endif

int main() {
#ifdef PAGOREEN_HAVE_LIBXML2
    xmlSetGenericErrorFunc(nullptr, Quiet);
#endif
    TSite small, large;
    MakeSite(small, 100);
    MakeSite(large, 1000);
    std::vector<std::string> outputs;
    Ours(large, &outputs);
    const double ours = Best([&] { return Ours(large, nullptr); });
    const double oursSmall = Best([&] { return Ours(small, nullptr); });
#ifdef PAGOREEN_HAVE_LIBXML2
    const double peer = Best([&] { return Peer(outputs); });
    std::printf("html_output ratio=%.3f ours=%.3fs peer=%.3fs (libxml2 htmlReadMemory+htmlDocDumpMemory)\n",
                ours / peer, ours, peer);
#else
    std::printf("html_output ours=%.3fs (libxml2 not built in: no peer)\n", ours);
#endif
    std::printf("html_output_scaling ratio=%.2f ours=%.3fs peer=%.3fs (100 pages)\n", ours / oursSmall, ours,
                oursSmall);

    struct TCharset {
        const char* name;
        const char* figure;
    };
    for (const TCharset& c : {TCharset{"UTF-8", "html_output_utf8"}, TCharset{"Shift_JIS", "html_output_sjis"},
                              TCharset{"ISO-2022-JP", "html_output_jis"}}) {
        TSite site;
        MakeSite(site, 1000, c.name);
        std::vector<std::string> written;
        Ours(site, &written);
        const double oursIn = Best([&] { return Ours(site, nullptr); });
#ifdef PAGOREEN_HAVE_LIBXML2
        const double peerIn = Best([&] { return Peer(written, c.name); });
        std::printf("%s ratio=%.3f ours=%.3fs peer=%.3fs (libxml2 htmlReadMemory+htmlDocDumpMemory)\n", c.figure,
                    oursIn / peerIn, oursIn, peerIn);
        if (std::string(c.name) == "UTF-8") {
            const double loading = Best([&] { return Loading(site); });
            std::printf("%s_load ratio=%.3f ours=%.3fs peer=%.3fs (libxml2 htmlReadMemory+htmlDocDumpMemory)\n",
                        c.figure, loading / peerIn, loading, peerIn);
        }
#else
        std::printf("%s ours=%.3fs (libxml2 not built in: no peer)\n", c.figure, oursIn);
#endif
    }
    return 0;
}
