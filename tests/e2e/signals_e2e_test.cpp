// How the program ends when something outside it asks: Ctrl-C as the terminal's interrupt of
// the whole job, a terminal that goes away, and a signal that comes while the program is
// stuck in a call that does not return.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <termios.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <string>

#include "dialogue_fixture.h"

namespace {

using namespace dialogue;
using test_support::exited_with;
using test_support::killed_by;

constexpr std::string_view ctrl_c = "\x03";

// The program as the last of a job that a shell without job control runs, under job_shell's
// job control: the shell's command line (sh -c), with the program as "$0".
std::unique_ptr<pty_session> start_in_shell_job(const std::string& command_line) {
    pty_session::options how;
    how.arguments = {"/bin/sh", "-c", command_line, program_under_test()};
    return start_at_form(ZK_TOOL_job_shell, how);
}

// --- Ctrl-C ----------------------------------------------------------------------------

// In raw mode Ctrl-C is only a key: unless the program passes it on, the rest of its job
// never hears it, and the shell's prompt waits for the job's slowest process.
TEST(ctrl_c, at_the_pipe_wait_interrupts_the_whole_pipeline) {
    const auto session = start_in_shell_job("sleep 100 | \"$0\"");
    session->send(ctrl_c);
    EXPECT_EQ(session->wait_exit(), killed_by(SIGINT)) << session->screen_dump();
}

// The shell sees an interrupted job, and a loop around the program stops with it.
TEST(ctrl_c, during_the_count_stops_a_shell_loop_around_the_program) {
    const test_files files;
    if (!files.write_sparse("ogromny.txt", endless_size, "abc")) GTEST_SKIP() << "no sparse files on this file system";
    const auto session = start_in_shell_job("while :; do \"$0\"; done");
    session->send("ogromny.txt\r");
    ASSERT_TRUE(reaches(*session, shows_progress, "the counting's progress"));
    session->send(ctrl_c);
    EXPECT_EQ(session->wait_exit(), killed_by(SIGINT)) << session->screen_dump();
}

// --- A terminal that goes away -----------------------------------------------------------

enum class hangup_wait { opening_screen, name_typed, name_piped, count };

struct hangup_case {
    const char* name;
    hangup_wait where;
};

void PrintTo(const hangup_case& c, std::ostream* out) { *out << c.name; }

class terminal_gone : public ::testing::TestWithParam<hangup_case> {};

// Whatever the program waits for, its terminal going away is a hangup, as SIGHUP's status.
TEST_P(terminal_gone, at_every_wait_ends_the_program_as_a_hangup) {
    const test_files files;
    std::unique_ptr<pty_session> session;
    switch (GetParam().where) {
        case hangup_wait::opening_screen:
            session = std::make_unique<pty_session>(program_under_test());
            ASSERT_TRUE(reaches(*session, at_opening_screen, "the opening screen"));
            break;
        case hangup_wait::name_typed:
            session = start_at_form();
            session->send("ab");
            ASSERT_TRUE(reaches(*session, [](const vterm_screen& s) { return field(s) == echoed("ab"); }, "ab typed"));
            break;
        case hangup_wait::name_piped: {
            pty_session::options how;
            how.standard_input = pty_session::input::pipe;
            session = start_at_form(how);
            break;
        }
        case hangup_wait::count:
            if (!files.write_sparse("ogromny.txt", endless_size, "abc")) GTEST_SKIP() << "no sparse files here";
            session = start_at_form();
            session->send("ogromny.txt\r");
            ASSERT_TRUE(reaches(*session, shows_progress, "the counting's progress"));
            break;
    }
    session->hang_up();
    EXPECT_EQ(session->wait_exit(), exited_with(128 + SIGHUP));
}

INSTANTIATE_TEST_SUITE_P(waits, terminal_gone,
                         ::testing::Values(hangup_case{"at_the_opening_screen", hangup_wait::opening_screen},
                                           hangup_case{"at_the_name_prompt", hangup_wait::name_typed},
                                           hangup_case{"at_the_pipe_wait", hangup_wait::name_piped},
                                           hangup_case{"during_the_count", hangup_wait::count}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A terminal whose settings calls fail --------------------------------------------

// The program with its terminal's settings calls failing as `fault` says (settings_fault.cpp).
pty_session::options with_settings_fault(const std::string& fault) {
    pty_session::options how;
    // The sanitizers' runtime would otherwise insist on being the first library loaded.
    how.environment = {std::string("LD_PRELOAD=") + ZK_SETTINGS_FAULT, "ZK_SETTINGS_FAULT=" + fault,
                       "ASAN_OPTIONS=verify_asan_link_order=0"};
    return how;
}

TEST(terminal_settings, a_call_a_signal_interrupts_is_made_again) {
    const auto session = start_at_form(with_settings_fault("interrupted"));
    EXPECT_EQ(session->settings().c_lflag & (ICANON | ECHO), 0U) << "the terminal still edits lines and echoes";
    session->send(ctrl_z);  // the input ends: the end prompt
    EXPECT_TRUE(ends_through_closing_screen(*session));
    EXPECT_TRUE(test_support::same_settings(session->settings(), session->settings_at_start()));
}

TEST(terminal_settings, a_terminal_that_refuses_them_is_no_terminal_to_draw_on) {
    pty_session session(program_under_test(), with_settings_fault("refused"));
    EXPECT_EQ(session.wait_exit(), exited_with(1)) << session.screen_dump();
    EXPECT_NE(session.output().find("brak terminala"), std::string::npos) << session.output();
}

// A terminal left raw is no success: the status says the terminal went away meanwhile.
TEST(terminal_settings, settings_that_cannot_be_given_back_are_a_hangup_not_a_success) {
    const auto session = start_at_form(with_settings_fault("refused_after_the_first"));
    session->send(ctrl_z);  // the input ends: the end prompt
    ASSERT_TRUE(esc_to_closing_screen(*session));
    session->send(" ");
    EXPECT_EQ(session->wait_exit(), exited_with(128 + SIGHUP)) << session->screen_dump();
}

// --- A signal while a call does not return ---------------------------------------------

// The program's main thread waits in a write that the terminal does not take.
bool waits_in_write(pid_t pid) {
    std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    return (call >> number) && number == SYS_write;
}

// Repaints of the whole screen, one for each resize, until the terminal, which reads none of
// them, holds no more and the program waits on it.
::testing::AssertionResult fill_the_terminal(pty_session& session) {
    using clock = std::chrono::steady_clock;
    const auto until = clock::now() + test_support::default_deadline;
    for (int resizes = 0; clock::now() < until; ++resizes) {
        session.resize(resizes % 2 == 0 ? 81 : 80, 25);
        const auto repainted = clock::now() + std::chrono::milliseconds(50);
        while (clock::now() < repainted)
            if (waits_in_write(session.pid())) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the program never waited on its terminal";
}

class stuck_in_a_write : public ::testing::TestWithParam<int> {};

// A frozen ssh link or a paused pane: the ending signal still ends the program at once, the
// terminal's settings given back without waiting for its output to drain.
TEST_P(stuck_in_a_write, an_ending_signal_still_ends_the_program_and_gives_the_settings_back) {
    const int sig = GetParam();
    const auto session = start_at_form();
    ASSERT_TRUE(fill_the_terminal(*session));
    session->signal(sig);
    EXPECT_EQ(session->wait_exit_unread(std::chrono::seconds(2)), exited_with(128 + sig));
    EXPECT_TRUE(test_support::same_settings(session->settings(), session->settings_at_start()))
        << "the terminal was left raw";
}

INSTANTIATE_TEST_SUITE_P(signals, stuck_in_a_write, ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
