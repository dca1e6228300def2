#include "console/format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>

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

namespace {

// The decimal digits of `whole` times 2 to the power `shift`: the value of a double of 2^53 or
// more, a whole number of up to 309 digits, worked in base 10^9 pieces, lowest first.
void append_scaled_whole(std::string& out, std::uint64_t whole, int shift) {
    constexpr std::uint32_t piece_base = 1'000'000'000;
    std::array<std::uint32_t, 36> pieces{};
    std::size_t used = 0;
    for (; whole != 0; whole /= piece_base) pieces[used++] = static_cast<std::uint32_t>(whole % piece_base);
    for (; shift > 0; shift -= 30) {
        const int step = std::min(shift, 30);
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < used; ++i) {
            const std::uint64_t piece = (std::uint64_t{pieces[i]} << step) + carry;
            pieces[i] = static_cast<std::uint32_t>(piece % piece_base);
            carry = piece / piece_base;
        }
        for (; carry != 0; carry /= piece_base) pieces[used++] = static_cast<std::uint32_t>(carry % piece_base);
    }
    append_integer(out, pieces[used - 1]);
    for (std::size_t i = used - 1; i-- > 0;) {
        char digits[9];
        const auto end = std::to_chars(digits, digits + sizeof digits, pieces[i]).ptr;
        out.append(sizeof digits - static_cast<std::size_t>(end - digits), '0');
        out.append(digits, end);
    }
}

}  // namespace

// Rounds the exact binary value, half to even, and ignores the locale. Worked out here from
// the double's bits rather than by the C++ runtime's conversion of doubles, whose calls of the
// rounding mode would load the maths library at every start of the program.
void append_floating(std::string& out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    if (bits >> 63 != 0) out += '-';
    constexpr std::uint64_t fraction_bits = (std::uint64_t{1} << 52) - 1;
    const auto exponent_bits = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & fraction_bits;
    if (exponent_bits == 0x7FF) {
        out += fraction != 0 ? "nan" : "inf";
        return;
    }
    // The value is `significand` times 2 to the power `exponent`, the significand below 2^53.
    const std::uint64_t significand = exponent_bits == 0 ? fraction : fraction | (fraction_bits + 1);
    const int exponent = (exponent_bits == 0 ? 1 : exponent_bits) - 1075;
    if (exponent >= 0) {
        append_scaled_whole(out, significand, exponent);
        out += ".00";
        return;
    }
    // Below 2^53: its whole part fits, and its hundredths are the fraction's bits times 100
    // (below 2^60) shifted out, rounded by the bits shifted away. Past 61 places the value is
    // below a two-hundredth, which rounds to none.
    const int places = -exponent;
    std::uint64_t whole = 0;
    std::uint64_t hundredths = 0;
    if (places <= 61) {
        const std::uint64_t below_point = (std::uint64_t{1} << places) - 1;
        whole = places < 53 ? significand >> places : 0;
        const std::uint64_t scaled = (significand & below_point) * 100;
        hundredths = scaled >> places;
        const std::uint64_t rest = scaled & below_point;
        const std::uint64_t half = std::uint64_t{1} << (places - 1);
        if (rest > half || (rest == half && hundredths % 2 == 1)) ++hundredths;
        if (hundredths == 100) {
            ++whole;
            hundredths = 0;
        }
    }
    append_integer(out, whole);
    out += '.';
    out += static_cast<char>('0' + hundredths / 10);
    out += static_cast<char>('0' + hundredths % 10);
}

}  // namespace detail
}  // namespace console
