/*
 * Takes zeroed pages from the system with mmap and gives them one owner, whose destructor unmaps
 * them; a move passes them on without copying their bytes.
 */
#include "mapped_pages.h"

#include <new>
#include <utility>

#include <sys/mman.h>

namespace analysis {

mapped_pages::mapped_pages(std::size_t size) : size_(size) {
    // cppcheck-suppress invalidFunctionArg ; an anonymous mapping takes no file
    void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<unsigned char*>(pages);
}

mapped_pages::~mapped_pages() {
    if (data_) ::munmap(data_, size_);
}

mapped_pages::mapped_pages(mapped_pages&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

// After the swap `other` holds this object's former pages and unmaps them when destroyed.
mapped_pages& mapped_pages::operator=(mapped_pages&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    return *this;
}

}  // namespace analysis
