// The bytes that clear a terminal, write runs of cells on it and place its visible cursor,
// each cell in the terminal's colours and glyphs, moving its cursor and changing its colours
// only where they are not already right.
#pragma once

#include <span>
#include <string>

#include "console/screen_model.h"
#include "console/terminal/screen_glyphs.h"
#include "console/terminal/terminal_controls.h"

namespace console {

class renderer {
public:
    // Draws with the terminal's sequences and glyphs, which must outlive the renderer; by
    // default the built-in ANSI sequences and UTF-8.
    explicit renderer(const terminal_controls& controls = ansi_controls(), const screen_glyphs& glyphs = utf8_glyphs());

    // Appended to `out`, the bytes of one frame: the terminal blank, light grey on black,
    // its wrapping off and its cursor hidden; a run of cells at (column, row) of the
    // terminal, the cursor hidden first where nothing else is in `out`; the cursor to
    // (column, row), and shown again where `out` drew anything.
    void clear(std::string& out);
    void write_run(std::string& out, int column, int row, std::span<const cell> cells);
    void place_cursor(std::string& out, int column, int row);
    // Some glyphs are drawn from the terminal's line-drawing set.
    bool uses_line_drawing() const { return uses_line_drawing_; }

private:
    // Writes one cell, first moving the terminal's cursor there and setting its colours
    // and character set when they are not already right.
    void put_cell(std::string& out, int column, int row, const cell& c);
    void move_to(std::string& out, int column, int row);
    void set_colours(std::string& out, int foreground, int background);
    void set_line_drawing(std::string& out, bool on);

    const terminal_controls& controls_;
    const screen_glyphs& glyphs_;
    const std::string plain_colours_;
    const bool uses_line_drawing_;

    // Where the terminal's cursor is (0 when unknown), which colours it writes in (-1 when
    // unknown), whether in bold or reverse video, and whether in its line-drawing set.
    int cursor_column_ = 0;
    int cursor_row_ = 0;
    int foreground_ = -1;
    int background_ = -1;
    bool bold_ = false;
    bool reverse_ = false;
    enum class line_drawing_state { unknown, on, off } line_drawing_ = line_drawing_state::unknown;
};

}  // namespace console
