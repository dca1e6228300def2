#include "text/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>

namespace {

using text::compact_count;
using text::exact_percent;

constexpr std::int64_t max64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t min64 = std::numeric_limits<std::int64_t>::min();

std::string text_of(const compact_count& count) {
    std::string out = "[";  // what was there before must stay
    append_decimal(out, count);
    return out.substr(1);
}

std::string text_of(const exact_percent& percent) {
    std::string out = "[";
    append_fixed2(out, percent);
    return out.substr(1);
}

struct count_case {
    std::int64_t value;
    int cells;
    const char* shown;
};

void PrintTo(const count_case& c, std::ostream* os) { *os << c.value << " in " << c.cells << " cells"; }

class compact_count_text : public testing::TestWithParam<count_case> {};

TEST_P(compact_count_text, shows_digits_that_fit_else_three_cut_digits_and_suffix) {
    const count_case& c = GetParam();
    EXPECT_EQ(text_of(compact_count{c.value, c.cells}), c.shown) << c.value << " in " << c.cells << " cells";
}

INSTANTIATE_TEST_SUITE_P(
    cases, compact_count_text,
    testing::Values(
        // Exact while the digits fit: the count column's 5 digits, the total's 8.
        count_case{0, 5, "0"}, count_case{7, 5, "7"}, count_case{99999, 5, "99999"},
        count_case{100000, 5, "100k"}, count_case{123456, 5, "123k"}, count_case{999999, 6, "999999"},
        count_case{1000000, 6, "1.00M"}, count_case{99999999, 8, "99999999"},
        count_case{100000000, 8, "100M"},
        // Three significant digits, cut and never rounded up.
        count_case{1234567, 6, "1.23M"}, count_case{1999999, 6, "1.99M"}, count_case{9999999, 6, "9.99M"},
        count_case{12345678, 6, "12.3M"}, count_case{99999999, 6, "99.9M"}, count_case{123456789, 6, "123M"},
        count_case{999999999, 6, "999M"}, count_case{4294967301, 6, "4.29G"}, count_case{123456789, 8, "123M"},
        count_case{1000000001, 8, "1.00G"},
        // The first value of each suffix, and the last before the next one.
        count_case{1000, 3, "1.00k"}, count_case{12345, 4, "12.3k"}, count_case{999999, 5, "999k"},
        count_case{1000000000, 6, "1.00G"}, count_case{999999999999, 6, "999G"},
        count_case{1000000000000, 6, "1.00T"}, count_case{1000000000000000, 6, "1.00P"},
        count_case{1000000000000000000, 6, "1.00E"}, count_case{max64, 6, "9.22E"},
        count_case{max64, 19, "9223372036854775807"},
        // No suffix shortens a number below 1000, whatever the cells.
        count_case{999, 1, "999"},
        // Never given by the program: shown exactly.
        count_case{-5, 6, "-5"}, count_case{-1234567, 6, "-1234567"}, count_case{min64, 6, "-9223372036854775808"}));

struct percent_case {
    std::int64_t part;
    std::int64_t whole;
    const char* shown;
};

void PrintTo(const percent_case& c, std::ostream* os) { *os << c.part << " of " << c.whole; }

class exact_percent_text : public testing::TestWithParam<percent_case> {};

TEST_P(exact_percent_text, rounds_exact_quotient_half_to_even) {
    const percent_case& c = GetParam();
    EXPECT_EQ(text_of(exact_percent{c.part, c.whole}), c.shown) << c.part << " of " << c.whole;
}

// whole = 20000 q and part = (2n + 1) q put the share exactly on n + 1/2 hundredths.
constexpr std::int64_t q = std::int64_t{1} << 48;

INSTANTIATE_TEST_SUITE_P(
    cases, exact_percent_text,
    testing::Values(
        percent_case{1, 800, "0.12"}, percent_case{3, 800, "0.38"}, percent_case{1303, 1747, "74.59"},
        percent_case{1, 3, "33.33"}, percent_case{2, 3, "66.67"}, percent_case{7, 7, "100.00"},
        percent_case{1, 2, "50.00"}, percent_case{1, 20000, "0.00"}, percent_case{3, 20000, "0.02"},
        percent_case{1, 10000, "0.01"}, percent_case{999, 1000, "99.90"}, percent_case{19997, 20000, "99.98"},
        percent_case{19999, 20000, "100.00"}, percent_case{39999, 40000, "100.00"},  // carried into the hundreds
        // No share at all.
        percent_case{0, 0, "0.00"}, percent_case{5, 0, "0.00"}, percent_case{0, 9, "0.00"},
        // Exact halves, and one count off them, where a double could not tell the difference.
        percent_case{25 * q, 20000 * q, "0.12"}, percent_case{27 * q, 20000 * q, "0.14"},
        percent_case{25 * q + 1, 20000 * q, "0.13"}, percent_case{27 * q - 1, 20000 * q, "0.13"},
        percent_case{max64, max64, "100.00"}, percent_case{max64 - 1, max64, "100.00"},
        percent_case{max64 / 2, max64, "50.00"}, percent_case{1, max64, "0.00"},
        // More than the whole cannot come from the program, but still computes.
        percent_case{5, 2, "250.00"}, percent_case{max64, 1, "922337203685477580700.00"},
        percent_case{-1, 800, "-0.12"},
        // Counts near 2^63, and beside 2^32, where the arithmetic carries past a 32-bit word.
        percent_case{std::int64_t{1} << 62, max64, "50.00"}, percent_case{max64, std::int64_t{1} << 62, "200.00"},
        percent_case{max64, 3, "307445734561825860233.33"}, percent_case{max64 - 2, 6006, "153569297982930000.08"},
        percent_case{4294967296, 8589934593, "50.00"}, percent_case{4294967295, 4294967296, "100.00"},
        percent_case{123456, 323456, "38.17"}, percent_case{1, min64, "-0.00"}, percent_case{min64, min64, "100.00"},
        percent_case{min64, 1, "-922337203685477580800.00"}));

// The same share by schoolbook long division on the decimal digits of 100 x part, then
// half-to-even on the third decimal and whatever remains. Its remainder needs a wider
// integer than 64 bits, which only 64-bit compilers have; the tables above run everywhere.
#ifdef __SIZEOF_INT128__
__extension__ using uint128 = unsigned __int128;

std::string reference_percent(std::int64_t part, std::int64_t whole) {
    const std::string dividend = std::to_string(part) + "00";
    std::string integer;
    uint128 remainder = 0;
    for (const char digit : dividend) {
        remainder = remainder * 10 + static_cast<unsigned>(digit - '0');
        const char next = static_cast<char>('0' + static_cast<int>(remainder / whole));
        remainder %= whole;
        integer += next;
    }
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));  // keep one digit
    int decimals[3];
    for (int& d : decimals) {
        remainder *= 10;
        d = static_cast<int>(remainder / whole);
        remainder %= whole;
    }
    std::string shown = integer;
    shown += '.';
    shown += static_cast<char>('0' + decimals[0]);
    shown += static_cast<char>('0' + decimals[1]);
    const bool up = decimals[2] > 5 || (decimals[2] == 5 && (remainder != 0 || decimals[1] % 2 == 1));
    if (up) {
        std::size_t i = shown.size();
        while (i-- > 0) {
            if (shown[i] == '.') continue;
            if (shown[i] != '9') {
                ++shown[i];
                break;
            }
            shown[i] = '0';
            if (i == 0) shown.insert(shown.begin(), '1');
        }
    }
    return shown;
}

TEST(exact_percent_text, matches_long_division_over_all_magnitudes) {
    std::mt19937_64 random(20240307);
    const auto below = [&](std::uint64_t bound) { return static_cast<std::int64_t>(random() % bound); };
    for (int i = 0; i < 30000; ++i) {
        std::int64_t part = 0;
        std::int64_t whole = 0;
        if (i % 3 == 0) {
            // On an exact half of a hundredth, or one count beside it.
            const std::int64_t k = below(max64 / 20000) + 1;
            whole = 20000 * k;
            part = (2 * below(10000) + 1) * k + below(3) - 1;
        } else {
            // Any magnitude of the whole; mostly a share of it, now and then more than it.
            const int bits = static_cast<int>(random() % 63) + 1;
            whole = std::max<std::int64_t>(1, static_cast<std::int64_t>(random() >> (64 - bits)));
            part = i % 10 == 1 ? below(max64) : below(static_cast<std::uint64_t>(whole) + 1);
        }
        ASSERT_EQ(text_of(exact_percent{part, whole}), reference_percent(part, whole)) << part << " of " << whole;
    }
}
#endif

}  // namespace
