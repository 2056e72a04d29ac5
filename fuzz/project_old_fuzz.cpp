// Converts arbitrary bytes as a first-generation project (100-103): tables,
// counts and lengths, folder and frame nesting, ids that name nothing, and
// values out of every range. The first byte picks the version.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/errors.h"
#include "platform/services.h"
#include "project/item_factory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::TBatchQuestions quiet([](const std::string&) {});
    platform::InstallServices({&quiet});
    if (size == 0) return 0;
    std::string bytes = "PGJ1.0";
    bytes += static_cast<char>('0' + data[0] % 4);
    bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
    project::TItemFactory factory;
    try {
        factory.LoadFromBytes(bytes, "/nonexistent-fuzz-folder/fuzz.pgj", true);
    } catch (const common::TUserError&) {
        return 0;
    }
    // What was made must be usable: addresses, paths and the clipboard text.
    std::vector<project::TItem*> all;
    for (int i = 0; i < factory.Count(); ++i) {
        project::TItem* item = factory.Items(i);
        (void)item->GetUrl();
        (void)item->GetRemotePath();
        if (i > 0) all.push_back(item);
    }
    try {
        (void)factory.ItemsToClipText(all);
    } catch (const common::TUserError&) {
    }
    return 0;
}
