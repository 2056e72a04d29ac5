#pragma once
// The program's own formatting routine: "%s" takes a string, "%d" a number,
// "%x" a number in upper-case hexadecimal; width and zero-padding as in
// "%2d" and "%08x"; "%%" is a percent sign. Arguments are used in order;
// a placeholder without an argument stays empty.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace common {

using TFormatArg = std::variant<std::string_view, int64_t>;

std::string Format(std::string_view pattern, std::initializer_list<TFormatArg> args);

// Decimal text of a number, and the number of a decimal text (the default
// when the text is not a whole number in range).
std::string IntToStr(int64_t value);
int64_t StrToIntDef(std::string_view text, int64_t fallback);

}  // namespace common
