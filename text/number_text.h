// How the listing shows its numbers: counts that fit their cells, and exact percentages.
#pragma once

#include <cstdint>
#include <string>

namespace text {

// A count for a field of `cells` columns, shown by cprintf's "%d": exactly when its digits
// fit, otherwise three significant digits, cut (never rounded up), and an SI suffix:
// 1234567 as "1.23M", 123456789 as "123M" (k, M, G, T, P, E).
struct compact_count {
    std::int64_t value;
    int cells;
};
void append_decimal(std::string& out, const compact_count& count);

// The share 100 x part / whole, held exactly; cprintf's "%.2f" shows it rounded to two
// decimals, an exact half going to the even hundredth.
struct exact_percent {
    std::int64_t part;
    std::int64_t whole;
};
void append_fixed2(std::string& out, const exact_percent& percent);

}  // namespace text
