// How the program ends, stops and goes on when something outside it asks: every signal at
// every wait, Ctrl-C as the terminal's interrupt of the whole job, the program as a job of a
// shell with job control (a stop gives the terminal back as an end does, a continue takes it
// again and repaints the whole screen), crashes, signals ignored from the start, a terminal
// that goes away or refuses its settings, and a signal that comes while the program is stuck
// in a call that does not return.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <sys/syscall.h>
#include <termios.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/dialogue_fixture.h"
#include "tests/e2e/stalled_mount.h"

namespace {

using namespace dialogue;
using test_support::exited_with;
using test_support::killed_by;
using test_support::process_end;

constexpr std::string_view ctrl_c = "\x03";

// Twenty codes: the listing has a second page.
constexpr std::string_view two_pages_text = "ABCDEFGHIJKLMNOPQRST\n";

// The name to come from a pipe that sends nothing until the test writes to it.
pty_session::options name_from_a_pipe() {
    pty_session::options how;
    how.standard_input = pty_session::input::pipe;
    return how;
}

// What ends the program, typed or sent, and how it ends: Ctrl-C as the terminal's interrupt
// would end it, by SIGINT; a signal with 128 plus its number.
struct interruption {
    const char* name;
    std::string_view typed;  // when empty, `sig` is sent
    int sig;
};

process_end ending_by(const interruption& how) {
    return how.typed.empty() ? exited_with(128 + how.sig) : killed_by(SIGINT);
}

const interruption ctrl_c_alone{"ctrl_c", ctrl_c, 0};
const interruption ctrl_c_after_other_keys{"ctrl_c_after_other_keys", "ab\x1b[A\x03", 0};
const interruption ending_signals_sent[] = {{"term", {}, SIGTERM}, {"hup", {}, SIGHUP}, {"int", {}, SIGINT},
                                            {"quit", {}, SIGQUIT}};

// Where the program waits: for a key at each of its prompts and screens, for a name from a
// pipe that has sent nothing yet, or in the counting of a file that takes long.
enum class wait_point { opening_screen, name_prompt, page_prompt, end_prompt, closing_screen, pipe, count };

std::string wait_name(wait_point w) {
    switch (w) {
        case wait_point::opening_screen: return "opening_screen";
        case wait_point::name_prompt: return "name_prompt";
        case wait_point::page_prompt: return "page_prompt";
        case wait_point::end_prompt: return "end_prompt";
        case wait_point::closing_screen: return "closing_screen";
        case wait_point::pipe: return "pipe_wait";
        case wait_point::count: return "count";
    }
    return "?";
}

// Walks the dialogue up to `where`, each key sent once the screen asks for it.
::testing::AssertionResult walk_to(pty_session& session, wait_point where) {
    if (auto shown = reaches(session, at_opening_screen, "the opening screen"); !shown || where == wait_point::opening_screen)
        return shown;
    session.send(" ");
    if (auto shown = reaches(session, waiting_for_name, "the main form"); !shown || where == wait_point::name_prompt)
        return shown;
    session.send("dwie.txt\r");
    if (auto shown = reaches(session, waiting_at(page_prompt), "the page prompt"); !shown || where == wait_point::page_prompt)
        return shown;
    session.send("\r");
    if (auto shown = reaches(session, waiting_at(end_prompt), "the end prompt"); !shown || where == wait_point::end_prompt)
        return shown;
    return esc_to_closing_screen(session);
}


struct ending_case {
    wait_point where;
    interruption how;
};

void PrintTo(const ending_case& c, std::ostream* out) { *out << wait_name(c.where) << "_" << c.how.name; }

// Every signal at every wait, and Ctrl-C where it interrupts: the name prompt, the pipe wait
// and the count.
std::vector<ending_case> ending_cases() {
    std::vector<ending_case> cases;
    for (const wait_point where : {wait_point::opening_screen, wait_point::name_prompt, wait_point::page_prompt,
                                   wait_point::end_prompt, wait_point::closing_screen, wait_point::pipe,
                                   wait_point::count})
        for (const interruption& how : ending_signals_sent) cases.push_back({where, how});
    cases.push_back({wait_point::name_prompt, ctrl_c_alone});
    for (const wait_point where : {wait_point::pipe, wait_point::count}) {
        cases.push_back({where, ctrl_c_alone});
        cases.push_back({where, ctrl_c_after_other_keys});
    }
    return cases;
}

// The program started and brought to `where`.
std::unique_ptr<pty_session> brought_to(wait_point where) {
    switch (where) {
        case wait_point::pipe:
            return start_at_form(name_from_a_pipe());
        case wait_point::count: {
            auto session = start_at_form();
            session->send("ogromny.txt\r");
            EXPECT_TRUE(reaches(*session, shows_progress, "the counting's progress"));
            return session;
        }
        default: {
            auto session = std::make_unique<pty_session>(program_under_test());
            EXPECT_TRUE(walk_to(*session, where));
            return session;
        }
    }
}

class ending_at_a_wait : public ::testing::TestWithParam<ending_case> {};

TEST_P(ending_at_a_wait, ends_the_program_and_gives_the_terminal_back) {
    const auto& [where, how] = GetParam();
    const test_files files;
    files.write("dwie.txt", two_pages_text);
    if (where == wait_point::count && !files.write_sparse("ogromny.txt", endless_size, "abc"))
        GTEST_SKIP() << "no sparse files on this file system";
    const auto session = brought_to(where);
    if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure()) return;
    if (how.typed.empty())
        session->signal(how.sig);
    else
        session->send(how.typed);
    EXPECT_EQ(session->wait_exit(), ending_by(how)) << session->screen_dump();
    expect_terminal_given_back_below_the_screen(*session);
}

INSTANTIATE_TEST_SUITE_P(waits, ending_at_a_wait, ::testing::ValuesIn(ending_cases()), [](const auto& info) {
    return wait_name(info.param.where) + "_" + info.param.how.name;
});

// --- Keys typed while the program waits for something else ---------------------------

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


// --- Job control -----------------------------------------------------------------------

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

// A stop the program sees coming (Ctrl-Z's SIGTSTP: it gives the terminal back itself), and
// one it cannot (kill -STOP: the shell puts its own settings back meanwhile, as bash does);
// either way the continue takes the terminal again with the whole screen.
struct stop_case {
    const char* name;
    int sent_to_the_shell;
    int stopped_by;
    bool given_back_by_the_program;
};

void PrintTo(const stop_case& c, std::ostream* out) { *out << c.name; }

class stopped_job : public ::testing::TestWithParam<stop_case> {};

TEST_P(stopped_job, gives_the_terminal_back_and_fg_takes_it_again_with_the_whole_screen) {
    const stop_case& c = GetParam();
    const test_files files;
    files.write("ab.txt", "abc");
    const auto session = start_as_job();
    session->send("ab");
    ASSERT_TRUE(reaches(*session, [](const vterm_screen& s) { return field_holds(s, "ab"); }, "the typed ab"));
    session->signal(c.sent_to_the_shell);
    if (c.given_back_by_the_program) {
        ASSERT_TRUE(stopped_and_given_back(*session, 1, c.stopped_by));
    } else {
        ASSERT_TRUE(session->wait_for_text(stop_report(1, c.stopped_by))) << session->screen_dump();
        ASSERT_TRUE(test_support::same_settings(session->settings(), session->settings_at_start()));
    }
    session->signal(continue_in_foreground);
    ASSERT_TRUE(reaches(*session, form_repainted_with("ab"), "the form repainted"));
    expect_the_name_to_open(*session, ".txt");
    EXPECT_TRUE(ends_through_closing_screen(*session));
    expect_terminal_given_back_below_the_screen(*session);
}

INSTANTIATE_TEST_SUITE_P(stops, stopped_job,
                         ::testing::Values(stop_case{"by_ctrl_z", SIGTSTP, SIGTSTP, true},
                                           stop_case{"by_sigstop", stop_by_sigstop, SIGSTOP, false}),
                         [](const auto& info) { return std::string(info.param.name); });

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

// A real fault on the thread that counts (a read there faults, counting_read_fault.cpp): the
// thread leaves the fault signals to the handlers, which give the terminal back as from a
// fault anywhere else; blocked there, the system would end the program with it still raw.
TEST(crash_signal_while_counting, on_the_counting_thread_gives_the_terminal_back) {
    const test_files files;
    files.write("maly.txt", "abc\n");
    pty_session::options how;
    // The sanitizers' runtime would otherwise insist on being the first library loaded.
    how.environment = {std::string("LD_PRELOAD=") + ZK_COUNTING_READ_FAULT, "ASAN_OPTIONS=verify_asan_link_order=0"};
    const auto session = start_at_form(how);
    session->send("maly.txt\r");
    const auto end = session->wait_exit();
    ASSERT_TRUE(end.has_value()) << session->screen_dump();
    EXPECT_FALSE(end->exited) << *end;
    EXPECT_EQ(end->signal, SIGSEGV);
    expect_terminal_given_back_below_the_screen(*session);
}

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
    EXPECT_NE(session.output().find("no terminal to read keys from"), std::string::npos) << session.output();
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


// A file system whose server hangs: the read waits in the kernel, where no signal reaches the
// reading thread, and still an ending signal gives the terminal back at once. The process
// itself can end only once the server answers (the system holds it till then).
TEST(stuck_in_a_read, an_ending_signal_still_gives_the_terminal_back_at_once) {
#ifndef ZK_STALLED_FILE_SYSTEM
    GTEST_SKIP() << "built without the FUSE library";
#else
    const test_files files;
    const auto session = start_at_form();
    const stalled_mount mount(std::filesystem::current_path() / "stoi");
    if (!mount.serving()) GTEST_SKIP() << "no FUSE mount here (needs /dev/fuse and the right to mount)";
    session->send("stoi/stoi.txt\r");
    ASSERT_TRUE(a_thread_waits_in_a_read(session->pid())) << "the file never read";
    session->signal(SIGTERM);
    EXPECT_TRUE(session->wait_until(
        [&session](const vterm_screen&) {
            return test_support::same_settings(session->settings(), session->settings_at_start());
        },
        std::chrono::seconds(2)))
        << "the terminal was not given back";
    mount.release();
    EXPECT_EQ(session->wait_exit(), exited_with(128 + SIGTERM)) << session->screen_dump();
    expect_terminal_given_back_below_the_screen(*session);
#endif
}

INSTANTIATE_TEST_SUITE_P(signals, stuck_in_a_write, ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
