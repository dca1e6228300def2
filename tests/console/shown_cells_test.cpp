/*
 * Checks which cells a screen change hands to the device, where the shell's prompt lands
 * afterwards, and two window decisions: the first row shown for a given size and the keys that end
 * the program under the notice. The screen tests write to a screen_model and then call runs_of,
 * which brings a shown_cells up to date and records the runs handed out. The shown_cells carries
 * what was shown from one call to the next, so the order of writes and calls decides each expected
 * result.
 */
#include "console/shown_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/window_fit.h"

namespace console {
namespace {

// A run as handed to the device: where it starts and how many cells it holds.
struct run {
    // Both count from 1, as gotoxy does: the whole of row 2 is {1, 2, 80}.
    int column, row;
    std::size_t cells;
    friend bool operator==(const run&, const run&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints (3,2)x2
// instead of raw bytes.
void PrintTo(const run& r, std::ostream* out) { *out << "(" << r.column << "," << r.row << ")x" << r.cells; }

// Also marks the screen as shown, so some tests call it and drop the result. Comparing addresses,
// not values, proves that each run points into the screen itself; front() needs the run to be
// non-empty.
std::vector<run> runs_of(shown_cells& shown, const screen_model& screen, int first_row = 1) {
    std::vector<run> runs;
    shown.bring_up_to(screen, first_row, [&](int column, int row, std::span<const cell> cells) {
        EXPECT_EQ(&cells.front(), &screen.at(column, row)) << "a run of other cells than the screen's";
        runs.push_back({column, row, cells.size()});
    });
    return runs;
}

TEST(shown_cells, hands_out_every_row_whole_at_first_then_only_the_runs_that_changed) {
    screen_model screen;
    shown_cells shown;
    EXPECT_EQ(runs_of(shown, screen).size(), std::size_t{screen_height});
    EXPECT_TRUE(runs_of(shown, screen).empty()) << "nothing changed";

    // "ab" fills columns 3 and 4 and column 5 stays as it was, so "c" at column 6 starts a run of
    // its own.
    screen.gotoxy(3, 2);
    screen.write("ab");
    screen.gotoxy(6, 2);
    screen.write("c");
    screen.gotoxy(79, 25);  // the last cell would scroll the screen
    screen.textcolor(14);
    screen.put_character(U' ');  // the same blank in another colour is a change too
    EXPECT_EQ(runs_of(shown, screen), (std::vector<run>{{3, 2, 2}, {6, 2, 1}, {79, 25, 1}}));

    // Nothing was written since the last call, so only forget() can make the rows come out again.
    shown.forget();
    EXPECT_EQ(runs_of(shown, screen).size(), std::size_t{screen_height}) << "after forget()";
}

TEST(shown_cells, leaves_the_rows_above_the_first_shown_alone) {
    screen_model screen;
    shown_cells shown;
    const std::vector<run> rows = runs_of(shown, screen, 2);
    ASSERT_EQ(rows.size(), std::size_t{screen_height - 1});
    EXPECT_EQ(rows.front(), (run{1, 2, 80}));
    screen.write("x");  // row 1
    EXPECT_TRUE(runs_of(shown, screen, 2).empty());
}

// Where the shell's prompt lands: on the blank last row, or on a fresh line below whatever
// the last row shows; under the notice, below it.
TEST(shown_cells, places_the_prompt_by_the_last_row_shown) {
    screen_model screen;
    shown_cells shown;
    EXPECT_EQ(where_the_prompt_lands(shown, false), prompt_place::fresh_line_after_last_cell) << "nothing shown yet";
    runs_of(shown, screen);
    EXPECT_EQ(where_the_prompt_lands(shown, false), prompt_place::start_of_last_row);
    EXPECT_EQ(where_the_prompt_lands(shown, true), prompt_place::fresh_line);

    const struct {
        const char* what;
        char32_t character;
        int background;
        prompt_place place;
    } cases[] = {
        {"a letter", U'x', 0, prompt_place::fresh_line_after_last_cell},
        {"a blank on grey", U' ', 7, prompt_place::fresh_line_after_last_cell},
        {"a no-break space, shown as a blank", U'\u00A0', 0, prompt_place::start_of_last_row},
    };
    // The prompt is judged from what was shown, not from the screen, so runs_of must come between
    // the write and the check.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        screen.gotoxy(40, 25);
        screen.textbackground(c.background);
        screen.put_character(c.character);
        runs_of(shown, screen);
        EXPECT_EQ(where_the_prompt_lands(shown, false), c.place);
        screen.gotoxy(40, 25);
        screen.textbackground(0);
        screen.put_character(U' ');
    }
}

// 24 rows still do, at the cost of row 1; one row or one column fewer and nothing is shown.
TEST(window_fit, shows_the_screen_from_row_1_or_2_or_not_at_all) {
    const struct {
        int columns = 0, rows = 0;
        std::optional<int> first_row;
    } cases[] = {
        {80, 25, 1}, {200, 60, 1}, {0, 0, 1},  // a size the device cannot tell
        {80, 24, 2}, {120, 24, 2},
        {80, 23, std::nullopt}, {79, 25, std::nullopt}, {79, 30, std::nullopt}, {10, 5, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(first_row_shown(c.columns, c.rows), c.first_row) << c.columns << "x" << c.rows;
}

TEST(window_fit, under_the_notice_only_ctrl_c_and_esc_end_the_program) {
    using zk_system::exit_status;
    // The code alone does not decide: 27 ends the program only while the key's second field is
    // false.
    const struct {
        const char* what = "";
        key k;
        std::optional<exit_status> ending;
    } cases[] = {
        {"Ctrl-C", {3, false, {}}, exit_status::interrupted},
        {"Esc", {27, false, {}}, exit_status::success},
        {"a letter", {'q', false, {}}, std::nullopt},
        {"Enter", {13, false, {}}, std::nullopt},
        {"a key without a character of the same code as Esc", {27, true, {}}, std::nullopt},
        {"F1", {59, true, {}}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ending_under_notice(c.k), c.ending) << c.what;
}

}  // namespace
}  // namespace console
