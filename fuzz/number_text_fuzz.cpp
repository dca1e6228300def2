// Compact counts and exact percentages from any 64-bit values, against the reference.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/number_reference.h"
#include "text/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // With no data left the provider gives the lowest value of the type, so an empty input tests
    // -9223372036854775808 in -128 cells, and that same lowest number as both part and whole.
    const auto value = input.ConsumeIntegral<std::int64_t>();
    const auto cells = input.ConsumeIntegral<std::int8_t>();
    const auto part = input.ConsumeIntegral<std::int64_t>();
    const auto whole = input.ConsumeIntegral<std::int64_t>();

    std::string count;
    text::append_decimal(count, text::compact_count{value, cells});
    const std::string expected = fuzz_reference::compact_count(value, cells);
    // std::to_string takes `cells` as an int, so the report shows it as a number and not as a
    // character.
    FUZZ_CHECK(count == expected, "text::compact_count{" + std::to_string(value) + ", " + std::to_string(cells) +
                                      "} gives " + count + ", expected " + expected);

    std::string percent;
    text::append_fixed2(percent, text::exact_percent{part, whole});
    // The reference judges the finished text and answers with what is wrong in it; an empty answer
    // means agreement.
    const std::string wrong = fuzz_reference::percent_mismatch(part, whole, percent);
    FUZZ_CHECK(wrong.empty(), "text::exact_percent{" + std::to_string(part) + ", " + std::to_string(whole) +
                                  "} gives " + percent + ": " + wrong);
    return 0;
}
