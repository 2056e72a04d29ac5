#pragma once
// The program's own formatting routine: "%s" takes a string, "%d" a number,
// "%x" a number in upper-case hexadecimal; width and zero-padding as in
// "%2d" and "%08x"; "%%" is a percent sign. Arguments are used in order;
// a placeholder without an argument stays empty.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace common {

// One argument: text, or a number of any integer type (size_t included,
// which a plain variant would refuse as a narrowing conversion).
struct TFormatArg : std::variant<std::string_view, int64_t> {
    using Base = std::variant<std::string_view, int64_t>;
    TFormatArg(std::string_view text) : Base(text) {}
    TFormatArg(const std::string& text) : Base(std::string_view(text)) {}
    TFormatArg(const char* text) : Base(std::string_view(text)) {}
    template <class T>
        requires std::is_integral_v<T>
    TFormatArg(T value) : Base(static_cast<int64_t>(value)) {}
};

std::string Format(std::string_view pattern, std::initializer_list<TFormatArg> args);

// Decimal text of a number, and the number of a decimal text (the default
// when the text is not a whole number in range).
std::string IntToStr(int64_t value);
int64_t StrToIntDef(std::string_view text, int64_t fallback);

}  // namespace common
