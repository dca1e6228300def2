// A window smaller than the screen: one a row short, the default of most terminals, shows the
// screen's rows 2 to 25; a smaller one shows the notice, from which Ctrl-C and Esc still end
// the program.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/e2e/dialogue_fixture.h"

namespace {

using namespace dialogue;
using test_support::exited_with;
using test_support::killed_by;
using test_support::expect_terminal_given_back;
using test_support::screen_cell;

pty_session::options sized(int columns, int rows) {
    pty_session::options how;
    how.columns = columns;
    how.rows = rows;
    return how;
}

// Whether an 80x24 terminal shows what an 80x25 one shows from its second row on, cell for
// cell in the same colours, the cursor a row higher; a failure names the first cell that
// differs.
::testing::AssertionResult shows_rows_2_to_25_of(const vterm_screen& full, const vterm_screen& short_one) {
    for (int row = 2; row <= console::screen_height; ++row)
        for (int column = 1; column <= console::screen_width; ++column) {
            const screen_cell want = full.cell(column, row);
            const screen_cell got = short_one.cell(column, row - 1);
            if (want.text != got.text || want.background != got.background ||
                (want.text != " " && want.foreground != got.foreground))
                return ::testing::AssertionFailure()
                       << "the screen's cell (" << column << "," << row << ") shows \"" << got.text << "\" in "
                       << got.foreground << " on " << got.background << " at 80x24, \"" << want.text << "\" in "
                       << want.foreground << " on " << want.background << " at 80x25";
        }
    if (short_one.cursor_column() != full.cursor_column() || short_one.cursor_row() != full.cursor_row() - 1)
        return ::testing::AssertionFailure() << "the cursor is at (" << short_one.cursor_column() << ","
                                             << short_one.cursor_row() << ") at 80x24, at (" << full.cursor_column()
                                             << "," << full.cursor_row() << ") at 80x25";
    return ::testing::AssertionSuccess();
}

// The first row of each screen holds nothing the user needs, so the whole dialogue works.
TEST(small_window_a_row_short, shows_each_screen_from_its_second_row_from_the_opening_to_the_closing_one) {
    test_files files;
    files.write("a.txt", "aab");
    pty_session full(program_under_test());
    pty_session short_one(program_under_test(), sized(80, 24));
    const auto both_show = [&](const std::function<bool(const vterm_screen&)>& stage, const char* what) {
        if (auto reached = reaches(full, stage, what); !reached) return reached;
        const bool same = short_one.wait_until([&](const vterm_screen& s) { return shows_rows_2_to_25_of(full.screen(), s); });
        if (same) return ::testing::AssertionSuccess();
        return shows_rows_2_to_25_of(full.screen(), short_one.screen()) << " at " << what << "\n"
                                                                         << short_one.screen_dump();
    };
    ASSERT_TRUE(both_show(at_opening_screen, "the opening screen"));
    EXPECT_EQ(full.screen().row_text(1), blanks(80)) << "the row not shown holds something";
    full.send(" ");
    short_one.send(" ");
    ASSERT_TRUE(both_show(waiting_for_name, "the main form"));
    full.send("a.txt\r");
    short_one.send("a.txt\r");
    ASSERT_TRUE(both_show(waiting_at(end_prompt), "the listing"));
    full.send(escape);
    short_one.send(escape);
    ASSERT_TRUE(both_show(at_closing_screen, "the closing screen"));
    short_one.send(" ");
    EXPECT_EQ(short_one.wait_exit(), exited_with(0));
    expect_terminal_given_back(short_one);
    // The prompt takes the screen's blank last row, the terminal's 24th.
    EXPECT_TRUE(short_one.output().ends_with(std::string(test_support::restored_modes) + "\x1b[24;1H"));
}

// A window that cannot grow, such as one under wine, which reports no resize, still lets the
// user leave.
struct leaving_key {
    const char* name;
    const char* bytes;
    test_support::process_end end;
};

void PrintTo(const leaving_key& k, std::ostream* out) { *out << k.name; }

class small_window_notice : public ::testing::TestWithParam<leaving_key> {};

TEST_P(small_window_notice, a_key_that_leaves_ends_the_program_from_it) {
    pty_session session(program_under_test(), sized(79, 30));
    ASSERT_TRUE(session.wait_for_text("(teraz: 79×30)")) << session.screen_dump();
    // Any other key is dropped: the notice stays, and the program with it.
    session.send(" q\r");
    session.send(GetParam().bytes);
    EXPECT_EQ(session.wait_exit(), GetParam().end);
    expect_terminal_given_back(session);
    EXPECT_TRUE(session.output().ends_with(std::string(test_support::restored_modes) + "\r\n"));
}

INSTANTIATE_TEST_SUITE_P(keys, small_window_notice,
                         ::testing::Values(
                             // The job's interrupt, as Ctrl-C at the name prompt: the shell reports 130.
                             leaving_key{"ctrl_c", "\x03", killed_by(SIGINT)},
                             // Told from the start of a sequence by the same short wait as at a prompt.
                             leaving_key{"esc", "\x1b", exited_with(0)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
