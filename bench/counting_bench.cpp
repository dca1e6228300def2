// Counting a file's bytes in this process: the stream's count_rest against a plain read loop
// (the floor the system's copying sets) and against the literal one-byte-at-a-time text
// stream, on the same generated files, with the ratios printed after the run; and the
// counting alone, the program's against the plain loop's. counting_goals_bench measures
// the same as a user meets it, a fresh process for each count.
#include "analysis/text_file.h"
#include "bench/plain_count.h"
#include "bench/sample_files.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using bench_files::gib;
using bench_files::kib;
using bench_files::kind;
using bench_files::kind_name;
using bench_files::mib;
using bench_files::sample_files;

sample_files files;

void finish(benchmark::State& state, std::uint64_t size, std::int64_t checksum) {
    if (checksum < 0) state.SkipWithError("nothing counted");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The program's way: count_rest on a fresh stream; threads 0 is one per core.
void count_rest(benchmark::State& state, kind k, std::uint64_t size, unsigned threads) {
    const std::string& name = files.path(k, size);
    analysis::text_file_options options;
    options.threads = threads;
    std::int64_t checksum = 0;
    for ([[maybe_unused]] auto _ : state) {
        analysis::text_file file(name, options);
        analysis::byte_counts counts{};
        file.count_rest(counts);
        if (!file.eof()) state.SkipWithError("read error");
        benchmark::DoNotOptimize(counts);
        checksum += counts['a'] + counts[0];
    }
    finish(state, size, checksum);
}

// The floor: large reads of the whole file into a buffer `shift` bytes past a page boundary,
// looking at nothing. Shifted by 16, as an ordinary allocation of 1 MiB comes, it shows what
// the read buffers' alignment is worth.
void read_floor(benchmark::State& state, kind k, std::uint64_t size, std::size_t shift) {
    const std::string& name = files.path(k, size);
    const analysis::mapped_pages buffer(mib + shift);
    std::int64_t checksum = 0;
    for ([[maybe_unused]] auto _ : state) {
        const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        ssize_t got = 0;
        while ((got = ::read(fd, buffer.data() + shift, mib)) > 0) checksum += got;
        ::close(fd);
        benchmark::ClobberMemory();
    }
    finish(state, size, checksum);
}

// Counting alone, a block of 256 KiB in the cache counted again and again: the program's
// pairs against the plain loop's four tables.
void count_block(benchmark::State& state, kind k, bool pairs) {
    const std::string block = bench_files::sample_block(k).substr(0, 256 * kib);
    const auto* data = reinterpret_cast<const unsigned char*>(block.data());
    analysis::text_byte_counter counter;
    plain_count::four_tables tables;
    for ([[maybe_unused]] auto _ : state) {
        if (pairs) {
            counter.count({data, block.size()});
        } else {
            tables.count(data, block.size());
        }
        benchmark::ClobberMemory();
    }
    analysis::byte_counts counts{};
    counter.add_to(counts);
    plain_count::counts plain{};
    tables.add_to(plain);
    benchmark::DoNotOptimize(counts);
    benchmark::DoNotOptimize(plain);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
}

// The literal definition through the standard stream in text mode: one get() per byte.
void stream_get(benchmark::State& state, kind k, std::uint64_t size) {
    const std::string& name = files.path(k, size);
    std::int64_t checksum = 0;
    for ([[maybe_unused]] auto _ : state) {
        std::ifstream file(name);
        analysis::byte_counts counts{};
        char byte = 0;
        while (file.get(byte)) {
            if (byte == 26) break;
            if (byte != 13) ++counts[static_cast<unsigned char>(byte)];
        }
        benchmark::DoNotOptimize(counts);
        checksum += counts['a'] + counts[0];
    }
    finish(state, size, checksum);
}

std::string size_name(std::uint64_t size) {
    return size >= gib ? std::to_string(size / gib) + "GiB"
           : size >= mib ? std::to_string(size / mib) + "MiB"
                         : std::to_string(size / kib) + "KiB";
}

// Keeps each run's time so that the ratios to the floor can be printed at the end.
class ratio_reporter : public benchmark::ConsoleReporter {
    static std::string file_key(std::string name) {
        const auto suffix = name.find("/real_time");
        if (suffix != std::string::npos) name.erase(suffix);
        return name;
    }

public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                seconds_[file_key(run.benchmark_name())] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }

    void print_ratios() const {
        std::printf("\nTime relative to the plain read loop of the same file (1.00 = the floor):\n");
        for (const auto& [name, seconds] : seconds_) {
            // Names are what/kind/size, and for count_rest /threads:n after them.
            const std::string rest = name.substr(name.find('/'));
            const auto floor = seconds_.find("read_floor" + rest.substr(0, rest.find("/threads")));
            if (floor == seconds_.end() || name.rfind("read_floor", 0) == 0) continue;
            std::printf("  %-40s %8.2fx  (%.4f s per pass)\n", name.c_str(), seconds / floor->second, seconds);
        }
    }

private:
    std::map<std::string, double> seconds_;
};

void register_all() {
    const kind kinds[] = {kind::text, kind::binary, kind::crlf};
    for (const kind k : kinds)
        for (const bool pairs : {true, false})
            benchmark::RegisterBenchmark((std::string(pairs ? "count_pairs/" : "count_four_tables/") + kind_name(k) + "/256KiB").c_str(),
                                         count_block, k, pairs);
    for (const std::uint64_t size : {4 * kib, mib, gib}) {
        const auto unit = size >= gib ? benchmark::kMillisecond : benchmark::kMicrosecond;
        for (const kind k : kinds) {
            const std::string file = std::string("/") + kind_name(k) + "/" + size_name(size);
            benchmark::RegisterBenchmark(("read_floor" + file).c_str(), read_floor, k, size, 0)->Unit(unit)->UseRealTime();
            benchmark::RegisterBenchmark(("read_16_past_a_page" + file).c_str(), read_floor, k, size, 16)
                ->Unit(unit)
                ->UseRealTime();
            for (const unsigned threads : {0U, 1U, 2U})
                benchmark::RegisterBenchmark(("count_rest" + file + "/threads:" + std::to_string(threads)).c_str(),
                                             count_rest, k, size, threads)
                    ->Unit(unit)
                    ->UseRealTime();
            // One byte per call is too slow for the largest file: its per-byte rate shows on 1 MiB.
            if (size < gib)
                benchmark::RegisterBenchmark(("stream_get" + file).c_str(), stream_get, k, size)->Unit(unit)->UseRealTime();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    register_all();
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}
