#include "analysis/disk_count.h"

#include "analysis/text_file.h"
#include "system/linux_calls.h"
#include "tests/analysis/text_file_fixtures.h"
#include "tests/support/page_cache.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {

using analysis::byte_counts;
using analysis::stretch_end;
using analysis::text_file_options;
using test_support::scratch_dir;
using test_support::text_mode_data;
using text_file_fixtures::counts_of;

constexpr std::size_t disk_block = 8192;

// Reading straight from the disk whatever the cache holds and whatever pages the memory
// has, in blocks of two pages, read and counted on `threads` threads each.
text_file_options from_disk(unsigned threads = 1) {
    text_file_options options;
    options.disk_block_size = disk_block;
    options.min_disk_read_size = 1;
    options.disk_read_always = true;
    options.threads = threads;
    options.disk_readers = threads;
    options.disk_counting_threads = threads;
    return options;
}

std::string text_of_size(std::size_t size) {
    std::string text;
    while (text.size() < size) text += "za\xBE\xA2\x88\xA9 g\xA9\xA5la ja\xAB\xE4.\n";
    text.resize(size);
    return text;
}

// A scratch directory and a file of it opened for reading, closed at the end.
class opened_file_test : public testing::Test {
protected:
    opened_file_test() = default;
    opened_file_test(const opened_file_test&) = delete;
    opened_file_test& operator=(const opened_file_test&) = delete;
    ~opened_file_test() override {
        if (fd >= 0) ::close(fd);
    }
    void open_file(const std::string& name) { fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC); }
    // Opens the file, or skips the test where it cannot be read straight from the disk.
    void open_to_read_past_the_cache(const std::string& name) {
        open_file(name);
        ASSERT_GE(fd, 0);
        if (!zk_system::linux_calls) GTEST_SKIP() << "this build reads no file past the cache";
        const int past_cache = ::open(name.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC);
        if (past_cache < 0) GTEST_SKIP() << "the file system here takes no reads past the cache";
        ::close(past_cache);
    }

    scratch_dir dir;
    int fd = -1;
};

struct disk_case {
    const char* what;
    std::string raw;
};

std::string with_at(std::string raw, std::initializer_list<std::size_t> places, char byte) {
    for (const std::size_t at : places) raw[at] = byte;
    return raw;
}

class disk_count_contents : public opened_file_test, public testing::WithParamInterface<disk_case> {};

// Counted from an offset on a page, from one past a page and from inside a block, to the
// size the file had, by one thread and by several that read and count blocks side by side:
// the counts and the end as text mode gives them, also where other threads have counted
// blocks past a 26.
TEST_P(disk_count_contents, agree_with_text_mode_from_any_start) {
    const std::string& raw = GetParam().raw;
    const std::string name = dir.write("f.txt", raw);
    open_to_read_past_the_cache(name);
    if (IsSkipped() || HasFatalFailure()) return;
    for (const unsigned threads : {1U, 2U, 3U}) {
        for (const std::size_t start : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{5000}}) {
            if (start >= raw.size()) continue;
            SCOPED_TRACE("from " + std::to_string(start) + " on " + std::to_string(threads) + " threads");
            const std::string rest = raw.substr(start);
            const std::size_t stop = rest.find('\x1A');
            const analysis::count_watch unwatched;
            analysis::progress_ticker ticker(unwatched, raw.size(), {});
            const text_file_options options = from_disk(threads);
            byte_counts counts{};
            const auto end =
                analysis::count_from_disk({fd, start, raw.size(), ticker, options, threads}, counts);
            ASSERT_TRUE(end.has_value());
            EXPECT_EQ(counts, counts_of(text_mode_data(rest)));
            EXPECT_EQ(end->how,
                      stop == std::string::npos ? stretch_end::kind::complete : stretch_end::kind::data_end);
            EXPECT_EQ(end->offset, stop == std::string::npos ? raw.size() : start + stop);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    cases, disk_count_contents,
    testing::Values(disk_case{"whole_blocks", text_of_size(4 * disk_block)},
                    disk_case{"size_short_of_a_page", text_of_size(3 * disk_block + 1234)},
                    disk_case{"shorter_than_a_page", text_of_size(4095)},
                    disk_case{"cr_last_of_a_block", with_at(text_of_size(3 * disk_block + 10), {disk_block - 1}, '\r')},
                    disk_case{"ctrl_z_last_of_a_block", with_at(text_of_size(3 * disk_block), {disk_block - 1}, '\x1A')},
                    disk_case{"ctrl_z_first_of_a_block", with_at(text_of_size(3 * disk_block), {2 * disk_block}, '\x1A')},
                    disk_case{"ctrl_z_past_the_last_page", with_at(text_of_size(2 * disk_block + 100), {2 * disk_block + 50}, '\x1A')},
                    disk_case{"ctrl_z_early_of_many_blocks", with_at(text_of_size(200 * disk_block), {disk_block + 7}, '\x1A')},
                    disk_case{"ctrl_z_in_two_blocks", with_at(text_of_size(200 * disk_block), {3 * disk_block + 1, 2 * disk_block + 9}, '\x1A')}),
    [](const auto& info) { return std::string(info.param.what); });

// The decisions to read past the cache, and how finely to share a count out: a file just
// written is in the cache, and is out of it once dropped.
using disk_count_cache = opened_file_test;

TEST_F(disk_count_cache, tells_a_file_in_the_cache_from_one_dropped) {
    const std::size_t size = std::size_t{4} << 20;
    const std::string name = dir.write("f.txt", text_of_size(size));
    open_file(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fsync(fd), 0);  // written back, so that it can be dropped
    EXPECT_FALSE(analysis::mostly_out_of_cache(fd, 0, size));
    EXPECT_TRUE(analysis::mostly_in_cache(fd, 0, size));
    ASSERT_EQ(::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED), 0);
    EXPECT_TRUE(analysis::mostly_out_of_cache(fd, 0, size));
    EXPECT_TRUE(analysis::mostly_out_of_cache(fd, 12345, size - 1));
    EXPECT_FALSE(analysis::mostly_in_cache(fd, 0, size));
    EXPECT_FALSE(analysis::mostly_in_cache(fd, 12345, size - 1));
}

// How many pages of the first `size` bytes of the file `fd` are in the page cache.
std::size_t pages_in_cache(int fd, std::size_t size) {
    const std::optional<test_support::cached_pages> cached = test_support::pages_in_cache(fd, size);
    return cached ? cached->held : 0;
}

struct cache_room_case {
    const char* what;
    double cache_share;
    bool left_in_cache;
};

class disk_count_cache_room : public opened_file_test, public testing::WithParamInterface<cache_room_case> {};

// A cold file the page cache has room for is counted through it and stays there for the next
// count; one longer than the share of memory the cache may take is read straight from the
// disk and leaves the cache as it was, not even its last page short of a whole one in it.
TEST_P(disk_count_cache_room, decides_whether_the_file_stays_in_the_cache) {
    const std::size_t size = (std::size_t{4} << 20) + 1234;
    const std::string raw = text_of_size(size);
    const std::string name = dir.write("f.txt", raw);
    open_to_read_past_the_cache(name);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(::fsync(fd), 0);
    ASSERT_EQ(::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED), 0);
    ASSERT_EQ(pages_in_cache(fd, size), 0U);

    text_file_options options = from_disk(2);
    options.disk_read_always = false;
    options.cache_share = GetParam().cache_share;
    // Parts small enough that the threads' parts, through the cache, would take the file too:
    // the way past the cache must be asked first.
    options.min_part_size = 4096;
    analysis::text_file file(name, options);
    byte_counts counts{};
    file.count_rest(counts);
    EXPECT_TRUE(file.eof());
    EXPECT_EQ(counts, counts_of(text_mode_data(raw)));
    const std::size_t pages = (size + 4095) / 4096;
    EXPECT_EQ(pages_in_cache(fd, size), GetParam().left_in_cache ? pages : 0U);
}

INSTANTIATE_TEST_SUITE_P(cases, disk_count_cache_room,
                         testing::Values(cache_room_case{"room_for_it", text_file_options{}.cache_share, true},
                                         cache_room_case{"longer_than_the_share", 1e-12, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// The system's own files take no reads past the cache and tell a size they do not hold: they
// are read the ordinary way, as far as they go.
TEST(disk_count_refused, is_counted_the_ordinary_way) {
    const char* name = "/sys/kernel/mm/transparent_hugepage/enabled";
    std::ifstream reference(name, std::ios::binary);
    if (!reference) GTEST_SKIP() << name << " is not here";
    const std::string raw{std::istreambuf_iterator<char>(reference), std::istreambuf_iterator<char>()};
    analysis::text_file file(name, from_disk());
    byte_counts counts{};
    file.count_rest(counts);
    EXPECT_EQ(counts, counts_of(text_mode_data(raw)));
    EXPECT_TRUE(file.eof());
}

}  // namespace
