// The program run in a pseudo-terminal over files of a test's own, its screen read the way a
// user reads it: status lines, the input field, listing rows, each cell with its colours.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/colours.h"
#include "listing_layout.h"
#include "tests/support/program_under_test.h"
#include "tests/support/pty_session.h"
#include "tests/support/repeated_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/terminal_given_back.h"
#include "text/utf8_decoder.h"

namespace dialogue {

using test_support::program_under_test;
using test_support::pty_session;
using test_support::repeated_text;
using test_support::vterm_screen;

// The colours the program draws with, by the names it gives them.
using enum console::colour;

// The files a test analyses, in a scratch directory that is also the program's working
// directory, so that names are typed as short as a user would type them.
class test_files {
public:
    test_files() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(directory_.path()); }
    ~test_files() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    test_files(const test_files&) = delete;
    test_files& operator=(const test_files&) = delete;

    void write(const std::string& name, std::string_view bytes) const { directory_.write(name, bytes); }
    void make_directory(const std::string& name) const { std::filesystem::create_directory(directory_.path() / name); }
    void make_fifo(const std::string& name) const {
        if (::mkfifo((directory_.path() / name).c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
    }
    // A file of `size` bytes that are all a hole but `tail` at the very end; false when the
    // file system cannot hold it without writing its zeros.
    bool write_sparse(const std::string& name, std::int64_t size, std::string_view tail) const {
        write(name, "");
        const int fd = ::open((directory_.path() / name).c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat info {};
        const bool made = ::pwrite(fd, tail.data(), tail.size(), size - static_cast<std::int64_t>(tail.size())) ==
                              static_cast<ssize_t>(tail.size()) &&
                          ::fstat(fd, &info) == 0;
        ::close(fd);
        return made && info.st_blocks * 512 <= (std::int64_t{64} << 20);
    }

private:
    test_support::scratch_dir directory_;  // removed after the working directory is left
    std::filesystem::path previous_;
};

// A sparse file of this size, a terabyte of hole: counting it takes far longer than any
// test waits.
inline constexpr std::int64_t endless_size = std::int64_t{1} << 40;

// One character per element: the cells a text takes.
inline std::vector<std::string> characters_of(std::string_view utf8) {
    std::vector<std::string> out;
    for (const char byte : utf8) {
        if (!text::is_utf8_continuation(static_cast<std::uint8_t>(byte)) || out.empty()) out.emplace_back();
        out.back() += byte;
    }
    return out;
}

// The cells from..to of a row, as one UTF-8 text.
inline std::string cells(const vterm_screen& s, int row, int from, int to) {
    std::string text;
    for (int column = from; column <= to; ++column) text += s.text(column, row);
    return text;
}

inline std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// `text` at (column,row) onwards in these colours; blank cells are not asked for a foreground.
inline ::testing::AssertionResult shows(const vterm_screen& s, int column, int row, std::string_view text,
                                        int foreground, int background = black) {
    for (const std::string& expected : characters_of(text)) {
        const auto cell = s.cell(column, row);
        if (cell.text != expected || (expected != " " && cell.foreground != foreground) || cell.background != background)
            return ::testing::AssertionFailure()
                   << "cell (" << column << "," << row << ") shows \"" << cell.text << "\" in " << cell.foreground
                   << " on " << cell.background << ", not \"" << expected << "\" in " << foreground << " on "
                   << background << "\n  row: |" << s.row_text(row) << "|";
        ++column;
    }
    return ::testing::AssertionSuccess();
}

inline bool cursor_at(const vterm_screen& s, int column, int row) {
    return s.cursor_column() == column && s.cursor_row() == row;
}

// A status line: its segments one after the other from column 1, all on light grey, the
// rest of row 25 light-grey blanks in the text colour the routine cleared the row in.
struct segment {
    std::string_view text;
    int foreground;
};
struct status_line {
    std::vector<segment> segments;
    int cleared_in;
};

inline const status_line name_request = {{{" Wpisz poprawną nazwę pliku", blue}}, blue};
inline const status_line bad_name = {{{" Błedna nazwa pliku!", black}, {"   Nacisnij", black}, {" R", red},
                                      {" aby restartować lub", black}, {" Esc", red}, {" aby zakończyć", black}},
                                     black};
inline const status_line page_prompt = {{{" Enter", red}, {" Dalej", black}, {"   Esc", red}, {" Koniec", black}}, black};
inline const status_line end_prompt = {{{" Nacisnij", black}, {" R", red}, {" aby restartować lub", black},
                                        {" Esc", red}, {" aby zakończyć", black}},
                                       black};

// Blank cells from `column` to the end of `row` of the screen, each in these colours.
inline ::testing::AssertionResult blank_to_row_end(const vterm_screen& s, int column, int row, int foreground,
                                                   int background) {
    for (; column <= console::screen_width; ++column) {
        const auto cell = s.cell(column, row);
        if (cell.text != " " || cell.foreground != foreground || cell.background != background)
            return ::testing::AssertionFailure()
                   << "cell (" << column << "," << row << ") shows \"" << cell.text << "\" in " << cell.foreground
                   << " on " << cell.background << ", not a blank in " << foreground << " on " << background;
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult shows_status(const vterm_screen& s, const status_line& line) {
    int column = 1;
    for (const segment& part : line.segments) {
        if (auto shown = shows(s, column, 25, part.text, part.foreground, light_grey); !shown) return shown;
        column += static_cast<int>(characters_of(part.text).size());
    }
    return blank_to_row_end(s, column, 25, line.cleared_in, light_grey);
}

// The counting's progress on the status line, at any per cent.
inline bool shows_progress(const vterm_screen& s) {
    const std::string row = s.row_text(25);
    return row.starts_with(" Zliczanie znaków: ") && shows(s, 1, 25, " Zliczanie znaków:", black, light_grey) &&
           s.foreground(20, 25) == red && s.background(20, 25) == light_grey;
}

// A status line that waits for a key, with the cursor parked at (80,25).
inline std::function<bool(const vterm_screen&)> waiting_at(const status_line& line) {
    return [&line](const vterm_screen& s) { return cursor_at(s, 80, 25) && shows_status(s, line); };
}

inline constexpr std::string_view title =
    "      PROGRAM ANALIZUJĄCY CZĘSTOŚĆ WYSTĄPIEŃ ZNAKÓW W PLIKU TEKSTOWYM    ";
inline constexpr std::string_view name_prompt = "Podaj nazwę analizowanego pliku: ";
inline constexpr std::string_view table_header = " ZNAK KOD   ILOŚĆ  %                   PASEK";
inline constexpr std::string_view total_label = "Ilość znaków: ";

// The input field, row 6 from column 37 to 78.
inline std::string field(const vterm_screen& s) { return cells(s, 6, 37, 78); }
// A name as the field shows it until the total is written: its tail, the last cell left free.
inline std::string echoed(std::string_view name) {
    const std::vector<std::string> shown = characters_of(name);
    std::string text;
    const std::size_t first = shown.size() > 41 ? shown.size() - 41 : 0;
    for (std::size_t i = first; i < shown.size(); ++i) text += shown[i];
    return text + blanks(42 - static_cast<int>(shown.size() - first));
}

// The screen columns of the listing area: its edges, and where each field of a listed code
// starts, as the program places them.
namespace listing_column {
inline constexpr int first = obszar_listy::lewa;
inline constexpr int character = first - 1 + kolumna_listy::znak;
inline constexpr int code = first - 1 + kolumna_listy::kod;
inline constexpr int count = first - 1 + kolumna_listy::ilosc;
inline constexpr int percentage = first - 1 + kolumna_listy::procent;
inline constexpr int bar = first - 1 + kolumna_listy::pasek;
inline constexpr int last = obszar_listy::prawa;
}  // namespace listing_column
// Under the table header's words, where users have always found them.
static_assert(listing_column::character == 5 && listing_column::code == 9 && listing_column::count == 15 &&
              listing_column::percentage == 21 && listing_column::bar == 29);

// Row r (1 to 13) of the listing area, screen row 9 + r, across the area.
inline std::string listing_row(const vterm_screen& s, int r) {
    return cells(s, 9 + r, listing_column::first, listing_column::last);
}
inline bool listing_blank(const vterm_screen& s) {
    for (int r = 1; r <= 13; ++r)
        if (listing_row(s, r) != blanks(76)) return false;
    return true;
}
// The character listed on row r of the listing area.
inline std::string listed_character(const vterm_screen& s, int r) { return s.text(listing_column::character, 9 + r); }

// The main form as a new pass shows it, waiting for the name in its blank input field.
inline bool waiting_for_name(const vterm_screen& s) {
    return cursor_at(s, 37, 6) && shows_status(s, name_request) && cells(s, 6, 4, 36) == name_prompt &&
           field(s) == blanks(42) && listing_blank(s);
}

// The total as the input field shows it from column 56.
inline bool total_is(const vterm_screen& s, std::string_view number) {
    return shows(s, 56, 6, total_label, light_grey) && shows(s, 70, 6, number, white);
}

// One listed code: what its row shows, the bar as a length.
struct listed_code {
    std::string glyph;  // the character as the terminal shows it
    int code;
    std::string count;
    std::string percent;
    int bar;
    std::string code_shown = {};  // the code as its cells show it, where it is shortened
};

inline int bar_colour(int cell) {
    constexpr int bands[] = {brown, red, light_red, cyan, green, light_green, yellow};
    return cell / 6 < 7 ? bands[cell / 6] : white;
}

// Row r of the listing area shows `code` cell by cell: the fields in the row's colour, the
// bar's cells in their bands, blanks after it.
inline ::testing::AssertionResult shows_listed(const vterm_screen& s, int r, const listed_code& code, int row_colour) {
    const int row = 9 + r;
    std::string fields;
    const auto put = [&fields](int column, const std::string& text) {
        fields += blanks(column - listing_column::first - static_cast<int>(characters_of(fields).size())) + text;
    };
    put(listing_column::character, code.glyph);
    put(listing_column::code, code.code_shown.empty() ? std::to_string(code.code) : code.code_shown);
    put(listing_column::count, code.count);
    put(listing_column::percentage, code.percent);
    put(listing_column::bar, "");
    if (auto shown = shows(s, listing_column::first, row, fields, row_colour); !shown) return shown;
    for (int cell = 0; cell < code.bar; ++cell)
        if (auto shown = shows(s, listing_column::bar + cell, row, "═", bar_colour(cell)); !shown) return shown;
    return shows(s, listing_column::bar + code.bar, row, blanks(listing_column::last + 1 - listing_column::bar - code.bar),
                 black);
}

// The restoring sequences at the end of every way out where the screen's row 25 holds
// something: the shell's prompt starts on a fresh line below the screen.
inline const std::string restored_ending = std::string(test_support::restored_modes) + "\x1b[25;80H\r\n";
// Where row 25 is blank, the prompt takes it, and the screen stays where it was drawn.
inline const std::string restored_ending_on_a_blank_last_row = std::string(test_support::restored_modes) + "\x1b[25;1H";

// The terminal given back, and the last screen left whole above the shell's prompt: moved
// up a row by the line feed below a row 25 that holds something, not moved at all above a
// blank one.
inline void expect_terminal_given_back_below_the_screen(const pty_session& session) {
    test_support::expect_terminal_given_back(session);
    const vterm_screen& s = session.screen();
    const std::string& out = session.output();
    if (out.ends_with(restored_ending_on_a_blank_last_row)) {
        EXPECT_EQ(s.cursor_row(), console::screen_height) << "the prompt is not to take row 25";
    } else {
        EXPECT_TRUE(out.ends_with(restored_ending)) << "the output does not end with the restoring sequences";
        EXPECT_NE(s.row_text(console::screen_height - 1), blanks(console::screen_width))
            << "a line feed below a blank row 25 moved the last screen up";
    }
}

// Waits until `condition` holds; a failure names what never came and shows the screen.
inline ::testing::AssertionResult reaches(pty_session& session, const std::function<bool(const vterm_screen&)>& condition,
                                          std::string_view what) {
    if (session.wait_until(condition)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "never shown: " << what << "\n" << session.screen_dump();
}

inline constexpr std::string_view opening_message_1 = "Program analizujący częstość wystąpień znaków";
inline constexpr std::string_view opening_message_2 = "w pliku tekstowym";
inline constexpr std::string_view closing_message = "Dziękuję za skorzystanie z mojego programu";

inline bool at_opening_screen(const vterm_screen& s) {
    return cursor_at(s, 3, 24) && cells(s, 21, 31, 75) == opening_message_1;
}
inline bool at_closing_screen(const vterm_screen& s) {
    return cursor_at(s, 3, 24) && cells(s, 22, 34, 75) == closing_message;
}

constexpr std::string_view escape = "\x1b";
constexpr std::string_view ctrl_z = "\x1a";

// Esc at a prompt that ends the dialogue, and the closing screen it shows.
inline ::testing::AssertionResult esc_to_closing_screen(pty_session& session) {
    session.send(escape);
    return reaches(session, at_closing_screen, "the closing screen");
}

// The usual way out: Esc at the end prompt, the closing screen, a key, exit status 0.
inline ::testing::AssertionResult ends_through_closing_screen(pty_session& session) {
    if (auto shown = esc_to_closing_screen(session); !shown) return shown;
    session.send(" ");
    const std::optional<test_support::process_end> end = session.wait_exit();
    if (end == test_support::exited_with(0)) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    if (end)
        failure << "after the key at the closing screen: " << *end << ", not exit status 0";
    else
        failure << "the program did not end after the key at the closing screen";
    return failure << "\n" << session.screen_dump();
}

// While it lives, the programs started keep to one core, the first this test may use, so
// that counting a large file lasts as long on a machine of many cores as on a small one.
class program_on_one_core {
public:
    program_on_one_core() {
        CPU_ZERO(&allowed_);
        if (::sched_getaffinity(0, sizeof allowed_, &allowed_) != 0) throw std::runtime_error("sched_getaffinity");
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&one) == 0; ++cpu)
            if (CPU_ISSET(cpu, &allowed_)) CPU_SET(cpu, &one);
        if (::sched_setaffinity(0, sizeof one, &one) != 0) throw std::runtime_error("sched_setaffinity");
    }
    ~program_on_one_core() { ::sched_setaffinity(0, sizeof allowed_, &allowed_); }
    program_on_one_core(const program_on_one_core&) = delete;
    program_on_one_core& operator=(const program_on_one_core&) = delete;

private:
    cpu_set_t allowed_{};
};

// `program`, the program itself or one that runs it (a shell, a terminal translator), started
// and past the opening screen: the main form waits for a name.
inline std::unique_ptr<pty_session> start_at_form(const std::string& program, const pty_session::options& how = {}) {
    auto session = std::make_unique<pty_session>(program, how);
    EXPECT_TRUE(reaches(*session, at_opening_screen, "the opening screen"));
    session->send(" ");
    EXPECT_TRUE(reaches(*session, waiting_for_name, "the main form"));
    return session;
}

// The program started and past its opening screen: the main form waits for a name.
inline std::unique_ptr<pty_session> start_at_form(const pty_session::options& how = {}) {
    return start_at_form(program_under_test(), how);
}

// The same, the program on one core for its whole run: it keeps the affinity it started
// with once the test has its own back.
inline std::unique_ptr<pty_session> start_at_form_on_one_core() {
    const program_on_one_core one_core;
    return start_at_form();
}

}  // namespace dialogue
