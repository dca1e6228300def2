// A count scaled up and divided back down exactly, in 64-bit arithmetic only: the product
// of a count and a scale may pass 64 bits, and a wider integer is not had everywhere.
#pragma once

#include <bit>
#include <cstdint>

namespace text {

struct scaled_quotient {
    std::uint64_t quotient;
    std::uint64_t remainder;  // below the divisor
};

// value x scale / divisor, cut, and what is left over, for value below the divisor. The
// product is built a bit of the scale at a time, from the top, reduced by the divisor at
// every step, so that no sum passes it.
constexpr scaled_quotient scale_fraction(std::uint64_t value, std::uint64_t scale, std::uint64_t divisor) {
    scaled_quotient result{0, 0};
    for (int bit = static_cast<int>(std::bit_width(scale)) - 1; bit >= 0; --bit) {
        result.quotient *= 2;
        if (result.remainder >= divisor - result.remainder) {
            result.remainder -= divisor - result.remainder;
            ++result.quotient;
        } else {
            result.remainder *= 2;
        }
        if ((scale >> bit) & 1) {
            if (result.remainder >= divisor - value) {
                result.remainder -= divisor - value;
                ++result.quotient;
            } else {
                result.remainder += value;
            }
        }
    }
    return result;
}

// value x scale / divisor, cut, for any value and a divisor above 0; what does not fit 64
// bits wraps as unsigned arithmetic does.
constexpr scaled_quotient scale_and_divide(std::uint64_t value, std::uint64_t scale, std::uint64_t divisor) {
    const scaled_quotient fraction = scale_fraction(value % divisor, scale, divisor);
    return {value / divisor * scale + fraction.quotient, fraction.remainder};
}

}  // namespace text
