#pragma once
// Field conversions shared by the binary records and the item lines:
// stored paths (".\" relative form, CP932) and numbers as text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "project/items.h"

namespace project {

// Native path -> stored form relative to the project folder. Raises
// TUserError (naming the item) when CP932 cannot hold the path.
std::string StoredPath(const std::string& native, const TPathContext& ctx, std::string_view itemName);
// Stored form -> native path.
std::string NativePath(const std::string& stored, const TPathContext& ctx);

// Item lines: fields separated by 0x01.
constexpr char kFieldSep = '\x01';
constexpr char kOptionalMark = '\x02';
std::vector<std::string> SplitFields(std::string_view line);
// The next field, or "" past the end.
const std::string& NextField(const std::vector<std::string>& fields, size_t& next);
std::string DaysToText(double days);
bool TextToDays(std::string_view text, double& days);

}  // namespace project
