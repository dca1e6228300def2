/*
 * Runs zk_intro on a fake device and compares the screen model it draws on with the expected text,
 * colours, window and cursor. The keys are queued before the call, because zk_intro reads one
 * before it returns. Texts are compared as code page 852 bytes, so Polish letters and line glyphs
 * stand as hex escapes.
 */
#include <gtest/gtest.h>

#include <string>

#include "ZK_03_07.h"
#include "console/colours.h"
#include "console/console.h"
#include "console/console_services.h"
#include "console/screen_model.h"
#include "tests/support/fake_device.h"
#include "tests/support/row_bytes.h"

namespace {

using test_support::row_bytes;
using enum console::colour;

console::screen_model& ekran() { return console::model(); }

class intro : public ::testing::Test {
protected:
    // Whether the cells of row `row` from `from` to `to` all have these colours.
    static bool coloured(int row, int from, int to, int fg, int bg) {
        // Both ends count, so columns 3 to 23 are 21 cells.
        for (int c = from; c <= to; ++c)
            if (ekran().at(c, row).foreground != fg || ekran().at(c, row).background != bg) return false;
        return true;
    }

    // Declared before the reference below, which binds to its member: members are initialised in
    // the order of their declaration.
    test_support::attached_fake_device attached;
    test_support::fake_device& device = attached.device;
};

TEST_F(intro, opening_screen_lays_out_both_panels_and_waits_at_3_24) {
    device.type("x");
    EXPECT_EQ(zk_intro(1), 0);
    EXPECT_EQ(device.keys_read(), 1);

    // Outside the panels the screen is black.
    for (int c = 1; c <= 80; ++c) {
        EXPECT_EQ(ekran().at(c, 1).background, black);
        EXPECT_EQ(ekran().at(c, 25).background, black);
    }
    for (int r = 1; r <= 25; ++r)
        for (const int c : {1, 2, 79, 80}) EXPECT_EQ(ekran().at(c, r).background, black) << c << "," << r;

    // The red panel: the monogram fills its width, the credit lines, the rule.
    for (int r = 2; r <= 24; ++r) EXPECT_TRUE(coloured(r, 3, 23, white, red)) << "row " << r;
    // The 21 bytes start at column 3, so the blanks at 0, 10 and 20 are columns 3, 13 and 23, with
    // nine cells between each two. The other bytes allowed are the glyphs ▄, █, ▀ and ■.
    for (int r = 2; r <= 5; ++r) {
        const std::string logo = row_bytes(ekran(), r, 3, 23);
        EXPECT_EQ(logo[0], ' ');
        EXPECT_EQ(logo[10], ' ');
        EXPECT_EQ(logo[20], ' ');
        for (const char ch : logo)
            EXPECT_TRUE(ch == ' ' || ch == '\xDC' || ch == '\xDB' || ch == '\xDF' || ch == '\xFE') << "row " << r;
    }
    // The search starts at the last of the 16 bytes, so it looks at column 20 alone; with column
    // 21 blank, the line ends at 20. The pairs below fix the ends of the other lines the same way:
    // 16, 18, 15 and 13.
    EXPECT_EQ(row_bytes(ekran(), 7, 5, 20).find(' ', 15), std::string::npos);  // 16 cells, then the panel
    EXPECT_EQ(row_bytes(ekran(), 7, 5, 21).back(), ' ');
    EXPECT_EQ(row_bytes(ekran(), 8, 5, 17).back(), ' ');
    EXPECT_NE(row_bytes(ekran(), 8, 16, 16), " ");
    EXPECT_EQ(row_bytes(ekran(), 11, 5, 19).back(), ' ');
    EXPECT_NE(row_bytes(ekran(), 11, 18, 18), " ");
    EXPECT_EQ(row_bytes(ekran(), 12, 5, 16).back(), ' ');
    EXPECT_NE(row_bytes(ekran(), 12, 15, 15), " ");
    EXPECT_EQ(row_bytes(ekran(), 13, 5, 14).back(), ' ');
    EXPECT_NE(row_bytes(ekran(), 13, 13, 13), " ");
    EXPECT_EQ(row_bytes(ekran(), 23, 5, 23), std::string(19, '\xC4'));

    // The right panel: the message, the key prompt and the red rule.
    EXPECT_EQ(row_bytes(ekran(), 21, 31, 75), "Program analizuj\xA5" "cy cz\xA9sto\x98\x86 wyst\xA5pie\xE4 znak\xA2w");
    EXPECT_TRUE(coloured(21, 31, 75, white, black));
    EXPECT_EQ(row_bytes(ekran(), 22, 59, 75), "w pliku tekstowym");
    EXPECT_EQ(row_bytes(ekran(), 24, 60, 75), "naci\x98nij klawisz");
    EXPECT_TRUE(coloured(24, 60, 75, dark_grey, black));
    // The rule goes on from the red panel's, which ends in column 23, and stops at 75, where the
    // texts of this panel end too.
    EXPECT_EQ(row_bytes(ekran(), 23, 24, 75), std::string(52, '\xC4'));
    EXPECT_TRUE(coloured(23, 24, 75, red, black));
    EXPECT_EQ(row_bytes(ekran(), 23, 76, 78), "   ");

    EXPECT_EQ(ekran().current_window(), (console::rect{3, 24, 3, 24}));
    // The cursor is given in screen coordinates, not counted from the one-cell window.
    EXPECT_EQ(ekran().cursor_column(), 3);
    EXPECT_EQ(ekran().cursor_row(), 24);
    EXPECT_EQ(ekran().text_colour(), red);
    EXPECT_EQ(ekran().background_colour(), black);
}

TEST_F(intro, closing_screen_thanks_and_other_modes_write_no_message) {
    // One key for each of the two calls.
    device.type("xy");
    zk_intro(2);
    EXPECT_EQ(row_bytes(ekran(), 22, 34, 75), "Dzi\xA9kuj\xA9 za skorzystanie z mojego programu");
    EXPECT_EQ(row_bytes(ekran(), 21, 31, 75), std::string(45, ' '));

    // Drawn over the closing screen with no reset between, so the blank row 22 shows that the
    // thanks were removed.
    zk_intro(3);
    EXPECT_EQ(row_bytes(ekran(), 22, 34, 75), std::string(42, ' '));
    EXPECT_EQ(row_bytes(ekran(), 21, 31, 75), std::string(45, ' '));
    EXPECT_EQ(row_bytes(ekran(), 24, 60, 75), "naci\x98nij klawisz");
    EXPECT_EQ(device.keys_read(), 2);
}

TEST_F(intro, reads_one_key_and_leaves_a_scan_code_for_the_next_read) {
    // One press that takes two reads: zk_intro makes the first, and getch then gets the code 72.
    // It still counts as one key.
    device.press({72, true});
    zk_intro(1);
    EXPECT_EQ(getch(), 72);
    EXPECT_EQ(device.keys_read(), 1);
}

}  // namespace
