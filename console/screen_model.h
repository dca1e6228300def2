// The 80x25 screen as plain data: cells, the current window, the current colours and the
// cursor, with the rules by which written bytes and characters land, wrap and scroll.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

inline constexpr int screen_width = 80;
inline constexpr int screen_height = 25;
inline constexpr std::size_t screen_cells = std::size_t{screen_width} * screen_height;

// Where the cell at screen (column, row), 1-based, is among the cells stored row by row.
constexpr std::size_t cell_index(int column, int row) {
    return static_cast<std::size_t>(row - 1) * screen_width + static_cast<std::size_t>(column - 1);
}

// A cell holds a Unicode character: what cprintf writes in code page 852 lands as the
// character each byte stands for, and a character from elsewhere as itself. How a device
// draws it is cell_glyph's (cell_glyph.h).
struct cell {
    char32_t character = U' ';
    std::uint8_t foreground = 7;  // 0-15
    std::uint8_t background = 0;  // 0-7
    friend bool operator==(const cell&, const cell&) = default;
};

// Screen coordinates, 1-based, bounds included.
struct rect {
    int left, top, right, bottom;
    constexpr int width() const { return right - left + 1; }
    constexpr int height() const { return bottom - top + 1; }
    friend bool operator==(const rect&, const rect&) = default;
};

class screen_model {
public:
    // The whole screen as the window, light grey on black, blank cells, cursor at (1,1).
    screen_model();

    // A valid rectangle becomes the window, cursor at its top-left; anything else is ignored.
    void window(int left, int top, int right, int bottom);
    // Spaces in the current colours over the window; cursor to its top-left.
    void clrscr();
    // Cursor to (x, y) of the window; a position outside it is ignored.
    void gotoxy(int x, int y);
    void textcolor(int colour);       // 0-15; higher bits are dropped
    void textbackground(int colour);  // 0-7; higher bits are dropped

    // One code page 852 byte by the console's rules: 7 bell, 8 left, 10 down, 13 to the left
    // edge; any other byte puts the character it stands for.
    void put(std::uint8_t byte);
    void write(std::string_view bytes);
    // One character into the cell at the cursor, whatever it is, which then moves right, and
    // wraps and scrolls within the window.
    void put_character(char32_t character);

    // Screen coordinates, 1-based.
    const cell& at(int column, int row) const;
    int cursor_column() const;
    int cursor_row() const;
    // Relative to the window, 1-based.
    int wherex() const;
    int wherey() const;
    rect current_window() const { return window_; }
    int text_colour() const { return foreground_; }
    int background_colour() const { return background_; }

    // Bells written since the last call, which then start again from 0.
    int take_bells();

private:
    // Past the window's right edge to the next row, past its bottom a scroll.
    void keep_cursor_inside();

    std::array<cell, screen_cells> cells_;
    rect window_{1, 1, screen_width, screen_height};
    int x_ = 1;  // cursor, relative to the window
    int y_ = 1;
    std::uint8_t foreground_ = 7;
    std::uint8_t background_ = 0;
    int bells_ = 0;
};

}  // namespace console
