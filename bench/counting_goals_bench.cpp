// The counting's goals as a user meets them: every figure is a fresh process that counts one
// file and exits, timed from outside, restricted to one core, two cores or all of them, with
// its peak resident memory. Each round runs every measurement once, in the same order, and
// the medians of the rounds give the ratios that the goals are stated in:
//   1. one core: the program's count of 1 GiB at most 0.9x the plain loop (plain_count.h);
//   2. two cores: at most 0.5x the plain loop on one core;
//   3. all cores: at most 0.7x one thread's plain read() of the file, shown beside the
//      floor of reading it with a thread for each core and beside the memory's bandwidth;
//   4. a file out of the page cache counted at least as fast as cat reads it, on one core
//      and on all, each round's count against the cat run beside it;
//   5. a 4 KiB and a 1 MiB file counted without starting a thread;
//   6. the program's listing for scripts (zk_03_07 --list) within 5% of the screen's count.
//
//   counting_goals_bench [--rounds N] [--size-mib N]
#include "parallel_count.h"
#include "plain_count.h"
#include "sample_files.h"
#include "text_file.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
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
#include <vector>

namespace {

std::atomic<int> threads_started{0};

}  // namespace

// Every thread the process starts passes here, std::thread's included: goal 5 counts them.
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

// The peak resident memory of this process so far, in KiB.
long peak_resident_kib() {
    std::ifstream status("/proc/self/status");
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

// The program's whole count of the file, as its dialogue does it.
int program_count(const char* name, const analysis::text_file_options& options = {}) {
    analysis::text_file file(name, options);
    if (file.fail()) return fail(std::string("cannot open ") + name);
    analysis::byte_counts counts{};
    analysis::count_watch ignored;
    ignored.stop_wanted = [] { return false; };
    ignored.progress = [](std::uint64_t, std::uint64_t) {};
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

int plain_loop(const char* name) {
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(std::string("cannot open ") + name);
    plain_count::counts counts{};
    const bool read = plain_count::count_file(fd, counts);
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
    long peak_kib = 0;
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

// One measurement: how to run it, on how many cores, whether the file is dropped first.
struct measurement {
    std::string name;
    std::vector<std::string> arguments;
    unsigned cores;
    bool cold;
    bool tells;
};

double median_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct results {
    std::vector<double> seconds;
    std::vector<double> cores_used;
    long peak_kib = 0;
    int most_threads = 0;

    double median() const { return median_of(seconds); }
};

std::string mib_text(long kib_count) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(kib_count) / 1024.0);
    return text;
}

// The plan in the order of one round. Each cold pair (cat, then the program) goes the other
// way round every second round, so that what the first of them leaves in the disk's own
// cache favours neither.
std::vector<measurement> order_of_round(std::vector<measurement> plan, int round) {
    if (round % 2 == 1)
        for (std::size_t i = 0; i + 1 < plan.size(); ++i)
            if (plan[i].cold && plan[i + 1].cold) {
                std::swap(plan[i], plan[i + 1]);
                ++i;
            }
    return plan;
}

// The median over the rounds of `first`'s time over `second`'s in the same round: the disk's
// speed drifts from one minute to the next, and a pair run back to back meets the same.
double paired_ratio(const results& first, const results& second) {
    std::vector<double> ratios;
    for (std::size_t round = 0; round < first.seconds.size(); ++round)
        ratios.push_back(first.seconds[round] / second.seconds[round]);
    return median_of(ratios);
}

int drive(int rounds, std::uint64_t size) {
    bench_files::sample_files files;
    const std::string big = files.path(bench_files::kind::text, size);
    const std::string small = files.path(bench_files::kind::text, 4 * kib);
    const std::string medium = files.path(bench_files::kind::text, mib);
    write_back(big);
    const std::string self = self_path();
    const std::string cat = "/bin/cat";
    const unsigned all = 0;

    const std::vector<measurement> plan = {
        {"plain loop, 1 core", {self, "--plain", big}, 1, false, true},
        {"program, 1 core", {self, "--count", big}, 1, false, true},
        {"program, 2 cores", {self, "--count", big}, 2, false, true},
        {"program, all cores", {self, "--count", big}, all, false, true},
        {"listing for scripts, all cores", {ZK_BINARY, "--list", big}, all, false, false},
        {"read() floor, 1 thread", {self, "--read", big}, all, false, true},
        {"pread floor, all cores", {self, "--pread", big}, all, false, true},
        {"memchr over memory, all cores", {self, "--memory", std::to_string(size)}, all, false, true},
        {"cold: cat, 1 core", {cat, big}, 1, true, false},
        {"cold: program, 1 core", {self, "--count", big}, 1, true, true},
        {"cold: cat, all cores", {cat, big}, all, true, false},
        {"cold: program, all cores", {self, "--count", big}, all, true, true},
        {"4 KiB file, program", {self, "--count", small}, all, false, true},
        {"1 MiB file, program", {self, "--count", medium}, all, false, true},
    };
    std::map<std::string, results> measured;
    for (int round = 0; round < rounds; ++round) {
        for (const measurement& m : order_of_round(plan, round)) {
            if (m.cold) drop_from_cache(m.arguments.back());
            const process_figures figures = run(m.arguments, m.cores, m.tells);
            results& r = measured[m.name];
            r.seconds.push_back(figures.seconds);
            r.cores_used.push_back(figures.cores_used);
            r.peak_kib = std::max(r.peak_kib, figures.peak_kib);
            r.most_threads = std::max(r.most_threads, figures.threads);
        }
        std::fprintf(stderr, "round %d of %d done\n", round + 1, rounds);
    }

    std::printf("%s of text, %u cores usable, medians of %d rounds, each a fresh process:\n\n",
                size >= bench_files::gib ? (std::to_string(size / bench_files::gib) + " GiB").c_str()
                                         : (std::to_string(size / mib) + " MiB").c_str(),
                analysis::usable_cores(), rounds);
    std::printf("  %-32s %10s %11s %12s %8s\n", "what", "seconds", "cores used", "peak memory", "threads");
    for (const measurement& m : plan) {
        const results& r = measured[m.name];
        std::printf("  %-32s %10.4f %11.2f %12s %8s\n", m.name.c_str(), r.median(), median_of(r.cores_used),
                    m.tells ? mib_text(r.peak_kib).c_str() : "", m.tells ? std::to_string(r.most_threads).c_str() : "");
    }
    std::printf("  (cores used: processor time over wall time; fewer than the cores given means other\n"
                "  programs had them meanwhile, and the time is longer than on a quiet machine)\n");

    const auto median = [&](const char* name) { return measured[name].median(); };
    bool all_hold = true;
    const auto goal = [&](const char* what, double ratio, double limit) {
        const bool holds = ratio <= limit;
        all_hold = all_hold && holds;
        std::printf("  %-56s %6.2fx  (at most %.2fx)  %s\n", what, ratio, limit, holds ? "holds" : "MISSED");
    };
    std::printf("\nGoals:\n");
    goal("1. one core: program / plain loop", median("program, 1 core") / median("plain loop, 1 core"), 0.9);
    goal("2. two cores: program / plain loop on one core", median("program, 2 cores") / median("plain loop, 1 core"), 0.5);
    goal("3. all cores: program / one thread's read()", median("program, all cores") / median("read() floor, 1 thread"), 0.7);
    goal("4. cold, one core: program / cat, paired in each round",
         paired_ratio(measured["cold: program, 1 core"], measured["cold: cat, 1 core"]), 1.0);
    goal("4. cold, all cores: program / cat, paired in each round",
         paired_ratio(measured["cold: program, all cores"], measured["cold: cat, all cores"]), 1.0);
    goal("6. all cores: listing for scripts / the screen's count, paired",
         paired_ratio(measured["listing for scripts, all cores"], measured["program, all cores"]), 1.05);
    const int small_threads = std::max(measured["4 KiB file, program"].most_threads, measured["1 MiB file, program"].most_threads);
    std::printf("  %-56s %6d    (none)            %s\n", "5. threads started for a 4 KiB and a 1 MiB file", small_threads,
                small_threads == 0 ? "holds" : "MISSED");
    all_hold = all_hold && small_threads == 0;
    long peak = 0;
    for (const measurement& m : plan)
        if (m.arguments[1] == "--count") peak = std::max(peak, measured[m.name].peak_kib);
    constexpr long memory_limit_kib = 16L * 1024;
    std::printf("  %-56s %10s  (at most 16 MiB)  %s\n", "peak memory of every count", mib_text(peak).c_str(),
                peak <= memory_limit_kib ? "holds" : "MISSED");
    all_hold = all_hold && peak <= memory_limit_kib;

    std::printf("\nAll cores, beside the floors:\n");
    std::printf("  program / pread floor on all cores: %.2fx\n", median("program, all cores") / median("pread floor, all cores"));
    std::printf("  program / memchr over memory on all cores: %.2fx\n",
                median("program, all cores") / median("memchr over memory, all cores"));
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
            if (arguments[0] == "--plain") return plain_loop(file);
            if (arguments[0] == "--read") return read_floor(file);
            if (arguments[0] == "--pread") return pread_floor(file);
            if (arguments[0] == "--memory") return memory_pass(std::stoull(arguments[1]));
        }
        int rounds = 7;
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
