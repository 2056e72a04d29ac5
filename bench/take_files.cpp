// Taking a dropped tree of non-HTML files into a project against `find`
// listing the same tree with sizes and times, in the same run:
//   take_files          20,000 files (.gif, .txt) in 100 folders, ours/find
//   take_files_scaling  ours on 20,000 files / ours on 5,000 files
// A linear intake keeps the scaling near 4.
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/services.h"
#include "project/dropped_files.h"
#include "project/item_factory.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// <root>/site/dirNN/fileNNNNN.gif|.txt, a few bytes each.
std::string MakeTree(const std::string& root, int files, int folders) {
    std::string site = root + "/site" + std::to_string(files);
    fs::remove_all(site);
    for (int d = 0; d < folders; ++d) fs::create_directories(site + "/dir" + std::to_string(d));
    for (int i = 0; i < files; ++i) {
        std::string name = site + "/dir" + std::to_string(i % folders) + "/file" + std::to_string(i) +
                           (i % 2 ? ".gif" : ".txt");
        std::ofstream(name) << "GIF89a" << i;
    }
    return site;
}

double OursMs(const std::string& site) {
    project::TItemFactory factory;
    project::TItemHome* home = factory.NewHome();
    home->SetName("home");
    auto start = Clock::now();
    project::TDropReport report = project::TakeDroppedFiles(factory, home, {site});
    double ms = Ms(Clock::now() - start);
    if (!report.refused.empty() || !report.unreadable.empty()) std::fprintf(stderr, "intake refused files\n");
    return ms;
}

double FindMs(const std::string& site) {
    std::vector<std::string> args = {"find", site, "-printf", "%s %T@\\n"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    auto start = Clock::now();
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, "find", &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    double ms = Ms(Clock::now() - start);
    posix_spawn_file_actions_destroy(&actions);
    return ms;
}

// The best of a few runs, so that a busy moment of the machine counts less.
template <class F>
double Best(F run, int times = 5) {
    double best = run();
    for (int i = 1; i < times; ++i) best = std::min(best, run());
    return best;
}

}  // namespace

int main() {
    platform::TMemoryClipboard clipboard;
    platform::InstallServices({.clipboard = &clipboard});
    std::string root = (fs::temp_directory_path() / ("take_files_bench_" + std::to_string(getpid()))).string();
    fs::create_directories(root);

    std::string small = MakeTree(root, 5000, 100);
    std::string large = MakeTree(root, 20000, 100);
    // Both trees are made before anything is timed, and every figure is
    // the best of its runs, so that the page cache treats them alike.
    FindMs(small);
    FindMs(large);
    double oursSmall = Best([&] { return OursMs(small); });
    double oursLarge = Best([&] { return OursMs(large); });
    double peer = Best([&] { return FindMs(large); });

    std::printf("take_files ratio=%.2f ours=%.1fms peer=%.1fms (find -printf '%%s %%T@')\n", oursLarge / peer,
                oursLarge, peer);
    std::printf("take_files_scaling ratio=%.2f ours=%.1fms peer=%.1fms (ours on 5,000 files)\n",
                oursLarge / oursSmall, oursLarge, oursSmall);
    fs::remove_all(root);
    return 0;
}
