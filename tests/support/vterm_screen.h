// A terminal emulator in memory (libvterm): bytes meant for a terminal go in, and what a
// user would see comes out, cell by cell, so that tests can check what reached the screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "console/screen_model.h"

namespace test_support {

// A cell's colour that no PC colour number stands for.
inline constexpr int default_colour = -1;  // the terminal's own default (theme) colour
inline constexpr int other_colour = -2;    // an RGB colour or a palette index above 15

struct screen_cell {
    std::string text;       // UTF-8; a cell never written or erased reads as " "
    char32_t character;     // its first character; U' ' for an empty cell
    int width;              // columns the character takes (2 for a wide one)
    int foreground;         // PC colour 0-15 (8-15 also as bold 0-7), or default_colour / other_colour
    int background;         // the same (8-15 only from a bright background)
    bool bold;              // shown in bold
    bool reverse;           // shown in reverse video (the colours above already swapped)
};

class vterm_screen {
public:
    explicit vterm_screen(int rows = console::screen_height, int columns = console::screen_width);
    ~vterm_screen();
    vterm_screen(const vterm_screen&) = delete;
    vterm_screen& operator=(const vterm_screen&) = delete;

    // Bytes as a terminal would receive them, UTF-8 text and escape sequences.
    void feed(std::string_view bytes);
    // The terminal window changes size; what fits stays.
    void resize(int rows, int columns);

    int rows() const;
    int columns() const;

    // Screen coordinates, 1-based, as the console counts them.
    screen_cell cell(int column, int row) const;
    std::string text(int column, int row) const { return cell(column, row).text; }
    char32_t character(int column, int row) const { return cell(column, row).character; }
    int foreground(int column, int row) const { return cell(column, row).foreground; }
    int background(int column, int row) const { return cell(column, row).background; }
    // A whole row as UTF-8, one character per column (trailing blanks kept).
    std::string row_text(int row) const;
    // Whether `text` stands somewhere in that row.
    bool row_holds(int row, std::string_view text) const { return row_text(row).find(text) != std::string::npos; }

    int cursor_column() const;
    int cursor_row() const;
    bool cursor_visible() const;

    // Lines that scrolled off the top since the start.
    int scrolled_lines() const;
    // Bells received since the start.
    int bells() const;
    // What the terminal answered (to cursor position or device queries) since the last call.
    std::string take_replies();

private:
    struct emulator;
    std::unique_ptr<emulator> emulator_;
};

// Whether the terminal shows the model: every cell's glyph and colours within the 80x25
// area, and the cursor where the model has it. A failure names the first cell that differs.
::testing::AssertionResult expect_same(const console::screen_model& model, const vterm_screen& screen);

}  // namespace test_support
