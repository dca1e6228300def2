/*
 * Pairs aligned array new with aligned array delete: memory taken with an alignment must go back
 * with the same one.
 */
#include "read_buffer.h"

#include <new>

namespace analysis {

namespace {

constexpr std::align_val_t page_alignment{4096};

}  // namespace

void page_aligned_delete::operator()(unsigned char* buffer) const { ::operator delete[](buffer, page_alignment); }

read_buffer make_read_buffer(std::size_t size) {
    return read_buffer(static_cast<unsigned char*>(::operator new[](size, page_alignment)));
}

}  // namespace analysis
