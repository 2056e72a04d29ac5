// HTML import: the tag reader and the record builder on a generated
// Shift_JIS page of 10 MB (tables, lists, paragraphs, about 50,000 tags),
// against libxml2's HTML parser building its tree from the UTF-8 twin of
// the same page in the same process. Also how our time grows from a 1 MB
// page to a 10 MB one. Times are processor time of the process.
//   html_import ratio=<ours/libxml2> ours=<s> peer=<s> (libxml2 htmlReadMemory)
//   html_import_reader ratio=<tag reader alone/libxml2> ...
//   html_import_scaling ratio=<10 MB/1 MB> ours=<s> peer=<s> (1 MB page)
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "commands/cbrd_list.h"
#include "common/convert.h"
#include "html/record_builder.h"
#include "html/tags.h"

#ifdef PAGOREEN_HAVE_LIBXML2
#include <libxml/HTMLparser.h>
#endif

namespace {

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
    std::string page = std::string("<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=") +
                       charset + "\"><TITLE>bench</TITLE></HEAD>\r\n<BODY BGCOLOR=\"#FFFFFF\">\r\n";
    const size_t perBlock = common::Utf8ToSjis(block(100000)).size();
    for (size_t n = 1, sjis = page.size(); sjis < sjisBytes; ++n, sjis += perBlock) page += block(n);
    page += "</BODY></HTML>\r\n";
    return page;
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

int main() {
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
    return 0;
}
