// Renaming an item that every page refers to, in a project of 2,000 pages
// with 50 links each and 10,000 items: the whole referrer run against
// inflating every page body twice, the least a run that resolves and then
// searches must do.
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "project/item_factory.h"
#include "records/cbrd_list.h"
#include "site/links.h"

namespace {

using bench::Clock;
using bench::Ms;

constexpr int kPages = 2000;
constexpr int kItems = 10000;
constexpr int kLinksPerPage = 50;

// Links to items spread over the project, one of them to `common`, a few as
// typed addresses that name a page; plain text between them.
std::string MakeBody(int page, int32_t common, const std::vector<int32_t>& ids, const std::string& typedUrl) {
    commands::TCbrdList list(0);
    list.Add(std::make_unique<commands::TCbrdHead>(&list));
    for (int n = 0; n < kLinksPerPage; ++n) {
        commands::TLinkStyle link;
        if (n == 0) link.ItemId = common;
        else if (n % 10 == 5) link.Url = typedUrl;
        else link.ItemId = ids[static_cast<size_t>(page * 37 + n * 101) % ids.size()];
        bench::AddLinkedText(list, "some words between links ", {});
        bench::AddLinkedText(list, "link", link);
        if (n % 8 == 7) {
            auto r = std::make_unique<commands::TCbrdReturn>(&list);
            r->BreakKind = 0;
            list.Add(std::move(r));
        }
    }
    return list.SaveToStream();
}

size_t InflateAll(const std::vector<const std::string*>& bodies) {
    size_t total = 0;
    std::string out(1 << 20, '\0');
    for (const std::string* body : bodies) {
        z_stream z{};
        inflateInit(&z);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body->data()));
        z.avail_in = static_cast<uInt>(body->size());
        int rc = Z_OK;
        while (rc == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            rc = inflate(&z, Z_NO_FLUSH);
            total += out.size() - z.avail_out;
        }
        inflateEnd(&z);
    }
    return total;
}

}  // namespace

int main() {
    project::TItemFactory factory;
    project::TItemHome* home = factory.NewHome();
    home->SetName("site");
    home->SetUrl("http://example.jp/");
    project::TItem* folder = factory.NewFolder(home);
    folder->SetName("pages");
    std::vector<project::TItemPage*> pages;
    std::vector<int32_t> ids;
    for (int i = 0; i < kPages; ++i) {
        project::TItemPage* page = factory.NewPage(folder);
        page->SetName("page" + std::to_string(i) + ".html");
        pages.push_back(page);
        ids.push_back(page->Id());
    }
    while (factory.Count() < kItems) {
        project::TItem* image = factory.NewImage(home);
        image->SetName("image" + std::to_string(factory.Count()) + ".gif");
        ids.push_back(image->Id());
    }
    const int32_t common = ids[kPages + 10];
    std::vector<const std::string*> bodies;
    for (int i = 0; i < kPages; ++i) {
        pages[static_cast<size_t>(i)]->body = MakeBody(i, common, ids, "page" + std::to_string((i + 1) % kPages) + ".html");
        bodies.push_back(&pages[static_cast<size_t>(i)]->body);
    }
    project::TLinkMaintenance links(factory);
    // The first run turns the typed addresses into item links; the
    // measured runs find them resolved, as every run after the first does.
    links.UpdateReferrers({factory.ItemById(common)});

    double ours = 1e300, peer = 1e300;
    size_t sink = 0;
    for (int round = 0; round < 3; ++round) {
        for (project::TItemPage* page : pages) page->SetNeedsOutputRaw(false);
        auto t0 = Clock::now();
        links.UpdateReferrers({factory.ItemById(common)});
        auto t1 = Clock::now();
        sink += InflateAll(bodies);
        sink += InflateAll(bodies);
        auto t2 = Clock::now();
        ours = std::min(ours, Ms(t1 - t0));
        peer = std::min(peer, Ms(t2 - t1));
    }
    int marked = 0;
    for (project::TItemPage* page : pages) marked += page->GetNeedsOutput() ? 1 : 0;
    if (marked != kPages) {
        std::fprintf(stderr, "update_referrers: %d of %d pages marked\n", marked, kPages);
        return 1;
    }
    std::printf("update_referrers ratio=%.2f ours=%.1fms peer=%.1fms (zlib inflate of every body twice)\n",
                ours / peer, ours, peer);
    return sink == 0 ? 1 : 0;
}
