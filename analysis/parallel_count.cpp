#include "parallel_count.h"

#include "read_buffer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <span>
#include <stop_token>
#include <thread>
#include <vector>

#include <sched.h>
#include <unistd.h>

namespace analysis {

namespace {

constexpr unsigned default_thread_limit = 16;
// Parts for each thread: a thread that others slow down takes fewer of them, and each part
// is short enough that the last one to finish comes soon after the others.
constexpr unsigned parts_per_thread = 8;

struct part {
    std::uint64_t begin;
    std::uint64_t end;
    byte_counts counts{};
    stretch_end result{stretch_end::kind::complete, 0};
    std::atomic<std::uint64_t> done{0};
};

// What each thread reads and counts its parts with, one after another.
struct worker_state {
    read_buffer buffer;
    text_byte_counter counter;
};

// The cores this process may run on, which a container or an affinity mask can make fewer
// than the machine has.
unsigned usable_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(std::thread::hardware_concurrency(), 1U);
}

void lower_to(std::atomic<std::uint64_t>& value, std::uint64_t candidate) {
    std::uint64_t seen = value.load();
    while (candidate < seen && !value.compare_exchange_weak(seen, candidate)) {
    }
}

// Counts one part until its end or until its data stops. `first_stop` is the earliest
// offset where any part's data stopped: a part past it is cut short, since nothing after
// that offset counts (its result then stays unused, as an earlier part has stopped).
void count_part(int fd, part& p, worker_state& state, std::size_t block_size,
                std::atomic<std::uint64_t>& first_stop, const std::stop_token& stop) {
    std::uint64_t offset = p.begin;
    while (offset < p.end) {
        if (stop.stop_requested() || offset > first_stop.load(std::memory_order_relaxed)) break;
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(block_size, p.end - offset));
        const ssize_t got = ::pread(fd, state.buffer.get(), wanted, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            p.result = {got < 0 ? stretch_end::kind::read_error : stretch_end::kind::data_end, offset};
            break;
        }
        const auto read = static_cast<std::size_t>(got);
        const std::size_t data = state.counter.count({state.buffer.get(), read});
        if (data < read) {
            p.result = {stretch_end::kind::data_end, offset + data};
            break;
        }
        offset += read;
        p.done.store(offset - p.begin, std::memory_order_relaxed);
    }
    // Folded here, so that the threads fold their tables side by side, and so that the next
    // part this thread takes starts from nothing.
    state.counter.add_to(p.counts);
    if (p.result.how != stretch_end::kind::complete) lower_to(first_stop, p.result.offset);
}

}  // namespace

unsigned parallel_threads(std::uint64_t begin, std::uint64_t end, const text_file_options& options) {
    if (end <= begin) return 1;
    std::uint64_t threads = options.threads;
    if (threads == 0) threads = std::min(usable_cores(), default_thread_limit);
    threads = std::min(threads, (end - begin) / std::max<std::uint64_t>(options.min_part_size, 1));
    return static_cast<unsigned>(std::max<std::uint64_t>(threads, 1));
}

unsigned part_count(std::uint64_t begin, std::uint64_t end, unsigned threads, const text_file_options& options) {
    const std::uint64_t blocks = (end - begin) / std::max<std::size_t>(options.block_size, 1);
    return static_cast<unsigned>(std::max<std::uint64_t>(threads, std::min<std::uint64_t>(threads * parts_per_thread, blocks)));
}

std::uint64_t part_start(std::uint64_t begin, std::uint64_t end, unsigned parts, unsigned index) {
    const std::uint64_t length = end - begin;
    return begin + length / parts * index + length % parts * index / parts;
}

stretch_end count_in_parallel(int fd, std::uint64_t begin, std::uint64_t end, unsigned threads,
                              byte_counts& counts, progress_ticker& ticker,
                              const text_file_options& options) {
    const unsigned count = part_count(begin, end, threads, options);
    std::vector<part> parts(count);
    for (unsigned i = 0; i < count; ++i) {
        parts[i].begin = part_start(begin, end, count, i);
        parts[i].end = part_start(begin, end, count, i + 1);
        parts[i].result.offset = parts[i].end;
    }
    std::vector<worker_state> states(threads);
    for (worker_state& state : states) state.buffer = make_read_buffer(options.block_size);
    // Parts are taken in order, each by the first thread free.
    std::atomic<unsigned> next_part{0};
    std::atomic<std::uint64_t> first_stop{end};
    std::mutex lock;
    std::condition_variable finished;
    unsigned running = threads;
    {
        // Declared after all they use, so that on every way out they stop and are joined first.
        std::vector<std::jthread> workers;
        workers.reserve(threads);
        for (worker_state& state : states)
            workers.emplace_back([&, fd](const std::stop_token& stop) {
                for (unsigned i = next_part++; i < count && !stop.stop_requested(); i = next_part++)
                    count_part(fd, parts[i], state, options.block_size, first_stop, stop);
                {
                    const std::lock_guard guard(lock);
                    --running;
                }
                finished.notify_one();
            });
        std::unique_lock waiting(lock);
        while (!finished.wait_until(waiting, ticker.next(), [&] { return running == 0; })) {
            waiting.unlock();
            std::uint64_t done = begin;
            for (const part& p : parts) done += p.done.load(std::memory_order_relaxed);
            ticker.tick(done);
            waiting.lock();
        }
    }
    for (const part& p : parts) {
        for (std::size_t value = 0; value < counts.size(); ++value) counts[value] += p.counts[value];
        if (p.result.how != stretch_end::kind::complete) return p.result;
    }
    return {stretch_end::kind::complete, end};
}

}  // namespace analysis
