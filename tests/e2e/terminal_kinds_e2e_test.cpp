// The program on other terminals than xterm and in another character set than UTF-8: one that
// cannot place its cursor, terminals of 8 colours, of direct colour and of none, one terminfo
// does not know, one left in another character set, and a Latin-2 and a Latin-1 locale whose
// 8-bit screens luit shows in the UTF-8 pseudo-terminal; and where the last screen is left at
// the end.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/dialogue_fixture.h"
#include "tests/support/locale_environment.h"
#include "tests/support/message_name.h"
#include "tests/support/pty_session.h"

namespace {

using namespace dialogue;
using test_support::exited_with;

const std::string probe = ZK_TOOL_console_probe;

pty_session::options with_environment(std::vector<std::string> environment) {
    pty_session::options how;
    how.environment = std::move(environment);
    return how;
}

// A terminal's name as a test's, which can hold no dash.
std::string test_name(std::string terminal) {
    for (char& c : terminal)
        if (c == '-') c = '_';
    return terminal;
}

// Every cell of the 80x25 screen the same in both, glyph and colours; with `drawn_as`, each
// glyph of the reference as that gives it.
::testing::AssertionResult same_screen(const vterm_screen& shown, const vterm_screen& reference,
                                       std::string (*drawn_as)(const std::string&) = nullptr) {
    for (int row = 1; row <= console::screen_height; ++row)
        for (int column = 1; column <= console::screen_width; ++column) {
            const auto a = shown.cell(column, row);
            const auto b = reference.cell(column, row);
            if (a.text != (drawn_as ? drawn_as(b.text) : b.text) || a.foreground != b.foreground ||
                a.background != b.background)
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
std::unique_ptr<pty_session> listing_on(const pty_session::options& how, const std::string& program = ZK_BINARY) {
    auto session = start_at_form(program, how);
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
    EXPECT_EQ(session.output(), test_support::message_name(c.program) + ": " + c.message + "\r\n");
    EXPECT_TRUE(test_support::same_settings(session.settings(), session.settings_at_start()));
}

// The line in the locale's language and character set, as every line on the error output is:
// English where the locale has no translation, plain ASCII in the C locale.
const std::string dumb_message =
    "terminal \"dumb\" cannot move the cursor, and the program draws the whole 80x25 screen; it needs a "
    "full-screen terminal (such as xterm)";

std::vector<std::string> dumb_in(const char* locale) {
    return test_support::locale_environment({"TERM=dumb", std::string("LANG=") + locale, "LOCPATH=" ZK_TEST_LOCALES});
}

INSTANTIATE_TEST_SUITE_P(
    terminals, terminal_without_cursor_addressing,
    ::testing::Values(cursorless_case{"dumb", program_under_test(), {"TERM=dumb"}, dumb_message},
                      cursorless_case{"emacs_shell_buffer", program_under_test(), {"TERM=dumb", "INSIDE_EMACS=29.1,comint"},
                                      dumb_message},
                      cursorless_case{"probe_on_dumb", probe, {"TERM=dumb"}, dumb_message},
                      cursorless_case{"dumb_in_c", program_under_test(), dumb_in("C"), dumb_message},
                      cursorless_case{"dumb_in_english", program_under_test(), dumb_in("en_US.UTF-8"), dumb_message},
                      cursorless_case{"dumb_in_polish",
                                      program_under_test(),
                                      dumb_in("pl_PL.UTF-8"),
                                      "terminal \"dumb\" nie umie ustawiać kursora, a program rysuje cały ekran 80×25; "
                                      "potrzebny terminal pełnoekranowy (np. xterm)"},
                      // ć and ł as Latin-2 has them.
                      cursorless_case{"dumb_in_latin_2",
                                      program_under_test(),
                                      dumb_in("pl_PL.ISO-8859-2"),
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

// The same screen as on xterm-256color, cell for cell, and white on black sent as
// `white_on_black`.
void expect_the_listing_as_on_xterm(const pty_session::options& how, std::string_view white_on_black) {
    test_files files;
    write_listed_file(files);
    const auto reference = listing_on({});
    const auto session = listing_on(how);
    EXPECT_TRUE(same_screen(session->screen(), reference->screen())) << session->screen_dump();
    EXPECT_NE(session->output().find(white_on_black), std::string::npos);
}

// With few colours the bright ones arrive as bold, and the colours come as the terminal's
// own sequences.
TEST_P(terminal_kinds, show_the_listing_as_xterm_does) {
    const terminal_case& c = GetParam();
    expect_the_listing_as_on_xterm(with_environment({c.term ? std::string("TERM=") + c.term : "TERM"}),
                                   c.white_on_black);
}

INSTANTIATE_TEST_SUITE_P(terminals, terminal_kinds,
                         ::testing::Values(terminal_case{"screen", as_bold}, terminal_case{"tmux", as_bold},
                                           terminal_case{"linux", as_bold}, terminal_case{"xterm", as_bold},
                                           terminal_case{"screen-256color", as_ansi},
                                           terminal_case{"tmux-256color", as_ansi},
                                           terminal_case{"rxvt-unicode-256color", "\x1b[38;5;15m\x1b[48;5;0m"},
                                           // Unknown to terminfo, or not named: the built-in ANSI set.
                                           terminal_case{"no-such-terminal", as_ansi}, terminal_case{nullptr, as_ansi}),
                         [](const auto& info) { return test_name(info.param.term ? info.param.term : "unset"); });

// A terminal description of the test's own, compiled by tic into a directory that TERMINFO
// names: the entry `name` with `capabilities`, otherwise as xterm-256color.
class own_terminal_description {
public:
    own_terminal_description(const std::string& name, const std::string& capabilities) : name_(name) {
        files_.write("entry.src", name + "|the test's terminal,\n\t" + capabilities + "\n\tuse=xterm-256color,\n");
        const std::string compile = "tic -x -o '" + directory_.string() + "' entry.src";
        EXPECT_EQ(std::system(compile.c_str()), 0) << compile;
    }
    std::vector<std::string> environment() const { return {"TERM=" + name_, "TERMINFO=" + directory_.string()}; }

private:
    std::string name_;
    test_files files_;  // the working directory while the entry is compiled
    std::filesystem::path directory_ = std::filesystem::current_path() / "terminfo";
};

// As xterm-direct has them: 0-7 ANSI, from 8 on RGB in ISO 8613-6 form.
const std::string direct_colours =
    "setaf=\\E[%?%p1%{8}%<%t3%p1%d%e38\\:2\\:\\:%p1%{65536}%/%d\\:%p1%{256}%/%{255}%&%d\\:%p1%{255}%&%d%;m, "
    "setab=\\E[%?%p1%{8}%<%t4%p1%d%e48\\:2\\:\\:%p1%{65536}%/%d\\:%p1%{256}%/%{255}%&%d\\:%p1%{255}%&%d%;m,";

struct direct_colour_case {
    const char* name;
    std::string capabilities;
    const char* white_on_black;
};

void PrintTo(const direct_colour_case& c, std::ostream* out) { *out << c.name; }

class direct_colour_terminals : public ::testing::TestWithParam<direct_colour_case> {};

// Their colour numbers from 8 up are RGB values (8-15 all but black), yet the bright
// colours show as on any other terminal.
TEST_P(direct_colour_terminals, show_the_listing_as_xterm_does) {
    const direct_colour_case& c = GetParam();
    const own_terminal_description description(c.name, c.capabilities);
    expect_the_listing_as_on_xterm(with_environment(description.environment()), c.white_on_black);
}

INSTANTIATE_TEST_SUITE_P(
    terminals, direct_colour_terminals,
    ::testing::Values(
        direct_colour_case{"xterm-direct", "RGB, colors#0x1000000, pairs#0x10000, " + direct_colours, as_ansi},
        direct_colour_case{"direct-without-the-flag", "colors#0x1000000, pairs#0x10000, " + direct_colours, as_ansi},
        // The flag, and only the eight dark colours: the bright ones as bold.
        direct_colour_case{"direct-of-eight-colours", "RGB, colors#8, pairs#64, " + direct_colours, as_bold}),
    [](const auto& info) { return test_name(info.param.name); });

// The first listing page on a terminal drawn without colours, each screen waited for by its
// text and cursor alone.
std::unique_ptr<pty_session> listing_in_monochrome(const std::vector<std::string>& environment) {
    auto session = std::make_unique<pty_session>(ZK_BINARY, with_environment(environment));
    EXPECT_TRUE(reaches(*session, at_opening_screen, "the opening screen"));
    session->send(" ");
    EXPECT_TRUE(reaches(
        *session, [](const vterm_screen& s) { return cursor_at(s, 37, 6) && s.row_holds(25, "Wpisz poprawną"); },
        "the main form"));
    session->send("tekst.txt\r");
    EXPECT_TRUE(reaches(
        *session, [](const vterm_screen& s) { return cursor_at(s, 80, 25) && s.row_holds(25, "aby zakończyć"); },
        "the end prompt"));
    return session;
}

struct monochrome_case {
    const char* name;
    std::vector<std::string> environment;
};

void PrintTo(const monochrome_case& c, std::ostream* out) { *out << c.name; }

class monochrome_terminals : public ::testing::TestWithParam<monochrome_case> {};

// The status line, the red panel and every other cell on a background that is not black
// stand out from the black ones, and no cell has a colour.
TEST_P(monochrome_terminals, show_every_cell_on_a_coloured_background_in_reverse_video) {
    test_files files;
    write_listed_file(files);
    const auto reference = listing_on({});
    const auto session = listing_in_monochrome(GetParam().environment);
    for (int row = 1; row <= console::screen_height; ++row)
        for (int column = 1; column <= console::screen_width; ++column) {
            SCOPED_TRACE("cell (" + std::to_string(column) + "," + std::to_string(row) + ")");
            const auto shown = session->screen().cell(column, row);
            const auto wanted = reference->screen().cell(column, row);
            ASSERT_EQ(shown.text, wanted.text) << session->screen_dump();
            ASSERT_EQ(shown.reverse, wanted.background != black);
            ASSERT_EQ(shown.foreground, test_support::default_colour);
            ASSERT_EQ(shown.background, test_support::default_colour);
        }
}

INSTANTIATE_TEST_SUITE_P(
    terminals, monochrome_terminals,
    ::testing::Values(monochrome_case{"vt100", {"TERM=vt100"}}, monochrome_case{"vt220", {"TERM=vt220"}},
                      monochrome_case{"xterm_mono", {"TERM=xterm-mono"}},
                      // no-color.org: any value but the empty one, on a terminal of colours.
                      monochrome_case{"xterm_256color_with_NO_COLOR", {"TERM=xterm-256color", "NO_COLOR=1"}},
                      monochrome_case{"ansi_terminal_unknown_to_terminfo_with_NO_COLOR", {"TERM", "NO_COLOR=yes"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct character_set_case {
    const char* name;
    const char* term;
    const char* left;  // what a program before wrote, in printf's notation
};

void PrintTo(const character_set_case& c, std::ostream* out) { *out << c.name; }

class terminal_left_in_another_character_set : public ::testing::TestWithParam<character_set_case> {};

// As a program that crashed, or a binary file shown, leaves it: letters as line drawing.
TEST_P(terminal_left_in_another_character_set, shows_the_listing_in_its_own_text_set) {
    const character_set_case& c = GetParam();
    test_files files;
    write_listed_file(files);
    const auto reference = listing_on({});
    pty_session::options how = with_environment({std::string("TERM=") + c.term});
    how.arguments = {"-c", std::string("printf '") + c.left + "'; exec \"$0\"", ZK_BINARY};
    const auto session = listing_on(how, "/bin/sh");
    EXPECT_TRUE(same_screen(session->screen(), reference->screen())) << session->screen_dump();
}

INSTANTIATE_TEST_SUITE_P(sets, terminal_left_in_another_character_set,
                         ::testing::Values(character_set_case{"line_drawing_in_g0", "xterm-256color", "\\033(0"},
                                           character_set_case{"line_drawing_shifted_in", "xterm-256color",
                                                              "\\033)0\\016"},
                                           character_set_case{"line_drawing_in_g0_on_screen", "screen", "\\033(0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(terminal_left_in_another_character_set, while_the_program_was_stopped_is_set_right_when_it_continues) {
    test_files files;
    write_listed_file(files);
    const auto reference = listing_on({});
    pty_session::options how;
    how.arguments = {ZK_BINARY};
    const auto session = listing_on(how, ZK_TOOL_job_shell);
    session->signal(SIGTSTP);
    ASSERT_TRUE(session->wait_for_text("[zatrzymany 1: " + std::to_string(SIGTSTP) + "]")) << session->screen_dump();
    session->write_from_elsewhere("\x1b(0");
    session->signal(SIGUSR1);  // the job shell's fg
    EXPECT_TRUE(session->wait_until(
        [&](const vterm_screen& s) { return static_cast<bool>(same_screen(s, reference->screen())); }))
        << same_screen(session->screen(), reference->screen()) << "\n" << session->screen_dump();
}

// The closing screen's row 25 is blank: the shell's prompt takes it, and nothing moves up.
TEST(terminal_exit_position, the_closing_screen_stays_where_it_was_drawn) {
    test_files files;
    write_listed_file(files);
    const auto session = listing_on({});
    ASSERT_TRUE(ends_through_closing_screen(*session));
    const vterm_screen& s = session->screen();
    EXPECT_EQ(s.scrolled_lines(), 0);
    EXPECT_TRUE(shows(s, 24, 22, blanks(10) + std::string(closing_message) + "   ", white)) << session->screen_dump();
    EXPECT_TRUE(cursor_at(s, 1, 25));
    expect_terminal_given_back_below_the_screen(*session);
}

constexpr std::string_view latin_2 = "pl_PL.ISO-8859-2";

// A crash gives the terminal back from sequences prepared in advance: those of the screen
// shown last, whose row 25 is blank here.
TEST(terminal_exit_position, a_crash_at_the_opening_screen_leaves_it_where_it_was_drawn) {
    pty_session session(ZK_BINARY);
    ASSERT_TRUE(reaches(session, at_opening_screen, "the opening screen"));
    session.signal(SIGSEGV);
    const auto end = session.wait_exit();
    ASSERT_TRUE(end.has_value()) << session.screen_dump();
    EXPECT_EQ(end->signal, SIGSEGV);
    EXPECT_EQ(session.screen().scrolled_lines(), 0);
    EXPECT_TRUE(shows(session.screen(), 31, 21, opening_message_1, white)) << session.screen_dump();
    expect_terminal_given_back_below_the_screen(session);
}

// luit converts between the program's 8-bit set, the one of `locale`, and the pseudo-terminal's
// UTF-8, as a terminal in that set would show and send it; +ot hands the terminal's own
// sequences (the line-drawing set among them) through as they are.
pty_session::options through_luit(std::vector<std::string> arguments, std::string_view locale = latin_2) {
    pty_session::options how =
        with_environment(test_support::locale_environment(
            {"LANG=" + std::string(locale), "LOCPATH=" ZK_TEST_LOCALES, "TERM=xterm-256color"}));
    how.arguments = {"+ot", "-encoding", std::string(locale.substr(locale.find('.') + 1)), "--"};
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
std::unique_ptr<pty_session> analyse_through_luit(std::string_view name, std::string_view locale = latin_2) {
    auto session = start_at_form(ZK_LUIT, through_luit({program_under_test()}, locale));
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

// A glyph as a terminal in Latin-1 shows it: a Polish letter the set lacks as its plain
// letter, frames and bars from the line-drawing set.
std::string drawn_in_latin_1(const std::string& glyph) {
    static const std::vector<std::pair<std::string, std::string>> plain = {
        {"ą", "a"}, {"ć", "c"}, {"ę", "e"}, {"ł", "l"}, {"ń", "n"}, {"ś", "s"}, {"ź", "z"}, {"ż", "z"},
        {"Ą", "A"}, {"Ć", "C"}, {"Ę", "E"}, {"Ł", "L"}, {"Ń", "N"}, {"Ś", "S"}, {"Ź", "Z"}, {"Ż", "Z"},
    };
    for (const auto& [letter, plain_letter] : plain)
        if (glyph == letter) return plain_letter;
    return drawn_single(glyph);
}

// A set without the Polish letters shows each as its plain letter, ą as a, as a reader
// without them writes it: the letters the set has (ó) stay, and no cell shows a '?'.
TEST(terminal_in_latin_1, shows_each_polish_letter_the_set_lacks_as_its_plain_letter) {
    test_files files;
    write_listed_file(files);
    const auto listing = listing_on({});

    pty_session session(ZK_LUIT, through_luit({program_under_test()}, "en_US.ISO-8859-1"));
    ASSERT_TRUE(session.wait_for_text("nacisnij klawisz")) << session.screen_dump();
    EXPECT_EQ(cells(session.screen(), 21, 31, 75), "Program analizujacy czestosc wystapien znaków");
    session.send(" ");
    ASSERT_TRUE(session.wait_for_text("Podaj nazwe analizowanego pliku:")) << session.screen_dump();
    session.send("tekst.txt\r");
    ASSERT_TRUE(session.wait_for_text("Nacisnij R aby restartowac lub Esc aby zakonczyc")) << session.screen_dump();
    EXPECT_TRUE(shows(session.screen(), 56, 6, "Ilosc znaków: ", light_grey)) << session.screen_dump();
    EXPECT_TRUE(same_screen(session.screen(), listing->screen(), drawn_in_latin_1)) << session.screen_dump();
}

}  // namespace
