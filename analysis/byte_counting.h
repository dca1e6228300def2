// Counting the bytes of text data held in memory: byte 13 is never counted, and the first
// byte 26 ends the data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "analysis/counting_kernel.h"
#include "analysis/mapped_pages.h"

namespace analysis {

// How many bytes of each value were read: slot k for the byte value k.
using byte_counts = std::array<std::int64_t, 256>;

// Counts the data of blocks one after another. Two bytes at a time are counted as one pair
// in a table of all 65536 pairs, half the increments of counting each byte, by the counting
// kernel the processor runs fastest (or the one given); the table is folded into counts of
// single bytes before any of its slots could overflow and when the totals are taken. A
// short block is counted a byte at a time.
class text_byte_counter {
public:
    explicit text_byte_counter(const counting_kernel& kernel = chosen_counting_kernel()) : kernel_(&kernel) {}
    // The bytes a pair table takes.
    static constexpr std::size_t pair_table_bytes = std::size_t{65536} * sizeof(std::uint32_t);
    // Counting into `pair_table`, pair_table_bytes of memory that comes zeroed, is aligned for
    // 32-bit slots and outlives the counter, rather than into a table of its own; the
    // counter leaves it zeroed each time it adds its counts up.
    explicit text_byte_counter(unsigned char* pair_table, const counting_kernel& kernel = chosen_counting_kernel())
        : kernel_(&kernel), given_pairs_(reinterpret_cast<std::uint32_t*>(pair_table)) {}

    // Counts every byte of `block` before its first 26, except the bytes 13. Returns where
    // the data stopped: the index of that 26, or block.size() when there is none.
    std::size_t count(std::span<const unsigned char> block);

    // Adds all counted so far to `counts` and starts again from nothing.
    void add_to(byte_counts& counts);

private:
    std::size_t count_piece(const unsigned char* data, std::size_t size);
    void fold_pairs();

    // Slot (first byte | second byte << 8) on a little-endian machine, the other way round on
    // a big-endian one: folding adds a slot to both of its bytes, so the order does not matter.
    // The one given, else mapped on first use by the thread that counts; none when the system
    // gives no memory for it.
    std::uint32_t* pair_slots();

    const counting_kernel* kernel_;
    std::uint32_t* given_pairs_ = nullptr;
    mapped_pages pairs_;
    bool pairs_refused_ = false;
    std::uint64_t pairs_held_ = 0;       // pairs counted in the table since it was folded
    std::array<std::uint64_t, 256> singles_{};
};

}  // namespace analysis
