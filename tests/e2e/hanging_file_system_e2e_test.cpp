// A file on a file system whose server hangs in a read or in an open: the program answers a
// Ctrl-C and the ending signals at once, gives the terminal back, and takes a resize during a
// slow open for no reason to refuse the name.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string_view>

#include "tests/e2e/dialogue_fixture.h"
#include "tests/e2e/stalled_mount.h"

namespace {

using namespace dialogue;
using test_support::exited_with;
using test_support::killed_by;

#ifdef ZK_STALLED_FILE_SYSTEM
::testing::AssertionResult terminal_given_back_at_once(pty_session& session) {
    if (session.wait_until(
            [&session](const vterm_screen&) {
                return test_support::same_settings(session.settings(), session.settings_at_start());
            },
            std::chrono::seconds(2)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the terminal was not given back";
}
#endif

// What ends the program while a call hangs: a key or a signal, and how the program ends.
struct hung_call_case {
    const char* name;
    const char* hangs;       // where the server hangs, as it names it
    std::string_view typed;  // when empty, `sig` is sent
    int sig;
};

void PrintTo(const hung_call_case& c, std::ostream* out) { *out << c.name; }

class hung_call : public ::testing::TestWithParam<hung_call_case> {};

// The terminal comes back at once; the process itself ends only once the server answers
// (the system holds it till then), by the job's interrupt for a Ctrl-C.
TEST_P(hung_call, ends_the_program_and_gives_the_terminal_back_at_once) {
#ifndef ZK_STALLED_FILE_SYSTEM
    GTEST_SKIP() << "built without the FUSE library";
#else
    const hung_call_case& c = GetParam();
    const test_files files;
    const auto session = start_at_form();
    const stalled_mount mount(std::filesystem::current_path() / "stoi", c.hangs);
    if (!mount.serving()) GTEST_SKIP() << "no FUSE mount here (needs /dev/fuse and the right to mount)";
    session->send("stoi/stoi.txt\r");
    if (std::string_view(c.hangs) == "read")
        ASSERT_TRUE(a_thread_waits_in_a_read(session->pid())) << "the file never read";
    else
        ASSERT_TRUE(a_thread_waits_in_an_open(session->pid())) << "the file never opened";
    if (c.typed.empty())
        session->signal(c.sig);
    else
        session->send(c.typed);
    EXPECT_TRUE(terminal_given_back_at_once(*session));
    mount.release();
    EXPECT_EQ(session->wait_exit(), c.typed.empty() ? exited_with(128 + c.sig) : killed_by(SIGINT))
        << session->screen_dump();
    expect_terminal_given_back_below_the_screen(*session);
#endif
}

INSTANTIATE_TEST_SUITE_P(file_systems, hung_call,
                         ::testing::Values(hung_call_case{"ctrl_c_in_a_read", "read", "\x03", 0},
                                           hung_call_case{"ctrl_c_in_an_open", "open", "\x03", 0},
                                           hung_call_case{"sigterm_in_an_open", "open", {}, SIGTERM},
                                           hung_call_case{"sighup_in_an_open", "open", {}, SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

// A resize is a signal: one that interrupts a slow open is no reason to call the name bad.
TEST(slow_open, a_resize_meanwhile_still_opens_and_counts_the_file) {
#ifndef ZK_STALLED_FILE_SYSTEM
    GTEST_SKIP() << "built without the FUSE library";
#else
    const test_files files;
    const auto session = start_at_form();
    const stalled_mount mount(std::filesystem::current_path() / "stoi", "slow_open");
    if (!mount.serving()) GTEST_SKIP() << "no FUSE mount here (needs /dev/fuse and the right to mount)";
    session->send("stoi/stoi.txt\r");
    ASSERT_TRUE(a_thread_waits_in_an_open(session->pid())) << "the file never opened";
    session->resize(100, 30);
    session->resize(80, 25);
    mount.release();
    EXPECT_TRUE(reaches(*session, [](const vterm_screen& s) { return total_is(s, "1048576"); }, "the file's total"));
    session->send("\x1b");
    EXPECT_TRUE(reaches(*session, waiting_at(end_prompt), "the end prompt"));
#endif
}

}  // namespace
