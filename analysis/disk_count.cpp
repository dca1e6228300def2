#include "disk_count.h"

#include "mapped_pages.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <span>
#include <stop_token>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace analysis {

namespace {

// Offsets, sizes and buffers read straight from the disk are whole multiples of this, which
// covers the sectors of disks and the blocks of the common file systems.
constexpr std::uint64_t disk_alignment = 4096;
constexpr unsigned cache_samples = 64;

// The same file opened again to be read past the page cache; -1 where it cannot be.
class disk_descriptor {
public:
    explicit disk_descriptor(int fd)
        : fd_(::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC | O_NOCTTY)) {}
    ~disk_descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    disk_descriptor(const disk_descriptor&) = delete;
    disk_descriptor& operator=(const disk_descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A block that the reading thread has read, waiting to be counted.
struct read_block {
    std::uint64_t offset = 0;
    std::size_t size = 0;  // the bytes read
    bool short_read = false;  // fewer than asked: the file ended early, or an error
    bool failed = false;      // ... an error
    bool ready = false;
};

// The blocks one thread reads while another counts them, in turn through two buffers.
class block_exchange {
public:
    block_exchange(int fd, int disk_fd, std::uint64_t end, std::size_t block_size)
        : fd_(fd), disk_fd_(disk_fd), end_(end), block_size_(block_size) {}

    // Whether the buffers are had: in huge pages, or else in ordinary ones when `any_pages`.
    bool has_buffers(bool any_pages) {
        for (mapped_pages& buffer : buffers_) {
            buffer = mapped_pages::in_huge_pages(block_size_);
            if (!buffer.data() && any_pages) buffer = mapped_pages(block_size_);
            if (!buffer.data()) return false;
        }
        return true;
    }

    // The reading thread: every block of [begin, end) in order, until a read comes short.
    void read_all(std::uint64_t begin, const std::stop_token& stop) {
        std::size_t index = 0;
        for (std::uint64_t at = begin; at < end_; ++index) {
            read_block& block = blocks_[index % blocks_.size()];
            {
                std::unique_lock guard(lock_);
                if (!changed_.wait(guard, stop, [&] { return !block.ready; })) return;
            }
            read_block filled{at, 0, false, false, true};
            const std::size_t wanted = block_length(at);
            filled.size = read_fully(buffers_[index % buffers_.size()].data(), at, wanted, filled.failed);
            filled.short_read = filled.size < wanted;
            {
                const std::lock_guard guard(lock_);
                block = filled;
            }
            changed_.notify_all();
            if (filled.short_read) return;
            at += wanted;
        }
    }

    // The calling thread: the next block once it is read, or none when `deadline` comes first.
    const read_block* wait_for(std::size_t index, progress_ticker::clock::time_point deadline) {
        std::unique_lock guard(lock_);
        const read_block& block = blocks_[index % blocks_.size()];
        if (!changed_.wait_until(guard, deadline, [&] { return block.ready; })) return nullptr;
        return &block;
    }
    const unsigned char* data(std::size_t index) const { return buffers_[index % buffers_.size()].data(); }

    // Hands block `index`'s buffer back to the reading thread.
    void counted(std::size_t index) {
        {
            const std::lock_guard guard(lock_);
            blocks_[index % blocks_.size()].ready = false;
        }
        changed_.notify_all();
    }

private:
    // From an aligned offset a whole block of aligned pages, read past the cache; from any
    // other, or for the last bytes short of a page, up to the next aligned offset.
    std::size_t block_length(std::uint64_t at) const {
        const std::uint64_t next_aligned = at / disk_alignment * disk_alignment + disk_alignment;
        if (at % disk_alignment != 0 || next_aligned > end_)
            return static_cast<std::size_t>(std::min(next_aligned, end_) - at);
        return static_cast<std::size_t>(std::min<std::uint64_t>(block_size_, end_ / disk_alignment * disk_alignment - at));
    }

    // Reads `wanted` bytes at `offset`, straight from the disk while the system takes it.
    std::size_t read_fully(unsigned char* buffer, std::uint64_t offset, std::size_t wanted, bool& failed) {
        std::size_t read = 0;
        while (read < wanted) {
            const bool past_cache = disk_reads_ && (offset + read) % disk_alignment == 0 && read % disk_alignment == 0 &&
                                    (wanted - read) % disk_alignment == 0;
            const ssize_t got =
                ::pread(past_cache ? disk_fd_ : fd_, buffer + read, wanted - read, static_cast<off_t>(offset + read));
            if (got > 0) {
                read += static_cast<std::size_t>(got);
            } else if (got == 0) {
                break;
            } else if (past_cache && errno == EINVAL) {
                disk_reads_ = false;  // the file system opened the file so but takes no such reads
            } else if (errno != EINTR) {
                failed = true;
                break;
            }
        }
        return read;
    }

    int fd_;
    int disk_fd_;
    std::uint64_t end_;
    std::size_t block_size_;
    bool disk_reads_ = true;  // used by the reading thread only
    std::array<mapped_pages, 2> buffers_;
    std::mutex lock_;
    std::condition_variable_any changed_;
    std::array<read_block, 2> blocks_{};  // guarded by lock_
};

}  // namespace

bool mostly_out_of_cache(int fd, std::uint64_t begin, std::uint64_t end) {
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const std::uint64_t first = begin / page * page;
    const auto length = static_cast<std::size_t>(end - first);
    if (end <= begin) return false;
    // Mapped only to ask the system which pages it holds: never read, so a file cut short
    // meanwhile does no harm.
    void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(first));
    if (mapped == MAP_FAILED) return false;
    const std::uint64_t pages = (length + page - 1) / page;
    unsigned cached = 0;
    for (unsigned i = 0; i < cache_samples; ++i) {
        unsigned char held = 1;
        if (::mincore(static_cast<unsigned char*>(mapped) + pages * i / cache_samples * page, 1, &held) != 0 ||
            (held & 1) != 0)
            ++cached;
    }
    ::munmap(mapped, length);
    return cached * 4 <= cache_samples;
}

std::optional<stretch_end> count_from_disk(int fd, std::uint64_t begin, std::uint64_t end, byte_counts& counts,
                                           progress_ticker& ticker, const text_file_options& options) {
    if (end <= begin || end - begin < options.min_disk_read_size) return std::nullopt;
    if (!options.disk_read_always && !mostly_out_of_cache(fd, begin, end)) return std::nullopt;
    const disk_descriptor disk(fd);
    if (disk.get() < 0) return std::nullopt;
    const std::size_t block_size = std::max<std::size_t>(
        (options.disk_block_size + disk_alignment - 1) / disk_alignment * disk_alignment, disk_alignment);
    block_exchange exchange(fd, disk.get(), end, block_size);
    if (!exchange.has_buffers(options.disk_read_always)) return std::nullopt;
    text_byte_counter counter;
    stretch_end result{stretch_end::kind::complete, end};
    {
        // Declared after all it uses, so that on every way out it stops and is joined first.
        const std::jthread reader([&](const std::stop_token& stop) { exchange.read_all(begin, stop); });
        std::uint64_t done = begin;
        for (std::size_t index = 0; done < end; ++index) {
            const read_block* block = nullptr;
            while ((block = exchange.wait_for(index, ticker.next())) == nullptr)
                if (!ticker.tick(done)) return stretch_end{stretch_end::kind::stopped, begin};
            const std::size_t data = counter.count({exchange.data(index), block->size});
            if (data < block->size) {
                result = {stretch_end::kind::data_end, block->offset + data};
                break;
            }
            if (block->short_read) {
                result = {block->failed ? stretch_end::kind::read_error : stretch_end::kind::data_end,
                          block->offset + block->size};
                break;
            }
            done = block->offset + block->size;
            exchange.counted(index);
            if (!ticker.tick(done)) return stretch_end{stretch_end::kind::stopped, begin};
        }
    }
    counter.add_to(counts);
    return result;
}

}  // namespace analysis
