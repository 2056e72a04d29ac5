#pragma once
// Readable lines for a record list ("dump --records"): one record per line,
// its index, class and fields in stream order, UTF-8. Strings are shown
// converted from CP932 with control bytes escaped (\r, \n, \x01...).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/cbrd_list.h"

namespace commands {

std::string DumpRecord(const TCbrd& record);
std::vector<std::string> DumpRecords(const TCbrdList& list);
// A stored (compressed) page body read with the given data version; the
// records that could be read, and `complete` false when the body is damaged.
std::vector<std::string> DumpStoredRecords(std::string_view stream, int32_t dataVersion, bool* complete = nullptr);

}  // namespace commands
