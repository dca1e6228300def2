// Buffers that reads from the system fill, each starting on a page boundary: the system
// copies into such a buffer several times faster than into one that starts a few bytes
// past a boundary, as an ordinary allocation of this size does.
#pragma once

#include <cstddef>
#include <memory>

namespace analysis {

struct page_aligned_delete {
    void operator()(unsigned char* buffer) const;
};

using read_buffer = std::unique_ptr<unsigned char[], page_aligned_delete>;

// A buffer of `size` bytes, left as it comes.
read_buffer make_read_buffer(std::size_t size);

}  // namespace analysis
