// What of a file the page cache holds: how tests and benchmarks tell whether a count left a
// file there.
#pragma once

#include <cstddef>
#include <optional>

namespace test_support {

struct cached_pages {
    std::size_t held;   // pages in the cache
    std::size_t pages;  // pages asked about
};

// The pages of the first `size` bytes of the open file `fd` that the page cache holds; none
// where the system does not tell.
std::optional<cached_pages> pages_in_cache(int fd, std::size_t size);

}  // namespace test_support
