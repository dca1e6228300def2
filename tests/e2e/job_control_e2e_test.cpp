// The program as a job of a shell with job control, and every signal that can end it: a stop
// gives the terminal back as an end does, a continue takes it again and repaints the whole
// screen, a job continued in the background stops at once, and every signal that ends the
// program, a crash among them, leaves the terminal as it was found.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cctype>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "dialogue_fixture.h"

namespace {

using namespace dialogue;
using test_support::exited_with;

// The program run by job_shell, waiting at its main form.
std::unique_ptr<pty_session> start_as_job() {
    pty_session::options how;
    how.arguments = {program_under_test()};
    return start_at_form(ZK_TOOL_job_shell, how);
}

// The steering signals job_shell takes.
constexpr int continue_in_foreground = SIGUSR1;
constexpr int continue_in_background = SIGUSR2;
constexpr int stop_by_sigstop = SIGALRM;

std::string stop_report(int stop, int sig) {
    // Appended piece by piece: for 32-bit x86, GCC 12 warns wrongly of an overlapping copy
    // in a literal + a temporary string.
    std::string report = "[zatrzymany ";
    report += std::to_string(stop) + ": " + std::to_string(sig) + "]";
    return report;
}

// The shell has said that the job stopped for the `stop`-th time, by `sig`; by then the job
// had given the terminal back: its settings as they were, and its last bytes the ones an
// end writes.
::testing::AssertionResult stopped_and_given_back(pty_session& session, int stop, int sig) {
    const std::string report = stop_report(stop, sig);
    if (!session.wait_for_text(report))
        return ::testing::AssertionFailure() << "never shown: " << report << "\n" << session.screen_dump();
    if (!test_support::same_settings(session.settings(), session.settings_at_start()))
        return ::testing::AssertionFailure() << "stopped with the terminal's settings not restored";
    const std::string& out = session.output();
    const std::string before_report = out.substr(0, out.rfind(report));
    if (!before_report.ends_with(restored_ending))
        return ::testing::AssertionFailure() << "stopped without the restoring sequences";
    return ::testing::AssertionSuccess();
}

bool field_holds(const vterm_screen& s, std::string_view typed) {
    return field(s) == echoed(typed) && cursor_at(s, 37 + static_cast<int>(characters_of(typed).size()), 6);
}

// The whole main form again, the typed part of the name in its field: repainted in full.
std::function<bool(const vterm_screen&)> form_repainted_with(std::string_view typed) {
    return [typed](const vterm_screen& s) {
        return shows_status(s, name_request) && cells(s, 3, 3, 75) == title && cells(s, 6, 4, 36) == name_prompt &&
               listing_blank(s) && field_holds(s, typed);
    };
}

// Typing goes on where it stopped, with no echo but the program's and Enter as a key.
void expect_the_name_to_open(pty_session& session, std::string_view rest) {
    session.send(std::string(rest) + "\r");
    ASSERT_TRUE(reaches(session, waiting_at(end_prompt), "the listing"));
    EXPECT_TRUE(total_is(session.screen(), "3"));
}

TEST(job_control, a_stop_gives_the_terminal_back_and_fg_takes_it_again_with_the_whole_screen) {
    const test_files files;
    files.write("ab.txt", "abc");
    const auto session = start_as_job();
    session->send("ab");
    ASSERT_TRUE(reaches(*session, [](const vterm_screen& s) { return field_holds(s, "ab"); }, "the typed ab"));
    session->signal(SIGTSTP);
    ASSERT_TRUE(stopped_and_given_back(*session, 1, SIGTSTP));
    session->signal(continue_in_foreground);
    ASSERT_TRUE(reaches(*session, form_repainted_with("ab"), "the form repainted"));
    expect_the_name_to_open(*session, ".txt");
    EXPECT_TRUE(ends_through_closing_screen(*session));
    expect_terminal_given_back_below_the_screen(*session);
}

// kill -STOP: the program cannot give anything back, and the shell puts its own settings
// back meanwhile; the continue alone tells the program to take the terminal again.
TEST(job_control, a_stop_it_could_not_see_coming_is_answered_at_the_continue_with_the_whole_screen) {
    const test_files files;
    files.write("ab.txt", "abc");
    const auto session = start_as_job();
    session->send("ab");
    ASSERT_TRUE(reaches(*session, [](const vterm_screen& s) { return field_holds(s, "ab"); }, "the typed ab"));
    session->signal(stop_by_sigstop);
    ASSERT_TRUE(session->wait_for_text(stop_report(1, SIGSTOP))) << session->screen_dump();
    ASSERT_TRUE(test_support::same_settings(session->settings(), session->settings_at_start()));
    session->signal(continue_in_foreground);
    ASSERT_TRUE(reaches(*session, form_repainted_with("ab"), "the form repainted"));
    expect_the_name_to_open(*session, ".txt");
    EXPECT_TRUE(ends_through_closing_screen(*session));
    expect_terminal_given_back_below_the_screen(*session);
}

TEST(job_control, a_job_continued_in_the_background_stops_at_once_and_goes_on_in_the_foreground) {
    const test_files files;
    files.write("ab.txt", "abc");
    const auto session = start_as_job();
    session->signal(SIGTSTP);
    ASSERT_TRUE(stopped_and_given_back(*session, 1, SIGTSTP));
    session->signal(continue_in_background);
    ASSERT_TRUE(session->wait_for_text(stop_report(2, SIGTTOU))) << session->screen_dump();
    EXPECT_TRUE(test_support::same_settings(session->settings(), session->settings_at_start()))
        << "the job in the background took the terminal";
    session->signal(continue_in_foreground);
    ASSERT_TRUE(reaches(*session, form_repainted_with(""), "the form repainted"));
    expect_the_name_to_open(*session, "ab.txt");
}

TEST(job_control, a_stop_during_the_count_gives_the_terminal_back_and_the_count_goes_on_after_fg) {
    const test_files files;
    if (!files.write_sparse("ogromny.txt", endless_size, "abc")) GTEST_SKIP() << "no sparse files on this file system";
    const auto session = start_as_job();
    session->send("ogromny.txt\r");
    ASSERT_TRUE(reaches(*session, shows_progress, "the counting's progress"));
    session->signal(SIGTSTP);
    ASSERT_TRUE(stopped_and_given_back(*session, 1, SIGTSTP));
    session->signal(continue_in_foreground);
    ASSERT_TRUE(reaches(
        *session, [](const vterm_screen& s) { return shows_progress(s) && cells(s, 3, 3, 75) == title; },
        "the form and the progress repainted"));
    session->send("\x03");
    EXPECT_EQ(session->wait_exit(), test_support::killed_by(SIGINT));
    expect_terminal_given_back_below_the_screen(*session);
}

// A signal that ends the program, sent once it has stopped and been continued.
class job_control_end : public ::testing::TestWithParam<int> {};

TEST_P(job_control_end, after_a_stop_and_fg_a_signal_still_ends_the_program) {
    const int sig = GetParam();
    const auto session = start_as_job();
    session->signal(SIGTSTP);
    ASSERT_TRUE(stopped_and_given_back(*session, 1, SIGTSTP));
    session->signal(continue_in_foreground);
    ASSERT_TRUE(reaches(*session, form_repainted_with(""), "the form repainted"));
    session->signal(sig);
    EXPECT_EQ(session->wait_exit(), exited_with(128 + sig)) << session->screen_dump();
    expect_terminal_given_back_below_the_screen(*session);
}

INSTANTIATE_TEST_SUITE_P(signals, job_control_end, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& info) {
                             std::string name = sigabbrev_np(info.param);
                             for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                             return name;
                         });

TEST(job_control, a_signal_that_comes_while_stopped_ends_the_program_as_soon_as_it_is_continued) {
    const auto session = start_as_job();
    session->signal(SIGTSTP);
    ASSERT_TRUE(stopped_and_given_back(*session, 1, SIGTSTP));
    // As a shell's kill does for a stopped job: the signal, then a continue. In the
    // background, the program must end without taking the terminal again.
    session->signal(SIGTERM);
    session->signal(continue_in_background);
    EXPECT_EQ(session->wait_exit(), exited_with(128 + SIGTERM)) << session->screen_dump();
    EXPECT_TRUE(test_support::same_settings(session->settings(), session->settings_at_start()));
}

// --- Every signal that ends the program ----------------------------------------------

struct ending_signal {
    const char* name;
    int sig;
};

void PrintTo(const ending_signal& c, std::ostream* out) { *out << c.name; }

class every_signal : public ::testing::TestWithParam<ending_signal> {};

TEST_P(every_signal, ends_the_program_with_128_plus_it_and_gives_the_terminal_back) {
    const int sig = GetParam().sig;
    const auto session = start_at_form();
    session->signal(sig);
    EXPECT_EQ(session->wait_exit(), exited_with(128 + sig)) << session->screen_dump();
    expect_terminal_given_back_below_the_screen(*session);
}

// Those every system has, then each that only some systems have, where this one has it.
std::vector<ending_signal> ending_signals() {
    std::vector<ending_signal> signals = {
        ending_signal{"quit", SIGQUIT}, ending_signal{"usr1", SIGUSR1},     ending_signal{"usr2", SIGUSR2},
        ending_signal{"pipe", SIGPIPE}, ending_signal{"alrm", SIGALRM},     ending_signal{"xcpu", SIGXCPU},
        ending_signal{"xfsz", SIGXFSZ}, ending_signal{"vtalrm", SIGVTALRM}, ending_signal{"prof", SIGPROF}};
#ifdef SIGIO
    signals.push_back({"io", SIGIO});
#endif
#ifdef SIGPWR
    signals.push_back({"pwr", SIGPWR});
#endif
#ifdef SIGSTKFLT
    signals.push_back({"stkflt", SIGSTKFLT});
#endif
#ifdef SIGRTMIN
    signals.push_back({"first_real_time", SIGRTMIN});
    signals.push_back({"last_real_time", SIGRTMAX});
#endif
    return signals;
}

INSTANTIATE_TEST_SUITE_P(signals, every_signal, ::testing::ValuesIn(ending_signals()),
                         [](const auto& info) { return std::string(info.param.name); });

class every_signal_ignored_at_the_start : public ::testing::TestWithParam<ending_signal> {};

// As nohup starts a program, or a shell without job control a background job: a signal
// ignored from the start stays ignored.
TEST_P(every_signal_ignored_at_the_start, stays_ignored) {
    const int sig = GetParam().sig;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ::sigaction(sig, &ignore, &before);
    const auto session = start_at_form();
    ::sigaction(sig, &before, nullptr);
    session->signal(sig);
    session->send("x");
    EXPECT_TRUE(reaches(*session, [](const vterm_screen& s) { return field(s) == echoed("x"); }, "the x typed"));
    session->signal(sig == SIGTERM ? SIGQUIT : SIGTERM);
    EXPECT_EQ(session->wait_exit(), exited_with(128 + (sig == SIGTERM ? SIGQUIT : SIGTERM)));
}

INSTANTIATE_TEST_SUITE_P(signals, every_signal_ignored_at_the_start,
                         ::testing::Values(ending_signal{"hup", SIGHUP}, ending_signal{"int", SIGINT},
                                           ending_signal{"quit", SIGQUIT}, ending_signal{"term", SIGTERM},
                                           ending_signal{"usr1", SIGUSR1}),
                         [](const auto& info) { return std::string(info.param.name); });

// No core files from the crashes below: only how the program ends matters here.
class no_core_files : public ::testing::Environment {
public:
    void SetUp() override {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
    }
};
const auto* const core_files_off = ::testing::AddGlobalTestEnvironment(new no_core_files);

class crash_signal : public ::testing::TestWithParam<ending_signal> {};

TEST_P(crash_signal, gives_the_terminal_back_and_ends_the_program_by_the_same_signal) {
    const int sig = GetParam().sig;
    const auto session = start_at_form();
    session->signal(sig);
    const auto end = session->wait_exit();
    ASSERT_TRUE(end.has_value()) << session->screen_dump();
    EXPECT_FALSE(end->exited) << *end;
    EXPECT_EQ(end->signal, sig);
    expect_terminal_given_back_below_the_screen(*session);
}

INSTANTIATE_TEST_SUITE_P(signals, crash_signal,
                         ::testing::Values(ending_signal{"segv", SIGSEGV}, ending_signal{"bus", SIGBUS},
                                           ending_signal{"ill", SIGILL}, ending_signal{"fpe", SIGFPE},
                                           ending_signal{"abrt", SIGABRT}, ending_signal{"trap", SIGTRAP},
                                           ending_signal{"sys", SIGSYS}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
