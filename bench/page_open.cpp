// Opening a stored page into the editor control in a project of 20,000
// items against the same page in a project of 20 items. The page has 300
// links, most of them typed addresses that the control resolves to items
// while it loads: the cost per link must not grow with the project.
//
//   page_open        the page opened again in a loaded project
//   page_open_first  the first page opened after the project was made
//                    (includes building the project's address index)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench_support.h"
#include "platform/doubles/fixed_canvas.h"
#include "project/item_factory.h"
#include "records/cbrd_list.h"
#include "view/html_control.h"

namespace {

using bench::Clock;
using bench::Ms;

constexpr int kLinks = 300;
constexpr int kSharedPages = 9;  // in the home and in "sub/"

// Item links, typed addresses of pages both projects have (relative, with
// an anchor, through the home's address), of pages neither has, and of
// other sites.
std::string MakeBody(int32_t linkedItem) {
    commands::TCbrdList list(0);
    list.Add(std::make_unique<commands::TCbrdHead>(&list));
    for (int n = 0; n < kLinks; ++n) {
        commands::TLinkStyle link;
        const std::string page = "p" + std::to_string(n % kSharedPages) + ".html";
        switch (n % 6) {
            case 0: link.ItemId = linkedItem; break;
            case 1: link.Url = page; break;
            case 2: link.Url = "sub/" + page + "#top"; break;
            case 3: link.Url = "missing" + std::to_string(n) + ".html"; break;
            case 4: link.Url = "http://other.example.com/" + std::to_string(n) + ".html"; break;
            default: link.Url = "../~taro/sub/" + page; break;
        }
        bench::AddLinkedText(list, "words before the link ", {});
        bench::AddLinkedText(list, "link", link);
        if (n % 8 == 7) {
            auto r = std::make_unique<commands::TCbrdReturn>(&list);
            r->BreakKind = 0;
            list.Add(std::move(r));
        }
    }
    return list.SaveToStream();
}

struct TSite {
    project::TItemFactory factory;
    project::TItemPage* opened = nullptr;
};

// The same 20 items in both projects (the home, "sub/", nine pages in
// each); the large one has folders full of pages and images besides.
std::unique_ptr<TSite> MakeSite(int items) {
    auto site = std::make_unique<TSite>();
    project::TItemFactory& f = site->factory;
    project::TItemHome* home = f.NewHome();
    home->SetName("site");
    home->SetUrl("http://www.example.jp/~taro/");
    project::TItem* sub = f.NewFolder(home);
    sub->SetName("sub");
    for (project::TItem* folder : {static_cast<project::TItem*>(home), sub}) {
        for (int i = 0; i < kSharedPages; ++i) f.NewPage(folder)->SetName("p" + std::to_string(i) + ".html");
    }
    project::TItem* folder = nullptr;
    for (int n = 0; f.Count() < items; ++n) {
        if (n % 200 == 0) {
            folder = f.NewFolder(home);
            folder->SetName("f" + std::to_string(n / 200));
        }
        project::TItem* item = n % 4 == 0 ? static_cast<project::TItem*>(f.NewImage(folder)) : f.NewPage(folder);
        item->SetName("x" + std::to_string(n) + (n % 4 == 0 ? ".gif" : ".html"));
    }
    site->opened = dynamic_cast<project::TItemPage*>(f.FindChild(home, "p0.html"));
    site->opened->body = MakeBody(f.FindChild(sub, "p1.html")->Id());
    return site;
}

double OpenOnce(TSite& site) {
    platform::TFixedMetrics metrics;
    auto t0 = Clock::now();
    view::THtmlControl control(metrics);
    control.Factory = &site.factory;
    control.LoadPage(site.opened->Id());
    return Ms(Clock::now() - t0);
}

// The links the control resolved: the page as it stores them again.
int ResolvedLinks(TSite& site) {
    platform::TFixedMetrics metrics;
    view::THtmlControl control(metrics);
    control.Factory = &site.factory;
    control.LoadPage(site.opened->Id());
    commands::TCbrdList list(0);
    control.SaveToRecords(list);
    int resolved = 0;
    for (int32_t i = 0; i < list.Count(); ++i) {
        if (auto* c = dynamic_cast<commands::TCbrdChar*>(list.Items(i)); c && c->Link().ItemId > 0) ++resolved;
    }
    return resolved;
}

}  // namespace

int main() {
    constexpr int kLarge = 20000, kSmall = 20;
    double firstLarge = 1e300, firstSmall = 1e300;
    for (int round = 0; round < 3; ++round) {
        auto large = MakeSite(kLarge);
        auto small = MakeSite(kSmall);
        firstLarge = std::min(firstLarge, OpenOnce(*large));
        firstSmall = std::min(firstSmall, OpenOnce(*small));
    }
    auto large = MakeSite(kLarge);
    auto small = MakeSite(kSmall);
    const int resolvedLarge = ResolvedLinks(*large), resolvedSmall = ResolvedLinks(*small);
    if (resolvedLarge != resolvedSmall || resolvedSmall == 0) {
        std::fprintf(stderr, "page_open: %d links resolved in the large project, %d in the small one\n",
                     resolvedLarge, resolvedSmall);
        return 1;
    }
    double ours = 1e300, peer = 1e300;
    for (int round = 0; round < 5; ++round) {
        double l = 0, s = 0;
        for (int i = 0; i < 10; ++i) {
            l += OpenOnce(*large);
            s += OpenOnce(*small);
        }
        ours = std::min(ours, l / 10);
        peer = std::min(peer, s / 10);
    }
    std::printf("page_open ratio=%.2f ours=%.2fms peer=%.2fms (the same page in a project of %d items)\n", ours / peer,
                ours, peer, kSmall);
    std::printf("page_open_first ratio=%.2f ours=%.2fms peer=%.2fms (the same page in a project of %d items)\n",
                firstLarge / firstSmall, firstLarge, firstSmall, kSmall);
    return 0;
}
