/*
 * Fills a buffer through pread, which leaves the descriptor's own position alone, so several
 * threads can share one descriptor.
 */
#include "positioned_read.h"

#include <cerrno>

#include <unistd.h>

namespace analysis {

positioned_read read_at(int fd, unsigned char* buffer, std::size_t wanted, std::uint64_t offset) {
    positioned_read result;
    while (result.size < wanted) {
        // If 4096 of 10000 bytes came, the next call asks for 5904 at offset + 4096.
        const ssize_t got = ::pread(fd, buffer + result.size, wanted - result.size,
                                    static_cast<off_t>(offset + result.size));
        if (got > 0) {
            result.size += static_cast<std::size_t>(got);
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            // The bytes read before the error still count in size.
            result.error = errno;
            break;
        }
    }
    return result;
}

}  // namespace analysis
