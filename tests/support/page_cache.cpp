/*
 * Maps the start of a file without reading it and asks the kernel which of those pages are in
 * memory.
 */
#include "tests/support/page_cache.h"

#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace test_support {

std::optional<cached_pages> pages_in_cache(int fd, std::size_t size) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) return std::nullopt;
    // Rounds up to whole pages: with 4096-byte pages, 4097 bytes need 2 entries.
    std::vector<unsigned char> held((size + page - 1) / page);
    const bool told = ::mincore(mapped, size, held.data()) == 0;
    ::munmap(mapped, size);
    if (!told) return std::nullopt;
    std::size_t cached = 0;
    // mincore defines only the lowest bit.
    for (const unsigned char page_held : held) cached += page_held & 1U;
    return cached_pages{cached, held.size()};
}

}  // namespace test_support
