#include "text/number_text.h"

#include <charconv>
#include <cstddef>

#include "text/scaled_quotient.h"

namespace text {
namespace {

std::uint64_t magnitude(std::int64_t value) {
    // Negating in unsigned arithmetic keeps INT64_MIN whole.
    return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

template <typename Integer>
void append_exact(std::string& out, Integer value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void append_two_digits(std::string& out, std::uint64_t value) {
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

}  // namespace

void append_decimal(std::string& out, const compact_count& count) {
    // Below 1000 there is no suffix to shorten with; negative counts never come.
    if (count.value < 1000) {
        append_exact(out, count.value);
        return;
    }
    char digits[24];
    const auto length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, count.value).ptr - digits);
    if (static_cast<std::ptrdiff_t>(length) <= count.cells) {
        out.append(digits, length);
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
    // Hundredths of a per cent, 10000 x part / whole, as whole multiples of 10000 and the
    // hundredths below them: the product itself may pass 64 bits.
    const std::uint64_t part = magnitude(percent.part);
    const std::uint64_t whole = magnitude(percent.whole);
    std::uint64_t ten_thousands = part / whole;
    const scaled_quotient below = scale_fraction(part % whole, 10000, whole);
    std::uint64_t hundredths = below.quotient;
    // The remainder is below the whole, which is at most 2^63: twice it still fits.
    const std::uint64_t twice = below.remainder * 2;
    if (twice > whole || (twice == whole && hundredths % 2 == 1)) ++hundredths;
    if (hundredths == 10000) {
        hundredths = 0;
        ++ten_thousands;
    }

    if ((percent.part < 0) != (percent.whole < 0)) out += '-';
    // At least one digit before the point.
    if (ten_thousands == 0) {
        append_exact(out, hundredths / 100);
    } else {
        append_exact(out, ten_thousands);
        append_two_digits(out, hundredths / 100);
    }
    out += '.';
    append_two_digits(out, hundredths % 100);
}

}  // namespace text
