#include "byte_counting.h"

#include <algorithm>
#include <cstring>

#include "text_mode.h"

namespace analysis {

namespace {

// Eight tables, one for each byte of a 64-bit word, so that runs of one byte value do not
// wait on each other's increments.
constexpr std::size_t table_count = 8;
using partial_tables = std::array<std::array<std::uint32_t, 256>, table_count>;

// Each slot takes at most two increments per 16 bytes, so a piece this long cannot overflow
// the 32-bit partial counts.
constexpr std::size_t piece_limit = std::size_t{1} << 30;

std::uint64_t load_word(const unsigned char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

void count_word(partial_tables& tables, std::uint64_t word) {
    for (std::size_t t = 0; t < table_count; ++t) ++tables[t][(word >> (8 * t)) & 0xFF];
}

void count_piece(const unsigned char* data, std::size_t size, byte_counts& counts) {
    partial_tables tables{};
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        const std::uint64_t first = load_word(data + i);
        const std::uint64_t second = load_word(data + i + 8);
        count_word(tables, first);
        count_word(tables, second);
    }
    for (; i < size; ++i) ++tables[0][data[i]];
    for (std::size_t value = 0; value < 256; ++value) {
        if (value == text::carriage_return) continue;
        std::uint64_t sum = 0;
        for (const auto& table : tables) sum += table[value];
        counts[value] += static_cast<std::int64_t>(sum);
    }
}

}  // namespace

std::size_t count_text_bytes(std::span<const unsigned char> block, byte_counts& counts) {
    if (block.empty()) return 0;
    const void* end_mark = std::memchr(block.data(), text::end_of_text, block.size());
    const std::size_t data_size =
        end_mark ? static_cast<std::size_t>(static_cast<const unsigned char*>(end_mark) - block.data())
                 : block.size();
    for (std::size_t done = 0; done < data_size; done += piece_limit)
        count_piece(block.data() + done, std::min(piece_limit, data_size - done), counts);
    return data_size;
}

}  // namespace analysis
