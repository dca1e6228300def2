// Ctrl-C and the signals that end the program where it waits for something other than a key:
// a name from a pipe that has sent nothing yet, and the counting of a file that takes long.
// Other keys typed meanwhile stay for the key waits that follow.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>

#include "dialogue_fixture.h"

namespace {

using namespace dialogue;
using test_support::exited_with;
using test_support::killed_by;
using test_support::process_end;

constexpr std::string_view ctrl_c = "\x03";

// The name to come from a pipe that sends nothing until the test writes to it.
pty_session::options name_from_a_pipe() {
    pty_session::options how;
    how.standard_input = pty_session::input::pipe;
    return how;
}

// What ends the program, typed or sent, and how it ends: Ctrl-C as the terminal's interrupt
// would end it, by SIGINT, a signal with 128 plus its number.
struct interruption {
    const char* name;
    std::string_view typed;  // when empty, `sig` is sent
    int sig;
    process_end end;
};

void PrintTo(const interruption& c, std::ostream* out) { *out << c.name; }

void interrupt(pty_session& session, const interruption& how) {
    if (how.typed.empty()) {
        session.signal(how.sig);
    } else {
        session.send(how.typed);
    }
}

const auto interruptions =
    ::testing::Values(interruption{"ctrl_c", ctrl_c, 0, killed_by(SIGINT)},
                      interruption{"ctrl_c_after_other_keys", "ab\x1b[A\x03", 0, killed_by(SIGINT)},
                      interruption{"term", {}, SIGTERM, exited_with(128 + SIGTERM)},
                      interruption{"hup", {}, SIGHUP, exited_with(128 + SIGHUP)},
                      interruption{"int", {}, SIGINT, exited_with(128 + SIGINT)},
                      interruption{"quit", {}, SIGQUIT, exited_with(128 + SIGQUIT)});

const auto interruption_name = [](const auto& info) { return std::string(info.param.name); };

class interrupts_at_the_pipe_wait : public ::testing::TestWithParam<interruption> {};

TEST_P(interrupts_at_the_pipe_wait, end_the_program_and_give_the_terminal_back) {
    const auto session = start_at_form(name_from_a_pipe());
    interrupt(*session, GetParam());
    EXPECT_EQ(session->wait_exit(), GetParam().end) << session->screen_dump();
    expect_terminal_given_back_below_the_screen(*session);
}

INSTANTIATE_TEST_SUITE_P(interruptions, interrupts_at_the_pipe_wait, interruptions, interruption_name);

class interrupts_during_the_count : public ::testing::TestWithParam<interruption> {};

TEST_P(interrupts_during_the_count, stop_it_and_end_the_program_with_the_terminal_given_back) {
    const test_files files;
    if (!files.write_sparse("ogromny.txt", endless_size, "abc")) GTEST_SKIP() << "no sparse files on this file system";
    const auto session = start_at_form();
    session->send("ogromny.txt\r");
    ASSERT_TRUE(reaches(*session, shows_progress, "the counting's progress"));
    interrupt(*session, GetParam());
    EXPECT_EQ(session->wait_exit(), GetParam().end) << session->screen_dump();
    expect_terminal_given_back_below_the_screen(*session);
}

INSTANTIATE_TEST_SUITE_P(interruptions, interrupts_during_the_count, interruptions, interruption_name);

TEST(interrupts_at_the_pipe_wait, keys_typed_meanwhile_wait_for_the_key_reads_that_follow) {
    const auto session = start_at_form(name_from_a_pipe());
    session->send("xR");  // for the end prompt: x is ignored there, R starts the next pass
    session->write_input("brak.txt\n");
    ASSERT_TRUE(reaches(*session, waiting_for_name, "a new pass, waiting for the pipe"));
    session->close_input();
    ASSERT_TRUE(reaches(*session, waiting_at(bad_name), "the bad-name status line"));
    EXPECT_TRUE(ends_through_closing_screen(*session));
}

TEST(interrupts_during_the_count, keys_typed_meanwhile_wait_for_the_key_reads_that_follow) {
    const test_files files;
    // Counted on several threads, for a second or more: the keys come while it runs.
    if (!files.write_sparse("duzy.txt", std::int64_t{32} << 30, "abc")) GTEST_SKIP() << "no sparse files on this file system";
    const auto session = start_at_form();
    session->send("duzy.txt\r");
    ASSERT_TRUE(reaches(*session, shows_progress, "the counting's progress"));
    session->send("xR");  // for the end prompt: x is ignored there, R starts the next pass
    EXPECT_TRUE(session->wait_until(waiting_for_name, std::chrono::seconds(90))) << session->screen_dump();
}

}  // namespace
