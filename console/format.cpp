#include "console/format.h"

#include <charconv>
#include <limits>

namespace console {

std::string expand_format(std::string_view format, std::span<const format_arg> args) {
    std::string out;
    out.reserve(format.size());
    std::size_t next = 0;
    detail::scan_format(
        format, [&](char byte) { out += byte; },
        [&](conversion c) {
            // A checked format has one argument per conversion; a short list leaves the rest out.
            if (next < args.size()) {
                args[next].append(out, c, args[next].value);
                ++next;
            }
        });
    return out;
}

namespace detail {

void append_floating(std::string& out, double value) {
    // The largest double has 309 digits before the point; a sign, the point and two decimals.
    char digits[std::numeric_limits<double>::max_exponent10 + 1 + 5];
    // Rounds the exact binary value, half to even, and ignores the locale.
    const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2).ptr;
    out.append(digits, end);
}

}  // namespace detail
}  // namespace console
