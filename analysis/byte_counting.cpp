#include "analysis/byte_counting.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "text/text_mode.h"

namespace analysis {

namespace {

// No slot of the pair table takes more increments than the pairs counted since it was
// folded, so it is folded before they could pass its 32-bit slots.
constexpr std::uint64_t pair_limit = std::numeric_limits<std::uint32_t>::max();
// The most a kernel is handed at a time: small enough to stay in the cache while a kernel
// that counts first searches it for a 26 after, and well under the pair limit.
constexpr std::size_t check_piece = std::size_t{16} << 10;

constexpr std::size_t pair_count = text_byte_counter::pair_table_bytes / sizeof(std::uint32_t);
// Stretches shorter than this are counted a byte at a time: for them the pair table would
// cost more to set up and fold than it saves.
constexpr std::size_t least_for_pairs = 256;

}  // namespace

std::uint32_t* text_byte_counter::pair_slots() {
    if (given_pairs_ != nullptr) return given_pairs_;
    if (!pairs_.data() && !pairs_refused_) {
        pairs_ = mapped_pages(pair_count * sizeof(std::uint32_t));
        pairs_refused_ = !pairs_.data();
    }
    // The mapping holds nothing but these slots, and is aligned for them.
    return reinterpret_cast<std::uint32_t*>(pairs_.data());
}

std::size_t text_byte_counter::count(std::span<const unsigned char> block) {
    for (std::size_t done = 0; done < block.size(); done += check_piece) {
        const std::size_t size = std::min(check_piece, block.size() - done);
        if (const std::size_t data = count_piece(block.data() + done, size); data < size) return done + data;
    }
    return block.size();
}

std::size_t text_byte_counter::count_piece(const unsigned char* data, std::size_t size) {
    // Without memory for the pair table the bytes are counted one at a time, as exactly.
    std::uint32_t* const slots = size < least_for_pairs ? nullptr : pair_slots();
    if (slots == nullptr) {
        const void* const end_mark = std::memchr(data, text::end_of_text, size);
        const std::size_t kept =
            end_mark ? static_cast<std::size_t>(static_cast<const unsigned char*>(end_mark) - data) : size;
        for (std::size_t i = 0; i < kept; ++i) ++singles_[data[i]];
        return kept;
    }
    const std::size_t pairs = size / 2;
    if (pairs_held_ + pairs > pair_limit) fold_pairs();
    pairs_held_ += pairs;
    return kernel_->count(slots, singles_.data(), data, size);
}

void text_byte_counter::fold_pairs() {
    if (pairs_held_ == 0) return;
    std::uint32_t* const slots = pair_slots();
    for (std::size_t high = 0; high < 256; ++high) {
        std::uint64_t row = 0;
        for (std::size_t low = 0; low < 256; ++low) {
            const std::uint32_t slot = slots[high * 256 + low];
            row += slot;
            singles_[low] += slot;
        }
        singles_[high] += row;
    }
    std::fill(slots, slots + pair_count, 0);
    pairs_held_ = 0;
}

void text_byte_counter::add_to(byte_counts& counts) {
    fold_pairs();
    for (std::size_t value = 0; value < counts.size(); ++value)
        if (value != text::carriage_return) counts[value] += static_cast<std::int64_t>(singles_[value]);
    singles_.fill(0);
}

}  // namespace analysis
