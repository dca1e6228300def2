// The whole dialogue of the program in a pseudo-terminal: the opening and closing screens,
// the main form, listings page by page, the keys of every prompt, bad names, the end of the
// standard input and every way out.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/dialogue_fixture.h"
#include "tests/support/terminal_given_back.h"

namespace {

using namespace dialogue;
using test_support::exited_with;
using test_support::expect_terminal_given_back;

// `count` codes that occur once each: a, b, c, ... and, as the 27th, 0, which is listed first.
std::string distinct_codes(int count) {
    std::string text;
    // With 13 this gives a to m, with 27 it gives a to z and then 0. As 0 is code 48 it sorts
    // before a, so the listing does not follow the order in the file. A count above 27 would
    // repeat 0 and the codes would no longer be distinct.
    for (int i = 0; i < count; ++i) text += static_cast<char>(i < 26 ? 'a' + i : '0');
    return text;
}

std::string repeated(char c, std::size_t times) { return std::string(times, c); }

// Types a name at the main form and waits for the status line that follows it.
::testing::AssertionResult analyse(pty_session& session, std::string_view name, const status_line& then) {
    // The carriage return ends the line, so an empty name sends Enter alone; a test that has
    // already typed the name uses that to submit it. The old status line must be gone before a
    // second call, or the wait could be met by what the last pass left on the screen. For that
    // reason callers wait for the new form after R first.
    session.send(std::string(name) + "\r");
    return reaches(session, waiting_at(then), "the status line after the name " + std::string(name));
}

// --- The opening and closing screens ---------------------------------------------------

void expect_intro_panels(const vterm_screen& s) {
    // ASSERT stops at the first wrong cell, so a shifted panel gives one message and not up to
    // 2000. It leaves just this function; the calling test goes on with its own checks.
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
            // The red panel is 21 columns by 23 rows. Everything around it is black, the
            // right-hand panel included, so that one is told apart by its text alone.
            const bool left_panel = column >= 3 && column <= 23 && row >= 2 && row <= 24;
            ASSERT_EQ(s.background(column, row), left_panel ? red : black) << "(" << column << "," << row << ")";
        }
    for (int row = 2; row <= 5; ++row)
        for (int column = 3; column <= 23; ++column) {
            // The glyph is compared as a string because each of the block characters takes several
            // bytes in UTF-8.
            const std::string glyph = s.text(column, row);
            EXPECT_TRUE(glyph == " " || glyph == "▄" || glyph == "█" || glyph == "▀" || glyph == "■")
                << "logo cell (" << column << "," << row << ") is " << glyph;
            // The colour of a blank is skipped, as it cannot be seen.
            if (glyph != " ") {
                EXPECT_EQ(s.foreground(column, row), white);
            }
        }
    // The credit lines from (5,row), each of its length, white on red.
    const struct {
        // The length counts characters from column 5 on, without the two blanks that come before
        // it in the panel.
        int row;
        int length;
    } credits[] = {{7, 16}, {8, 12}, {11, 14}, {12, 11}, {13, 9}};
    for (const auto& line : credits) {
        // cells takes the row and then the first and last column, while shows takes the column and
        // then the row. Swapping them compiles without complaint.
        std::string text = cells(s, line.row, 3, 23);
        // On a row that is all blank the search returns npos, npos + 1 wraps to 0 and the whole
        // text is erased. The starts_with test below is then false, so text[2] is not read.
        text.erase(text.find_last_not_of(' ') + 1);
        // Characters are counted, not bytes, so Polish letters do not upset the length. Row 7 must
        // give 2 + 16 = 18.
        EXPECT_EQ(characters_of(text).size(), static_cast<std::size_t>(2 + line.length)) << "credit on row " << line.row;
        EXPECT_TRUE(text.starts_with("  ") && text[2] != ' ') << "credit on row " << line.row;
        EXPECT_EQ(s.foreground(5, line.row), white);
    }
    // Two blanks and 19 dashes fill the 21 columns of the red panel. The rule to the right of it,
    // 52 dashes and 3 blanks, covers columns 24 to 78.
    EXPECT_TRUE(shows(s, 3, 23, "  " + repeated_text("─", 19), white, red));
    EXPECT_TRUE(shows(s, 24, 23, repeated_text("─", 52) + "   ", red));
    // The 16 characters take columns 60 to 75, so the check after this one covers the rest of the
    // row up to column 80.
    EXPECT_TRUE(shows(s, 60, 24, "naciśnij klawisz", dark_grey));
    EXPECT_EQ(cells(s, 24, 76, 80), blanks(5));
    EXPECT_TRUE(cursor_at(s, 3, 24));
}

TEST(dialogue_intro, the_opening_screen_shows_both_panels_and_its_message_and_waits_at_3_24) {
    pty_session session(program_under_test());
    ASSERT_TRUE(reaches(session, at_opening_screen, "the opening screen"));
    const vterm_screen& s = session.screen();
    expect_intro_panels(s);
    // The message starts at column 31, after 7 blanks counted from column 24, the first column
    // right of the red panel.
    EXPECT_TRUE(shows(s, 24, 21, blanks(7) + std::string(opening_message_1) + "   ", white));
    EXPECT_TRUE(shows(s, 24, 22, blanks(35) + std::string(opening_message_2) + "   ", white));
    EXPECT_EQ(cells(s, 22, 24, 58), blanks(35));
}

TEST(dialogue_intro, esc_at_the_end_prompt_shows_the_closing_screen_and_its_key_ends_with_0) {
    const auto session = start_at_form();
    session->send(ctrl_z);  // a bad name at once: the quickest way to an end prompt
    ASSERT_TRUE(reaches(*session, waiting_at(bad_name), "the bad-name status line"));
    // The closing screen has the same panels as the opening one, which is why one helper checks
    // both. What differs is rows 21 and 22: the first is blank here, the second holds the closing
    // message.
    ASSERT_TRUE(esc_to_closing_screen(*session));
    const vterm_screen& s = session->screen();
    expect_intro_panels(s);
    EXPECT_EQ(cells(s, 21, 24, 78), blanks(55)) << "an opening message on the closing screen";
    EXPECT_TRUE(shows(s, 24, 22, blanks(10) + std::string(closing_message) + "   ", white));

    // One more key is needed to leave the closing screen. The exit status is read before the
    // terminal is checked, because the program gives it back on its way out.
    session->send(escape);
    EXPECT_EQ(session->wait_exit(), exited_with(0));
    expect_terminal_given_back(*session);
}

// --- The main form ---------------------------------------------------------------------

void expect_main_form(const vterm_screen& s) {
    const struct frame {
        // Corners are inclusive screen positions. The three inner frames are stacked without a gap
        // inside the outer one and leave row 3 for the title, row 6 for the name and rows 9 to 22
        // for the listing, each from column 3 to 78.
        int left, top, right, bottom, colour;
    } frames[] = {{1, 1, 80, 24, white}, {2, 2, 79, 4, dark_grey}, {2, 5, 79, 7, light_grey}, {2, 8, 79, 23, light_grey}};
    for (const frame& f : frames) {
        SCOPED_TRACE("frame " + std::to_string(f.left) + "," + std::to_string(f.top));
        // The corners take one column each, so the outer frame has 80 - 1 - 1 = 78 dashes and an
        // inner one 76.
        const std::string edge = repeated_text("─", f.right - f.left - 1);
        EXPECT_TRUE(shows(s, f.left, f.top, "┌" + edge + "┐", f.colour));
        EXPECT_TRUE(shows(s, f.left, f.bottom, "└" + edge + "┘", f.colour));
        // The corner rows were compared whole above, so the sides are checked strictly between
        // them.
        for (int row = f.top + 1; row < f.bottom; ++row) {
            EXPECT_TRUE(shows(s, f.left, row, "│", f.colour));
            EXPECT_TRUE(shows(s, f.right, row, "│", f.colour));
        }
    }
    EXPECT_TRUE(shows(s, 3, 3, title, yellow));
    EXPECT_TRUE(shows(s, 4, 6, name_prompt, light_grey));
    // The field runs from column 37 to 78, which is 42 cells. An echo fills at most 41 of them, so
    // the cursor still has a cell after the last character.
    EXPECT_TRUE(shows(s, 37, 6, blanks(42), white, black));
    EXPECT_TRUE(listing_blank(s));
    // This helper is also run after R, so whatever it demands must hold for each new pass and not
    // just for the first form.
    EXPECT_TRUE(shows_status(s, name_request));
    EXPECT_TRUE(cursor_at(s, 37, 6));
}

TEST(dialogue_form, shows_four_frames_the_title_the_prompt_and_the_request_with_the_cursor_in_the_field) {
    const auto session = start_at_form();
    expect_main_form(session->screen());
}

// --- Listings --------------------------------------------------------------------------

TEST(dialogue_listing, shows_every_code_cell_by_cell_with_its_total) {
    test_files files;
    // 800 counted characters, and line ends and a tab that are not counted.
    files.write("mix.txt", repeated(' ', 3) + "!\n" + repeated('A', 240) + "\t" + repeated('e', 480) + "\n" +
                               repeated('\xA5', 76) + "\n");
    const auto session = start_at_form();
    ASSERT_TRUE(analyse(*session, "mix.txt", end_prompt));
    const vterm_screen& s = session->screen();

    // The name part of the field is 19 cells, columns 37 to 55: 7 characters and 12 blanks here.
    // The total starts right after it, at column 56.
    EXPECT_TRUE(shows(s, 37, 6, "mix.txt" + blanks(12), white));
    EXPECT_TRUE(total_is(s, "800"));
    // The label before the number is 14 characters long, so 800 stands in columns 70 to 72 and the
    // rest of the field up to 78 must stay blank.
    EXPECT_EQ(cells(s, 6, 73, 78), blanks(6));
    EXPECT_TRUE(shows(s, 3, 9, std::string(table_header) + blanks(32), light_green));

    // Each row gives the character, its code, the count, the percentage and a number scaled to the
    // largest count, which gets 48. The scaled number is cut, not rounded: 76 of 480 gives 7.6 and
    // so 7, and 3 of 480 gives 0.3 and so 0. Rows stand in order of code.
    const listed_code rows[] = {
        {" ", 32, "3", "0.38", 0},     // 0.375 goes to the even hundredth
        {"!", 33, "1", "0.12", 0},     // and 0.125 too
        {"A", 65, "240", "30.00", 24}, // four bands
        {"e", 101, "480", "60.00", 48},
        {"ą", 165, "76", "9.50", 7},   // byte 0xA5, shown as its code page 852 letter
    };
    for (int r = 1; r <= 5; ++r) {
        SCOPED_TRACE("listing row " + std::to_string(r));
        EXPECT_TRUE(shows_listed(s, r, rows[r - 1], r % 2 == 1 ? light_grey : cyan));
    }
    // Five codes leave 8 of the 13 listing rows, and each of them must be blank over its 76
    // columns.
    for (int r = 6; r <= 13; ++r) EXPECT_EQ(listing_row(s, r), blanks(76)) << "listing row " << r;
}

struct text_mode_case {
    const char* name;
    // The cases fill this from string literals, which end at the first zero byte. Data with a zero
    // in it would need an explicit length.
    std::string bytes;
    const char* total;
    // Expected rows in order of code. A case may have at most 12 of them, because a 13th fills the
    // page and the program then stops at the page prompt, not at the end prompt this test waits
    // for.
    std::vector<listed_code> rows;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure would print the raw bytes of the struct.
void PrintTo(const text_mode_case& c, std::ostream* out) { *out << c.name; }

class dialogue_text_mode : public ::testing::TestWithParam<text_mode_case> {};

TEST_P(dialogue_text_mode, counts_what_the_text_holds) {
    const text_mode_case& c = GetParam();
    test_files files;
    files.write("t.txt", c.bytes);
    const auto session = start_at_form();
    ASSERT_TRUE(analyse(*session, "t.txt", end_prompt));
    const vterm_screen& s = session->screen();
    EXPECT_TRUE(total_is(s, c.total));
    EXPECT_TRUE(shows(s, 3, 9, table_header, light_green));
    for (int r = 1; r <= 13; ++r) {
        SCOPED_TRACE("listing row " + std::to_string(r));
        // Rows past the expected ones must be blank, so an extra code in the listing fails the
        // test as surely as a missing one.
        if (r <= static_cast<int>(c.rows.size()))
            EXPECT_TRUE(shows_listed(s, r, c.rows[static_cast<std::size_t>(r - 1)], r % 2 == 1 ? light_grey : cyan));
        else
            EXPECT_EQ(listing_row(s, r), blanks(76));
    }
}

// The literal after \x1a is split because a hex escape takes in every hex digit that follows, and
// b is one. Percentages are of the counted characters: one a and two b give 33.33 and 66.67 with
// the carriage returns left out. In the last case 1234567 of 1234568 rounds to 100.00, and the
// single b still gets its row with 0.00.
INSTANTIATE_TEST_SUITE_P(
    files, dialogue_text_mode,
    ::testing::Values(text_mode_case{"empty", "", "0", {}},
                      text_mode_case{"only_line_ends_and_controls", "\n\r\n\t\x01\n", "0", {}},
                      text_mode_case{"ctrl_z_ends_the_data", "ab\x1a" "bbb\n", "2",
                                     {{"a", 97, "1", "50.00", 48}, {"b", 98, "1", "50.00", 48}}},
                      text_mode_case{"carriage_returns_are_dropped", "a\r\r\nb\rb\r\n", "3",
                                     {{"a", 97, "1", "33.33", 24}, {"b", 98, "2", "66.67", 48}}},
                      text_mode_case{"high_codes_after_127_as_code_page_852", "\xFE\xA5\x7E\xDB", "4",
                                     {{"~", 126, "1", "25.00", 48},
                                      {"ą", 165, "1", "25.00", 48},
                                      {"█", 219, "1", "25.00", 48},
                                      {"■", 254, "1", "25.00", 48}}},
                      // Five digits are shown whole; from six on a count is shortened, so that
                      // a blank always parts it from its percentage; the total is whole.
                      text_mode_case{"counts_of_six_digits_and_five",
                                     repeated('a', 123456) + repeated('b', 200000) + repeated('c', 99999), "423455",
                                     {{"a", 97, "123k", "29.15", 29},
                                      {"b", 98, "200k", "47.23", 48},
                                      {"c", 99, "99999", "23.62", 23}}},
                      text_mode_case{"a_count_past_six_digits", repeated('a', 1234567) + "b", "1234568",
                                     {{"a", 97, "1.23M", "100.00", 48}, {"b", 98, "1", "0.00", 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(dialogue_text_mode_twins, a_crlf_file_shows_as_its_lf_twin) {
    test_files files;
    // The lines hold 11 + 12 + 0 + 6 = 29 characters, the total expected below. With 11 codes the
    // listing goes straight to the end prompt, so one capture holds all of it.
    const std::string lines[] = {"ala ma kota", "a kot ma ale", "", "koniec"};  // 11 codes: one page
    std::string lf, crlf;
    for (const std::string& line : lines) {
        lf += line + "\n";
        crlf += line + "\r\n";
    }
    files.write("crlf.txt", crlf);
    files.write("lf.txt", lf);
    const auto session = start_at_form();

    // Rows 6 to 22 from column 56: the total, the header and the listing, with colours.
    const auto capture = [&session] {
        // Each cell becomes its text and colour in one string, so a single comparison covers both.
        // Row 6 starts at column 56 to leave out the name, which differs between the twins, and
        // the colour of a blank is set to 0 because it cannot be seen.
        std::vector<std::string> shown;
        const vterm_screen& s = session->screen();
        for (int row = 6; row <= 22; ++row)
            for (int column = row == 6 ? 56 : 3; column <= 78; ++column) {
                const auto cell = s.cell(column, row);
                shown.push_back(cell.text + "/" + std::to_string(cell.text == " " ? 0 : cell.foreground));
            }
        return shown;
    };
    ASSERT_TRUE(analyse(*session, "crlf.txt", end_prompt));
    EXPECT_TRUE(total_is(session->screen(), "29"));
    // The copy has to be taken before R, since the next pass draws over the same screen.
    const auto from_crlf = capture();
    session->send("r");
    // Both passes end at the same prompt. Waiting for the empty form in between keeps the second
    // wait from being met by the first listing.
    ASSERT_TRUE(reaches(*session, waiting_for_name, "a new pass"));
    ASSERT_TRUE(analyse(*session, "lf.txt", end_prompt));
    EXPECT_EQ(capture(), from_crlf);
}

// --- Pages -----------------------------------------------------------------------------

struct page_case {
    const char* name;
    int codes;
    std::string_view key;  // at the first page prompt
    int rows_after;        // listing rows shown at the end prompt
    // Not read when rows_after is 0, so that case may leave it at 0.
    char first_after;      // the code on the first of them
};

void PrintTo(const page_case& c, std::ostream* out) { *out << c.name; }

class dialogue_pages : public ::testing::TestWithParam<page_case> {};

TEST_P(dialogue_pages, a_full_page_waits_for_enter_or_esc_then_the_end_prompt_follows) {
    const page_case& c = GetParam();
    test_files files;
    files.write("p.txt", distinct_codes(c.codes));
    const auto session = start_at_form();
    ASSERT_TRUE(analyse(*session, "p.txt", page_prompt));
    // Each code occurs once, so each has the largest count and gets 48. The percentage is 100 / 13
    // = 7.69 or 100 / 14 = 7.14; a case with another number of codes would need its own value
    // here.
    for (int r = 1; r <= 13; ++r) {
        const char code = static_cast<char>('a' + r - 1);
        EXPECT_TRUE(shows_listed(session->screen(), r,
                                 {std::string(1, code), code, "1", c.codes == 13 ? "7.69" : "7.14", 48},
                                 r % 2 == 1 ? light_grey : cyan))
            << "page 1, row " << r;
    }

    session->send(c.key);
    ASSERT_TRUE(reaches(*session, waiting_at(end_prompt), "the end prompt"));
    const vterm_screen& s = session->screen();
    for (int r = 1; r <= 13; ++r) {
        SCOPED_TRACE("listing row " + std::to_string(r));
        // Enter clears the page before the next one is drawn. With 14 codes just n is left, and
        // rows 2 to 13 must not keep b to m.
        if (r > c.rows_after) {
            EXPECT_EQ(listing_row(s, r), blanks(76));
            continue;
        }
        const char code = static_cast<char>(c.first_after + r - 1);
        // Row 9 holds the table header, so listing row r is screen row 9 + r. The colours start
        // anew on each page: n is the 14th code, yet it stands in row 1 and is light grey.
        EXPECT_TRUE(shows(s, listing_column::character, 9 + r, std::string(1, code), r % 2 == 1 ? light_grey : cyan));
    }
}

INSTANTIATE_TEST_SUITE_P(listings, dialogue_pages,
                         ::testing::Values(page_case{"thirteen_codes_enter_blanks_the_area", 13, "\r", 0, 0},
                                           page_case{"thirteen_codes_esc_keeps_the_page", 13, escape, 13, 'a'},
                                           page_case{"fourteen_codes_enter_shows_one_row_in_7", 14, "\r", 1, 'n'},
                                           page_case{"fourteen_codes_esc_keeps_the_first_page", 14, escape, 13, 'a'}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Keys that do nothing --------------------------------------------------------------

struct ignored_key {
    const char* name;
    // The whole sequence the terminal sends for one key. The tests append the next key to it in
    // the same write, so the program has to find where the sequence ends.
    std::string_view bytes;
};

void PrintTo(const ignored_key& k, std::ostream* out) { *out << k.name; }

class dialogue_page_prompt_ignores : public ::testing::TestWithParam<ignored_key> {};

// Three pages: a key taken for Enter would show the third page, one taken for Esc would end
// the listing on the first.
TEST_P(dialogue_page_prompt_ignores, keys_other_than_enter_and_esc) {
    test_files files;
    // The pages are 0 and a to l, then m to y, then z alone.
    files.write("p.txt", distinct_codes(27));
    const auto session = start_at_form();
    ASSERT_TRUE(analyse(*session, "p.txt", page_prompt));
    session->send(std::string(GetParam().bytes) + "\r");
    // The page prompt looks the same on every page, so the wait also asks for m in the first row,
    // which is true of the second page alone.
    ASSERT_TRUE(reaches(
        *session, [](const vterm_screen& s) { return shows_status(s, page_prompt) && listed_character(s, 1) == "m"; },
        "the second page"));
    session->send(escape);
    ASSERT_TRUE(reaches(*session, waiting_at(end_prompt), "the end prompt"));
    // Esc leaves the second page as it stands, from m to y. One code in 27 is 3.70 percent.
    EXPECT_TRUE(shows_listed(session->screen(), 1, {"m", 'm', "1", "3.70", 48}, light_grey));
    EXPECT_TRUE(shows_listed(session->screen(), 13, {"y", 'y', "1", "3.70", 48}, light_grey));
}

// Ctrl+C is an ordinary ignored key at this prompt, while at the name prompt it ends the program
// by a signal. R is in the list because it has a meaning at the end prompt but none here.
INSTANTIATE_TEST_SUITE_P(keys, dialogue_page_prompt_ignores,
                         ::testing::Values(ignored_key{"letter", "x"}, ignored_key{"capital_r", "R"},
                                           ignored_key{"space", " "}, ignored_key{"tab", "\t"},
                                           ignored_key{"up_arrow", "\x1b[A"}, ignored_key{"insert", "\x1b[2~"},
                                           ignored_key{"f1", "\x1bOP"}, ignored_key{"ctrl_z", "\x1a"},
                                           ignored_key{"ctrl_c", "\x03"},
                                           // A terminal's reply to a colour query, ended either way.
                                           ignored_key{"reply_ended_by_bel", "\x1b]11;rgb:0000/0000/0000\x07"},
                                           ignored_key{"reply_ended_by_st", "\x1b]11;rgb:0000/0000/0000\x1b\\"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A fixture of its own lets this prompt have its own list of keys: Enter is ignored here, though
// it turns the page at the other prompt.
class dialogue_end_prompt_ignores : public ::testing::TestWithParam<ignored_key> {};

// A key taken for Esc would show the closing screen, where R ends the program; one taken for
// R would start a pass whose name then begins with the R typed after it.
TEST_P(dialogue_end_prompt_ignores, keys_other_than_r_and_esc) {
    test_files files;
    files.write("a.txt", "aa");
    const auto session = start_at_form();
    ASSERT_TRUE(analyse(*session, "a.txt", end_prompt));
    // The key and R go out together, so bytes left over from a badly read sequence would be taken
    // ahead of R or end up in the next name.
    session->send(std::string(GetParam().bytes) + "R");
    ASSERT_TRUE(reaches(*session, waiting_for_name, "a new pass"));
    ASSERT_TRUE(analyse(*session, "a.txt", end_prompt));
    // Five characters and 14 blanks fill the 19 cells of the name part, so a stray character
    // before or after the name would show.
    EXPECT_TRUE(shows(session->screen(), 37, 6, "a.txt" + blanks(14), white));
    EXPECT_TRUE(total_is(session->screen(), "2"));
}

// Insert is here because its PC scan code, 0x52, is also the ASCII code of R, so code that mixes
// up the two would start a new pass.
INSTANTIATE_TEST_SUITE_P(keys, dialogue_end_prompt_ignores,
                         ::testing::Values(ignored_key{"letter", "x"}, ignored_key{"enter", "\r"},
                                           ignored_key{"space", " "}, ignored_key{"up_arrow", "\x1b[A"},
                                           ignored_key{"insert_whose_scan_code_is_r", "\x1b[2~"},
                                           ignored_key{"page_up", "\x1b[5~"}, ignored_key{"f1", "\x1bOP"},
                                           ignored_key{"ctrl_c", "\x03"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Esc -------------------------------------------------------------------------------

// Told from the start of a sequence by a short wait, a lone Esc is answered before a user
// could notice the wait.
TEST(dialogue_esc, alone_at_the_page_prompt_is_answered_within_300_ms) {
    test_files files;
    files.write("p.txt", distinct_codes(14));
    const auto session = start_at_form();
    ASSERT_TRUE(analyse(*session, "p.txt", page_prompt));
    session->send(escape);
    // The time limit is given here directly because it is what the test is about; the other waits
    // serve just to reach a state.
    EXPECT_TRUE(session->wait_until(waiting_at(end_prompt), std::chrono::milliseconds(300))) << session->screen_dump();
}

// No key of the program is Alt and a key, so an Esc and the key right after it, typed fast or
// arriving in one packet over a network, are both taken.
TEST(dialogue_esc, and_r_in_one_write_at_the_page_prompt_end_the_listing_and_start_a_new_pass) {
    test_files files;
    files.write("p.txt", distinct_codes(14));
    const auto session = start_at_form();
    ASSERT_TRUE(analyse(*session, "p.txt", page_prompt));
    // Esc is answered at the page prompt and r at the end prompt that follows it, so the second
    // byte must survive the change of prompt. Reading the pair as Alt+R would lose both.
    session->send(std::string(escape) + "r");
    EXPECT_TRUE(reaches(*session, waiting_for_name, "a new pass"));
}

TEST(dialogue_esc, and_enter_in_one_write_after_a_bad_name_end_the_program_through_the_closing_screen) {
    test_files files;
    const auto session = start_at_form();
    ASSERT_TRUE(analyse(*session, "brak.txt", bad_name));
    // Esc brings up the closing screen and Enter, already waiting, dismisses it at once.
    session->send(std::string(escape) + "\r");
    EXPECT_EQ(session->wait_exit(), exited_with(0)) << session->screen_dump();
    // The closing screen may be gone before anyone could look at it, so the message is searched
    // for in everything the program wrote and not on the screen.
    EXPECT_NE(session->output().find(closing_message), std::string::npos) << "the closing screen was never drawn";
}

// --- A new pass ------------------------------------------------------------------------

class dialogue_restart : public ::testing::TestWithParam<const char*> {};

TEST_P(dialogue_restart, starts_a_new_pass_on_a_fresh_form_with_a_clean_count_table) {
    test_files files;
    // This file leaves 14 counts of one behind, b among them. If the table were not cleared, the
    // next total would be 15 and b would have a count of 2, with other codes listed around it.
    files.write("p.txt", distinct_codes(14));
    files.write("b.txt", "b");
    const auto session = start_at_form();
    ASSERT_TRUE(analyse(*session, "p.txt", page_prompt));
    session->send(escape);
    ASSERT_TRUE(reaches(*session, waiting_at(end_prompt), "the end prompt"));
    session->send(GetParam());
    ASSERT_TRUE(reaches(*session, waiting_for_name, "a new pass"));
    expect_main_form(session->screen());
    ASSERT_TRUE(analyse(*session, "b.txt", end_prompt));
    EXPECT_TRUE(total_is(session->screen(), "1"));
    EXPECT_TRUE(shows_listed(session->screen(), 1, {"b", 98, "1", "100.00", 48}, light_grey));
    EXPECT_EQ(listing_row(session->screen(), 2), blanks(76));
}

// The test names follow the position of the value, so the order here and in the lambda must change
// together.
INSTANTIATE_TEST_SUITE_P(keys, dialogue_restart, ::testing::Values("R", "r"),
                         [](const auto& info) { return info.index == 0 ? "capital_r" : "small_r"; });

// --- Names -----------------------------------------------------------------------------

struct name_case {
    const char* name;
    std::string file;
};

void PrintTo(const name_case& c, std::ostream* out) { *out << c.name; }

class dialogue_bad_names : public ::testing::TestWithParam<name_case> {};

TEST_P(dialogue_bad_names, show_the_bad_name_line_over_an_empty_form_and_r_asks_again) {
    test_files files;
    files.make_directory("katalog");
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here. A
    // program that simply opened it would hang and the status line would not appear.
    files.make_fifo("kolejka");
    // The file exists, so a refusal must come from the length of its name. The good names include
    // one of 79 characters, which puts the limit between the two.
    files.write(repeated('n', 76) + ".txt", "x");  // 80 characters
    const std::string& name = GetParam().file;
    const auto session = start_at_form();
    ASSERT_TRUE(analyse(*session, name, bad_name));
    const vterm_screen& s = session->screen();
    EXPECT_EQ(field(s), echoed(name)) << "the input field keeps the echo, with no total";
    EXPECT_TRUE(shows(s, 3, 9, blanks(76), black)) << "a table header after a bad name";
    EXPECT_TRUE(listing_blank(s));
    session->send("R");
    ASSERT_TRUE(reaches(*session, waiting_for_name, "a new pass"));
    // The refused name must leave nothing behind: the new form has an empty field and the request
    // in the status line again.
    expect_main_form(session->screen());
}

INSTANTIATE_TEST_SUITE_P(names, dialogue_bad_names,
                         ::testing::Values(name_case{"missing_file", "brak.txt"}, name_case{"directory", "katalog"},
                                           name_case{"fifo", "kolejka"}, name_case{"device", "/dev/null"},
                                           name_case{"eighty_characters", repeated('n', 76) + ".txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

class dialogue_good_names : public ::testing::TestWithParam<name_case> {};

TEST_P(dialogue_good_names, are_echoed_as_typed_and_opened) {
    test_files files;
    const std::string& name = GetParam().file;
    files.write(name, "xyz");
    const auto session = start_at_form();
    // Sent without Enter so that the echo can be checked on its own, before the total is written
    // over part of the field.
    session->send(name);
    ASSERT_TRUE(reaches(
        *session, [&name](const vterm_screen& s) { return field(s) == echoed(name); }, "the echo of " + name));
    // Counted in characters: łąka.txt is 8 characters in 10 bytes and puts the cursor at column
    // 45. A longer name stops at 37 + 41 = 78, the last column of the field.
    const int shown = static_cast<int>(std::min<std::size_t>(characters_of(name).size(), 41));
    EXPECT_TRUE(cursor_at(session->screen(), 37 + shown, 6));
    // The name is already typed, so this sends Enter alone.
    ASSERT_TRUE(analyse(*session, "", end_prompt));
    EXPECT_TRUE(total_is(session->screen(), "3"));
}

INSTANTIATE_TEST_SUITE_P(names, dialogue_good_names,
                         ::testing::Values(name_case{"short", "a.txt"}, name_case{"polish_letters", "łąka.txt"},
                                           name_case{"longer_than_the_field_shows_its_tail",
                                                     "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ.txt"},
                                           name_case{"seventy_nine_characters", repeated('n', 75) + ".txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(dialogue_names, the_total_overwrites_a_name_of_more_than_19_characters_as_far_as_it_reaches) {
    test_files files;
    const std::string name = "nazwa_pliku_z_danymi_do_analizy_tekst.txt";  // 41: the whole echo fits
    files.write(name, "abc");
    const auto session = start_at_form();
    ASSERT_TRUE(analyse(*session, name, end_prompt));
    const vterm_screen& s = session->screen();
    // The total takes 15 cells, from offset 19 to 33, and the name shows again from offset 34.
    // With the blank at the end that is 19 + 15 + 7 + 1 = 42 cells. Cutting by bytes is right
    // because the name is plain ASCII.
    EXPECT_EQ(field(s), name.substr(0, 19) + "Ilość znaków: 3" + name.substr(34, 7) + " ");
    EXPECT_TRUE(shows(s, 37, 6, name.substr(0, 19), white));
    EXPECT_TRUE(total_is(s, "3"));
    EXPECT_TRUE(shows(s, 71, 6, name.substr(34, 7), white));
}

TEST(dialogue_names, two_names_on_a_line_the_second_taken_after_r_at_once_with_a_blank_field) {
    test_files files;
    files.write("a.txt", "aaaa");
    files.write("b.txt", "bb");
    const auto session = start_at_form();
    session->send("\r\r");  // blank lines are skipped
    // The first name ends at the blank, yet the echo keeps the whole line as typed. The rest of
    // the line waits for the next pass.
    ASSERT_TRUE(analyse(*session, "a.txt b.txt", end_prompt));
    EXPECT_TRUE(shows(session->screen(), 37, 6, "a.txt b.txt" + blanks(8), white));
    EXPECT_TRUE(total_is(session->screen(), "4"));
    session->send("R");
    // The end prompt is already on the screen when R is sent, so the wait also asks for the new
    // total. There is no stop at the form to wait for, as the name is there at once.
    ASSERT_TRUE(reaches(
        *session, [](const vterm_screen& s) { return waiting_at(end_prompt)(s) && total_is(s, "2"); },
        "the second name's listing"));
    const vterm_screen& s = session->screen();
    EXPECT_EQ(cells(s, 6, 37, 55), blanks(19)) << "the second name was echoed";
    EXPECT_TRUE(total_is(s, "2"));
    EXPECT_TRUE(shows_listed(s, 1, {"b", 98, "2", "100.00", 48}, light_grey));
}

TEST(dialogue_names, from_a_pipe_are_not_echoed_while_the_keys_still_come_from_the_terminal) {
    test_files files;
    files.write("a.txt", "aaaa");
    files.write("b.txt", "bb");
    pty_session::options how;
    how.standard_input = pty_session::input::pipe;
    const auto session = start_at_form(how);
    // write_input feeds the pipe that stands in for the standard input, while send types at the
    // terminal. Names come from the first and keys from the second.
    session->write_input("a.txt\n");
    ASSERT_TRUE(reaches(*session, waiting_at(end_prompt), "the first name's listing"));
    EXPECT_EQ(cells(session->screen(), 6, 37, 55), blanks(19));
    EXPECT_TRUE(total_is(session->screen(), "4"));

    session->send("r");
    ASSERT_TRUE(reaches(*session, waiting_for_name, "a new pass waiting for the pipe"));
    // Blanks before a name are skipped.
    session->write_input("  b.txt\n");
    ASSERT_TRUE(reaches(*session, waiting_at(end_prompt), "the second name's listing"));
    EXPECT_TRUE(total_is(session->screen(), "2"));

    session->send("r");
    ASSERT_TRUE(reaches(*session, waiting_for_name, "a third pass waiting for the pipe"));
    // Closing the pipe ends the standard input with no name read, which counts as a bad name. The
    // keys still work, so the program can be left in the usual way.
    session->close_input();
    ASSERT_TRUE(reaches(*session, waiting_at(bad_name), "the bad name at the pipe's end"));
    EXPECT_TRUE(ends_through_closing_screen(*session));
}

// --- The end of the standard input -----------------------------------------------------

struct end_case {
    const char* name;
    // None of these ends with Enter: the end of input itself completes the line.
    std::string_view keys;
    bool names_a_file;  // the line held a name before its end
};

void PrintTo(const end_case& c, std::ostream* out) { *out << c.name; }

class dialogue_end_of_input : public ::testing::TestWithParam<end_case> {};

TEST_P(dialogue_end_of_input, makes_this_and_every_later_pass_a_bad_name_at_once) {
    const end_case& c = GetParam();
    test_files files;
    files.write("a.txt", "aaa");
    const auto session = start_at_form();
    session->send(c.keys);
    // A name typed before the end is still analysed, and the end takes effect from the next pass
    // on. The r then starts the first of the bad-name passes.
    if (c.names_a_file) {
        ASSERT_TRUE(reaches(*session, waiting_at(end_prompt), "the listing of the name before the end"));
        EXPECT_TRUE(total_is(session->screen(), "3"));
        session->send("r");
    }
    // The end of input is lasting: a pass started with R does not ask for a name but comes
    // straight back to the bad-name line, with the field and the listing blank.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE("bad-name pass " + std::to_string(pass));
        ASSERT_TRUE(reaches(*session, waiting_at(bad_name), "the bad-name status line"));
        EXPECT_EQ(field(session->screen()), blanks(42));
        EXPECT_TRUE(listing_blank(session->screen()));
        session->send("R");
    }
    ASSERT_TRUE(reaches(*session, waiting_at(bad_name), "the bad-name status line"));
    EXPECT_TRUE(ends_through_closing_screen(*session));
}

INSTANTIATE_TEST_SUITE_P(keys, dialogue_end_of_input,
                         ::testing::Values(end_case{"ctrl_z", "\x1a", false},
                                           end_case{"ctrl_d_on_an_empty_line", "\x04", false},
                                           end_case{"ctrl_z_right_after_a_name", "a.txt\x1a", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Other ways out --------------------------------------------------------------------

TEST(dialogue_exit, ctrl_c_at_the_name_prompt_ends_by_sigint_and_gives_the_terminal_back) {
    const auto session = start_at_form();
    // Ctrl+C comes in the middle of a name, while the line is still being typed.
    session->send("ab\x03");
    // The process must die by the signal itself and not exit with a code of its own, so that a
    // shell or a parent process can see it was interrupted.
    EXPECT_EQ(session->wait_exit(), test_support::killed_by(SIGINT));
    expect_terminal_given_back(*session);
}

TEST(dialogue_exit, a_read_error_shows_at_the_cursor_and_ends_with_1_without_the_closing_screen) {
    const auto session = start_at_form();
    // A regular file whose first read fails: the memory of the reader at address 0.
    session->send("/proc/self/mem\r");
    EXPECT_EQ(session->wait_exit(), exited_with(1));
    const vterm_screen& s = session->screen();
    const int row = 6 - s.scrolled_lines();  // the fresh line at the end scrolls the screen
    // The name is 14 characters long, so the message begins at column 51. Its 13 characters and 15
    // blanks reach column 78, the end of the field.
    EXPECT_TRUE(shows(s, 37, row, "/proc/self/mem", white));
    EXPECT_TRUE(shows(s, 51, row, "Błąd odczytu!" + blanks(15), white));
    EXPECT_TRUE(shows(s, 1, row - 1, "│", white)) << "the main form is not left on the screen";
    // The word belongs to the closing message. Each row is searched because the screen may have
    // scrolled.
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.row_text(r).find("Dziękuję"), std::string::npos);
    expect_terminal_given_back(*session);
}

}  // namespace
