#include "parallel_count.h"

#include "mapped_pages.h"
#include "positioned_read.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <numeric>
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
    stretch_end result{stretch_end::kind::complete, 0};
    std::atomic<std::uint64_t> done{0};
};

// What each thread reads and counts its parts with, one after another.
struct worker_state {
    mapped_pages buffer;
    text_byte_counter counter;
};

void lower_to(std::atomic<std::uint64_t>& value, std::uint64_t candidate) {
    std::uint64_t seen = value.load();
    while (candidate < seen && !value.compare_exchange_weak(seen, candidate)) {
    }
}

// The parts of one count and how they are shared out.
class part_table {
public:
    part_table(std::uint64_t begin, std::uint64_t end, unsigned threads)
        : parts_(std::size_t{threads} * parts_per_thread), in_use_(threads), first_stop_(end), end_(end) {
        for (unsigned i = 0; i < threads; ++i) {
            part& p = parts_[i];
            p.begin = p.next = part_start(begin, end, threads, i);
            p.end = part_start(begin, end, threads, i + 1);
        }
    }

    part& first_part(unsigned thread) { return parts_[thread]; }

    // The next block of `p`: its offset and size, 0 when the part is done.
    std::pair<std::uint64_t, std::size_t> claim(part& p, std::size_t block_size) {
        const std::lock_guard guard(p.lock);
        const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(block_size, p.end - p.next));
        const std::uint64_t at = p.next;
        p.next += size;
        return {at, size};
    }

    // A new part made of the second half of what is left of the part with the most left;
    // none once the data has stopped somewhere, when no part has `least` left (or two bytes)
    // or when the table is full.
    part* split_largest(std::uint64_t least) {
        const std::lock_guard guard(splitting_);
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

    // Whether counting from `offset` on is of no use: the data stopped before it.
    bool past_the_stop(std::uint64_t offset) const { return offset > first_stop_.load(std::memory_order_relaxed); }
    void stopped_at(std::uint64_t offset) { lower_to(first_stop_, offset); }

    std::uint64_t done() const {
        return std::accumulate(parts_.begin(), parts_.end(), std::uint64_t{0},
                               [](std::uint64_t sum, const part& p) { return sum + p.done.load(std::memory_order_relaxed); });
    }

    // Adds the parts' counts in the order of the file up to the first that stopped, and tells
    // how the stretch ended. Called once every thread is done.
    stretch_end add_to(byte_counts& counts) {
        std::vector<part*> in_order;
        for (std::size_t i = 0; i < in_use_; ++i) in_order.push_back(&parts_[i]);
        std::sort(in_order.begin(), in_order.end(), [](const part* a, const part* b) { return a->begin < b->begin; });
        for (const part* p : in_order) {
            for (std::size_t value = 0; value < counts.size(); ++value) counts[value] += p->counts[value];
            if (p->result.how != stretch_end::kind::complete) return p->result;
        }
        return {stretch_end::kind::complete, end_};
    }

private:
    std::vector<part> parts_;  // never resized: threads hold pointers into it
    std::mutex splitting_;
    std::size_t in_use_;  // guarded by splitting_ while threads run
    std::atomic<std::uint64_t> first_stop_;  // the earliest offset where any part's data stopped
    std::uint64_t end_;
};

// Counts one part until its end, which may come nearer meanwhile, or until its data stops. A
// part past the offset where another part's data stopped is cut short, since nothing after
// that offset counts (its counts then stay unused, as an earlier part has stopped).
void count_part(int fd, part& p, part_table& table, worker_state& state, std::size_t block_size,
                const std::stop_token& stop) {
    for (;;) {
        const auto [offset, wanted] = table.claim(p, block_size);
        if (wanted == 0 || stop.stop_requested() || table.past_the_stop(offset)) break;
        const positioned_read read = read_at(fd, state.buffer.data(), wanted, offset);
        const std::size_t data = state.counter.count({state.buffer.data(), read.size});
        if (data < read.size) {
            p.result = {stretch_end::kind::data_end, offset + data};
            break;
        }
        if (read.size < wanted) {
            // A read error, or a file that ends sooner than its size said.
            p.result = {read.error != 0 ? stretch_end::kind::read_error : stretch_end::kind::data_end,
                        offset + read.size};
            break;
        }
        p.done.fetch_add(read.size, std::memory_order_relaxed);
    }
    // Folded here, so that the threads fold their tables side by side, and so that the next
    // part this thread takes starts from nothing.
    state.counter.add_to(p.counts);
    if (p.result.how != stretch_end::kind::complete) table.stopped_at(p.result.offset);
}

}  // namespace

unsigned usable_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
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

stretch_end count_in_parallel(int fd, std::uint64_t begin, std::uint64_t end, unsigned threads,
                              byte_counts& counts, progress_ticker& ticker,
                              const text_file_options& options) {
    part_table table(begin, end, threads);
    std::vector<worker_state> states(threads);
    for (worker_state& state : states) state.buffer = mapped_pages(options.block_size);
    std::mutex lock;
    std::condition_variable finished;
    unsigned running = threads;
    bool stopped = false;
    {
        // Declared after all they use, so that on every way out they stop and are joined first.
        std::vector<std::jthread> workers;
        workers.reserve(threads);
        for (unsigned thread = 0; thread < threads; ++thread)
            workers.emplace_back([&, fd, thread](const std::stop_token& stop) {
                worker_state& state = states[thread];
                for (part* p = &table.first_part(thread); p != nullptr && !stop.stop_requested();
                     p = table.split_largest(options.min_split_size))
                    count_part(fd, *p, table, state, options.block_size, stop);
                {
                    const std::lock_guard guard(lock);
                    --running;
                }
                finished.notify_one();
            });
        std::unique_lock waiting(lock);
        while (!finished.wait_until(waiting, ticker.next(), [&] { return running == 0; })) {
            waiting.unlock();
            stopped = !ticker.tick(begin + table.done());
            if (stopped) break;
            waiting.lock();
        }
    }
    if (stopped) return {stretch_end::kind::stopped, begin};
    return table.add_to(counts);
}

}  // namespace analysis
