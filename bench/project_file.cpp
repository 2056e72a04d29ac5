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

#include "bench_support.h"
#include "platform/services.h"
#include "project/byte_stream.h"
#include "project/item_factory.h"

namespace {

using bench::Best;

// Writes the item count less one, then each item from index 1 on as its kind and its stream form;
// with Count() of 3 that is 2, then items 1 and 2, so the count matches the records.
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

}  // namespace

int main() {
    std::string folder = std::filesystem::temp_directory_path().string() + "/bench-project-XXXXXX";
    // mkdtemp fills in the trailing XXXXXX in place, so the folder name is only final after this
    // call succeeds.
    if (!mkdtemp(folder.data())) return 1;
    std::string path = folder + "/site.pgj";
    // Static, so the object lives until the program ends; its callback drops every question.
    static platform::TBatchQuestions quiet([](const std::string&) {});
    platform::InstallServices({&quiet});

    project::TItemFactory factory;
    bench::BuildSiteProject(factory);
    std::string body = ItemBody(factory);
    const int runs = 5;

    double ourSave = Best(runs, [&] { factory.SaveToFile(path); });
    std::string packed;
    double peerSave = Best(runs, [&] {
        // compressBound gives the worst-case packed size; compress2 at level 1 then sets size to
        // the real length, which resize keeps.
        uLongf size = compressBound(body.size());
        packed.assign(size, '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(body.data()),
                  body.size(), 1);
        packed.resize(size);
        // The buffer is the body's exact size, so uncompress has just enough room for it.
        std::string back(body.size(), '\0');
        uLongf backSize = back.size();
        uncompress(reinterpret_cast<Bytef*>(back.data()), &backSize, reinterpret_cast<const Bytef*>(packed.data()),
                   packed.size());
    });
    // Each run loads the file the save runs left, into a fresh factory so loads do not pile up.
    double ourLoad = Best(runs, [&] {
        project::TItemFactory loaded;
        loaded.LoadFromFile(path, false);
    });
    // Reuses the packed bytes of the last peer save run.
    double peerLoad = Best(runs, [&] {
        std::string back(body.size(), '\0');
        uLongf backSize = back.size();
        uncompress(reinterpret_cast<Bytef*>(back.data()), &backSize, reinterpret_cast<const Bytef*>(packed.data()),
                   packed.size());
    });

    // A ratio above 1 means our code took longer than zlib.
    std::printf("project_save ratio=%.2f ours=%.1fms peer=%.1fms (zlib compress2+uncompress)\n", ourSave / peerSave,
                ourSave, peerSave);
    std::printf("project_load ratio=%.2f ours=%.1fms peer=%.1fms (zlib uncompress)\n", ourLoad / peerLoad, ourLoad,
                peerLoad);
    // The file figure is the zlib-packed length, not the size of site.pgj.
    std::printf("(body %zu bytes, file %zu bytes)\n", body.size(), packed.size());
    std::filesystem::remove_all(folder);
    return 0;
}
