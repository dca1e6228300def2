// The program on other terminals than xterm and in another character set than UTF-8: one that
// cannot place its cursor, terminals of 8 colours, one terminfo does not know, and a Latin-2
// locale whose 8-bit screen luit shows in the UTF-8 pseudo-terminal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue_fixture.h"
#include "pty_session.h"

namespace {

using namespace dialogue;
using test_support::exited_with;

const std::string probe = ZK_TOOL_console_probe;

pty_session::options with_environment(std::vector<std::string> environment) {
    pty_session::options how;
    how.environment = std::move(environment);
    return how;
}

// Every cell of the 80x25 screen the same in both, glyph and colours.
::testing::AssertionResult same_screen(const vterm_screen& shown, const vterm_screen& reference) {
    for (int row = 1; row <= console::screen_height; ++row)
        for (int column = 1; column <= console::screen_width; ++column) {
            const auto a = shown.cell(column, row);
            const auto b = reference.cell(column, row);
            if (a.text != b.text || a.foreground != b.foreground || a.background != b.background)
                return ::testing::AssertionFailure() << "cell (" << column << "," << row << ") shows \"" << a.text
                                                     << "\" in " << a.foreground << " on " << a.background
                                                     << ", the reference \"" << b.text << "\" in " << b.foreground
                                                     << " on " << b.background;
        }
    return ::testing::AssertionSuccess();
}

// A file whose listing has a bar through every colour band, and Polish letters (code page
// 852: ą ę ł ó ś ż).
void write_listed_file(const test_files& files) {
    files.write("tekst.txt", std::string(60, 'a') + "\xA5\xA9\x88\xA2\x98\xBE" + std::string(3, 'b'));
}

// The program's first listing page of that file, on a terminal started with `how`.
std::unique_ptr<pty_session> listing_on(const pty_session::options& how) {
    auto session = start_at_form(how);
    session->send("tekst.txt\r");
    EXPECT_TRUE(reaches(*session, waiting_at(end_prompt), "the end prompt"));
    return session;
}

struct cursorless_case {
    const char* name;
    std::string program;
    std::vector<std::string> environment;
    std::string message;  // the error line, as the terminal receives it
};

void PrintTo(const cursorless_case& c, std::ostream* out) { *out << c.name; }

class terminal_without_cursor_addressing : public ::testing::TestWithParam<cursorless_case> {};

TEST_P(terminal_without_cursor_addressing, gets_one_line_and_no_escape_sequence_and_status_1) {
    const cursorless_case& c = GetParam();
    pty_session session(c.program, with_environment(c.environment));
    EXPECT_EQ(session.wait_exit(), exited_with(1));
    const std::string name = c.program.substr(c.program.rfind('/') + 1);
    EXPECT_EQ(session.output(), name + ": " + c.message + "\r\n");
    EXPECT_TRUE(test_support::same_settings(session.settings(), session.settings_at_start()));
}

const std::string dumb_message =
    "terminal \"dumb\" nie umie ustawiać kursora, a program rysuje cały ekran 80×25; potrzebny terminal "
    "pełnoekranowy (np. xterm)";

INSTANTIATE_TEST_SUITE_P(
    terminals, terminal_without_cursor_addressing,
    ::testing::Values(cursorless_case{"dumb", program_under_test(), {"TERM=dumb"}, dumb_message},
                      cursorless_case{"emacs_shell_buffer", program_under_test(), {"TERM=dumb", "INSIDE_EMACS=29.1,comint"},
                                      dumb_message},
                      cursorless_case{"probe_on_dumb", probe, {"TERM=dumb"}, dumb_message},
                      // The line in the locale's character set: ć and ł as Latin-2 has them.
                      cursorless_case{"dumb_in_latin_2",
                                      program_under_test(),
                                      {"TERM=dumb", "LANG=pl_PL.ISO-8859-2", "LOCPATH=" ZK_TEST_LOCALES},
                                      "terminal \"dumb\" nie umie ustawia\xE6 kursora, a program rysuje ca\xB3y ekran "
                                      "80\xD7"
                                      "25; potrzebny terminal pe\xB3noekranowy (np. xterm)"}),
    [](const auto& info) { return std::string(info.param.name); });

struct terminal_case {
    const char* term;          // TERM, or nothing for none at all
    const char* white_on_black;  // the sequence that sets white on black
};

// With fewer than 16 colours, white is bold light grey.
constexpr const char* as_bold = "\x1b[1;37;40m";
constexpr const char* as_ansi = "\x1b[97;40m";

void PrintTo(const terminal_case& c, std::ostream* out) { *out << (c.term ? c.term : "unset"); }

class terminal_kinds : public ::testing::TestWithParam<terminal_case> {};

// The same screen as on xterm-256color, cell for cell; with few colours the bright ones
// arrive as bold, and the colours come as the terminal's own sequences.
TEST_P(terminal_kinds, show_the_listing_as_xterm_does) {
    const terminal_case& c = GetParam();
    test_files files;
    write_listed_file(files);
    const auto reference = listing_on({});
    const auto session = listing_on(with_environment({c.term ? std::string("TERM=") + c.term : "TERM"}));
    EXPECT_TRUE(same_screen(session->screen(), reference->screen())) << session->screen_dump();
    EXPECT_NE(session->output().find(c.white_on_black), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(terminals, terminal_kinds,
                         ::testing::Values(terminal_case{"screen", as_bold}, terminal_case{"tmux", as_bold},
                                           terminal_case{"linux", as_bold}, terminal_case{"xterm", as_bold},
                                           terminal_case{"screen-256color", as_ansi},
                                           terminal_case{"tmux-256color", as_ansi},
                                           terminal_case{"rxvt-unicode-256color", "\x1b[38;5;15m\x1b[48;5;0m"},
                                           // Unknown to terminfo, or not named: the built-in ANSI set.
                                           terminal_case{"no-such-terminal", as_ansi}, terminal_case{nullptr, as_ansi}),
                         [](const auto& info) {
                             std::string name = info.param.term ? info.param.term : "unset";
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

// luit converts between the program's Latin-2 and the pseudo-terminal's UTF-8, as a Latin-2
// terminal would show and send it; +ot hands the terminal's own sequences (the line-drawing
// set among them) through as they are.
pty_session::options through_luit(std::vector<std::string> arguments) {
    pty_session::options how =
        with_environment({"LANG=pl_PL.ISO-8859-2", "LOCPATH=" ZK_TEST_LOCALES, "TERM=xterm-256color"});
    how.arguments = {"+ot", "-encoding", "ISO-8859-2", "--"};
    how.arguments.insert(how.arguments.end(), arguments.begin(), arguments.end());
    return how;
}

// A glyph drawn from the line-drawing set, which has single lines only.
std::string drawn_single(const std::string& glyph) {
    static const std::vector<std::pair<std::string, std::string>> single = {
        {"═", "─"}, {"║", "│"}, {"╔", "┌"}, {"╗", "┐"}, {"╚", "└"}, {"╝", "┘"},
        {"╠", "├"}, {"╣", "┤"}, {"╦", "┬"}, {"╩", "┴"}, {"╬", "┼"},
    };
    for (const auto& [double_line, single_line] : single)
        if (glyph == double_line) return single_line;
    return glyph;
}

// The program through luit, `name` typed at its main form and counted: the session at the end
// prompt, or nothing (the failure said) when it never gets there.
std::unique_ptr<pty_session> analyse_through_luit(std::string_view name) {
    auto session = start_at_form(ZK_LUIT, through_luit({program_under_test()}));
    session->send(std::string(name) + "\r");
    const ::testing::AssertionResult counted = reaches(*session, waiting_at(end_prompt), "the end prompt");
    EXPECT_TRUE(counted);
    return counted ? std::move(session) : nullptr;
}

TEST(terminal_in_latin_2, shows_polish_letters_and_the_frames_in_the_line_drawing_set) {
    test_files files;
    write_listed_file(files);
    const auto reference = listing_on({});
    const auto session = analyse_through_luit("tekst.txt");
    ASSERT_TRUE(session);
    for (int row = 1; row <= console::screen_height; ++row)
        for (int column = 1; column <= console::screen_width; ++column) {
            SCOPED_TRACE("cell (" + std::to_string(column) + "," + std::to_string(row) + ")");
            const auto shown = session->screen().cell(column, row);
            const auto wanted = reference->screen().cell(column, row);
            ASSERT_EQ(shown.text, drawn_single(wanted.text)) << session->screen_dump();
            ASSERT_EQ(shown.foreground, wanted.foreground);
            ASSERT_EQ(shown.background, wanted.background);
        }
}

TEST(terminal_in_latin_2, decodes_typed_letters_from_latin_2) {
    // Typed in UTF-8 at the pseudo-terminal, they reach the program as Latin-2 bytes.
    auto session = std::make_unique<pty_session>(ZK_LUIT, through_luit({probe}));
    ASSERT_TRUE(session->wait_for_text("q: koniec")) << session->screen_dump();
    session->send("ąŻ");
    EXPECT_TRUE(session->wait_for_text("klawisze: 2")) << session->screen_dump();
    EXPECT_EQ(session->screen().row_text(10).substr(0, 8), "165 189 ");
    // And the line input echoes them.
    session->send("s");
    ASSERT_TRUE(session->wait_for_text("słowo:")) << session->screen_dump();
    session->send("zażółć\r");
    EXPECT_TRUE(session->wait_for_text("słowo: zażółć[zażółć]")) << session->screen_dump();
}

// A name typed at a Latin-2 terminal opens the file whose name is those Latin-2 bytes, not
// the file whose name is the same letters in UTF-8.
TEST(terminal_in_latin_2, opens_the_file_whose_name_was_typed_in_latin_2) {
    test_files files;
    files.write("za\xBF\xF3\xB3\xE6.txt", "AB\n");                // zażółć.txt in Latin-2
    files.write("za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87.txt", "XYZ\n");  // the same in UTF-8
    const auto session = analyse_through_luit("zażółć.txt");
    ASSERT_TRUE(session);
    EXPECT_TRUE(shows(session->screen(), 37, 6, "zażółć.txt", white));
    EXPECT_TRUE(total_is(session->screen(), "2 ")) << "the Latin-2 file's total";
}

}  // namespace
