/*
 * Turns item fields to and from the project file's text: paths between native and stored form
 * against the project folder, a line into separator-split fields read in order, and day counts as
 * text.
 */
#include "project/item_fields.h"

#include <charconv>
#include <cmath>

#include "common/convert.h"
#include "common/errors.h"
#include "common/format.h"
#include "common/paths.h"
#include "project/messages.h"

namespace project {

// An empty path stays empty; a path the stored form cannot express throws a user error naming the
// item.
std::string StoredPath(const std::string& native, const TPathContext& ctx, std::string_view itemName) {
    if (native.empty()) return {};
    auto stored = common::NativeToStored(native, ctx.projectFolder, !ctx.projectFolder.empty());
    if (!stored) {
        throw common::TUserError(common::Format(msg::kPathNotStorable, {common::SjisToUtf8(itemName)}));
    }
    return *stored;
}

std::string NativePath(const std::string& stored, const TPathContext& ctx) {
    if (stored.empty()) return {};
    return common::StoredToNative(stored, ctx.projectFolder);
}

// n separators give n+1 fields, empty ones included.
std::vector<std::string> SplitFields(std::string_view line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t sep = line.find(kFieldSep, start);
        if (sep == std::string_view::npos) {
            fields.emplace_back(line.substr(start));
            return fields;
        }
        fields.emplace_back(line.substr(start, sep - start));
        start = sep + 1;
    }
}

// Past the end, answers a shared empty string without advancing, so missing trailing fields read
// as empty.
const std::string& NextField(const std::vector<std::string>& fields, size_t& next) {
    static const std::string kEmpty;
    if (next >= fields.size()) return kEmpty;
    return fields[next++];
}

std::string DaysToText(double days) {
    char buf[64];
    // Shortest text that reads back to the same double.
    auto result = std::to_chars(buf, buf + sizeof buf, days);
    return std::string(buf, result.ptr);
}

bool TextToDays(std::string_view text, double& days) {
    double value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Partial parses, trailing text, infinities and NaN fail and leave days unchanged.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value)) return false;
    days = value;
    return true;
}

}  // namespace project
