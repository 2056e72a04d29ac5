// Saving and loading a project of 5,000 pages against zlib alone on the
// same item body: our save (scratch file, deflate, full verification,
// rename) against compress2 level 1 + uncompress, our load against
// uncompress.
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/services.h"
#include "project/byte_stream.h"
#include "project/item_factory.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A page body as the editor stores it: a zlib stream of records, here
// paragraphs of CP932 text with decoration and link records between them.
std::string MakeBody(std::mt19937& rng) {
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

void BuildProject(project::TItemFactory& f) {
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

std::string ItemBody(project::TItemFactory& f) {
    project::TByteWriter out;
    project::TPathContext ctx{"/bench/"};
    out.Int32(f.Count() - 1);
    for (int i = 1; i < f.Count(); ++i) {
        out.Int32(static_cast<int32_t>(f.Items(i)->Kind()));
        f.Items(i)->WriteToStream(out, ctx);
    }
    return out.Take();
}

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

}  // namespace

int main() {
    std::string folder = std::filesystem::temp_directory_path().string() + "/bench-project-XXXXXX";
    if (!mkdtemp(folder.data())) return 1;
    std::string path = folder + "/site.pgj";
    static platform::TBatchQuestions quiet([](const std::string&) {});
    platform::InstallServices({&quiet});

    project::TItemFactory factory;
    BuildProject(factory);
    std::string body = ItemBody(factory);
    const int runs = 5;

    double ourSave = Best(runs, [&] { factory.SaveToFile(path); });
    std::string packed;
    double peerSave = Best(runs, [&] {
        uLongf size = compressBound(body.size());
        packed.assign(size, '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(body.data()),
                  body.size(), 1);
        packed.resize(size);
        std::string back(body.size(), '\0');
        uLongf backSize = back.size();
        uncompress(reinterpret_cast<Bytef*>(back.data()), &backSize, reinterpret_cast<const Bytef*>(packed.data()),
                   packed.size());
    });
    double ourLoad = Best(runs, [&] {
        project::TItemFactory loaded;
        loaded.LoadFromFile(path, false);
    });
    double peerLoad = Best(runs, [&] {
        std::string back(body.size(), '\0');
        uLongf backSize = back.size();
        uncompress(reinterpret_cast<Bytef*>(back.data()), &backSize, reinterpret_cast<const Bytef*>(packed.data()),
                   packed.size());
    });

    std::printf("project_save ratio=%.2f ours=%.1fms peer=%.1fms (zlib compress2+uncompress)\n", ourSave / peerSave,
                ourSave, peerSave);
    std::printf("project_load ratio=%.2f ours=%.1fms peer=%.1fms (zlib uncompress)\n", ourLoad / peerLoad, ourLoad,
                peerLoad);
    std::printf("(body %zu bytes, file %zu bytes)\n", body.size(), packed.size());
    std::filesystem::remove_all(folder);
    return 0;
}
