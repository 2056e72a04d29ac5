// Pasting from the clipboard: plain text in any code page, with and without
// the widening of half-width kana, and the two private record formats.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/clipboard.h"
#include "records/cbrd_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    uint8_t mode = data[0];
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    static const int kCodePages[] = {932, 936, 949, 950, 1252};
    int codePage = kCodePages[(mode >> 2) % 5];

    platform::TMemoryClipboard clipboard;
    switch (mode & 3) {
        case 0: clipboard.SetData({{"", bytes}}); break;
        case 1: clipboard.SetData({{commands::kCbrdFormat, bytes}, {"", bytes}}); break;
        default: clipboard.SetData({{commands::kCbrdCellsFormat, bytes}}); break;
    }
    commands::TCbrdList list;
    list.PasteFromClipboard(clipboard, codePage, (mode & 0x80) != 0);
    if ((mode & 3) == 0) {
        // Plain text makes only characters and line breaks.
        for (int32_t i = 0; i < list.Count(); ++i)
            if (list.Items(i)->GetKind() > 1) std::abort();
    }
    list.PasteCellsFromClipboard(clipboard);
    list.CopyToClipboard(clipboard);
    commands::TCbrdList again;
    again.PasteFromClipboard(clipboard, codePage);
    return 0;
}
