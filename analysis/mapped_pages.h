// Memory taken from the system in whole pages. It starts on a page boundary, which the
// system copies into several times faster than into memory a few bytes past one, comes
// zeroed, and is mapped at once by the thread that takes it: the threads that later use it
// take no page faults, which on memory next to each other's wait on the same lock.
#pragma once

#include <cstddef>
#include <utility>

namespace analysis {

class mapped_pages {
public:
    mapped_pages() = default;
    // `size` bytes; none (no data, size 0) when the system gives no memory.
    explicit mapped_pages(std::size_t size);
    // At least `size` bytes in huge pages (2 MiB each), mapped at once; none when the system
    // gives no huge pages. The disk is handed a buffer a piece for each page, and takes at
    // most a few hundred pieces a request: into 4 KiB pages a read straight from the disk
    // comes in slices of under 1 MiB, several times slower than the system's read-ahead.
    static mapped_pages in_huge_pages(std::size_t size);
    // `size` bytes whose pages the system maps only as they are first touched: for a table
    // most of whose pages no count reaches, which then never take memory.
    static mapped_pages mapped_as_touched(std::size_t size);
    // `size` bytes mapped as they are first touched, in huge pages where the system gives
    // them: for memory that several threads fill at once, which then takes a page fault for
    // every 2 MiB rather than for every 4 KiB, and one entry of the address cache for as
    // much.
    static mapped_pages in_huge_pages_as_touched(std::size_t size);
    ~mapped_pages();
    mapped_pages(const mapped_pages&) = delete;
    mapped_pages& operator=(const mapped_pages&) = delete;
    // Moving hands the pages on; the system's calls that take and give them back are each
    // system's own (mapped_pages.cpp, windows/mapped_pages.cpp).
    mapped_pages(mapped_pages&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    mapped_pages& operator=(mapped_pages&& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        return *this;
    }

    unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace analysis
