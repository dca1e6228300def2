// The pair table's increments shared by every counting kernel: bytes taken eight at a time
// as one 64-bit word, each two of them a pair, so that a step's four increments wait on one
// load and the processor overlaps the steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace analysis {

inline void count_pair_word(std::uint32_t* pairs, const unsigned char* data) {
    std::uint64_t word;
    std::memcpy(&word, data, sizeof word);
    ++pairs[word & 0xFFFF];
    ++pairs[(word >> 16) & 0xFFFF];
    ++pairs[(word >> 32) & 0xFFFF];
    ++pairs[word >> 48];
}

// Counts every byte of `data`, a 26 among them.
inline void count_all_pairs(std::uint32_t* pairs, std::uint64_t* singles, const unsigned char* data,
                            std::size_t size) {
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        count_pair_word(pairs, data + i);
        count_pair_word(pairs, data + i + 8);
    }
    for (; i + 2 <= size; i += 2) {
        std::uint16_t pair;
        std::memcpy(&pair, data + i, sizeof pair);
        ++pairs[pair];
    }
    if (i < size) ++singles[data[i]];
}

}  // namespace analysis
