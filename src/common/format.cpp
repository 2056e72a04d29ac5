#include "common/format.h"

#include <charconv>
#include <vector>

namespace common {

namespace {

// One placeholder: "%" [-] [0] [width] [.precision] type
struct TSpec {
    bool left = false;
    bool zero = false;
    size_t width = 0;
    int precision = -1;
    char type = 0;
};

// Reads the placeholder after the "%" at pattern[pos]; answers the position
// after it, or npos when the text is not a placeholder.
size_t ParseSpec(std::string_view pattern, size_t pos, TSpec& spec) {
    size_t i = pos + 1;
    auto digits = [&](size_t& value) {
        size_t start = i;
        while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') {
            value = value * 10 + static_cast<size_t>(pattern[i] - '0');
            if (value > 4096) value = 4096;  // a width beyond this is a broken pattern
            ++i;
        }
        return i > start;
    };
    if (i < pattern.size() && pattern[i] == '-') {
        spec.left = true;
        ++i;
    }
    if (i < pattern.size() && pattern[i] == '0') {
        spec.zero = true;
        ++i;
    }
    digits(spec.width);
    if (i < pattern.size() && pattern[i] == '.') {
        ++i;
        size_t precision = 0;
        digits(precision);
        spec.precision = static_cast<int>(precision);
    }
    if (i >= pattern.size()) return std::string_view::npos;
    char type = pattern[i];
    if (type >= 'A' && type <= 'Z') type = static_cast<char>(type - 'A' + 'a');
    if (type != 's' && type != 'd' && type != 'x' && type != 'u') return std::string_view::npos;
    spec.type = type;
    return i + 1;
}

std::string NumberText(int64_t value, char type) {
    char buffer[32];
    std::to_chars_result r;
    if (type == 'x') {
        // A negative 32-bit number shows as its two's complement, as the
        // 32-bit program printed it.
        uint64_t bits = (value < 0 && value >= INT32_MIN) ? static_cast<uint32_t>(value) : static_cast<uint64_t>(value);
        r = std::to_chars(buffer, buffer + sizeof buffer, bits, 16);
        for (char* p = buffer; p < r.ptr; ++p) {
            if (*p >= 'a' && *p <= 'f') *p = static_cast<char>(*p - 'a' + 'A');
        }
    } else if (type == 'u' && value < 0 && value >= INT32_MIN) {
        r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<uint32_t>(value));
    } else {
        r = std::to_chars(buffer, buffer + sizeof buffer, value);
    }
    return std::string(buffer, r.ptr);
}

std::string ArgumentText(const TFormatArg* arg, const TSpec& spec) {
    if (!arg) return {};
    if (const auto* text = std::get_if<std::string_view>(arg)) {
        std::string s(*text);
        if (spec.type == 's' && spec.precision >= 0 && s.size() > static_cast<size_t>(spec.precision)) {
            s.resize(static_cast<size_t>(spec.precision));
        }
        return s;
    }
    int64_t value = std::get<int64_t>(*arg);
    std::string digits = NumberText(value, spec.type == 's' ? 'd' : spec.type);
    // A precision on a number is a minimum count of digits.
    bool negative = !digits.empty() && digits[0] == '-';
    size_t count = digits.size() - (negative ? 1 : 0);
    if (spec.type != 's' && spec.precision > 0 && count < static_cast<size_t>(spec.precision)) {
        digits.insert(negative ? 1 : 0, static_cast<size_t>(spec.precision) - count, '0');
    }
    return digits;
}

std::string Pad(std::string text, const TSpec& spec, bool numeric) {
    if (text.size() >= spec.width) return text;
    size_t fill = spec.width - text.size();
    if (spec.left) return text + std::string(fill, ' ');
    if (spec.zero && numeric) {
        size_t at = (!text.empty() && text[0] == '-') ? 1 : 0;
        text.insert(at, fill, '0');
        return text;
    }
    return std::string(fill, ' ') + text;
}

}  // namespace

std::string Format(std::string_view pattern, std::initializer_list<TFormatArg> args) {
    std::vector<const TFormatArg*> list;
    for (const auto& a : args) list.push_back(&a);
    size_t next = 0;
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size();) {
        // "%" is ASCII and below every trail byte of CP932 (0x40 and up), so
        // a byte scan never mistakes part of a double-byte character for it.
        if (pattern[i] != '%') {
            out.push_back(pattern[i++]);
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out.push_back('%');
            i += 2;
            continue;
        }
        TSpec spec;
        size_t end = ParseSpec(pattern, i, spec);
        if (end == std::string_view::npos) {
            out.push_back(pattern[i++]);
            continue;
        }
        const TFormatArg* arg = next < list.size() ? list[next] : nullptr;
        ++next;
        bool numeric = arg && std::holds_alternative<int64_t>(*arg) && spec.type != 's';
        out += Pad(ArgumentText(arg, spec), spec, numeric);
        i = end;
    }
    return out;
}

std::string IntToStr(int64_t value) { return NumberText(value, 'd'); }

int64_t StrToIntDef(std::string_view text, int64_t fallback) {
    // Leading blanks are skipped, as the program's number reader did; the
    // rest must be a whole number: decimal, or hexadecimal after "$" or "0x".
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    text.remove_prefix(i);
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with("$")) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return fallback;
    uint64_t magnitude = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return fallback;
    if (base == 16 && !negative) {
        // Hexadecimal may spell the bit pattern of a negative number.
        return static_cast<int64_t>(magnitude);
    }
    if (negative) {
        if (magnitude > static_cast<uint64_t>(INT64_MAX) + 1) return fallback;
        return magnitude == static_cast<uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(magnitude);
    }
    if (magnitude > static_cast<uint64_t>(INT64_MAX)) return fallback;
    return static_cast<int64_t>(magnitude);
}

}  // namespace common
