/*
 * Checks a multiplication followed by a division, whose product may need more than 64 bits, for
 * both quotient and remainder. A table of worked cases covers products too large for plain
 * arithmetic, and a random run covers those that fit, where the built-in operators give the
 * expected answer.
 */
#include "text/scaled_quotient.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <random>

namespace {

using text::scale_and_divide;

// The largest signed value, 2^63 - 1, held unsigned so that it can go straight into the cases.
constexpr std::uint64_t max64 = std::numeric_limits<std::int64_t>::max();

struct quotient_case {
    std::uint64_t value, scale, divisor;
    std::uint64_t quotient, remainder;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of
// quotient_case.
void PrintTo(const quotient_case& c, std::ostream* os) { *os << c.value << " x " << c.scale << " / " << c.divisor; }

class scaled_quotient_of : public testing::TestWithParam<quotient_case> {};

// For max64 - 1 times 48 over max64, the product is 48 max64 - 48, so the quotient is 47 and the
// remainder max64 - 48.
TEST_P(scaled_quotient_of, is_the_exact_quotient_and_remainder) {
    const quotient_case& c = GetParam();
    const text::scaled_quotient got = scale_and_divide(c.value, c.scale, c.divisor);
    EXPECT_EQ(got.quotient, c.quotient);
    EXPECT_EQ(got.remainder, c.remainder);
}

// Worked out in exact integer arithmetic: the products of the counts near 2^63 and a bar's
// 48 cells or a percentage's 10000 hundredths pass 64 bits.
INSTANTIATE_TEST_SUITE_P(
    cases, scaled_quotient_of,
    testing::Values(quotient_case{0, 48, 1, 0, 0}, quotient_case{1, 48, 8, 6, 0}, quotient_case{43, 48, 48, 43, 0},
                    quotient_case{3, 10000, 7, 4285, 5}, quotient_case{5, 0, 3, 0, 0},
                    quotient_case{max64, 48, max64, 48, 0},
                    quotient_case{max64 - 1, 48, max64, 47, 9223372036854775759U},
                    quotient_case{max64 / 2, 48, max64, 23, 9223372036854775783U},
                    quotient_case{1, 48, max64, 0, 48},
                    quotient_case{max64, 10000, max64, 10000, 0},
                    quotient_case{max64 - 1, 10000, max64, 9999, 9223372036854765807U},
                    quotient_case{std::uint64_t{1} << 62, 10000, max64, 5000, 5000},
                    quotient_case{(std::uint64_t{1} << 32) + 1, 48, std::uint64_t{1} << 32, 48, 48},
                    quotient_case{(std::uint64_t{1} << 32) - 1, 10000, std::uint64_t{1} << 32, 9999, 4294957296U},
                    quotient_case{12345, 10000, (std::uint64_t{1} << 40) + 7, 0, 123450000},
                    // Scales as large as the counts, and a divisor of 2^63, the most a
                    // negated count can be.
                    quotient_case{max64, std::uint64_t{1} << 63, max64, std::uint64_t{1} << 63, 0},
                    quotient_case{max64 - 1, max64, max64, max64 - 1, 0}, quotient_case{1, max64, max64, 1, 0},
                    quotient_case{max64, 10000, std::uint64_t{1} << 63, 9999, 9223372036854765808U}));

TEST(scaled_quotient, agrees_with_plain_arithmetic_wherever_the_product_fits) {
    // A fixed seed gives the same cases on each run, so a failure can be repeated.
    std::mt19937_64 random(20261225);
    for (int i = 0; i < 20000; ++i) {
        // The random shift spreads the values over all magnitudes, and the set low bit keeps the
        // divisor from being 0.
        const std::uint64_t divisor = (random() >> (random() % 64)) | 1;
        const std::uint64_t scale = random() >> (random() % 64);
        // Caps value at the largest that keeps the product within 64 bits: a scale of 10000 allows
        // up to 1844674407370955. Scales 0 and 1 are set apart because the first would divide by
        // zero and the second would wrap the bound to 0; with them any value fits.
        const std::uint64_t value = scale <= 1 ? random() : random() % (std::numeric_limits<std::uint64_t>::max() / scale + 1);
        const text::scaled_quotient got = scale_and_divide(value, scale, divisor);
        ASSERT_EQ(got.quotient, value * scale / divisor) << value << " x " << scale << " / " << divisor;
        ASSERT_EQ(got.remainder, value * scale % divisor) << value << " x " << scale << " / " << divisor;
    }
}

}  // namespace
