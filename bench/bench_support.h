#pragma once
// What several benchmarks share: the best time of a few runs (the machine
// is shared; the best run is the one least disturbed), a stored page of
// plain paragraphs, and the project of the project-file benchmarks.
#include <time.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "project/item_factory.h"
#include "records/cbrd.h"
#include "records/cbrd_list.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Milliseconds of the fastest of `runs` calls of `f`.
template <class F>
double Best(int runs, F&& f) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        f();
        best = std::min(best, Ms(Clock::now() - start));
    }
    return best;
}

// CPU time of this thread in microseconds: the machine is shared, and
// waiting for a core is not work the editor did.
inline double ThreadMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Characters of plain ASCII `text`, each record carrying `link`.
inline void AddLinkedText(commands::TCbrdList& list, const std::string& text, const commands::TLinkStyle& link) {
    for (char c : text) {
        auto r = std::make_unique<commands::TCbrdChar>(&list);
        r->Code = static_cast<uint8_t>(c);
        r->SetLink(link);
        list.Add(std::move(r));
    }
}

// A page body as the editor stores it: `paragraphs` paragraphs of 40
// characters each.
inline std::string PlainPage(int paragraphs) {
    commands::TCbrdList list;
    const std::string line = "The quick brown fox jumps over the dog. ";
    for (int p = 0; p < paragraphs; ++p) {
        list.AppendPlainText(line, 932);
        auto end = std::make_unique<commands::TCbrdReturn>(&list);
        end->BreakKind = p + 1 < paragraphs ? 1 : 0;
        list.Add(std::move(end));
    }
    return list.SaveToStream();
}

// A page body as the editor stores it: a zlib stream of records, here
// paragraphs of CP932 text with decoration and link records between them.
inline std::string MakeBody(std::mt19937& rng) {
    static const char* kWords[] = {"\x83\x7a\x81\x5b\x83\x80", "\x83\x79\x81\x5b\x83\x57", "\x93\xfa\x8b\x4c",
                                   "\x8e\xca\x90\x5e", "Pagoreen", "index.html", "\x82\xb1\x82\xea\x82\xcd",
                                   "\x95\x5c", "\x83\x5c\x83\x74\x83\x67", "news"};
    std::string records;
    int paragraphs = 20 + static_cast<int>(rng() % 40);
    for (int p = 0; p < paragraphs; ++p) {
        uint32_t kind = static_cast<uint32_t>(rng() % 24);
        records.append(reinterpret_cast<const char*>(&kind), 4);
        uint32_t style[4] = {static_cast<uint32_t>(rng() % 8), static_cast<uint32_t>(rng() % 20),
                             static_cast<uint32_t>(rng()), 0xFFFFFFFFu};
        records.append(reinterpret_cast<const char*>(style), sizeof style);
        int words = 5 + static_cast<int>(rng() % 30);
        for (int w = 0; w < words; ++w) records += kWords[rng() % 10];
    }
    uLongf size = compressBound(records.size());
    std::string body(size, '\0');
    compress2(reinterpret_cast<Bytef*>(body.data()), &size, reinterpret_cast<const Bytef*>(records.data()),
              records.size(), 1);
    body.resize(size);
    return body;
}

// The project of the project-file benchmarks: a home, 50 folders and 5,000
// pages of 20-60 paragraphs.
inline void BuildSiteProject(project::TItemFactory& f) {
    std::mt19937 rng(20240);
    project::TItemHome* home = f.NewHome();
    home->SetName("site");
    home->SetUrl("http://www.example.jp/");
    std::vector<project::TItem*> folders{home};
    for (int i = 0; i < 50; ++i) {
        project::TItemFolder* folder = f.NewFolder(folders[rng() % folders.size()]);
        folder->SetName("dir" + std::to_string(i));
        folders.push_back(folder);
    }
    for (int i = 0; i < 5000; ++i) {
        project::TItemPage* page = f.NewPage(folders[rng() % folders.size()]);
        page->SetName("page" + std::to_string(i) + ".html");
        page->title = "\x83\x79\x81\x5b\x83\x57 " + std::to_string(i);
        page->body = MakeBody(rng);
    }
}

}  // namespace bench
