// The Windows build's ways that its dialogue beside the Linux build never takes: its version,
// names on its command line, files past 4 GiB, a pipe's end, a window too small for the screen
// or a row short, the console's modes given back, and Ctrl-Break from another program of the
// console.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/small_window_notice.h"
#include "tests/e2e/dialogue_fixture.h"
#include "tests/windows/wine.h"

namespace {

using namespace dialogue;
using namespace std::chrono_literals;
using test_support::exited_with;

class windows_build : public ::testing::Test {
protected:
    void SetUp() override {
        if (wine::windows_build_missing()) GTEST_SKIP() << ZK_WINDOWS_SKIP_REASON;
    }

    // The Windows build's listing of `arguments`, run under wine without a terminal.
    static test_support::detached_run listing(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {ZK_WINDOWS_BINARY, "--list"});
        return test_support::run_without_terminal(ZK_WINE, wine::running(arguments), wine::start_deadline);
    }

    // Started in a pseudo-terminal of `columns` x `rows`, through `arguments` run under wine.
    static std::unique_ptr<pty_session> started(std::vector<std::string> arguments, int columns = 80, int rows = 25) {
        test_support::pty_options how;
        how.columns = columns;
        how.rows = rows;
        return std::make_unique<pty_session>(ZK_WINE, wine::running(std::move(arguments), how));
    }

    // At its main form, wine's console reading the keys (see wine::console_reads_keys).
    static ::testing::AssertionResult at_form(pty_session& session) {
        if (!session.wait_until(at_opening_screen, wine::start_deadline) || !wine::console_reads_keys(session))
            return ::testing::AssertionFailure() << "never ready at the opening screen\n" << session.screen_dump()
                                                 << wine::how_it_ended(session);
        session.send(" ");
        return reaches(session, waiting_for_name, "the main form");
    }

    test_files files;
};

// The file's properties give the version of the build, from its version resource.
TEST_F(windows_build, says_its_version_in_its_version_resource) {
    const test_support::detached_run run = test_support::run_without_terminal(
        ZK_WINE, wine::running({ZK_WINDOWS_TOOLS "/file_version.exe", ZK_WINDOWS_BINARY}), wine::start_deadline);
    EXPECT_EQ(run.end, exited_with(0)) << run.standard_error;
    EXPECT_EQ(run.standard_output, ZK_VERSION "\r\n");
}

class windows_build_names : public windows_build, public ::testing::WithParamInterface<wine::name_case> {};

// The command line reaches the program in wide characters, whatever the system's code page
// holds: through the code page, a name of letters it lacks would name another file.
TEST_P(windows_build_names, on_the_command_line_open_the_file_of_that_name) {
    files.write(std::string(GetParam().name), "ćma");  // four bytes of 32 or above
    const test_support::detached_run run = listing({std::string(GetParam().name)});
    EXPECT_EQ(run.end, exited_with(0)) << run.standard_error;
    EXPECT_NE(run.standard_output.find("\ntotal\t4\r\n"), std::string::npos) << run.standard_output;
    EXPECT_EQ(run.standard_error, "");
}

INSTANTIATE_TEST_SUITE_P(names, windows_build_names, ::testing::ValuesIn(wine::names_of_every_kind));

// Parts of a file read at offsets past 4 GiB are read there, not 4 GiB before: on two cores
// or more, where the count shares the file out among threads, each reading at its offset.
TEST_F(windows_build, a_file_past_four_gibibytes_is_counted_to_its_end) {
    if (!files.write_sparse("ogromny.txt", (std::int64_t{9} << 29) + 5, "HELLO"))
        GTEST_SKIP() << "no sparse files on this file system";
    const test_support::detached_run run = listing({"ogromny.txt"});
    EXPECT_EQ(run.end, exited_with(0)) << run.standard_error;
    EXPECT_NE(run.standard_output.find("\n76\t2\t40.00\tL\r\n"), std::string::npos) << run.standard_output;
    EXPECT_NE(run.standard_output.find("\ntotal\t5\r\n"), std::string::npos) << run.standard_output;
}

// A pipe whose writer has gone ends the data, whether it is a pipe of Windows' own, which
// says so as a broken pipe, or one of the system wine runs on.
TEST_F(windows_build, the_end_of_a_pipe_ends_the_listing_of_the_standard_input) {
    const std::string system_pipe = "printf 'abc' | '" ZK_WINE "' '" ZK_WINDOWS_BINARY "' --list -";
    const std::vector<std::pair<std::string, std::vector<std::string>>> pipes = {
        {"Windows' own", {ZK_WINE, std::string(ZK_WINDOWS_TOOLS) + "/pipe_writer.exe", "abc", ZK_WINDOWS_BINARY, "--list", "-"}},
        {"the system's", {"/bin/sh", "-c", system_pipe}}};
    for (const auto& [what, command] : pipes) {
        const std::vector<std::string> arguments(command.begin() + 1, command.end());
        const test_support::detached_run run =
            test_support::run_without_terminal(command.front(), wine::running(arguments), wine::start_deadline);
        EXPECT_EQ(run.end, exited_with(0)) << what << ": " << run.standard_error;
        EXPECT_NE(run.standard_output.find("\ntotal\t3\r\n"), std::string::npos) << what << ": " << run.standard_output;
    }
}

// A window this small cannot hold the screen: the notice says so, with its size.
struct window_size {
    int columns;
    int rows;
};
void PrintTo(const window_size& c, std::ostream* out) { *out << c.columns << "x" << c.rows; }

class windows_build_small_windows : public windows_build, public ::testing::WithParamInterface<window_size> {};

TEST_P(windows_build_small_windows, show_the_notice_in_place_of_the_screen) {
    const auto [columns, rows] = GetParam();
    const auto session = started({ZK_WINDOWS_BINARY}, columns, rows);
    const std::string notice = console::small_window_notice("konsoli", columns, rows);
    EXPECT_TRUE(session->wait_for_text(notice, wine::start_deadline)) << notice << "\n" << session->screen_dump();
}

INSTANTIATE_TEST_SUITE_P(sizes, windows_build_small_windows,
                         ::testing::Values(window_size{79, 30}, window_size{80, 23}));

// A window that cannot grow, as wine's console learns of no resize, still lets the user leave.
struct leaving_key {
    const char* name;
    const char* bytes;
    int status;
};
void PrintTo(const leaving_key& k, std::ostream* out) { *out << k.name; }

class windows_build_notice_keys : public windows_build, public ::testing::WithParamInterface<leaving_key> {};

TEST_P(windows_build_notice_keys, end_the_program_from_the_notice) {
    const auto session = started({ZK_WINDOWS_BINARY}, 79, 30);
    const std::string notice = console::small_window_notice("konsoli", 79, 30);
    ASSERT_TRUE(session->wait_for_text(notice, wine::start_deadline)) << notice << "\n" << session->screen_dump();
    ASSERT_TRUE(wine::console_reads_keys(*session));
    session->send(GetParam().bytes);
    EXPECT_EQ(session->wait_exit(), exited_with(GetParam().status));
}

INSTANTIATE_TEST_SUITE_P(keys, windows_build_notice_keys,
                         ::testing::Values(leaving_key{"ctrl_c", "\x03", 130}, leaving_key{"esc", "\x1b", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window a row short shows the screen's rows 2 to 25, as the Linux build does.
TEST_F(windows_build, a_window_a_row_short_shows_the_screen_from_its_second_row_as_linux_does) {
    test_support::pty_options short_window;
    short_window.rows = 24;
    pty_session linux_build(ZK_BINARY, short_window);
    const auto windows = started({ZK_WINDOWS_BINARY}, 80, 24);
    const auto at_opening = [](const vterm_screen& s) {
        return cursor_at(s, 3, 23) && cells(s, 20, 31, 75) == opening_message_1;
    };
    const auto at_form_a_row_up = [](const vterm_screen& s) {
        return cursor_at(s, 37, 5) && cells(s, 5, 4, 36) == name_prompt;
    };
    const auto same_rows = [&] {
        for (int row = 1; row <= 24; ++row)
            if (linux_build.screen().row_text(row) != windows->screen().row_text(row)) return false;
        return true;
    };
    ASSERT_TRUE(linux_build.wait_until(at_opening)) << linux_build.screen_dump();
    ASSERT_TRUE(windows->wait_until(at_opening, wine::start_deadline)) << windows->screen_dump();
    EXPECT_TRUE(same_rows()) << windows->screen_dump();
    ASSERT_TRUE(wine::console_reads_keys(*windows));
    linux_build.send(" ");
    windows->send(" ");
    ASSERT_TRUE(linux_build.wait_until(at_form_a_row_up)) << linux_build.screen_dump();
    ASSERT_TRUE(windows->wait_until(at_form_a_row_up)) << windows->screen_dump();
    EXPECT_TRUE(same_rows()) << windows->screen_dump();
}

// The console's modes, as another program of the console finds them before the program and
// after it, are the same: the program gave back what it changed.
TEST_F(windows_build, gives_the_console_its_modes_back_at_the_end) {
    const std::string modes = wine::windows_path(ZK_WINDOWS_TOOLS "/console_modes.exe") + " modes.txt";
    const auto session = started({"cmd", "/c", modes + " & " + wine::windows_path(ZK_WINDOWS_BINARY) + " & " + modes});
    ASSERT_TRUE(at_form(*session));
    session->send("brak.txt\r");
    ASSERT_TRUE(reaches(*session, waiting_at(bad_name), "the bad name"));
    ASSERT_TRUE(ends_through_closing_screen(*session));
    std::ifstream found("modes.txt");
    std::string before, after;
    ASSERT_TRUE(std::getline(found, before) && std::getline(found, after)) << "the modes were not written twice";
    EXPECT_EQ(after, before) << "after the program, before it";
}

// Ctrl-Break from another program of the console ends the program as interrupted.
TEST_F(windows_build, ctrl_break_from_the_console_ends_it_as_interrupted) {
    const auto session = started({wine::windows_path(ZK_WINDOWS_TOOLS "/ctrl_break.exe"), "break.now",
                                  wine::windows_path(ZK_WINDOWS_BINARY)});
    ASSERT_TRUE(at_form(*session));
    files.write("break.now", "");
    EXPECT_EQ(session->wait_exit(), exited_with(130)) << session->screen_dump();
}

}  // namespace
