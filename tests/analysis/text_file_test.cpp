#include "analysis/text_file.h"

#include "tests/analysis/text_file_fixtures.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using analysis::byte_counts;
using analysis::text_file;
using analysis::text_file_options;
using text_file_fixtures::counts_of;
using test_support::scratch_dir;
using test_support::text_mode_data;

text_file_options with_block(std::size_t block_size) {
    text_file_options options;
    options.block_size = block_size;
    return options;
}

// Every long stretch read straight from the disk where the system allows it, in blocks of
// two pages, whether or not the file is in the page cache.
void read_from_disk(text_file_options& options) {
    options.disk_block_size = 8192;
    options.min_disk_read_size = 1;
    options.disk_read_always = true;
}

// Every stretch read through the page cache, however long and wherever it is.
void read_through_cache(text_file_options& options) {
    options.min_disk_read_size = std::numeric_limits<std::uint64_t>::max();
}

// What this process has read through the system so far, where the system tells.
std::optional<std::uint64_t> bytes_read_by_this_process() {
    std::ifstream io("/proc/self/io");
    std::string field;
    std::uint64_t value = 0;
    while (io >> field >> value)
        if (field == "rchar:") return value;
    return std::nullopt;
}

byte_counts counted(text_file& file) {
    byte_counts counts{};
    file.count_rest(counts);
    return counts;
}

struct contents_case {
    const char* what;
    std::string raw;
};

class text_file_contents : public testing::TestWithParam<contents_case> {
protected:
    scratch_dir dir;
};

// Counting gives text mode's bytes and ends failed and at the end, with reads of 1 and 3
// bytes crossing every position and one read holding the whole file; a second count finds
// nothing more and adds to the counts held, never replacing them.
TEST_P(text_file_contents, count_rest_agrees_with_text_mode) {
    const std::string name = dir.write("f.txt", GetParam().raw);
    const byte_counts expected = counts_of(text_mode_data(GetParam().raw));
    for (const std::size_t block : {1, 3, 4096}) {
        SCOPED_TRACE("block " + std::to_string(block));
        text_file file(name, with_block(block));
        ASSERT_FALSE(file.fail());
        byte_counts counts = counted(file);
        EXPECT_EQ(counts, expected);
        EXPECT_TRUE(file.fail());
        EXPECT_TRUE(file.eof());
        file.count_rest(counts);
        EXPECT_EQ(counts, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    cases, text_file_contents,
    testing::Values(contents_case{"empty", ""},
                    contents_case{"plain", "ab c\n\tz\xFF\x80\x01"},
                    contents_case{"crlf", "a\r\nbb\r\n\r\n"},
                    contents_case{"only_cr", "\r\r\r"},
                    contents_case{"ctrl_z_ends", "ab\x1A" "cd\nef"},
                    contents_case{"second_ctrl_z_irrelevant", "a\x1A" "b\x1A" "c"},
                    contents_case{"ctrl_z_first", "\x1A" "abc"},
                    contents_case{"cr_then_ctrl_z_last", "xy\r\x1A"},
                    contents_case{"nul_bytes", std::string("a\0b\0", 4)}),
    [](const auto& info) { return std::string(info.param.what); });

struct unopenable_case {
    const char* what;
    std::string (*make)(const scratch_dir&);
};

class text_file_unopenable : public testing::TestWithParam<unopenable_case> {
protected:
    scratch_dir dir;
};

// A FIFO without a writer would hang a blocking open; the test finishing shows it does not.
TEST_P(text_file_unopenable, fails_from_the_start_without_reaching_the_end) {
    text_file file(GetParam().make(dir));
    EXPECT_TRUE(file.fail());
    EXPECT_FALSE(file.eof());
    byte_counts counts{};
    counts[65] = 7;
    file.count_rest(counts);
    byte_counts expected{};
    expected[65] = 7;
    EXPECT_EQ(counts, expected);
    EXPECT_TRUE(file.fail());
    EXPECT_FALSE(file.eof());
}

INSTANTIATE_TEST_SUITE_P(
    cases, text_file_unopenable,
    testing::Values(
        unopenable_case{"empty_name", [](const scratch_dir&) { return std::string(); }},
        unopenable_case{"missing", [](const scratch_dir& d) { return (d.path() / "none.txt").string(); }},
        unopenable_case{"directory", [](const scratch_dir& d) { return d.path().string(); }},
        unopenable_case{"fifo",
                        [](const scratch_dir& d) {
                            std::string name = (d.path() / "fifo").string();
                            EXPECT_EQ(::mkfifo(name.c_str(), 0600), 0);
                            return name;
                        }},
        unopenable_case{"device", [](const scratch_dir&) { return std::string("/dev/null"); }}),
    [](const auto& info) { return std::string(info.param.what); });

// The name is the system's bytes as they are: UTF-8, or bytes that are not (a name from an
// old archive in code page 852), open exactly their own file and never a look-alike.
TEST(text_file_name, is_given_to_the_system_byte_for_byte) {
    const scratch_dir dir;
    const std::string utf8_name = "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87";  // zażółć
    const std::string cp852_name = "za\xBE\xA2\x88\x86";             // the same in code page 852
    dir.write(utf8_name, "utf");
    dir.write(cp852_name, "dos");
    for (const auto& [name, text] : {std::pair{utf8_name, "utf"}, std::pair{cp852_name, "dos"}}) {
        text_file file((dir.path().string() + "/") + name);
        ASSERT_FALSE(file.fail()) << text;
        EXPECT_EQ(counted(file), counts_of(text));
    }
}

// The system would stop reading the name at a zero byte: the file before it must not open.
TEST(text_file_name, holding_a_zero_byte_opens_nothing) {
    const scratch_dir dir;
    const std::string name = dir.write("a", "short");
    const text_file file(name + std::string("\0b", 2));
    EXPECT_TRUE(file.fail());
}

// The system's memory file of this process claims to be a regular file, but nothing is
// mapped at its offset 0, so reading there is a real I/O error.
TEST(text_file_read_error, fails_without_reaching_the_end) {
    text_file file("/proc/self/mem");
    if (file.fail()) GTEST_SKIP() << "/proc/self/mem cannot be opened here";
    EXPECT_EQ(counted(file), byte_counts{});
    EXPECT_TRUE(file.fail());
    EXPECT_FALSE(file.eof());
}

// Files of the process table say their size is 0 and still hold data.
TEST(text_file_size, is_read_past_when_the_file_holds_more) {
    std::ifstream reference("/proc/self/cmdline", std::ios::binary);
    const std::string raw{std::istreambuf_iterator<char>(reference), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(raw.empty());
    text_file file("/proc/self/cmdline");
    byte_counts counts{};
    file.count_rest(counts);
    EXPECT_EQ(counts, counts_of(text_mode_data(raw)));
    EXPECT_TRUE(file.eof());
}

// A file that changes between opening and counting: one that grows is counted as it was
// when it opened, one that shrinks as far as it goes, on one thread, on several and read
// straight from the disk.
struct changed_file_case {
    const char* what;
    std::size_t size_after;  // the size it is cut to, or the size it grows to
    unsigned threads;
    bool from_disk = false;
};

class text_file_changed : public testing::TestWithParam<changed_file_case> {
protected:
    scratch_dir dir;
};

TEST_P(text_file_changed, is_counted_up_to_the_size_it_had_on_opening_or_as_far_as_it_goes) {
    const std::size_t opened_size = 100000;
    const std::string name = dir.write("f.txt", std::string(opened_size, 'a'));
    text_file_options options = with_block(4096);
    options.threads = GetParam().threads;
    options.min_part_size = 1;
    if (GetParam().from_disk) read_from_disk(options);
    text_file file(name, options);
    ASSERT_FALSE(file.fail());
    if (GetParam().size_after > opened_size) {
        std::ofstream grow(name, std::ios::binary | std::ios::app);
        grow << std::string(GetParam().size_after - opened_size, 'b');
    } else {
        ASSERT_EQ(::truncate(name.c_str(), static_cast<off_t>(GetParam().size_after)), 0);
    }
    byte_counts expected{};
    expected['a'] = static_cast<std::int64_t>(std::min(opened_size, GetParam().size_after));
    EXPECT_EQ(counted(file), expected);
    EXPECT_TRUE(file.eof());
    EXPECT_EQ(file.cut_short(), GetParam().size_after < opened_size);
}

INSTANTIATE_TEST_SUITE_P(cases, text_file_changed,
                         testing::Values(changed_file_case{"grown_one_thread", 250000, 1},
                                         changed_file_case{"grown_four_threads", 250000, 4},
                                         changed_file_case{"shrunk_one_thread", 30001, 1},
                                         changed_file_case{"shrunk_four_threads", 30001, 4},
                                         changed_file_case{"emptied", 0, 4},
                                         changed_file_case{"grown_from_disk", 250000, 1, true},
                                         changed_file_case{"shrunk_from_disk", 30001, 1, true},
                                         changed_file_case{"shrunk_from_disk_two_threads", 30001, 2, true},
                                         changed_file_case{"emptied_from_disk", 0, 1, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// A writer that keeps appending while the file is counted cannot keep the count going. The
// count starts once the file has grown past its size on opening, and the writer stops after
// 64 MiB, so that a count that followed it would end, with bytes 'b' counted.
TEST(text_file_growing, is_counted_to_its_size_on_opening_while_a_writer_appends) {
    const scratch_dir dir;
    const std::size_t opened_size = std::size_t{1} << 20;
    const std::string name = dir.write("f.txt", std::string(opened_size, 'a'));
    for (const unsigned threads : {1U, 4U}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        ASSERT_EQ(::truncate(name.c_str(), static_cast<off_t>(opened_size)), 0);
        text_file_options options = with_block(4096);
        options.threads = threads;
        options.min_part_size = 1;
        text_file file(name, options);
        std::atomic<bool> grown{false};
        std::atomic<bool> counted{false};
        std::thread writer([&] {
            std::ofstream grow(name, std::ios::binary | std::ios::app);
            const std::string more(4096, 'b');
            for (int block = 0; block < 16384 && !counted; ++block) {
                grow.write(more.data(), static_cast<std::streamsize>(more.size())).flush();
                grown = true;
            }
            grown = true;
        });
        while (!grown) std::this_thread::yield();
        byte_counts counts{};
        file.count_rest(counts);
        counted = true;
        writer.join();
        byte_counts expected{};
        expected['a'] = static_cast<std::int64_t>(opened_size);
        EXPECT_EQ(counts, expected);
        EXPECT_TRUE(file.eof());
    }
}

// The address space this process holds now, in bytes, where the system tells.
std::optional<std::uint64_t> address_space_held() {
    std::ifstream status("/proc/self/status");
    std::string field;
    while (status >> field) {
        std::uint64_t kib = 0;
        if (field == "VmSize:" && status >> kib) return kib << 10;
    }
    return std::nullopt;
}

// A count whose threads or buffers the system refuses, in a child process whose address
// space may grow by `headroom` past what it holds: with the room for two of the system's
// thread stacks (and so for every thread of a count through the cache, whose stacks are its
// own and small), for buffers but no thread, and for nothing at all; counting the characters
// too, with room for all, and for a buffer but not the tables of the characters, which once
// ended the process when the first letter past ASCII was met.
struct memory_limit_case {
    const char* what;
    std::uint64_t headroom;
    bool from_disk;
    bool counted;  // else a read error
    bool characters = false;  // counted as UTF-8 too, the text's letters past ASCII among them
};

void PrintTo(const memory_limit_case& c, std::ostream* out) { *out << c.what; }

class text_file_under_a_memory_limit : public testing::TestWithParam<memory_limit_case> {
protected:
    scratch_dir dir;
};

TEST_P(text_file_under_a_memory_limit, counts_exactly_with_what_it_can_have_or_reports_a_read_error) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer takes address space of its own for every thread";
#endif
    const memory_limit_case& c = GetParam();
    const std::string raw = std::string(std::size_t{8} << 20, 'a') + "b \u0142\r\n";
    text_file_options options = with_block(std::size_t{256} << 10);
    options.threads = 6;
    options.min_part_size = 1;
    if (c.from_disk) read_from_disk(options);
    else read_through_cache(options);
    // Opened and reckoned here, so that the child allocates nothing but what the count takes.
    text_file file(dir.write("f.txt", raw), options);
    const byte_counts expected = counts_of(text_mode_data(raw));
    ASSERT_FALSE(file.fail());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::optional<std::uint64_t> held = address_space_held();
        const rlimit limit{held.value_or(0) + c.headroom, held.value_or(0) + c.headroom};
        if (!held || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(2);
        try {
            byte_counts counts{};
            analysis::character_counts characters;
            if (c.characters)
                file.count_rest(counts, characters);
            else
                file.count_rest(counts);
            const bool characters_as_expected =
                !c.characters || characters.points() == analysis::code_point_counts{{U'\u0142', 1}};
            const bool as_expected =
                c.counted ? file.eof() && counts == expected && characters_as_expected : file.fail() && !file.eof();
            ::_exit(as_expected ? 0 : 1);
        } catch (...) {
            ::_exit(3);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    const char* const failures[] = {"", "another count or end", "no limit could be set", "an exception from the count"};
    EXPECT_EQ(WEXITSTATUS(status), 0) << failures[std::min(WEXITSTATUS(status), 3)];
}

INSTANTIATE_TEST_SUITE_P(
    cases, text_file_under_a_memory_limit,
    testing::Values(memory_limit_case{"two_threads", std::uint64_t{20} << 20, false, true},
                    memory_limit_case{"no_thread", std::uint64_t{4} << 20, false, true},
                    memory_limit_case{"nothing", 0, false, false},
                    memory_limit_case{"two_threads_from_disk", std::uint64_t{20} << 20, true, true},
                    memory_limit_case{"no_thread_from_disk", std::uint64_t{4} << 20, true, true},
                    memory_limit_case{"nothing_from_disk", 0, true, false},
                    memory_limit_case{"characters_on_threads", std::uint64_t{20} << 20, false, true, true},
                    memory_limit_case{"characters_without_their_tables", std::uint64_t{768} << 10, false, false, true},
                    memory_limit_case{"characters_from_disk", std::uint64_t{20} << 20, true, true, true}),
    [](const auto& info) { return std::string(info.param.what); });

struct progress_call {
    std::uint64_t done;
    std::uint64_t size;
    std::thread::id thread;
};

// Every report the watch gets, and whether it was asked for a stop before it.
class text_file_progress : public testing::Test {
protected:
    std::vector<progress_call> calls;
    std::size_t stop_checks = 0;
    analysis::count_watch record(std::chrono::steady_clock::duration first_report_delay = {}) {
        return {[this] {
                    ++stop_checks;
                    return false;
                },
                [this](std::uint64_t done, std::uint64_t size) {
                    calls.push_back({done, size, std::this_thread::get_id()});
                },
                first_report_delay};
    }
    scratch_dir dir;
};

TEST_F(text_file_progress, is_reported_from_the_calling_thread_with_the_size_at_open) {
    const std::string raw(std::size_t{1} << 20, 'a');
    const std::string name = dir.write("f.txt", raw);
    for (const unsigned threads : {1U, 4U}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        calls.clear();
        text_file_options options = with_block(4096);
        options.threads = threads;
        options.min_part_size = 1;
        options.progress_interval = {};
        text_file file(name, options);
        byte_counts counts{};
        file.count_rest(counts, record());
        EXPECT_EQ(counts[static_cast<unsigned char>('a')], static_cast<std::int64_t>(raw.size()));
        if (threads == 1) {
            EXPECT_EQ(calls.size(), raw.size() / 4096);
        }
        std::uint64_t last = 0;
        for (const progress_call& call : calls) {
            EXPECT_EQ(call.thread, std::this_thread::get_id());
            EXPECT_EQ(call.size, raw.size());
            EXPECT_GE(call.done, last);
            EXPECT_LE(call.done, raw.size());
            last = call.done;
        }
    }
}

// Every interval asks whether to stop; the progress is told only after the first report's
// delay.
TEST_F(text_file_progress, is_told_once_the_first_delay_has_passed) {
    const std::string name = dir.write("f.txt", std::string(std::size_t{64} << 10, 'a'));
    for (const bool delay_passed : {false, true}) {
        SCOPED_TRACE(delay_passed ? "no delay" : "a delay longer than the count");
        calls.clear();
        stop_checks = 0;
        text_file_options options = with_block(4096);
        options.threads = 1;
        options.progress_interval = {};
        text_file file(name, options);
        byte_counts counts{};
        file.count_rest(counts, record(delay_passed ? std::chrono::hours(0) : std::chrono::hours(1)));
        EXPECT_GT(stop_checks, 0U);
        EXPECT_EQ(calls.size(), delay_passed ? stop_checks : 0U);
    }
}

TEST_F(text_file_progress, is_not_reported_for_counting_done_at_once) {
    text_file file(dir.write("f.txt", "short\n"));
    byte_counts counts{};
    file.count_rest(counts, record());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(stop_checks, 0U);
}

// The progress report may throw: the counting threads stop and are joined before the
// exception leaves count_rest (a thread left running would touch freed state).
TEST_F(text_file_progress, that_throws_leaves_count_rest_with_its_threads_joined) {
    const std::string name = (dir.path() / "zeros").string();
    {
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t{64} << 20), 0);
        ::close(fd);
    }
    for (const bool from_disk : {false, true}) {
        SCOPED_TRACE(from_disk ? "from the disk" : "through the cache");
        text_file_options options = with_block(4096);
        options.threads = 2;
        if (from_disk) read_from_disk(options);
        else read_through_cache(options);
        options.progress_interval = {};
        text_file file(name, options);
        byte_counts counts{};
        analysis::count_watch throwing;
        throwing.progress = [](std::uint64_t, std::uint64_t) { throw std::runtime_error("stop"); };
        EXPECT_THROW(file.count_rest(counts, throwing), std::runtime_error);
    }
}

// A stop the watch asks for ends the counting at once, on one thread, on several and
// straight from the disk: no report after it, the file failed, not at its end, far from all
// of it counted.
TEST_F(text_file_progress, that_asks_for_a_stop_ends_the_counting_there) {
    const std::string name = (dir.path() / "zeros").string();
    // A hole: nothing on disk, and far more than the test could wait for, so that a thread
    // that went on counting after the stop would keep the count from ending.
    constexpr off_t size = off_t{1} << 40;
    constexpr std::uint64_t well_under_way = std::uint64_t{32} << 20;
    constexpr std::uint64_t in_flight_at_most = std::uint64_t{64} << 20;
    {
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        const bool sized = ::ftruncate(fd, size) == 0;
        ::close(fd);
        if (!sized) GTEST_SKIP() << "no sparse files of 1 TiB on this file system";
    }
    struct way_of_counting {
        const char* what;
        unsigned threads;
        bool from_disk;
    };
    for (const way_of_counting way :
         {way_of_counting{"one thread", 1, false}, way_of_counting{"two threads", 2, false},
          way_of_counting{"from the disk", 1, true}, way_of_counting{"from the disk on two threads", 2, true}}) {
        SCOPED_TRACE(way.what);
        text_file_options options = with_block(4096);
        options.threads = way.threads;
        if (way.from_disk) {
            read_from_disk(options);
            // Zeros count slower than a hole reads, so every counting thread finds a block
            // waiting when the stop comes.
            options.disk_block_size = std::size_t{4} << 20;
        } else {
            read_through_cache(options);
        }
        options.progress_interval = {};
        text_file file(name, options);
        int reports = 0;
        int stopped_at = 0;
        std::optional<std::uint64_t> read_at_stop;
        analysis::count_watch watch;
        // Asked for a stop at the report after the one well into the count, every thread busy.
        watch.stop_wanted = [&] { return stopped_at > 0; };
        watch.progress = [&](std::uint64_t done, std::uint64_t) {
            ++reports;
            if (done >= well_under_way && stopped_at == 0) {
                stopped_at = reports;
                read_at_stop = bytes_read_by_this_process();
            }
        };
        byte_counts counts{};
        file.count_rest(counts, watch);
        EXPECT_GT(stopped_at, 0);
        EXPECT_EQ(reports, stopped_at);
        // Nothing read after the stop but the blocks already asked for.
        const std::optional<std::uint64_t> read_at_end = bytes_read_by_this_process();
        if (read_at_stop && read_at_end) {
            EXPECT_LT(*read_at_end - *read_at_stop, in_flight_at_most);
        }
        EXPECT_TRUE(file.fail());
        EXPECT_FALSE(file.eof());
        EXPECT_LT(counts[0], size);
    }
}

}  // namespace
