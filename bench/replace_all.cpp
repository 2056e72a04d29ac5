// Replace-all of a word that occurs once in each of the 10,000 paragraphs
// of a page, against the same number of typed characters, one in each
// paragraph, on the same page. Both are 10,000 commands through the
// command list with the re-layout each one causes; the search between the
// replacements should cost little beside them: the ratio should stay near
// 1 (aim: at most 2). Times are the thread's CPU time, best of three.
#include <algorithm>
#include <cstdio>

#include "bench_support.h"
#include "commands/command.h"
#include "commands/command_layer.h"
#include "commands/search.h"
#include "platform/doubles/fixed_canvas.h"
#include "platform/questions.h"
#include "view/html_control.h"

namespace {

constexpr int kParagraphs = 10000;
constexpr int kRuns = 3;

std::unique_ptr<view::THtmlControl> OpenPage(platform::IFontMetrics& metrics) {
    auto control = std::make_unique<view::THtmlControl>(metrics);
    control->LoadFromStream(bench::PlainPage(kParagraphs));
    control->SetViewWidth(1024);
    control->SetCurrent(control->Body->RowAt(0)->FirstChild());
    control->CollapseSelection();
    return control;
}

// "fox" stands at characters 16-18 of each paragraph.
double ReplaceAll(platform::IFontMetrics& metrics) {
    platform::TBatchQuestions questions([](const std::string&) {});
    double ms = 0;
    int replaced = 0;
    for (int run = 0; run < kRuns; ++run) {
        auto control = OpenPage(metrics);
        commands::TSearchValues values;
        values.Texts = {"fox"};
        values.ReplaceWith = "cat";
        values.Replace = true;
        const double start = bench::ThreadMicroseconds();
        replaced = commands::RunSearch(*control, values, true, true, questions).Replaced;
        const double t = (bench::ThreadMicroseconds() - start) / 1000;
        ms = run == 0 ? t : std::min(ms, t);
    }
    if (replaced != kParagraphs) std::fprintf(stderr, "replace_all: %d replaced\n", replaced);
    return ms;
}

double TypeOnePerParagraph(platform::IFontMetrics& metrics) {
    double ms = 0;
    for (int run = 0; run < kRuns; ++run) {
        auto control = OpenPage(metrics);
        const double start = bench::ThreadMicroseconds();
        for (int p = 0; p < kParagraphs; ++p) {
            control->SetCurrent(control->Body->RowAt(p)->ChildAt(16));
            control->CollapseSelection();
            commands::TCommandParams params;
            params.Value = 'x';
            control->Commands->Execute(0, params);
        }
        const double t = (bench::ThreadMicroseconds() - start) / 1000;
        ms = run == 0 ? t : std::min(ms, t);
    }
    return ms;
}

}  // namespace

int main() {
    commands::InstallCommands();
    platform::TFixedMetrics metrics;
    const double ours = ReplaceAll(metrics);
    const double peer = TypeOnePerParagraph(metrics);
    std::printf("replace_all ratio=%.2f ours=%.1fms peer=%.1fms (10,000 typed characters)\n", ours / peer, ours,
                peer);
    return 0;
}
