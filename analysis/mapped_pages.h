// Memory taken from the system in whole pages. It starts on a page boundary, which the
// system copies into several times faster than into memory a few bytes past one, comes
// zeroed, and is mapped at once by the thread that takes it: the threads that later use it
// take no page faults, which on memory next to each other's wait on the same lock.
#pragma once

#include <cstddef>

namespace analysis {

class mapped_pages {
public:
    mapped_pages() = default;
    explicit mapped_pages(std::size_t size);
    ~mapped_pages();
    mapped_pages(mapped_pages&& other) noexcept;
    mapped_pages& operator=(mapped_pages&& other) noexcept;

    unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace analysis
