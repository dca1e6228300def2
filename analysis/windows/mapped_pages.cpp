// Memory in whole pages on Windows: VirtualAlloc's pages start on a page boundary and come
// zeroed, and each is written once here so that the thread that takes them maps them. The
// system gives huge pages only to a user granted the right to lock memory, so none are asked
// for.
#include "analysis/mapped_pages.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace analysis {

mapped_pages::mapped_pages(std::size_t size) {
    void* pages = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!pages) return;
    data_ = static_cast<unsigned char*>(pages);
    size_ = size;
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    for (std::size_t at = 0; at < size; at += system.dwPageSize) data_[at] = 0;
}

mapped_pages mapped_pages::mapped_as_touched(std::size_t size) {
    mapped_pages mapped;
    void* pages = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!pages) return mapped;
    mapped.data_ = static_cast<unsigned char*>(pages);
    mapped.size_ = size;
    return mapped;
}

mapped_pages mapped_pages::in_huge_pages(std::size_t) { return {}; }

mapped_pages mapped_pages::in_huge_pages_as_touched(std::size_t size) { return mapped_as_touched(size); }

mapped_pages::~mapped_pages() {
    if (data_) VirtualFree(data_, 0, MEM_RELEASE);
}

}  // namespace analysis
