// The counting's goals as a user meets them: every figure is a fresh process that counts one
// file of prose (sample_files.h) and exits, timed from outside, restricted to one core, two
// cores or all of them, with its peak resident memory. Before each warm figure the file is
// dropped from the page cache and read once, so that every warm figure finds it there the
// same way; each round runs every measurement once, in the same order; each goal is a ratio
// of two figures of the same round, and its median and spread over the rounds are printed,
// with the load average and the counting kernel:
//   - a second count right after the first one out of the page cache, one core and all
//     cores: at most 1.1x the count of the same file warm;
//   - a first count of a cold file: on one core at most 1.05x the larger of cat's time and
//     the warm count's, on all cores at most 1.05x cat;
//   - a file longer than the page cache could keep (the share of memory set to none), read
//     straight from the disk, two cores and all cores: the cache left as it was, and at most
//     1.05x cat, and beside it the same reads with no counting;
//   - one core, warm: at most 0.9x the plain pair-table loop, a program of its own
//     (pair_table_loop.cpp); the four-table loop (plain_count.h) is printed beside;
//   - two cores, warm: at most 0.5x the pair-table loop on one core;
//   - all cores, warm: at most 1.5x the floor of reading the file with a thread for each core;
//   - peak memory of every count, the program's own process in a pseudo-terminal among
//     them: at most 12.4 MiB;
//   - a 4 KiB and a 1 MiB file counted without starting a thread;
//   - the program's listing for scripts (zk_03_07 --list) within 5% of the screen's count;
//   - the prose counted as UTF-8 characters: at most 1.5x its count as code page 852 on one
//     core and 1.25x on all cores, within twice the peak memory above; listed as ISO-8859-2 or
//     Windows-1250 within 5% of the listing as code page 852; with -e auto, which reads the
//     file once, within 5% of the listing as UTF-8;
//   - the start: the listing of an empty file (zk_03_07 --list) on one core at most 1.5x a
//     program that only returns (program_that_returns.cpp), the two started in turn.
//
//   counting_goals_bench [--rounds N] [--size-mib N]
#include "analysis/parallel_count.h"
#include "analysis/text_file.h"
#include "bench/plain_count.h"
#include "bench/sample_files.h"
#include "tests/support/page_cache.h"
#include "tests/support/pty_session.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <optional>
#include <vector>

namespace {

std::atomic<int> threads_started{0};

}  // namespace

// Every thread the process starts passes here, std::thread's included: the small files'
// goal counts them.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) {
    using create_function = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto next = reinterpret_cast<create_function>(::dlsym(RTLD_NEXT, "pthread_create"));
    threads_started.fetch_add(1);
    return next(thread, attributes, start, argument);
}

namespace {

using bench_files::kib;
using bench_files::mib;

// --- What a measured process does -------------------------------------------------------

// The peak resident memory of a process so far, in KiB (`process` "self" or a pid), as the
// system keeps it for the program it runs now: what ran in its place before exec is not in it.
long peak_resident_kib(const std::string& process = "self") {
    std::ifstream status("/proc/" + process + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// What a measured process tells the driver on its standard output.
void tell(double seconds_inside) {
    std::printf("%ld %d %.6f\n", peak_resident_kib(), threads_started.load(), seconds_inside);
}

int fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    return 1;
}

// The program's whole count of the file, as its dialogue does it: as code page 852, or as
// UTF-8 characters too.
int program_count(const char* name, const analysis::text_file_options& options = {}, bool utf8 = false) {
    analysis::text_file file(name, options);
    if (file.fail()) return fail(std::string("cannot open ") + name);
    analysis::byte_counts counts{};
    analysis::character_counts characters;
    analysis::count_watch ignored;
    ignored.stop_wanted = [] { return false; };
    ignored.progress = [](std::uint64_t, std::uint64_t) {};
    if (utf8)
        file.count_rest(counts, characters, ignored);
    else
        file.count_rest(counts, ignored);
    if (!file.eof()) return fail(std::string("read error in ") + name);
    tell(0);
    return counts['a'] < 0 ? 1 : 0;
}

// The program's options with a share of memory for the page cache that no file fits: a
// file longer than the memory the system can spare, as the machine has not.
analysis::text_file_options too_long_for_the_cache() {
    analysis::text_file_options options;
    options.cache_share = 0;
    return options;
}

template <typename byte_tables>
int plain_loop(const char* name) {
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(std::string("cannot open ") + name);
    plain_count::counts counts{};
    const bool read = plain_count::count_file<byte_tables>(fd, counts);
    ::close(fd);
    if (!read) return fail(std::string("read error in ") + name);
    tell(0);
    return counts['a'] == 1 ? 1 : 0;  // uses the counts
}

// Reads `fd` from `begin` to `end` into an aligned buffer, looking at nothing.
void read_stretch(int fd, std::uint64_t begin, std::uint64_t end, std::size_t block) {
    const analysis::mapped_pages buffer(block);
    for (std::uint64_t at = begin; at < end;) {
        const ssize_t got = ::pread(fd, buffer.data(), std::min<std::uint64_t>(block, end - at), static_cast<off_t>(at));
        if (got <= 0) return;
        at += static_cast<std::uint64_t>(got);
    }
}

// One thread's read() of the file in 1 MiB blocks: the time the system needs to hand over
// the bytes, no more.
int read_floor(const char* name) {
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(std::string("cannot open ") + name);
    const analysis::mapped_pages buffer(plain_count::read_size);
    while (::read(fd, buffer.data(), plain_count::read_size) > 0) {
    }
    ::close(fd);
    tell(0);
    return 0;
}

// Runs `work(i)` on `threads` threads at once and waits for them all.
void on_threads(unsigned threads, const std::function<void(unsigned)>& work) {
    std::vector<std::thread> running;
    for (unsigned i = 0; i < threads; ++i) running.emplace_back(work, i);
    for (std::thread& t : running) t.join();
}

// A thread for each core (at most the program's 16), each reading its own part with
// pread in the program's block size: the floor for counting with threads.
int pread_floor(const char* name) {
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(std::string("cannot open ") + name);
    const auto size = static_cast<std::uint64_t>(::lseek(fd, 0, SEEK_END));
    const unsigned threads = std::min(analysis::usable_cores(), 16U);
    on_threads(threads, [&](unsigned i) {
        read_stretch(fd, size * i / threads, size * (i + 1) / threads, analysis::text_file_options{}.block_size);
    });
    ::close(fd);
    tell(0);
    return 0;
}

// Two threads reading the file straight from the disk (O_DIRECT) in turn, 2 MiB at a time
// into huge pages, as the ring past the cache reads it, looking at nothing: what the disk
// gives that way, the floor of the count past the cache.
int direct_read_floor(const char* name) {
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_DIRECT);
    if (fd < 0) return fail(std::string("cannot open past the cache: ") + name);
    const auto size = static_cast<std::uint64_t>(::lseek(fd, 0, SEEK_END));
    constexpr std::size_t block = std::size_t{2} << 20;
    std::atomic<std::uint64_t> next{0};
    on_threads(2, [&](unsigned) {
        analysis::mapped_pages buffer = analysis::mapped_pages::in_huge_pages(block);
        if (!buffer.data()) buffer = analysis::mapped_pages(block);
        for (std::uint64_t at = next.fetch_add(block); at < size; at = next.fetch_add(block))
            if (::pread(fd, buffer.data(), block, static_cast<off_t>(at)) <= 0) return;
    });
    ::close(fd);
    tell(0);
    return 0;
}

// The memory's bandwidth: memchr for a byte that is not there over a resident buffer of
// `size` bytes, its parts side by side on every core. Timed inside, without the buffer's
// making; the figure is the time such a pass takes.
int memory_pass(std::uint64_t size) {
    std::vector<unsigned char> memory(size, 'a');
    const unsigned threads = analysis::usable_cores();
    std::atomic<std::uint64_t> found{0};
    const auto start = std::chrono::steady_clock::now();
    on_threads(threads, [&](unsigned i) {
        const std::uint64_t begin = size * i / threads;
        const std::uint64_t end = size * (i + 1) / threads;
        if (std::memchr(memory.data() + begin, 'z', end - begin) != nullptr) found.fetch_add(1);
    });
    tell(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return found.load() == 0 ? 0 : 1;
}

// --- The driver -------------------------------------------------------------------------

std::string self_path() {
    std::vector<char> path(4096);
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) throw std::runtime_error("cannot find this program");
    return {path.data(), static_cast<std::size_t>(length)};
}

struct process_figures {
    double seconds = 0;  // wall time from start to exit, or the time it measured inside
    double cores_used = 0;  // processor time over wall time: below the cores given, others took them
    long peak_kib = 0;  // as the process told it: its own peak after it started, 0 when it did not tell
    int threads = 0;
};

// The first `count` cores this process may use, or all of them when count is 0.
cpu_set_t first_cores(unsigned count) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ::sched_getaffinity(0, sizeof allowed, &allowed);
    if (count == 0) return allowed;
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    for (int cpu = 0; cpu < CPU_SETSIZE && static_cast<unsigned>(CPU_COUNT(&chosen)) < count; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &chosen);
    return chosen;
}

// Runs `arguments` in a fresh process on `cores` cores (0: all), its output to the driver
// when it is this program, to /dev/null otherwise, and times it from outside.
process_figures run(const std::vector<std::string>& arguments, unsigned cores, bool tells) {
    int output[2];
    if (::pipe(output) != 0) throw std::runtime_error("pipe");
    const cpu_set_t set = first_cores(cores);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork");
    if (child == 0) {
        ::sched_setaffinity(0, sizeof set, &set);
        const int to = tells ? output[1] : ::open("/dev/null", O_WRONLY);
        ::dup2(to, STDOUT_FILENO);
        ::close(output[0]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(output[1]);
    std::string told;
    char chunk[256];
    ssize_t got = 0;
    while ((got = ::read(output[0], chunk, sizeof chunk)) > 0) told.append(chunk, static_cast<std::size_t>(got));
    ::close(output[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    const double outside = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds_of = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("failed: " + arguments[0] + " " + arguments[1]);
    process_figures figures{outside, (seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime)) / outside, 0, 0};
    if (tells) {
        double inside = 0;
        if (std::sscanf(told.c_str(), "%ld %d %lf", &figures.peak_kib, &figures.threads, &inside) != 3)
            throw std::runtime_error("no figures from " + arguments[1]);
        if (inside > 0) figures.seconds = inside;
    }
    return figures;
}

// The real program, started in a pseudo-terminal with the file named on its command line and
// past its opening screen, until its screen shows the counted file's total: the time from
// the key that leaves the opening screen, the drawing included, and its peak memory, read
// while it shows the listing.
process_figures program_in_terminal(const std::string& name) {
    test_support::pty_options how;
    how.arguments = {name};
    test_support::pty_session session(ZK_BINARY, how);
    if (!session.wait_for_text("naciśnij klawisz")) throw std::runtime_error("the program in the terminal did not start");
    const auto start = std::chrono::steady_clock::now();
    session.send(" ");
    if (!session.wait_until([](const auto& s) { return s.row_holds(6, "Ilość znaków:"); }, std::chrono::seconds(120)))
        throw std::runtime_error("the program in the terminal never showed its total:\n" + session.screen_dump());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {seconds, 0, peak_resident_kib(std::to_string(session.pid())), 0};
}

// Drops the file from the page cache; it was written back when it was made.
void drop_from_cache(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0) throw std::runtime_error("cannot drop " + name);
    ::close(fd);
}

void write_back(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) throw std::runtime_error("cannot write back " + name);
    ::close(fd);
}

// Reads the whole file once, so that the page cache holds it.
void read_into_cache(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + name);
    read_stretch(fd, 0, static_cast<std::uint64_t>(::lseek(fd, 0, SEEK_END)), plain_count::read_size);
    ::close(fd);
}

// The share of the file's pages in the page cache now, 0 to 1.
double share_in_cache(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + name);
    const auto size = static_cast<std::size_t>(::lseek(fd, 0, SEEK_END));
    const std::optional<test_support::cached_pages> cached = test_support::pages_in_cache(fd, size);
    ::close(fd);
    if (!cached) throw std::runtime_error("cannot tell what of " + name + " is in the cache");
    return static_cast<double>(cached->held) / static_cast<double>(cached->pages);
}

// How a measurement finds the file: in the page cache, dropped from it first, or as the
// measurement before it left it (run right after that one, in every order of the round).
enum class start_state { warm, cold, as_left };

// One measurement: how to run it, on how many cores, how it finds the file, and whether the
// share of the file left in the page cache after it is kept.
struct measurement {
    std::string name;
    std::vector<std::string> arguments;
    unsigned cores;
    start_state finds;
    bool tells;
    bool looks_at_cache = false;
    bool in_terminal = false;
};

double median_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct results {
    std::vector<double> seconds;
    std::vector<double> cores_used;
    std::vector<double> left_in_cache;
    long peak_kib = 0;
    int most_threads = 0;

    double median() const { return median_of(seconds); }
};

std::string mib_text(long kib_count) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(kib_count) / 1024.0);
    return text;
}

// The plan in the order of one round. Each cold pair (cat, then the program with what runs
// right after it) goes the other way round every second round, so that what the first of
// them leaves in the disk's own cache favours neither.
std::vector<measurement> order_of_round(const std::vector<measurement>& plan, int round) {
    std::vector<std::vector<measurement>> runs_together;
    for (const measurement& m : plan) {
        if (m.finds == start_state::as_left && !runs_together.empty()) runs_together.back().push_back(m);
        else runs_together.push_back({m});
    }
    if (round % 2 == 1)
        for (std::size_t i = 0; i + 1 < runs_together.size(); ++i)
            if (runs_together[i].front().finds == start_state::cold && runs_together[i + 1].front().finds == start_state::cold) {
                std::swap(runs_together[i], runs_together[i + 1]);
                ++i;
            }
    std::vector<measurement> ordered;
    for (const std::vector<measurement>& together : runs_together) ordered.insert(ordered.end(), together.begin(), together.end());
    return ordered;
}

// A goal's ratio over the rounds: its median, and the lowest and highest of the rounds.
struct ratio_spread {
    double median = 0;
    double lowest = 0;
    double highest = 0;
};

// `first`'s time over `second`'s in each round: the disk's speed and the other programs' load
// drift from one minute to the next, and a pair run in the same round meets the same.
ratio_spread paired_ratio(const results& first, const results& second) {
    std::vector<double> ratios;
    for (std::size_t round = 0; round < first.seconds.size(); ++round)
        ratios.push_back(first.seconds[round] / second.seconds[round]);
    return {median_of(ratios), *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end())};
}

// The time from a process's start, output to /dev/null, to its end: spawned rather than
// forked, since copying this process's page tables would add a fork's cost to both sides of
// the start's goal and make the ratio look smaller than it is.
double spawned_seconds(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int failed = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("failed: " + arguments[0]);
    return seconds;
}

// The start of the listing of `empty` against that of a program that only returns, on one
// core, started in turn `starts` times: one start lasts about a millisecond, and a single
// one would measure the machine's noise. Each median joins its results.
void time_starts(const std::string& empty, int starts, results& listing, results& returning) {
    cpu_set_t before;
    ::sched_getaffinity(0, sizeof before, &before);
    const cpu_set_t one = first_cores(1);
    ::sched_setaffinity(0, sizeof one, &one);
    std::vector<double> listing_seconds;
    std::vector<double> returning_seconds;
    for (int i = 0; i < starts; ++i) {
        listing_seconds.push_back(spawned_seconds({ZK_BINARY, "--list", empty}));
        returning_seconds.push_back(spawned_seconds({ZK_PROGRAM_THAT_RETURNS}));
    }
    ::sched_setaffinity(0, sizeof before, &before);
    listing.seconds.push_back(median_of(listing_seconds));
    returning.seconds.push_back(median_of(returning_seconds));
}

int drive(int rounds, std::uint64_t size) {
    bench_files::sample_files files;
    const std::string big = files.path(bench_files::kind::prose, size);
    const std::string small = files.path(bench_files::kind::text, 4 * kib);
    const std::string medium = files.path(bench_files::kind::text, mib);
    const std::string empty = files.path(bench_files::kind::text, 0);
    write_back(big);
    const std::string self = self_path();
    const std::string cat = "/bin/cat";
    const unsigned all = 0;
    using enum start_state;

    const std::vector<measurement> plan = {
        {"plain loop, four tables, 1 core", {self, "--plain", big}, 1, warm, true},
        {"plain loop, pair table, 1 core", {ZK_PAIR_TABLE_LOOP, big}, 1, warm, false},
        {"program, 1 core", {self, "--count", big}, 1, warm, true},
        {"program, 2 cores", {self, "--count", big}, 2, warm, true},
        {"program, all cores", {self, "--count", big}, all, warm, true},
        {"program in a terminal, all cores", {ZK_BINARY, big}, all, warm, false, false, true},
        {"listing for scripts, all cores", {ZK_BINARY, "--list", big}, all, warm, false},
        {"UTF-8: program, 1 core", {self, "--utf8-count", big}, 1, warm, true},
        {"UTF-8: program, all cores", {self, "--utf8-count", big}, all, warm, true},
        {"listing as ISO-8859-2, all cores", {ZK_BINARY, "--list", "-e", "iso-8859-2", big}, all, warm, false},
        {"listing as Windows-1250, all cores", {ZK_BINARY, "--list", "-e", "windows-1250", big}, all, warm, false},
        {"listing as UTF-8, all cores", {ZK_BINARY, "--list", "-e", "utf-8", big}, all, warm, false},
        {"listing, auto, all cores", {ZK_BINARY, "--list", "-e", "auto", big}, all, warm, false},
        {"read() floor, 1 thread", {self, "--read", big}, all, warm, true},
        {"pread floor, all cores", {self, "--pread", big}, all, warm, true},
        {"memchr over memory, all cores", {self, "--memory", std::to_string(size)}, all, warm, true},
        {"4 KiB file, program", {self, "--count", small}, all, warm, true},
        {"1 MiB file, program", {self, "--count", medium}, all, warm, true},
        {"cold: cat, 1 core", {cat, big}, 1, cold, false},
        {"cold: program, 1 core", {self, "--count", big}, 1, cold, true, true},
        {"second count, 1 core", {self, "--count", big}, 1, as_left, true},
        {"cold: cat, all cores", {cat, big}, all, cold, false},
        {"cold: program, all cores", {self, "--count", big}, all, cold, true, true},
        {"second count, all cores", {self, "--count", big}, all, as_left, true},
        {"cold: cat, all cores, again", {cat, big}, all, cold, false},
        {"cold, past the cache: program", {self, "--count-past-cache", big}, all, cold, true, true},
        {"cold: cat, 2 cores", {cat, big}, 2, cold, false},
        {"cold: reads alone past the cache, 2 cores", {self, "--read-past-cache", big}, 2, cold, true},
        {"cold, past the cache: program, 2 cores", {self, "--count-past-cache", big}, 2, cold, true, true},
    };
    std::map<std::string, results> measured;
    for (int round = 0; round < rounds; ++round) {
        for (const measurement& m : order_of_round(plan, round)) {
            if (m.finds != as_left) drop_from_cache(big);
            // Every warm file read the same way before it is timed: how its pages came into
            // the cache moves every warm figure.
            if (m.finds == warm) read_into_cache(big);
            const process_figures figures = m.in_terminal ? program_in_terminal(big) : run(m.arguments, m.cores, m.tells);
            results& r = measured[m.name];
            r.seconds.push_back(figures.seconds);
            r.cores_used.push_back(figures.cores_used);
            if (m.looks_at_cache) r.left_in_cache.push_back(share_in_cache(big));
            r.peak_kib = std::max(r.peak_kib, figures.peak_kib);
            r.most_threads = std::max(r.most_threads, figures.threads);
        }
        time_starts(empty, 300, measured["start: listing of an empty file, 1 core"],
                    measured["start: a program that only returns, 1 core"]);
        std::fprintf(stderr, "round %d of %d done\n", round + 1, rounds);
    }

    double load[3] = {0, 0, 0};
    ::getloadavg(load, 3);
    std::printf("load average at the end: %.2f %.2f %.2f; counting kernel: %s\n", load[0], load[1], load[2],
                std::string(analysis::chosen_counting_kernel().name).c_str());
    std::printf("%s of prose, %u cores usable, medians of %d rounds, each a fresh process:\n\n",
                size >= bench_files::gib ? (std::to_string(size / bench_files::gib) + " GiB").c_str()
                                         : (std::to_string(size / mib) + " MiB").c_str(),
                analysis::usable_cores(), rounds);
    std::printf("  %-34s %9s %10s %12s %8s %9s\n", "what", "seconds", "cores used", "peak memory", "threads", "cached");
    for (const measurement& m : plan) {
        const results& r = measured[m.name];
        char cached[16] = "";
        if (m.looks_at_cache) std::snprintf(cached, sizeof cached, "%.0f%%", 100 * median_of(r.left_in_cache));
        std::printf("  %-34s %9.4f %10s %12s %8s %9s\n", m.name.c_str(), r.median(),
                    m.in_terminal ? "" : std::to_string(median_of(r.cores_used)).substr(0, 4).c_str(),
                    r.peak_kib > 0 ? mib_text(r.peak_kib).c_str() : "", m.tells ? std::to_string(r.most_threads).c_str() : "",
                    cached);
    }
    std::printf("  (cores used: processor time over wall time; fewer than the cores given means other\n"
                "  programs had them meanwhile. cached: the share of the file in the page cache right\n"
                "  after the count. The program in a terminal is timed from the key that leaves its opening\n"
                "  screen to the total on its screen.)\n");

    bool all_hold = true;
    const auto judge = [&](const char* what, const std::string& measured_text, bool holds, const char* limit) {
        all_hold = all_hold && holds;
        std::printf("  %-58s %-24s %-22s %s\n", what, measured_text.c_str(), limit, holds ? "holds" : "MISSED");
    };
    const auto goal = [&](const char* what, const char* first, const char* second, double limit, double round_limit = 0) {
        const ratio_spread ratio = paired_ratio(measured[first], measured[second]);
        char text[64];
        std::snprintf(text, sizeof text, "%.2fx (%.2f-%.2f)", ratio.median, ratio.lowest, ratio.highest);
        char limit_text[64];
        if (round_limit > 0) std::snprintf(limit_text, sizeof limit_text, "<= %.2fx, each <= %.2fx", limit, round_limit);
        else std::snprintf(limit_text, sizeof limit_text, "<= %.2fx", limit);
        judge(what, text, ratio.median <= limit && (round_limit == 0 || ratio.highest <= round_limit), limit_text);
    };
    std::printf("\nGoals, each a ratio paired in every round: median (lowest-highest):\n");
    goal("second count of a cold file / warm count, one core", "second count, 1 core", "program, 1 core", 1.1);
    goal("second count of a cold file / warm count, all cores", "second count, all cores", "program, all cores", 1.1);
    {
        // On one core the count may be bound by the core rather than the disk: the larger of
        // the disk's pace and the core's is what a count can meet.
        results floor = measured["cold: cat, 1 core"];
        const results& warm_count = measured["program, 1 core"];
        for (std::size_t r = 0; r < floor.seconds.size(); ++r) floor.seconds[r] = std::max(floor.seconds[r], warm_count.seconds[r]);
        measured["larger of cat cold and the warm count, 1 core"] = floor;
    }
    goal("cold, one core: program / larger of cat and warm count", "cold: program, 1 core",
         "larger of cat cold and the warm count, 1 core", 1.05);
    goal("cold, all cores: program / cat", "cold: program, all cores", "cold: cat, all cores", 1.05);
    goal("past the cache, two cores: program / cat", "cold, past the cache: program, 2 cores", "cold: cat, 2 cores", 1.05);
    goal("past the cache, all cores: program / cat", "cold, past the cache: program", "cold: cat, all cores, again", 1.05);
    const double left = *std::max_element(measured["cold, past the cache: program"].left_in_cache.begin(),
                                          measured["cold, past the cache: program"].left_in_cache.end());
    char left_text[32];
    std::snprintf(left_text, sizeof left_text, "%.3f%% at most", 100 * left);
    judge("past the cache: the file in the page cache after it", left_text, left == 0, "none, as before it");
    goal("one core: program / standalone pair-table loop", "program, 1 core", "plain loop, pair table, 1 core", 0.9);
    goal("two cores: program / pair-table loop on one core", "program, 2 cores", "plain loop, pair table, 1 core", 0.5);
    goal("all cores: program / pread floor on all cores", "program, all cores", "pread floor, all cores", 1.5);
    long peak = 0;
    for (const measurement& m : plan)
        if (m.arguments[1].rfind("--count", 0) == 0 || m.in_terminal) peak = std::max(peak, measured[m.name].peak_kib);
    constexpr long memory_limit_kib = 124L * 1024 / 10;
    judge("peak memory of every count, the terminal's included", mib_text(peak), peak <= memory_limit_kib, "<= 12.4 MiB");
    const int small_threads = std::max(measured["4 KiB file, program"].most_threads, measured["1 MiB file, program"].most_threads);
    judge("threads started for a 4 KiB and a 1 MiB file", std::to_string(small_threads), small_threads == 0, "none");
    goal("all cores: listing for scripts / the screen's count", "listing for scripts, all cores", "program, all cores", 1.05);
    goal("UTF-8, one core: count / count as code page 852", "UTF-8: program, 1 core", "program, 1 core", 1.5);
    goal("UTF-8, all cores: count / count as code page 852", "UTF-8: program, all cores", "program, all cores", 1.25);
    const long utf8_peak =
        std::max(measured["UTF-8: program, 1 core"].peak_kib, measured["UTF-8: program, all cores"].peak_kib);
    judge("peak memory of the counts as UTF-8", mib_text(utf8_peak), utf8_peak <= 2 * memory_limit_kib, "<= 24.8 MiB");
    goal("all cores: listing as ISO-8859-2 / as code page 852", "listing as ISO-8859-2, all cores",
         "listing for scripts, all cores", 1.05);
    goal("all cores: listing as Windows-1250 / as code page 852", "listing as Windows-1250, all cores",
         "listing for scripts, all cores", 1.05);
    goal("all cores: listing with -e auto / as UTF-8", "listing, auto, all cores", "listing as UTF-8, all cores", 1.05);
    goal("start, one core: empty file's listing / a program that returns", "start: listing of an empty file, 1 core",
         "start: a program that only returns, 1 core", 1.5);

    std::printf("\nThe program in a terminal beside this benchmark's count of the same file, all cores: %s against %s\n",
                mib_text(measured["program in a terminal, all cores"].peak_kib).c_str(),
                mib_text(measured["program, all cores"].peak_kib).c_str());
    // Beside the goals: the four-table loop, which on some processors counts prose as fast as
    // the pair table; and past the cache, how far the count is from the disk's own pace.
    std::printf("One core: program / four-table plain loop: %.2fx\n",
                paired_ratio(measured["program, 1 core"], measured["plain loop, four tables, 1 core"]).median);
    std::printf("Past the cache, two cores: program / reads alone past the cache: %.2fx; cat / those reads: %.2fx\n",
                paired_ratio(measured["cold, past the cache: program, 2 cores"], measured["cold: reads alone past the cache, 2 cores"]).median,
                paired_ratio(measured["cold: cat, 2 cores"], measured["cold: reads alone past the cache, 2 cores"]).median);
    std::printf("All cores, beside the memory: program / memchr over memory on all cores: %.2fx\n",
                paired_ratio(measured["program, all cores"], measured["memchr over memory, all cores"]).median);
    std::printf("The start, one core: an empty file's listing %.3f ms, a program that only returns %.3f ms\n",
                1e3 * measured["start: listing of an empty file, 1 core"].median(),
                1e3 * measured["start: a program that only returns, 1 core"].median());
    // On one core the count, not the disk, sets the pace even for a cold file: what keeping
    // it in the cache gains the next count there.
    std::printf("One core: second count of a cold file / warm count: %.2fx\n",
                paired_ratio(measured["second count, 1 core"], measured["program, 1 core"]).median);
    return all_hold ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        if (arguments.size() == 2) {
            const char* file = argv[2];
            if (arguments[0] == "--count") return program_count(file);
            if (arguments[0] == "--count-past-cache") return program_count(file, too_long_for_the_cache());
            if (arguments[0] == "--utf8-count") return program_count(file, {}, true);
            if (arguments[0] == "--plain") return plain_loop<plain_count::four_tables>(file);
            if (arguments[0] == "--read") return read_floor(file);
            if (arguments[0] == "--pread") return pread_floor(file);
            if (arguments[0] == "--read-past-cache") return direct_read_floor(file);
            if (arguments[0] == "--memory") return memory_pass(std::stoull(arguments[1]));
        }
        int rounds = 5;
        std::uint64_t size = bench_files::gib;
        for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
            if (arguments[i] == "--rounds") rounds = std::max(1, std::stoi(arguments[i + 1]));
            else if (arguments[i] == "--size-mib") size = std::stoull(arguments[i + 1]) * mib;
            else return fail("usage: counting_goals_bench [--rounds N] [--size-mib N]");
        }
        return drive(rounds, size);
    } catch (const std::exception& error) {
        return fail(error.what());
    }
}
