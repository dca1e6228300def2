#include "analysis/positioned_read.h"

#include <cerrno>

#include <unistd.h>

namespace analysis {

namespace {

// Reads until `wanted` bytes are in, the file ends or an error other than an interruption;
// `read_once(into, size, done)` is one system call for the bytes after the first `done`.
template <typename one_read>
positioned_read read_fully(unsigned char* buffer, std::size_t wanted, one_read read_once) {
    positioned_read result;
    while (result.size < wanted) {
        const ssize_t got = read_once(buffer + result.size, wanted - result.size, result.size);
        if (got > 0) {
            result.size += static_cast<std::size_t>(got);
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            result.error = errno;
            break;
        }
    }
    return result;
}

}  // namespace

positioned_read read_at(int fd, unsigned char* buffer, std::size_t wanted, std::uint64_t offset) {
    return read_fully(buffer, wanted, [fd, offset](unsigned char* into, std::size_t size, std::size_t done) {
        return ::pread(fd, into, size, static_cast<off_t>(offset + done));
    });
}

positioned_read read_on(int fd, unsigned char* buffer, std::size_t wanted) {
    return read_fully(buffer, wanted,
                      [fd](unsigned char* into, std::size_t size, std::size_t) { return ::read(fd, into, size); });
}

positioned_read read_some(int fd, unsigned char* buffer, std::size_t wanted) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, wanted);
        if (got >= 0) return {static_cast<std::size_t>(got), 0};
        if (errno != EINTR) return {0, errno};
    }
}

}  // namespace analysis
