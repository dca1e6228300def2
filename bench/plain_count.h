// The plain ways to count a file's bytes, which the program's counting is measured against:
// reads of 1 MiB into a buffer that starts on a page, each byte counted in one of four
// tables in turn so that neighbouring bytes do not wait on each other's increments, or each
// two bytes counted as one pair in a table of every pair, half the increments.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include <unistd.h>

namespace plain_count {

using counts = std::array<std::uint64_t, 256>;

constexpr std::size_t read_size = std::size_t{1} << 20;

struct four_tables {
    std::array<std::array<std::uint32_t, 256>, 4> tables{};

    void count(const unsigned char* data, std::size_t size) {
        std::size_t i = 0;
        for (; i + 4 <= size; i += 4) {
            ++tables[0][data[i]];
            ++tables[1][data[i + 1]];
            ++tables[2][data[i + 2]];
            ++tables[3][data[i + 3]];
        }
        for (; i < size; ++i) ++tables[0][data[i]];
    }

    // Adds the tables to `totals` and empties them; called at least every 4 GiB.
    void add_to(counts& totals) {
        for (auto& table : tables)
            for (std::size_t value = 0; value < 256; ++value) {
                totals[value] += table[value];
                table[value] = 0;
            }
    }
};

struct pair_table {
    std::array<std::uint32_t, std::size_t{256} * 256> pairs{};
    std::array<std::uint32_t, 256> singles{};  // a last byte without its pair

    void count(const unsigned char* data, std::size_t size) {
        std::size_t i = 0;
        for (; i + 2 <= size; i += 2) ++pairs[data[i] | (std::size_t{data[i + 1]} << 8)];
        if (i < size) ++singles[data[i]];
    }

    // Adds the pairs' bytes to `totals` and empties the tables; called at least every 4 GiB.
    void add_to(counts& totals) {
        for (std::size_t pair = 0; pair < pairs.size(); ++pair) {
            totals[pair & 255] += pairs[pair];
            totals[pair >> 8] += pairs[pair];
            pairs[pair] = 0;
        }
        for (std::size_t value = 0; value < 256; ++value) {
            totals[value] += singles[value];
            singles[value] = 0;
        }
    }
};

// Counts every byte `fd` reads to its end in `tables` (four_tables or pair_table); false on
// a read error.
template <typename byte_tables>
bool count_file(int fd, counts& totals) {
    constexpr std::align_val_t page{4096};
    auto* const buffer = static_cast<unsigned char*>(::operator new[](read_size, page));
    const auto made = std::make_unique<byte_tables>();  // the pair table is large for a stack
    byte_tables& tables = *made;
    std::uint64_t since_added = 0;
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, read_size)) > 0) {
        tables.count(buffer, static_cast<std::size_t>(got));
        since_added += static_cast<std::uint64_t>(got);
        if (since_added >= (std::uint64_t{1} << 32) - read_size) {
            tables.add_to(totals);
            since_added = 0;
        }
    }
    tables.add_to(totals);
    ::operator delete[](buffer, page);
    return got == 0;
}

}  // namespace plain_count
