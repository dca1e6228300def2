// The name prompt edits its line with the terminal's own erase, kill and word-erase
// characters, as the settings the program found have them, and takes a line feed as Enter;
// a key's sequence is waited for as long as ESCDELAY asks.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/dialogue_fixture.h"

namespace {

using namespace dialogue;

struct line_editing_case {
    const char* name;
    std::string settings;  // what stty is told before the program starts; nothing: the pty's own
    std::string typed;     // the line, its end included
};

void PrintTo(const line_editing_case& c, std::ostream* out) { *out << c.name; }

class line_editing : public ::testing::TestWithParam<line_editing_case> {};

// Each line leaves ab.txt, which opens: its total is 2, and the field shows the name alone.
TEST_P(line_editing, leaves_the_name_the_terminals_editing_keys_make) {
    const line_editing_case& c = GetParam();
    const test_files files;
    files.write("ab.txt", "12");
    files.write("zz", "1234");
    pty_session::options how;
    std::string program = program_under_test();
    if (!c.settings.empty()) {
        how.arguments = {"-c", "stty " + c.settings + " && exec \"$0\"", program};
        program = "/bin/sh";
    }
    const auto session = start_at_form(program, how);
    session->send(c.typed);
    ASSERT_TRUE(reaches(*session, waiting_at(end_prompt), "the listing"));
    EXPECT_TRUE(shows(session->screen(), 37, 6, "ab.txt ", white)) << session->screen_dump();
    EXPECT_TRUE(total_is(session->screen(), "2"));
}

INSTANTIATE_TEST_SUITE_P(
    keys, line_editing,
    ::testing::Values(
        // pexpect's sendline and a terminal's Ctrl-J end the line with a line feed.
        line_editing_case{"a_line_feed_is_enter", "", "ab.txt\n"},
        line_editing_case{"ctrl_u_erases_the_line", "", "zz zz\x15" "ab.txt\r"},
        line_editing_case{"ctrl_w_erases_the_last_word", "", "zz \x17zz\x17" "ab.txt\r"},
        line_editing_case{"backspace_erases_a_character", "", "ab.txtz\x7f\r"},
        // The user's own characters edit; Ctrl-U and Ctrl-W, no longer theirs, do nothing.
        line_editing_case{"the_settings_own_characters", "erase ^B kill ^X werase ^T",
                          "zz\x18zz \x14" "ab\x15\x17.txtz\x02\r"}),
    [](const auto& info) { return std::string(info.param.name); });

// A slow link: the arrow's ESC and its "[D" 50 ms apart, within the 100 ms ESCDELAY asks
// for, are one key, which the name prompt ignores. (The pause is how the bytes are sent,
// not a wait for the program.)
TEST(escape_delay, a_sequence_within_it_is_one_key) {
    const test_files files;
    files.write("ab.txt", "12");
    pty_session::options how;
    how.environment = {"ESCDELAY=100"};
    const auto session = start_at_form(how);
    session->send("\x1b");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    session->send("[Dab.txt\r");
    ASSERT_TRUE(reaches(*session, waiting_at(end_prompt), "the listing"));
    EXPECT_TRUE(shows(session->screen(), 37, 6, "ab.txt ", white)) << session->screen_dump();
    EXPECT_TRUE(total_is(session->screen(), "2"));
}

}  // namespace
