// Pages as the tag reader and the record builder meet them: the first byte
// picks a text file or a page, a whole page or a fragment; the rest is the
// file. The records must write and read back the same, the frame set must
// load, and no input may take long: the reader and builder are linear.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "html/record_builder.h"
#include "html/tags.h"
#include "project/frames.h"
#include "project/item_factory.h"
#include "records/cbrd_list.h"
#include "records/records_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const auto started = std::chrono::steady_clock::now();
    const uint8_t mode = data[0];
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    html::TTagList tags;
    tags.LoadFromBytes(bytes, (mode & 1) != 0);
    for (int i = 0; i < tags.Count(); ++i) {
        const html::TTag& tag = *tags.Items(i);
        tag.RebuildText();
        tag.DecodedText();
    }

    // A project without files on disk: every reference becomes an address
    // item, nothing is read from outside.
    project::TItemFactory factory;
    project::TItemHome* home = factory.NewHome();
    home->SetName("h");
    project::TItemPage* page = factory.NewPage(home);
    page->SetName("p.html");
    html::TImportScope scope;
    commands::TCbrdList records(page->Id());
    std::string frames;
    html::TBuildOptions options;
    options.wholePage = (mode & 2) != 0;
    options.frameStream = &frames;
    html::BuildRecords(tags, &factory, page, records, options, scope);

    commands::TCbrdList again;
    if (!again.LoadFromBytes(records.SaveToBytes(), true) || !again.SameAs(records)) std::abort();
    int32_t size_sum = 0;
    for (int i = 0; i < records.Count(); ++i) size_sum += records.Items(i)->GetSize();
    if (size_sum != records.TotalSize()) std::abort();
    if (records.SaveToBytes().size() != 4u + static_cast<size_t>(records.TotalSize())) std::abort();
    commands::DumpRecords(records);
    if (!frames.empty()) {
        html::TFrame root;
        if (!root.LoadFromBytes(frames) || root.SaveToBytes() != frames) std::abort();
    }

    const auto elapsed = std::chrono::steady_clock::now() - started;
    if (size < 65536 && elapsed > std::chrono::seconds(10)) std::abort();
    return 0;
}
