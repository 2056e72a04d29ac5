// Loads arbitrary bytes as a project file: every version route, damaged
// streams, lengths and counts, and the attach passes over any parent ids.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/errors.h"
#include "platform/services.h"
#include "project/item_factory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::TBatchQuestions quiet([](const std::string&) {});
    platform::InstallServices({&quiet});
    project::TItemFactory factory;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        factory.LoadFromBytes(bytes, "/nonexistent-fuzz-folder/fuzz.pgj", false);
    } catch (const common::TUserError&) {
        return 0;
    }
    // What was read must be usable: addresses, paths and the clipboard text.
    for (int i = 0; i < factory.Count(); ++i) {
        project::TItem* item = factory.Items(i);
        (void)item->GetUrl();
        (void)item->GetRemotePath();
        try {
            (void)item->GetOutputPath("/nonexistent-fuzz-folder/out");
        } catch (const common::TUserError&) {
        }
    }
    try {
        std::vector<project::TItem*> all;
        for (int i = 1; i < factory.Count(); ++i) all.push_back(factory.Items(i));
        (void)factory.ItemsToClipText(all);
    } catch (const common::TUserError&) {
    }
    return 0;
}
