// Counting the bytes of text data held in memory: byte 13 is never counted, and the first
// byte 26 ends the data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace analysis {

// How many bytes of each value were read: slot k for the byte value k.
using byte_counts = std::array<std::int64_t, 256>;

// Adds every byte of `block` before its first 26 to `counts`, except the bytes 13. Returns
// where the data stopped: the index of that 26, or block.size() when there is none.
std::size_t count_text_bytes(std::span<const unsigned char> block, byte_counts& counts);

}  // namespace analysis
