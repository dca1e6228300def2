// The name typed or piped is the file that opens, byte for byte, whatever the input field can
// show of it: a character code page 852 lacks shows as ▒ and never makes the name another
// name. A Tab parts two names; a string the terminal sends unasked is no part of any input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/dialogue_fixture.h"

namespace {

using namespace dialogue;

struct test_file {
    std::string name;
    std::string text;
};

struct typed_name_case {
    const char* name;
    std::string typed;  // before the Enter
    std::vector<test_file> files;
    std::string shown;  // the field's echo, up to where the total begins
    std::string total;  // which of the files opened
};

void PrintTo(const typed_name_case& c, std::ostream* out) { *out << c.name; }

class names_typed : public ::testing::TestWithParam<typed_name_case> {};

TEST_P(names_typed, open_the_file_of_exactly_those_bytes) {
    const typed_name_case& c = GetParam();
    const test_files files;
    for (const test_file& f : c.files) files.write(f.name, f.text);
    const auto session = start_at_form();
    session->send(c.typed + "\r");
    ASSERT_TRUE(reaches(*session, waiting_at(end_prompt), "the listing"));
    const vterm_screen& s = session->screen();
    EXPECT_TRUE(shows(s, 37, 6, c.shown, white));
    EXPECT_TRUE(total_is(s, c.total));
}

const std::string a_ogonek = "ą";

INSTANTIATE_TEST_SUITE_P(
    names, names_typed,
    ::testing::Values(
        // The euro sign is not in code page 852; the file without it must not open.
        typed_name_case{"a_character_the_code_page_lacks",
                        "a€b.txt",
                        {{"a€b.txt", "12"}, {"ab.txt", "123"}, {"a▒b.txt", "1234"}},
                        "a▒b.txt",
                        "2"},
        typed_name_case{"beyond_the_basic_plane", "😀.txt", {{"😀.txt", "12"}, {".txt", "123"}}, "▒.txt", "2"},
        typed_name_case{"polish_letters", "zażółć.txt", {{"zażółć.txt", "12"}}, "zażółć.txt", "2"},
        // The limit counts the characters shown, not the bytes (158 of them here). The
        // field shows the tail, up to where the total begins.
        typed_name_case{"seventy_nine_polish_letters",
                        repeated_text(a_ogonek, 79),
                        {{repeated_text(a_ogonek, 79), "12"}},
                        repeated_text(a_ogonek, 19),
                        "2"},
        // A terminal's reply to a colour query, arriving in the middle of the typing.
        typed_name_case{"a_terminal_reply_inside",
                        "ab\x1b]11;rgb:0000/0000/0000\x1b\\.txt",
                        {{"ab.txt", "12"}},
                        "ab.txt",
                        "2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(names_typed_too_long, eighty_polish_letters_are_a_bad_name) {
    const test_files files;
    files.write(repeated_text(a_ogonek, 79), "12");
    const auto session = start_at_form();
    session->send(repeated_text(a_ogonek, 80) + "\r");
    EXPECT_TRUE(reaches(*session, waiting_at(bad_name), "the bad-name status line"));
}

TEST(names_typed_with_a_tab, are_two_names_for_two_passes) {
    const test_files files;
    files.write("ab.txt", "12");
    files.write("cd.txt", "123");
    const auto session = start_at_form();
    session->send("ab.txt\tcd.txt\r");
    ASSERT_TRUE(reaches(*session, waiting_at(end_prompt), "the listing of ab.txt"));
    EXPECT_TRUE(shows(session->screen(), 37, 6, "ab.txt cd.txt", white));
    EXPECT_TRUE(total_is(session->screen(), "2"));
    session->send("R");
    ASSERT_TRUE(reaches(
        *session, [](const vterm_screen& s) { return waiting_at(end_prompt)(s) && total_is(s, "3"); },
        "the listing of cd.txt, with nothing typed"));
}

// A name in a pipe may be any bytes: these are "zażółć.txt" in code page 852, which is no
// UTF-8, and name the file of those bytes.
TEST(names_piped, open_the_file_of_exactly_those_bytes) {
    const std::string dos_name = "za\xBE\xA2\x88\x86.txt";
    const test_files files;
    files.write(dos_name, "12");
    files.write("za.txt", "123");
    pty_session::options how;
    how.standard_input = pty_session::input::pipe;
    pty_session session(program_under_test(), how);
    ASSERT_TRUE(reaches(session, at_opening_screen, "the opening screen"));
    session.write_input(dos_name + "\n");
    session.send(" ");
    ASSERT_TRUE(reaches(session, waiting_at(end_prompt), "the listing"));
    EXPECT_TRUE(total_is(session.screen(), "2"));
}

// At a key wait, a reply holding the very keys the wait takes is still no key: its R does
// not start a new pass, and the Esc after it ends the program.
TEST(terminal_strings, at_a_key_wait_are_no_keys) {
    const test_files files;
    files.write("ab.txt", "12");
    const auto session = start_at_form();
    session->send("ab.txt\r");
    ASSERT_TRUE(reaches(*session, waiting_at(end_prompt), "the end prompt"));
    session->send("\x1b]11;rgb:RRRR/rrrr/0000\x1b\\\x1bPR\x1b\\");
    EXPECT_TRUE(ends_through_closing_screen(*session));
}

}  // namespace
