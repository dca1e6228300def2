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

// The slot of the 2-byte table for a lead and its continuation: the two bytes as the processor
// loads them, the continuation's top two bits dropped. The lead's 5 bits and the continuation's
// 6 are all there, so the walk counts a character from one load and a mask, with no shifts.
inline constexpr std::size_t two_byte_slots = 0x4000;
inline std::size_t two_byte_slot(const unsigned char* character) {
    std::uint16_t pair = 0;
    std::memcpy(&pair, character, sizeof pair);
    return pair & (two_byte_slots - 1);
}

// The 16 bits of a 3-byte character: its code point where it is well formed, else an overlong
// form (under 0x800) or a surrogate (D800 to DFFF), each of its three bytes a subpart.
inline constexpr std::size_t three_byte_slots = 0x10000;
inline std::size_t three_byte_slot(const unsigned char* character) {
    return std::size_t{character[0] & 0x0Fu} << 12 | std::size_t{character[1] & 0x3Fu} << 6 | (character[2] & 0x3Fu);
}

// The tables a walk counts into, both there before it is called.
struct utf8_tables {
    std::uint64_t* two_byte = nullptr;    // two_byte_slots
    std::uint64_t* three_byte = nullptr;  // three_byte_slots
    // Bit n where a 3-byte character of lead E0 + n was counted: the slots of the leads that
    // do not occur need no reading when the counts are taken.
    std::uint32_t three_byte_leads = 0;
};

// Counts the characters of `data` from `at`, where one begins, 64 bytes at a time while each
// group is well formed, and returns where it stopped: a character begins there, and either
// fewer than 66 bytes follow it or the 64 from there are not well formed or have a 4-byte
// character; those are for the caller to count.
using utf8_walker = std::size_t(const unsigned char* data, std::size_t size, std::size_t at, utf8_tables& tables);

// The walk, with the classes of `classes_of` (inlined: instantiated in each processor's own
// function). Each character is counted in the group of its lead, its bytes read past the
// group's end where it crosses it; when the next group shows that the continuations it took
// are not there, it is taken off again and left to the caller.
template <utf8_classes (*classes_of)(const unsigned char*)>
inline std::size_t walk_utf8_groups(const unsigned char* data, std::size_t size, std::size_t at, utf8_tables& tables) {
    constexpr std::uint64_t last = std::uint64_t{1} << 63;
    // The continuations the group before leaves to this one, where the character they finish
    // begins, and the slot it was counted in.
    std::uint64_t owed = 0;
    std::size_t crossing = 0;
    std::uint64_t* crossing_slot = nullptr;
    // 2 bytes past the group, where a character that crosses it ends.
    for (; at + 66 <= size; at += 64) {
        const unsigned char* const bytes = data + at;
        const utf8_classes classes = classes_of(bytes);
        if ((classes.high | owed) == 0) continue;
        const std::uint64_t three_byte = classes.three_byte;
        const std::uint64_t two_byte = classes.leads & ~three_byte;
        const std::uint64_t continuations = classes.high & ~classes.leads;
        if (classes.four_byte != 0 || (two_byte << 1 | three_byte << 1 | three_byte << 2 | owed) != continuations) break;
        for (std::uint64_t leads = two_byte; leads != 0; leads &= leads - 1)
            ++tables.two_byte[two_byte_slot(bytes + std::countr_zero(leads))];
        for (std::uint64_t leads = three_byte; leads != 0; leads &= leads - 1) {
            const unsigned char* const character = bytes + std::countr_zero(leads);
            tables.three_byte_leads |= std::uint32_t{1} << (character[0] & 0x0Fu);
            ++tables.three_byte[three_byte_slot(character)];
        }
        owed = two_byte >> 63 | three_byte >> 63 | three_byte >> 62;
        if (const std::uint64_t crossing_lead = (two_byte & last) | (three_byte & (last | last >> 1)); crossing_lead != 0) {
            crossing = at + static_cast<std::size_t>(std::countr_zero(crossing_lead));
            crossing_slot = data[crossing] < 0xE0 ? &tables.two_byte[two_byte_slot(data + crossing)]
                                                  : &tables.three_byte[three_byte_slot(data + crossing)];
        }
    }
    if (owed == 0) return at;
    --*crossing_slot;
    return crossing;
}

// The plain walk, which every processor runs.
utf8_walker walk_utf8_plainly;

}  // namespace analysis
