#include "analysis/byte_counting.h"
#include "analysis/parallel_count.h"
#include "analysis/stretch_count.h"
#include "analysis/text_file.h"

#include "tests/analysis/text_file_fixtures.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using analysis::byte_counts;
using analysis::text_file;
using analysis::text_file_options;
using text_file_fixtures::counts_of;
using test_support::scratch_dir;
using test_support::text_mode_data;

// Random bytes of every value but 26, so that only the bytes a case places end the data.
std::string random_bytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(0, 255);
    std::string bytes(size, '\0');
    for (char& b : bytes) {
        const int v = value(random);
        b = static_cast<char>(v == 26 ? 13 : v);
    }
    return bytes;
}

// Counts already held are added to, never replaced, and slot 13 keeps its value.
byte_counts earlier_counts() {
    byte_counts counts{};
    for (std::size_t v = 0; v < counts.size(); ++v) counts[v] = static_cast<std::int64_t>(v) * 3 + 1;
    return counts;
}

byte_counts plus(byte_counts a, const byte_counts& b) {
    for (std::size_t v = 0; v < a.size(); ++v) a[v] += b[v];
    return a;
}

constexpr std::size_t none = SIZE_MAX;

struct kernel_case {
    std::size_t size;
    std::size_t end_at;  // where a 26 is placed, or none
};

std::span<const unsigned char> bytes_of(std::string_view text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// With every kernel this processor runs.
TEST(text_byte_counter, agrees_with_the_literal_definition_at_every_alignment) {
    const std::vector<kernel_case> cases = {
        {0, none},  {1, none}, {1, 0},     {2, none},   {3, 2},    {7, none},  {15, 14},
        {16, none}, {16, 15},  {17, 16},   {17, 8},     {31, none}, {33, 32},  {64, 0},
        {1000, 999}, {1000, 500}, {4097, none}, {65536 + 5, 65536}, {65536 + 5, none},
        // A 26 deep in a long block, with thousands of bytes after it already counted.
        {40000, 16383}, {40000, 16384}, {40000, 20000}, {100000, 99999},
    };
    for (const analysis::counting_kernel& kernel : analysis::runnable_counting_kernels()) {
        std::uint32_t seed = 1;
        for (const kernel_case& c : cases) {
            for (std::size_t misalign = 0; misalign < 8; ++misalign) {
                SCOPED_TRACE(std::string(kernel.name) + ": size " + std::to_string(c.size) + ", 26 at " +
                             std::to_string(c.end_at) + ", misaligned by " + std::to_string(misalign));
                std::string bytes = random_bytes(misalign + c.size, seed++);
                if (c.end_at != none) bytes[misalign + c.end_at] = 26;
                const std::string_view block = std::string_view(bytes).substr(misalign);
                analysis::text_byte_counter counter(kernel);
                EXPECT_EQ(counter.count(bytes_of(block)), c.end_at == none ? c.size : c.end_at);
                byte_counts counts = earlier_counts();
                counter.add_to(counts);
                EXPECT_EQ(counts, plus(earlier_counts(), counts_of(text_mode_data(block))));
            }
        }
    }
}

// Blocks of odd and even lengths one after another, their totals taken between them: each
// total holds what came since the last, and nothing is lost or counted twice.
TEST(text_byte_counter, adds_up_blocks_and_starts_again_after_each_total) {
    const std::vector<std::size_t> lengths = {5, 0, 1, 4096, 3, 17, 65536, 1};
    analysis::text_byte_counter counter;
    std::uint32_t seed = 100;
    for (const std::size_t totals_after : {std::size_t{1}, std::size_t{3}}) {
        SCOPED_TRACE("totals after every " + std::to_string(totals_after) + " blocks");
        byte_counts counts{};
        byte_counts expected{};
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            const std::string block = random_bytes(lengths[i], seed++);
            EXPECT_EQ(counter.count(bytes_of(block)), block.size());
            expected = plus(expected, counts_of(text_mode_data(block)));
            if ((i + 1) % totals_after == 0) counter.add_to(counts);
        }
        counter.add_to(counts);
        EXPECT_EQ(counts, expected);
    }
}

// A run of one value fills one slot of the pair table; past 2^32 pairs it would wrap if the
// table were not folded in time. Counting one block again and again gets there in memory.
TEST(text_byte_counter, counts_runs_of_one_value_past_any_32_bit_slot) {
    const std::string block(std::size_t{1} << 20, 'e');
    const std::uint64_t passes = (std::uint64_t{1} << 33) / block.size() + 1;  // 2^32 pairs and more
    analysis::text_byte_counter counter;
    for (std::uint64_t pass = 0; pass < passes; ++pass) counter.count(bytes_of(block));
    const std::string odd = "e\r";
    counter.count(bytes_of(odd));
    byte_counts counts{};
    counter.add_to(counts);
    EXPECT_EQ(counts['e'], static_cast<std::int64_t>(passes * block.size() + 1));
    EXPECT_EQ(counts['\r'], 0);
}

// Where a mark goes in a file, relative to the read blocks and the threads' parts.
enum class anchor { start, block, part, end };
struct mark {
    anchor from;
    int index;  // which block or part boundary (from 1)
    int shift;  // bytes after it, or before it when negative
};

struct file_case {
    std::size_t size;
    std::size_t block;
    unsigned threads;
    std::vector<mark> carriage_returns;
    std::vector<mark> end_marks;  // bytes 26; the first one in the file ends the data
};

std::size_t place(const mark& m, const file_case& c) {
    std::int64_t base = 0;
    switch (m.from) {
    case anchor::start: base = 0; break;
    case anchor::block: base = static_cast<std::int64_t>(c.block) * m.index; break;
    case anchor::part: base = static_cast<std::int64_t>(analysis::part_start(0, c.size, c.threads, static_cast<unsigned>(m.index))); break;
    case anchor::end: base = static_cast<std::int64_t>(c.size); break;
    }
    return static_cast<std::size_t>(base + m.shift);
}

class file_counting : public testing::TestWithParam<file_case> {
protected:
    scratch_dir dir;
};

// Counting the file equals the literal definition, and leaves the stream failed and at its
// end.
TEST_P(file_counting, agrees_with_the_literal_definition) {
    const file_case& c = GetParam();
    std::string raw = random_bytes(c.size, static_cast<std::uint32_t>(c.size * 31 + c.threads));
    // Marks at boundaries that a small file or a single part does not have are left out.
    const auto put = [&](const std::vector<mark>& marks, char value) {
        for (const mark& m : marks)
            if (const std::size_t at = place(m, c); at < raw.size()) raw[at] = value;
    };
    put(c.carriage_returns, 13);
    put(c.end_marks, 26);
    const std::string name = dir.write("f.bin", raw);
    const std::string expected = text_mode_data(raw);

    text_file_options options;
    options.block_size = c.block;
    options.threads = c.threads;
    options.min_part_size = 1;
    options.min_split_size = 2 * c.block;  // parts are split whenever a thread is done early
    text_file file(name, options);
    byte_counts counts = earlier_counts();
    file.count_rest(counts);
    EXPECT_EQ(counts, plus(earlier_counts(), counts_of(expected)));
    EXPECT_TRUE(file.fail());
    EXPECT_TRUE(file.eof());
}

const std::vector<mark> crs_at_boundaries = {
    {anchor::start, 0, 0}, {anchor::block, 1, -1}, {anchor::block, 1, 0}, {anchor::block, 2, 1},
    {anchor::part, 1, -1}, {anchor::part, 1, 0},   {anchor::part, 2, 1},  {anchor::end, 0, -1},
};

INSTANTIATE_TEST_SUITE_P(
    cases, file_counting,
    testing::Values(
        // One thread, the stream's own buffer.
        file_case{1, 1, 1, {}, {}},
        file_case{4099, 64, 1, crs_at_boundaries, {}},
        file_case{4099, 64, 1, crs_at_boundaries, {{anchor::block, 3, 0}, {anchor::block, 5, 0}}},
        file_case{4099, 64, 1, {}, {{anchor::end, 0, -1}}},
        // Several threads: 26 before, on and after the parts' boundaries.
        file_case{10007, 128, 2, crs_at_boundaries, {}},
        file_case{10007, 128, 3, crs_at_boundaries, {{anchor::part, 1, -1}}},
        file_case{10007, 128, 3, crs_at_boundaries, {{anchor::part, 1, 0}}},
        file_case{10007, 128, 3, crs_at_boundaries, {{anchor::part, 2, 1}, {anchor::part, 1, 5}}},
        file_case{10007, 128, 7, crs_at_boundaries, {{anchor::part, 6, 3}, {anchor::part, 2, 0}}},
        file_case{10007, 128, 7, crs_at_boundaries, {{anchor::start, 0, 0}}},
        file_case{10007, 128, 7, crs_at_boundaries, {{anchor::end, 0, -1}}},
        file_case{10007, 4096, 4, crs_at_boundaries, {{anchor::part, 3, -1}}},
        file_case{100003, 1000, 16, crs_at_boundaries, {{anchor::part, 15, 0}}},
        // Many short blocks: parts split again and again.
        file_case{100003, 16, 3, crs_at_boundaries, {}},
        file_case{100003, 16, 3, crs_at_boundaries, {{anchor::part, 2, 9}}},
        // More threads than bytes: parts without a byte.
        file_case{5, 2, 8, {{anchor::start, 0, 2}}, {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A thread done early takes over the tail of another's part, so a part later in the file can
// be one of the first counted; a 26 in a tail taken over then ends the data before parts
// counted long before it. Which tail holds the 26 depends on how the threads ran, so each
// layout is counted many times: the counts, not only where the count ended, stop at the 26.
TEST(file_counting_with_tails_taken_over, adds_no_count_from_past_the_first_26) {
    const scratch_dir dir;
    constexpr std::size_t size = 60000;
    text_file_options options;
    options.block_size = 16;
    options.min_part_size = 1;
    options.min_split_size = 32;
    for (const unsigned threads : {2U, 4U, 8U}) {
        for (int run = 0; run < 40; ++run) {
            std::string raw = random_bytes(size, threads * 100 + static_cast<unsigned>(run));
            // In the second half of a first part, which is taken over first.
            const auto first_part = static_cast<unsigned>(run) % threads;
            const std::uint64_t begin = analysis::part_start(0, size, threads, first_part);
            const std::uint64_t end = analysis::part_start(0, size, threads, first_part + 1);
            const auto end_at = static_cast<std::size_t>(begin + (end - begin) * (11 + run % 8) / 20);
            raw[end_at] = 26;
            SCOPED_TRACE(std::to_string(threads) + " threads, 26 at " + std::to_string(end_at));
            options.threads = threads;
            text_file file(dir.write("f.bin", raw), options);
            byte_counts counts{};
            file.count_rest(counts);
            ASSERT_EQ(counts, counts_of(text_mode_data(raw)));
        }
    }
}

// Reading this process's memory file at an address of a page that is mapped gives its
// bytes; at the next page, which maps an empty file, the system reports a real read error.
// (A page left unmapped could be mapped again by the counting's own buffers.)
class memory_file_stretch : public testing::Test {
protected:
    void SetUp() override {
        page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        // cppcheck-suppress invalidFunctionArg ; an anonymous mapping takes no file
        void* pages = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // cppcheck-suppress memleak ; it returns only when nothing was mapped
        ASSERT_NE(pages, MAP_FAILED);
        mapped = static_cast<unsigned char*>(pages);
        const int empty = ::memfd_create("empty", MFD_CLOEXEC);
        ASSERT_GE(empty, 0);
        // In the place of the second page, which TearDown unmaps with the first.
        const bool placed = ::mmap(mapped + page, page, PROT_READ, MAP_SHARED | MAP_FIXED, empty, 0) == mapped + page;
        ::close(empty);
        ASSERT_TRUE(placed);
        fd = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
        if (fd < 0) GTEST_SKIP() << "/proc/self/mem cannot be opened here";
        // Under a user-mode emulator the memory file is the emulator's, at other addresses.
        mapped[0] = 'x';
        unsigned char seen = 0;
        if (::pread(fd, &seen, 1, static_cast<off_t>(reinterpret_cast<std::uintptr_t>(mapped))) != 1 || seen != 'x')
            GTEST_SKIP() << "/proc/self/mem does not show this process's memory here";
    }
    void TearDown() override {
        if (fd >= 0) ::close(fd);
        if (mapped) ::munmap(mapped, 2 * page);
    }
    analysis::stretch_end count(byte_counts& counts) {
        text_file_options options;
        options.block_size = 512;
        const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
        const analysis::count_watch unwatched;
        analysis::progress_ticker ticker(unwatched, 0, options.progress_interval);
        const auto end = analysis::count_in_parallel({fd, begin, begin + 2 * page, ticker, options, 2}, counts);
        EXPECT_TRUE(end.has_value());
        return end.value_or(analysis::stretch_end{analysis::stretch_end::kind::complete, 0});
    }

    std::size_t page = 0;
    unsigned char* mapped = nullptr;
    int fd = -1;
};

TEST_F(memory_file_stretch, stops_at_a_read_error_in_a_later_part) {
    const std::string bytes = random_bytes(page, 7);
    std::copy(bytes.begin(), bytes.end(), mapped);
    byte_counts counts{};
    const analysis::stretch_end end = count(counts);
    EXPECT_EQ(end.how, analysis::stretch_end::kind::read_error);
    EXPECT_EQ(end.offset, reinterpret_cast<std::uintptr_t>(mapped) + page);
    EXPECT_EQ(counts, counts_of(text_mode_data(bytes)));
}

TEST_F(memory_file_stretch, ends_at_a_26_before_the_read_error) {
    std::string bytes = random_bytes(page, 8);
    bytes[page - 3] = 26;
    std::copy(bytes.begin(), bytes.end(), mapped);
    byte_counts counts{};
    const analysis::stretch_end end = count(counts);
    EXPECT_EQ(end.how, analysis::stretch_end::kind::data_end);
    EXPECT_EQ(end.offset, reinterpret_cast<std::uintptr_t>(mapped) + page - 3);
    EXPECT_EQ(counts, counts_of(text_mode_data(bytes)));
}

// A file far past 4 GiB, sparse so that it costs no disk: its zeros and the few bytes
// written beyond 4 GiB are all counted.
TEST(file_counting_large, counts_past_four_gibibytes) {
    const scratch_dir dir;
    const std::string name = (dir.path() / "sparse").string();
    const std::uint64_t size = (std::uint64_t{9} << 29) + 3;  // 4.5 GiB and 3 bytes
    const std::string tail = "a\r\nb";
    {
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT, 0600);
        // cppcheck-suppress resourceLeak ; it returns only when no file was opened
        ASSERT_GE(fd, 0);
        const ssize_t written = ::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(size - tail.size()));
        ::close(fd);
        ASSERT_EQ(written, static_cast<ssize_t>(tail.size()));
    }
    text_file file(name);
    byte_counts counts{};
    file.count_rest(counts);
    EXPECT_EQ(counts[0], static_cast<std::int64_t>(size - tail.size()));
    EXPECT_EQ(counts['a'], 1);
    EXPECT_EQ(counts['\n'], 1);
    EXPECT_EQ(counts['b'], 1);
    EXPECT_EQ(counts['\r'], 0);
    EXPECT_TRUE(file.eof());
}

// A stream is counted as it comes: the byte that ends the data ends the count while the
// writer still holds the pipe open, as a program still running that writes into it does.
TEST(stream_counting, ends_at_the_end_of_the_data_while_the_writer_stays) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string sent = "ab\r\n\x1A" "cd";
    ASSERT_EQ(::write(ends[1], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
    byte_counts counts{};
    std::optional<analysis::stretch_end> end;
    std::mutex lock;
    std::condition_variable counted;
    std::thread counting([&] {
        const text_file_options options;
        const analysis::count_watch unwatched;
        analysis::progress_ticker ticker(unwatched, 0, options.progress_interval);
        const analysis::stretch_end how = analysis::count_stretch({ends[0], 0, analysis::unknown_end, ticker, options}, counts);
        const std::lock_guard guard(lock);
        end = how;
        counted.notify_one();
    });
    {
        std::unique_lock guard(lock);
        EXPECT_TRUE(counted.wait_for(guard, std::chrono::seconds(5), [&] { return end.has_value(); }))
            << "the count waited for the writer to close the pipe";
    }
    ::close(ends[1]);  // a count still waiting ends now
    counting.join();
    ::close(ends[0]);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->how, analysis::stretch_end::kind::data_end);
    EXPECT_EQ(end->offset, 4U);
    EXPECT_EQ(counts, counts_of(text_mode_data(sent)));
}

// A stream's first read takes one page, and a read that fills it moves the count to whole
// blocks: what comes after the first page is counted too, across each size of buffer.
TEST(stream_counting, counts_past_its_first_page) {
    for (const std::size_t size : {std::size_t{4095}, std::size_t{4096}, std::size_t{4097}, std::size_t{50000}}) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        const std::string sent = random_bytes(size, static_cast<std::uint32_t>(size));
        ASSERT_EQ(::write(ends[1], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
        ::close(ends[1]);
        text_file_options options;
        options.block_size = 8192;
        const analysis::count_watch unwatched;
        analysis::progress_ticker ticker(unwatched, 0, options.progress_interval);
        byte_counts counts{};
        const analysis::stretch_end end = analysis::count_stretch({ends[0], 0, analysis::unknown_end, ticker, options}, counts);
        ::close(ends[0]);
        EXPECT_EQ(end.how, analysis::stretch_end::kind::data_end);  // a stream ends where a read gives nothing
        EXPECT_EQ(end.offset, size);
        EXPECT_EQ(counts, counts_of(text_mode_data(sent)));
    }
}

}  // namespace
