/*
 * Prints through cprintf onto the console's screen model and reads the cells back, so that both
 * the expansion of the format and its placement are tested without a device. The tables share one
 * fixture, which clears the screen before each row; the rows hold the call itself and the bytes
 * expected. The screen is shared by all the tests, so a test that prints must reset window,
 * colours and cursor first. Doubles too wide for a row are expanded straight to a string instead.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "console/screen_model.h"
#include "tests/support/row_bytes.h"
#include "text/cp852_literal.h"

using namespace text::literals;

namespace {

// Each case prints on a cleared screen; what it wrote is row 1 up to the cursor.
struct print_case {
    // Also the last part of the test's name, so it must be unique within its table and hold only
    // letters, digits and underscores.
    const char* name;
    // A plain function pointer, so the lambdas cannot capture. Keeping the whole call in the row
    // keeps the argument's own type, such as std::int16_t or float, which a common value field
    // would lose.
    void (*print)();
    std::string expected;
};

void PrintTo(const print_case& c, std::ostream* os) { *os << c.name; }

// The cursor stands one past the last byte written: "-42" leaves it in column 4, and 3 cells are
// read. This holds only while the text has not wrapped, so expected texts must be shorter than the
// 80 columns.
std::string written_on_first_row() {
    const console::screen_model& s = console::screen();
    return test_support::row_bytes(s, 1, 1, s.cursor_column() - 1);
}

// The window is widened first because clrscr clears only the current window, and the colours are
// set before it because the blanks take them. Without this order, the window and colours of
// cprintf_placement could leak into another test.
void clear_whole_screen() {
    window(1, 1, 80, 25);
    textcolor(7);
    textbackground(0);
    clrscr();
}

class cprintf_output : public testing::TestWithParam<print_case> {
protected:
    // Runs before every row and puts the cursor back at the top left, where written_on_first_row
    // starts to read.
    void SetUp() override { clear_whole_screen(); }
};

TEST_P(cprintf_output, writes_the_expanded_format) {
    GetParam().print();
    // If the text had wrapped, the row read below would not be the whole output, so the row is
    // checked first.
    EXPECT_EQ(console::screen().cursor_row(), 1);
    EXPECT_EQ(written_on_first_row(), GetParam().expected);
}

// Given to each table as its name generator; without it the rows would be known by index only.
std::string case_name(const testing::TestParamInfo<print_case>& info) { return info.param.name; }

// "%d" follows the type of its argument: 4294967295u stays positive and the 64-bit limits keep all
// their digits, with no length modifier in the format.
INSTANTIATE_TEST_SUITE_P(
    decimal, cprintf_output,
    testing::Values(
        print_case{"int16_lowest", [] { cprintf("%d", std::int16_t{-32768}); }, "-32768"},
        print_case{"int16_highest", [] { cprintf("%d", std::int16_t{32767}); }, "32767"},
        print_case{"int_zero", [] { cprintf("%d", 0); }, "0"},
        print_case{"int_negative", [] { cprintf("%d", -42); }, "-42"},
        print_case{"int64_lowest", [] { cprintf("%d", std::numeric_limits<std::int64_t>::min()); },
                   "-9223372036854775808"},
        print_case{"int64_highest", [] { cprintf("%d", std::numeric_limits<std::int64_t>::max()); },
                   "9223372036854775807"},
        print_case{"unsigned_highest", [] { cprintf("%d", 4294967295u); }, "4294967295"},
        print_case{"two_in_text", [] { cprintf("a%db%dc", 1, -2); }, "a1b-2c"}),
    case_name);

// "%c" writes the argument's value as one code page byte, whatever integer type it has: 165 is
// 0xA5 and 254 is 0xFE.
INSTANTIATE_TEST_SUITE_P(
    character, cprintf_output,
    testing::Values(print_case{"letter", [] { cprintf("%c", 65); }, "A"},
                    print_case{"code_page_byte", [] { cprintf("%c", 165); }, "\xA5"},
                    print_case{"int16_code", [] { cprintf("%c", std::int16_t{254}); }, "\xFE"},
                    print_case{"char", [] { cprintf("<%c>", 'z'); }, "<z>"}),
    case_name);

// Two decimals, rounded from the exact binary value, a half to the even hundredth.
INSTANTIATE_TEST_SUITE_P(
    fixed2, cprintf_output,
    testing::Values(print_case{"zero", [] { cprintf("%.2f", 0.0); }, "0.00"},
                    print_case{"whole", [] { cprintf("%.2f", 100.0); }, "100.00"},
                    print_case{"half_down_to_even", [] { cprintf("%.2f", 0.125); }, "0.12"},
                    print_case{"half_up_to_even", [] { cprintf("%.2f", 0.375); }, "0.38"},
                    print_case{"third", [] { cprintf("%.2f", 1.0 / 3.0); }, "0.33"},
                    print_case{"two_thirds", [] { cprintf("%.2f", 200.0 / 3.0); }, "66.67"},
                    // 1.005 is stored a little below itself, 0.005 a little above.
                    print_case{"just_below_a_half", [] { cprintf("%.2f", 1.005); }, "1.00"},
                    print_case{"just_above_a_half", [] { cprintf("%.2f", 0.005); }, "0.01"},
                    print_case{"rounds_up_to_next_whole", [] { cprintf("%.2f", 99.999); }, "100.00"},
                    print_case{"negative", [] { cprintf("%.2f", -2.5); }, "-2.50"},
                    print_case{"float", [] { cprintf("%.2f", 12.5f); }, "12.50"},
                    print_case{"large", [] { cprintf("%.2f", 1e20); }, "100000000000000000000.00"},
                    // 2^70: every digit of the exact value, past the 17 a double is read back by.
                    print_case{"exact_past_seventeen_digits", [] { cprintf("%.2f", 0x1p70); },
                               "1180591620717411303424.00"},
                    print_case{"smallest_subnormal", [] { cprintf("%.2f", DBL_TRUE_MIN); }, "0.00"},
                    print_case{"negative_zero", [] { cprintf("%.2f", -0.0); }, "-0.00"},
                    print_case{"rounds_to_negative_zero", [] { cprintf("%.2f", -0.004); }, "-0.00"},
                    print_case{"infinity", [] { cprintf("%.2f", -std::numeric_limits<double>::infinity()); }, "-inf"},
                    print_case{"not_a_number", [] { cprintf("%.2f", std::numeric_limits<double>::quiet_NaN()); }, "nan"}),
    case_name);

// A "%" that starts none of the three conversions is an ordinary byte.
INSTANTIATE_TEST_SUITE_P(
    stray_percent, cprintf_output,
    testing::Values(print_case{"at_the_end", [] { cprintf("100%"); }, "100%"},
                    print_case{"alone", [] { cprintf("%"); }, "%"},
                    print_case{"before_a_blank", [] { cprintf("% d"); }, "% d"},
                    print_case{"doubled", [] { cprintf("%%"); }, "%%"},
                    print_case{"doubled_before_a_conversion", [] { cprintf("%%d", 5); }, "%5"},
                    print_case{"other_precision", [] { cprintf("%.3f"); }, "%.3f"},
                    print_case{"field_width", [] { cprintf("%5d"); }, "%5d"},
                    print_case{"string", [] { cprintf("%s"); }, "%s"},
                    print_case{"beside_a_conversion", [] { cprintf("%d%", 7); }, "7%"}),
    case_name);

// The literal suffix converts the text to code page 852 before cprintf sees it, so each Polish
// letter is one byte and one cell: "ść" is 0x98 0x86. A conversion in the same format still works.
INSTANTIATE_TEST_SUITE_P(
    code_page_852, cprintf_output,
    testing::Values(print_case{"polish_letters", [] { cprintf("Ilość"_cp852); }, "Ilo\x98\x86"},
                    print_case{"capitals", [] { cprintf("ĄĘŚ"_cp852); }, "\xA4\xA8\x97"},
                    print_case{"with_a_conversion", [] { cprintf("Ilość znaków: %d"_cp852, 12); },
                               "Ilo\x98\x86 znak\xA2w: 12"}),
    case_name);

TEST(cprintf_placement, writes_from_the_cursor_in_the_current_colours) {
    clear_whole_screen();
    // The window is 10 columns by 5 rows, and gotoxy counts from its corner: column 9, row 2 is
    // screen column 11 + 8 = 19, row 6 + 1 = 7. Two digits fit before the window's edge at column
    // 20, and the third goes to column 11 of row 8.
    window(11, 6, 20, 10);
    gotoxy(9, 2);
    textcolor(14);
    textbackground(4);

    cprintf("%d", 123);

    const console::screen_model& s = console::screen();
    // Cells are addressed by screen column, then row, whatever the window.
    EXPECT_EQ(s.at(19, 7), (console::cell{'1', 14, 4}));
    EXPECT_EQ(s.at(20, 7), (console::cell{'2', 14, 4}));
    EXPECT_EQ(s.at(11, 8), (console::cell{'3', 14, 4}));  // wrapped within the window
    // The cell just right of the window keeps the cleared colours, so nothing spilled over the
    // edge before the wrap.
    EXPECT_EQ(s.at(21, 7), (console::cell{' ', 7, 0}));
}

// The widest doubles, which no screen row holds, still come out whole: every one of the 309
// digits of their exact value.
TEST(expand_format, writes_the_widest_doubles) {
    const std::string largest =
        "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955863276687817154"
        "04589535143824642343213268894641827684675467035375169860499105765512820762454900903893289440758685084551"
        "33942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368.00";
    // Both signs must give the same digits; only the leading "-" differs.
    const double values[] = {DBL_MAX, -DBL_MAX};
    for (const double value : values) {
        const console::format_arg arg = console::make_format_arg(value);
        // The span points at the local arg, which must outlive the call; its length of 1 matches
        // the single conversion in the format.
        const std::string out = console::expand_format("%.2f", std::span(&arg, 1));
        EXPECT_EQ(out, (value < 0 ? "-" : "") + largest);
    }
}

}  // namespace
