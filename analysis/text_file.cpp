#include "text_file.h"

#include "disk_count.h"
#include "parallel_count.h"
#include "text_mode.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace analysis {

namespace {

struct opened_file {
    int fd = -1;
    std::uint64_t size = 0;
};

// Opens a regular file only. Without O_NONBLOCK opening a FIFO would wait for a writer, so
// the kind is checked on a non-blocking descriptor first.
opened_file open_regular_file(std::string_view name) {
    // A zero byte would end the name early and open another file.
    if (name.empty() || name.find('\0') != std::string_view::npos) return {};
    const std::string path(name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {};
    struct stat info {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return {};
    }
    return {fd, static_cast<std::uint64_t>(info.st_size)};
}

}  // namespace

text_file::text_file(std::string_view name, const text_file_options& options) : options_(options) {
    const opened_file file = open_regular_file(name);
    fd_ = file.fd;
    size_ = file.size;
    failed_ = fd_ < 0;
}

text_file::~text_file() {
    if (fd_ >= 0) ::close(fd_);
}

bool text_file::fill_buffer() {
    if (size_ > 0 && offset_ >= size_) {
        end_data();
        return false;
    }
    if (!buffer_.data()) {
        // A small file needs no large buffer; one that tells no size gets a page at a time.
        constexpr std::uint64_t least = 4096;
        buffer_size_ = static_cast<std::size_t>(std::min<std::uint64_t>(options_.block_size, std::max(size_, least)));
        buffer_ = mapped_pages(buffer_size_);
    }
    const std::size_t wanted =
        size_ > 0 ? static_cast<std::size_t>(std::min<std::uint64_t>(buffer_size_, size_ - offset_)) : buffer_size_;
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data(), wanted);
        if (got > 0) {
            offset_ += static_cast<std::uint64_t>(got);
            buffered_ = static_cast<std::size_t>(got);
            next_ = 0;
            return true;
        }
        if (got == 0) {
            end_data();
            return false;
        }
        if (errno != EINTR) {
            failed_ = true;
            return false;
        }
    }
}

bool text_file::get(char& byte) {
    while (!failed_) {
        if (next_ == buffered_ && !fill_buffer()) return false;
        const unsigned char value = buffer_.data()[next_++];
        switch (text::text_mode_role(value)) {
        case text::text_mode_byte::dropped:
            continue;
        case text::text_mode_byte::ends_data:
            end_data();
            return false;
        case text::text_mode_byte::kept:
            byte = static_cast<char>(value);
            return true;
        }
    }
    return false;
}

bool text_file::count_buffered(text_byte_counter& counter) {
    const std::span<const unsigned char> rest(buffer_.data() + next_, buffered_ - next_);
    const std::size_t data = counter.count(rest);
    next_ += data;
    if (data < rest.size()) {
        end_data();
        return false;
    }
    return true;
}

bool text_file::count_shared_out(byte_counts& counts, progress_ticker& ticker) {
    const unsigned threads = parallel_threads(offset_, size_, options_);
    std::optional<stretch_end> end = count_from_disk(fd_, offset_, size_, threads, counts, ticker, options_);
    if (!end && threads > 1) end = count_in_parallel(fd_, offset_, size_, threads, counts, ticker, options_);
    if (!end) return true;
    switch (end->how) {
    case stretch_end::kind::complete:
        offset_ = size_;
        return true;
    case stretch_end::kind::data_end:
        end_data();
        return false;
    case stretch_end::kind::read_error:
    case stretch_end::kind::stopped:
        failed_ = true;
        return false;
    }
    return false;
}

void text_file::count_rest(byte_counts& counts, count_progress progress, std::stop_token stop) {
    if (failed_) return;
    text_byte_counter counter;
    if (count_buffered(counter)) {
        progress_ticker ticker(std::move(progress), size_, options_.progress_interval, options_.first_progress_delay,
                               std::move(stop));
        if (count_shared_out(counts, ticker))
            while (fill_buffer() && count_buffered(counter))
                if (!ticker.tick(offset_)) {
                    failed_ = true;  // a stop asked for: neither the data's end nor all of it
                    break;
                }
    }
    counter.add_to(counts);
}

}  // namespace analysis
