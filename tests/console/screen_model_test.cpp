/*
 * Pins down the rules of the screen model that the console writes into: where the cursor may go,
 * which bytes write cells, when a window scrolls and what colours end up in the cells. The tests
 * drive a model through its public calls and read back cells, cursor and bell count. Windows are
 * set and cells read in screen coordinates from 1, while gotoxy counts from the window's top-left
 * corner, so many expected values are an offset of one into the other. Tests that claim something
 * stayed put copy the model first and compare the copy's cells afterwards.
 */
#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "tests/support/row_bytes.h"

namespace console {
namespace {

using test_support::row_bytes;

// Every cell of the screen outside `r` is the same in both.
bool same_outside(const screen_model& a, const screen_model& b, rect r) {
    // Only cells are compared: two models that differ in cursor, window, current colours or
    // pending bells still count as the same here.
    for (int row = 1; row <= screen_height; ++row)
        for (int column = 1; column <= screen_width; ++column) {
            const bool inside = column >= r.left && column <= r.right && row >= r.top && row <= r.bottom;
            if (!inside && !(a.at(column, row) == b.at(column, row))) return false;
        }
    return true;
}

// The rectangle is empty, since no column is both at least 0 and at most -1, so no cell is exempt
// and the whole screen is compared.
bool same_screen(const screen_model& a, const screen_model& b) { return same_outside(a, b, {0, 0, -1, -1}); }

constexpr rect whole_screen{1, 1, screen_width, screen_height};

TEST(screen_model, starts_blank_light_grey_on_black_over_the_whole_screen) {
    const screen_model s;
    EXPECT_EQ(s.current_window(), whole_screen);
    EXPECT_EQ(s.cursor_column(), 1);
    EXPECT_EQ(s.cursor_row(), 1);
    EXPECT_EQ(s.at(1, 1), (cell{' ', 7, 0}));
    EXPECT_EQ(s.at(80, 25), (cell{' ', 7, 0}));
}

// `valid` tells the test which outcome to expect: the rectangle taken as the window, or the call
// ignored as a whole.
struct window_case {
    rect asked;
    bool valid;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case with it, so it
// has to stay in the namespace of the type.
void PrintTo(const window_case& c, std::ostream* os) {
    *os << "window(" << c.asked.left << ", " << c.asked.top << ", " << c.asked.right << ", " << c.asked.bottom
        << (c.valid ? ") valid" : ") ignored");
}

class screen_model_window : public testing::TestWithParam<window_case> {};

// From a window (2,2)-(10,10) with the cursor at (3,3) of it: a valid rectangle becomes the
// window with the cursor at its top-left and draws nothing; anything else changes nothing.
TEST_P(screen_model_window, takes_only_rectangles_on_the_screen) {
    const auto [asked, valid] = GetParam();
    screen_model s;
    s.window(2, 2, 10, 10);
    s.gotoxy(3, 3);
    const screen_model before = s;

    s.window(asked.left, asked.top, asked.right, asked.bottom);

    // The cursor is compared in screen coordinates: a taken window puts it at the window's own
    // corner, while an ignored call leaves it where gotoxy(3, 3) put it, at 2 + 3 - 1 = 4 both
    // ways.
    if (valid) {
        EXPECT_EQ(s.current_window(), asked);
        EXPECT_EQ(s.cursor_column(), asked.left);
        EXPECT_EQ(s.cursor_row(), asked.top);
    } else {
        EXPECT_EQ(s.current_window(), (rect{2, 2, 10, 10}));
        EXPECT_EQ(s.cursor_column(), 4);
        EXPECT_EQ(s.cursor_row(), 4);
    }
    EXPECT_TRUE(same_screen(s, before));
}

// One-cell, one-column and one-row windows are valid, as both edges are inclusive. The ignored
// ones each cross one edge of the screen or have their sides swapped, except the last, which is a
// single column wholly off the screen.
INSTANTIATE_TEST_SUITE_P(rectangles, screen_model_window,
                         testing::Values(window_case{{1, 1, 80, 25}, true},
                                         window_case{{80, 25, 80, 25}, true},  // parks the cursor in the corner
                                         window_case{{1, 1, 1, 1}, true},
                                         window_case{{5, 1, 5, 25}, true},
                                         window_case{{1, 7, 80, 7}, true},
                                         window_case{{1, 1, 81, 25}, false},
                                         window_case{{1, 1, 80, 26}, false},
                                         window_case{{0, 1, 80, 25}, false},
                                         window_case{{1, 0, 80, 25}, false},
                                         window_case{{10, 1, 9, 25}, false},
                                         window_case{{1, 10, 80, 9}, false},
                                         window_case{{81, 1, 81, 1}, false}));

struct gotoxy_case {
    int x, y;
    int column, row;  // the cursor afterwards, on the screen
};

void PrintTo(const gotoxy_case& c, std::ostream* os) { *os << "gotoxy(" << c.x << ", " << c.y << ")"; }

class screen_model_gotoxy : public testing::TestWithParam<gotoxy_case> {};

// In the window (11,6)-(20,10), from (4,3) of it.
TEST_P(screen_model_gotoxy, moves_within_the_window_only) {
    const auto [x, y, column, row] = GetParam();
    screen_model s;
    s.window(11, 6, 20, 10);
    s.gotoxy(4, 3);
    s.gotoxy(x, y);
    EXPECT_EQ(s.cursor_column(), column);
    EXPECT_EQ(s.cursor_row(), row);
}

// The window is 10 columns by 5 rows, so (10, 5) is its last cell, at 11 + 10 - 1 = 20 and 6 + 5 -
// 1 = 10. A position outside is ignored, not clamped: the cursor stays at (14, 8), even when only
// one coordinate is out of range.
INSTANTIATE_TEST_SUITE_P(positions, screen_model_gotoxy,
                         testing::Values(gotoxy_case{1, 1, 11, 6}, gotoxy_case{10, 5, 20, 10},
                                         gotoxy_case{0, 1, 14, 8}, gotoxy_case{11, 1, 14, 8},
                                         gotoxy_case{1, 0, 14, 8}, gotoxy_case{1, 6, 14, 8},
                                         gotoxy_case{-3, 2, 14, 8}));

struct bytes_case {
    const char* name;
    int x, y;  // start, in the window (11,6)-(20,10)
    std::string_view bytes;
    int column, row;  // the cursor afterwards, on the screen
    int bells;
};

void PrintTo(const bytes_case& c, std::ostream* os) { *os << c.name; }

class screen_model_bytes : public testing::TestWithParam<bytes_case> {};

// The window's rows carry marks, so that a scroll that should not happen shows.
TEST_P(screen_model_bytes, move_the_cursor_by_their_rules) {
    const bytes_case& c = GetParam();
    screen_model s;
    s.window(11, 6, 20, 10);
    for (int y = 1; y <= 5; ++y) {
        s.gotoxy(1, y);
        s.put(static_cast<std::uint8_t>('0' + y));
    }
    s.gotoxy(c.x, c.y);

    s.write(c.bytes);

    EXPECT_EQ(s.cursor_column(), c.column);
    EXPECT_EQ(s.cursor_row(), c.row);
    EXPECT_EQ(s.take_bells(), c.bells);
    // Only the first and last marks are read, because a case may overwrite those between, as the
    // ten letters do in row 7. One scroll would bring '2' to the top row and leave a blank at the
    // bottom.
    EXPECT_EQ(row_bytes(s, 6, 11, 11) + row_bytes(s, 10, 11, 11), "15");
}

// The names become part of the test names, so each must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    cases, screen_model_bytes,
    testing::Values(bytes_case{"letter_moves_right", 4, 2, "A", 15, 7, 0},
                    bytes_case{"bell_stays", 4, 2, "\a\a", 14, 7, 2},
                    bytes_case{"backspace_moves_left", 4, 2, "\b", 13, 7, 0},
                    bytes_case{"backspace_stops_at_left_edge", 2, 2, "\b\b\b", 11, 7, 0},
                    bytes_case{"line_feed_keeps_column", 4, 2, "\n", 14, 8, 0},
                    bytes_case{"carriage_return_to_left_edge", 4, 2, "\r", 11, 7, 0},
                    bytes_case{"last_cell_of_a_row_wraps_without_scroll", 9, 4, "AB", 11, 10, 0},
                    bytes_case{"a_row_of_text_wraps_once", 1, 2, "abcdefghij", 11, 8, 0}),
    [](const testing::TestParamInfo<bytes_case>& info) { return std::string(info.param.name); });

TEST(screen_model, control_bytes_write_no_cell) {
    screen_model s;
    // Starting away from the bottom row matters: there the line feed would scroll and change cells
    // without writing any.
    s.gotoxy(5, 5);
    const screen_model before = s;
    s.write("\a\b\n\r");
    EXPECT_TRUE(same_screen(s, before));
}

TEST(screen_model, a_letter_takes_the_current_colours) {
    screen_model s;
    s.textcolor(14);
    s.textbackground(4);
    s.gotoxy(3, 2);
    s.put(0xA5);
    EXPECT_EQ(s.at(3, 2), (cell{U'ą', 14, 4}));
}

// A character written as itself lands as a byte does, wrapping at the window's edge; control
// characters among them are cells too, not moves.
TEST(screen_model, a_character_of_any_kind_takes_one_cell_and_wraps_as_a_byte_does) {
    screen_model s;
    s.window(10, 5, 12, 8);
    s.textcolor(2);
    // The window is three columns wide, so the fourth character wraps to its second row and leaves
    // the cursor at column 2, row 2 of the window, which is what wherex and wherey count in.
    for (const char32_t c : {U'ж', U'\n', U'€', U'\U0001F600'}) s.put_character(c);
    EXPECT_EQ(s.at(10, 5), (cell{U'ж', 2, 0}));
    EXPECT_EQ(s.at(11, 5), (cell{U'\n', 2, 0}));
    EXPECT_EQ(s.at(12, 5), (cell{U'€', 2, 0}));
    EXPECT_EQ(s.at(10, 6), (cell{U'\U0001F600', 2, 0}));
    EXPECT_EQ(s.wherex(), 2);
    EXPECT_EQ(s.wherey(), 2);
}

struct colour_case {
    int asked;
    int foreground, background;
};

void PrintTo(const colour_case& c, std::ostream* os) { *os << "colour " << c.asked; }

class screen_model_colours : public testing::TestWithParam<colour_case> {};

TEST_P(screen_model_colours, drop_the_bits_above_their_range) {
    const auto [asked, foreground, background] = GetParam();
    screen_model s;
    s.textcolor(asked);
    s.textbackground(asked);
    EXPECT_EQ(s.text_colour(), foreground);
    EXPECT_EQ(s.background_colour(), background);
}

// The foreground keeps four bits and the background three: 12 stays 12 as a foreground but becomes
// 12 - 8 = 4 as a background, and 128 + 14 gives 14 and 6.
INSTANTIATE_TEST_SUITE_P(numbers, screen_model_colours,
                         testing::Values(colour_case{0, 0, 0}, colour_case{7, 7, 7}, colour_case{12, 12, 4},
                                         colour_case{15, 15, 7}, colour_case{16 + 3, 3, 3},
                                         colour_case{128 + 14, 14, 6}));

TEST(screen_model, clrscr_paints_the_window_in_the_current_colours) {
    screen_model s;
    s.write("outside");
    s.window(11, 6, 20, 10);
    s.write("inside of the window");
    // Copied after the text is written, so that the comparison also covers the word outside the
    // window, which clrscr must leave alone.
    const screen_model before = s;
    s.textcolor(14);
    s.textbackground(4);

    s.clrscr();

    for (int row = 6; row <= 10; ++row)
        for (int column = 11; column <= 20; ++column) EXPECT_EQ(s.at(column, row), (cell{' ', 14, 4}));
    EXPECT_TRUE(same_outside(s, before, {11, 6, 20, 10}));
    EXPECT_EQ(s.cursor_column(), 11);
    EXPECT_EQ(s.cursor_row(), 6);
}

// Marks column `column` of every row with 'a' for row 1, 'b' for row 2 and so on.
void mark_rows(screen_model& s, int column) {
    for (int row = 1; row <= screen_height; ++row) {
        s.gotoxy(column, row);
        s.put(static_cast<std::uint8_t>('a' + row - 1));
    }
}

TEST(screen_model, a_byte_in_the_last_cell_of_the_screen_scrolls_it_up) {
    screen_model s;
    mark_rows(s, 1);
    s.textcolor(14);
    s.textbackground(4);
    s.gotoxy(80, 25);

    s.put('Z');

    // Row 1 began with 'a' and now holds row 2's 'b', and so on to 'y' in row 24. The 'Z' is
    // written before the scroll and so moves up with its row, while the freed row is blank in the
    // current colours.
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(s.at(1, row).character, static_cast<char32_t>('a' + row)) << "row " << row;
    EXPECT_EQ(s.at(80, 24).character, U'Z');
    for (int column = 1; column <= 80; ++column) EXPECT_EQ(s.at(column, 25), (cell{' ', 14, 4}));
    EXPECT_EQ(s.cursor_column(), 1);
    EXPECT_EQ(s.cursor_row(), 25);
}

TEST(screen_model, scroll_moves_only_the_windows_rectangle) {
    screen_model s;
    // The marks reach one column past the window on both sides, so a scroll that moved too wide a
    // strip would show in column 10 or 21.
    for (int column = 10; column <= 21; ++column) mark_rows(s, column);
    s.window(11, 6, 20, 10);
    s.textcolor(2);
    s.gotoxy(10, 5);
    const screen_model before = s;

    s.put('Z');

    EXPECT_TRUE(same_outside(s, before, {11, 6, 20, 10}));
    // Row 6 held 'f' and takes 'g' from row 7. Row 9 is checked apart, since it takes the old
    // bottom row, whose last 'j' the 'Z' had replaced.
    for (int row = 6; row <= 8; ++row) EXPECT_EQ(row_bytes(s, row, 11, 20), std::string(10, 'a' + row)) << "row " << row;
    EXPECT_EQ(row_bytes(s, 9, 11, 20), "jjjjjjjjjZ");
    for (int column = 11; column <= 20; ++column) EXPECT_EQ(s.at(column, 10), (cell{' ', 2, 0}));
    EXPECT_EQ(s.cursor_column(), 11);
    EXPECT_EQ(s.cursor_row(), 10);
}

TEST(screen_model, line_feed_on_the_bottom_row_scrolls_and_keeps_the_column) {
    screen_model s;
    s.window(11, 6, 20, 10);
    s.gotoxy(4, 5);
    s.put('x');
    // The cursor is at column 15 by now, one past the 'x', and that is the column the line feed
    // keeps.
    s.put('\n');
    EXPECT_EQ(s.at(14, 9).character, U'x');
    EXPECT_EQ(s.at(14, 10).character, U' ');
    EXPECT_EQ(s.cursor_column(), 15);
    EXPECT_EQ(s.cursor_row(), 10);
}

TEST(screen_model, take_bells_starts_again_from_zero) {
    screen_model s;
    s.write("\a\a\a");
    EXPECT_EQ(s.take_bells(), 3);
    EXPECT_EQ(s.take_bells(), 0);
}

}  // namespace
}  // namespace console
