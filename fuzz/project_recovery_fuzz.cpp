// Reads arbitrary bytes as a recovery copy: lengths, counts and checksums
// from outside. A copy that reads must encode to the same bytes, and its
// items must rebuild a project (as an untitled one: the fuzzer names no
// project file to read) or be refused as damaged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/services.h"
#include "project/item_factory.h"
#include "project/recovery_changes.h"
#include "project/recovery_copy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::TBatchQuestions quiet([](const std::string&) {});
    platform::InstallServices({&quiet});
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    project::TRecoveryCopy copy;
    try {
        copy = project::DecodeRecoveryCopy(bytes);
    } catch (const project::TRecoveryDamaged&) {
        return 0;
    }
    if (project::EncodeRecoveryCopy(copy) != bytes) std::abort();
    copy.projectPath.clear();
    copy.base = {};
    project::TItemFactory factory;
    project::TRecoveryBaseline baseline;
    try {
        project::RestoreRecoveryCopy(factory, copy, baseline);
    } catch (const project::TRecoveryDamaged&) {
    } catch (const project::TRecoveryStale&) {
    }
    return 0;
}
