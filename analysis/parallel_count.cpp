#include "analysis/parallel_count.h"

#include "analysis/disk_count.h"
#include "analysis/mapped_pages.h"
#include "analysis/positioned_read.h"
#include "system/thread_group.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <numeric>
#include <optional>
#include <span>
#include <stop_token>
#include <thread>
#include <vector>

#include <sched.h>

namespace analysis {

namespace {

constexpr unsigned default_thread_limit = 16;
// The most parts a count is cut into, for each of its threads: the parts' counts are kept
// until the end, so their number is bounded.
constexpr unsigned parts_per_thread = 8;

// A stretch of the file that one thread reads from start to end, in order, so that the
// system's read-ahead follows it as it would one reader. A thread done with its part
// takes over the second half of what is left of the part with the most left.
struct part {
    std::uint64_t begin = 0;
    std::mutex lock;
    std::uint64_t next = 0;  // where its next block starts; guarded by lock
    std::uint64_t end = 0;   // lowered when its tail is taken over; guarded by lock
    byte_counts counts{};
    counted_characters characters;  // when the count wants them
    stretch_end result{stretch_end::kind::complete, 0};
    std::atomic<std::uint64_t> done{0};
};

// The memory each thread reads and counts with: its buffer, on a page boundary, and its pair
// table after it. Every thread's is in one mapping, made before any thread starts, whose pages
// each thread takes as it first touches them: a thread that mapped its own would wait for the
// address space's lock while the others mapped theirs. In huge pages, the threads take a few
// page faults in all, and the table's increments miss the address cache less.
constexpr std::size_t page_boundary = std::size_t{64} << 10;  // a page's size, or a multiple of it

std::size_t worker_memory_size(std::size_t block_size) {
    return (block_size + page_boundary - 1) / page_boundary * page_boundary + text_byte_counter::pair_table_bytes;
}

// A count of characters too has each thread's tables of them in a mapping of their own, in
// ordinary pages: few of their pages are ever touched.
class count_memory {
public:
    count_memory(unsigned threads, std::size_t block_size, bool characters)
        : block_size_(block_size), pages_(mapped_pages::in_huge_pages_as_touched(threads * worker_memory_size(block_size))),
          character_tables_(characters ? mapped_pages::mapped_as_touched(threads * utf8_counter::table_bytes) : mapped_pages()),
          characters_(characters) {}
    bool had() const { return pages_.data() != nullptr && (!characters_ || character_tables_.data() != nullptr); }
    unsigned char* buffer(unsigned thread) const { return pages_.data() + thread * worker_memory_size(block_size_); }
    unsigned char* pair_table(unsigned thread) const { return buffer(thread) + worker_memory_size(block_size_) - text_byte_counter::pair_table_bytes; }
    // None when no characters are counted.
    unsigned char* character_tables(unsigned thread) const {
        return characters_ ? character_tables_.data() + thread * utf8_counter::table_bytes : nullptr;
    }

private:
    std::size_t block_size_;
    mapped_pages pages_;
    mapped_pages character_tables_;
    bool characters_;
};

// What each thread reads and counts its parts with, one after another.
struct worker_state {
    worker_state(const count_memory& memory, unsigned thread)
        : buffer(memory.buffer(thread)), counter(memory.pair_table(thread)), characters(memory.character_tables(thread)) {}
    unsigned char* buffer;
    text_byte_counter counter;
    utf8_counter characters;
};

void lower_to(std::atomic<std::uint64_t>& value, std::uint64_t candidate) {
    std::uint64_t seen = value.load();
    while (candidate < seen && !value.compare_exchange_weak(seen, candidate)) {
    }
}

// The parts of one count and how they are shared out: first one part for each thread, in
// the order the threads come for them, so that a thread that never started leaves its part
// to the others; then halves of what is left.
class part_table {
public:
    part_table(std::uint64_t begin, std::uint64_t end, unsigned threads)
        : parts_(std::size_t{threads} * parts_per_thread), first_parts_(threads), in_use_(threads),
          first_stop_(end), end_(end) {
        for (unsigned i = 0; i < threads; ++i) {
            part& p = parts_[i];
            p.begin = p.next = part_start(begin, end, threads, i);
            p.end = part_start(begin, end, threads, i + 1);
        }
        in_order_.reserve(parts_.size());
    }

    // The part a thread done with its last counts next: one no thread has taken yet, else
    // the second half of what is left of the part with the most left (see split_largest);
    // none when there is neither.
    part* next_part(std::uint64_t least) {
        const std::lock_guard guard(splitting_);
        if (taken_ < first_parts_) return &parts_[taken_++];
        return split_largest(least);
    }

    // The next block of `p`: its offset and size, 0 when the part is done.
    std::pair<std::uint64_t, std::size_t> claim(part& p, std::size_t block_size) {
        const std::lock_guard guard(p.lock);
        const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(block_size, p.end - p.next));
        const std::uint64_t at = p.next;
        p.next += size;
        return {at, size};
    }

    // Whether counting from `offset` on is of no use: the data stopped before it.
    bool past_the_stop(std::uint64_t offset) const { return offset > first_stop_.load(std::memory_order_relaxed); }
    void stopped_at(std::uint64_t offset) { lower_to(first_stop_, offset); }

    std::uint64_t done() const {
        return std::accumulate(parts_.begin(), parts_.end(), std::uint64_t{0},
                               [](std::uint64_t sum, const part& p) { return sum + p.done.load(std::memory_order_relaxed); });
    }

    // Adds the parts' counts in the order of the file up to the first that stopped, and tells
    // how the stretch ended. Called once every thread is done, every part taken.
    stretch_end add_to(byte_counts& counts, character_counts* characters) {
        for (std::size_t i = 0; i < in_use_; ++i) in_order_.push_back(&parts_[i]);
        std::sort(in_order_.begin(), in_order_.end(), [](const part* a, const part* b) { return a->begin < b->begin; });
        for (const part* p : in_order_) {
            for (std::size_t value = 0; value < counts.size(); ++value) counts[value] += p->counts[value];
            if (characters) characters->append(p->characters);
            if (p->result.how != stretch_end::kind::complete) return p->result;
        }
        return {stretch_end::kind::complete, end_};
    }

private:
    // A new part made of the second half of what is left of the part with the most left;
    // none once the data has stopped somewhere, when no part has `least` left (or two bytes)
    // or when the table is full. Called with splitting_ held.
    part* split_largest(std::uint64_t least) {
        if (first_stop_.load() != end_ || in_use_ == parts_.size()) return nullptr;
        part* largest = nullptr;
        std::uint64_t most_left = 0;
        for (std::size_t i = 0; i < in_use_; ++i) {
            const std::lock_guard part_guard(parts_[i].lock);
            if (const std::uint64_t left = parts_[i].end - parts_[i].next; left > most_left) {
                most_left = left;
                largest = &parts_[i];
            }
        }
        if (largest == nullptr || most_left < std::max<std::uint64_t>(least, 2)) return nullptr;
        part& taken = parts_[in_use_];
        {
            const std::lock_guard part_guard(largest->lock);
            const std::uint64_t middle = largest->next + (largest->end - largest->next) / 2;
            taken.begin = taken.next = middle;
            taken.end = largest->end;
            largest->end = middle;
        }
        ++in_use_;
        return &taken;
    }

    std::vector<part> parts_;  // never resized: threads hold pointers into it
    std::vector<part*> in_order_;  // had before the threads start, so that adding up takes nothing
    std::mutex splitting_;
    std::size_t first_parts_;
    std::size_t taken_ = 0;  // of the first parts; guarded by splitting_
    std::size_t in_use_;  // guarded by splitting_ while threads run
    std::atomic<std::uint64_t> first_stop_;  // the earliest offset where any part's data stopped
    std::uint64_t end_;
};

// Counts one part until its end, which may come nearer meanwhile, or until its data stops, or
// until `goes_on()`, asked before each block, says no. A part past the offset where another
// part's data stopped is cut short, since nothing after that offset counts (its counts then
// stay unused, as an earlier part has stopped).
template <typename going_on>
void count_part(int fd, part& p, part_table& table, worker_state& state, std::size_t block_size, bool characters,
                going_on goes_on) {
    for (;;) {
        const auto [offset, wanted] = table.claim(p, block_size);
        if (wanted == 0 || !goes_on() || table.past_the_stop(offset)) break;
        const positioned_read read = read_at(fd, state.buffer, wanted, offset);
        const std::size_t data = state.counter.count({state.buffer, read.size});
        if (characters) state.characters.count({state.buffer, data});
        if (const std::optional<stretch_end> end = block_end(offset, wanted, read, data)) {
            p.result = *end;
            break;
        }
        p.done.fetch_add(read.size, std::memory_order_relaxed);
    }
    // Folded here, so that the threads fold their tables side by side, and so that the next
    // part this thread takes starts from nothing.
    state.counter.add_to(p.counts);
    if (characters) state.characters.add_to(p.characters);
    if (p.result.how != stretch_end::kind::complete) table.stopped_at(p.result.offset);
}

// The same, where the characters' counts find no memory for what they keep: the count fails
// as a read does, rather than ending the process from a thread.
template <typename going_on>
void count_part_or_fail(int fd, part& p, part_table& table, worker_state& state, std::size_t block_size,
                        bool characters, going_on goes_on) {
    try {
        count_part(fd, p, table, state, block_size, characters, goes_on);
    } catch (const std::bad_alloc&) {
        p.result = {stretch_end::kind::read_error, p.begin};
        table.stopped_at(p.begin);
    }
}

// One count on threads: the table of parts and the threads, declared after all they use, so
// that on every way out they stop and are joined first. The calling thread counts beside the
// threads it starts.
class count_in_threads {
public:
    count_in_threads(const stretch& whole, std::uint64_t least_split, const count_memory& memory)
        : table(whole.begin, whole.end, whole.threads), fd_(whole.fd), characters_(whole.characters != nullptr),
          options_(whole.options), least_split_(least_split), threads_(whole.threads), memory_(memory),
          workers_(whole.threads - 1) {}

    // Starts the threads beside the calling one, as many as the system lets start.
    void start() {
        for (unsigned thread = 1; thread < threads_; ++thread) {
            add_running(1);
            const auto count_parts = [this, thread](const std::stop_token& stop) {
                {
                    worker_state state(memory_, thread);
                    count_parts_with(state, [&] { return !stop.stop_requested(); });
                }
                add_running(-1);
            };
            if (!workers_.start(count_parts)) {
                add_running(-1);  // the parts it would have taken are left to the others
                break;
            }
        }
    }

    // The calling thread counts parts with `state` until none is left, gives it back, then
    // waits for the other threads, reporting the progress from `begin` on all the while; false
    // when the ticker asks for a stop.
    bool count_and_wait(std::optional<worker_state>& state, std::uint64_t begin, progress_ticker& ticker) {
        bool going_on = true;
        count_parts_with(*state, [&] { return going_on = ticker.tick(begin + table.done()); });
        state.reset();
        if (!going_on) return false;
        std::unique_lock waiting(lock_);
        while (!finished_.wait_until(waiting, ticker.next(), [&] { return running_ == 0; })) {
            waiting.unlock();
            if (!ticker.tick(begin + table.done())) return false;
            waiting.lock();
        }
        return true;
    }

    part_table table;

private:
    template <typename going_on>
    void count_parts_with(worker_state& state, going_on goes_on) {
        for (part* p = table.next_part(least_split_); p != nullptr && goes_on(); p = table.next_part(least_split_))
            count_part_or_fail(fd_, *p, table, state, options_.block_size, characters_, goes_on);
    }

    void add_running(int change) {
        {
            const std::lock_guard guard(lock_);
            running_ += change;
        }
        finished_.notify_one();
    }

    int fd_;
    bool characters_;
    const text_file_options& options_;
    std::uint64_t least_split_;
    unsigned threads_;  // the calling one among them
    const count_memory& memory_;
    std::mutex lock_;
    std::condition_variable finished_;
    int running_ = 0;
    zk_system::thread_group workers_;
};

// The least a thread done early takes over of another's part. Out of the page cache a part
// taken over starts with a short read-ahead, which a short one never outgrows; a stretch the
// cache holds has no read-ahead to build, and there shorter tails keep every thread busy to
// the end, where the long ones left threads idle for milliseconds at the end of a count.
std::uint64_t least_split(const stretch& whole) {
    const text_file_options& options = whole.options;
    if (!mostly_in_cache(whole.fd, whole.begin, whole.end)) return options.min_split_size;
    return std::min<std::uint64_t>(options.min_split_size, 2 * std::uint64_t{options.block_size});
}

}  // namespace

unsigned usable_cores() {
#if ZK_LINUX_CALLS
    // The cores this process may run on, which a container or taskset may make fewer.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return std::max(std::thread::hardware_concurrency(), 1U);
}

unsigned parallel_threads(std::uint64_t begin, std::uint64_t end, const text_file_options& options) {
    if (end <= begin) return 1;
    std::uint64_t threads = options.threads;
    if (threads == 0) threads = std::min(usable_cores(), default_thread_limit);
    threads = std::min(threads, (end - begin) / std::max<std::uint64_t>(options.min_part_size, 1));
    return static_cast<unsigned>(std::max<std::uint64_t>(threads, 1));
}

std::uint64_t part_start(std::uint64_t begin, std::uint64_t end, unsigned parts, unsigned index) {
    const std::uint64_t length = end - begin;
    return begin + length / parts * index + length % parts * index / parts;
}

std::optional<stretch_end> count_in_parallel(const stretch& whole, byte_counts& counts) {
    if (whole.threads < 2 || whole.end == unknown_end) return std::nullopt;
    // Without the memory of them all, this way takes no stretch.
    const count_memory memory(whole.threads, whole.options.block_size, whole.characters != nullptr);
    if (!memory.had()) return std::nullopt;
    std::optional<worker_state> state(std::in_place, memory, 0);
    std::optional<count_in_threads> count;
    try {
        count.emplace(whole, least_split(whole), memory);
    } catch (const std::bad_alloc&) {
        return std::nullopt;  // not even the table of parts
    }
    count->start();
    if (!count->count_and_wait(state, whole.begin, whole.ticker))
        return stretch_end{stretch_end::kind::stopped, whole.begin};
    return count->table.add_to(counts, whole.characters);
}

}  // namespace analysis
