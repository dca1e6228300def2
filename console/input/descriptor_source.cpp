/*
 * Reads a descriptor in blocks and hands out its bytes one at a time; the byte that ends the data,
 * an end of file or a failed read ends the input for good.
 */
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "console/input/standard_input.h"
#include "text/text_mode.h"

namespace console {

int descriptor_source::get() {
    while (!ended_) {
        if (next_ == size_) {
            fill();
            continue;
        }
        const std::uint8_t byte = buffer_[next_++];
        switch (text::text_mode_role(byte)) {
        case text::text_mode_byte::dropped:
            continue;
        case text::text_mode_byte::ends_data:
            ended_ = true;
            return -1;
        case text::text_mode_byte::kept:
            return byte;
        }
    }
    return -1;
}

void descriptor_source::fill() {
    next_ = 0;
    size_ = 0;
    ssize_t count;
    // A read interrupted by a signal goes back to the wait first, not straight to another read.
    do {
        keys_.wait_readable(fd_);
        count = ::read(fd_, buffer_.data(), buffer_.size());
    } while (count < 0 && errno == EINTR);
    if (count <= 0) {
        ended_ = true;
    } else {
        size_ = static_cast<std::size_t>(count);
    }
}

}  // namespace console
