#pragma once
// Readable lines for a record list ("dump --records"): one record per line,
// its index, class and fields in stream order, UTF-8. Strings are shown
// converted from CP932 with control bytes escaped (\r, \n, \x01...).
#include <string>
#include <vector>

#include "commands/cbrd_list.h"

namespace commands {

std::string DumpRecord(const TCbrd& record);
std::vector<std::string> DumpRecords(const TCbrdList& list);

}  // namespace commands
