#include "analysis/mapped_pages.h"

#include <cstdint>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace analysis {

namespace {

#if ZK_LINUX_CALLS
// Asks the system to put a stretch in huge pages at once, failing when it cannot. Older C
// libraries do not name it yet; the number is the system's.
#ifdef MADV_COLLAPSE
constexpr int collapse_into_huge_pages = MADV_COLLAPSE;
#else
constexpr int collapse_into_huge_pages = 25;
#endif

void* map_at_once(std::size_t size) {
    // cppcheck-suppress invalidFunctionArg ; an anonymous mapping takes no file
    return ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
}

// Whether the stretch, on a boundary of a huge page, is in huge pages once this returns.
bool put_in_huge_pages(unsigned char* data, std::size_t size, std::size_t huge_page) {
    if (::madvise(data, size, MADV_HUGEPAGE) != 0) return false;
    for (std::size_t at = 0; at < size; at += huge_page) data[at] = 0;
    // Succeeds only when the whole stretch is in huge pages once it returns.
    return ::madvise(data, size, collapse_into_huge_pages) == 0;
}
#else
// Each page written once by the thread that maps them, as the system would map them at once.
void* map_at_once(std::size_t size) {
    // cppcheck-suppress invalidFunctionArg ; an anonymous mapping takes no file
    void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return pages;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (std::size_t at = 0; at < size; at += page) static_cast<unsigned char*>(pages)[at] = 0;
    return pages;
}

// Huge pages are asked for on Linux only: ordinary ones serve elsewhere.
bool put_in_huge_pages(unsigned char*, std::size_t, std::size_t) { return false; }
#endif

}  // namespace

mapped_pages::mapped_pages(std::size_t size) {
    void* pages = map_at_once(size);
    if (pages == MAP_FAILED) return;
    data_ = static_cast<unsigned char*>(pages);
    size_ = size;
}

mapped_pages mapped_pages::mapped_as_touched(std::size_t size) {
    // cppcheck-suppress invalidFunctionArg ; an anonymous mapping takes no file
    void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    mapped_pages mapped;
    if (pages == MAP_FAILED) return mapped;
    mapped.data_ = static_cast<unsigned char*>(pages);
    mapped.size_ = size;
    return mapped;
}

mapped_pages mapped_pages::in_huge_pages_as_touched(std::size_t size) {
    mapped_pages mapped = mapped_as_touched(size);
#if ZK_LINUX_CALLS
    // Only a wish: without huge pages to give, the system gives ordinary ones.
    if (mapped.data_) ::madvise(mapped.data_, size, MADV_HUGEPAGE);
#endif
    return mapped;
}

mapped_pages mapped_pages::in_huge_pages(std::size_t size) {
    constexpr std::size_t huge_page = std::size_t{2} << 20;
    const std::size_t rounded = (size + huge_page - 1) / huge_page * huge_page;
    // cppcheck-suppress invalidFunctionArg ; an anonymous mapping takes no file
    void* mapped = ::mmap(nullptr, rounded + huge_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return {};
    // Huge pages start on a boundary of their size: the mapping is one page longer than
    // needed, and what lies outside the aligned stretch goes back at once.
    auto* const raw = static_cast<unsigned char*>(mapped);
    const std::size_t lead = (huge_page - reinterpret_cast<std::uintptr_t>(raw) % huge_page) % huge_page;
    if (lead > 0) ::munmap(raw, lead);
    ::munmap(raw + lead + rounded, huge_page - lead);
    mapped_pages pages;
    pages.data_ = raw + lead;
    pages.size_ = rounded;
    if (!put_in_huge_pages(pages.data_, rounded, huge_page)) return {};
    return pages;
}

mapped_pages::~mapped_pages() {
    if (data_) ::munmap(data_, size_);
}

}  // namespace analysis
