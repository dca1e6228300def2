// A count that cannot have the threads or the memory it would take counts with fewer, down
// to one thread, and shows the same numbers; the dialogue goes on as after any count. What the
// program cannot do without (descriptors for its terminal and the file, room on its stack)
// ends it with a line that says what ran out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/dialogue_fixture.h"
#include "tests/e2e/program_for_anyone.h"

namespace {

using namespace dialogue;

// Worth six threads; the larger one is dropped from the page cache first, so that its count
// waits on the disk while the threads' parts fill the cache again.
constexpr std::size_t cached_size = std::size_t{48} << 20;
constexpr std::size_t cold_size = std::size_t{80} << 20;

// The program run under a limit: the command that sets it, the program's path after it.
struct limit_case {
    const char* what;
    std::vector<std::string> command;
    bool cold = false;
};

void PrintTo(const limit_case& c, std::ostream* out) { *out << c.what; }

// No more than 16,000 KiB of address space: room for the program and one thread's stack at
// most.
const std::vector<std::string> memory_limit = {"/usr/bin/prlimit", "--as=16384000"};

// Not one thread more than the process itself. The superuser is not held to the limit, so a
// test run as root runs the program as nobody.
std::vector<std::string> one_process_limit() {
    if (::geteuid() != 0) return {"/usr/bin/prlimit", "--nproc=1:1"};
    return {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/prlimit",
            "--nproc=1:1"};
}

// The file dropped from the page cache, where the system lets it go.
void drop_from_cache(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    // cppcheck-suppress resourceLeak ; it returns only when no file was opened
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::fsync(fd), 0);
    EXPECT_EQ(::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED), 0);
    ::close(fd);
}

class counting_under_a_limit : public ::testing::TestWithParam<limit_case> {};

TEST_P(counting_under_a_limit, counts_exactly_with_fewer_threads_and_the_dialogue_goes_on) {
    const limit_case& c = GetParam();
#ifdef __SANITIZE_ADDRESS__
    // The address sanitizer reserves far more address space than the limit leaves.
    if (c.command == memory_limit) GTEST_SKIP() << "the sanitizer cannot run in 16,000 KiB of address space";
#endif
    const test_files files;
    const std::size_t size = c.cold ? cold_size : cached_size;
    files.write("duzy.txt", std::string(size, 'a'));
    if (c.cold) drop_from_cache("duzy.txt");

    std::vector<std::string> arguments(c.command.begin() + 1, c.command.end());
    arguments.emplace_back(program_runnable_by_anyone());  // the folder opened to it too
    pty_session::options how;
    how.arguments = arguments;
    // The leak check at the end would start a thread of its own.
    how.environment = {"ASAN_OPTIONS=detect_leaks=0"};
    const auto session = start_at_form(c.command.front(), how);
    session->send("duzy.txt\r");
    ASSERT_TRUE(reaches(*session, waiting_at(end_prompt), "the end prompt after the count"));
    EXPECT_TRUE(total_is(session->screen(), std::to_string(size)));
    EXPECT_TRUE(ends_through_closing_screen(*session));
}

INSTANTIATE_TEST_SUITE_P(cases, counting_under_a_limit,
                         ::testing::Values(limit_case{"little_memory", memory_limit},
                                           limit_case{"little_memory_out_of_the_page_cache", memory_limit, true},
                                           limit_case{"no_thread", one_process_limit()},
                                           limit_case{"no_thread_out_of_the_page_cache", one_process_limit(), true}),
                         [](const auto& info) { return std::string(info.param.what); });

// A limit the program cannot work under: the command that sets it, whether the name of a file
// is typed before it runs out, and what the program says then.
struct shortage_case {
    const char* what;
    std::vector<std::string> command;
    bool at_the_file;
    std::string_view said;
};

void PrintTo(const shortage_case& c, std::ostream* out) { *out << c.what; }

class running_short : public ::testing::TestWithParam<shortage_case> {};

TEST_P(running_short, says_what_ran_out_and_ends_with_1_the_terminal_given_back) {
    const shortage_case& c = GetParam();
#ifdef __SANITIZE_ADDRESS__
    if (c.command.back().starts_with("--stack")) GTEST_SKIP() << "the sanitizer itself needs more stack";
    // The sanitizer checks an object's type at a virtual call through a pipe of its own: once
    // the file has used up the descriptors, it takes the terminal's calls for ones on a broken
    // object. Out of descriptors before the terminal opens, the program makes no such call.
    if (c.at_the_file && c.command.back().starts_with("--nofile"))
        GTEST_SKIP() << "the sanitizer itself needs a descriptor";
#endif
    const test_files files;
    files.write("a.txt", "abc");
    std::vector<std::string> arguments(c.command.begin() + 1, c.command.end());
    arguments.emplace_back(program_under_test());
    pty_session::options how;
    how.arguments = arguments;
    std::unique_ptr<pty_session> session;
    if (c.at_the_file) {
        session = start_at_form(c.command.front(), how);
        session->send("a.txt\r");
    } else {
        session = std::make_unique<pty_session>(c.command.front(), how);
    }
    EXPECT_EQ(session->wait_exit(), test_support::exited_with(1)) << session->screen_dump();
    EXPECT_NE(session->output().find(c.said), std::string::npos) << session->output();
    EXPECT_TRUE(test_support::same_settings(session->settings(), session->settings_at_start()));
}

constexpr std::string_view descriptors_ran_out = "the process's limit of open files ran out (ulimit -n)";

INSTANTIATE_TEST_SUITE_P(
    cases, running_short,
    ::testing::Values(
        shortage_case{"descriptors_for_the_terminal", {"/usr/bin/prlimit", "--nofile=4"}, false, descriptors_ran_out},
        shortage_case{"descriptors_for_the_file", {"/usr/bin/prlimit", "--nofile=5"}, true, descriptors_ran_out},
        shortage_case{"room_on_the_stack", {"/usr/bin/prlimit", "--stack=65536"}, false, "the stack is too small"},
        // Less than the locale's character sets and the terminal's sequences take, and more
        // than the dynamic loader needs to map the C library before the program runs: at
        // 16 KiB where the system happens to place the stack leaves it short now and then.
        shortage_case{"a_stack_of_20_kib", {"/usr/bin/prlimit", "--stack=20480"}, false, "the stack is too small"}),
    [](const auto& info) { return std::string(info.param.what); });

// The waits at which the open-files limit is taken away.
enum class limited_wait { opening_screen, name_prompt, pipe_wait };

struct limited_wait_case {
    const char* name;
    limited_wait where;
};

void PrintTo(const limited_wait_case& c, std::ostream* out) { *out << c.name; }

class descriptors_taken_away : public ::testing::TestWithParam<limited_wait_case> {};

// prlimit --nofile=0 from outside: the wait for keys, which poll() makes, is refused from then
// on, and the program says why instead of ending without a word.
TEST_P(descriptors_taken_away, at_a_wait_end_the_program_saying_what_ran_out) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer itself needs a descriptor";
#endif
    std::unique_ptr<pty_session> session;
    pty_session::options how;
    switch (GetParam().where) {
        case limited_wait::opening_screen:
            session = std::make_unique<pty_session>(program_under_test());
            ASSERT_TRUE(reaches(*session, at_opening_screen, "the opening screen"));
            break;
        case limited_wait::name_prompt: session = start_at_form(); break;
        case limited_wait::pipe_wait:
            how.standard_input = pty_session::input::pipe;
            session = start_at_form(how);
            break;
    }
    const rlimit none{0, 0};
    ASSERT_EQ(::prlimit(session->pid(), RLIMIT_NOFILE, &none, nullptr), 0);
    session->signal(SIGWINCH);  // the wait returns to answer it; the next one is refused
    EXPECT_EQ(session->wait_exit(), test_support::exited_with(1)) << session->screen_dump();
    EXPECT_NE(session->output().find(descriptors_ran_out), std::string::npos) << session->output();
    test_support::expect_terminal_given_back(*session);
}

INSTANTIATE_TEST_SUITE_P(waits, descriptors_taken_away,
                         ::testing::Values(limited_wait_case{"at_the_opening_screen", limited_wait::opening_screen},
                                           limited_wait_case{"at_the_name_prompt", limited_wait::name_prompt},
                                           limited_wait_case{"at_the_pipe_wait", limited_wait::pipe_wait}),
                         [](const auto& info) { return std::string(info.param.name); });

// The program with its `failing`th allocation of the terminal's setup failing, 0 for none
// (allocation_fault.cpp); how many the setup made goes to `count_file`, where named.
pty_session::options with_allocation_fault(long failing, const std::string& count_file = {}) {
    pty_session::options how;
    how.environment = {std::string("LD_PRELOAD=") + ZK_ALLOCATION_FAULT, "ZK_ALLOCATION_FAULT=" + std::to_string(failing)};
    if (!count_file.empty()) how.environment.push_back("ZK_ALLOCATION_COUNT=" + count_file);
    return how;
}

// Each allocation from the locale's character set to the opening screen drawn fails in turn:
// every one ends the program with "out of memory" and status 1, the terminal as it was, or is
// one the program does without, and the opening screen comes as ever.
TEST(memory_running_out, at_any_allocation_of_the_setup_is_said_and_gives_the_terminal_back) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer allocates by its own calls, which the preloaded ones do not see";
#endif
    const test_files files;
    long allocations = 0;
    {
        pty_session counted(program_under_test(), with_allocation_fault(0, "allocations"));
        ASSERT_TRUE(reaches(counted, at_opening_screen, "the opening screen"));
        // Its wait, where the count is written, may come just after the screen: ended first.
        counted.signal(SIGTERM);
        ASSERT_EQ(counted.wait_exit(), test_support::exited_with(128 + SIGTERM));
    }
    std::ifstream("allocations") >> allocations;
    ASSERT_GT(allocations, 0) << "the preloaded allocations were never called";
    for (long failing = 1; failing <= allocations; ++failing) {
        SCOPED_TRACE("allocation " + std::to_string(failing) + " of " + std::to_string(allocations));
        pty_session session(program_under_test(), with_allocation_fault(failing));
        if (session.wait_until(at_opening_screen)) {
            session.signal(SIGTERM);
            EXPECT_EQ(session.wait_exit(), test_support::exited_with(128 + SIGTERM));
            test_support::expect_terminal_given_back(session);
            continue;
        }
        EXPECT_EQ(session.wait_exit(), test_support::exited_with(1)) << session.screen_dump();
        EXPECT_NE(session.output().find("out of memory"), std::string::npos) << session.output();
        EXPECT_TRUE(test_support::same_settings(session.settings(), session.settings_at_start()));
        // Where the program had drawn on the terminal, its modes are put back too.
        if (session.output().find('\x1b') != std::string::npos) {
            EXPECT_NE(session.output().rfind(test_support::restored_modes), std::string::npos) << session.output();
        }
    }
}

}  // namespace
