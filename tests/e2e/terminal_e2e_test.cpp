// The console on a real (pseudo-)terminal, driven through console_probe: what it draws, the
// keys it reads, resizes, signals and every way out giving the terminal back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "tests/support/message_name.h"
#include "tests/support/program_under_test.h"
#include "tests/support/pty_session.h"
#include "tests/support/terminal_given_back.h"

namespace {

using test_support::expect_terminal_given_back;
using test_support::exited_with;
using test_support::pty_session;
using test_support::restored_modes;
using test_support::vterm_screen;

const std::string probe = ZK_TOOL_console_probe;

// On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
// erased and the result is empty. Leading blanks stay.
std::string trimmed_row(const vterm_screen& screen, int row) {
    std::string text = screen.row_text(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The probe shows every code it has read on row 10, separated by blanks.
bool codes_are(const vterm_screen& screen, std::string_view codes) { return trimmed_row(screen, 10) == codes; }

pty_session::options sized(int columns, int rows) {
    pty_session::options how;
    how.columns = columns;
    how.rows = rows;
    return how;
}

pty_session::options input_from(pty_session::input source, std::string file = {}) {
    pty_session::options how;
    how.standard_input = source;
    how.input_file = std::move(file);
    return how;
}

// Waits for the key line, so a caller's first key meets a probe that has drawn its screen. An
// EXPECT, as ASSERT cannot be used in a function that returns a value: after a failed start the
// caller still gets a session, never null.
std::unique_ptr<pty_session> start_probe(const pty_session::options& how = {}) {
    auto session = std::make_unique<pty_session>(probe, how);
    EXPECT_TRUE(session->wait_for_text("q: koniec")) << session->screen_dump();
    return session;
}

// The probe has read this many keys (and drawn what came of them).
bool read_keys(pty_session& session, int count) {
    // The count runs from the probe's start and takes in command keys: an "s" that starts a line
    // input and a "z" read after it make 2.
    return session.wait_for_text("klawisze: " + std::to_string(count));
}

TEST(terminal_screen, shows_the_drawn_cells_in_their_colours) {
    const auto session = start_probe();
    const vterm_screen& s = session->screen();
    // Columns and rows count from 1, as the terminal's own do; the colours are numbers, the bright
    // ones from 8 up.
    struct expected_cell {
        int column, row;
        const char* text;
        int foreground, background;
    };
    // Cells at the edges of what was drawn. The 13 letters of "console_probe" start at column 3,
    // so the last "e" is at 15 and column 16 must be back to 7 on 0. In "  liczba: -12345" the
    // minus falls on column 11 and the 5 on column 16. Cell (80,25) shows that the bottom line is
    // filled to its end, (40,20) an area with nothing drawn on it.
    const expected_cell cells[] = {
        {1, 1, "┌", 3, 0},  {80, 1, "┐", 3, 0}, {1, 2, "│", 3, 0},  {80, 2, "│", 3, 0},
        {1, 3, "└", 3, 0},  {80, 3, "┘", 3, 0}, {40, 3, "─", 3, 0}, {3, 2, "c", 14, 1},
        {15, 2, "e", 14, 1}, {16, 2, " ", 7, 0}, {5, 4, "ż", 15, 0}, {11, 5, "-", 12, 7},
        {16, 5, "5", 12, 7}, {2, 25, "q", 0, 7}, {80, 25, " ", 12, 7}, {40, 20, " ", 7, 0},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE("cell (" + std::to_string(c.column) + "," + std::to_string(c.row) + ")");
        EXPECT_EQ(s.text(c.column, c.row), c.text);
        EXPECT_EQ(s.foreground(c.column, c.row), c.foreground);
        EXPECT_EQ(s.background(c.column, c.row), c.background);
    }
    EXPECT_EQ(trimmed_row(s, 4), "  zażółć gęślą jaźń");
    EXPECT_EQ(trimmed_row(s, 5), "  liczba: -12345");
}

struct key_case {
    const char* name;
    const char* bytes;  // typed in one write
    const char* codes;  // what getch gives, in order
};

// Found by gtest when it prints the parameter; without it the struct would appear as raw bytes,
// pointers included.
void PrintTo(const key_case& c, std::ostream* out) { *out << c.name; }

class terminal_keys : public ::testing::TestWithParam<key_case> {};

TEST_P(terminal_keys, arrive_as_getch_codes) {
    const auto session = start_probe();
    session->send(GetParam().bytes);
    // The whole row is compared, so an arrow key taken apart into its bytes ("27 91 65") does not
    // pass for "0 72". The captured pointer is to a string literal and outlives the wait.
    EXPECT_TRUE(session->wait_until([codes = GetParam().codes](const vterm_screen& s) { return codes_are(s, codes); }))
        << session->screen_dump();
}

// Special keys give two codes, 0 and then the key's own. In the burst, a and d give 97 100, the
// down arrow 0 80, e 101, Enter 13, and the last Esc, with nothing after it, 27 and not the start
// of a sequence. The Polish letter is typed as two UTF-8 bytes and arrives as one code, 165 in
// code page 852.
INSTANTIATE_TEST_SUITE_P(
    keys, terminal_keys,
    ::testing::Values(key_case{"enter", "\r", "13"}, key_case{"ctrl_c_is_a_key", "\x03", "3"},
                      key_case{"lone_escape", "\x1b", "27"}, key_case{"up", "\x1b[A", "0 72"},
                      key_case{"down", "\x1b[B", "0 80"}, key_case{"left", "\x1b[D", "0 75"},
                      key_case{"right", "\x1b[C", "0 77"}, key_case{"f1", "\x1bOP", "0 59"},
                      key_case{"f5", "\x1b[15~", "0 63"}, key_case{"f12", "\x1b[24~", "0 134"},
                      key_case{"polish_letter", "ą", "165"},
                      key_case{"burst_in_one_write", "ad\x1b[Be\r\x1b", "97 100 0 80 101 13 27"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(terminal_keys_bell, rings_once_for_each_bell_written) {
    const auto session = start_probe();
    session->send("g");
    ASSERT_TRUE(read_keys(*session, 1));
    EXPECT_TRUE(session->wait_until([](const vterm_screen& s) { return s.bells() == 1; }));
}

struct small_size {
    int columns, rows;
    const char* first;  // the start and the end of the notice, each whole on its row
    const char* last;
};

void PrintTo(const small_size& s, std::ostream* out) { *out << s.columns << "x" << s.rows; }

class terminal_too_small : public ::testing::TestWithParam<small_size> {};

TEST_P(terminal_too_small, says_so_wrapped_to_its_width) {
    const auto [columns, rows, first, last] = GetParam();
    // Built directly and not by start_probe, which waits for a text of the full screen that a
    // terminal this small does not show.
    pty_session session(probe, sized(columns, rows));
    EXPECT_TRUE(session.wait_for_text(last)) << session.screen_dump();
    EXPECT_TRUE(session.wait_for_text(first)) << session.screen_dump();
}

// The screen needs 80x25, so 80x23 fails by its rows alone and 79x30 by its columns alone. At 14
// columns both halves, 13 characters each, still fit on a row. At 6, "Powiększ" is cut to
// "Powięk", and the size falls on a row of its own without "(teraz:".
INSTANTIATE_TEST_SUITE_P(sizes, terminal_too_small,
                         ::testing::Values(small_size{80, 23, "Powiększ okno", "(teraz: 80×23)"},
                                           small_size{79, 30, "Powiększ okno", "(teraz: 79×30)"},
                                           small_size{40, 10, "Powiększ okno", "(teraz: 40×10)"},
                                           small_size{14, 8, "Powiększ okno", "(teraz: 14×8)"},
                                           // words wider than the terminal are cut
                                           small_size{6, 20, "Powięk", "6×20)"}),
                         [](const auto& info) {
                             return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows);
                         });

TEST(terminal_resize, shows_the_screen_once_large_enough_and_repaints_on_every_resize) {
    pty_session session(probe, sized(80, 23));
    ASSERT_TRUE(session.wait_for_text("(teraz: 80×23)")) << session.screen_dump();

    // Typed at the notice: dropped. The notice shown again for another small size makes sure
    // the key has reached the program before the screen comes back.
    session.send("a");
    // One column short with enough rows: still the notice, but with a new size in it, which the
    // wait below can tell from the old one.
    session.resize(79, 25);
    ASSERT_TRUE(session.wait_for_text("(teraz: 79×25)")) << session.screen_dump();
    session.resize(80, 25);
    ASSERT_TRUE(session.wait_for_text("q: koniec")) << session.screen_dump();
    session.send("z");
    ASSERT_TRUE(read_keys(session, 1)) << session.screen_dump();
    // Only z (122). Had the "a" been kept, 97 would stand before it and the count would be 2.
    EXPECT_EQ(trimmed_row(session.screen(), 10), "122");

    // The search below starts here, so that a screen clearing sent earlier is not taken for the
    // repaint.
    const std::size_t before_growing = session.output().size();
    session.resize(100, 30);
    // The clearing alone would be seen before the redrawing that follows it; the "q" on row 25
    // shows that the new picture has reached its bottom line.
    EXPECT_TRUE(session.wait_until([&](const vterm_screen& s) {
        return session.output().find("\x1b[2J", before_growing) != std::string::npos && s.text(2, 25) == "q";
    })) << "no full repaint after growing";
    EXPECT_EQ(session.screen().background(100, 30), 0) << "the area beyond the screen is not black";
    // The frame keeps its 80 columns on the wider terminal: 15 for the bar, the blank and the
    // name, 64 blanks and the closing bar, then nothing up to column 100.
    EXPECT_EQ(trimmed_row(session.screen(), 2), "│ console_probe" + std::string(64, ' ') + "│");

    session.resize(80, 23);
    EXPECT_TRUE(session.wait_for_text("(teraz: 80×23)")) << session.screen_dump();
}

TEST(terminal_exit, a_normal_end_leaves_the_screen_and_gives_the_terminal_back) {
    const auto session = start_probe();
    session->send("q");
    EXPECT_EQ(session->wait_exit(), exited_with(0));
    expect_terminal_given_back(*session);
    // The cursor is put on the last cell of row 25 before the line break, so the break opens a
    // line below the screen and overwrites none of it.
    EXPECT_TRUE(session->output().ends_with("\x1b[25;80H\r\n"));
    // The fresh line below row 25 scrolled the last screen up by one row, whole.
    EXPECT_EQ(session->screen().scrolled_lines(), 1);
    EXPECT_EQ(session->screen().text(2, 24), "q");
    EXPECT_EQ(session->screen().cursor_row(), 25);
    EXPECT_EQ(session->screen().cursor_column(), 1);
}

TEST(terminal_exit, an_end_at_the_notice_only_starts_a_fresh_line) {
    pty_session session(probe, sized(60, 20));
    ASSERT_TRUE(session.wait_for_text("(teraz: 60×20)")) << session.screen_dump();
    session.signal(SIGTERM);
    EXPECT_EQ(session.wait_exit(), exited_with(128 + SIGTERM));
    expect_terminal_given_back(session);
    // Unlike the end from the full screen, no cursor move stands between the restored modes and
    // the line break.
    EXPECT_TRUE(session.output().ends_with(std::string(restored_modes) + "\r\n"));
}

TEST(terminal_exit, an_exception_nobody_catches_still_gives_the_terminal_back) {
    const auto session = start_probe();
    session->send("x");
    const auto end = session->wait_exit();
    // Empty when the program has not ended in time; stopping here keeps the lines below from
    // reading a result that is not there.
    ASSERT_TRUE(end);
    // An uncaught exception ends in abort, so the process must die of SIGABRT and not exit with a
    // status, even though the terminal was restored on the way.
    EXPECT_FALSE(end->exited);
    EXPECT_EQ(end->signal, SIGABRT);
    expect_terminal_given_back(*session);
}

TEST(terminal_exit, a_terminal_that_goes_away_ends_the_program) {
    const auto session = start_probe();
    session->hang_up();
    const auto end = session->wait_exit();
    ASSERT_TRUE(end) << "still running without its terminal";
    // The hangup signal or the end of the terminal's input, whichever is seen first: a hangup.
    EXPECT_EQ(*end, exited_with(128 + SIGHUP));
}

// Where the program is when the signal comes.
enum class waiting { for_a_key, in_long_work, for_piped_input };

struct signal_case {
    const char* name;
    int sig;
    waiting where;
};

void PrintTo(const signal_case& c, std::ostream* out) { *out << c.name; }

class terminal_signals : public ::testing::TestWithParam<signal_case> {};

TEST_P(terminal_signals, end_with_128_plus_the_signal_and_give_the_terminal_back) {
    const auto [name, sig, where] = GetParam();
    const auto session = start_probe(
        input_from(where == waiting::for_piped_input ? pty_session::input::pipe : pty_session::input::terminal));
    // Each case waits for something on the screen that proves the program has got to the intended
    // place. A signal sent sooner could catch it elsewhere, and the test would pass without trying
    // that place. For piped input nothing is ever written to the pipe, so the wait there lasts
    // until the signal.
    switch (where) {
        case waiting::for_a_key:
            session->send("a");
            ASSERT_TRUE(read_keys(*session, 1));
            break;
        case waiting::in_long_work:
            session->send("b");
            ASSERT_TRUE(session->wait_for_text("liczenie"));
            break;
        case waiting::for_piped_input:
            session->send("s");
            ASSERT_TRUE(session->wait_for_text("słowo:"));
            break;
    }
    session->signal(sig);
    // The shell's convention for a death by signal, here as a real exit status: 143 for SIGTERM,
    // 130 for SIGINT, 129 for SIGHUP.
    EXPECT_EQ(session->wait_exit(), exited_with(128 + sig));
    expect_terminal_given_back(*session);
}

// SIGINT is sent to the process here; Ctrl+C typed at the keyboard is only a key, with code 3, as
// terminal_keys checks.
INSTANTIATE_TEST_SUITE_P(signals, terminal_signals,
                         ::testing::Values(signal_case{"term_at_a_key", SIGTERM, waiting::for_a_key},
                                           signal_case{"hup_at_a_key", SIGHUP, waiting::for_a_key},
                                           signal_case{"int_at_a_key", SIGINT, waiting::for_a_key},
                                           signal_case{"term_in_long_work", SIGTERM, waiting::in_long_work},
                                           signal_case{"int_in_long_work", SIGINT, waiting::in_long_work},
                                           signal_case{"term_at_piped_input", SIGTERM, waiting::for_piped_input}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(terminal_standard_input, a_line_typed_at_the_terminal_is_echoed_and_read) {
    const auto session = start_probe();
    session->send("s");
    ASSERT_TRUE(session->wait_for_text("słowo:"));
    session->send("ab");
    // Checked before Enter is sent, so the letters can only come from the echo. After Enter the
    // word as read follows in brackets, giving "abc[abc]".
    ASSERT_TRUE(session->wait_for_text("słowo: ab")) << "no echo: " << session->screen_dump();
    session->send("c\r");
    EXPECT_TRUE(session->wait_for_text("słowo: abc[abc]")) << session->screen_dump();
}

TEST(terminal_standard_input, a_file_is_read_without_echo) {
    char path[] = "/tmp/zk_probe_input_XXXXXX";
    const int fd = ::mkstemp(path);
    // cppcheck-suppress resourceLeak ; it returns only when no file was opened
    ASSERT_GE(fd, 0);
    // The leading blanks are skipped and reading stops at the next blank, so only "plik" comes
    // back. With no echo, nothing stands between "słowo: " and the bracket.
    const std::string text = "  plik reszta\n";
    // The result is kept and asserted only after the close, since a failing ASSERT returns at once
    // and would leave the descriptor open.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    ASSERT_TRUE(written);
    {
        // In a block of its own, so that the session is gone before the file is removed.
        const auto session = start_probe(input_from(pty_session::input::file, path));
        session->send("s");
        EXPECT_TRUE(session->wait_for_text("słowo: [plik]")) << session->screen_dump();
    }
    std::remove(path);
}

TEST(terminal_standard_input, a_pipe_wait_answers_resizes_and_leaves_typed_keys_for_later) {
    const auto session = start_probe(input_from(pty_session::input::pipe));
    session->send("s");
    ASSERT_TRUE(session->wait_for_text("słowo:"));

    const std::size_t before_growing = session->output().size();
    session->resize(90, 26);
    EXPECT_TRUE(session->wait_until([&](const vterm_screen&) {
        return session->output().find("\x1b[2J", before_growing) != std::string::npos;
    })) << "no repaint while waiting for the pipe";

    session->send("z");  // stays in the terminal until the next getch
    // Goes into the pipe, while send() types at the terminal: the word must come from the first
    // and the waiting "z" stay in the second.
    session->write_input("rura\n");
    ASSERT_TRUE(session->wait_for_text("słowo: [rura]")) << session->screen_dump();
    ASSERT_TRUE(read_keys(*session, 2)) << session->screen_dump();
    // 115 is the "s" that started the input, 122 the "z" typed during it, which was neither lost
    // nor taken into the word.
    EXPECT_EQ(trimmed_row(session->screen(), 10), "115 122");
}

TEST(terminal_output, goes_to_the_terminal_when_the_standard_output_is_redirected) {
    char path[] = "/tmp/zk_probe_output_XXXXXX";
    ::close(::mkstemp(path));
    {
        pty_session::options how;
        how.output_file = path;
        const auto session = start_probe(how);
        session->send("\x1b[A");
        EXPECT_TRUE(session->wait_until([](const vterm_screen& s) { return codes_are(s, "0 72"); }))
            << session->screen_dump();
        session->send("q");
        // The program has to end before the file is looked at, as output still buffered would be
        // written only at its exit.
        EXPECT_EQ(session->wait_exit(), exited_with(0));
        expect_terminal_given_back(*session);
    }
    std::FILE* written = std::fopen(path, "r");
    ASSERT_NE(written, nullptr);
    // EOF on the very first read means that the file is empty.
    EXPECT_EQ(std::fgetc(written), EOF) << "screen bytes went to the redirected output";
    std::fclose(written);
    std::remove(path);
}

class terminal_missing : public ::testing::TestWithParam<std::string> {};

TEST_P(terminal_missing, the_program_says_so_and_ends_with_1) {
    const std::string program = GetParam();
    const auto run = test_support::run_without_terminal(program);
    EXPECT_EQ(run.end, exited_with(1));
    EXPECT_TRUE(run.standard_error.starts_with(test_support::message_name(program) + ": no terminal to read keys from"))
        << run.standard_error;
    EXPECT_EQ(run.standard_output, "");
}

// The names go by index: 0 is the probe, anything else the program. A third entry would need a
// name of its own, as gtest refuses duplicates.
INSTANTIATE_TEST_SUITE_P(programs, terminal_missing, ::testing::Values(probe, test_support::program_under_test()),
                         [](const auto& info) { return info.index == 0 ? "probe" : "zk_03_07"; });

TEST(terminal_program, gives_the_terminal_back_when_ended_by_a_signal_at_its_opening_screen) {
    // The real program this time, not the probe, so the wait is for its own title.
    pty_session session(test_support::program_under_test());
    ASSERT_TRUE(session.wait_for_text("Program ZK_03_07")) << session.screen_dump();
    session.signal(SIGTERM);
    EXPECT_EQ(session.wait_exit(), exited_with(128 + SIGTERM));
    expect_terminal_given_back(session);
}

}  // namespace
