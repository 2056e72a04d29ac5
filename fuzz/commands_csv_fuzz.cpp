// CSV files read into tables: the field split in CP932 and a single-byte
// code page, the HTML form and the table records made from it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "commands/csv.h"
#include "records/cbrd_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int codePage = (data[0] & 1) != 0 ? 932 : 1252;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto lines = commands::ParseCsv(text, codePage);
    size_t cols = 0;
    for (const auto& fields : lines) {
        if (fields.empty()) std::abort();  // lines without fields are skipped
        cols = std::max(cols, fields.size());
    }
    const std::string html = commands::CsvToTableHtml(text, codePage);
    if (html.empty() != lines.empty()) std::abort();
    commands::TCbrdList records;
    const bool made = commands::CsvToTableRecords(text, codePage, records);
    if (made == lines.empty()) std::abort();
    if (made) {
        // One table record, then a full grid of cells.
        int32_t cells = 0;
        for (int32_t i = 0; i < records.Count(); ++i) cells += records.Items(i)->GetKind() == 8 ? 1 : 0;
        if (records.Items(0)->GetKind() != 7 || static_cast<size_t>(cells) != cols * lines.size()) std::abort();
        commands::TCbrdList again;
        if (!again.LoadFromBytes(records.SaveToBytes())) std::abort();
    }
    return 0;
}
