// A count that cannot have the threads or the memory it would take counts with fewer, down
// to one thread, and shows the same numbers; the dialogue goes on as after any count.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogue_fixture.h"

namespace {

using namespace dialogue;

// Worth six threads; the larger one, once out of the page cache, is read straight from the
// disk through a ring of buffers in huge pages, with threads of its own.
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
    // Readable by whoever the program runs as.
    std::filesystem::permissions(std::filesystem::current_path(), std::filesystem::perms::others_read |
                                                                      std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);

    std::vector<std::string> arguments(c.command.begin() + 1, c.command.end());
    arguments.emplace_back(program_under_test());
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

}  // namespace
