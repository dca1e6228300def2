// Every counting kernel the processor here runs gives the same counts, on data chosen to
// meet each kernel's edges: the ends of its vectors and steps, the piece it is handed, a
// start on any byte and a 26 anywhere.
#include "analysis/counting_kernel.h"

#include "analysis/byte_counting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace analysis {

// A failure names the kernel.
void PrintTo(const counting_kernel& kernel, std::ostream* out) { *out << kernel.name; }

}  // namespace analysis

namespace {

using analysis::byte_counts;
using analysis::counting_kernel;

constexpr unsigned char end_mark = 26;

// A kernel's pair table and singles, folded as the counter folds them.
struct kernel_tally {
    std::vector<std::uint32_t> pairs = std::vector<std::uint32_t>(65536);
    std::vector<std::uint64_t> singles = std::vector<std::uint64_t>(256);

    std::size_t count(const counting_kernel& kernel, const unsigned char* data, std::size_t size) {
        return kernel.count(pairs.data(), singles.data(), data, size);
    }
    byte_counts totals() const {
        std::vector<std::uint64_t> sums(singles);
        for (std::size_t slot = 0; slot < pairs.size(); ++slot) {
            sums[slot & 0xFF] += pairs[slot];
            sums[slot >> 8] += pairs[slot];
        }
        byte_counts counts{};
        for (std::size_t value = 0; value < counts.size(); ++value) counts[value] = static_cast<std::int64_t>(sums[value]);
        return counts;
    }
};

void add(byte_counts& counts, const unsigned char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) ++counts[data[i]];
}

std::vector<unsigned char> random_data(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<unsigned char> data(size);
    for (unsigned char& byte : data) byte = static_cast<unsigned char>(random());
    return data;
}

struct data_case {
    const char* what;
    std::vector<unsigned char> bytes;  // a 26 among them ends the data
};

std::vector<unsigned char> made(std::size_t size, unsigned char (*byte_at)(std::size_t)) {
    std::vector<unsigned char> data(size);
    for (std::size_t i = 0; i < size; ++i) data[i] = byte_at(i);
    return data;
}

std::vector<data_case> data_cases() {
    constexpr std::size_t size = 256 + 31 + 200;
    std::vector<unsigned char> random_without_end = random_data(size, 852);
    for (unsigned char& byte : random_without_end)
        if (byte == end_mark) byte = 13;
    return {
        {"random bytes, 26 among them", random_data(size, 7)},
        {"random bytes, no 26", random_without_end},
        {"one value", made(size, [](std::size_t) -> unsigned char { return 'e'; })},
        {"the value 0", made(size, [](std::size_t) -> unsigned char { return 0; })},
        {"the value 255", made(size, [](std::size_t) -> unsigned char { return 255; })},
        {"two values alternating", made(size, [](std::size_t i) -> unsigned char { return i % 2 ? '\n' : '\r'; })},
        {"every byte value in turn", made(size, [](std::size_t i) { return static_cast<unsigned char>((i + 27) % 256); })},
    };
}

class counting_kernels : public testing::TestWithParam<counting_kernel> {};

// From every start of a vector, every length up to 200: where the data ends and the counts
// of each start's lengths, against the literal count of the bytes before the first 26.
TEST_P(counting_kernels, count_every_length_from_every_start_exactly) {
    const counting_kernel& kernel = GetParam();
    for (const data_case& c : data_cases()) {
        for (std::size_t start = 0; start < 32; ++start) {
            SCOPED_TRACE(std::string(c.what) + ", from byte " + std::to_string(start));
            kernel_tally tally;
            byte_counts expected{};
            for (std::size_t size = 0; size <= 200; ++size) {
                const unsigned char* const data = c.bytes.data() + start;
                std::size_t kept = 0;
                while (kept < size && data[kept] != end_mark) ++kept;
                ASSERT_EQ(tally.count(kernel, data, size), kept) << "length " << size;
                add(expected, data, kept);
            }
            EXPECT_EQ(tally.totals(), expected);
        }
    }
}

// A 26 at every offset of the largest piece a kernel is handed, a 13 just before it, from an
// even and an odd start: every offset of every vector and step, and the piece's last byte.
TEST_P(counting_kernels, stop_at_a_26_at_every_offset_of_a_piece) {
    const counting_kernel& kernel = GetParam();
    constexpr std::size_t piece = std::size_t{16} << 10;
    std::vector<unsigned char> raw = random_data(piece + 1, 26);
    for (unsigned char& byte : raw)
        if (byte == end_mark || byte == 13) byte = 'a';
    for (const std::size_t start : {std::size_t{0}, std::size_t{1}}) {
        kernel_tally tally;
        byte_counts expected{};
        const std::vector<unsigned char> original(raw.begin() + static_cast<std::ptrdiff_t>(start),
                                                  raw.begin() + static_cast<std::ptrdiff_t>(start + piece));
        std::vector<unsigned char> data = original;
        for (std::size_t at = 0; at < piece; ++at) {
            if (at > 0) data[at - 1] = 13;
            data[at] = end_mark;
            ASSERT_EQ(tally.count(kernel, data.data(), piece), at) << "from byte " << start;
            add(expected, data.data(), at);
            if (at > 0) data[at - 1] = original[at - 1];
            data[at] = original[at];
            if (at % 1024 == 1023 || at + 1 == piece) {
                SCOPED_TRACE("26s up to offset " + std::to_string(at) + " from byte " + std::to_string(start));
                EXPECT_EQ(tally.totals(), expected);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(runnable_here, counting_kernels, testing::ValuesIn(analysis::runnable_counting_kernels().begin(),
                                                                             analysis::runnable_counting_kernels().end()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
