// Record streams from stored pages and the private clipboard formats: the
// first byte picks the data version and the form (raw or compressed), the
// rest is the stream. Whatever loads must survive every operation the
// project runs on stored pages, and must write back in a form that reads
// to the same records.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "records/cbrd_list.h"
#include "records/records_dump.h"

namespace {

class TNoProject : public commands::ICbrdProject {
public:
    bool ItemExists(int32_t id) const override { return id == 5; }
    void AddItemUse(int32_t) override {}
    int32_t FindItemByAddress(int32_t, const std::string& address) const override { return address.empty() ? 0 : 5; }
    std::string ItemUrl(int32_t) const override { return "/a.html#b"; }
};

constexpr int32_t kVersions[] = {200, 224, 226, 227, 228, 229, 230, 231, 232, 240};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    uint8_t mode = data[0];
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    commands::TCbrdList list(1);
    list.DataVersion = kVersions[(mode >> 1) % (sizeof kVersions / sizeof kVersions[0])];
    if (mode & 1)
        list.LoadFromStream(bytes);
    else
        list.LoadFromBytes(bytes, (mode & 0x80) != 0);

    // Written back and read in the current form: the same records.
    commands::TCbrdList again;
    if (!again.LoadFromBytes(list.SaveToBytes(), true) || !again.SameAs(list)) std::abort();

    commands::DumpRecords(list);
    TNoProject project;
    list.EnumReferences([](int, int32_t, const std::string&, const std::string&) {});
    list.MarkReferenceKinds(5);
    list.AddItemUses(project);
    list.CollectItems();
    list.ResolveLinks(project);
    list.RemapItems({{5, 6}, {6, 5}});
    list.Unlink({5, 6}, (mode & 0x40) != 0, project);
    list.PlainWideText();
    for (int32_t start = 0; start < list.Count() && start < 64; ++start) {
        commands::TCbrdList cell;
        list.Cursor = start;
        cell.AssignCell(list);
    }
    commands::TCbrdList::ScanReferenceKinds(5, bytes, list.DataVersion);
    return 0;
}
