// The bytes of UTF-8 data past ASCII classed 64 at a time, one bit for each byte (bit i for
// the byte at i) in each class: what the character counting reads the shape of the data from,
// computed in vector registers where the processor has them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace analysis {

struct utf8_classes {
    std::uint64_t high = 0;        // 128 and up
    std::uint64_t leads = 0;       // C0 and up: each begins a character or is a subpart alone
    std::uint64_t three_byte = 0;  // E0 and up
    std::uint64_t four_byte = 0;   // F0 and up
};

// Classes each of the `groups` groups of 64 bytes at `data` into `out`.
using utf8_classifier = void(const unsigned char* data, std::size_t groups, utf8_classes* out);

// The plain way, which every processor runs.
utf8_classifier classify_utf8_plainly;

// The fastest way the processor running this process has, chosen once.
utf8_classifier* chosen_utf8_classifier();

}  // namespace analysis
