// Table layout: a chain of nested tables, each level a 3 x 3 table with
// text in every cell and the next level in its middle cell. Full layout
// (every row measured and broken, every table fitted) of the chain 8 deep
// against 4 deep, on the same fixed-metric canvas. Layout work should grow
// with the cells (about twice as many), not with the depth squared or
// exponentially.
//   table_layout ratio=<depth 8/depth 4>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "document/glyph.h"
#include "platform/doubles/fixed_canvas.h"
#include "records/cbrd.h"
#include "records/cbrd_list.h"
#include "view/html_control.h"

namespace {

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void Text(commands::TCbrdList& list, const std::string& text) {
    for (unsigned char c : text) {
        auto r = std::make_unique<commands::TCbrdChar>(&list);
        r->Code = c;
        list.Add(std::move(r));
    }
}

void End(commands::TCbrdList& list, int type) {
    auto r = std::make_unique<commands::TCbrdReturn>(&list);
    r->BreakKind = document::bkEndOfColumn;
    r->ParagraphType = static_cast<uint8_t>(type);
    list.Add(std::move(r));
}

// One 3 x 3 level; its middle cell holds the next level.
void Level(commands::TCbrdList& list, int depth) {
    auto table = std::make_unique<commands::TCbrdTable>(&list);
    table->Border = 1;
    list.Add(std::move(table));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            auto cell = std::make_unique<commands::TCbrdCell>(&list);
            cell->NewRow = col == 0 ? 1 : 0;
            list.Add(std::move(cell));
            Text(list, "cell " + std::to_string(row) + std::to_string(col) + " text");
            if (row == 1 && col == 1 && depth > 1) Level(list, depth - 1);
            End(list, document::kParagraphCellDefault);
        }
}

std::string Page(int depth) {
    commands::TCbrdList list;
    list.Add(std::make_unique<commands::TCbrdHead>(&list));
    Text(list, "top");
    Level(list, depth);
    End(list, 1);
    return list.SaveToStream();
}

// Seconds of the fastest of a few rounds of `reps` full layouts.
double LayoutSeconds(int depth, int reps) {
    platform::TFixedMetrics metrics;
    view::THtmlControl control(metrics);
    control.LoadFromStream(Page(depth));
    control.SetViewWidth(4000);
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const double start = CpuSeconds();
        for (int i = 0; i < reps; ++i) {
            control.Body->SetAvailableWidth(3984 - (i & 1));
            control.Body->RelayoutAll();
        }
        best = std::min(best, CpuSeconds() - start);
    }
    return best;
}

}  // namespace

int main() {
    const int reps = 200;
    const double shallow = LayoutSeconds(4, reps);
    const double deep = LayoutSeconds(8, reps);
    std::printf("table_layout ratio=%.2f\n", shallow > 0 ? deep / shallow : 0.0);
    return 0;
}
