// The plain way to count a file's bytes, which the program's counting is measured against:
// reads of 1 MiB into a buffer that starts on a page, each byte counted in one of four
// tables in turn so that neighbouring bytes do not wait on each other's increments.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

// Counts every byte `fd` reads to its end; false on a read error.
inline bool count_file(int fd, counts& totals) {
    constexpr std::align_val_t page{4096};
    auto* const buffer = static_cast<unsigned char*>(::operator new[](read_size, page));
    four_tables tables;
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
