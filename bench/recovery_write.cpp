// Writing the recovery copy of a project of 5,000 pages while one open page
// of 10,000 paragraphs has unsaved edits, against saving the same project
// the way the editor saves it (the open page stored into its item, then the
// project file written, verified and renamed into place).
//
// recovery_write: all the work of a copy (records of the open page, the
// items compared with the project file, compressing, encoding, writing)
// against project_save.
// recovery_blocking: what typing waits for while the editor hands that work
// to its writer process, against one frame at 60 Hz.
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "commands/cbrd.h"
#include "commands/cbrd_list.h"
#include "platform/doubles/fixed_canvas.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/recovery_changes.h"
#include "project/recovery_copy.h"
#include "shell/recovery_keeper.h"
#include "view/html_control.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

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

// A stored body of 20-60 paragraphs of mixed text (as bench/project_file.cpp).
std::string SmallBody(std::mt19937& rng) {
    commands::TCbrdList list;
    static const char* kWords[] = {"\x83\x7a\x81\x5b\x83\x80", "\x93\xfa\x8b\x4c", "Pagoreen ", "index.html ",
                                   "\x95\x5c", "\x83\x5c\x83\x74\x83\x67", "news "};
    const int paragraphs = 20 + static_cast<int>(rng() % 40);
    for (int p = 0; p < paragraphs; ++p) {
        std::string line;
        const int words = 5 + static_cast<int>(rng() % 30);
        for (int w = 0; w < words; ++w) line += kWords[rng() % 7];
        list.AppendPlainText(line, 932);
        list.Add(std::make_unique<commands::TCbrdReturn>(&list));
    }
    return list.SaveToStream();
}

std::string LargeBody(int paragraphs) {
    commands::TCbrdList list;
    const std::string line = "The quick brown fox jumps over the dog. ";  // 40 characters
    for (int p = 0; p < paragraphs; ++p) {
        list.AppendPlainText(line, 932);
        auto end = std::make_unique<commands::TCbrdReturn>(&list);
        end->BreakKind = p + 1 < paragraphs ? 1 : 0;
        list.Add(std::move(end));
    }
    return list.SaveToStream();
}

project::TItemPage* BuildProject(project::TItemFactory& f) {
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
    // Bodies are opaque to the project file: a few dozen real ones, each
    // stored by many pages, keep the program's memory what an editor with
    // such a project holds.
    std::vector<std::string> bodies;
    for (int i = 0; i < 32; ++i) bodies.push_back(SmallBody(rng));
    for (int i = 0; i < 5000; ++i) {
        project::TItemPage* page = f.NewPage(folders[rng() % folders.size()]);
        page->SetName("page" + std::to_string(i) + ".html");
        page->title = "\x83\x79\x81\x5b\x83\x57 " + std::to_string(i);
        page->body = bodies[rng() % bodies.size()];
    }
    project::TItemPage* large = f.NewPage(home);
    large->SetName("large.html");
    large->body = LargeBody(10000);
    return large;
}

// What the editor takes on the main thread: the project's differences and
// the open page's records.
project::TRecoverySnapshot TakeSnapshot(project::TItemFactory& factory, const project::TRecoveryBaseline& baseline,
                                        const view::THtmlControl& control) {
    commands::TCbrdList records(control.PageItem);
    control.SaveToRecords(records);
    std::vector<project::TOpenPageContent> pages;
    pages.push_back({control.PageItem, records.SaveToBytes()});
    return project::TakeRecoverySnapshot(factory, baseline, std::move(pages), 1700000000);
}

}  // namespace

int main() {
    std::string folder = std::filesystem::temp_directory_path().string() + "/bench-recovery-XXXXXX";
    if (!mkdtemp(folder.data())) return 1;
    const std::string path = folder + "/site.pgj";
    const std::string copyPath = folder + "/Recovery.pgr";
    static platform::TBatchQuestions quiet([](const std::string&) {});
    platform::InstallServices({&quiet});

    project::TItemFactory factory;
    project::TItemPage* large = BuildProject(factory);
    factory.SaveToFile(path);
    factory.SetProjectFile(path);
    project::TRecoveryBaseline baseline;
    baseline.Take(factory, path, project::StampOfFile(path));

    platform::TFixedMetrics metrics;
    view::THtmlControl control(metrics);
    control.Factory = &factory;
    control.LoadPage(large->Id());
    control.PageChanged = true;  // edits the item does not hold yet
    const int runs = 5;

    auto produce = [&] { return project::FinishRecoveryCopy(TakeSnapshot(factory, baseline, control)); };
    size_t copySize = 0;
    double ours = Best(runs, [&] {
        const std::string bytes = produce();
        copySize = bytes.size();
        if (!project::WriteRecoveryFile(copyPath, bytes)) std::exit(1);
    });
    // The editor makes and writes the copy in a child process; typing waits
    // only for the fork.
    shell::TRecoveryKeeper keeper(folder);

    double blocking = 1e300;
    for (int i = 0; i < 2 * runs; ++i) {
        auto start = Clock::now();
        if (!keeper.Write(produce)) std::exit(1);
        blocking = std::min(blocking, Ms(Clock::now() - start));
        if (!keeper.Wait()) std::exit(1);
    }
    double peer = Best(runs, [&] {
        control.SavePage();
        factory.SaveToFile(path);
    });
    const double frame = 1000.0 / 60.0;

    std::printf("recovery_write ratio=%.2f ours=%.1fms peer=%.1fms (project_save of the same project)\n", ours / peer,
                ours, peer);
    std::printf("recovery_blocking ratio=%.2f ours=%.1fms peer=%.1fms (one frame at 60 Hz)\n", blocking / frame,
                blocking, frame);
    std::printf("(copy %zu bytes, project file %jd bytes)\n", copySize,
                static_cast<intmax_t>(std::filesystem::file_size(path)));
    std::filesystem::remove_all(folder);
    return 0;
}
