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
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/doubles/fixed_canvas.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/recovery_changes.h"
#include "project/recovery_copy.h"
#include "records/cbrd.h"
#include "records/cbrd_list.h"
#include "shell/recovery_keeper.h"
#include "view/html_control.h"

namespace {

using bench::Best;
using bench::Clock;
using bench::Ms;

// The project of the project_save benchmark with one more page, the large
// one open in the editor.
project::TItemPage* BuildProject(project::TItemFactory& f) {
    bench::BuildSiteProject(f);
    project::TItem* home = nullptr;
    for (int i = 0; i < f.Count() && !home; ++i)
        if (f.Items(i)->Kind() == project::TItemKind::Home) home = f.Items(i);
    project::TItemPage* large = f.NewPage(home);
    large->SetName("large.html");
    large->body = bench::PlainPage(10000);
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
