/*
 * Calls the program's drawing and calculating routines one by one and checks what they leave in
 * the console's screen model: glyphs, colours, window and cursor. The model is shared by the whole
 * process, so the fixture puts a new one in place before each test. Tests that must tell written
 * cells from untouched ones first fill the screen with a background the routine does not use. The
 * bar and the status line run over tables of cases, and the progress percentage is checked as a
 * plain number without the screen.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ZK_03_07.h"
#include "console/colours.h"
#include "console/console.h"
#include "console/console_services.h"
#include "console/screen_model.h"
#include "tests/support/row_bytes.h"
#include "text/cp852.h"

namespace {

using test_support::row_bytes;
using enum console::colour;

// A reference to the model itself, so a test can assign to it or set its colours as well as read
// it.
console::screen_model& ekran() { return console::model(); }

class screen_routines : public ::testing::Test {
protected:
    // Resets the cells, the window, the cursor and the colours together, so no test depends on
    // what an earlier one drew.
    void SetUp() override { ekran() = console::screen_model{}; }
};

// The foreground colours of `count` cells of row `row` from column `column`.
std::vector<int> colours(int column, int row, int count) {
    // Columns run from `column` up to but not including `column + count`.
    std::vector<int> out;
    for (int c = column; c < column + count; ++c) out.push_back(ekran().at(c, row).foreground);
    return out;
}

// The bar's colours, six cells each, from its first cell.
constexpr int bar_bands[] = {brown, red, light_red, cyan, green, light_green, yellow, white};

// A count, the greatest count it is measured against, and how many cells of a 48-cell bar that
// must fill.
struct bar_case {
    std::int64_t ilosc, max_ilosc;
    int cells;
};

// Takes the reset of the model from screen_routines and adds a bar_case as the parameter.
class bar_length : public screen_routines, public ::testing::WithParamInterface<bar_case> {};

TEST_P(bar_length, is_the_truncated_share_of_48_cells_in_six_cell_bands) {
    const bar_case c = GetParam();
    // The window starts at column 1, so column 27 in it is column 27 of the screen too, and its
    // only row is screen row 10.
    window(1, 10, 80, 10);
    gotoxy(27, 1);
    // A colour set beforehand, to show that a bar of no cells leaves the text colour alone.
    textcolor(9);
    EXPECT_EQ(zk_pasek(c.ilosc, c.max_ilosc, 48), 0);

    // Looks two cells past the full 48, so a bar that ran too long would be noticed.
    for (int i = 0; i < 50; ++i) {
        const console::cell& k = ekran().at(27 + i, 10);
        if (i < c.cells) {
            EXPECT_EQ(k.character, U'═') << "cell " << i;
            // Six cells share a band: cells 0 to 5 are brown, and cell 6, the last of a bar of 7,
            // is red.
            EXPECT_EQ(k.foreground, bar_bands[i / 6]) << "cell " << i;
            EXPECT_EQ(k.background, black) << "cell " << i;
        } else {
            EXPECT_EQ(k.character, U' ') << "cell " << i;
        }
    }
    EXPECT_EQ(ekran().cursor_column(), 27 + c.cells);
    // The colour left is that of the last cell drawn: for 7 cells (7 - 1) / 6 = 1, red, and for 48
    // cells 47 / 6 = 7, white. No cells have no last one, so the 9 stays.
    EXPECT_EQ(ekran().text_colour(), c.cells == 0 ? 9 : bar_bands[(c.cells - 1) / 6]);
}

// The share is cut, not rounded: 15 of 100 is 7.2 cells and gives 7, 2 of 100 is 0.96 and gives
// none. A greatest count of 0 gives an empty bar instead of a division by zero. Half of the
// largest odd value is itself cut, so its share is just under 24 cells and gives 23.
INSTANTIATE_TEST_SUITE_P(
    cases, bar_length,
    ::testing::Values(bar_case{50, 50, 48}, bar_case{15, 100, 7}, bar_case{2, 100, 0}, bar_case{5, 0, 0},
                      bar_case{0, 7, 0}, bar_case{1, 8, 6}, bar_case{43, 48, 43},
                      // the product of a huge count and 48 passes 64 bits and must not overflow
                      bar_case{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(), 48},
                      bar_case{std::numeric_limits<std::int64_t>::max() / 2, std::numeric_limits<std::int64_t>::max(), 23}));

TEST_F(screen_routines, bar_of_48_cells_ends_in_column_76_and_leaves_white) {
    window(3, 10, 78, 22);
    // Counted from the window's left edge in column 3, column 27 is screen column 29, so 48 cells
    // end in 29 + 47 = 76.
    gotoxy(27, 1);
    zk_pasek(50, 50, 48);
    EXPECT_EQ(ekran().at(76, 10).character, U'═');
    EXPECT_EQ(ekran().at(77, 10).character, U' ');
    EXPECT_EQ(ekran().text_colour(), white);
    std::vector<int> six_cells_a_band;
    for (const int band : bar_bands) six_cells_a_band.insert(six_cells_a_band.end(), 6, band);
    // Eight bands of six colours make up the whole 48 cells, so this also checks where each band
    // begins.
    EXPECT_EQ(colours(29, 10, 48), six_cells_a_band);
}

TEST_F(screen_routines, percentage_is_the_exact_share_and_zero_for_an_empty_whole) {
    // 1 of 800 is exactly 0.125 per cent, a tie that is shown as 0.12, while 1303 of 1747 lies
    // just above 74.585 and goes up to 74.59. A whole of 0 gives 0.00, whatever the count.
    struct {
        std::int64_t ilosc, calosc;
        const char* shown;
    } const cases[] = {{1, 3, "33.33"}, {7, 7, "100.00"}, {1303, 1747, "74.59"}, {1, 800, "0.12"}, {5, 0, "0.00"}};
    for (const auto& c : cases) {
        // Each number starts at column 1 of an empty screen, so no digits of the case before it
        // are left.
        ekran() = console::screen_model{};
        cprintf("%.2f", zk_procent(c.ilosc, c.calosc));
        EXPECT_EQ(row_bytes(ekran(), 1, 1, static_cast<int>(std::string(c.shown).size())), c.shown) << c.ilosc << "/" << c.calosc;
    }
}

TEST_F(screen_routines, title_frame_writes_its_158_cells_and_nothing_else) {
    // Background 5 marks the cells the frame has not touched. The frame writes on black, so
    // counting the black cells counts what it wrote.
    ekran().textbackground(5);
    ekran().clrscr();
    zk_okno_01(2, 2, 79, 4, dark_grey);
    int written = 0;
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col)
            if (ekran().at(col, row).background == black) {
                ++written;
                EXPECT_EQ(ekran().at(col, row).foreground, dark_grey);
            }
    // Two rows of 78 cells, from column 2 to 79, and the two side cells of row 3: 156 + 2 = 158.
    EXPECT_EQ(written, 158);
    EXPECT_EQ(ekran().at(2, 2).character, U'┌');
    EXPECT_EQ(ekran().at(79, 2).character, U'┐');
    EXPECT_EQ(ekran().at(2, 4).character, U'└');
    EXPECT_EQ(ekran().at(79, 4).character, U'┘');
    EXPECT_EQ(row_bytes(ekran(), 2, 3, 78), std::string(76, '\xC4'));
    EXPECT_EQ(row_bytes(ekran(), 4, 3, 78), std::string(76, '\xC4'));
    EXPECT_EQ(ekran().at(2, 3).character, U'│');
    EXPECT_EQ(ekran().at(79, 3).character, U'│');
    // A cell inside the frame keeps the old background: only the outline is drawn, the inside is
    // not cleared.
    EXPECT_EQ(ekran().at(3, 3).background, 5);
    // The last glyph written is the right edge's │ at (79,3).
    EXPECT_EQ(ekran().cursor_column(), 80);
    EXPECT_EQ(ekran().cursor_row(), 3);
    // The routine does not restore the colours it found; the frame's own stay set for whatever is
    // written next.
    EXPECT_EQ(ekran().text_colour(), dark_grey);
    EXPECT_EQ(ekran().background_colour(), black);
}

TEST_F(screen_routines, corners_of_thin_frames_follow_the_drawing_order) {
    // Left and right edges fall in the same cells here, so the glyph written later is the one that
    // stays. Changing the drawing order would change these corners.
    zk_okno_01(5, 3, 5, 6, 7);  // one column: the right corners are drawn last
    EXPECT_EQ(ekran().at(5, 3).character, U'┐');
    EXPECT_EQ(ekran().at(5, 6).character, U'┘');
    EXPECT_EQ(ekran().at(5, 4).character, U'│');
    zk_okno_01(10, 9, 14, 9, 7);  // one row: the bottom corners are drawn last
    EXPECT_EQ(ekran().at(10, 9).character, U'└');
    EXPECT_EQ(ekran().at(14, 9).character, U'┘');
    EXPECT_EQ(row_bytes(ekran(), 9, 11, 13), std::string(3, '\xC4'));
    // The cells on either side of the frame stay blank, so nothing is drawn beyond its corners.
    EXPECT_EQ(ekran().at(9, 9).character, U' ');
    EXPECT_EQ(ekran().at(15, 9).character, U' ');
}

TEST_F(screen_routines, frame_counts_from_the_current_window) {
    // With the window's corner at (37,6), the frame's (1,1) is screen cell (37,6) and its column 3
    // is screen column 39. One row high, it shows the bottom corners.
    window(37, 6, 78, 6);
    zk_okno_01(1, 1, 3, 1, 7);
    EXPECT_EQ(ekran().at(37, 6).character, U'└');
    EXPECT_EQ(ekran().at(38, 6).character, U'─');
    EXPECT_EQ(ekran().at(39, 6).character, U'┘');
    // The frame is drawn without changing the caller's window.
    EXPECT_EQ(ekran().current_window(), (console::rect{37, 6, 78, 6}));
}

// The per cent of a count done, cut: it reaches 100 only when all is done, never while
// half a per cent or one byte is left, also where the product would pass 64 bits.
TEST(progress_percent, is_cut_not_rounded) {
    struct percent_case {
        std::uint64_t zrobione, rozmiar;
        int procent;
    };
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    // 995 of 1000 is 99.5 per cent and stays 99, and all but one of the largest count is 99 too.
    // Half of that odd count is cut first, so it is just under 50 per cent and gives 49. Nothing
    // to do, 0 of 0, counts as done: 100.
    for (const percent_case& c : {percent_case{0, 1000, 0}, percent_case{9, 1000, 0}, percent_case{10, 1000, 1},
                                  percent_case{994, 1000, 99}, percent_case{995, 1000, 99},
                                  percent_case{999, 1000, 99}, percent_case{1000, 1000, 100},
                                  percent_case{most - 1, most, 99}, percent_case{most / 2, most, 49},
                                  percent_case{1, 3, 33}, percent_case{2, 3, 66}, percent_case{0, 0, 100}})
        EXPECT_EQ(zk_procent_postepu(c.zrobione, c.rozmiar), c.procent) << c.zrobione << " of " << c.rozmiar;
}

// A stretch of the status line in one colour: its first screen column, its text as code page 852
// bytes, and its foreground.
struct segment {
    int from;
    const char* text;
    int colour;
};

struct status_case {
    const char* name;
    // A plain function pointer, so a routine that takes an argument is wrapped in a lambda. The
    // lambda can capture nothing, so the argument is written inside it.
    int (*routine)();
    // In order from column 1 and without gaps, since the test walks the row from one straight into
    // the next.
    std::vector<segment> segments;
    int cleared_in = 0;  // the text colour row 25 is cleared in, which its blank cells keep
};

class status_line : public screen_routines, public ::testing::WithParamInterface<status_case> {};

TEST_P(status_line, repaints_row_25_in_its_segments_and_parks_the_cursor) {
    // Background 2 stands for an earlier screen: it must be gone from the whole of row 25 and
    // still be there in row 24.
    ekran().textbackground(2);
    ekran().clrscr();  // whatever was there before goes
    const status_case& c = GetParam();
    EXPECT_EQ(c.routine(), 0);
    int column = 1;
    for (const segment& s : c.segments) {
        // Checks the table itself: a segment must start where the one before it ended. A wrong
        // start would shift every later column, so the test stops here.
        ASSERT_EQ(column, s.from) << s.text;
        for (const char ch : std::string(s.text)) {
            const console::cell& k = ekran().at(column, 25);
            // The cast keeps bytes above 7F, such as A5, from becoming a negative index where char
            // is signed.
            EXPECT_EQ(k.character, text::cp852_glyphs[static_cast<unsigned char>(ch)]) << "column " << column;
            EXPECT_EQ(k.foreground, s.colour) << "column " << column;
            EXPECT_EQ(k.background, light_grey) << "column " << column;
            ++column;
        }
    }
    // Goes on from the first column after the last segment, so all 80 cells of the row are
    // checked.
    for (; column <= 80; ++column) {
        EXPECT_EQ(ekran().at(column, 25).character, U' ') << "column " << column;
        EXPECT_EQ(ekran().at(column, 25).foreground, c.cleared_in) << "column " << column;
        EXPECT_EQ(ekran().at(column, 25).background, light_grey) << "column " << column;
    }
    EXPECT_EQ(ekran().at(1, 24).background, 2);  // the rest of the screen is untouched
    // The window left behind is the single cell in the bottom right corner, with the cursor in it.
    EXPECT_EQ(ekran().current_window(), (console::rect{80, 25, 80, 25}));
    EXPECT_EQ(ekran().cursor_column(), 80);
    EXPECT_EQ(ekran().cursor_row(), 25);
    EXPECT_EQ(ekran().text_colour(), white);
    EXPECT_EQ(ekran().background_colour(), black);
}

// Some literals are split after a hex escape because the next letter, such as e or c, is also a
// hex digit and would be read as part of it. Each start follows from the text before it: the 20
// cells of the first segment of "nazwa" put the next at 21. Units go by thousands, so 999 is still
// bytes and 1000 is 1 kB.
INSTANTIATE_TEST_SUITE_P(
    all, status_line,
    ::testing::Values(
        status_case{"wprowadzanie", zk_komunikat_wprowadzanie, {{1, " Wpisz poprawn\xA5 nazw\xA9 pliku", blue}}, blue},
        status_case{"nazwa",
                    zk_komunikat_nazwa,
                    {{1, " B\x88" "edna nazwa pliku!", black},
                     {21, "   Nacisnij", black},
                     {32, " R", red},
                     {34, " aby restartowa\x86 lub", black},
                     {54, " Esc", red},
                     {58, " aby zako\xE4" "czy\x86", black}}},
        status_case{"praca", zk_komunikat_praca, {{1, " Enter", red}, {7, " Dalej", black}, {13, "   Esc", red}, {19, " Koniec", black}}},
        status_case{"koniec",
                    zk_komunikat_koniec,
                    {{1, " Nacisnij", black},
                     {10, " R", red},
                     {12, " aby restartowa\x86 lub", black},
                     {32, " Esc", red},
                     {36, " aby zako\xE4" "czy\x86", black}}},
        status_case{"postep", [] { return zk_komunikat_postep(42); }, {{1, " Zliczanie znak\xA2w:", black}, {19, " 42%", red}}},
        // A file that told no size: the amount counted, cut to whole units.
        status_case{"zliczone_bajty", [] { return zk_komunikat_zliczone(999); },
                    {{1, " Zliczanie znak\xA2w:", black}, {19, " 999 B", red}}},
        status_case{"zliczone_kilobajty", [] { return zk_komunikat_zliczone(1000); },
                    {{1, " Zliczanie znak\xA2w:", black}, {19, " 1 kB", red}}},
        status_case{"zliczone_megabajty", [] { return zk_komunikat_zliczone(12'999'999); },
                    {{1, " Zliczanie znak\xA2w:", black}, {19, " 12 MB", red}}},
        status_case{"zliczone_gigabajty", [] { return zk_komunikat_zliczone(999'999'999'999); },
                    {{1, " Zliczanie znak\xA2w:", black}, {19, " 999 GB", red}}},
        // Terabytes are the largest unit, however many there are.
        status_case{"zliczone_terabajty", [] { return zk_komunikat_zliczone(std::numeric_limits<std::uint64_t>::max()); },
                    {{1, " Zliczanie znak\xA2w:", black}, {19, " 18446744 TB", red}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
