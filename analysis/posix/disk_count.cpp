#include "analysis/disk_count.h"

#include "analysis/mapped_pages.h"
#include "analysis/positioned_read.h"
#include "system/started_thread.h"
#include "system/linux_calls.h"
#include "system/owned_descriptor.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace analysis {

namespace {

// Offsets, sizes and buffers read straight from the disk are whole multiples of this, which
// covers the sectors of disks and the blocks of the common file systems.
constexpr std::uint64_t disk_alignment = 4096;
constexpr unsigned cache_samples = 64;

// The memory the system could give without taking it from programs, in bytes: its own
// estimate, read once, as the first count asks. None where the system does not say.
std::optional<std::uint64_t> memory_to_spare() {
#if ZK_LINUX_CALLS
    // Read with the system's own calls: the C++ streams would bring their locales into the
    // program, whose start would map and relocate them whatever it is asked.
    static const std::optional<std::uint64_t> spare = []() -> std::optional<std::uint64_t> {
        const zk_system::owned_descriptor memory(::open("/proc/meminfo", O_RDONLY | O_CLOEXEC));
        if (!memory) return std::nullopt;
        std::array<unsigned char, 8192> text{};
        const positioned_read read = read_on(memory.get(), text.data(), text.size());
        const std::string_view fields(reinterpret_cast<const char*>(text.data()), read.size);
        constexpr std::string_view field = "\nMemAvailable:";
        const std::size_t at = fields.find(field);
        if (at == std::string_view::npos) return std::nullopt;
        const char* digits = fields.data() + at + field.size();
        while (digits < fields.data() + fields.size() && *digits == ' ') ++digits;
        std::uint64_t kib = 0;
        if (std::from_chars(digits, fields.data() + fields.size(), kib).ec != std::errc{}) return std::nullopt;
        return kib * 1024;
    }();
    return spare;
#else
    return std::nullopt;
#endif
}

// Whether the page cache has no room to keep `length` bytes of a file for the next count.
bool too_long_for_the_cache(std::uint64_t length, const text_file_options& options) {
    const std::optional<std::uint64_t> spare = memory_to_spare();
    return spare && static_cast<double>(length) > options.cache_share * static_cast<double>(*spare);
}

// The same file opened again to be read past the page cache; none where it cannot be.
zk_system::owned_descriptor opened_past_the_cache(int fd) {
#if ZK_LINUX_CALLS
    return zk_system::owned_descriptor(
        ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC | O_NOCTTY));
#else
    static_cast<void>(fd);
    return {};
#endif
}

// Whether the system holds the page at `page` in its cache, or does not say. The residency
// is unsigned char on Linux, char on the BSDs and macOS, and the address const on some.
template <typename Address, typename Residency>
bool page_cached(int (*residency)(Address, std::size_t, Residency*), void* page) {
    Residency held = 1;
    return residency(page, 1, &held) != 0 || (held & 1) != 0;
}

// One block of the file in one of the ring's buffers.
struct ring_slot {
    unsigned char* buffer = nullptr;  // in the ring's memory
    std::uint64_t offset = 0;
    std::size_t wanted = 0;
    positioned_read got;   // fewer than wanted: the file ended early, or an error
    std::size_t data = 0;  // the bytes before a 26, once counted
    bool read = false;
    bool counted = false;
};

// What a counting thread is handed: a block to count, a wait that reached its deadline, or
// the end of the blocks.
struct block_claim {
    enum class kind { block, waited, finished } how = kind::finished;
    std::size_t index = 0;
};

// Reading threads take the blocks in order, each into the next buffer of a ring, while
// counting threads count them in order, each block by whichever is free. A buffer is read
// into again only once its block and every block before it are counted; once a block's data
// has ended, no block after it is handed out and the ring keeps those already counted, whose
// counts come off again.
class block_ring {
public:
    block_ring(int fd, int disk_fd, std::uint64_t begin, std::uint64_t end, std::size_t block_size, unsigned buffers)
        : fd_(fd), disk_fd_(disk_fd), end_(end), block_size_(block_size), slots_(std::max(buffers, 1U)),
          next_read_at_(begin) {}

    // Whether the buffers are had, one after another in one stretch of memory, so that blocks
    // shorter than a huge page share them: in huge pages where the system gives them, else in
    // ordinary ones, slower to read into but still leaving the cache to the other programs.
    bool has_buffers() {
        const std::size_t whole = block_size_ * slots_.size();
        memory_ = mapped_pages::in_huge_pages(whole);
        if (!memory_.data()) memory_ = mapped_pages(whole);
        if (!memory_.data()) return false;
        for (std::size_t i = 0; i < slots_.size(); ++i) slots_[i].buffer = memory_.data() + i * block_size_;
        return true;
    }

    // A reading thread: the next block not yet taken, over and over, until the blocks end, a
    // read comes short or the data has ended.
    void read_all(const std::stop_token& stop) {
        for (;;) {
            std::size_t index = 0;
            std::uint64_t at = 0;
            std::size_t wanted = 0;
            {
                std::unique_lock guard(lock_);
                const auto free_or_done = [&] { return reads_taken_ - committed_ < slots_.size() || !reading_on(); };
                // A stop ends the reading even while there is room for more.
                if (!changed_.wait(guard, stop, free_or_done) || stop.stop_requested() || !reading_on()) break;
                index = reads_taken_++;
                at = next_read_at_;
                wanted = block_length(at);
                next_read_at_ += wanted;
                slot_of(index).read = slot_of(index).counted = false;
            }
            ring_slot& slot = slot_of(index);
            slot.offset = at;
            slot.wanted = wanted;
            slot.got = read_fully(slot.buffer, at, wanted);
            {
                const std::lock_guard guard(lock_);
                slot.read = true;
                if (slot.got.size < wanted) reads_ended_ = true;
                while (read_ < reads_taken_ && slot_of(read_).read) ++read_;
            }
            changed_.notify_all();
        }
        {
            const std::lock_guard guard(lock_);
            ++readers_done_;
        }
        changed_.notify_all();
    }

    // How many reading threads started, told before any block is counted.
    void readers_started(unsigned readers) {
        {
            const std::lock_guard guard(lock_);
            readers_ = readers;
        }
        changed_.notify_all();
    }

    // A counting thread: the next block once it is read, or the end of the blocks, also when a
    // stop is asked for.
    block_claim next_block(const std::stop_token& stop) {
        std::unique_lock guard(lock_);
        // A stop ends the counting even while blocks wait to be counted.
        if (!changed_.wait(guard, stop, [&] { return settled(); }) || stop.stop_requested())
            return {block_claim::kind::finished};
        return hand_out();
    }

    // The same for a thread that also reports, unless `deadline` comes first.
    block_claim next_block(progress_ticker::clock::time_point deadline) {
        std::unique_lock guard(lock_);
        if (!changed_.wait_until(guard, deadline, [&] { return settled(); })) return {block_claim::kind::waited};
        return hand_out();
    }

    std::span<const unsigned char> block(std::size_t index) {
        const ring_slot& slot = slot_of(index);
        return {slot.buffer, slot.got.size};
    }

    // Block `index` counted, its data `data` bytes long, its characters' edges `edges`; frees
    // the buffers counted in order.
    void counted(std::size_t index, std::size_t data, const stretch_edges& edges) {
        {
            const std::lock_guard guard(lock_);
            if (edges_.size() <= index) edges_.resize(index + 1);
            edges_[index] = edges;
            ring_slot& slot = slot_of(index);
            slot.data = data;
            slot.counted = true;
            if (end_of(slot)) end_block_ = std::min(end_block_, index);
            for (; committed_ < read_ && committed_ <= end_block_ && slot_of(committed_).counted; ++committed_)
                committed_end_ = slot_of(committed_).offset + slot_of(committed_).got.size;
        }
        changed_.notify_all();
    }

    // Where the blocks counted in order end so far.
    std::uint64_t done(std::uint64_t begin) {
        const std::lock_guard guard(lock_);
        return committed_ == 0 ? begin : committed_end_;
    }

    // Once no thread reads or counts any more: the counts of `counters` less those of blocks
    // past the end of the data, and how the stretch ended.
    stretch_end add_to(std::span<text_byte_counter> counters, byte_counts& counts) {
        for (text_byte_counter& counter : counters) counter.add_to(counts);
        if (!data_ended()) return {stretch_end::kind::complete, end_};
        text_byte_counter past_end;
        for (std::size_t index = end_block_ + 1; index < claimed_; ++index) past_end.count(block(index));
        byte_counts taken_back{};
        past_end.add_to(taken_back);
        for (std::size_t value = 0; value < counts.size(); ++value) counts[value] -= taken_back[value];
        return *end_of(slot_of(end_block_));
    }

    // The same for the characters: each block a stretch of its own, joined in order.
    void add_to(std::span<utf8_counter> counters, character_counts& characters) {
        counted_characters counted;
        for (utf8_counter& counter : counters) counter.add_to(counted);
        const std::size_t blocks = data_ended() ? end_block_ + 1 : claimed_;
        counted.stretches.assign(edges_.begin(), edges_.begin() + static_cast<std::ptrdiff_t>(blocks));
        // The first counter, all of whose counts are taken, counts again what came off.
        utf8_counter& past_end = counters.front();
        for (std::size_t index = blocks; index < claimed_; ++index) {
            past_end.count(block(index).first(slot_of(index).data));
            past_end.end_stretch();
        }
        counted_characters taken_back;
        past_end.add_to(taken_back);
        take_back(counted, taken_back);
        characters.append(counted);
    }

private:
    static constexpr std::size_t no_block = std::numeric_limits<std::size_t>::max();

    ring_slot& slot_of(std::size_t index) { return slots_[index % slots_.size()]; }
    static std::optional<stretch_end> end_of(const ring_slot& slot) {
        return block_end(slot.offset, slot.wanted, slot.got, slot.data);
    }
    bool data_ended() const { return end_block_ != no_block; }

    // Whether a counting thread has something to be told: a block to count, or the end.
    bool settled() const { return data_ended() || claimed_ < read_ || readers_done_ == readers_; }
    bool reading_on() const { return !data_ended() && !reads_ended_ && next_read_at_ < end_; }
    block_claim hand_out() {
        if (data_ended() || claimed_ == read_) return {block_claim::kind::finished};
        return {block_claim::kind::block, claimed_++};
    }

    // From an aligned offset a whole block of aligned pages; from any other, or for the last
    // bytes short of a page, up to the next aligned offset.
    std::size_t block_length(std::uint64_t at) const {
        const std::uint64_t next_aligned = at / disk_alignment * disk_alignment + disk_alignment;
        if (at % disk_alignment != 0 || next_aligned > end_)
            return static_cast<std::size_t>(std::min(next_aligned, end_) - at);
        return static_cast<std::size_t>(std::min<std::uint64_t>(block_size_, end_ / disk_alignment * disk_alignment - at));
    }

    // Reads `wanted` bytes at `offset`, straight from the disk while the system takes it: the
    // aligned pages that hold them, a page's bytes before `offset` moved off again, and the
    // file's last page read whole, as far as the file goes.
    positioned_read read_fully(unsigned char* buffer, std::uint64_t offset, std::size_t wanted) {
        if (disk_reads_.load(std::memory_order_relaxed)) {
            const std::uint64_t first = offset / disk_alignment * disk_alignment;
            const auto lead = static_cast<std::size_t>(offset - first);
            const std::size_t pages = (lead + wanted + disk_alignment - 1) / disk_alignment * disk_alignment;
            const positioned_read direct = read_at(disk_fd_, buffer, pages, first);
            if (direct.error != EINVAL) {
                const std::size_t got = std::min(direct.size - std::min(direct.size, lead), wanted);
                if (lead > 0) std::memmove(buffer, buffer + lead, got);
                return {got, got < wanted ? direct.error : 0};
            }
            // The file system opened the file so but takes no such reads.
            disk_reads_.store(false, std::memory_order_relaxed);
        }
        return read_at(fd_, buffer, wanted, offset);
    }

    int fd_;
    int disk_fd_;
    std::uint64_t end_;
    std::size_t block_size_;
    std::atomic<bool> disk_reads_{true};
    mapped_pages memory_;  // the buffers of all the slots
    std::vector<ring_slot> slots_;  // a slot's block and buffer belong to its reader until it is read
    std::mutex lock_;
    std::condition_variable_any changed_;
    // Blocks are taken by the readers, handed out and freed in order; all below guarded by lock_.
    std::uint64_t next_read_at_;
    std::size_t reads_taken_ = 0;
    std::size_t read_ = 0;  // the blocks before it are all read
    std::size_t claimed_ = 0;
    std::size_t committed_ = 0;
    std::uint64_t committed_end_ = 0;
    std::size_t end_block_ = no_block;  // the first block whose data ended
    std::vector<stretch_edges> edges_;  // of each block counted, by its index
    bool reads_ended_ = false;  // a read came short
    unsigned readers_ = 0;
    unsigned readers_done_ = 0;
};

// One count through the ring: the ring, a counter for each counting thread, and the reading
// and counting threads, declared after all they use, so that on every way out they stop and
// are joined first.
class ring_count {
public:
    ring_count(const stretch& part, int disk_fd)
        : ring(part.fd, disk_fd, part.begin, part.end, block_size(part.options), part.options.disk_buffers),
          // On one core a second reader would only take turns with the counting.
          readers_(std::max(std::min(part.threads, part.options.disk_readers), 1U)),
          counters_(std::max(std::min(part.threads, part.options.disk_counting_threads), 1U)),
          characters_(part.characters), character_counters_(characters_ ? counters_.size() : 0) {
        reading_.reserve(readers_);
        helpers_.reserve(counters_.size() - 1);
    }

    // Whether each counting thread has its tables for the characters, where they are counted.
    bool has_character_tables() {
        return std::all_of(character_counters_.begin(), character_counters_.end(),
                           [](utf8_counter& counter) { return counter.take_tables(); });
    }

    // Starts the readers and the counting threads beside this one, as many as the system
    // lets start; false, with none running, when not one reader starts.
    bool start() {
        for (unsigned reader = 0; reader < readers_; ++reader)
            if (!zk_system::started(reading_, [this](const std::stop_token& stop) { ring.read_all(stop); })) break;
        ring.readers_started(static_cast<unsigned>(reading_.size()));
        if (reading_.empty()) return false;
        for (std::size_t helper = 1; helper < counters_.size(); ++helper) {
            const auto count_blocks = [this, helper](const std::stop_token& stop) {
                for (block_claim claim = ring.next_block(stop); claim.how == block_claim::kind::block;
                     claim = ring.next_block(stop))
                    count_block(helper, claim.index);
            };
            if (!zk_system::started(helpers_, count_blocks)) break;
        }
        return true;
    }

    // This thread counts too, and reports the progress from `begin` on in between; false when
    // the ticker asks for a stop.
    bool count_and_report(std::uint64_t begin, progress_ticker& ticker) {
        for (block_claim claim = ring.next_block(ticker.next()); claim.how != block_claim::kind::finished;
             claim = ring.next_block(ticker.next())) {
            if (claim.how == block_claim::kind::block)
                count_block(0, claim.index);
            if (!ticker.tick(ring.done(begin))) return false;
        }
        return true;
    }

    // Once every block is counted: every thread joined, then the counts added.
    stretch_end add_to(byte_counts& counts) {
        for (std::jthread& helper : helpers_) helper.join();  // each counts the block it holds first
        for (std::jthread& reader : reading_) reader.join();
        if (characters_) ring.add_to(character_counters_, *characters_);
        return ring.add_to(counters_, counts);
    }

    block_ring ring;

private:
    static std::size_t block_size(const text_file_options& options) {
        return std::max<std::size_t>((options.disk_block_size + disk_alignment - 1) / disk_alignment * disk_alignment,
                                     disk_alignment);
    }

    // Block `index` counted by counter `counter`, its characters too when they are wanted.
    void count_block(std::size_t counter, std::size_t index) {
        const std::span<const unsigned char> block = ring.block(index);
        const std::size_t data = counters_[counter].count(block);
        stretch_edges edges;
        if (characters_) {
            character_counters_[counter].count(block.first(data));
            edges = character_counters_[counter].end_stretch();
        }
        ring.counted(index, data, edges);
    }

    unsigned readers_;
    std::vector<text_byte_counter> counters_;
    character_counts* characters_;
    std::vector<utf8_counter> character_counters_;
    std::vector<std::jthread> reading_;
    std::vector<std::jthread> helpers_;
};

}  // namespace

namespace {

// How many of `cache_samples` pages spread evenly over [begin, end) of the file `fd` are in
// the page cache; none when the system does not say.
std::optional<unsigned> cached_samples(int fd, std::uint64_t begin, std::uint64_t end) {
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const std::uint64_t first = begin / page * page;
    // Where a stretch passes the address space (32-bit systems), the part that fits is judged.
    const auto length = static_cast<std::size_t>(
        std::min<std::uint64_t>(end - first, std::numeric_limits<std::size_t>::max() / page * page));
    if (end <= begin) return std::nullopt;
    // Mapped only to ask the system which pages it holds: never read, so a file cut short
    // meanwhile does no harm.
    void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(first));
    if (mapped == MAP_FAILED) return std::nullopt;
    const std::uint64_t pages = (length + page - 1) / page;
    unsigned cached = 0;
    for (unsigned i = 0; i < cache_samples; ++i)
        if (page_cached(::mincore, static_cast<unsigned char*>(mapped) + pages * i / cache_samples * page)) ++cached;
    ::munmap(mapped, length);
    return cached;
}

}  // namespace

bool mostly_out_of_cache(int fd, std::uint64_t begin, std::uint64_t end) {
    const std::optional<unsigned> cached = cached_samples(fd, begin, end);
    return cached && *cached * 4 <= cache_samples;
}

bool mostly_in_cache(int fd, std::uint64_t begin, std::uint64_t end) {
    const std::optional<unsigned> cached = cached_samples(fd, begin, end);
    return cached && *cached * 4 >= cache_samples * 3;
}

std::optional<stretch_end> count_from_disk(const stretch& part, byte_counts& counts) {
    // Only Linux reads a file straight from the disk; elsewhere every stretch goes through
    // the page cache.
    if (!zk_system::linux_calls) return std::nullopt;
    const text_file_options& options = part.options;
    if (part.end == unknown_end || part.end <= part.begin || part.end - part.begin < options.min_disk_read_size)
        return std::nullopt;
    // A stretch the cache has room for is read through it, so that the next count finds it
    // there; one already there is read from there.
    if (!options.disk_read_always && (!too_long_for_the_cache(part.end - part.begin, options) ||
                                      !mostly_out_of_cache(part.fd, part.begin, part.end)))
        return std::nullopt;
    const zk_system::owned_descriptor disk = opened_past_the_cache(part.fd);
    if (!disk) return std::nullopt;
    std::optional<ring_count> count;
    try {
        count.emplace(part, disk.get());
    } catch (const std::bad_alloc&) {
        return std::nullopt;  // not even the ring
    }
    if (!count->ring.has_buffers() || !count->has_character_tables() || !count->start()) return std::nullopt;
    if (!count->count_and_report(part.begin, part.ticker)) return stretch_end{stretch_end::kind::stopped, part.begin};
    return count->add_to(counts);
}

}  // namespace analysis
