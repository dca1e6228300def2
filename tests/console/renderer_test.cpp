#include "console/terminal/renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "console/screen_model.h"
#include "console/screen_presenter.h"
#include "console/shown_cells.h"
#include "tests/support/vterm_screen.h"

namespace console {
namespace {

using test_support::expect_same;
using test_support::vterm_screen;

// The renderer's bytes for frames as the console draws them (screen_presenter.h), on a
// terminal as large as the screen.
class rendered_terminal {
public:
    explicit rendered_terminal(const terminal_controls& controls = ansi_controls(),
                               const screen_glyphs& glyphs = utf8_glyphs())
        : renderer_(controls, glyphs) {}

    // The bytes that update the terminal to `model`; the first frame, and the first after
    // invalidate(), repaints every cell.
    std::string frame(const screen_model& model) {
        draw_screen(shown_, model, 1, *this);
        return std::exchange(out_, {});
    }
    void invalidate() { shown_.forget(); }
    const shown_cells& shown() const { return shown_; }
    bool uses_line_drawing() const { return renderer_.uses_line_drawing(); }

    // The raw work draw_screen asks for.
    void clear() { renderer_.clear(out_); }
    void write_run(int column, int row, std::span<const cell> cells) { renderer_.write_run(out_, column, row, cells); }
    void place_cursor(int column, int row) { renderer_.place_cursor(out_, column, row); }

private:
    renderer renderer_;
    shown_cells shown_;
    std::string out_;
};

// Puts one byte at a screen position in the given colours, leaving the window whole.
void paint(screen_model& model, int column, int row, std::uint8_t byte, int foreground, int background) {
    model.gotoxy(column, row);
    model.textcolor(foreground);
    model.textbackground(background);
    model.put(byte);
}

// The bytes a cell can hold: all but the four that move the cursor or ring the bell.
std::vector<std::uint8_t> cell_bytes() {
    std::vector<std::uint8_t> bytes;
    for (int b = 0; b < 256; ++b)
        if (b != 7 && b != 8 && b != 10 && b != 13) bytes.push_back(static_cast<std::uint8_t>(b));
    return bytes;
}

// Every cell byte and every colour pair, in cycles of different lengths so that each byte
// meets several pairs. The pairs go by foreground in the upper half and by background in
// the lower, so that next to each other cells differ in one colour only. The last cell is
// left alone: writing it scrolls the whole screen.
void fill_with_every_byte_and_colour(screen_model& model) {
    const std::vector<std::uint8_t> bytes = cell_bytes();
    const int cells = screen_width * screen_height - 1;
    for (int i = 0; i < cells; ++i) {
        const int pair = i % 128;
        const bool upper = i < cells / 2;
        paint(model, i % screen_width + 1, i / screen_width + 1, bytes[static_cast<std::size_t>(i) % bytes.size()],
              upper ? pair % 16 : pair / 8, upper ? pair / 16 : pair % 8);
    }
    model.gotoxy(3, 24);
}

class renderer_on_a_terminal : public ::testing::Test {
protected:
    // One frame, sent to the terminal; the bytes it took.
    std::string show() {
        std::string bytes = renderer_.frame(model_);
        screen_.feed(bytes);
        return bytes;
    }

    screen_model model_;
    rendered_terminal renderer_;
    vterm_screen screen_;
};

TEST_F(renderer_on_a_terminal, first_frame_shows_every_byte_in_every_colour_pair) {
    fill_with_every_byte_and_colour(model_);
    show();
    EXPECT_TRUE(expect_same(model_, screen_));
    EXPECT_EQ(screen_.scrolled_lines(), 0);
}

TEST_F(renderer_on_a_terminal, first_frame_of_a_blank_model_paints_it_in_explicit_colours) {
    show();
    EXPECT_TRUE(expect_same(model_, screen_));
}

TEST_F(renderer_on_a_terminal, sends_no_control_byte_but_escape) {
    fill_with_every_byte_and_colour(model_);
    std::string bytes = show();
    for (int i = 0; i < 256; ++i) paint(model_, i % 40 + 1, i / 40 + 3, static_cast<std::uint8_t>(255 - i), 15, 1);
    bytes += show();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        EXPECT_TRUE((b >= 0x20 && b != 0x7F) || b == 0x1B) << "byte " << int{b} << " at offset " << i;
    }
}

TEST_F(renderer_on_a_terminal, unchanged_model_sends_nothing) {
    fill_with_every_byte_and_colour(model_);
    show();
    EXPECT_EQ(renderer_.frame(model_), "");
    // Writing a cell with what it already holds changes nothing either.
    const cell again = model_.at(3, 24);
    model_.gotoxy(3, 24);
    model_.textcolor(again.foreground);
    model_.textbackground(again.background);
    model_.put_character(again.character);
    model_.gotoxy(3, 24);
    EXPECT_EQ(renderer_.frame(model_), "");
}

// Each change starts from a full screen already shown, and must reach the terminal in
// fewer than `most_bytes`.
struct change_case {
    const char* name;
    std::function<void(screen_model&)> change;
    std::size_t most_bytes;
};

TEST_F(renderer_on_a_terminal, changes_send_only_the_difference) {
    const change_case cases[] = {
        {"one cell in its own colours",
         [](screen_model& m) {
             m.gotoxy(40, 12);
             m.put('#');
         },
         40},
        {"one cell in new colours", [](screen_model& m) { paint(m, 40, 12, 0xDB, 14, 4); }, 40},
        {"cursor moved only", [](screen_model& m) { m.gotoxy(10, 10); }, 12},
        {"a run of ten cells, one move", [](screen_model& m) {
             m.gotoxy(5, 7);
             m.textcolor(10);
             m.textbackground(0);
             m.write("0123456789");
         },
         60},
        {"last column, then the next row's first", [](screen_model& m) {
             paint(m, 80, 1, 'A', 12, 7);
             paint(m, 1, 2, 'B', 12, 7);
         },
         60},
        {"a glyph of three UTF-8 bytes", [](screen_model& m) { paint(m, 1, 1, 0xCD, 14, 0); }, 40},
    };
    for (const change_case& c : cases) {
        SCOPED_TRACE(c.name);
        screen_model model;
        fill_with_every_byte_and_colour(model);
        rendered_terminal r;
        vterm_screen screen;
        screen.feed(r.frame(model));
        c.change(model);
        const std::string bytes = r.frame(model);
        screen.feed(bytes);
        EXPECT_LT(bytes.size(), c.most_bytes);
        EXPECT_TRUE(expect_same(model, screen));
    }
}

TEST_F(renderer_on_a_terminal, last_cell_never_scrolls_the_terminal) {
    show();
    model_.textcolor(14);
    model_.textbackground(4);
    model_.gotoxy(1, 1);
    model_.write("first row");
    show();
    // A one-cell window in the corner: its cell is written and scrolled blank in red.
    model_.window(80, 25, 80, 25);
    model_.put('x');
    show();
    EXPECT_TRUE(expect_same(model_, screen_));
    EXPECT_EQ(screen_.row_text(1).substr(0, 9), "first row");
    // The same on a repaint, where the corner is the very last cell sent.
    renderer_.invalidate();
    show();
    EXPECT_TRUE(expect_same(model_, screen_));
    EXPECT_EQ(screen_.scrolled_lines(), 0);
}

TEST_F(renderer_on_a_terminal, scrolled_model_is_redrawn_without_scrolling_the_terminal) {
    fill_with_every_byte_and_colour(model_);
    show();
    paint(model_, 80, 25, 'z', 2, 6);  // scrolls the model's whole screen up a row
    show();
    EXPECT_TRUE(expect_same(model_, screen_));
    EXPECT_EQ(screen_.scrolled_lines(), 0);
}

TEST(renderer_on_a_larger_terminal, shows_the_screen_at_the_top_left_and_black_beyond) {
    vterm_screen screen(30, 100);
    for (int row = 1; row <= 30; ++row) screen.feed(std::string(100, '.'));
    screen_model model;
    fill_with_every_byte_and_colour(model);
    rendered_terminal r;
    screen.feed(r.frame(model));
    EXPECT_TRUE(expect_same(model, screen));
    EXPECT_EQ(screen.scrolled_lines(), 0);
    for (int row = 1; row <= 30; ++row)
        for (int column = row <= screen_height ? screen_width + 1 : 1; column <= 100; ++column) {
            const test_support::screen_cell c = screen.cell(column, row);
            ASSERT_EQ(c.text, " ") << "(" << column << "," << row << ")";
            ASSERT_EQ(c.background, 0) << "(" << column << "," << row << ")";
        }
}

TEST_F(renderer_on_a_terminal, knows_a_row_shown_blank) {
    EXPECT_FALSE(renderer_.shown().shows_blank_row(screen_height)) << "before the first frame";
    show();
    EXPECT_TRUE(renderer_.shown().shows_blank_row(screen_height));
    const struct {
        const char* name;
        std::uint8_t byte;
        int foreground, background;
        bool blank;
    } cases[] = {
        {"a blank in another foreground", ' ', 14, 0, true},
        {"a letter", 'x', 7, 0, false},
        {"a blank on grey", ' ', 0, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        paint(model_, 80, 24, c.byte, c.foreground, c.background);
        model_.gotoxy(1, 1);
        show();
        EXPECT_EQ(renderer_.shown().shows_blank_row(24), c.blank);
        EXPECT_TRUE(renderer_.shown().shows_blank_row(screen_height)) << "another row's cell";
        paint(model_, 80, 24, ' ', 7, 0);
    }
    renderer_.invalidate();
    EXPECT_FALSE(renderer_.shown().shows_blank_row(screen_height)) << "what the terminal shows is unknown";
}

TEST_F(renderer_on_a_terminal, soft_hyphen_and_no_break_space_take_one_column_each) {
    model_.gotoxy(1, 5);
    model_.write("a\xF0" "b\xFF" "c\x01" "d\x7F" "e");
    show();
    // Nothing after them shifts: each glyph, of however many UTF-8 bytes, keeps its column.
    EXPECT_EQ(screen_.row_text(5).substr(0, 13), "a-b c\u263A" "d\u2302" "e");
    EXPECT_EQ(screen_.text(9, 5), "e");
    EXPECT_TRUE(expect_same(model_, screen_));
}

// A cell holds any character, not only those of code page 852: each keeps its one column.
TEST_F(renderer_on_a_terminal, shows_a_character_code_page_852_lacks_in_its_cell) {
    model_.gotoxy(1, 6);
    for (const char32_t c : {U'ж', U'€', U'ß', U'­', U'x'}) model_.put_character(c);
    show();
    EXPECT_EQ(screen_.row_text(6).substr(0, 9), "ж€ß-x");
    EXPECT_EQ(screen_.text(5, 6), "x");
    EXPECT_TRUE(expect_same(model_, screen_));
}

// Whatever else reached the terminal, a frame after invalidate() shows the model again.
TEST_F(renderer_on_a_terminal, invalidate_repaints_everything) {
    const struct {
        const char* name;
        const char* disturbance;
    } cases[] = {
        {"text in other colours", "\x1b[H\x1b[31;44mjunk\x1b[12;30Hmore junk"},
        {"reverse video left on", "\x1b[7m"},
        {"cleared in the terminal's own colours", "\x1b[0m\x1b[2J"},
        {"cursor hidden and moved", "\x1b[?25l\x1b[20;70H"},
    };
    fill_with_every_byte_and_colour(model_);
    show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen_.feed(c.disturbance);
        renderer_.invalidate();
        show();
        EXPECT_TRUE(expect_same(model_, screen_));
    }
}

TEST_F(renderer_on_a_terminal, resized_terminal_is_repainted_after_invalidate) {
    fill_with_every_byte_and_colour(model_);
    show();
    screen_.resize(12, 40);
    screen_.resize(25, 80);
    renderer_.invalidate();
    show();
    EXPECT_TRUE(expect_same(model_, screen_));
}

// Terminals of other kinds than the built-in set's.
terminal_controls eight_ansi_colours() {
    terminal_controls c = ansi_controls();
    c.colours = 8;
    return c;
}

// Every sequence on its own, and a reset that also leaves the line-drawing set, as GNU
// screen's description has it; moves of another form (HVP).
terminal_controls separate_sequences() {
    terminal_controls c = eight_ansi_colours();
    c.ansi_colours = false;
    c.attributes_off = "\x1b[m\x0f";
    for (int row = 1; row <= screen_height; ++row)
        for (int column = 1; column <= screen_width; ++column)
            c.moves[cell_index(column, row)] = "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "f";
    return c;
}

// The same, with a line-drawing set in G1, shifted in and out.
terminal_controls shifted_line_drawing() {
    terminal_controls c = separate_sequences();
    c.line_drawing_enable = "\x1b)0";
    c.line_drawing_on = "\x0e";
    c.line_drawing_off = "\x0f";
    for (const char d : std::string("lkmjqxtuvwn")) c.line_drawing[static_cast<unsigned char>(d)] = d;
    return c;
}

// No colours at all, as vt100's description has it: bold and reverse video only.
terminal_controls no_colours() {
    terminal_controls c = ansi_controls();
    c.colours = 0;
    c.ansi_colours = false;
    c.foreground = {};
    c.background = {};
    return c;
}

// Whether the colour parameter 90-97 (a bright foreground) is among the bytes.
bool sends_bright_foreground(const std::string& bytes) {
    for (std::size_t at = bytes.find('9'); at != std::string::npos; at = bytes.find('9', at + 1)) {
        const bool begins = at > 0 && (bytes[at - 1] == '[' || bytes[at - 1] == ';');
        const bool ends = at + 2 < bytes.size() && (bytes[at + 2] == ';' || bytes[at + 2] == 'm');
        if (begins && ends && bytes[at + 1] >= '0' && bytes[at + 1] <= '7') return true;
    }
    return false;
}

struct controls_case {
    const char* name = "";
    terminal_controls controls;
};

TEST(renderer_on_other_terminals, shows_every_byte_in_every_colour_pair_and_every_change) {
    const controls_case cases[] = {
        {"8 colours, ANSI", eight_ansi_colours()},
        {"8 colours, every sequence on its own", separate_sequences()},
    };
    for (const controls_case& c : cases) {
        SCOPED_TRACE(c.name);
        screen_model model;
        fill_with_every_byte_and_colour(model);
        rendered_terminal r(c.controls);
        vterm_screen screen;
        std::string bytes = r.frame(model);
        screen.feed(bytes);
        EXPECT_TRUE(expect_same(model, screen));
        // From bright to dark and back, cell by cell: bold is left each time.
        for (int column = 1; column <= 16; ++column) paint(model, column, 3, 'x', column - 1, (column * 3) % 8);
        model.gotoxy(20, 3);
        const std::string change = r.frame(model);
        screen.feed(change);
        EXPECT_TRUE(expect_same(model, screen));
        bytes += change;
        EXPECT_FALSE(sends_bright_foreground(bytes)) << "a colour of 90-97 sent";
        EXPECT_EQ(screen.scrolled_lines(), 0);
    }
}

// Every cell stays visible: the bright colours in bold, a background other than black in
// reverse video, and each left again, cell by cell, whatever the other does.
TEST(renderer_on_other_terminals, shows_coloured_backgrounds_in_reverse_video_without_colours) {
    screen_model model;
    fill_with_every_byte_and_colour(model);
    const terminal_controls controls = no_colours();
    rendered_terminal r(controls);
    vterm_screen screen;
    screen.feed(r.frame(model));
    for (int column = 1; column <= 16; ++column) paint(model, column, 3, 'x', 16 - column, column % 3 ? 7 : 0);
    model.gotoxy(20, 3);
    screen.feed(r.frame(model));
    for (int row = 1; row <= screen_height; ++row)
        for (int column = 1; column <= screen_width; ++column) {
            SCOPED_TRACE("cell (" + std::to_string(column) + "," + std::to_string(row) + ")");
            const cell& wanted = model.at(column, row);
            const test_support::screen_cell shown = screen.cell(column, row);
            ASSERT_EQ(shown.text, utf8_glyphs().of(wanted.character).bytes);
            ASSERT_EQ(shown.bold, wanted.foreground >= 8);
            ASSERT_EQ(shown.reverse, wanted.background != 0);
            ASSERT_EQ(shown.foreground, test_support::default_colour) << "a colour sent";
        }
}

// A frame in Latin-2: its lines from the line-drawing set, the text inside in the terminal's
// own set, bright and dark colours mixed so that resets leave the set in between.
TEST(renderer_on_other_terminals, draws_frames_from_the_line_drawing_set_and_its_text_outside_it) {
    const terminal_controls controls = shifted_line_drawing();
    const text::character_set latin_2 = text::character_set::named("ISO-8859-2");
    const screen_glyphs glyphs(latin_2, controls);
    rendered_terminal r(controls, glyphs);
    ASSERT_TRUE(r.uses_line_drawing());
    screen_model model;
    paint(model, 1, 1, 0xDA, 15, 0);
    for (int column = 2; column < 10; ++column) paint(model, column, 1, 0xC4, column % 2 ? 3 : 11, 0);
    paint(model, 10, 1, 0xBF, 14, 1);
    paint(model, 1, 2, 0xB3, 3, 0);
    model.gotoxy(2, 2);
    model.textcolor(12);
    model.write("qxl teks");
    paint(model, 10, 2, 0xB3, 3, 0);
    vterm_screen screen;
    screen.feed(r.frame(model));
    EXPECT_TRUE(expect_same(model, screen));
    EXPECT_EQ(screen.row_text(2).substr(0, 14), "│qxl teks│");
}

// The test screen reads what a terminal was told in ANSI colours back as PC colours, and
// tells the terminal's own defaults apart.
TEST(vterm_screen, reads_ansi_colours_as_pc_colours) {
    const struct {
        const char* sgr;
        int foreground, background;
    } cases[] = {
        {"\x1b[30;40m", 0, 0},  {"\x1b[34;41m", 1, 4},  {"\x1b[32;42m", 2, 2},
        {"\x1b[36;43m", 3, 6},  {"\x1b[31;44m", 4, 1},  {"\x1b[35;45m", 5, 5},
        {"\x1b[33;46m", 6, 3},  {"\x1b[37;47m", 7, 7},  {"\x1b[90;40m", 8, 0},
        {"\x1b[94;40m", 9, 0},  {"\x1b[91;40m", 12, 0}, {"\x1b[93;40m", 14, 0},
        {"\x1b[97;40m", 15, 0}, {"\x1b[0m", test_support::default_colour, test_support::default_colour},
        {"\x1b[7;31;42m", 2, 4},
        // Bold makes the dark colours bright, as a user of an 8-colour terminal sees them.
        {"\x1b[1;37;40m", 15, 0}, {"\x1b[1;34;43m", 9, 6}, {"\x1b[1;97;40m", 15, 0},
        {"\x1b[1;30m\x1b[0;37;40m", 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sgr);
        vterm_screen screen;
        screen.feed(std::string(c.sgr) + "X");
        EXPECT_EQ(screen.foreground(1, 1), c.foreground);
        EXPECT_EQ(screen.background(1, 1), c.background);
    }
}

}  // namespace
}  // namespace console
