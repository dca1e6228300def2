#include "analysis/utf8_classes.h"

#include <bit>
#include <cstring>

namespace analysis {

namespace {

// Bit `bit` of each byte of `word` as bit i for byte i: the multiplier takes each byte's bit,
// moved down to bit 8i, to bit 56 + i, and no two of its products meet.
std::uint64_t gathered(std::uint64_t word, int bit) {
    return ((word >> bit) & 0x0101010101010101) * 0x0102040810204080 >> 56;
}

}  // namespace

void classify_utf8_plainly(const unsigned char* data, std::size_t groups, utf8_classes* out) {
    for (std::size_t group = 0; group < groups; ++group, data += 64) {
        utf8_classes classes;
        for (int i = 0; i < 8; ++i) {
            std::uint64_t word = 0;
            std::memcpy(&word, data + 8 * i, sizeof word);
            if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
            const std::uint64_t top = gathered(word, 7);
            if (top == 0) continue;
            const std::uint64_t leads = top & gathered(word, 6);
            const std::uint64_t three_byte = leads & gathered(word, 5);
            classes.high |= top << (8 * i);
            classes.leads |= leads << (8 * i);
            classes.three_byte |= three_byte << (8 * i);
            classes.four_byte |= (three_byte & gathered(word, 4)) << (8 * i);
        }
        out[group] = classes;
    }
}

}  // namespace analysis
