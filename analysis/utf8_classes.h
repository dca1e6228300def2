// The bytes of UTF-8 data past ASCII classed 64 at a time, one bit for each byte (bit i for
// the byte at i) in each class, and the walk that reads the shape of the data from them: group
// after group whose continuations all follow their leads and whose characters take 2 or 3
// bytes, as European text has, each character counted straight from its bytes. Each kind of
// processor classes the bytes its own way (in vector registers where it has them) and inlines
// that way into its own walk.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace analysis {

struct utf8_classes {
    std::uint64_t high = 0;        // 128 and up
    std::uint64_t leads = 0;       // C0 and up: each begins a character or is a subpart alone
    std::uint64_t three_byte = 0;  // E0 and up
    std::uint64_t four_byte = 0;   // F0 and up
};

// The classes of the 64 bytes at `data`, the plain way, which every processor runs.
inline utf8_classes plain_utf8_classes(const unsigned char* data) {
    // Bit `bit` of each byte of `word` as bit i for byte i: the multiplier takes each byte's
    // bit, moved down to bit 8i, to bit 56 + i, and no two of its products meet.
    const auto gathered = [](std::uint64_t word, int bit) {
        return ((word >> bit) & 0x0101010101010101) * 0x0102040810204080 >> 56;
    };
    utf8_classes classes;
    for (int i = 0; i < 8; ++i) {
        std::uint64_t word = 0;
        std::memcpy(&word, data + std::size_t{8} * static_cast<std::size_t>(i), sizeof word);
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
    return classes;
}

// The tables a walk counts into.
struct utf8_tables {
    // 2048 slots: the 11 bits a lead of C0 to DF and its continuation carry.
    std::uint64_t* two_byte = nullptr;
    // 4096 slots for each 3-byte lead, by its low 4 bits; `present` has bit n where the table
    // of lead E0 + n is there to count into, and two_byte_present where the 2-byte one is.
    std::uint64_t* const* three_byte = nullptr;
    std::uint32_t present = 0;
    static constexpr std::uint32_t two_byte_present = std::uint32_t{1} << 16;
    // Invalid sequences: an overlong 3-byte form or a surrogate is three of them.
    std::uint64_t invalid = 0;
};

// Counts the characters of `data` from `at`, where one begins, 64 bytes at a time while each
// group is well formed, and returns where it stopped: a character begins there, and either
// fewer than 66 bytes follow it or the 64 from there are not well formed, have a 4-byte
// character, or a lead whose table is not there; those are for the caller to count.
using utf8_walker = std::size_t(const unsigned char* data, std::size_t size, std::size_t at, utf8_tables& tables);

// The walk, with the classes of `classes_of` (inlined: instantiated in each processor's own
// function).
template <utf8_classes (*classes_of)(const unsigned char*)>
inline std::size_t walk_utf8_groups(const unsigned char* data, std::size_t size, std::size_t at, utf8_tables& tables) {
    constexpr std::uint64_t last = std::uint64_t{1} << 63;
    // The continuations the group before leaves to this one, and the character they finish,
    // counted only once they are seen where they belong.
    std::uint64_t owed = 0;
    std::size_t crossing = 0;
    // 2 bytes past the group, where a character that crosses it ends.
    for (; at + 66 <= size; at += 64) {
        const unsigned char* const bytes = data + at;
        const utf8_classes classes = classes_of(bytes);
        if (classes.high == 0 && owed == 0) continue;
        const std::uint64_t three_byte = classes.three_byte;
        const std::uint64_t two_byte = classes.leads & ~three_byte;
        const std::uint64_t continuations = classes.high & ~classes.leads;
        if (classes.four_byte != 0 || (two_byte << 1 | three_byte << 1 | three_byte << 2 | owed) != continuations)
            return owed != 0 ? crossing : at;
        std::uint32_t needed = utf8_tables::two_byte_present;
        for (std::uint64_t leads = three_byte; leads != 0; leads &= leads - 1)
            needed |= std::uint32_t{1} << (bytes[std::countr_zero(leads)] & 0x0Fu);
        if ((needed & ~tables.present) != 0) return owed != 0 ? crossing : at;

        const auto count_two_byte = [&tables](const unsigned char* character) {
            ++tables.two_byte[(character[0] & 0x1Fu) << 6 | (character[1] & 0x3Fu)];
        };
        const auto count_three_byte = [&tables](const unsigned char* character) {
            const unsigned char lead = character[0];
            // An overlong form or a surrogate: each of the three bytes a subpart.
            if ((lead == 0xE0 && character[1] < 0xA0) || (lead == 0xED && character[1] > 0x9F)) {
                tables.invalid += 3;
                return;
            }
            ++tables.three_byte[lead & 0x0Fu][(character[1] & 0x3Fu) << 6 | (character[2] & 0x3Fu)];
        };
        if (owed != 0) {
            if (data[crossing] < 0xE0)
                count_two_byte(data + crossing);
            else
                count_three_byte(data + crossing);
        }
        const std::uint64_t crossing_leads = (two_byte & last) | (three_byte & (last | last >> 1));
        owed = two_byte >> 63 | three_byte >> 63 | three_byte >> 62;
        if (crossing_leads != 0) crossing = at + static_cast<std::size_t>(std::countr_zero(crossing_leads));
        for (std::uint64_t leads = two_byte & ~crossing_leads; leads != 0; leads &= leads - 1)
            count_two_byte(bytes + std::countr_zero(leads));
        for (std::uint64_t leads = three_byte & ~crossing_leads; leads != 0; leads &= leads - 1)
            count_three_byte(bytes + std::countr_zero(leads));
    }
    return owed != 0 ? crossing : at;
}

// The plain walk, which every processor runs.
utf8_walker walk_utf8_plainly;

}  // namespace analysis
