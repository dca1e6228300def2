// The Windows build in the Windows console, as wine gives it in a pseudo-terminal: its console
// writes the cells as escape sequences and reads keys from the terminal. The same dialogue as
// the Linux build goes through, side by side, and each screen the user meets is the same cell
// for cell, colours and cursor included; the ways out end with the same statuses.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "tests/e2e/dialogue_fixture.h"
#include "tests/windows/wine.h"

namespace {

using namespace dialogue;
using namespace std::chrono_literals;
using test_support::exited_with;
using test_support::screen_cell;

// A colour as the user sees it: a terminal's own colours are light grey on black, which is what
// the console writes its plain cells with.
int seen_foreground(const screen_cell& c) { return c.foreground == test_support::default_colour ? light_grey : c.foreground; }
int seen_background(const screen_cell& c) { return c.background == test_support::default_colour ? black : c.background; }

// Whether both show the same 80x25 cells in the same colours, the cursor at the same place;
// a failure names the first cell that differs.
::testing::AssertionResult same_screens(const vterm_screen& linux_screen, const vterm_screen& windows_screen) {
    for (int row = 1; row <= console::screen_height; ++row)
        for (int column = 1; column <= console::screen_width; ++column) {
            const screen_cell want = linux_screen.cell(column, row);
            const screen_cell got = windows_screen.cell(column, row);
            // A blank's foreground shows nowhere.
            const bool same_foreground = want.text == " " || seen_foreground(want) == seen_foreground(got);
            if (want.text != got.text || !same_foreground || seen_background(want) != seen_background(got))
                return ::testing::AssertionFailure()
                       << "cell (" << column << "," << row << ") shows \"" << got.text << "\" in " << seen_foreground(got)
                       << " on " << seen_background(got) << " under Windows, \"" << want.text << "\" in "
                       << seen_foreground(want) << " on " << seen_background(want) << " under Linux\n  Linux:   |"
                       << linux_screen.row_text(row) << "|\n  Windows: |" << windows_screen.row_text(row) << "|";
        }
    if (linux_screen.cursor_column() != windows_screen.cursor_column() ||
        linux_screen.cursor_row() != windows_screen.cursor_row())
        return ::testing::AssertionFailure()
               << "the cursor is at (" << windows_screen.cursor_column() << "," << windows_screen.cursor_row()
               << ") under Windows, at (" << linux_screen.cursor_column() << "," << linux_screen.cursor_row()
               << ") under Linux";
    return ::testing::AssertionSuccess();
}

// What the terminal shows of `output` without the lines wine itself writes to it when a
// process of its own loses the server while the console's programs end together, as after a
// Ctrl-C ("wine client error:238: ..."): whole lines of their own, which the program, whose
// cells reach the terminal as the console's sequences, never writes.
std::unique_ptr<vterm_screen> screen_without_wine_errors(std::string output) {
    constexpr std::string_view wine_error = "wine client error:";
    for (std::size_t at; (at = output.find(wine_error)) != std::string::npos;)
        output.erase(at, output.find('\n', at) - at + 1);
    auto screen = std::make_unique<vterm_screen>();
    screen->feed(output);
    return screen;
}

// Both builds run over the same files, each in a pseudo-terminal of its own; keys go to both.
class windows_console : public ::testing::Test {
protected:
    void SetUp() override {
        if (wine::windows_build_missing()) GTEST_SKIP() << ZK_WINDOWS_SKIP_REASON;
        // Codes a to t and ą and ć in code page 852, 22 rows: two pages of the listing.
        files.write("dwie_strony.txt", "abcdefghijklmnopqrst\xA5\x86\r\n");
        // Codes A to D and a to z, 30 rows: three pages of the listing.
        std::string alphabet;
        for (char c = 'a'; c <= 'z'; ++c) alphabet.append(static_cast<std::size_t>(c - 'a') + 1, c);
        files.write("alfabet.txt", alphabet + "ABCD");
    }

    // Both builds started and at their opening screens, ready for keys. Wine's console reads
    // its keys from the standard input, which is therefore the terminal here, never a pipe or
    // a file.
    ::testing::AssertionResult start() {
        linux_build = std::make_unique<pty_session>(ZK_BINARY);
        windows_build = std::make_unique<pty_session>(ZK_WINE, wine::running({ZK_WINDOWS_BINARY}));
        if (auto shown = both_show(at_opening_screen, "the opening screen", wine::start_deadline); !shown) return shown;
        if (wine::console_reads_keys(*windows_build)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "wine's console never took the terminal out of its line editing"
                                             << wine::how_it_ended(*windows_build);
    }

    // Both builds past their opening screens, at the main form.
    ::testing::AssertionResult start_at_form() {
        if (auto started = start(); !started) return started;
        send(" ");
        return both_show(waiting_for_name, "the main form");
    }

    void send(std::string_view keys) {
        linux_build->send(keys);
        windows_build->send(keys);
    }

    // The Linux build reaches `condition`, and the Windows build shows the same screen.
    ::testing::AssertionResult both_show(const std::function<bool(const vterm_screen&)>& condition,
                                         std::string_view what, std::chrono::milliseconds deadline = 10s) {
        if (auto reached = reaches(*linux_build, condition, what); !reached) return reached;
        if (windows_build->wait_until(
                [&](const vterm_screen& s) { return same_screens(linux_build->screen(), s); }, deadline))
            return ::testing::AssertionSuccess();
        return same_screens(linux_build->screen(), windows_build->screen()) << "\nat " << what << "\n"
                                                                           << windows_build->screen_dump()
                                                                           << wine::how_it_ended(*windows_build);
    }

    // Both end as `linux_end` says, the Windows build with the status a shell reports for
    // that, the last screen left as it was drawn, the cursor where the shell's prompt is to
    // start.
    void expect_both_end_as(const test_support::process_end& linux_end) {
        EXPECT_EQ(linux_build->wait_exit(), linux_end) << "the Linux build";
        const int status = linux_end.exited ? linux_end.status : 128 + linux_end.signal;
        EXPECT_EQ(windows_build->wait_exit(), exited_with(status)) << "the Windows build";
        EXPECT_TRUE(same_screens(linux_build->screen(), *screen_without_wine_errors(windows_build->output())))
            << "once both have ended";
    }
    void expect_both_end_with(int status) { expect_both_end_as(exited_with(status)); }

    test_files files;
    std::unique_ptr<pty_session> linux_build;
    std::unique_ptr<pty_session> windows_build;
};

TEST_F(windows_console, the_dialogue_shows_the_same_screens_from_the_opening_to_the_closing_one) {
    ASSERT_TRUE(start_at_form());
    send("dwie_strony.txt\r");
    ASSERT_TRUE(both_show(waiting_at(page_prompt), "the first page of a listing"));
    send("\r");
    ASSERT_TRUE(both_show(waiting_at(end_prompt), "the second page, and the end prompt"));
    send("r");
    ASSERT_TRUE(both_show(waiting_for_name, "the main form again"));
    send("brak.txt\r");
    ASSERT_TRUE(both_show(waiting_at(bad_name), "a bad name"));
    send("R");
    ASSERT_TRUE(both_show(waiting_for_name, "the main form once more"));
    send("alfabet.txt\r");
    ASSERT_TRUE(both_show(waiting_at(page_prompt), "a listing of three pages"));
    send("\r");
    ASSERT_TRUE(both_show([](const vterm_screen& s) { return waiting_at(page_prompt)(s) && listed_character(s, 1) == "j"; },
                          "its second page"));
    send(escape);
    ASSERT_TRUE(both_show(waiting_at(end_prompt), "the end prompt after Esc at a page"));
    send(escape);
    ASSERT_TRUE(both_show(at_closing_screen, "the closing screen"));
    send(" ");
    expect_both_end_with(0);
}

// Code page 852's soft hyphen (240) and no-break space (255) are listed as a hyphen and a
// blank under both: a cell that showed nothing, or something else, would shift the columns
// after it or hide its character.
TEST_F(windows_console, lists_the_soft_hyphen_and_the_no_break_space_as_a_hyphen_and_a_blank) {
    files.write("twarde.txt", "\xF0\xF0\xFF");
    ASSERT_TRUE(start_at_form());
    send("twarde.txt\r");
    ASSERT_TRUE(both_show(waiting_at(end_prompt), "the listing of codes 240 and 255"));
    EXPECT_EQ(listed_character(linux_build->screen(), 1), "-");
    EXPECT_EQ(listed_character(linux_build->screen(), 2), " ");
}

using wine::name_case;

class windows_console_typed_names : public windows_console, public ::testing::WithParamInterface<name_case> {};

TEST_P(windows_console_typed_names, open_the_file_of_that_name) {
    files.write(std::string(GetParam().name), "ćma");  // four bytes
    ASSERT_TRUE(start_at_form());
    send(std::string(GetParam().name) + "\r");
    ASSERT_TRUE(both_show(waiting_at(end_prompt), GetParam().what));
    EXPECT_TRUE(total_is(linux_build->screen(), "4")) << "the same screen under both, which opened the file";
}

INSTANTIATE_TEST_SUITE_P(names, windows_console_typed_names, ::testing::ValuesIn(wine::names_of_every_kind));

TEST_F(windows_console, ctrl_c_while_the_name_is_typed_ends_it_as_interrupted) {
    ASSERT_TRUE(start_at_form());
    send("wier");
    ASSERT_TRUE(both_show([](const vterm_screen& s) { return field(s).starts_with("wier "); }, "the name's start"));
    send("\x03");
    // Ctrl-C interrupts the terminal's whole job, and so ends the Linux build by SIGINT.
    expect_both_end_as(test_support::killed_by(SIGINT));
}

TEST_F(windows_console, esc_at_the_page_prompt_is_answered_at_once_and_keys_without_a_character_are_none) {
    ASSERT_TRUE(start());
    // A function key at the opening screen is a key too.
    send("\x1bOP");
    ASSERT_TRUE(both_show(waiting_for_name, "the main form after F1"));
    send("alfabet.txt\r");
    ASSERT_TRUE(both_show(waiting_at(page_prompt), "the first page"));
    // Insert's scan code is 82, an R's code: it must not be taken for one at the end prompt.
    send("\x1b[2~\x1b[A");
    send(escape);
    ASSERT_TRUE(both_show(waiting_at(end_prompt), "the end prompt"));
    send("\x1b[2~");
    send(escape);
    ASSERT_TRUE(both_show(at_closing_screen, "the closing screen"));
    send("x");
    expect_both_end_with(0);
}

class windows_console_bad_names : public windows_console, public ::testing::WithParamInterface<name_case> {};

TEST_P(windows_console_bad_names, are_bad_names_under_both) {
    files.make_directory("katalog");
    ASSERT_TRUE(start_at_form());
    send(std::string(GetParam().name) + "\r");
    ASSERT_TRUE(both_show(waiting_at(bad_name), GetParam().what));
}

INSTANTIATE_TEST_SUITE_P(names, windows_console_bad_names,
                         ::testing::Values(name_case{"a file that is not there", "brak.txt"},
                                           name_case{"a directory", "katalog"},
                                           // Devices of every directory on Windows, and nothing on Linux.
                                           name_case{"the null device", "NUL"},
                                           name_case{"the console", "CON"},
                                           name_case{"the console's input", "CONIN$"}));

TEST_F(windows_console, a_file_shared_out_among_threads_counts_the_same_up_to_its_ctrl_z) {
    // 48 MiB, worth several threads, each part read at its offset; the line ends' carriage
    // returns are dropped, and a Ctrl-Z past the middle ends the data.
    std::string text;
    const std::string line = "Pchnąć w tę łódź jeża lub ośm skrzyń fig.\r\n";
    while (text.size() < (std::size_t{48} << 20)) text += line;
    text[text.size() / 2 + 12345] = '\x1a';
    files.write("duzy.txt", text);
    ASSERT_TRUE(start_at_form());
    send("duzy.txt\r");
    ASSERT_TRUE(both_show(waiting_at(page_prompt), "the first page of its listing", 60s));
    send("\r");
    ASSERT_TRUE(both_show(waiting_at(page_prompt), "the second page"));
}

TEST_F(windows_console, ctrl_c_while_a_huge_file_is_counted_ends_it_as_interrupted) {
    if (!files.write_sparse("ogromny.txt", endless_size, "abc")) GTEST_SKIP() << "no sparse files on this file system";
    ASSERT_TRUE(start_at_form());
    send("ogromny.txt\r");
    ASSERT_TRUE(reaches(*linux_build, shows_progress, "the counting's progress under Linux"));
    ASSERT_TRUE(reaches(*windows_build, shows_progress, "the counting's progress under Windows"));
    send("\x03");
    EXPECT_EQ(linux_build->wait_exit(), test_support::killed_by(SIGINT)) << "the Linux build";
    EXPECT_EQ(windows_build->wait_exit(), exited_with(130)) << "the Windows build";
}

}  // namespace
