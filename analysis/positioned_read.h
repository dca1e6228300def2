// Reading a stretch of a file as far as it goes: at an offset, whatever the file's position,
// or from the position on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace analysis {

struct positioned_read {
    std::size_t size = 0;  // the bytes read: fewer than asked when the file ended or on an error
    int error = 0;         // the system's error that stopped the reading, 0 when none did
};

// Reads `wanted` bytes at `offset` of `fd` into `buffer`, as many reads as that takes; a read
// an interruption cut short is asked again.
positioned_read read_at(int fd, unsigned char* buffer, std::size_t wanted, std::uint64_t offset);

// The same from the file's position on, which moves past what was read: for files that
// cannot be read at an offset.
positioned_read read_on(int fd, unsigned char* buffer, std::size_t wanted);

// One read of at most `wanted` bytes from the position on, asked again when an interruption
// cut it short: what a stream holds now, nothing only at its end or on an error.
positioned_read read_some(int fd, unsigned char* buffer, std::size_t wanted);

}  // namespace analysis
