#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cstddef>

namespace console {
namespace {

// GCC's 128-bit integer; __extension__ tells -Wpedantic it is meant.
__extension__ using uint128 = unsigned __int128;

// The decimal digits of `value`, most significant first; `digits` must hold 40.
std::size_t to_digits(uint128 value, char* digits) {
    char reversed[40];
    std::size_t n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + static_cast<int>(value % 10));
        value /= 10;
    } while (value != 0);
    for (std::size_t i = 0; i < n; ++i) digits[i] = reversed[n - 1 - i];
    return n;
}

std::uint64_t magnitude(std::int64_t value) {
    // Negating in unsigned arithmetic keeps INT64_MIN whole.
    return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

void append_exact(std::string& out, std::int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

}  // namespace

void append_decimal(std::string& out, const compact_count& count) {
    // Below 1000 there is no suffix to shorten with; negative counts never come.
    if (count.value < 1000) {
        append_exact(out, count.value);
        return;
    }
    char digits[40];
    const std::size_t length = to_digits(static_cast<std::uint64_t>(count.value), digits);
    if (static_cast<std::ptrdiff_t>(length) <= count.cells) {
        append_exact(out, count.value);
        return;
    }
    // A group of three digits per suffix; what is left in front (1 to 3 digits) is the
    // mantissa's integer part, which keeps it in [1, 1000).
    static constexpr char suffixes[] = "kMGTPE";
    const std::size_t groups = (length - 1) / 3;
    const std::size_t whole_digits = length - 3 * groups;
    out.append(digits, whole_digits);
    if (whole_digits < 3) {
        out += '.';
        out.append(digits + whole_digits, 3 - whole_digits);  // the rest is cut, not rounded
    }
    out += suffixes[groups - 1];
}

void append_fixed2(std::string& out, const exact_percent& percent) {
    if (percent.whole == 0 || percent.part == 0) {
        out += "0.00";
        return;
    }
    // Hundredths of a per cent: 10000 x part / whole, exact in 128 bits for any 64-bit part.
    const uint128 scaled = static_cast<uint128>(magnitude(percent.part)) * 10000;
    const std::uint64_t whole = magnitude(percent.whole);
    uint128 hundredths = scaled / whole;
    const uint128 remainder = scaled % whole;
    const uint128 twice = remainder * 2;
    if (twice > whole || (twice == whole && hundredths % 2 == 1)) ++hundredths;

    if ((percent.part < 0) != (percent.whole < 0)) out += '-';
    // At least one digit before the point: fewer than three digits are padded with zeros.
    char digits[42] = {'0', '0'};
    const std::size_t length = to_digits(hundredths, digits + 2);
    const char* point = digits + length;  // two digits follow it
    const char* first = std::min<const char*>(digits + 2, point - 1);
    out.append(first, point);
    out += '.';
    out.append(point, 2);
}

}  // namespace console
